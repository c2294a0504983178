#include "controls/widgetslidergroup.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/slider.h"
#include "controls/valuemodel.h"
#include "device/requestdata.h"

#include <QDebug>

#include <cstring>

WidgetSliderGroup::WidgetSliderGroup(QWidget* parent)
    : Widget(parent)
    , m_label(new Label(this))
    , m_edit(new LineEditNum(this))
    , m_slider(new Slider(this))
    , m_model(shareModel(m_slider, m_edit))
{
    m_slider->setOrientation(Qt::Horizontal);
}

void WidgetSliderGroup::init(const QString& labelText, int x, int y, int w, int h, const QString& sliderStyleNormal,
                             const QString& editStyle, ValueAttribute attr, const QString& sliderStyleActive)
{
    m_attributeId = attr.attributeId;
    m_valueType = attr.valueType;
    move(x, y);
    resize(w, h);

    // 16 high: a line of the caption font needs 15.
    m_label->init(labelText, 103, 0, 80, 16, StyleSheetRegistry::instance()["WidgetPassLabelText"]);
    // Both views configure the one model from the record. The edit goes second: it
    // keeps the record's value as it is, where the slider holds it in its positions.
    m_slider->init(0, 19, 77, 20, sliderStyleNormal, attr, sliderStyleActive);
    m_edit->init(84, 21, 51, 17, editStyle, attr);

    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetSliderGroup::evt_valueChanged);
    connect(m_edit, &LineEdit::evt_valueChanged, this, &WidgetSliderGroup::evt_valueChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetSliderGroup::on_itemSliderActivate);
    connect(m_edit, &LineEditNum::evt_itemActivate, this, &WidgetSliderGroup::on_itemEditActivate);
}

void WidgetSliderGroup::setLabelText(const QString& text)
{
    m_label->setText(text);
}

void WidgetSliderGroup::on_curveChanged(float value)
{
    m_model->setValue(value, ValueModel::SILENT);
}

// A value beyond the range leaves both views at its nearest end, where the slider
// alone would ignore it.
void WidgetSliderGroup::setDisplayValue(float x)
{
    m_model->setValue(m_model->fromDisplay(x), ValueModel::SILENT);
}

void WidgetSliderGroup::setLimitMin(float x)
{
    m_slider->setLimitMin(x);
    m_edit->setLimitMin(x);
}

void WidgetSliderGroup::setLimitMax(float x)
{
    m_slider->setLimitMax(x);
    m_edit->setLimitMax(x);
}

void WidgetSliderGroup::setLimits(float lo, float hi)
{
    m_slider->setLimits(lo, hi);
    m_edit->setLimits(lo, hi);
}

void WidgetSliderGroup::storeLimitMin(float x)
{
    m_model->storeLimitMin(x);
}

void WidgetSliderGroup::storeLimitMax(float x)
{
    m_model->storeLimitMax(x);
}

void WidgetSliderGroup::appendEditTo(QList<QWidget*>& widgets) const
{
    widgets.append(m_edit);
}

float WidgetSliderGroup::displayValue() const
{
    return m_model->toDisplay(m_model->value());
}

void WidgetSliderGroup::on_itemEditActivate(bool flag)
{
    m_slider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

// The slider hands the keyboard focus to the edit, which lights the slider; the
// edit already shows the slider's value, so its next focus-out commits nothing.
void WidgetSliderGroup::on_itemSliderActivate()
{
    m_edit->skipNextCommit();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void WidgetSliderGroup::on_itemEQButtonActivate()
{
    on_itemSliderActivate();
}

void WidgetSliderGroup::on_valueChanged(float value)
{
    qDebug() << "WidgetSliderGroup::on_valueChanged" << value;
    RequestData* data = newRequestData(m_attributeId, m_valueType);
    switch (m_valueType) {
    case 2:
        data->payload[0] = uint8_t(int(value));
        break;
    case 3:
        std::memcpy(data->payload, &value, sizeof(value));
        break;
    case 4: {
        const double wide = value;
        std::memcpy(data->payload, &wide, sizeof(wide));
        break;
    }
    case 5:
    case 7:
    case 8: {
        const int16_t whole = int16_t(int(value));
        std::memcpy(data->payload, &whole, sizeof(whole));
        break;
    }
    default:
        data->payload[0] = 0;
        break;
    }
    emit evt_dataChanged(data);
}
