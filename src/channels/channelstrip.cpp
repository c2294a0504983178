/*
 * Wires a strip's gain slider, gain edit, phase switch and channel button together and passes
 * their changes on as signals. The derived strip must create these controls before it calls
 * connectStrip() or the methods that use them, since the pointers start null. A gain change leaves
 * as a plain value, a phase change as a finished device record. Device values come in through
 * setGain() and setPhase().
 */
#include "channels/channelstrip.h"

#include "channels/channelcontrols.h"
#include "channels/channelrequest.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonchannel.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "controls/valuemodel.h"

#include <QDebug>

// Stores the base only; the channel number stays 0 until the derived strip sets it.
ChannelStrip::ChannelStrip(int attributeBase, QWidget* parent)
    : Widget(parent)
    , m_attributeBase(attributeBase)
{
}

void ChannelStrip::connectStrip()
{
    connect(m_phaseSwitch, &PushButtonSwitchText::evt_valueChanged, this, &ChannelStrip::on_PhaselSwitchChanged);
    connect(m_gainSlider, &Slider::evt_valueChanged, this, &ChannelStrip::evt_valueChanged);
    connect(m_gainEdit, &LineEdit::evt_valueChanged, this, &ChannelStrip::evt_valueChanged);
    // Activation crosses over: the slider hands the focus to the edit, and the edit's activation
    // marks the slider active.
    connect(m_gainSlider, &Slider::evt_itemActivate, this, &ChannelStrip::on_itemSliderActivate);
    connect(m_gainEdit, &LineEditNum::evt_itemActivate, this, &ChannelStrip::on_itemEditActivate);
    connect(m_channelButton, &PushButtonChannel::evt_click, this, &ChannelStrip::on_channelChecked);
}

PushButtonSwitch* ChannelStrip::passSwitch() const
{
    // The source's answer is not kept, so it is asked on each call until setPassSwitch() supplies
    // the switch. With neither given the result is null.
    if (!m_passSwitch && m_passSwitchSource)
        return m_passSwitchSource();
    return m_passSwitch;
}

int ChannelStrip::phase() const
{
    return m_phaseSwitch->value();
}

void ChannelStrip::setPhase(uint8_t value)
{
    m_phaseSwitch->setValue(value);
}

float ChannelStrip::gain() const
{
    return m_gainSlider->displayValue();
}

float ChannelStrip::sliderValue() const
{
    return m_gainSlider->value();
}

ValueEntry ChannelStrip::setGain(float dB)
{
    // The gain's views and the preset image hold one value: a gain beyond the range or
    // between two steps is taken in, not merely shown clamped.
    const ValueEntry gain = m_gainEdit->model()->takeIn(dB);
    // Shows the value takeIn() settled on, not the one passed in: with a range ending at 0 dB, a
    // gain of 3 is shown as 0. The same entry goes back to the caller.
    m_gainEdit->setDisplayValue(gain.value);
    return gain;
}

void ChannelStrip::setChannelButtonEnabled(bool enabled)
{
    qDebug() << "WidgetChannelItem" << (enabled ? "true" : "false");
    m_channelButton->setEnabled(enabled);
}

void ChannelStrip::lockChannelButton()
{
    m_channelButton->lock();
}

void ChannelStrip::unlockChannelButton()
{
    m_channelButton->unlock();
}

bool ChannelStrip::isChannelButtonLocked() const
{
    return m_channelButton->isLocked();
}

void ChannelStrip::appendFocusWidget(QList<QWidget*>& widgets) const
{
    widgets.append(m_gainEdit);
}

void ChannelStrip::on_PhaselSwitchChanged()
{
    RequestData* data = newSwitchWrite(*m_phaseSwitch);
    qDebug() << "on_PhaselSwitchChanged 相位= " << m_phaseSwitch->value();
    // Ownership of the record leaves with the signal, so it must not be used or deleted here
    // afterwards.
    emit evt_dataChanged(data);
}

void ChannelStrip::on_itemEditActivate(bool flag)
{
    qDebug() << "on_itemEditActivate";
    m_gainSlider->setActive(flag);
    emit evt_ConfigLightChanged(flag);
}

// The edit already shows the slider's value; taking the focus must not commit its
// text again.
void ChannelStrip::on_itemSliderActivate()
{
    // Must come before setFocus(), which can deliver its focus events before it returns.
    m_gainEdit->skipNextCommit();
    m_gainEdit->setFocus(Qt::OtherFocusReason);
}

void ChannelStrip::on_channelChecked()
{
    // The number comes from the button that sent the signal. Called directly, the slot has no
    // sender and emits nothing.
    if (auto* button = qobject_cast<PushButtonChannel*>(sender()))
        emit evt_channelChecked(channelOfButton(button));
}

void ChannelStrip::on_updateUi(float value)
{
    m_gainEdit->on_updateUi(value);
}
