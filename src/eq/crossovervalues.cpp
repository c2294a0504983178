#include "eq/crossovervalues.h"

#include "eq/eqglobals.h"
#include "eq/eqvalues.h"
#include "eq/responsemaths.h"

#include <cmath>

namespace {

// The drawing Q of filter families 0 .. 2; the family index is what the device gets.
constexpr float FAMILY_Q[CROSSOVER_FAMILY_COUNT] = { 0.64f, 0.72f, 0.67f };
// 24 dB per octave.
constexpr int START_SLOPE = 3;

// Indexes into the device constants' crossover frequencies.
enum CrossoverLimit {
    LIMIT_OFF_LOW = 0,        // high-pass off
    LIMIT_OFF_HIGH = 1,       // low-pass off
    LIMIT_HIGH_TYPE_HP = 2,
    LIMIT_MID_HP = 4,
    LIMIT_MID_LP = 5,
    LIMIT_LOW_LP = 6,
    LIMIT_MID_HIGH_HP = 7,
    LIMIT_MID_LOW_LP = 8,
};

float limit(int index)
{
    return deviceConstants.crossoverLimit(index);
}

} // namespace

CurveInfo crossoverStartPoint(int key)
{
    const bool highPass = key == HIGH_PASS_POINT_KEY;
    CurveInfo info;
    info.pointClass = highPass ? POINT_CLASS_HIGH_PASS : POINT_CLASS_LOW_PASS;
    info.freq = highPass ? CROSSOVER_OFF_HIGH_PASS_HZ : CROSSOVER_OFF_LOW_PASS_HZ;
    return withCrossoverSlope(withCrossoverFamily(info, 0), key, START_SLOPE);
}

CurveInfo withCrossoverFamily(CurveInfo point, int family)
{
    if (family >= 0 && family < CROSSOVER_FAMILY_COUNT) {
        point.family = family;
        point.Q = FAMILY_Q[family];
    }
    return point;
}

CurveInfo withCrossoverSlope(CurveInfo point, int key, int slope)
{
    if (slope >= 0 && slope < CROSSOVER_SLOPE_COUNT) {
        point.slope = slope;
        point.drawType = crossoverDrawType(key == HIGH_PASS_POINT_KEY, slope);
    }
    return point;
}

CrossoverFilter crossoverFilterOf(const CurveInfo& point)
{
    return { point.freq, uint8_t(point.slope), uint8_t(point.family) };
}

float crossoverFrequencyFromDevice(float hz, float off, bool* sound)
{
    if (!std::isfinite(hz) || hz <= 0.0f) {
        *sound = false;
        return off;
    }
    if (hz < CROSSOVER_OFF_HIGH_PASS_HZ || hz > CROSSOVER_OFF_LOW_PASS_HZ)
        *sound = false;
    return quantisedCrossoverFrequency(hz);
}

CrossoverPoints crossoverPointsFromRecord(const CrossoverSettings& record, const CurveInfo& highPass,
                                          const CurveInfo& lowPass)
{
    const CrossoverFilter high = record.highPass();
    const CrossoverFilter low = record.lowPass();
    CrossoverPoints points;
    points.highPass = withCrossoverFamily(withCrossoverSlope(highPass, HIGH_PASS_POINT_KEY, high.slope), high.family);
    points.lowPass = withCrossoverFamily(withCrossoverSlope(lowPass, LOW_PASS_POINT_KEY, low.slope), low.family);
    // A garbled frequency counts as off, one beyond the range as its nearest end, rather
    // than becoming a value the panel would send back later.
    points.highPass.freq = crossoverFrequencyFromDevice(high.frequency, CROSSOVER_OFF_HIGH_PASS_HZ, &points.sound);
    points.lowPass.freq = crossoverFrequencyFromDevice(low.frequency, CROSSOVER_OFF_LOW_PASS_HZ, &points.sound);
    return points;
}

float recordHighPassFloor(int channel)
{
    if (!hasFrequencyType(channel))
        return 0.0f;
    return isHighFrequencyType(channel) ? highFrequencyTypeHighPassFloor() : CROSSOVER_OFF_HIGH_PASS_HZ;
}

SpeakerTypePreset speakerTypePreset(int frequencyType)
{
    SpeakerTypePreset preset;
    preset.highPassMax = limit(LIMIT_OFF_HIGH);
    preset.lowPassMin = limit(LIMIT_OFF_LOW);
    switch (frequencyType) {
    case 1:  // high
        preset.rawHighPass = limit(LIMIT_HIGH_TYPE_HP);
        preset.rawLowPass = limit(LIMIT_OFF_HIGH);
        preset.highPassFloor = highFrequencyTypeHighPassFloor();
        break;
    case 2:  // mid
        preset.rawHighPass = limit(LIMIT_MID_HP);
        preset.rawLowPass = limit(LIMIT_MID_LP);
        break;
    case 3:  // low
        preset.rawHighPass = limit(LIMIT_OFF_LOW);
        preset.rawLowPass = limit(LIMIT_LOW_LP);
        break;
    case 4:  // mid-high
        preset.rawHighPass = limit(LIMIT_MID_HIGH_HP);
        preset.rawLowPass = limit(LIMIT_OFF_HIGH);
        break;
    case 5:  // mid-low
        preset.rawHighPass = limit(LIMIT_OFF_LOW);
        preset.rawLowPass = limit(LIMIT_MID_LOW_LP);
        break;
    case 6:  // full range
        preset.rawHighPass = limit(LIMIT_OFF_LOW);
        preset.rawLowPass = limit(LIMIT_OFF_HIGH);
        break;
    default:
        return preset;
    }
    preset.known = true;
    // The constants come from the device: taken in as its crossover records are, so that
    // the edits show what is stored and later sent.
    preset.highPass = crossoverFrequencyFromDevice(preset.rawHighPass, CROSSOVER_OFF_HIGH_PASS_HZ, &preset.sound);
    preset.lowPass = crossoverFrequencyFromDevice(preset.rawLowPass, CROSSOVER_OFF_LOW_PASS_HZ, &preset.sound);
    return preset;
}
