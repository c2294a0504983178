#include "eq/responsemaths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The design frequency w0 = pi/2, with the values the curves have always been drawn
// with (cos w0 is not exactly 0 in double precision).
constexpr double COS_W0 = 6.123233995736766e-17;
constexpr float MINUS_TWO_COS_W0 = float(-2.0 * COS_W0);
constexpr double ONE_MINUS_COS_W0 = 0.9999999999999999;
// The peaking design widens the band: Q / (1 / 2.8).
constexpr double PEAKING_Q_DIVISOR = 0.35714285714285715;
// Grid position x to half the angle: x * 2 pi / 1024 * 0.5.
constexpr double GRID_STEP = 0.006135923151542565;

// A high-pass is off at or below this, compared in double precision.
constexpr double HIGH_PASS_OFF_LIMIT = 19.7;
constexpr float LOW_PASS_OFF_FROM = 20600.0f;

double gridW(double x)
{
    const double s = 2.0 * std::sin(x * GRID_STEP * 0.5);
    return s * s;
}

// Template samples first..last are evaluated on the grid; those below take the value
// at x = 1 and those above the value at x = 511.
struct TemplateGrid {
    int first = 0;
    int last = RESPONSE_TEMPLATE_SIZE - 1;
    std::array<double, RESPONSE_TEMPLATE_SIZE> w {};
    double wLow = 0.0;
    double wHigh = 0.0;
};

// Peaking: x = j over the whole template.
TemplateGrid plainGrid()
{
    TemplateGrid grid;
    for (int j = 0; j < RESPONSE_TEMPLATE_SIZE; ++j)
        grid.w[j] = gridW(j);
    return grid;
}

// Shelves and crossovers squeeze their transition into `half` samples on either side
// of the centre. The positions are real numbers, not integer quotients.
TemplateGrid compressedGrid(int half)
{
    TemplateGrid grid;
    grid.first = RESPONSE_TEMPLATE_CENTRE - half;
    grid.last = RESPONSE_TEMPLATE_CENTRE + half;
    for (int j = grid.first; j <= grid.last; ++j) {
        const double x = j <= RESPONSE_TEMPLATE_CENTRE
            ? (j - grid.first) * 256.0 / half
            : 256.0 + (j - RESPONSE_TEMPLATE_CENTRE) * 256.0 / half;
        grid.w[j] = gridW(x);
    }
    grid.wLow = gridW(1.0);
    grid.wHigh = gridW(511.0);
    return grid;
}

const TemplateGrid& peakingGrid()
{
    static const TemplateGrid grid = plainGrid();
    return grid;
}

const TemplateGrid& shelfGrid()
{
    static const TemplateGrid grid = compressedGrid(136);
    return grid;
}

const TemplateGrid& crossoverGrid()
{
    static const TemplateGrid grid = compressedGrid(116);
    return grid;
}

// Squared magnitudes of numerator and denominator at W = 4 sin^2(w / 2), in dB:
// 10 log10 N - 10 log10 D, taken as one logarithm of the quotient at half the cost
// (a vanishing numerator still gives minus infinity).
double sectionDb(const BiquadCoefficients& c, double W)
{
    const double b0 = c.b0, b1 = c.b1, b2 = c.b2;
    const double a0 = c.a0, a1 = c.a1, a2 = c.a2;
    const double bSum = b0 + b1 + b2;
    const double aSum = a0 + a1 + a2;
    const double N = W * (W * b0 * b2 - (b1 * (b0 + b2) + 4.0 * b0 * b2)) + bSum * bSum;
    const double D = W * (W * a0 * a2 - (a1 * (a0 + a2) + 4.0 * a0 * a2)) + aSum * aSum;
    return 10.0 * std::log10(N / D);
}

void evaluateTemplate(const BiquadCoefficients& c, const TemplateGrid& grid, float offset,
                      float T[RESPONSE_TEMPLATE_SIZE])
{
    if (grid.first > 0)
        std::fill(T, T + grid.first, float(sectionDb(c, grid.wLow) - offset));
    for (int j = grid.first; j <= grid.last; ++j)
        T[j] = float(sectionDb(c, grid.w[j]) - offset);
    if (grid.last < RESPONSE_TEMPLATE_SIZE - 1)
        std::fill(T + grid.last + 1, T + RESPONSE_TEMPLATE_SIZE, float(sectionDb(c, grid.wHigh) - offset));
}

struct ShelfTerms {
    double A;
    double G;
    double c;
    double twoSqrtAAlpha;
};

ShelfTerms shelfTerms(float gain, float Q)
{
    ShelfTerms t;
    t.A = std::pow(10.0, gain / 40.0);
    const double alpha = 0.5 * std::sqrt((t.A + 1.0 / t.A) * (1.0 / double(Q) - 1.0) + 2.0);
    t.G = std::pow(10.0, gain / 20.0);
    t.c = COS_W0;
    t.twoSqrtAAlpha = 2.0 * std::sqrt(t.A) * alpha;
    return t;
}

BiquadCoefficients normalised(double a0, double a1, double a2, double b0, double b1, double b2)
{
    BiquadCoefficients c;
    c.a0 = float(a0 / a0);
    c.a1 = float(a1 / a0);
    c.a2 = float(a2 / a0);
    c.b0 = float(b0 / a0);
    c.b1 = float(b1 / a0);
    c.b2 = float(b2 / a0);
    return c;
}

// The crossover sections: cookbook low-pass and high-pass with alpha = 1 / (2 Q) and
// the numerator b0 = b2, b1 given before the division by the raw a0.
BiquadCoefficients crossoverSection(float Q, double b0, double b1)
{
    const double alpha = 1.0 / (2.0 * Q);
    const float a0 = float(1.0 + alpha);

    BiquadCoefficients c;
    c.b0 = float(b0 / a0);
    c.b1 = float(b1 / a0);
    c.b2 = c.b0;
    c.a1 = MINUS_TWO_COS_W0 / a0;
    c.a2 = float((1.0 - alpha) / a0);
    c.a0 = a0 / a0;
    return c;
}

} // namespace

BiquadCoefficients designPeaking(float, float gain, float Q)
{
    const double A = std::pow(10.0, gain / 40.0);
    const float widenedQ = float(Q / PEAKING_Q_DIVISOR);
    const double alpha = 1.0 / (2.0 * widenedQ);
    const float a0 = float(1.0 + alpha / A);

    BiquadCoefficients c;
    c.b0 = float(1.0 + alpha * A) / a0;
    c.b1 = MINUS_TWO_COS_W0 / a0;
    c.b2 = float(1.0 - alpha * A) / a0;
    c.a1 = MINUS_TWO_COS_W0 / a0;
    c.a2 = float(1.0 - alpha / A) / a0;
    c.a0 = a0 / a0;
    return c;
}

BiquadCoefficients designLowPass(float, float gain, float Q)
{
    const double G = std::pow(10.0, gain / 20.0);
    return crossoverSection(Q, G * ONE_MINUS_COS_W0 / 2.0, G * ONE_MINUS_COS_W0);
}

// The cookbook high-pass with 1 + cos w0 taken as 1.
BiquadCoefficients designHighPass(float, float gain, float Q)
{
    const double G = std::pow(10.0, gain / 20.0);
    return crossoverSection(Q, 0.5 * G, -G);
}

// Shelf slope S = Q.
BiquadCoefficients designLowShelf(float, float gain, float Q)
{
    const ShelfTerms t = shelfTerms(gain, Q);
    const double A = t.A, c = t.c, s = t.twoSqrtAAlpha;
    return normalised((A + 1) + (A - 1) * c + s,
                      -2.0 * ((A - 1) + (A + 1) * c),
                      (A + 1) + (A - 1) * c - s,
                      t.G * A * ((A + 1) - (A - 1) * c + s),
                      2.0 * t.G * A * ((A - 1) - (A + 1) * c),
                      t.G * A * ((A + 1) - (A - 1) * c - s));
}

BiquadCoefficients designHighShelf(float, float gain, float Q)
{
    const ShelfTerms t = shelfTerms(gain, Q);
    const double A = t.A, c = t.c, s = t.twoSqrtAAlpha;
    return normalised((A + 1) - (A - 1) * c + s,
                      2.0 * ((A - 1) - (A + 1) * c),
                      (A + 1) - (A - 1) * c - s,
                      t.G * A * ((A + 1) + (A - 1) * c + s),
                      -2.0 * t.G * A * ((A - 1) + (A + 1) * c),
                      t.G * A * ((A + 1) + (A - 1) * c - s));
}

int crossoverDrawType(bool highPass, int slopeIndex)
{
    static const int HIGH_PASS[8] = { 7, 4, 9, 6, 11, 13, 15, 17 };
    static const int LOW_PASS[8] = { 8, 3, 10, 5, 12, 14, 16, 18 };
    if (slopeIndex < 0 || slopeIndex > 7)
        return -1;
    return highPass ? HIGH_PASS[slopeIndex] : LOW_PASS[slopeIndex];
}

float slopeMultiplier(int drawType)
{
    // Indexed by drawType 3..18.
    static const float MULTIPLIERS[16] = { 1.0f, 1.0f, 2.0f, 2.0f, 0.5f, 0.5f, 1.5f, 1.5f,
                                           2.5f, 2.5f, 3.0f, 3.0f, 3.5f, 3.5f, 4.0f, 4.0f };
    if (drawType < 3 || drawType > DRAW_TYPE_LAST)
        return 1.0f;
    return MULTIPLIERS[drawType - 3];
}

// The 12 and 24 dB designs came first (3 to 6); the other slopes follow in pairs
// starting with the high-pass.
bool isHighPassDrawType(int drawType)
{
    if (drawType == 4 || drawType == 6)
        return true;
    return drawType >= 7 && drawType <= DRAW_TYPE_LAST && drawType % 2 == 1;
}

bool isLowPassDrawType(int drawType)
{
    if (drawType == 3 || drawType == 5)
        return true;
    return drawType >= 8 && drawType <= DRAW_TYPE_LAST && drawType % 2 == 0;
}

void computeResponseTemplate(int drawType, float freq, float gain, float Q,
                             float out[PLOT_POINT_COUNT], int centre)
{
    std::fill(out, out + PLOT_POINT_COUNT, 0.0f);
    if (drawType < 0 || drawType > DRAW_TYPE_LAST || std::isnan(freq))
        return;

    const bool highPass = isHighPassDrawType(drawType);
    const bool lowPass = isLowPassDrawType(drawType);
    // A stored 19.7f widens to just above 19.7, so it counts as on.
    if (highPass && !(double(freq) > HIGH_PASS_OFF_LIMIT))
        return;
    if (lowPass && freq >= LOW_PASS_OFF_FROM)
        return;

    float T[RESPONSE_TEMPLATE_SIZE];
    if (drawType == DRAW_TYPE_PEAKING) {
        evaluateTemplate(designPeaking(freq, gain, Q), peakingGrid(), 0.0f, T);
    } else if (drawType == DRAW_TYPE_LOW_SHELF) {
        evaluateTemplate(designLowShelf(freq, gain, Q), shelfGrid(), gain, T);
    } else if (drawType == DRAW_TYPE_HIGH_SHELF) {
        evaluateTemplate(designHighShelf(freq, gain, Q), shelfGrid(), gain, T);
    } else {
        const BiquadCoefficients c = highPass ? designHighPass(freq, gain, Q) : designLowPass(freq, gain, Q);
        evaluateTemplate(c, crossoverGrid(), gain, T);
    }

    const float multiplier = slopeMultiplier(drawType);
    const int64_t shift = int64_t(RESPONSE_TEMPLATE_CENTRE) - centre;
    for (int i = 0; i < PLOT_POINT_COUNT; ++i) {
        // The template's last sample (512) is never placed.
        const int64_t j = std::clamp<int64_t>(shift + i, 0, PLOT_POINT_COUNT - 1);
        out[i] = T[j] * multiplier;
    }

    // One bad value (a Q of 0 arriving from a preset) must not blank the page's curve.
    if (std::any_of(out, out + PLOT_POINT_COUNT, [](float v) { return std::isnan(v); }))
        std::fill(out, out + PLOT_POINT_COUNT, 0.0f);
}
