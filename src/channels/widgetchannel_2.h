#ifndef WIDGETCHANNEL_2_H
#define WIDGETCHANNEL_2_H

#include "channels/channelglobals.h"
#include "controls/valuemodel.h"
#include "controls/widget.h"
#include "device/channelrecords.h"

#include <QList>
#include <QMap>

#include <cstdint>

class WidgetChannelItem_2;

// The row of the 16 channel strips. It keeps the current strip (the channel whose
// page the main window shows), sends gain edits once per link group, turns link
// clicks into the curve model's link groups and sends the link matrix, passes the
// EQ bypass on within the current link group, applies and sends the bridge pairs,
// and shows device values through setters that never send.
class WidgetChannel_2 : public Widget
{
    Q_OBJECT

public:
    explicit WidgetChannel_2(QWidget* parent = nullptr);
    ~WidgetChannel_2() override;

    void sendChannelDB(int channel, float dB);
    void sendLinkMatrix();
    void sendBridgeMatrix(const int (&flags)[BRIDGE_PAIR_COUNT]);
    void applyBridgePairs(const int (&flags)[BRIDGE_PAIR_COUNT]);
    void setInputAndOutput(bool input);
    void refreshLinkUi(int channel);
    void refreshCurrentLinkUi();
    // The device's matrices; nothing is sent.
    void setLinkData(const LinkMatrix& matrix);
    void setBridgeData(const BridgeMatrix& matrix);
    void clearLinks();
    void retranslateUi(int language);
    void appendFocusWidgets(QList<QWidget*>& widgets) const;

    // Device values; a channel without a strip is ignored.
    // The entry tells whether the gain had to be taken in.
    ValueEntry setChannelGain(int channel, float dB);
    void setChannelPhase(int channel, uint8_t value);
    void setChannelMute(int channel, uint8_t value);
    void setChannelFreqType(int channel, int type);
    // For the preset image. Without a strip: mute and phase 0, type full range, gain NaN.
    int getChannelMute(int channel) const;
    float getChannelGain(int channel) const;
    int getChannelFreqType(int channel) const;
    int getChannelPhase(int channel) const;

    // Makes the channel current as a click on its strip's channel button does.
    void selectChannel(int channel);

    // Strip of channel 1 to 16, or null.
    WidgetChannelItem_2* channelItem(int channel) const { return m_mapChannelItem.value(channel, nullptr); }
    int currentChannel() const;
    const LinkMatrix& linkMatrix() const { return m_linkMatrix; }
    const BridgeMatrix& bridgeMatrix() const { return m_bridgeMatrix; }

signals:
    void evt_channelChecked(int num);
    void evt_freqTypeChanged(int index, int value);
    void evt_channelChecked1(int num);

public slots:
    void on_valueChanged(float value);
    void on_channelChecked(int num);
    void on_carChecked(int num);
    void on_linkChanged(int value);
    void on_freqTypeChanged(int index, int value);
    void on_bridgeChanged();
    void on_passChanged();
    void on_soloValueChanged();
    void on_valueChanged1(int index, float value);

private:
    // leadGroup: the channel becomes its link group's leader.
    void makeCurrent(WidgetChannelItem_2* item, bool leadGroup);

    QMap<int, WidgetChannelItem_2*> m_mapChannelItem;
    WidgetChannelItem_2* m_currentItem = nullptr;
    LinkMatrix m_linkMatrix {};
    BridgeMatrix m_bridgeMatrix {};
};

#endif // WIDGETCHANNEL_2_H
