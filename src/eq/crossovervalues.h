#ifndef CROSSOVERVALUES_H
#define CROSSOVERVALUES_H

// What a channel's crossover points hold and where their values come from, without a
// page: the filter families and slopes, the start state, a channel record's crossover
// bytes and the speaker-type presets from the device's constants.

#include "device/channelrecords.h"
#include "eq/curveinfo.h"

constexpr int CROSSOVER_FAMILY_COUNT = 3;
constexpr int CROSSOVER_SLOPE_COUNT = 8;

// A filter (key 2049 or 2050) as it starts: off, family 0, 24 dB per octave.
CurveInfo crossoverStartPoint(int key);
// The point with the family's index and drawing Q, or with the slope's index and the
// drawType of that slope on the key's side; an index outside the tables leaves the
// point as it is.
CurveInfo withCrossoverFamily(CurveInfo point, int family);
CurveInfo withCrossoverSlope(CurveInfo point, int key, int slope);
// The six bytes the device gets for the point.
CrossoverFilter crossoverFilterOf(const CurveInfo& point);

// A frequency from the device, in a channel record or its constants, as the edits take
// it: one that is not a finite number above 0 is off, one beyond the range its nearest
// end, and each is quantised as the edits show it. sound is cleared when the frequency
// changed beyond that quantisation.
float crossoverFrequencyFromDevice(float hz, float off, bool* sound);

struct CrossoverPoints {
    CurveInfo highPass;
    CurveInfo lowPass;
    bool sound = true;  // false: a frequency was taken as off or to its nearest end
};
// A channel record's crossover bytes over the points as the model holds them: the
// slopes and families the tables have, and the frequencies taken in.
CrossoverPoints crossoverPointsFromRecord(const CrossoverSettings& record, const CurveInfo& highPass,
                                          const CurveInfo& lowPass);
// The lower limit of the high-pass edit that a record sets: on channels 1 to 12 the
// device's floor for the high type and 19.6 Hz for the others, 0 Hz on channels 13 to
// 16, which have no frequency type.
float recordHighPassFloor(int channel);

// A speaker-type preset from the device's constants.
struct SpeakerTypePreset {
    // The pair limits that every preset opens first, whatever the type.
    float highPassMax = 0.0f;
    float lowPassMin = 0.0f;
    // The lower limit of the high-pass edit from then on.
    float highPassFloor = CROSSOVER_OFF_HIGH_PASS_HZ;
    bool known = false;  // a frequency type 1 to 6
    // Taken in as a record's frequencies are; raw as the constants give them.
    float highPass = 0.0f;
    float lowPass = 0.0f;
    float rawHighPass = 0.0f;
    float rawLowPass = 0.0f;
    bool sound = true;
};
SpeakerTypePreset speakerTypePreset(int frequencyType);

#endif // CROSSOVERVALUES_H
