#ifndef WIDGETCHANNEL_H
#define WIDGETCHANNEL_H

#include "channels/channelglobals.h"
#include "controls/valuemodel.h"
#include "controls/widget.h"

#include <QList>
#include <QMap>

#include <cstdint>

class Combobox;
class Label;
class WidgetChannelItem;

// The strip row of a seven-output layout: CH1 front left, CH2 front right, CH3 rear
// left, CH4 rear right, CH5 and CH6 a mid-bass pair, CH7 a single channel. Each pair
// can be linked to a base channel, and CH1 to CH4 follow the whole-car link mode of
// UIGlobalConfig. A gain change is shown on the linked partners and sent once, for
// the base channel.
class WidgetChannel : public Widget
{
    Q_OBJECT

public:
    static constexpr int CHANNEL_COUNT = 7;

    explicit WidgetChannel(QWidget* parent = nullptr);
    ~WidgetChannel() override;

    void sendChannelDB(int channel, float value);
    // Applies the gain rule to the strip's shown gain.
    void propagateGain(int channel);
    void refreshLinkUi(int channel);
    void refreshCurrentLinkUi();

    void resetLinkSettings();
    void applyFrontLink(int index);
    void applyRearLink(int index);
    void applyBassLink(int index);
    // The whole-car link without gain, request or bypass copy.
    void applyWholeLink(int mode);
    void setFrontLinkIndex(int index);
    void setRearLinkIndex(int index);
    void setBassLinkIndex(int index);
    void retranslateUi(int language);
    void appendFocusWidgets(QList<QWidget*>& widgets) const;

    // The entry tells whether the gain had to be taken in.
    ValueEntry setChannelGain(int channel, float dB);
    float getChannelGain(int channel) const;
    void setChannelMute(int channel, uint8_t value);
    void setChannelPhase(int channel, uint8_t value);
    int getChannelMute(int channel) const;
    int getChannelPhase(int channel) const;

    WidgetChannelItem* channelItem(int channel) const { return m_items.value(channel, nullptr); }
    int currentChannel() const;
    // The base codes: 0 none, else the base channel + 4 (5 CH1 ... 10 CH6).
    int frontBase() const { return m_bases[FRONT_PAIR]; }
    int rearBase() const { return m_bases[REAR_PAIR]; }
    int bassBase() const { return m_bases[BASS_PAIR]; }

signals:
    void evt_channelChecked(int num);

public slots:
    void on_valueChanged(float value);
    void on_channelChecked(int num);
    void on_carChecked(int num);
    void on_currentIndexFront(int num);
    void on_currentIndexMiddle(int num);
    void on_currentIndexBehind(int num);
    void on_linkWholeChanged(CONFIG_LINK_DEBUG value);
    void on_allEnable(bool flag);
    void on_passChanged();

private:
    enum Pair { FRONT_PAIR = 0, REAR_PAIR = 1, BASS_PAIR = 2, PAIR_COUNT = 3 };

    void applyGain(int channel, float value);
    void changePairLink(Pair pair, int num, const char* slotName);
    void applyPairLink(Pair pair, int index);
    void linkWhole(int mode, bool propagate);
    // Links the pairs whose base is set again, front first; each base becomes current.
    void relinkPairs();
    void makeCurrent(int channel);
    // The current strip's bypass value on every other member of its group.
    void copyBypassToGroup();
    void copyBypass(int value);

    QMap<int, WidgetChannelItem*> m_items;
    WidgetChannelItem* m_currentItem = nullptr;
    Label* m_captions[PAIR_COUNT] = {};
    Combobox* m_combos[PAIR_COUNT] = {};
    int m_bases[PAIR_COUNT] = {};
};

#endif // WIDGETCHANNEL_H
