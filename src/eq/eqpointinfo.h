#ifndef EQPOINTINFO_H
#define EQPOINTINFO_H

#include "eq/curveinfo.h"

#include <QObject>

#include <vector>

// One point of a page: its value, and its response at the plot's 512 samples once the
// plot has built them. While frozen (a band the user switched off) it ignores updates.
class EQPointInfo : public QObject
{
    Q_OBJECT

public:
    EQPointInfo(int key, int pointClass, QObject* parent = nullptr);

    CurveInfo* info() { return &m_info; }
    int key() const { return m_key; }

    // Stores words 1 to 7 (the point class stays) and recomputes the response.
    void setInfo(int drawType, float Q, float gain, float freq, float spare, int family, int slope);
    void recompute();

    void freeze() { m_frozen = true; }
    void unfreeze() { m_frozen = false; }
    bool isFrozen() const { return m_frozen; }

    bool plotPointsBuilt() const { return m_built; }
    int plotPointCount() const { return int(m_plotPoints.size()); }
    // Null outside the built samples.
    PlotPoint* plotPoint(int i);
    const PlotPoint* plotPoint(int i) const;
    void appendPlotPoint(const PlotPoint& point);
    void clearPlotPoints();

    // Changes whenever the samples may have changed.
    quint64 revision() const { return m_revision; }

    // The sample whose frequency is nearest to hz (a tie goes to the lower one), or -1
    // when hz lies outside the samples or is not a number.
    int nearestPlotPoint(double hz) const;

private:
    void storeResponse();

    CurveInfo m_info;
    bool m_built = false;
    int m_key = 0;
    bool m_frozen = false;
    std::vector<PlotPoint> m_plotPoints;
    quint64 m_revision = 0;
};

#endif // EQPOINTINFO_H
