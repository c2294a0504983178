#include "device/transport/replymatching.h"

#include "device/transport/devicecommand.h"

#include <QByteArray>
#include <QDebug>

namespace {

// Request frame: E0 A2, length, command, module, address, payload.
constexpr int FRAME_COMMAND = 4;
constexpr int FRAME_MODULE = 5;
constexpr int FRAME_ADDRESS = 6;
constexpr int FRAME_PAYLOAD = 7;
// Reply: the module at byte 5, the value from byte 7.
constexpr int REPLY_MODULE = 5;
constexpr int REPLY_VALUE = 7;

// Module-0 addresses whose reads the device answers with a value of a known layout.
constexpr uint8_t ADDRESS_LINK = 3;
constexpr uint8_t ADDRESS_READ_MODULE = 4;
constexpr uint8_t ADDRESS_VERSION = 9;
constexpr uint8_t ADDRESS_NOISE_GATE = 18;
constexpr uint8_t ADDRESS_HEARTBEAT = 21;
constexpr uint8_t ADDRESS_DEVICE_INFO = 0xF0;
constexpr uint8_t ADDRESS_ARCHIVE = 0xF1;

// A system record: 141 fixed bytes, then the length of its text.
constexpr int SYSTEM_RECORD_HEAD_BYTES = 142;
constexpr int HEARTBEAT_BYTES = 7;
constexpr int FLOAT_BYTES = 4;
constexpr int DEVICE_CONSTANTS_BYTES = 44;
constexpr int ARCHIVE_HEADER_BYTES = 6;

bool isOurFrame(const SystemRequest& request)
{
    const uint8_t* frame = request.sendBuffer();
    return request.getSendLength() > FRAME_PAYLOAD && frame[0] == 0xE0 && frame[1] == 0xA2;
}

// Whether a data reply of this length holds what a read of module 0 at the address
// gives back.
bool holdsSystemValue(uint8_t address, const uint8_t* reply, int length)
{
    const int value = length - REPLY_VALUE;
    switch (address) {
    case ADDRESS_VERSION:
        // A version text of at least one character.
        return value >= 1 && reply[REPLY_VALUE] != 0;
    case ADDRESS_NOISE_GATE:
        return value >= FLOAT_BYTES;
    case ADDRESS_HEARTBEAT:
        return value >= HEARTBEAT_BYTES;
    case ADDRESS_DEVICE_INFO:
        // n, n bytes not read, then the device constants.
        return value >= 1 && value >= 1 + reply[REPLY_VALUE] + DEVICE_CONSTANTS_BYTES;
    case ADDRESS_ARCHIVE:
        return value >= ARCHIVE_HEADER_BYTES;
    default:
        return value >= 1;
    }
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
    return isOurFrame(request) && frame[FRAME_COMMAND] == DEVICE_COMMAND_WRITE && frame[FRAME_MODULE] == 0
        && frame[FRAME_ADDRESS] == ADDRESS_LINK;
}

bool replyAnswersRequest(const SystemRequest& request, const uint8_t* reply, int length)
{
    if (!reply || length <= 0)
        return false;
    if (!isOurFrame(request))
        return true;
    const uint8_t* frame = request.sendBuffer();
    const uint8_t command = frame[FRAME_COMMAND];

    if (length >= 2 && reply[0] == 0xEE && reply[1] == 0xBB)
        return command == DEVICE_COMMAND_WRITE;
    if (length >= 2 && reply[0] == 0xEE && reply[1] == 0x55)
        return command == DEVICE_COMMAND_WRITE && !isLinkCommand(request);

    if (command != DEVICE_COMMAND_READ || length <= REPLY_MODULE)
        return false;
    const uint8_t module = frame[FRAME_MODULE];
    const uint8_t address = frame[FRAME_ADDRESS];
    if (module == 0 && address == ADDRESS_READ_MODULE) {
        // The system record is told from the other replies of module 0 by its fixed
        // part; a text cut short is the device layer's to judge.
        const uint8_t asked = frame[FRAME_PAYLOAD];
        return reply[REPLY_MODULE] == asked && (asked != 0 || length - REPLY_VALUE >= SYSTEM_RECORD_HEAD_BYTES);
    }
    if (reply[REPLY_MODULE] != module)
        return false;
    return module == 0 ? holdsSystemValue(address, reply, length) : length > REPLY_VALUE;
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
