/*
 * Maps between integer slider positions and the float value held in a ValueModel, and paints an
 * optional fill over the groove. A user's move runs from the base slider's valueChanged through
 * takeUserValue into the model; the model's valueSet signal comes back to followModel, which sets
 * m_position. value() reads m_position, so what is reported is what the model took, not what was
 * asked for. Moves made by followModel are hidden from the base slider's signals, or they would
 * enter the model again as the user's.
 */
#include "controls/slider.h"

#include "app/stylesheetregistry.h"
#include "controls/lineeditnum.h"
#include "controls/valuemodel.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QWheelEvent>

#include <climits>
#include <cmath>

Slider::Slider(QWidget* parent)
    : QSlider(parent)
{
    m_scale = 100.0f;
    setModel(std::make_shared<ValueModel>());
    connect(this, &QSlider::valueChanged, this, &Slider::on_valueChanged);
    connect(this, &QSlider::actionTriggered, this, &Slider::on_actionTriggered);
    connect(this, &QSlider::sliderPressed, this, &Slider::evt_itemActivate);
}

// Value to position: value x scale rounded to the nearest integer, halves away from
// zero. The product is a float, as the scale is, so that 12.4 lands on 1240.
int Slider::positionOf(double value) const
{
    const double product = float(value) * m_scale;
    // Bounded before the cast, since converting a double outside the int range is undefined:
    // 30000000 x 100 is 3000000000 and becomes 2147483647.
    return int(qBound(double(INT_MIN), std::round(product), double(INT_MAX)));
}

float Slider::valueOf(int position) const
{
    // m_scale is a float, so the division keeps the decimals: 1240 gives 12.4.
    return position / m_scale;
}

void Slider::setModel(std::shared_ptr<ValueModel> model)
{
    // There is no model yet on the constructor's call. Later, the old model may live on in another
    // view and would still move this slider if it stayed connected.
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = std::move(model);
    connect(m_model.get(), &ValueModel::valueSet, this, &Slider::followModel);
    // The range goes first because followModel bounds the value to m_minPos and m_maxPos.
    setPositionRange(m_model->min(), m_model->max());
    followModel(m_model->value());
}

float Slider::displayValue() const
{
    return m_model->toDisplay(value());
}

void Slider::init(int x, int y, int w, int h, const QString& styleNormal, ValueAttribute attr,
                  const QString& styleActive)
{
    takeView(x, y, w, h, styleNormal, attr, styleActive);
    m_model->configure(attr);
    setRange(attr.max, attr.min, attr.value);
}

void Slider::takeView(int x, int y, int w, int h, const QString& styleNormal, const ValueAttribute& attr,
                      const QString& styleActive)
{
    move(x, y);
    resize(w, h);
    StyleSheetRegistry::apply(this, styleNormal);
    m_styleNormal = styleNormal;
    m_styleActive = styleActive;
    m_attributeId = attr.attributeId;
    m_valueType = attr.valueType;
    m_fillOn = attr.fillOn;
    if (attr.fillOn)
        m_fillColour = attr.fillColour;
    m_span = m_scale * float(std::trunc(attr.max) - std::trunc(attr.min));
}

void Slider::setRange(float max, float min, float value)
{
    m_model->setRange(max, min);
    setPositionRange(min, max);
    m_model->setValue(value, ValueModel::SILENT);
    // Reads the value back after the silent set, so receivers get the one on show, which can
    // differ from the argument. The this-> is needed because the parameter hides value().
    emit evt_valueChanged(this->value());
}

void Slider::setPositionRange(double min, double max)
{
    m_minPos = positionOf(min);
    m_maxPos = positionOf(max);
    // A base value the range moves is no move of the user's.
    const QSignalBlocker quiet(this);
    QSlider::setRange(m_minPos, m_maxPos);
    // The base slider's own Left and Right keys move by one step of the record.
    setSingleStep(qMax(1, positionOf(m_model->step())));
}

void Slider::followModel(float value)
{
    m_position = qBound(m_minPos, positionOf(value), m_maxPos);
    // The model has the value already: the move is no move of the user's.
    const QSignalBlocker quiet(this);
    setValue(m_position);
}

void Slider::takeUserValue(float v)
{
    m_model->setValue(v, ValueModel::REPORTED);
    emit evt_valueChanged(value());
}

void Slider::on_valueChanged(int value)
{
    takeUserValue(valueOf(value));
}

void Slider::on_updateUi(float value)
{
    m_model->setValue(value, ValueModel::SILENT);
}

void Slider::setActive(bool on)
{
    StyleSheetRegistry::apply(this, on ? m_styleActive : m_styleNormal);
}

void Slider::stepUp()
{
    // Starts from the model's own value, not from the handle's position, which is rounded to
    // hundredths.
    takeUserValue(m_model->value() + m_model->step());
}

void Slider::stepDown()
{
    takeUserValue(m_model->value() - m_model->step());
}

// A push that moved the handle is reported as the user's move would be, and then once
// more as the push.
void Slider::reportPush(int before)
{
    if (m_position != before)
        emit evt_valueChanged(value());
    emit evt_valueChanged(value());
}

void Slider::storeLimitMin(float x)
{
    m_model->storeLimitMin(x);
}

void Slider::storeLimitMax(float x)
{
    m_model->storeLimitMax(x);
}

void Slider::setLimits(float lo, float hi)
{
    // Stored without a push first, so that the push onto hi already runs with the new lower limit
    // in the model and not the one it replaces. Each of the two pushes below may report.
    m_model->storeLimitMin(lo);
    setLimitMax(hi);
    setLimitMin(lo);
}

void Slider::setLimitMin(float x)
{
    // Taken before the push, which can change m_position through followModel.
    const int before = m_position;
    if (m_model->pushLimitMin(x))
        reportPush(before);
}

void Slider::setLimitMax(float x)
{
    const int before = m_position;
    if (m_model->pushLimitMax(x))
        reportPush(before);
}

void Slider::on_actionTriggered(int action)
{
    Q_UNUSED(action)
    emit evt_itemActivate();
    // The proposed position is not the value yet; moving it here makes the base
    // slider take the limit instead.
    const int proposed = sliderPosition();
    // A proposed position of 730 stands for 7.3; if the model limits that to 5, the handle is set
    // to 500.
    const int allowed = positionOf(m_model->limited(valueOf(proposed)));
    if (allowed != proposed)
        setSliderPosition(allowed);
}

// The base slider repeats a page step from its own timer, so not passing the event on is what
// stops the repeat.
void Slider::timerEvent(QTimerEvent* event)
{
    Q_UNUSED(event)
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    // Sent on each release of the left button, whether or not the handle moved. QSlider::value()
    // is the integer position; the plain name would find this class's float version.
    if (event->button() == Qt::LeftButton)
        emit evt_lastValueChanged(QSlider::value() / m_scale);
}

void Slider::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    // The vertical turn decides and the horizontal one counts only when there is none. One event
    // is one step whatever its size: -120 and -240 both step down once.
    if ((delta.y() != 0 ? delta.y() : delta.x()) < 0)
        stepDown();
    else
        stepUp();
    event->accept();
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
    // Up and Down go straight to the model's step and report even at a limit. Other keys keep the
    // base behaviour and come back through actionTriggered and valueChanged.
    if (event->key() == Qt::Key_Up)
        stepUp();
    else if (event->key() == Qt::Key_Down)
        stepDown();
    else
        QSlider::keyPressEvent(event);
}

void Slider::focusOutEvent(QFocusEvent* event)
{
    QSlider::focusOutEvent(event);
    // Losing the focus also ends the look that setActive(true) gave.
    StyleSheetRegistry::apply(this, m_styleNormal);
}

void Slider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    // The span is a divisor below, so an empty or reversed range gets no fill.
    if (!m_fillOn || m_span <= 0.0f)
        return;

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    // With a range of -60 to 10 the span is 7000; at -25 the position is -2500, so (-2500 + 6000)
    // / 7000 fills half the groove.
    const double fraction = qBound(0.0, (m_position - m_minPos) / double(m_span), 1.0);
    const bool horizontal = orientation() == Qt::Horizontal;
    const int thickness = qMax(1, (horizontal ? height() : width()) / 5);

    QPainter painter(this);
    painter.setPen(QPen(m_fillColour, thickness, Qt::SolidLine, Qt::RoundCap));
    if (horizontal) {
        const int y = groove.center().y();
        painter.drawLine(groove.left(), y, groove.left() + int(fraction * groove.width()), y);
    } else {
        const int x = groove.center().x();
        // Screen y grows downwards, so a vertical fill rises from the bottom by subtracting.
        painter.drawLine(x, groove.bottom(), x, groove.bottom() - int(fraction * groove.height()));
    }
}

std::shared_ptr<ValueModel> shareModel(Slider* slider, LineEditNum* edit)
{
    auto model = std::make_shared<ValueModel>();
    // Replaces the model the slider made for itself in its constructor.
    slider->setModel(model);
    edit->setModel(model);
    return model;
}
