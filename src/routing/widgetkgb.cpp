#include "routing/widgetkgb.h"

#include "app/stylesheetregistry.h"
#include "device/requestdata.h"
#include "routing/doublespinbox.h"

#include <QDebug>
#include <QLabel>
#include <QSlider>

#include <cmath>
#include <cstring>

WidgetKGB::WidgetKGB(QWidget* parent)
    : QWidget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    resize(182, 50);

    m_spinBox = new DoubleSpinBox(this);
    m_spinBox->setGeometry(91, 0, 91, 20);
    m_spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    StyleSheetRegistry::apply(m_spinBox, styles["QDoubleSpinBox"]);

    // As high as the box beside it; a line of the 12px caption font needs 15 pixels.
    m_caption = new QLabel(this);
    m_caption->setGeometry(0, 0, 91, 20);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setGeometry(0, 20, 182, 30);
    StyleSheetRegistry::apply(m_slider, styles["QSlider"]);
}

bool WidgetKGB::isDecibelRow() const
{
    return m_spinBox->suffix() == QLatin1String("dB");
}

void WidgetKGB::setup(int attrId, int valueType, int rawMin, int rawMax, int firstRaw, const QString& suffix,
                      const QString& caption)
{
    m_attrId = attrId;
    m_valueType = valueType;
    m_spinBox->setSuffix(suffix);
    if (isDecibelRow()) {
        m_spinBox->setDecimals(1);
        m_spinBox->setRange(rawMin / 10.0, rawMax / 10.0);
        m_spinBox->setSingleStep(0.1);
    } else {
        m_spinBox->setDecimals(0);
        m_spinBox->setRange(rawMin, rawMax);
        m_spinBox->setSingleStep(1);
    }
    m_slider->setRange(rawMin, rawMax);
    m_slider->setValue(firstRaw);
    setSpinBoxValue(firstRaw);
    m_caption->setText(caption);

    // Connected only now, so that the first value is neither echoed nor sent.
    connect(m_spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &WidgetKGB::setSliderValue);
    connect(m_slider, &QSlider::valueChanged, this, &WidgetKGB::setSpinBoxValue);
}

void WidgetKGB::setSpinBoxValue(int val)
{
    m_spinBox->setValue(isDecibelRow() ? val / 10.0 : val);
    // Only the slider's report is a change to send; the first value comes directly.
    if (sender() == m_slider)
        sendRaw(val);
}

void WidgetKGB::setSliderValue(double val)
{
    qDebug() << "setSliderValue" << val;
    // Every value the box can hold lands exactly on its raw step here.
    m_slider->setValue(int(std::trunc(isDecibelRow() ? val * 10.0 : val)));
}

void WidgetKGB::sendRaw(int val)
{
    RequestData* data = newRequestData(m_attrId, m_valueType);
    if (isDecibelRow()) {
        const float decibel = float(val / 10.0);
        std::memcpy(data->payload, &decibel, sizeof(decibel));
    } else if (m_valueType == VALUE_TYPE_BYTE) {
        data->payload[0] = uint8_t(val);
    } else {
        const uint16_t word = uint16_t(val);
        std::memcpy(data->payload, &word, sizeof(word));
    }
    emit dataChanged(data);
}
