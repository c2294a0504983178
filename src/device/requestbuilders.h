#ifndef REQUESTBUILDERS_H
#define REQUESTBUILDERS_H

// Device writes the panels send. Each returns a new record whose ownership passes
// with the signal that carries it; payload bytes it does not set stay zero.

#include "device/channelrecords.h"
#include "device/requestdata.h"

#include <cstdint>

RequestData* newByteWrite(int valueType, int attributeId, uint8_t value);
RequestData* newFloatWrite(int attributeId, float value);
// Value type 7: the 16 rows, row 1 first, each row's low byte first.
RequestData* newMatrixWrite(int attributeId, const ChannelMatrix& matrix);

// The command that reads all modules of the view on screen (sender tag 2), for
// Widget::evt_systemFunc.
SystemData* newReadViewModules();

#endif // REQUESTBUILDERS_H
