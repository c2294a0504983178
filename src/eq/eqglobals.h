#ifndef EQGLOBALS_H
#define EQGLOBALS_H

// Process-wide values the EQ pages read. They live here, below the channel strips
// and the main window that write them, so every reader can reach them. GUI thread
// only.

#include "device/channelrecords.h"

#include <QList>

constexpr int FREQ_TYPE_TABLE_SIZE = 12;

// The device information's constants: the crossover range and the frequencies of the
// speaker-type presets. The main window replaces the whole record from the device.
extern DeviceConstants deviceConstants;

// For channels 1 to 12 the frequency type minus one (the list index); 5, full range,
// at start. Channels 13 to 16 have no entry.
extern int freqTypeTable[FREQ_TYPE_TABLE_SIZE];

inline bool hasFrequencyType(int channel)
{
    return channel >= 1 && channel <= FREQ_TYPE_TABLE_SIZE;
}

// List index 0 is the high-frequency type, whose high-pass has a floor of its own.
inline bool isHighFrequencyType(int channel)
{
    return hasFrequencyType(channel) && freqTypeTable[channel - 1] == 0;
}

inline float highFrequencyTypeHighPassFloor()
{
    return deviceConstants.crossoverLimit(3);
}

// The channels whose curves the response plot draws over the current one.
extern QList<int> overlayCurveChannels;

#endif // EQGLOBALS_H
