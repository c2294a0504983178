/*
 * Keeps one point's settings and turns them into a response curve held in its plot samples.
 * setInfo takes new settings and recompute reuses the stored ones; both end in storeResponse,
 * which has an effect only once samples have been appended. Calls that may touch the samples raise
 * the revision, so a reader can compare it with the one it last saw.
 */
#include "eq/eqpointinfo.h"

#include "eq/responsemaths.h"

#include <algorithm>

EQPointInfo::EQPointInfo(int key, int pointClass, QObject* parent)
    : QObject(parent)
    , m_key(key)
{
    m_info.pointClass = pointClass;
}

void EQPointInfo::setInfo(int drawType, float Q, float gain, float freq, float spare, int family, int slope)
{
    if (m_frozen)
        return;
    m_info.drawType = drawType;
    m_info.Q = Q;
    m_info.gain = gain;
    m_info.freq = freq;
    m_info.spare = spare;
    m_info.family = family;
    m_info.slope = slope;
    storeResponse();
}

void EQPointInfo::recompute()
{
    if (m_frozen)
        return;
    storeResponse();
}

// Without plot points there is nowhere to keep the response: the first update after
// the plot has built them stores it.
void EQPointInfo::storeResponse()
{
    if (m_plotPoints.empty())
        return;
    ++m_revision;
    // A frequency below the first sample, or at or above the last, gives -1 and falls back to
    // sample 0.
    int centre = nearestPlotPoint(m_info.freq);
    if (centre < 0)
        centre = 0;
    float response[PLOT_POINT_COUNT];
    computeResponseTemplate(m_info.drawType, m_info.freq, m_info.gain, m_info.Q, response, centre);
    const size_t count = std::min<size_t>(m_plotPoints.size(), PLOT_POINT_COUNT);
    for (size_t i = 0; i < count; ++i)
        m_plotPoints[i].dB = response[i];
}

PlotPoint* EQPointInfo::plotPoint(int i)
{
    // The caller may write through the pointer, so handing it out already counts as a change.
    ++m_revision;
    return i >= 0 && i < plotPointCount() ? &m_plotPoints[size_t(i)] : nullptr;
}

const PlotPoint* EQPointInfo::plotPoint(int i) const
{
    return i >= 0 && i < plotPointCount() ? &m_plotPoints[size_t(i)] : nullptr;
}

void EQPointInfo::appendPlotPoint(const PlotPoint& point)
{
    // Pointers handed out by plotPoint stay valid while a full set is built.
    if (m_plotPoints.capacity() < PLOT_POINT_COUNT)
        m_plotPoints.reserve(PLOT_POINT_COUNT);
    m_plotPoints.push_back(point);
    m_built = true;
    ++m_revision;
}

void EQPointInfo::clearPlotPoints()
{
    m_plotPoints.clear();
    ++m_revision;
}

int EQPointInfo::nearestPlotPoint(double hz) const
{
    for (int i = 1; i < plotPointCount(); ++i) {
        const double c = m_plotPoints[size_t(i - 1)].freq;
        const double d = m_plotPoints[size_t(i)].freq;
        // Relies on ascending frequencies. Between samples at 100 and 110 Hz, 105 gives the lower
        // index and 106 the upper.
        if (c <= hz && hz < d)
            return hz - c > d - hz ? i : i - 1;
    }
    return -1;
}
