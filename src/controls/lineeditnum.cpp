#include "controls/lineeditnum.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <cfloat>
#include <cmath>

namespace {

// A value that rounds to zero shows no sign: "-0.0" would read as a value of its own.
QString numberText(float v, int decimals)
{
    QString text = QString::number(double(v), 'f', decimals);
    if (text.startsWith(QLatin1Char('-')) && text.toDouble() == 0.0)
        text.remove(0, 1);
    return text;
}

} // namespace

LineEditNum::LineEditNum(QWidget* parent)
    : LineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    connect(this, &QLineEdit::textEdited, this, &LineEditNum::on_TextEdit);
    connect(this, &QLineEdit::returnPressed, this, &LineEditNum::on_Enter);
}

void LineEditNum::init(int x, int y, int w, int h, const QString& style, ValueAttribute attr)
{
    StyleSheetRegistry::apply(this, style);
    resize(w, h);
    move(x, y);
    m_step = attr.step;
    m_unit = attr.unit;
    m_max = attr.max;
    m_min = attr.min;
    m_attributeId = attr.attributeId;
    m_valueType = attr.valueType;
    m_decimals = attr.decimals;
    m_maxText = attr.maxText;
    m_minText = attr.minText;
    m_displayOffset = attr.displayOffset;
    m_displayFactor = attr.displayFactor;
    m_limitsOn = attr.limitsOn;
    if (attr.limitsOn) {
        m_limitMax = attr.limitMax;
        m_limitMin = attr.limitMin;
    } else {
        m_limitMax = attr.max;
        m_limitMin = attr.min;
    }
    if (attr.wholeNumbersFrom10000)
        m_wholeFrom10000 = true;
    showValue(attr.value);
}

void LineEditNum::setRange(float max, float min)
{
    m_max = max;
    m_min = min;
}

// The user's values and the limit pushes stay inside the range narrowed by the limits
// (limits never widen it), as the slider's do; values shown by code only inside the
// range, as the slider shows them too.
float LineEditNum::clampValue(float v, bool withinLimits) const
{
    float hi = m_max;
    float lo = m_min;
    if (withinLimits && m_limitsOn) {
        hi = qMin(m_limitMax, m_max);
        lo = qMax(m_limitMin, m_min);
    }
    if (v > hi)
        return hi;
    if (v < lo)
        return lo;
    return v;
}

int LineEditNum::decimalsFor(float v) const
{
    return m_wholeFrom10000 && v >= 10000.0f ? 0 : m_decimals;
}

void LineEditNum::showValue(float v, bool withinLimits, bool asShown)
{
    // A value that is not a number (a garbled reply) leaves the field as it is.
    if (!std::isfinite(v))
        return;
    v = clampValue(v, withinLimits);
    // What the user typed or stepped to is the number the field shows.
    if (asShown)
        v = clampValue(numberText(v, decimalsFor(v)).toFloat(), withinLimits);
    if (v == 0.0f)
        v = 0.0f;  // no negative zero
    // The end texts follow the range, not the limits.
    QString text;
    if (v >= m_max && !m_maxText.isEmpty())
        text = m_maxText;
    else if (v <= m_min && !m_minText.isEmpty())
        text = m_minText;
    else
        text = numberText(v, decimalsFor(v)) + m_unit;
    m_shownText = text;
    setText(text);
    m_value = v;
}

// Takes the typed text as the value. Text that is not a finite number ("", "-",
// "abc", "nan", "inf") puts the shown value back and commits nothing: a typo must
// never become a write of 0.
LineEditNum::Commit LineEditNum::commit()
{
    QString typed = text();
    if (!m_unit.isEmpty())
        typed.remove(m_unit);

    if (!m_maxText.isEmpty() && typed == m_maxText) {
        showValue(m_max);
        return COMMIT_END_TEXT;
    }
    if (!m_minText.isEmpty() && typed == m_minText) {
        showValue(m_min);
        return COMMIT_END_TEXT;
    }
    if (text() == m_shownText)
        return COMMIT_NUMBER;

    bool ok = false;
    const double number = typed.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        setText(m_shownText);
        return COMMIT_NOTHING;
    }
    showValue(float(qBound(double(-FLT_MAX), number, double(FLT_MAX))), true, true);
    return COMMIT_NUMBER;
}

void LineEditNum::on_updateUi(float value)
{
    showValue(value, false);
}

void LineEditNum::setDisplayValue(float x)
{
    showValue((x - m_displayOffset) / m_displayFactor, false);
}

void LineEditNum::on_TextEdit(QString str)
{
    Q_UNUSED(str)
    // What the user types is committed, even after the slider was pressed.
    m_skipCommit = false;
}

void LineEditNum::on_Enter()
{
    if (commit() != COMMIT_NOTHING)
        emit evt_valueChanged(m_value);
    emit evt_itemActivate(false);
}

void LineEditNum::stepUp()
{
    showValue(m_value + m_step, true, true);
    emit evt_valueChanged(m_value);
}

void LineEditNum::stepDown()
{
    showValue(m_value - m_step, true, true);
    emit evt_valueChanged(m_value);
}

void LineEditNum::setLimitMin(float x)
{
    m_limitMin = x;
    if (x > m_value) {
        x = clampValue(x, true);
        m_limitMin = x;
        showValue(x);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::setLimitMax(float x)
{
    m_limitMax = x;
    if (x < m_value) {
        x = clampValue(x, true);
        m_limitMax = x;
        showValue(x);
        emit evt_valueChanged(m_value);
    }
}

void LineEditNum::setLimits(float lo, float hi)
{
    m_limitMin = lo;
    m_limitMax = hi;
    setLimitMax(hi);
    setLimitMin(lo);
}

void LineEditNum::wheelEvent(QWheelEvent* event)
{
    // The parent scrolls too.
    event->ignore();
    const QPoint delta = event->angleDelta();
    if ((delta.y() != 0 ? delta.y() : delta.x()) < 0)
        stepDown();
    else
        stepUp();
}

void LineEditNum::keyPressEvent(QKeyEvent* event)
{
    LineEdit::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
        stepUp();
        event->accept();
        break;
    case Qt::Key_Down:
        stepDown();
        event->accept();
        break;
    case Qt::Key_Right:
        UIGlobalConfig::instance()->focusNext();
        break;
    case Qt::Key_Left:
        UIGlobalConfig::instance()->focusPrevious();
        break;
    default:
        break;
    }
}

void LineEditNum::focusInEvent(QFocusEvent* event)
{
    LineEdit::focusInEvent(event);
    UIGlobalConfig::instance()->setCurrentFocusWidget(this);
    emit evt_itemActivate(true);
}

void LineEditNum::focusOutEvent(QFocusEvent* event)
{
    LineEdit::focusOutEvent(event);
    commitPending();
    emit evt_itemActivate(false);
}

void LineEditNum::commitPending()
{
    if (m_skipCommit) {
        m_skipCommit = false;
        return;
    }
    // Only a value that changed goes out: a box showing an end text ("OFF") may be
    // left, or the view changed under it, without anything being sent.
    const float before = m_value;
    if (commit() != COMMIT_NOTHING && m_value != before)
        emit evt_valueChanged(m_value);
}
