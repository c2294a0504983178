#ifndef CHANNELSTRIP_H
#define CHANNELSTRIP_H

#include "controls/valuemodel.h"
#include "controls/widget.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <utility>

class LineEditNum;
class PushButtonChannel;
class PushButtonSwitch;
class PushButtonSwitchText;
class Slider;

// What the strips of both rows share: the channel button, the gain slider and edit
// (two views of one model), the phase switch and the page's EQ bypass switch. Each
// strip creates the controls in its own order, gives the gain's views their model
// (shareModel) and lays them out itself, then calls connectStrip().
class ChannelStrip : public Widget
{
    Q_OBJECT

public:
    int channel() const { return m_channel; }
    int phase() const;
    void setPhase(uint8_t value);
    float gain() const;
    float sliderValue() const;
    // The device's gain, taken into the range and onto the 0.1 dB step; the entry tells
    // whether it had to be.
    ValueEntry setGain(float dB);
    void setChannelButtonEnabled(bool enabled);
    void lockChannelButton();
    void unlockChannelButton();
    bool isChannelButtonLocked() const;
    void appendFocusWidget(QList<QWidget*>& widgets) const;

    Slider* gainSlider() const { return m_gainSlider; }
    LineEditNum* gainEdit() const { return m_gainEdit; }
    PushButtonSwitchText* phaseSwitch() const { return m_phaseSwitch; }

    // The EQ bypass switch of this channel's page. Not owned. While it is not there, a
    // source given for it is asked (a page built when first needed).
    void setPassSwitch(PushButtonSwitch* passSwitch) { m_passSwitch = passSwitch; }
    void setPassSwitchSource(std::function<PushButtonSwitch*()> source) { m_passSwitchSource = std::move(source); }
    PushButtonSwitch* passSwitch() const;

signals:
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);

public slots:
    void on_PhaselSwitchChanged();
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_updateUi(float value);

protected:
    ChannelStrip(int attributeBase, QWidget* parent);

    // The gain's user changes leave as evt_valueChanged; the phase switch
    // writes to the device; the channel button reports evt_channelChecked.
    void connectStrip();

    PushButtonChannel* m_channelButton = nullptr;
    Slider* m_gainSlider = nullptr;
    PushButtonSwitchText* m_phaseSwitch = nullptr;
    LineEditNum* m_gainEdit = nullptr;
    int m_attributeBase = 0;
    int m_channel = 0;

private:
    PushButtonSwitch* m_passSwitch = nullptr;
    std::function<PushButtonSwitch*()> m_passSwitchSource;
};

#endif // CHANNELSTRIP_H
