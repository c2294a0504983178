#ifndef REPLYFRAME_H
#define REPLYFRAME_H

// The reply shapes the device layer reads. A reply is copied into a work buffer that
// reads as zero past the received bytes, so a short reply yields zeros, never garbage.

#include "device/channelrecords.h"
#include "device/wire/wireformat.h"
#include "device/transport/systemrequest.h"

#include <QString>

constexpr int VERSION_TEXT_LENGTH = 30;

struct ArchiveChunkHeader {
    uint16_t startAddress;  // start_addr
    uint8_t length;         // trans_len
    uint16_t modeSize;      // 8247
    uint8_t modeId;         // modeID
};
constexpr int ARCHIVE_CHUNK_DATA_OFFSET = 13;

class ReplyBuffer
{
public:
    ReplyBuffer(const uint8_t* bytes, int length);
    explicit ReplyBuffer(const SystemRequest& request);

    int receivedLength() const { return m_length; }
    const uint8_t* data() const { return m_bytes; }
    uint8_t byteAt(int offset) const;
    float floatAt(int offset) const;
    uint16_t uint16At(int offset) const;

    bool isAcknowledgement() const;  // EE BB
    bool isRefusal() const;          // EE 55
    // A data reply to a read (command byte 0xB0) holding a value of this many bytes
    // from byte 7.
    bool holdsReadValue(int width) const;
    uint8_t module() const { return byteAt(REPLY_MODULE_OFFSET); }
    const uint8_t* value() const { return m_bytes + REPLY_VALUE_OFFSET; }

    // Version read: bytes 7..36 up to the first NUL.
    QByteArray versionText() const;
    // Attribute 42: from byte 7 up to the first NUL inside the received bytes.
    QByteArray firmwareText() const;
    HeartbeatStatus heartbeat() const;
    // Device information: n at byte 7, n unread bytes, then the 44-byte constants.
    int deviceInfoSkip() const { return byteAt(REPLY_VALUE_OFFSET); }
    int deviceInfoLength() const { return deviceInfoSkip() + 45; }
    const uint8_t* deviceConstantsBytes() const { return value() + 1 + deviceInfoSkip(); }
    DeviceConstants deviceConstants() const;
    // Module reads: the system record is 142 + n bytes with n at reply byte 148.
    int systemRecordLength() const { return ::systemRecordLength(byteAt(REPLY_VALUE_OFFSET + SYSTEM_RECORD_FIXED_SIZE)); }
    SystemRecord systemRecord() const;
    ChannelRecord channelRecord() const;
    ArchiveChunkHeader archiveChunk() const;
    const uint8_t* archiveChunkData() const { return m_bytes + ARCHIVE_CHUNK_DATA_OFFSET; }

private:
    // One spare zero byte past the largest reply, so a read of up to four bytes that
    // starts inside the buffer never leaves it.
    uint8_t m_bytes[FRAME_BUFFER_SIZE + 4] = {};
    int m_length = 0;
};

#endif // REPLYFRAME_H
