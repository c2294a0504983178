#ifndef EQVALUES_H
#define EQVALUES_H

// The ranges of the EQ and crossover edits, and the one rule that takes a value to what
// they show: a band's gain and Q to the nearest tenth (the device's codes), a frequency
// to the nearest tenth of a hertz below 10000 Hz and to the nearest hertz from there.
// Every path (slider, edit, plot drag, device, preset) takes its value through these
// before it is shown, stored, sent or saved, so all of them hold the same number.

#include "eq/curveinfo.h"

constexpr float BAND_GAIN_MIN_DB = -12.0f;
constexpr float BAND_GAIN_MAX_DB = 12.0f;
constexpr float BAND_Q_MIN = 0.4f;
constexpr float BAND_Q_MAX = 15.0f;
// Single precision, as the device's limits are.
constexpr float BAND_FREQ_MIN_HZ = 19.7f;
constexpr float BAND_FREQ_MAX_HZ = 20600.0f;
// The edits show no decimals from here on.
constexpr float WHOLE_HZ_FROM = 10000.0f;

// Inside the band ranges; a gain that is not a number is 0 dB, a Q the lowest Q.
float quantisedBandGain(float dB);
float quantisedBandQ(float q);
// Inside [lo, hi]; a frequency that is not a number gives lo.
float quantisedFrequency(float hz, float lo, float hi);
float quantisedBandFrequency(float hz);
float quantisedCrossoverFrequency(float hz);

#endif // EQVALUES_H
