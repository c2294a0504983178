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

// As the plot lays itself out for a W x H widget.
inline void layOut(CurveData& data, int W, int H)
{
    layOutPlotAxes(data, W, H);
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
