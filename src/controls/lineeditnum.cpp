/*
 * Turns keys, wheel steps and typed text into values of a ValueModel and shows the model's value
 * as text. A user action or a caller sets the model, its valueSet signal reaches followModel, and
 * that rewrites the field. The edit keeps no number of its own: value() reads the model, and
 * evt_valueChanged goes out after the model was set, with the value it then holds. The methods use
 * the model unchecked, so there must be one from the constructor on.
 */
#include "controls/lineeditnum.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/valuemodel.h"

#include <QKeyEvent>
#include <QWheelEvent>

#include <cfloat>
#include <cmath>

LineEditNum::LineEditNum(QWidget* parent)
    : LineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    setModel(std::make_shared<ValueModel>());
    connect(this, &QLineEdit::textEdited, this, &LineEditNum::on_TextEdit);
    connect(this, &QLineEdit::returnPressed, this, &LineEditNum::on_Enter);
}

void LineEditNum::init(int x, int y, int w, int h, const QString& style, ValueAttribute attr)
{
    m_model->configure(attr);
    takeView(x, y, w, h, style, attr);
    // The value goes in last, as followModel builds the text from the model's range and decimals
    // and from the unit and end texts that takeView has just stored.
    m_model->setValue(attr.value, ValueModel::SILENT);
}

void LineEditNum::takeView(int x, int y, int w, int h, const QString& style, const ValueAttribute& attr)
{
    StyleSheetRegistry::apply(this, style);
    resize(w, h);
    move(x, y);
    m_unit = attr.unit;
    m_attributeId = attr.attributeId;
    m_valueType = attr.valueType;
    m_maxText = attr.maxText;
    m_minText = attr.minText;
}

void LineEditNum::setModel(std::shared_ptr<ValueModel> model)
{
    // A model shared with another view outlives this edit's hold on it and would otherwise go on
    // writing into this field.
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = std::move(model);
    connect(m_model.get(), &ValueModel::valueSet, this, &LineEditNum::followModel);
    followModel(m_model->value());
}

float LineEditNum::value() const
{
    return m_model->value();
}

float LineEditNum::displayValue() const
{
    return m_model->toDisplay(m_model->value());
}

void LineEditNum::setDecimals(int decimals)
{
    m_model->setDecimals(decimals);
}

void LineEditNum::setStep(float step)
{
    m_model->setStep(step);
}

void LineEditNum::setRange(float max, float min)
{
    m_model->setRange(max, min);
}

void LineEditNum::storeLimitMin(float x)
{
    m_model->storeLimitMin(x);
}

void LineEditNum::storeLimitMax(float x)
{
    m_model->storeLimitMax(x);
}

void LineEditNum::followModel(float value)
{
    // The end texts follow the range, not the limits.
    QString text;
    // With a range of 0 to 10, the unit "dB" and "OFF" as m_minText, 0 shows "OFF" and 5 shows its
    // number text followed by "dB". Where max and min are equal, the max text wins.
    if (value >= m_model->max() && !m_maxText.isEmpty())
        text = m_maxText;
    else if (value <= m_model->min() && !m_minText.isEmpty())
        text = m_minText;
    else
        text = m_model->numberText(value) + m_unit;
    m_shownText = text;
    // setText does not emit textEdited, so a value shown by code leaves m_skipCommit armed.
    setText(text);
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
        m_model->setValue(m_model->max(), ValueModel::REPORTED);
        return COMMIT_END_TEXT;
    }
    if (!m_minText.isEmpty() && typed == m_minText) {
        m_model->setValue(m_model->min(), ValueModel::REPORTED);
        return COMMIT_END_TEXT;
    }
    // Untouched text still counts as a number, so Enter reports the value again although nothing
    // was typed.
    if (text() == m_shownText)
        return COMMIT_NUMBER;

    bool ok = false;
    const double number = typed.toDouble(&ok);
    if (!ok || !std::isfinite(number)) {
        setText(m_shownText);
        return COMMIT_NOTHING;
    }
    // Bounded while still a double, because converting a double beyond the range of float is
    // undefined: "1e300" goes in as FLT_MAX.
    m_model->setValue(float(qBound(double(-FLT_MAX), number, double(FLT_MAX))), ValueModel::REPORTED);
    return COMMIT_NUMBER;
}

void LineEditNum::on_updateUi(float value)
{
    m_model->setValue(value, ValueModel::SILENT);
}

void LineEditNum::setDisplayValue(float x)
{
    m_model->setValue(m_model->fromDisplay(x), ValueModel::SILENT);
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
        emit evt_valueChanged(value());
    // Sent for rejected text too, so the item does not stay active after a typo.
    emit evt_itemActivate(false);
}

// Steps start from the model's value, not from text typed and not yet committed.
void LineEditNum::stepUp()
{
    takeUserValue(value() + m_model->step());
}

void LineEditNum::stepDown()
{
    takeUserValue(value() - m_model->step());
}

void LineEditNum::takeUserValue(float v)
{
    m_model->setValue(v, ValueModel::REPORTED);
    // Read back from the model, so listeners get the value it holds and not the v that was asked
    // for.
    emit evt_valueChanged(value());
}

void LineEditNum::setLimitMin(float x)
{
    if (m_model->pushLimitMin(x))
        emit evt_valueChanged(value());
}

void LineEditNum::setLimitMax(float x)
{
    if (m_model->pushLimitMax(x))
        emit evt_valueChanged(value());
}

void LineEditNum::setLimits(float lo, float hi)
{
    // Both limits are stored before either may push the value. Going from 0..10 to 20..30, a push
    // with only the lower one replaced would work with 20..10.
    m_model->storeLimitMin(lo);
    m_model->storeLimitMax(hi);
    setLimitMax(hi);
    setLimitMin(lo);
}

void LineEditNum::wheelEvent(QWheelEvent* event)
{
    // The parent scrolls too.
    event->ignore();
    const QPoint delta = event->angleDelta();
    // A wheel event without a vertical part is judged by its horizontal one. The size does not
    // count: -120 and -240 each step down once.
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
        // The base call ignores keys a line edit has no use for; accepting afterwards keeps the
        // key from going on to the parent.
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
        // The skip serves one commit; the next focus-out commits again unless it is armed anew.
        m_skipCommit = false;
        return;
    }
    // Only a value that changed goes out: a box showing an end text ("OFF") may be
    // left, or the view changed under it, without anything being sent.
    const float before = value();
    if (commit() != COMMIT_NOTHING && value() != before)
        emit evt_valueChanged(value());
}
