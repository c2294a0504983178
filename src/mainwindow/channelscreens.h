#ifndef CHANNELSCREENS_H
#define CHANNELSCREENS_H

#include <QStringList>

#include <cstdint>
#include <functional>

class WidgetCar;
class WidgetChannel_2;
class WidgetRouteInput;
class WidgetTop_2;
struct ChannelRecord;

// Where the settings of a channel are on the screens.
struct ChannelHolders {
    // Gain, mute, phase and frequency type of every channel.
    WidgetChannel_2* row = nullptr;
    // The delays.
    WidgetCar* car = nullptr;
    // The channel's EQ page (bands, bypass, crossover, over the channel's curve data),
    // built first if it is not built yet; null for a number without a page.
    std::function<WidgetTop_2*(int channel)> page;
    // The page if it is built, else null.
    std::function<const WidgetTop_2*(int channel)> builtPage;
    // The routing matrix over routeTable, built first if it is not built yet.
    std::function<WidgetRouteInput*()> routing;
};

// A channel record and the screens of its channel, both ways, through the same holders:
// a record from the device or a preset file onto the screens, and the screens as the
// record of a preset file.
class ChannelScreens
{
public:
    explicit ChannelScreens(ChannelHolders holders);

    // The record on the screens of channel n (1 .. 16), through their setters, which send
    // nothing. What lay beyond a control's range is added to takenIn, as the user is told
    // it.
    void apply(int channel, const ChannelRecord& record, QStringList* takenIn = nullptr);
    // The screens of the channel as a channel record (238 bytes at out) with the bypass
    // given; 0 and nothing written when the channel has no curve data.
    int serializeChannelRecord(int channel, uint8_t bypass, uint8_t* out) const;
    // The EQ bypass of the channel's page: 1 bypassed, 0 active. Anything that sets a
    // bypass builds its page: one not built is active.
    uint8_t eqBypass(int channel) const;

private:
    ChannelHolders m_holders;
};

#endif // CHANNELSCREENS_H
