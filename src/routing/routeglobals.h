#ifndef ROUTEGLOBALS_H
#define ROUTEGLOBALS_H

// The routing matrix and the source priority, process-wide. GUI thread only.

#include "device/channelrecords.h"

constexpr int ROUTE_COLUMN_COUNT = 18;  // slots the routing page shows
constexpr int ROUTE_LEVEL_MAX = 100;

// Row r is output CH(r+1), one byte per input slot (bit 7 routed, bits 0..6 the
// level), laid out as the first 28 bytes of a channel record and as the value of the
// channel's routing-row attribute. The routing page fills it with 100 (level 100, not
// routed) when it is built.
extern RouteTable routeTable;

// The input slot of each column of the routing page: Hi-1 .. Hi-8, Low-1, Low-2, BT,
// UDISK, OPT and USB left and right. Slots 10..15, 22, 23, 26 and 27 have no column
// and travel back to the device as they came.
extern const int routeColumnInputs[ROUTE_COLUMN_COUNT];

// The second status byte of the latest heartbeat (2 until the first); the routing page
// follows a mixer-source change only while it is 1 or 2.
extern int sourcePriority;

#endif // ROUTEGLOBALS_H
