#include "channels/channelrequest.h"

#include "controls/switchstate.h"
#include "device/requestdata.h"

#include <QtEndian>

static RequestData* newWrite(int valueType, int attributeId)
{
    auto* data = new RequestData;
    data->valueType = valueType;
    data->attrId = attributeId;
    data->command = DEVICE_COMMAND_WRITE;
    return data;
}

RequestData* newByteWrite(int valueType, int attributeId, uint8_t value)
{
    RequestData* data = newWrite(valueType, attributeId);
    data->payload[0] = value;
    return data;
}

RequestData* newFloatWrite(int attributeId, float value)
{
    RequestData* data = newWrite(VALUE_TYPE_FLOAT, attributeId);
    qToLittleEndian(value, data->payload);
    return data;
}

RequestData* newSwitchWrite(const SwitchState& button)
{
    return newByteWrite(button.valueType(), button.attributeId(), uint8_t(button.value()));
}

RequestData* newMatrixWrite(int attributeId, const ChannelMatrix& matrix)
{
    RequestData* data = newWrite(VALUE_TYPE_BLOCK, attributeId);
    for (int row = 0; row < CHANNEL_MATRIX_ROWS; ++row)
        qToLittleEndian(matrix[size_t(row)], data->payload + 2 * row);
    data->payloadLength = 2 * CHANNEL_MATRIX_ROWS;
    return data;
}
