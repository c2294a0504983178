#include "controls/slider.h"

#include "app/stylesheetregistry.h"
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
    return int(qBound(double(INT_MIN), std::round(product), double(INT_MAX)));
}

int Slider::limitPosition(float limitPos) const
{
    return int(qBound(double(INT_MIN), std::round(double(limitPos)), double(INT_MAX)));
}

float Slider::limitMaxPos() const
{
    return m_model->limitMax() * m_scale;
}

float Slider::limitMinPos() const
{
    return m_model->limitMin() * m_scale;
}

void Slider::setModel(std::shared_ptr<ValueModel> model)
{
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = std::move(model);
    connect(m_model.get(), &ValueModel::valueSet, this, &Slider::followModel);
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

void Slider::initView(int x, int y, int w, int h, const QString& styleNormal, const ValueAttribute& attr,
                      const QString& styleActive)
{
    takeView(x, y, w, h, styleNormal, attr, styleActive);
    {
        // A base value the range moves is no move of the user's.
        const QSignalBlocker quiet(this);
        setPositionRange(m_model->min(), m_model->max());
    }
    followModel(m_model->value());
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
    m_position = qBound(m_minPos, positionOf(value), m_maxPos);
    setValue(m_position);
    storePosition(m_position);
    emit evt_valueChanged(m_position / m_scale);
}

void Slider::setPositionRange(double min, double max)
{
    m_minPos = positionOf(min);
    m_maxPos = positionOf(max);
    QSlider::setRange(m_minPos, m_maxPos);
    // The base slider's own Left and Right keys move by one step of the record.
    setSingleStep(qMax(1, positionOf(m_model->step())));
}

void Slider::storePosition(int position)
{
    m_position = position;
    m_model->setValue(position / m_scale, ValueModel::SILENT);
}

void Slider::followModel(float value)
{
    m_position = qBound(m_minPos, positionOf(value), m_maxPos);
    showPosition(m_position);
}

// Sets the base value without reporting it: the flag swallows exactly the echo of
// this change, and is armed only when there will be one.
void Slider::showPosition(int position)
{
    if (qBound(minimum(), position, maximum()) != QSlider::value())
        m_suppressEcho = true;
    setValue(position);
}

void Slider::on_valueChanged(int value)
{
    if (m_suppressEcho) {
        m_suppressEcho = false;
        return;
    }
    if (value > m_maxPos || value < m_minPos)
        return;
    // The user's position goes to the nearest value the partner edit shows (10
    // positions for one decimal), so what is reported is what is shown.
    const int decimals = m_model->decimals();
    const int grain = decimals <= 0 ? 100 : decimals == 1 ? 10 : 1;
    const int shown = qBound(m_minPos, int(std::lround(double(value) / grain)) * grain, m_maxPos);
    storePosition(shown);
    emit evt_valueChanged(shown / m_scale);
}

void Slider::on_updateUi(float value)
{
    m_model->setValue(value, ValueModel::SILENT);
}

void Slider::setDisplayValue(float x)
{
    const float value = m_model->fromDisplay(x);
    const float p = value * m_scale;
    if (!std::isfinite(p) || p > m_maxPos || p < m_minPos)
        return;
    m_model->setValue(value, ValueModel::SILENT);
}

void Slider::setActive(bool on)
{
    StyleSheetRegistry::apply(this, on ? m_styleActive : m_styleNormal);
}

void Slider::stepUp()
{
    int p = m_position + positionOf(m_model->step());
    if (m_model->limitsOn()) {
        if (p > limitMaxPos())
            p = limitPosition(limitMaxPos());
    } else if (p > m_maxPos) {
        p = m_maxPos;
    }
    // Limits set beyond the range still leave the value inside it.
    storePosition(qBound(m_minPos, p, m_maxPos));
    emit evt_valueChanged(m_position / m_scale);
}

void Slider::stepDown()
{
    int p = m_position - positionOf(m_model->step());
    if (m_model->limitsOn()) {
        if (p < limitMinPos())
            p = limitPosition(limitMinPos());
    } else if (p < m_minPos) {
        p = m_minPos;
    }
    storePosition(qBound(m_minPos, p, m_maxPos));
    emit evt_valueChanged(m_position / m_scale);
}

// A push moves the base value openly, so its echo reports it, and then reports the
// pushed value once more.
void Slider::pushTo(float limitPos)
{
    m_position = qBound(m_minPos, limitPosition(limitPos), m_maxPos);
    setValue(m_position);
    storePosition(m_position);
    emit evt_valueChanged(m_position / m_scale);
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
    m_model->storeLimitMin(lo);
    m_model->storeLimitMax(hi);
    if (m_position > limitMaxPos())
        pushTo(limitMaxPos());
    if (limitMinPos() > m_position)
        pushTo(limitMinPos());
}

void Slider::setLimitMin(float x)
{
    m_model->storeLimitMin(x);
    if (limitMinPos() > m_position)
        pushTo(limitMinPos());
}

void Slider::setLimitMax(float x)
{
    m_model->storeLimitMax(x);
    if (limitMaxPos() < m_position)
        pushTo(limitMaxPos());
}

void Slider::on_actionTriggered(int action)
{
    Q_UNUSED(action)
    emit evt_itemActivate();
    if (!m_model->limitsOn())
        return;
    // The proposed position is not the value yet; moving it here makes the base
    // slider take the limit instead.
    int p = sliderPosition();
    if (p > limitMaxPos())
        p = limitPosition(limitMaxPos());
    else if (p < limitMinPos())
        p = limitPosition(limitMinPos());
    m_position = p;
    setSliderPosition(p);
}

void Slider::timerEvent(QTimerEvent* event)
{
    Q_UNUSED(event)
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit evt_lastValueChanged(QSlider::value() / m_scale);
}

void Slider::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if ((delta.y() != 0 ? delta.y() : delta.x()) < 0)
        stepDown();
    else
        stepUp();
    event->accept();
}

void Slider::keyPressEvent(QKeyEvent* event)
{
    qDebug() << "keyPressEvent";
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
    StyleSheetRegistry::apply(this, m_styleNormal);
}

void Slider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (!m_fillOn || m_span <= 0.0f)
        return;

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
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
        painter.drawLine(x, groove.bottom(), x, groove.bottom() - int(fraction * groove.height()));
    }
}
