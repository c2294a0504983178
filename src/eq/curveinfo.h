#ifndef CURVEINFO_H
#define CURVEINFO_H

// The values that travel through the curve model: one EQ band or crossover point, and
// one sample of a point's response on the plot.

#include <QMetaType>

// Point keys of a page: 1 to 31 are the EQ bands, then the two crossover points.
constexpr int LOW_PASS_POINT_KEY = 2049;   // shown as "L"
constexpr int HIGH_PASS_POINT_KEY = 2050;  // shown as "H"

// A crossover at these frequencies is switched off.
constexpr float CROSSOVER_OFF_HIGH_PASS_HZ = 19.6f;
constexpr float CROSSOVER_OFF_LOW_PASS_HZ = 20600.0f;
// The crossover handles ride on this gain line of the plot.
constexpr float CROSSOVER_HANDLE_DB = -3.0f;

enum PointClass : int {
    POINT_CLASS_BAND = 0,
    POINT_CLASS_LOW_PASS = 1,
    POINT_CLASS_HIGH_PASS = 2,
};

// Every point's response is kept at this many plot positions.
constexpr int PLOT_POINT_COUNT = 512;

// Eight 32-bit words, passed by value; word 0 is fixed when the point is created.
struct CurveInfo {
    int pointClass = POINT_CLASS_BAND;
    int drawType = 0;   // response design, see responsemaths.h
    float Q = 0.0f;     // band Q, shelf slope, or the crossover family's Q
    float gain = 0.0f;  // dB; always 0 for the crossover points
    float freq = 0.0f;  // Hz
    float spare = 0.0f; // carried along, read by nothing
    int family = 0;     // crossover filter family 0..2
    int slope = 0;      // crossover slope 0..7: 6 to 48 dB per octave
};
static_assert(sizeof(CurveInfo) == 32, "CurveInfo is eight 32-bit words");

struct PlotPoint {
    float x = 0.0f;     // widget x of the sample
    float y = 0.0f;     // always 0
    float freq = 0.0f;  // frequency at x, fixed by the first layout
    float dB = 0.0f;    // the point's response there
};
static_assert(sizeof(PlotPoint) == 16, "PlotPoint is four 32-bit floats");

Q_DECLARE_METATYPE(CurveInfo)

#endif // CURVEINFO_H
