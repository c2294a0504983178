/*
 * Keeps one number for a control and decides what an incoming number becomes before it is stored.
 * The user's values and a limit's push go through the limits and then through their own shown text
 * and back, while values from code are only bounded to the range; setValue announces both kinds
 * with valueSet. takeIn works out a similar correction but stores and announces nothing.
 */
#include "controls/valuemodel.h"

#include <cmath>

namespace {

// A grid step's multiples in single precision differ from the device's own by rounding:
// within this they count as on the grid.
constexpr float GRID_TOLERANCE = 1e-4f;

// The upper end is tested first, so that crossed limits give the upper one.
float clampTo(float v, float lo, float hi)
{
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

} // namespace

ValueModel::ValueModel(QObject* parent)
    : QObject(parent)
{
}

void ValueModel::configure(const ValueAttribute& attr)
{
    m_max = attr.max;
    m_min = attr.min;
    m_recordValue = attr.value;
    m_step = attr.step;
    m_decimals = attr.decimals;
    if (attr.wholeNumbersFrom10000)
        m_wholeFrom10000 = true;
    m_displayOffset = attr.displayOffset;
    m_displayFactor = attr.displayFactor;
    m_limitsOn = attr.limitsOn;
    m_limitMax = attr.limitsOn ? attr.limitMax : attr.max;
    m_limitMin = attr.limitsOn ? attr.limitMin : attr.min;
}

void ValueModel::setValue(float v, Echo echo)
{
    // A NaN fails both comparisons in clampTo, so the clamping below would let it through.
    if (!std::isfinite(v))
        return;
    v = echo == REPORTED ? onShownStep(limited(v)) : bounded(v);
    m_value = v == 0.0f ? 0.0f : v;
    emit valueSet(m_value);
}

void ValueModel::setRange(float max, float min)
{
    m_max = max;
    m_min = min;
}

int ValueModel::decimalsFor(float v) const
{
    return m_wholeFrom10000 && v >= 10000.0f ? 0 : m_decimals;
}

float ValueModel::bounded(float v) const
{
    return clampTo(v, m_min, m_max);
}

float ValueModel::limited(float v) const
{
    if (!m_limitsOn)
        return bounded(v);
    return clampTo(v, bounded(m_limitMin), bounded(m_limitMax));
}

bool ValueModel::pushLimitMin(float x)
{
    m_limitMin = x;
    if (!(x > m_value))
        return false;
    // limited already sees the raw x stored above: with a range of 0 to 10, the limits on and
    // limitMax at 8, an x of 12 is kept as 8, and setValue then lands on 8 as well.
    m_limitMin = limited(x);
    setValue(x, REPORTED);
    return true;
}

bool ValueModel::pushLimitMax(float x)
{
    m_limitMax = x;
    if (!(x < m_value))
        return false;
    m_limitMax = limited(x);
    setValue(x, REPORTED);
    return true;
}

QString ValueModel::numberText(float v) const
{
    QString text = QString::number(double(v), 'f', decimalsFor(v));
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

float ValueModel::onShownStep(float v) const
{
    return limited(numberText(v).toFloat());
}

ValueEntry ValueModel::takeIn(float v) const
{
    ValueEntry entry;
    float t = std::isnan(v) ? m_recordValue : limited(v);
    // Rounding can step past an end, so the result is limited again: with a maximum of 9.8 and a
    // grid of 0.5, 9.8 rounds to 10 and comes back to 9.8.
    t = m_grid > 0.0f ? limited(onGrid(t, m_grid)) : onShownStep(t);
    entry.value = t == 0.0f ? 0.0f : t;
    entry.takenIn = m_grid > 0.0f ? !(std::fabs(entry.value - v) <= GRID_TOLERANCE) : !(entry.value == v);
    entry.outOfRange = std::isnan(v) || (m_grid > 0.0f ? !(std::fabs(limited(v) - v) <= GRID_TOLERANCE) : !(limited(v) == v));
    return entry;
}

float ValueModel::onGrid(float v, float grid)
{
    return grid * float(std::trunc(v / grid + 0.5f));
}
