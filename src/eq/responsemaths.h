#ifndef RESPONSEMATHS_H
#define RESPONSEMATHS_H

// The drawn (not measured) response of one point: a normalised second-order section
// designed at the fixed angular frequency pi/2, evaluated on a 513-sample template
// around it and shifted so that the template's middle lands on the point's plot sample.
// The point's frequency only places the shape and switches a crossover off.

#include "eq/curveinfo.h"

// drawType: 0 peaking (every EQ band), 1 low shelf, 2 high shelf, 3..18 a crossover
// side and slope (crossoverDrawType).
enum DrawType : int {
    DRAW_TYPE_PEAKING = 0,
    DRAW_TYPE_LOW_SHELF = 1,
    DRAW_TYPE_HIGH_SHELF = 2,
    DRAW_TYPE_LAST = 18,
};

constexpr int RESPONSE_TEMPLATE_SIZE = 513;
constexpr int RESPONSE_TEMPLATE_CENTRE = 256;

// Stored normalised: a0 is a0 / a0.
struct BiquadCoefficients {
    float a0 = 1.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
};

// freq does not shape any design: every section sits at pi/2.
BiquadCoefficients designPeaking(float freq, float gain, float Q);
BiquadCoefficients designLowShelf(float freq, float gain, float Q);
BiquadCoefficients designLowPass(float freq, float gain, float Q);
BiquadCoefficients designHighShelf(float freq, float gain, float Q);
BiquadCoefficients designHighPass(float freq, float gain, float Q);

// drawType of a crossover side for slope index 0..7; -1 for any other index.
int crossoverDrawType(bool highPass, int slopeIndex);
// Slope in dB per octave divided by the 12 of one section; 1 for the other designs.
float slopeMultiplier(int drawType);
bool isHighPassDrawType(int drawType);
bool isLowPassDrawType(int drawType);

// Writes all 512 values. centre is the plot sample nearest to freq. An off crossover,
// a drawType outside 0..18, a frequency that is not a number and a design that yields
// not-a-number anywhere (a Q of 0) give 512 zeros: such a point adds nothing.
void computeResponseTemplate(int drawType, float freq, float gain, float Q,
                             float out[PLOT_POINT_COUNT], int centre);

#endif // RESPONSEMATHS_H
