#ifndef EQREQUESTS_H
#define EQREQUESTS_H

// The device writes of the EQ pages, zero-filled but for the fields each sets. Module,
// address and reply kind are the device layer's.

#include "device/channelrecords.h"
#include "device/requestdata.h"

#include <cstdint>

// Value type 11: the band's six bytes (float32 frequency, gain code, Q code), eight
// zero bytes.
RequestData* newEqBandRequest(int attrId, const EqBandSettings& band);
// Value type 13: float32 frequency, slope index, family index.
RequestData* newCrossoverRequest(int attrId, const CrossoverFilter& filter);
// Value type 2: one byte (bypass, EQ reset, module read).
RequestData* newByteRequest(int attrId, uint8_t command, uint8_t value);

#endif // EQREQUESTS_H
