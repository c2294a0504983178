/*
 * Turns a switch's state into a one-byte device write; only values 0 to 255 pass unchanged.
 */
#include "channels/channelrequest.h"

#include "controls/switchstate.h"

RequestData* newSwitchWrite(const SwitchState& button)
{
    return newByteWrite(button.valueType(), button.attributeId(), uint8_t(button.value()));
}
