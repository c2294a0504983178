#ifndef SWITCHATTRIBUTE_H
#define SWITCHATTRIBUTE_H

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

#endif // SWITCHATTRIBUTE_H
