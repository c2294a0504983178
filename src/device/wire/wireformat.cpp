/*
 * Computes the request checksum: a payload-free write to module 0, address 3 sums to 0x19A, giving
 * 0x9A.
 */
#include "device/wire/wireformat.h"

uint8_t frameChecksum8(uint8_t command, uint8_t module, uint8_t address, const uint8_t* payload, int size)
{
    unsigned sum = unsigned(FRAME_MARKER) + command + module + address;
    for (int i = 0; i < size; ++i)
        sum += payload[i];
    return uint8_t(sum);
}
