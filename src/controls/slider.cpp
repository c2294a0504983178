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
    return int(qBound(double(INT_MIN), std::round(product), double(INT_MAX)));
}

float Slider::valueOf(int position) const
{
    return position / m_scale;
}

void Slider::setModel(std::shared_ptr<ValueModel> model)
{
    if (m_model)
        disconnect(m_model.get(), nullptr, this, nullptr);
    m_model = std::move(model);
    connect(m_model.get(), &ValueModel::valueSet, this, &Slider::followModel);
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
    placeHandle(m_position, ValueModel::SILENT);
}

// A silent move is code's; an open one comes back through on_valueChanged as a move
// of the user's.
void Slider::placeHandle(int position, ValueModel::Echo echo)
{
    if (echo == ValueModel::SILENT) {
        const QSignalBlocker quiet(this);
        setValue(position);
    } else {
        setValue(position);
    }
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
    takeUserValue(m_model->value() + m_model->step());
}

void Slider::stepDown()
{
    takeUserValue(m_model->value() - m_model->step());
}

// A push moves the handle openly, so that the move is reported as the user's would be,
// and then reports the pushed value once more.
void Slider::pushTo(float limit)
{
    const int position = positionOf(m_model->limited(limit));
    placeHandle(position, ValueModel::REPORTED);
    takeUserValue(valueOf(position));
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
    if (m_model->value() > hi)
        pushTo(hi);
    if (lo > m_model->value())
        pushTo(lo);
}

void Slider::setLimitMin(float x)
{
    m_model->storeLimitMin(x);
    if (x > m_model->value())
        pushTo(x);
}

void Slider::setLimitMax(float x)
{
    m_model->storeLimitMax(x);
    if (x < m_model->value())
        pushTo(x);
}

void Slider::on_actionTriggered(int action)
{
    Q_UNUSED(action)
    emit evt_itemActivate();
    // The proposed position is not the value yet; moving it here makes the base
    // slider take the limit instead.
    const int proposed = sliderPosition();
    const int allowed = positionOf(m_model->limited(valueOf(proposed)));
    if (allowed != proposed)
        setSliderPosition(allowed);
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

std::shared_ptr<ValueModel> shareModel(Slider* slider, LineEditNum* edit)
{
    auto model = std::make_shared<ValueModel>();
    slider->setModel(model);
    edit->setModel(model);
    return model;
}
