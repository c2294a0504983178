#include "eq/eqrequests.h"

#include <cstring>

RequestData* newEqBandRequest(int attrId, float frequency, uint8_t gainCode, uint8_t qCode)
{
    auto* data = new RequestData;
    data->valueType = VALUE_TYPE_EQ_BAND;
    data->attrId = attrId;
    data->command = DEVICE_COMMAND_WRITE;
    std::memcpy(data->payload, &frequency, sizeof(frequency));
    data->payload[4] = gainCode;
    data->payload[5] = qCode;
    return data;
}

RequestData* newCrossoverRequest(int attrId, const CrossoverFilter& filter)
{
    auto* data = new RequestData;
    data->valueType = VALUE_TYPE_CROSSOVER;
    data->attrId = attrId;
    data->command = DEVICE_COMMAND_WRITE;
    crossoverFilterToBytes(filter, data->payload);
    return data;
}

RequestData* newByteRequest(int attrId, uint8_t command, uint8_t value)
{
    auto* data = new RequestData;
    data->valueType = VALUE_TYPE_BYTE;
    data->attrId = attrId;
    data->command = command;
    data->payload[0] = value;
    return data;
}
