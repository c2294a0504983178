/*
 * Turns a request into the bytes of a wire frame and works out the checksum of a received one.
 * Each encoder but the reserved one settles the payload size, writes the seven-byte header, copies
 * the payload behind it and closes with a checksum. The size decides the length field, the copy
 * and the checksum's position alike, so a change to it must reach all three. Nothing is kept
 * between calls, and the caller supplies a destination of FRAME_BUFFER_SIZE bytes.
 */
#include "device/requestframe.h"

#include <QtEndian>

#include <cstring>

namespace {

int32_t lengthFieldInt(const RequestData& data, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, data.payload + offset, sizeof(value));
    return value;
}

// Sizes are worked out in 64 bits: a length field can hold any int32.
int boundPayload(qint64 size)
{
    // A negative size becomes 0 and one above FRAME_MAX_PAYLOAD is cut to it, which keeps the
    // encoders' copies within the send buffer.
    return int(qBound<qint64>(0, size, FRAME_MAX_PAYLOAD));
}

// An upload chunk frames its flag byte and the data bytes the length field counts.
int uploadChunkSize(const RequestData& data)
{
    // A length field of 20 gives 21 bytes, 0 gives the flag byte alone, and -5 comes out as 0.
    return boundPayload(1 + qint64(lengthFieldInt(data, UPLOAD_CHUNK_LENGTH_OFFSET)));
}

void writeHeader(uint8_t* destination, uint8_t marker, int lengthField, const RequestData& data)
{
    destination[0] = FRAME_MARKER;
    destination[1] = marker;
    // The length counts what follows it: command, module, address, payload and checksum. Hence
    // size + 4 with a one-byte checksum and size + 5 with two.
    qToLittleEndian<uint16_t>(uint16_t(lengthField), destination + FRAME_LENGTH_OFFSET);
    destination[FRAME_COMMAND_OFFSET] = data.command;
    destination[FRAME_MODULE_OFFSET] = data.module;
    destination[FRAME_ADDRESS_OFFSET] = data.address;
}

unsigned headerSum(const RequestData& data)
{
    // The second marker and the length field stay out of the sum, as they do when a received frame
    // is summed.
    return unsigned(FRAME_MARKER) + data.command + data.module + data.address;
}

unsigned payloadSum(const RequestData& data, int size)
{
    unsigned sum = 0;
    for (int i = 0; i < size; ++i)
        sum += data.payload[i];
    return sum;
}

// The payload tables of the older encoders; -1 where a type frames a length field.
int legacyA2ShortSize(int valueType)
{
    switch (valueType) {
    case 2: case 8: return 1;
    case 3: case 18: return 4;
    case 4: case 9: return 8;
    case 7: return -1;
    case 13: return 6;
    default: return 0;
    }
}

int legacyFullSize(int valueType, bool a1)
{
    switch (valueType) {
    case 2: case 8: return 1;
    case 3: case 6: case 15: case 18: return 4;
    case 4: case 9: return 8;
    case 5: case 17: case 24: return 2;
    case 7: case 21: return -1;
    case 10: return a1 ? 6 : 0;
    case 13: return 6;
    case 14: return 5;
    case 16: return 3;
    case 23: return 27;
    default: return 0;
    }
}

int legacyPayloadSize(const RequestData& data, int tableSize)
{
    // Only -1 goes on to the request's own length; a table size of 0 is an answer too, an empty
    // payload.
    if (tableSize >= 0)
        return tableSize;
    if (data.valueType == VALUE_TYPE_BLOCK)
        return boundPayload(data.payloadLength);
    return uploadChunkSize(data);
}

} // namespace

int framedPayloadSize(const RequestData& data)
{
    switch (data.valueType) {
    case VALUE_TYPE_BLOCK:
        return boundPayload(data.payloadLength);
    case VALUE_TYPE_UPLOAD_CHUNK:
        return uploadChunkSize(data);
    case VALUE_TYPE_ARCHIVE_WRITE:
        // Six fixed bytes and as many as payload[2] counts: 10 there makes 16.
        return boundPayload(6 + data.payload[2]);
    default:
        return payloadSizeForValueType(data.valueType);
    }
}

int encodeRequestFrame(uint8_t* destination, const RequestData* data)
{
    const int size = framedPayloadSize(*data);
    writeHeader(destination, FRAME_MARKER_A2, size + 4, *data);
    std::memcpy(destination + FRAME_HEADER_SIZE, data->payload, size_t(size));
    destination[FRAME_HEADER_SIZE + size] = uint8_t(headerSum(*data) + payloadSum(*data, size));
    // Seven header bytes and one of checksum: a payload of 4 gives length field 8, the checksum at
    // index 11 and 12 bytes in all.
    return size + 8;
}

int encodeRequestFrameA2Short(uint8_t* destination, const RequestData* data)
{
    const int size = legacyPayloadSize(*data, data->valueType > 18 ? 0 : legacyA2ShortSize(data->valueType));
    writeHeader(destination, FRAME_MARKER_A2, size + 4, *data);
    std::memcpy(destination + FRAME_HEADER_SIZE, data->payload, size_t(size));
    // This form adds only the first payload byte to the header sum; an empty payload adds 0.
    const unsigned first = size > 0 ? data->payload[0] : 0;
    destination[FRAME_HEADER_SIZE + size] = uint8_t(headerSum(*data) + first);
    return size + 8;
}

int encodeRequestFrameA2Sum16(uint8_t* destination, const RequestData* data)
{
    // Its checksum takes two bytes: one payload byte less fits the send buffer.
    const int size = qMin(legacyPayloadSize(*data, legacyFullSize(data->valueType, false)), FRAME_MAX_PAYLOAD - 1);
    writeHeader(destination, FRAME_MARKER_A2, size + 5, *data);
    std::memcpy(destination + FRAME_HEADER_SIZE, data->payload, size_t(size));
    const uint16_t sum = uint16_t(headerSum(*data) + payloadSum(*data, size));
    qToLittleEndian<uint16_t>(sum, destination + FRAME_HEADER_SIZE + size);
    return size + 9;
}

int encodeRequestFrameA1(uint8_t* destination, const RequestData* data)
{
    const int size = legacyPayloadSize(*data, data->valueType > 24 ? 0 : legacyFullSize(data->valueType, true));
    writeHeader(destination, FRAME_MARKER_A1, size + 4, *data);
    std::memcpy(destination + FRAME_HEADER_SIZE, data->payload, size_t(size));
    destination[FRAME_HEADER_SIZE + size] = uint8_t(headerSum(*data) + payloadSum(*data, size));
    return size + 8;
}

int encodeRequestFrameReserved(uint8_t*, const RequestData*)
{
    return 0;
}

namespace {

int receivedSum(const uint8_t* frame, int length, int count)
{
    int sum = 0;
    // Stops at the announced count or at the bytes received, whichever comes first. A frame too
    // short for its length field gives a negative count, which adds nothing.
    for (int i = 0; i < count && FRAME_HEADER_SIZE + i < length; ++i)
        sum += frame[FRAME_HEADER_SIZE + i];
    return sum;
}

int frameLengthField(const uint8_t* frame, int length)
{
    return length >= 4 ? qFromLittleEndian<uint16_t>(frame + 2) : 0;
}

int headerByte(const uint8_t* frame, int length, int index)
{
    return index < length ? frame[index] : 0;
}

} // namespace

int frameChecksum(const uint8_t* frame, int length)
{
    const int count = frameLengthField(frame, length) - 4;
    const int head = headerByte(frame, length, 0) + headerByte(frame, length, 4)
        + headerByte(frame, length, 5) + headerByte(frame, length, 6);
    // Only the header part is cut to a byte, so the result can pass 255: a header sum of 0x120 and
    // payload bytes 0xFF and 0x02 give 0x20 + 0x101 = 0x121.
    return receivedSum(frame, length, count) + (head & 0xFF);
}

int frameChecksumSum16(const uint8_t* frame, int length)
{
    const int count = frameLengthField(frame, length) - 5;
    const int head = headerByte(frame, length, 0) + headerByte(frame, length, 4)
        + headerByte(frame, length, 5) + headerByte(frame, length, 6);
    return receivedSum(frame, length, count) + head;
}
