/*
 * Rounds EQ and crossover values to the steps in which they are shown and sent. Gain and Q go to
 * their device code and back, while frequencies are clamped first and then rounded.
 */
#include "eq/eqvalues.h"

#include "device/channelrecords.h"

#include <cmath>

float quantisedBandGain(float dB)
{
    return bandGainFromCode(bandGainCode(dB));
}

float quantisedBandQ(float q)
{
    return bandQFromCode(bandQCode(q));
}

float quantisedFrequency(float hz, float lo, float hi)
{
    // NaN fails both range comparisons, so it needs its own test.
    if (std::isnan(hz) || hz < lo)
        return lo;
    if (hz > hi)
        return hi;
    // In single precision from a whole number of tenths, as the edit reads its text.
    const float tenths = float(std::round(double(hz) * 10.0)) / 10.0f;
    // 99.96 Hz becomes 100.0, and 12345.6 Hz becomes 12346.
    if (tenths >= WHOLE_HZ_FROM)
        return float(std::round(double(hz)));
    return tenths;
}

float quantisedBandFrequency(float hz)
{
    return quantisedFrequency(hz, BAND_FREQ_MIN_HZ, BAND_FREQ_MAX_HZ);
}

float quantisedCrossoverFrequency(float hz)
{
    return quantisedFrequency(hz, CROSSOVER_OFF_HIGH_PASS_HZ, CROSSOVER_OFF_LOW_PASS_HZ);
}
