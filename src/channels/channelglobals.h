#ifndef CHANNELGLOBALS_H
#define CHANNELGLOBALS_H

// Process-wide state of the channel strips that other panels read. GUI thread only.

constexpr int BRIDGE_PAIR_COUNT = 4;

// 1 when a pair is bridged: entry 0 CH1 and CH2, 1 CH3 and CH4, 2 CH5 and CH6,
// 3 CH7 and CH8. All 0 at start.
extern int bridgePairFlags[BRIDGE_PAIR_COUNT];

#endif // CHANNELGLOBALS_H
