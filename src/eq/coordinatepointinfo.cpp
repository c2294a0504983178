/*
 * Copies a plot tick field by field into an object owned by its parent.
 */
#include "eq/coordinatepointinfo.h"

CoordinatePointInfo::CoordinatePointInfo(const AxisTick& tick, QObject* parent)
    : QObject(parent)
    , m_fraction(tick.fraction)
    , m_pixel(tick.pixel)
    , m_plotHeight(tick.plotHeight)
    , m_label(tick.label)
    , m_kind(tick.kind)
    , m_value(tick.value)
{
}
