#ifndef WIDGETCHANNELITEM_H
#define WIDGETCHANNELITEM_H

#include "channels/channelstrip.h"

#include <QStringList>

#include <cstdint>

class Combobox;
class PushButtonSwitchText;

// One strip of the seven-output row: channel button, input routing, gain, mute and
// phase. Mute and phase go to the device from here (the routing choice is not sent);
// the gain leaves as a signal for the row's link rules.
class WidgetChannelItem : public ChannelStrip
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
    void setMuteState(bool muted);
    void setCurrentStyle();
    void setNormalStyle();
    void setLinkedStyle();

    PushButtonSwitchText* muteSwitch() const { return m_muteSwitch; }

public slots:
    void on_MuteSwitchChanged();
    void on_ComboboxIndexChanged(int index);

private:
    PushButtonSwitchText* m_muteSwitch = nullptr;
    Combobox* m_routeCombo = nullptr;
};

#endif // WIDGETCHANNELITEM_H
