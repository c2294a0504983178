/*
 * Turns a handle's movement in pixels into the frequency and gain of its point. dragPoint reads
 * each moved coordinate back through the curve's scales. A crossover's frequency then passes
 * through draggedCrossoverHz, which takes the partner crossover as one bound and lets
 * crossoverDragLimits replace either end before rounding.
 */
#include "eq/pointdrag.h"

#include "eq/curvedata.h"
#include "eq/eqglobals.h"
#include "eq/eqvalues.h"

#include <cmath>

CrossoverDragLimits crossoverDragLimits(int channel, int key)
{
    CrossoverDragLimits limits;
    // Both keys get the same bounds here. A high type leaves hasHigh unset, so its upper end stays
    // with the pair rule.
    if (hasFrequencyType(channel)) {
        limits.hasLow = true;
        if (isHighFrequencyType(channel)) {
            limits.low = highFrequencyTypeHighPassFloor();
        } else {
            limits.low = CROSSOVER_OFF_HIGH_PASS_HZ;
            limits.hasHigh = true;
            limits.high = CROSSOVER_OFF_LOW_PASS_HZ;
        }
    } else if (key == HIGH_PASS_POINT_KEY) {
        limits.hasLow = true;
        limits.low = 0.0f;
    }
    return limits;
}

float draggedCrossoverHz(const CurveData& curve, int key, double hz)
{
    const CurveInfo* lowPass = curve.getPoint(LOW_PASS_POINT_KEY);
    const CurveInfo* highPass = curve.getPoint(HIGH_PASS_POINT_KEY);
    // The pair rule, as the drag areas have it.
    float low = key == HIGH_PASS_POINT_KEY ? BAND_FREQ_MIN_HZ : (highPass ? highPass->freq : BAND_FREQ_MIN_HZ);
    // With the low-pass at 3000 Hz, a high-pass dragged to 5000 stops at 3000, unless the channel
    // sets its own upper limit.
    float high = key == HIGH_PASS_POINT_KEY ? (lowPass ? lowPass->freq : BAND_FREQ_MAX_HZ) : BAND_FREQ_MAX_HZ;
    const CrossoverDragLimits limits = crossoverDragLimits(curve.widgetNum(), key);
    if (limits.hasLow)
        low = limits.low;
    if (limits.hasHigh)
        high = limits.high;
    // As the drag area does: raised to the lower bound first, lowered to the upper last.
    float value = float(hz);
    // If the bounds cross, the upper one wins: with low 2000 and high 1000, a drag to 1500 gives
    // 1000.
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return quantisedCrossoverFrequency(value);
}

bool dragPoint(const CurveData& curve, int key, QPoint from, QPoint to, CurveInfo* point)
{
    const bool crossover = key == LOW_PASS_POINT_KEY || key == HIGH_PASS_POINT_KEY;
    // Changes go to a copy, so a gain that fails after a good frequency leaves the caller's point
    // whole.
    CurveInfo dragged = *point;
    if (to.x() != from.x()) {
        const double freq = curve.xToHz(to.x());
        if (std::isnan(freq))
            return false;
        dragged.freq = crossover ? draggedCrossoverHz(curve, key, freq) : quantisedBandFrequency(float(freq));
    }
    if (crossover) {
        dragged.gain = 0.0f;
    } else if (to.y() != from.y()) {
        const double gain = curve.yToDb(to.y());
        if (std::isnan(gain))
            return false;
        dragged.gain = quantisedBandGain(float(gain));
    }
    *point = dragged;
    return true;
}
