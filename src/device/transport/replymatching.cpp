#include "device/transport/replymatching.h"

#include "device/wire/wireformat.h"

#include <QByteArray>
#include <QDebug>

namespace {

constexpr int REPLY_CHECKSUM_BYTES = FRAME_CHECKSUM_SIZE;

constexpr int VERSION_TEXT_BYTES = 30;
constexpr int HEARTBEAT_BYTES = 7;
constexpr int FLOAT_BYTES = 4;
constexpr int DEVICE_CONSTANTS_BYTES = 44;
constexpr int ARCHIVE_HEADER_BYTES = 6;
constexpr int ARCHIVE_LENGTH_AT = 2;  // trans_len, in the header
// A system record: 141 fixed bytes, the length n of its text, n text bytes.
constexpr int SYSTEM_RECORD_FIXED_BYTES = 141;
// The records of the other modules a module read gives back.
constexpr int CHANNEL_RECORD_BYTES = 238;
constexpr int ECHO_BYTES = 8;
constexpr int REVERB_BYTES = 11;
constexpr int DIRECT_VOLUME_BYTES = 4;

bool isOurFrame(const SystemRequest& request)
{
    const uint8_t* frame = request.sendBuffer();
    return request.getSendLength() > FRAME_PAYLOAD_OFFSET && frame[0] == FRAME_MARKER && frame[1] == FRAME_MARKER_A2;
}

// The value bytes a reply of this length carries, its checksum not counted.
int valueBytes(int length)
{
    return length - REPLY_VALUE_OFFSET - REPLY_CHECKSUM_BYTES;
}

// Whether a data reply holds exactly what a read of module 0 at the address gives
// back. The firmware text and the addresses of no known value have no length of
// their own: any value answers them.
bool holdsSystemValue(uint8_t address, const uint8_t* reply, int length)
{
    const int value = valueBytes(length);
    if (value < 1)
        return false;
    const uint8_t* bytes = reply + REPLY_VALUE_OFFSET;
    switch (address) {
    case ADDRESS_VERSION:
        // A version text of at least one character.
        return value == VERSION_TEXT_BYTES && bytes[0] != 0;
    case ADDRESS_NOISE_GATE:
        return value == FLOAT_BYTES;
    case ADDRESS_HEARTBEAT:
        return value == HEARTBEAT_BYTES;
    case ADDRESS_DSP_ENABLE:
    case ADDRESS_MAIN_SOURCE:
    case ADDRESS_MIXER_SOURCE:
        return value == 1;
    case ADDRESS_DEVICE_INFO:
        // n, n bytes not read, then the device constants.
        return value == 1 + bytes[0] + DEVICE_CONSTANTS_BYTES;
    case ADDRESS_ARCHIVE:
        return value >= ARCHIVE_HEADER_BYTES && value == ARCHIVE_HEADER_BYTES + bytes[ARCHIVE_LENGTH_AT];
    default:
        return true;
    }
}

// The record a module read of the module gives back, in bytes; 1 for a module of
// no known record.
int moduleRecordBytes(uint8_t module)
{
    if ((module >= 1 && module <= 16) || (module >= 0x80 && module <= 0x8D))
        return CHANNEL_RECORD_BYTES;
    switch (module) {
    case 0xC0: return ECHO_BYTES;
    case 0xC1: return REVERB_BYTES;
    case 0xC2: return DIRECT_VOLUME_BYTES;
    default: return 1;
    }
}

bool answersModuleRead(uint8_t asked, const uint8_t* reply, int length)
{
    if (reply[REPLY_MODULE_OFFSET] != asked)
        return false;
    const int value = valueBytes(length);
    if (asked != 0)
        return value >= moduleRecordBytes(asked);
    return value > SYSTEM_RECORD_FIXED_BYTES
        && value == SYSTEM_RECORD_FIXED_BYTES + 1 + reply[REPLY_VALUE_OFFSET + SYSTEM_RECORD_FIXED_BYTES];
}

bool isModuleRead(const SystemRequest& request)
{
    const uint8_t* frame = request.sendBuffer();
    return isOurFrame(request) && frame[FRAME_COMMAND_OFFSET] == DEVICE_COMMAND_READ && frame[FRAME_MODULE_OFFSET] == 0
        && frame[FRAME_ADDRESS_OFFSET] == ADDRESS_READ_MODULE;
}

} // namespace

SystemRequest* waitingRequest(const QList<void*>& queue)
{
    if (queue.isEmpty())
        return nullptr;
    auto* head = static_cast<SystemRequest*>(queue.first());
    return head->sendCount() > 0 ? head : nullptr;
}

bool isLinkCommand(const SystemRequest& request)
{
    const uint8_t* frame = request.sendBuffer();
    return isOurFrame(request) && frame[FRAME_COMMAND_OFFSET] == DEVICE_COMMAND_WRITE && frame[FRAME_MODULE_OFFSET] == 0
        && frame[FRAME_ADDRESS_OFFSET] == ADDRESS_LINK;
}

bool isLinkDownCommand(const SystemRequest& request)
{
    return isLinkCommand(request) && request.getSendLength() > FRAME_PAYLOAD_OFFSET + 1
        && request.sendBuffer()[FRAME_PAYLOAD_OFFSET] == LINK_COMMAND_DOWN;
}

bool isWrite(const SystemRequest& request)
{
    return isOurFrame(request) && request.sendBuffer()[FRAME_COMMAND_OFFSET] == DEVICE_COMMAND_WRITE;
}

int answeredModule(const SystemRequest& request)
{
    if (!isOurFrame(request))
        return -1;
    if (isModuleRead(request))
        return request.getSendLength() > FRAME_PAYLOAD_OFFSET ? request.sendBuffer()[FRAME_PAYLOAD_OFFSET] : -1;
    return request.sendBuffer()[FRAME_MODULE_OFFSET];
}

void writeModuleReadFrame(SystemRequest* request, uint8_t module)
{
    uint8_t* frame = request->sendBuffer();
    frame[0] = FRAME_MARKER;
    frame[1] = FRAME_MARKER_A2;
    frame[FRAME_LENGTH_OFFSET] = FRAME_LENGTH_FIELD_EXTRA + 1;  // and the one payload byte
    frame[FRAME_LENGTH_OFFSET + 1] = 0;
    frame[FRAME_COMMAND_OFFSET] = DEVICE_COMMAND_READ;
    frame[FRAME_MODULE_OFFSET] = SYSTEM_MODULE;
    frame[FRAME_ADDRESS_OFFSET] = ADDRESS_READ_MODULE;
    frame[FRAME_PAYLOAD_OFFSET] = module;
    frame[FRAME_PAYLOAD_OFFSET + 1] = frameChecksum8(DEVICE_COMMAND_READ, SYSTEM_MODULE, ADDRESS_READ_MODULE, &module, 1);
    request->setSendLength(FRAME_PAYLOAD_OFFSET + 1 + FRAME_CHECKSUM_SIZE);
}

bool replyAnswersRequest(const SystemRequest& request, const uint8_t* reply, int length)
{
    if (!reply || length <= 0)
        return false;
    if (!isOurFrame(request))
        return true;
    const uint8_t* frame = request.sendBuffer();
    const uint8_t command = frame[FRAME_COMMAND_OFFSET];

    if (isWriteAnswer(reply, length))
        return command == DEVICE_COMMAND_WRITE && (!isRefusal(reply, length) || !isLinkCommand(request));

    if (command != DEVICE_COMMAND_READ || length <= REPLY_MODULE_OFFSET)
        return false;
    if (isModuleRead(request))
        return answersModuleRead(frame[FRAME_PAYLOAD_OFFSET], reply, length);
    const uint8_t module = frame[FRAME_MODULE_OFFSET];
    if (reply[REPLY_MODULE_OFFSET] != module)
        return false;
    return module == 0 ? holdsSystemValue(frame[FRAME_ADDRESS_OFFSET], reply, length) : length > REPLY_VALUE_OFFSET;
}

bool acceptReply(SystemRequest& request, const uint8_t* reply, int length)
{
    if (replyAnswersRequest(request, reply, length))
        return true;
    const QByteArray head(reinterpret_cast<const char*>(reply), qBound(0, length, 8));
    qDebug() << "应答不符,丢弃" << head.toHex(' ') << length;
    request.countUnmatchedReply();
    return false;
}
