#ifndef PLOTFIXTURE_H
#define PLOTFIXTURE_H

// A page's curve model laid out as the response plot lays it out: 31 bands and both
// crossover points, the plot geometry and the axis ticks for a widget of W x H pixels
// (970 x 173 is the plot's first size).

#include "eq/curvedata.h"

namespace plotfixture {

constexpr int BAND_COUNT = 31;

inline void addPagePoints(CurveData& data)
{
    data.addPoint(LOW_PASS_POINT_KEY, POINT_CLASS_LOW_PASS);
    data.addPoint(HIGH_PASS_POINT_KEY, POINT_CLASS_HIGH_PASS);
    for (int band = 1; band <= BAND_COUNT; ++band)
        data.addPoint(band, POINT_CLASS_BAND);
}

// Design positions of the 996 x 173 plot: P of 959 pixels across, R of 154 up.
inline void layOut(CurveData& data, int W, int H)
{
    struct FrequencyTick {
        float hz;
        const char* label;
        int P;
    };
    static const FrequencyTick FREQUENCY_TICKS[] = {
        { 0, "", 0 },          { 20, "20Hz", 79 },     { 30, "", 134 },        { 40, "", 175 },
        { 50, "50Hz", 200 },   { 60, "", 216 },        { 70, "", 231 },        { 80, "", 247 },
        { 90, "", 262 },       { 100, "100Hz", 278 },  { 200, "200Hz", 356 },  { 300, "300Hz", 411 },
        { 400, "", 452 },      { 500, "500Hz", 477 },  { 600, "", 493 },       { 700, "", 508 },
        { 800, "", 524 },      { 900, "", 539 },       { 1000, "1KHz", 555 },  { 2000, "2KHz", 632 },
        { 3000, "3KHz", 687 }, { 4000, "", 728 },      { 5000, "5KHz", 753 },  { 6000, "", 769 },
        { 7000, "", 784 },     { 8000, "", 800 },      { 9000, "", 815 },      { 10000, "10KHz", 831 },
        { 20000, "20KHz", 915 }, { 21000, "", 959 },
    };
    static const int GAIN_R[] = { 0, 18, 37, 57, 75, 95, 114, 134, 154 };

    const int left = int(W * (35.0 / 996));
    const int top = int(H * (5.0 / 173));
    const int bottom = int(H * (14.0 / 173));
    const int width = int(W * (959.0 / 996));
    const int height = int(H * (154.0 / 173));

    data.clearTicks();
    data.setGeometry(top, bottom, left, 0, width, height, 0, 21000, -12, 12);
    for (const FrequencyTick& t : FREQUENCY_TICKS) {
        const double fraction = t.P / 959.0;
        data.addTick({ float(fraction), int(W * fraction * 959 / 996), height, QString::fromLatin1(t.label),
                       TICK_KIND_FREQUENCY, t.hz });
    }
    for (int i = 0; i < 9; ++i) {
        const double fraction = GAIN_R[i] / 154.0;
        const int dB = -12 + 3 * i;
        data.addTick({ float(fraction), int(H * fraction * 154 / 173), height,
                       QString::number(dB) + QLatin1String("dB"), TICK_KIND_GAIN, float(dB) });
    }
    data.buildPlotPoints();
}

inline CurveInfo band(float freq, float gain, float Q)
{
    CurveInfo info;
    info.drawType = 0;
    info.freq = freq;
    info.gain = gain;
    info.Q = Q;
    return info;
}

} // namespace plotfixture

#endif // PLOTFIXTURE_H
