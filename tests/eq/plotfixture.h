#ifndef PLOTFIXTURE_H
#define PLOTFIXTURE_H

// A page's curve model laid out as the response plot lays it out: 31 bands and both
// crossover points, the plot geometry and the axis ticks for a widget of W x H pixels
// (970 x 173 is the plot's first size). The tests that check where the ticks fall do so
// with literal positions.

#include "eq/curvedata.h"
#include "eq/plotticks.h"

namespace plotfixture {

constexpr int BAND_COUNT = 31;

inline void addPagePoints(CurveData& data)
{
    data.addPoint(LOW_PASS_POINT_KEY, POINT_CLASS_LOW_PASS);
    data.addPoint(HIGH_PASS_POINT_KEY, POINT_CLASS_HIGH_PASS);
    for (int band = 1; band <= BAND_COUNT; ++band)
        data.addPoint(band, POINT_CLASS_BAND);
}

// The plot's own tick table, laid out for a W x H widget.
inline void layOut(CurveData& data, int W, int H)
{
    const int left = int(W * (PLOT_DESIGN_LEFT / PLOT_DESIGN_WIDTH));
    const int top = int(H * (PLOT_DESIGN_TOP / PLOT_DESIGN_HEIGHT));
    const int bottom = int(H * (PLOT_DESIGN_BOTTOM / PLOT_DESIGN_HEIGHT));
    const int width = int(W * (PLOT_DESIGN_AREA_WIDTH / PLOT_DESIGN_WIDTH));
    const int height = int(H * (PLOT_DESIGN_AREA_HEIGHT / PLOT_DESIGN_HEIGHT));

    data.clearTicks();
    data.setGeometry(top, bottom, left, 0, width, height, 0, 21000, -12, 12);
    for (const FrequencyTick& t : FREQUENCY_TICKS) {
        const double fraction = t.P / PLOT_DESIGN_AREA_WIDTH;
        data.addTick({ float(fraction), int(W * fraction * PLOT_DESIGN_AREA_WIDTH / PLOT_DESIGN_WIDTH), height,
                       QString::fromLatin1(t.label), TICK_KIND_FREQUENCY, t.hz });
    }
    for (const GainTick& t : GAIN_TICKS) {
        const double fraction = t.R / PLOT_DESIGN_AREA_HEIGHT;
        data.addTick({ float(fraction), int(H * fraction * PLOT_DESIGN_AREA_HEIGHT / PLOT_DESIGN_HEIGHT), height,
                       QString::fromLatin1(t.label), TICK_KIND_GAIN, t.dB });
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
