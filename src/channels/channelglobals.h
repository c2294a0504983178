#ifndef CHANNELGLOBALS_H
#define CHANNELGLOBALS_H

// Process-wide state and shared vocabulary of the channel strips and the delay panel,
// read by other panels as well. GUI thread only.

#include <QMetaType>
#include <QString>
#include <QVariantMap>

constexpr int BRIDGE_PAIR_COUNT = 4;

// 1 when a pair is bridged: entry 0 CH1 and CH2, 1 CH3 and CH4, 2 CH5 and CH6,
// 3 CH7 and CH8. All 0 at start.
extern int bridgePairFlags[BRIDGE_PAIR_COUNT];

// A channel's frequency type: the entry of the strip's type list plus one.
enum FreqType {
    FREQ_TYPE_HIGH = 1,
    FREQ_TYPE_MID = 2,
    FREQ_TYPE_LOW = 3,
    FREQ_TYPE_MID_HIGH = 4,
    FREQ_TYPE_MID_LOW = 5,
    FREQ_TYPE_FULL = 6,
};

// Display unit of the delays: the value of the unit write (attribute 11) and of the
// system record's unit byte.
enum DelayUnit {
    UNIT_MS = 0,
    UNIT_CM = 1,
    UNIT_IN = 2,
};

// Whole-car link of CH1 to CH4: off, or the base channel.
enum CONFIG_LINK_DEBUG {
    LINK_DEBUG_OFF = 0,
    LINK_DEBUG_CH1 = 1,
    LINK_DEBUG_CH2 = 2,
    LINK_DEBUG_CH3 = 3,
    LINK_DEBUG_CH4 = 4,
};
Q_DECLARE_METATYPE(CONFIG_LINK_DEBUG)

// The delay step in ms, cm and inch, chosen by the device's sample rate. The ms step
// is the quantum of every stored delay; the other two only step the edits.
constexpr int DELAY_STEP_MS = 0;
constexpr int DELAY_STEP_CM = 1;
constexpr int DELAY_STEP_IN = 2;
extern float delayStep[3];

// Sets delayStep for the sample-rate code of the device information (1, 2 or 3); any
// other code leaves it as it is.
void selectDelayStep(int sampleRateCode);

// channelTextMap: keys "1" to "16", each a map with the input name under "0" and
// "CH" followed by the number under "1". Built anew on every call.
QVariantMap channelTextMap();
// The input name (input true) or output name of channel index; "" outside 1 to 16.
QString channelLabelText(int index, bool input);

#endif // CHANNELGLOBALS_H
