#ifndef COORDINATEPOINTINFO_H
#define COORDINATEPOINTINFO_H

#include <QObject>
#include <QString>

enum AxisTickKind : int {
    TICK_KIND_GAIN = 0,
    TICK_KIND_FREQUENCY = 1,
    TICK_KIND_BOTH = 2,
};

// One grid line as the response plot hands it to the curve model.
struct AxisTick {
    float fraction = 0.0f;  // position as a fraction of its axis
    int pixel = 0;          // offset from the plot's left edge, or from its bottom edge
    int plotHeight = 0;
    QString label;          // empty for an unlabelled line
    int kind = TICK_KIND_FREQUENCY;
    float value = 0.0f;     // Hz or dB
};

// One axis tick of a page; CurveData reads the members directly.
class CoordinatePointInfo : public QObject
{
    Q_OBJECT

public:
    CoordinatePointInfo(const AxisTick& tick, QObject* parent = nullptr);

    float m_fraction;
    int m_pixel;
    int m_plotHeight;
    QString m_label;
    int m_kind;
    float m_value;
};

#endif // COORDINATEPOINTINFO_H
