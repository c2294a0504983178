#ifndef WIDGETCHANNELITEM_H
#define WIDGETCHANNELITEM_H

#include "controls/widget.h"

#include <QList>
#include <QStringList>

#include <cstdint>

class Combobox;
class LineEditNum;
class PushButtonChannel;
class PushButtonSwitch;
class PushButtonSwitchText;
class Slider;

// One strip of the seven-output row: channel button, input routing, gain, mute and
// phase. Mute, phase and routing go to the device from here; the gain leaves as a
// signal for the row's link rules.
class WidgetChannelItem : public Widget
{
    Q_OBJECT

public:
    WidgetChannelItem(int attributeBase, QWidget* parent = nullptr);

    // Lays the strip out in w x h at (x, y); routeNames fill the routing list.
    void init(const QStringList& routeNames, int channel, float gain, int x, int y, int w, int h,
              const QString& sliderStyle, const QString& sliderActiveStyle);

    void retranslateUi(int language);
    int mute() const;
    void setMute(uint8_t value);
    int phase() const;
    void setPhase(uint8_t value);
    void setMuteState(bool muted);
    float gain() const;
    float sliderValue() const;
    void setGain(float dB);
    void setCurrentStyle();
    void setNormalStyle();
    void setLinkedStyle();
    void setChannelButtonEnabled(bool enabled);
    void lockChannelButton();
    void unlockChannelButton();
    bool isChannelButtonLocked() const;
    int channel() const { return m_channel; }
    void appendFocusWidget(QList<QWidget*>& widgets) const;

    // The EQ bypass switch of this channel's page. Not owned.
    void setPassSwitch(PushButtonSwitch* passSwitch) { m_passSwitch = passSwitch; }
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }
    PushButtonSwitchText* muteSwitch() const { return m_muteSwitch; }

signals:
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);

public slots:
    void on_MuteSwitchChanged();
    void on_PhaselSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_updateUi(float value);

private:
    PushButtonChannel* m_channelButton = nullptr;
    Slider* m_gainSlider = nullptr;
    PushButtonSwitchText* m_muteSwitch = nullptr;
    PushButtonSwitchText* m_phaseSwitch = nullptr;
    LineEditNum* m_gainEdit = nullptr;
    Combobox* m_routeCombo = nullptr;
    int m_attributeBase = 0;
    int m_channel = 0;
    PushButtonSwitch* m_passSwitch = nullptr;
};

#endif // WIDGETCHANNELITEM_H
