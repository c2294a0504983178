// Time of one curve point update and of recomputing and summing a whole page of 33
// points, at the plot's first layout (970 x 173). A page should take well under 1 ms.

#include "benchsupport.h"

#include "eq/curvedata.h"
#include "eq/eqpointinfo.h"
#include "eq/responsemaths.h"

#include "eq/plotfixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <functional>

namespace {

volatile float sink = 0.0f;

// Runs f `count` times and returns the mean in microseconds.
double meanMicroseconds(int count, const std::function<void(int)>& f)
{
    f(0);  // builds the grids once, outside the timing
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        f(i);
    return timer.nsecsElapsed() / 1000.0 / count;
}

// The frequency moves on each pass, as in a drag.
float dragged(int i, float from, float to)
{
    return from + (to - from) * float(i % 100) / 100.0f;
}

CurveInfo crossover(int drawType, float freq)
{
    CurveInfo info;
    info.drawType = drawType;
    info.Q = 0.64f;
    info.freq = freq;
    return info;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);

    const int count = 20000;
    float response[PLOT_POINT_COUNT];
    auto design = [&](int drawType) {
        return meanMicroseconds(count, [&](int i) {
            computeResponseTemplate(drawType, dragged(i, 100, 2000), 6.0f, 4.3f, response, 100 + i % 300);
            sink = sink + response[200];
        });
    };
    out << "design, template and placement (us per point):\n";
    out << "  peaking band       " << design(0) << "\n";
    out << "  low shelf          " << design(1) << "\n";
    out << "  high-pass 24 dB    " << design(6) << "\n";
    out << "  low-pass 48 dB     " << design(18) << "\n";

    CurveData page(1);
    plotfixture::addPagePoints(page);
    plotfixture::layOut(page, 970, 173);

    out << "one point update, with finding its sample (us):\n";
    out << "  band               " << meanMicroseconds(count, [&](int i) {
        page.updatePoint(16, plotfixture::band(dragged(i, 100, 10000), 6.0f, 4.3f));
    }) << "\n";
    out << "  high-pass          " << meanMicroseconds(count, [&](int i) {
        page.updatePoint(HIGH_PASS_POINT_KEY, crossover(6, dragged(i, 20, 500)));
    }) << "\n";

    const int pages = 2000;
    const double pageTime = meanMicroseconds(pages, [&](int i) {
        for (int band = 1; band <= plotfixture::BAND_COUNT; ++band)
            page.updatePoint(band, plotfixture::band(20.0f * band + i % 7, float(band % 13 - 6), 4.3f));
        page.updatePoint(LOW_PASS_POINT_KEY, crossover(5, 12000.0f + i % 7));
        page.updatePoint(HIGH_PASS_POINT_KEY, crossover(6, 80.0f + i % 7));
        sink = sink + page.summedCurve().dB[256];
    });
    out << "whole page of 33 points, recomputed and summed (us): " << pageTime << "\n";
    out << "summing alone (us): " << meanMicroseconds(count, [&](int) {
        sink = sink + page.summedCurve().dB[256];
    }) << "\n";

    QImage image(970, 173, QImage::Format_ARGB32_Premultiplied);
    out << "drawing the summed curve (us): " << meanMicroseconds(500, [&](int) {
        image.fill(Qt::black);
        page.drawCurve(&image, Qt::green, Qt::blue, false);
    }) << "\n";
    return 0;
}
