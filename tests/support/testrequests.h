/*
 * Builds requests in two steps, requestData() filling the fields and frameOf() encoding them into
 * bytes, with floatBytes() turning a number into a payload.
 */
#ifndef TESTREQUESTS_H
#define TESTREQUESTS_H

// Requests as the device layer builds them, for tests that talk to the simulated
// processor.

#include "device/requestdata.h"
#include "device/requestframe.h"

#include <QByteArray>

#include <cstring>

inline RequestData requestData(uint8_t command, uint8_t module, uint8_t address, int valueType = VALUE_TYPE_NONE,
                               const QByteArray& payload = {})
{
    RequestData data;
    data.valueType = valueType;
    data.command = command;
    data.module = module;
    data.address = address;
    std::memcpy(data.payload, payload.constData(), size_t(qMin(payload.size(), REQUEST_PAYLOAD_SIZE)));
    data.payloadLength = payload.size();
    return data;
}

inline QByteArray frameOf(const RequestData& data)
{
    uint8_t frame[FRAME_BUFFER_SIZE];
    // The encoder returns the length, and QByteArray copies that many bytes, so the result
    // outlives the local buffer.
    return QByteArray(reinterpret_cast<const char*>(frame), encodeRequestFrame(frame, &data));
}

inline QByteArray floatBytes(float value)
{
    // Keeps the machine's byte order: 1.0f gives 00 00 80 3F on a little-endian one.
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
}

#endif // TESTREQUESTS_H
