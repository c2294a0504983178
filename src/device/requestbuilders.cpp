/*
 * Builds the zero-filled heap records the panels send, with multi-byte values stored low byte
 * first whatever the host order.
 */
#include "device/requestbuilders.h"

#include "device/attributetable.h"

#include <QtEndian>

RequestData* newByteWrite(int valueType, int attributeId, uint8_t value)
{
    RequestData* data = newRequestData(attributeId, valueType);
    data->payload[0] = value;
    return data;
}

RequestData* newFloatWrite(int attributeId, float value)
{
    RequestData* data = newRequestData(attributeId, VALUE_TYPE_FLOAT);
    qToLittleEndian(value, data->payload);
    return data;
}

RequestData* newMatrixWrite(int attributeId, const ChannelMatrix& matrix)
{
    RequestData* data = newRequestData(attributeId, VALUE_TYPE_BLOCK);
    for (int row = 0; row < CHANNEL_MATRIX_ROWS; ++row)
        qToLittleEndian(matrix[size_t(row)], data->payload + 2 * row);
    // Value type 7 has no fixed size, so the length must be set here: 16 rows of 2 bytes make 32.
    data->payloadLength = 2 * CHANNEL_MATRIX_ROWS;
    return data;
}

SystemData* newReadViewModules()
{
    auto* data = new SystemData;
    data->senderTag = 2;
    // The view is sampled now; switching it later does not change this command.
    data->function = inputAndOutputMode.load() ? SYSTEM_FUNCTION_READ_INPUT_MODULES
                                               : SYSTEM_FUNCTION_READ_OUTPUT_MODULES;
    return data;
}
