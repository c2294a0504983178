/*
 * Builds the results and module reads that the device parts share, each result in a fresh
 * SystemData given away with the call.
 */
#include "device/partseams.h"

#include "device/attributetable.h"
#include "device/requestdata.h"

void ResultSink::emitResult(int function) const
{
    auto* data = new SystemData;
    data->function = function;
    result(data);
}

void ResultSink::emitResultValue(int function, int32_t value) const
{
    auto* data = new SystemData;
    data->function = function;
    setSystemInt(data, value);
    result(data);
}

RequestData* OwnRequests::moduleRead(int module) const
{
    // Only the low 8 bits of the module number go out.
    const uint8_t code = uint8_t(module);
    return send(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ, &code, 1);
}
