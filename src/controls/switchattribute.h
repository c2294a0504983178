#ifndef SWITCHATTRIBUTE_H
#define SWITCHATTRIBUTE_H

#include "device/requestdata.h"

#include <cstdint>

// Configures a two-state button: the device values of its two states, the state it
// shows first and the parameter it stands for. Byte-packed, passed by value.
#pragma pack(push, 1)
struct SwitchAttribute {
    int32_t onValue = 1;
    int32_t offValue = 0;
    bool initiallyOn = false;
    uint16_t attributeId = 0;
    int32_t valueType = 0;
};
#pragma pack(pop)

static_assert(sizeof(SwitchAttribute) == 15, "SwitchAttribute is 15 packed bytes");

// An on/off switch written as one byte: 1 on, 0 off.
inline SwitchAttribute byteSwitchAttribute(int attributeId, bool initiallyOn = false)
{
    SwitchAttribute attribute;
    attribute.onValue = 1;
    attribute.offValue = 0;
    attribute.initiallyOn = initiallyOn;
    attribute.attributeId = uint16_t(attributeId);
    attribute.valueType = VALUE_TYPE_BYTE;
    return attribute;
}

#endif // SWITCHATTRIBUTE_H
