#include "channels/channelglobals.h"

int bridgePairFlags[BRIDGE_PAIR_COUNT] = { 0, 0, 0, 0 };
