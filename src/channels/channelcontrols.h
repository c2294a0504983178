#ifndef CHANNELCONTROLS_H
#define CHANNELCONTROLS_H

// Configuration records shared by the channel strips.

#include "controls/switchattribute.h"
#include "controls/valueattribute.h"

#include <QString>

// Offsets from a strip's attribute base 40n + 7, which is itself the id of the strip's
// input routing.
constexpr int MUTE_OFFSET = 1;
constexpr int PHASE_OFFSET = 2;
constexpr int GAIN_OFFSET = 3;

// A strip's gain slider and edit: -60 to 0 dB in steps of 0.1, one decimal.
ValueAttribute channelGainAttribute(int attributeId, float gain);
class PushButtonChannel;

// A channel button carries its channel number as its data value.
void* channelButtonData(int channel);
int channelOfButton(const PushButtonChannel* button);
// The style-sheet text of a key (empty when no sheet of that name exists).
QString channelSheet(const char* key);

#endif // CHANNELCONTROLS_H
