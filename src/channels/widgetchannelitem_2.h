#ifndef WIDGETCHANNELITEM_2_H
#define WIDGETCHANNELITEM_2_H

#include "channels/channelstrip.h"

#include <QStringList>
#include <QVariantMap>

#include <cstdint>

class Combobox;
class Label;

// One channel strip of the row: gain, mute, phase, frequency type, link switch, the
// channel button that selects the channel's page and the delay readout. Mute, phase
// and frequency type go to the device from here; gain edits and link clicks leave as
// signals, as the row applies them to a whole link group. Device values are shown
// through the setters, which never send.
class WidgetChannelItem_2 : public ChannelStrip
{
    Q_OBJECT

public:
    WidgetChannelItem_2(int attributeBase, QWidget* parent = nullptr);

    void init(const QStringList& typeNames, int channel, float gain, int x, int y, int w, int h,
              const QString& sliderStyle, const QString& sliderActiveStyle);

    int freqType() const;
    void setFreqType(int type);
    int mute() const;
    void setMute(uint8_t value);

    void setBridged(bool bridged, bool isFirst);
    bool isBridged() const { return m_bridged; }
    void setControlsDisabled(bool disabled);

    void setCurrentStyle();
    void setNormalStyle();
    void setLinkedStyle();

    void showInputOrOutputName(bool input);
    QVariantMap initChannelTextMap() const;
    void retranslateUi(int language);

    // The controls the row drives directly.
    PushButtonChannel* channelButton() const { return m_channelButton; }
    PushButtonSwitch* muteSwitch() const { return m_muteSwitch; }
    PushButtonSwitch* soloSwitch() const { return m_soloSwitch; }
    PushButtonSwitch* linkSwitch() const { return m_linkSwitch; }
    PushButtonChannel* delayButton() const { return m_delayButton; }
    Combobox* freqTypeCombo() const { return m_freqTypeCombo; }

signals:
    void evt_SoloChanged();
    void evt_linkChanged(int value);
    void evt_freqTypeChanged(int index, int value);
    void evt_channelChecked1(int value);

public slots:
    void on_MuteSwitchChanged();
    void on_ComboboxIndexChanged(int index);
    void on_linkChecked();
    void on_channelChecked1();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void applyComboRule();

    PushButtonSwitch* m_muteSwitch = nullptr;
    PushButtonSwitch* m_soloSwitch = nullptr;
    Combobox* m_freqTypeCombo = nullptr;
    PushButtonSwitch* m_linkSwitch = nullptr;
    Label* m_channelLabel = nullptr;
    Label* m_delayCaption = nullptr;
    PushButtonChannel* m_delayButton = nullptr;
    bool m_bridged = false;
    int m_freqType = 6;
    bool m_relayToggle = false;
    QMetaObject::Connection m_relayConnection;
};

#endif // WIDGETCHANNELITEM_2_H
