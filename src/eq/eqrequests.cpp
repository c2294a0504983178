#include "eq/eqrequests.h"

#include <cstring>

RequestData* newEqBandRequest(int attrId, const EqBandSettings& band)
{
    RequestData* data = newRequestData(attrId, VALUE_TYPE_EQ_BAND);
    band.store(data->payload);
    return data;
}

RequestData* newCrossoverRequest(int attrId, const CrossoverFilter& filter)
{
    RequestData* data = newRequestData(attrId, VALUE_TYPE_CROSSOVER);
    crossoverFilterToBytes(filter, data->payload);
    return data;
}

RequestData* newByteRequest(int attrId, uint8_t command, uint8_t value)
{
    RequestData* data = newRequestData(attrId, VALUE_TYPE_BYTE, command);
    data->payload[0] = value;
    return data;
}
