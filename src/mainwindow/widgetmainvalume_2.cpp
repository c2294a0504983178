#include "mainwindow/widgetmainvalume_2.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "controls/valuemodel.h"
#include "device/attributetable.h"
#include "device/requestbuilders.h"

#include <QDebug>

#include <cmath>

constexpr int STRIP_WIDTH = 50;

// Attribute 13 of the system module is the master mute.
constexpr uint16_t MASTER_MUTE_ATTRIBUTE_ID = Melkar_System_TransferControl;

namespace {

ValueAttribute volumeAttribute()
{
    ValueAttribute volume;
    volume.max = 6.0f;
    volume.min = -60.0f;
    volume.step = 0.1f;
    volume.decimals = 1;
    volume.attributeId = Melkar_System_Volume;
    volume.valueType = VALUE_TYPE_FLOAT;
    return volume;
}

} // namespace

WidgetMainValume_2::WidgetMainValume_2(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    // 50 px rather than 40, so that "-60.0" and the link caption fit.
    resize(STRIP_WIDTH, 240);

    m_titleLabel = new Label(this);
    m_titleLabel->init(tr("总音量"), 0, 5, STRIP_WIDTH, 15, styles["WidgetMainValumeLabelText"]);
    m_titleLabel->setAlignment(Qt::AlignCenter);

    const ValueAttribute volume = volumeAttribute();

    m_slider = new Slider(this);
    m_edit = new LineEditNum(this);
    shareModel(m_slider, m_edit);
    m_slider->init(3, 25, 45, 117, styles["WidgetMainValumeSlider"], volume, styles["WidgetMainValumeSlider_ON"]);
    m_edit->init(5, 150, 40, 22, styles["WidgetMainValumeLineEdit"], volume);

    m_muteSwitch = new PushButtonSwitch(this);
    m_muteSwitch->init(QString(), 5, 178, 40, 20, styles["WidgetMainValumeMute"], styles["WidgetMainValumeMute_OFF"],
                       byteSwitchAttribute(MASTER_MUTE_ATTRIBUTE_ID));

    m_linkLabel = new Label(this);
    // One pixel smaller than the title, so that the five characters fit the strip.
    m_linkLabel->init(tr("输出联调>>"), 0, 206, STRIP_WIDTH, 15,
                      styles["WidgetMainValumeLabelText"] + QStringLiteral("Label{font-size:9px;}"));
    m_linkLabel->setAlignment(Qt::AlignCenter);

    connect(m_muteSwitch, &PushButtonSwitch::evt_valueChanged, this, &WidgetMainValume_2::on_MuteChanged);
    // Either view's value is in the other, through the model, before it goes out.
    connect(m_slider, &Slider::evt_valueChanged, this, &WidgetMainValume_2::on_valueChanged);
    connect(m_edit, &LineEdit::evt_valueChanged, this, &WidgetMainValume_2::on_valueChanged);
    connect(m_slider, &Slider::evt_itemActivate, this, &WidgetMainValume_2::on_itemSliderActivate);
    connect(m_edit, &LineEditNum::evt_itemActivate, m_slider, &Slider::setActive);
}

void WidgetMainValume_2::on_itemSliderActivate()
{
    // The edit already shows the slider's value: its next focus-out commits nothing.
    m_edit->skipNextCommit();
    m_edit->setFocus(Qt::OtherFocusReason);
}

void WidgetMainValume_2::on_valueChanged(float value)
{
    qDebug() << "on_ComboboxIndexChanged 系统音量= " << value;
    emit evt_dataChanged(newFloatWrite(Melkar_System_Volume, value));
}

void WidgetMainValume_2::on_MuteChanged()
{
    const int value = m_muteSwitch->value();
    qDebug() << "on_MuteSwitchChanged 系统静音= " << value;
    emit evt_dataChanged(newByteWrite(m_muteSwitch->valueType(), m_muteSwitch->attributeId(), uint8_t(value)));
}

void WidgetMainValume_2::setInputAndOutput(bool flag)
{
    m_titleLabel->setEnabled(!flag);
    m_slider->setEnabled(!flag);
    m_edit->setEnabled(!flag);
    m_muteSwitch->setEnabled(!flag);
}

void WidgetMainValume_2::retranslateUi(int language)
{
    Q_UNUSED(language)
    m_titleLabel->setText(tr("总音量"));
    m_linkLabel->setText(tr("输出联调>>"));
}

void WidgetMainValume_2::setMute(uint8_t value)
{
    m_muteSwitch->setValue(value);
}

ValueEntry WidgetMainValume_2::setVolume(float value)
{
    // Not a number: the device layer has a newer write of the user's on its way.
    if (std::isnan(value))
        return {};
    // The volume's views and the preset image hold one value: one beyond the range or
    // between two steps is taken in. The heartbeat repeats the device's value, which is
    // told once.
    const ValueEntry volume = m_edit->model()->takeIn(value);
    if (volume.takenIn && !(value == m_lastTakenIn)) {
        qWarning() << "Master volume out of range or between steps taken in:" << value << "->" << volume.value;
        m_lastTakenIn = value;
    }
    if (m_edit->displayValue() != volume.value)
        m_edit->setDisplayValue(volume.value);
    return volume;
}

void WidgetMainValume_2::appendFocusWidgets(QList<QWidget*>& widgets) const
{
    widgets.append(m_edit);
}

int WidgetMainValume_2::getMute() const
{
    return m_muteSwitch->value();
}

float WidgetMainValume_2::getVolume() const
{
    return m_slider->displayValue();
}
