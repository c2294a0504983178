#ifndef POINTDRAG_H
#define POINTDRAG_H

// What a drag of a point's handle on the response plot writes into the point, and how
// far a crossover handle may go, on the page's curve model without the plot.

#include "eq/curveinfo.h"

#include <QPoint>

class CurveData;

// The channel's own bounds for a crossover handle being dragged, which replace those of
// the pair rule where set.
struct CrossoverDragLimits {
    bool hasLow = false;
    float low = 0.0f;
    bool hasHigh = false;
    float high = 0.0f;
};
// Channels 1 to 12 of the high type start at the device's floor, those of the other
// types let either handle pass the other; on channels 13 to 16 the high-pass handle
// reaches the plot's left edge, and the low-pass handle keeps the pair rule.
CrossoverDragLimits crossoverDragLimits(int channel, int key);

// The frequency a drag of the crossover handle of key to hz stands for: inside the
// handle's limits and the edit's range, as the edit shows it.
float draggedCrossoverHz(const CurveData& curve, int key, double hz);

// The point of key after its handle's centre moved from `from` to `to` on the plot of
// curve: a band takes the frequency and the gain there, a crossover point the frequency
// (its gain is 0). Only what moved changes: a coordinate that stayed carries the stored
// value rather than reading it back from the pixel, and a new value is taken into the
// range of its edit as the edit shows it. False, leaving the point, when a moved
// coordinate lies off the ticks (no drag area set yet).
bool dragPoint(const CurveData& curve, int key, QPoint from, QPoint to, CurveInfo* point);

#endif // POINTDRAG_H
