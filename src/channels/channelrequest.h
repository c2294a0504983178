#ifndef CHANNELREQUEST_H
#define CHANNELREQUEST_H

// Device writes of the channel panels. Each returns a new record whose ownership
// passes with Widget::evt_dataChanged; payload bytes it does not set stay zero.

#include "device/requestbuilders.h"

// Module-0 link settings of the seven-output layout: the front, rear and mid-bass
// pairs, and the whole-car link of CH1 to CH4.
constexpr int PAIR_LINK_ATTRIBUTES[3] = { 29, 30, 31 };
constexpr int WHOLE_LINK_ATTRIBUTE = 32;
class SwitchState;

// The switch's value as one byte, with its value type and attribute id.
RequestData* newSwitchWrite(const SwitchState& button);

#endif // CHANNELREQUEST_H
