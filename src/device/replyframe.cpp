/*
 * Decodes a device reply from a zero-filled copy of the received bytes. The constructors make that
 * copy once and the accessors read only it, so the request need not outlive the buffer. A short
 * reply still decodes, to zeros, so callers tell acknowledgement and refusal from data and check
 * the length before they trust a value.
 */
#include "device/replyframe.h"

#include <QtEndian>

#include <cstring>

namespace {

// A write's answer is told by its first two bytes; the work buffer reads as zero past
// the bytes received.
constexpr int ANSWER_BYTES = 2;

} // namespace

ReplyBuffer::ReplyBuffer(const uint8_t* bytes, int length)
{
    // A negative length counts as 0 and a longer reply is cut, so the copy never overruns m_bytes.
    m_length = qBound(0, length, FRAME_BUFFER_SIZE);
    if (bytes && m_length > 0)
        std::memcpy(m_bytes, bytes, size_t(m_length));
}

ReplyBuffer::ReplyBuffer(const SystemRequest& request)
    : ReplyBuffer(request.recvBuffer(), request.getRecvLength())
{
}

uint8_t ReplyBuffer::byteAt(int offset) const
{
    return offset >= 0 && offset < FRAME_BUFFER_SIZE ? m_bytes[offset] : 0;
}

float ReplyBuffer::floatAt(int offset) const
{
    float value = 0.0f;
    if (offset >= 0 && offset + 4 <= int(sizeof(m_bytes)))
        std::memcpy(&value, m_bytes + offset, sizeof(value));
    return value;
}

uint16_t ReplyBuffer::uint16At(int offset) const
{
    // Low byte first: 0x37 then 0x20 gives 0x2037, which is 8247.
    return uint16_t(byteAt(offset) | (byteAt(offset + 1) << 8));
}

bool ReplyBuffer::isAcknowledgement() const
{
    return isWriteAnswer(m_bytes, ANSWER_BYTES) && !::isRefusal(m_bytes, ANSWER_BYTES);
}

bool ReplyBuffer::isRefusal() const
{
    return ::isRefusal(m_bytes, ANSWER_BYTES);
}

bool ReplyBuffer::holdsReadValue(int width) const
{
    // Counts received bytes, so the zeros past a short reply never pass for a value: width 4 needs
    // 11 bytes.
    return !isAcknowledgement() && !isRefusal() && byteAt(REPLY_COMMAND_OFFSET) == DEVICE_COMMAND_READ
        && m_length >= REPLY_VALUE_OFFSET + width;
}

QByteArray ReplyBuffer::versionText() const
{
    const char* text = reinterpret_cast<const char*>(value());
    return QByteArray(text, int(qstrnlen(text, VERSION_TEXT_LENGTH)));
}

QByteArray ReplyBuffer::firmwareText() const
{
    // Without the floor at 0, a reply shorter than its header would turn into a huge unsigned
    // limit.
    const int available = qMax(0, m_length - REPLY_VALUE_OFFSET);
    const char* text = reinterpret_cast<const char*>(value());
    return QByteArray(text, int(qstrnlen(text, uint(available))));
}

HeartbeatStatus ReplyBuffer::heartbeat() const
{
    HeartbeatStatus status;
    status.load(value());
    return status;
}

DeviceConstants ReplyBuffer::deviceConstants() const
{
    DeviceConstants constants;
    // With n = 3 the constants start at byte 7 + 1 + 3 = 11.
    constants.load(deviceConstantsBytes());
    return constants;
}

SystemRecord ReplyBuffer::systemRecord() const
{
    return systemRecordFromBytes(value());
}

ChannelRecord ReplyBuffer::channelRecord() const
{
    ChannelRecord record;
    record.load(value());
    return record;
}

ArchiveChunkHeader ReplyBuffer::archiveChunk() const
{
    // Read field by field: the struct has padding after length, the wire has none.
    ArchiveChunkHeader header;
    header.startAddress = uint16At(7);
    header.length = byteAt(9);
    header.modeSize = uint16At(10);
    header.modeId = byteAt(12);
    return header;
}
