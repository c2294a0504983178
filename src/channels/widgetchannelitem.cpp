#include "channels/widgetchannelitem.h"

#include "app/stylesheetregistry.h"
#include "channels/channelcontrols.h"
#include "channels/channelrequest.h"
#include "controls/combobox.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "device/requestdata.h"

#include <QDebug>

#include <cstdint>

WidgetChannelItem::WidgetChannelItem(int attributeBase, QWidget* parent)
    : ChannelStrip(attributeBase, parent)
{
    m_channelButton = new PushButtonChannel(this);
    m_gainSlider = new Slider(this);
    m_gainSlider->setOrientation(Qt::Vertical);
    m_gainSlider->setTickPosition(QSlider::TicksLeft);
    m_muteSwitch = new PushButtonSwitchText(this);
    m_phaseSwitch = new PushButtonSwitchText(this);
    m_gainEdit = new LineEditNum(this);
    shareModel(m_gainSlider, m_gainEdit);
    m_routeCombo = new Combobox(this);
}

// The strip of the 16-channel row, fitted to the taller and wider cell of this row:
// the routing list takes the place of the frequency type.
void WidgetChannelItem::init(const QStringList& routeNames, int channel, float gain, int x, int y, int w, int h,
                             const QString& sliderStyle, const QString& sliderActiveStyle)
{
    move(x, y);
    resize(w, h);
    m_channel = channel;
    const QString name = QString("CH%1").arg(channel);

    m_channelButton->init(name, 2, 0, w - 4, 24, channelSheet("WidgetChannelButton_ON"),
                          channelSheet("WidgetChannelButton_OFF"), channelSheet("WidgetChannelButton_LINK"),
                          channelButtonData(channel));
    m_routeCombo->init("", 2, 28, w - 4, 24, "", routeNames);
    // The strips' narrower arrow and padding leave room for " 前左+前右".
    StyleSheetRegistry::apply(m_routeCombo, channelSheet("WidgetChannelCombox"));
    const ValueAttribute gainAttr = channelGainAttribute(m_attributeBase + GAIN_OFFSET, gain);
    m_gainEdit->init(w - 40, h - 26, 36, 20, channelSheet("WidgetChannelLineEdit"), gainAttr);
    m_gainSlider->init(0, 60, 45, h - 66, sliderStyle, gainAttr, sliderActiveStyle);
    m_phaseSwitch->init("正相", "反相", w - 40, 64, 36, 20, channelSheet("WidgetChannelButtondB_ON"),
                        channelSheet("WidgetChannelButtondB_OFF"), byteSwitchAttribute(m_attributeBase + PHASE_OFFSET));
    m_muteSwitch->init("", "", w - 40, 92, 36, 20, channelSheet("WidgetChannelMute"), channelSheet("WidgetChannelMute_OFF"),
                       byteSwitchAttribute(m_attributeBase + MUTE_OFFSET));

    connect(m_routeCombo, &Combobox::evt_indexChanged, this, &WidgetChannelItem::on_ComboboxIndexChanged);
    connect(m_muteSwitch, &PushButtonSwitchText::evt_valueChanged, this, &WidgetChannelItem::on_MuteSwitchChanged);
    connectStrip();
}

void WidgetChannelItem::retranslateUi(int language)
{
    Q_UNUSED(language)
    m_phaseSwitch->setValue(uint8_t(m_phaseSwitch->value()));
}

int WidgetChannelItem::mute() const
{
    return m_muteSwitch->value();
}

void WidgetChannelItem::setMute(uint8_t value)
{
    m_muteSwitch->setValue(value);
}

void WidgetChannelItem::setMuteState(bool muted)
{
    m_muteSwitch->setValue(muted ? 1 : 0);
}

void WidgetChannelItem::setCurrentStyle()
{
    m_channelButton->setOn();
}

void WidgetChannelItem::setNormalStyle()
{
    m_channelButton->setOff();
}

void WidgetChannelItem::setLinkedStyle()
{
    m_channelButton->setLink();
}

void WidgetChannelItem::on_MuteSwitchChanged()
{
    RequestData* data = newSwitchWrite(*m_muteSwitch);
    qDebug() << "on_MuteSwitchChanged 静音= " << m_muteSwitch->value();
    emit evt_dataChanged(data);
}

// Not sent: the device takes a channel's routing only as its whole 28-byte row, and
// which inputs and levels in that row a choice such as "FL+RL" stands for is not
// known. A one-byte write would overwrite the row's first slot.
void WidgetChannelItem::on_ComboboxIndexChanged(int index)
{
    qDebug() << "on_ComboboxIndexChanged 输入路由= " << index;
}
