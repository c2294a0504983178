// Time of one curve point update and of recomputing and summing a whole page of 33
// points, at the plot's first layout (970 x 173). Against it: the same 33 points as
// plain second-order sections at 48 kHz, each evaluated at the plot's 512 frequencies
// and summed in dB, as a plotting program would draw them without a curve model.

#include "benchsupport.h"

#include "eq/curvedata.h"
#include "eq/eqpointinfo.h"
#include "eq/responsemaths.h"

#include "eq/plotfixture.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cmath>
#include <complex>
#include <functional>
#include <vector>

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

// A peaking band (RBJ) at 48 kHz: b0 b1 b2 a1 a2, normalised.
struct Section {
    double b0, b1, b2, a1, a2;
};

Section plainPeaking(double freq, double gainDb, double Q)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2.0 * M_PI * freq / 48000.0;
    const double alpha = std::sin(w) / (2.0 * Q);
    const double a0 = 1.0 + alpha / a;
    return { (1.0 + alpha * a) / a0, -2.0 * std::cos(w) / a0, (1.0 - alpha * a) / a0, -2.0 * std::cos(w) / a0,
             (1.0 - alpha / a) / a0 };
}

Section plainPass(double freq, bool high)
{
    const double w = 2.0 * M_PI * freq / 48000.0;
    const double alpha = std::sin(w) / (2.0 * 0.707);
    const double c = std::cos(w);
    const double a0 = 1.0 + alpha;
    const double b1 = high ? -(1.0 + c) : 1.0 - c;
    return { std::fabs(b1) / 2.0 / a0, b1 / a0, std::fabs(b1) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0 };
}

// The page's summed response in dB at 512 log-spaced frequencies from 20 Hz to 20 kHz.
void plainPage(const std::vector<Section>& sections, double* dB)
{
    for (int i = 0; i < PLOT_POINT_COUNT; ++i) {
        const double w = 2.0 * M_PI * 20.0 * std::pow(1000.0, i / double(PLOT_POINT_COUNT - 1)) / 48000.0;
        const std::complex<double> z1 = std::polar(1.0, -w);
        const std::complex<double> z2 = z1 * z1;
        double sum = 0.0;
        for (const Section& s : sections)
            sum += 20.0 * std::log10(std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2)));
        dB[i] = sum;
    }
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
 const double plainTime = meanMicroseconds(pages, [&](int i) {
        std::vector<Section> sections;
        for (int band = 1; band <= plotfixture::BAND_COUNT; ++band)
            sections.push_back(plainPeaking(20.0 * band + i % 7, band % 13 - 6, 4.3));
        sections.push_back(plainPass(12000.0 + i % 7, false));
        sections.push_back(plainPass(80.0 + i % 7, true));
        double dB[PLOT_POINT_COUNT];
        plainPage(sections, dB);
        sink = sink + float(dB[256]);
    });
    out << "the same page as plain sections, evaluated and summed (us): " << plainTime << "\n";
    out << "summing alone (us): " << meanMicroseconds(count, [&](int) {
        sink = sink + page.summedCurve().dB[256];
    }) << "\n";

    QImage image(970, 173, QImage::Format_ARGB32_Premultiplied);
    out << "drawing the summed curve (us): " << meanMicroseconds(500, [&](int) {
        image.fill(Qt::black);
        page.drawCurve(&image, Qt::green, Qt::blue, false);
    }) << "\n";
    out << "ratio: " << pageTime / plainTime << " (goal: under 1)\n";
    return 0;
}
