#ifndef WIDGETCHANNELITEM_2_H
#define WIDGETCHANNELITEM_2_H

#include "controls/widget.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>

class Combobox;
class Label;
class LineEditNum;
class PushButtonChannel;
class PushButtonSwitch;
class PushButtonSwitchText;
class Slider;

// One channel strip of the row: gain, mute, phase, frequency type, link switch, the
// channel button that selects the channel's page and the delay readout. Mute, phase
// and frequency type go to the device from here; gain edits and link clicks leave as
// signals, as the row applies them to a whole link group. Device values are shown
// through the setters, which never send.
class WidgetChannelItem_2 : public Widget
{
    Q_OBJECT

public:
    WidgetChannelItem_2(int attributeBase, QWidget* parent = nullptr);

    void init(const QStringList& typeNames, int channel, float gain, int x, int y, int w, int h,
              const QString& sliderStyle, const QString& sliderActiveStyle);

    int channel() const { return m_channel; }
    int freqType() const;
    void setFreqType(int type);
    int mute() const;
    int phase() const;
    void setMute(uint8_t value);
    void setPhase(uint8_t value);
    float gain() const;
    void setGain(float dB);
    float sliderValue() const;

    void setBridged(bool bridged, bool isFirst);
    bool isBridged() const { return m_bridged; }
    void setControlsDisabled(bool disabled);

    void setCurrentStyle();
    void setNormalStyle();
    void setLinkedStyle();

    void showInputOrOutputName(bool input);
    QVariantMap initChannelTextMap() const;
    void retranslateUi(int language);
    void appendFocusWidget(QList<QWidget*>& widgets) const;

    // The EQ bypass switch of this channel's page; the main window hands it over once
    // the pages exist. Not owned.
    void setPassSwitch(PushButtonSwitch* passSwitch) { m_passSwitch = passSwitch; }
    PushButtonSwitch* passSwitch() const { return m_passSwitch; }

    // The controls the row drives directly.
    PushButtonChannel* channelButton() const { return m_channelButton; }
    PushButtonSwitch* muteSwitch() const { return m_muteSwitch; }
    PushButtonSwitch* soloSwitch() const { return m_soloSwitch; }
    PushButtonSwitch* linkSwitch() const { return m_linkSwitch; }
    PushButtonChannel* delayButton() const { return m_delayButton; }

    void setChannelButtonEnabled(bool enabled);
    void lockChannelButton();
    void unlockChannelButton();
    bool isChannelButtonLocked() const;

signals:
    void evt_SoloChanged();
    void evt_valueChanged(float value);
    void evt_ConfigLightChanged(bool flag);
    void evt_channelChecked(int num);
    void evt_linkChanged(int value);
    void evt_freqTypeChanged(int index, int value);
    void evt_channelChecked1(int value);

public slots:
    void on_MuteSwitchChanged();
    void on_PhaselSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_itemEditActivate(bool flag);
    void on_itemSliderActivate();
    void on_channelChecked();
    void on_linkChecked();
    void on_updateUi(float value);
    void on_channelChecked1();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void applyComboRule();

    PushButtonChannel* m_channelButton = nullptr;
    Slider* m_gainSlider = nullptr;
    PushButtonSwitch* m_muteSwitch = nullptr;
    PushButtonSwitch* m_soloSwitch = nullptr;
    PushButtonSwitchText* m_phaseSwitch = nullptr;
    LineEditNum* m_gainEdit = nullptr;
    Combobox* m_freqTypeCombo = nullptr;
    PushButtonSwitch* m_linkSwitch = nullptr;
    Label* m_channelLabel = nullptr;
    Label* m_delayCaption = nullptr;
    PushButtonChannel* m_delayButton = nullptr;
    int m_attributeBase = 0;
    int m_channel = 0;
    bool m_bridged = false;
    int m_freqType = 6;
    PushButtonSwitch* m_passSwitch = nullptr;
    bool m_relayToggle = false;
    QMetaObject::Connection m_relayConnection;
};

#endif // WIDGETCHANNELITEM_2_H
