#ifndef PLOTTICKS_H
#define PLOTTICKS_H

// The response plot's axes as designed at 996 x 173: a 959 x 154 plot area with margins
// of 35 px left, 5 px top and 14 px bottom, and its grid lines placed by their design
// positions in that area. Every size lays them out in proportion.

#include <cmath>

constexpr double PLOT_DESIGN_WIDTH = 996.0;
constexpr double PLOT_DESIGN_HEIGHT = 173.0;
constexpr double PLOT_DESIGN_AREA_WIDTH = 959.0;
constexpr double PLOT_DESIGN_AREA_HEIGHT = 154.0;
constexpr double PLOT_DESIGN_LEFT = 35.0;
constexpr double PLOT_DESIGN_TOP = 5.0;
constexpr double PLOT_DESIGN_BOTTOM = 14.0;

struct FrequencyTick {
    float hz;
    const char* label;
    int P;  // of the 959 design pixels across
};

// Roughly logarithmic, placed by hand.
inline constexpr FrequencyTick FREQUENCY_TICKS[] = {
    { 0, "", 0 },          { 20, "20Hz", 79 },     { 30, "", 134 },        { 40, "", 175 },
    { 50, "50Hz", 200 },   { 60, "", 216 },        { 70, "", 231 },        { 80, "", 247 },
    { 90, "", 262 },       { 100, "100Hz", 278 },  { 200, "200Hz", 356 },  { 300, "300Hz", 411 },
    { 400, "", 452 },      { 500, "500Hz", 477 },  { 600, "", 493 },       { 700, "", 508 },
    { 800, "", 524 },      { 900, "", 539 },       { 1000, "1KHz", 555 },  { 2000, "2KHz", 632 },
    { 3000, "3KHz", 687 }, { 4000, "", 728 },      { 5000, "5KHz", 753 },  { 6000, "", 769 },
    { 7000, "", 784 },     { 8000, "", 800 },      { 9000, "", 815 },      { 10000, "10KHz", 831 },
    { 20000, "20KHz", 915 }, { 21000, "", 959 },
};

struct GainTick {
    float dB;
    const char* label;
    int R;  // of the 154 design pixels up
};

inline constexpr GainTick GAIN_TICKS[] = {
    { -12, "-12dB", 0 }, { -9, "-9dB", 18 }, { -6, "-6dB", 37 }, { -3, "-3dB", 57 }, { 0, "0dB", 75 },
    { 3, "3dB", 95 },    { 6, "6dB", 114 },  { 9, "9dB", 134 },  { 12, "12dB", 154 },
};

// A plot position in whole pixels: the fraction cut off, toward zero.
inline int truncated(double value)
{
    return int(std::trunc(value));
}

class CurveData;

// The plot's geometry and ticks laid onto data for a widget of W x H pixels, and its
// samples built for them.
void layOutPlotAxes(CurveData& data, int W, int H);

#endif // PLOTTICKS_H
