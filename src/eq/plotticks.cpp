/*
 * Scales the plot's design layout to a widget of W by H pixels and fills the curve data with
 * geometry, ticks and plot points. The old ticks are cleared first, so a repeated layout does not
 * pile them up, and the plot points are built last.
 */
#include "eq/plotticks.h"

#include "eq/curvedata.h"

void layOutPlotAxes(CurveData& data, int W, int H)
{
    const int left = truncated(W * (PLOT_DESIGN_LEFT / PLOT_DESIGN_WIDTH));
    const int top = truncated(H * (PLOT_DESIGN_TOP / PLOT_DESIGN_HEIGHT));
    const int bottom = truncated(H * (PLOT_DESIGN_BOTTOM / PLOT_DESIGN_HEIGHT));
    const int plotWidth = truncated(W * (PLOT_DESIGN_AREA_WIDTH / PLOT_DESIGN_WIDTH));
    const int plotHeight = truncated(H * (PLOT_DESIGN_AREA_HEIGHT / PLOT_DESIGN_HEIGHT));

    data.clearTicks();
    data.setGeometry(top, bottom, left, 0, plotWidth, plotHeight, 0, 21000, -12, 12);
    for (const FrequencyTick& tick : FREQUENCY_TICKS) {
        const double fraction = tick.P / PLOT_DESIGN_AREA_WIDTH;
        // The stored fraction is relative to the plot area, the pixel offset to the whole widget:
        // at twice the design width, P 100 gives 200 before truncation.
        data.addTick({ float(fraction), truncated(W * fraction * PLOT_DESIGN_AREA_WIDTH / PLOT_DESIGN_WIDTH),
                       plotHeight, QString::fromLatin1(tick.label), TICK_KIND_FREQUENCY, tick.hz });
    }
    for (const GainTick& tick : GAIN_TICKS) {
        const double fraction = tick.R / PLOT_DESIGN_AREA_HEIGHT;
        data.addTick({ float(fraction), truncated(H * fraction * PLOT_DESIGN_AREA_HEIGHT / PLOT_DESIGN_HEIGHT),
                       plotHeight, QString::fromLatin1(tick.label), TICK_KIND_GAIN, tick.dB });
    }
    data.buildPlotPoints();
}
