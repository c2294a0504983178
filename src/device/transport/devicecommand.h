#ifndef DEVICECOMMAND_H
#define DEVICECOMMAND_H

#include <cstdint>

// The command byte of a request frame; the transport tells a reply's request by it.
enum DeviceCommand : uint8_t {
    DEVICE_COMMAND_READ = 0xB0,
    DEVICE_COMMAND_WRITE = 0xB7,
};

#endif // DEVICECOMMAND_H
