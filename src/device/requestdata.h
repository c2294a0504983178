#ifndef REQUESTDATA_H
#define REQUESTDATA_H

// The heap records that travel between the user interface and the device layer.
// Header only.

#include "device/wire/wireformat.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the packed records are laid out little-endian");

constexpr int REQUEST_PAYLOAD_SIZE = 1025;
constexpr int SYSTEM_PARAM_SIZE = 1025;

// Value types name how many payload bytes a frame carries (see payloadSizeForValueType).
enum RequestValueType : int32_t {
    VALUE_TYPE_NONE = 0,
    VALUE_TYPE_BYTE = 2,
    VALUE_TYPE_FLOAT = 3,
    VALUE_TYPE_UINT32 = 6,
    VALUE_TYPE_BLOCK = 7,
    VALUE_TYPE_EQ_BAND = 11,
    VALUE_TYPE_CROSSOVER = 13,
    VALUE_TYPE_UPLOAD_CHUNK = 21,
    VALUE_TYPE_ROUTE_ROW = 29,
    VALUE_TYPE_ARCHIVE_READ = 30,
    VALUE_TYPE_ARCHIVE_WRITE = 31,
};

enum ReplyKind : int32_t {
    REPLY_KIND_NONE = 0,
    REPLY_KIND_BYTE = 2,
    REPLY_KIND_WORD32 = 3,
    REPLY_KIND_UINT16 = 5,
    REPLY_KIND_RECORD = 25,
    REPLY_KIND_HEARTBEAT = 28,
    // Until the device thread resolves a request of the user interface: the view it was
    // made in, stamped as it left the user interface.
    REPLY_KIND_MADE_IN_OUTPUT_VIEW = -1,
    REPLY_KIND_MADE_IN_INPUT_VIEW = -2,
};

enum SystemFunction : int32_t {
    SYSTEM_FUNCTION_SAVE_PRESET_FILE = 0,   // request; result: preset file not saved
    SYSTEM_FUNCTION_LOAD_PRESET_FILE = 1,   // request; result: one preset-file record
    SYSTEM_FUNCTION_PRESET_NOT_LOADED = 2,  // result: preset file not loaded
    SYSTEM_FUNCTION_CONNECT = 4,            // request; result: ConnectResult
    SYSTEM_FUNCTION_DISCONNECT = 5,         // request; result: disconnected
    SYSTEM_FUNCTION_READ_OUTPUT_MODULES = 7,
    SYSTEM_FUNCTION_IMPORT_ARCHIVE = 8,     // request; result: import progress
    SYSTEM_FUNCTION_EXPORT_ARCHIVE = 9,     // request; result: export progress
    SYSTEM_FUNCTION_BUSY_END = 10,
    SYSTEM_FUNCTION_BUSY_BEGIN = 11,
    SYSTEM_FUNCTION_READ_INPUT_MODULES = 12,
    SYSTEM_FUNCTION_READ_FAILED = 13,       // result: modules of a view read still missing
    SYSTEM_FUNCTION_WRITE_REFUSED = 14,     // result: the device refused a setting (once per burst)
    SYSTEM_FUNCTION_NOT_SENT = 15,          // result: a setting the link did not carry (one per write)
};

// Result 15: the attribute id (32 bits) at 0, byte 4 the view it was made in (1 the
// input view); byte 5 the length n of the value the device holds for it, known from a
// write the device acknowledged since the module was last read, or one written as the
// user ended the link (0: none), that value from byte 8.
constexpr int NOT_SENT_ATTRIBUTE_OFFSET = 0;
constexpr int NOT_SENT_VIEW_OFFSET = 4;
constexpr int NOT_SENT_LENGTH_OFFSET = 5;
constexpr int NOT_SENT_VALUE_OFFSET = 8;
constexpr int NOT_SENT_VALUE_MAX = 64;

// Result 13: byte 0 the view (1 the input view), byte 1 the count n, then the n
// channel codes whose records did not come (0 the system record, else the channel).
constexpr int READ_FAILED_VIEW_OFFSET = 0;
constexpr int READ_FAILED_COUNT_OFFSET = 1;
constexpr int READ_FAILED_CODES_OFFSET = 2;

enum ConnectResult : int32_t {
    CONNECT_RESULT_CONNECTED = 1,
    CONNECT_RESULT_TIMEOUT = 3,
    CONNECT_RESULT_NOT_FOUND = 4,
    CONNECT_RESULT_FIRMWARE_MISMATCH = 5,
};

// Reasons carried by the results "preset file not saved" (0) and "not loaded" (2).
enum PresetFileFailure : int32_t {
    PRESET_FILE_CANNOT_OPEN = 1,
    PRESET_FILE_WRITE_FAILED = 2,
    PRESET_FILE_BAD_FORMAT = 2,
    PRESET_FILE_UPLOAD_STOPPED = 3,
    PRESET_FILE_NOT_CONNECTED = 4,
    PRESET_FILE_NO_ANSWER = 5,
};

// Byte-packed: replyKind sits at offset 11. Copy packed fields into a local before
// passing them by reference (QCOMPARE, qMax, ...); never take their address.
#pragma pack(push, 1)
struct RequestData {
    int32_t valueType = 0;
    int32_t attrId = 0;
    uint8_t command = 0;
    uint8_t module = 0;
    uint8_t address = 0;
    int32_t replyKind = 0;
    uint8_t payload[REQUEST_PAYLOAD_SIZE] = {};
    int32_t payloadLength = 0;
};

struct SystemData {
    int32_t senderTag = 0;
    int32_t function = 0;
    uint8_t param[SYSTEM_PARAM_SIZE] = {};
};
#pragma pack(pop)

static_assert(sizeof(RequestData) == 1044, "RequestData is 1044 packed bytes");
static_assert(offsetof(RequestData, replyKind) == 11, "replyKind follows the address byte");
static_assert(offsetof(RequestData, payload) == 15, "payload follows replyKind");
static_assert(sizeof(SystemData) == 1033, "SystemData is 1033 packed bytes");

// Payload bytes that a frame of this value type carries, for the fixed-size types;
// value types 7, 21 and 31 take their length from the payload (framedPayloadSize).
constexpr int payloadSizeForValueType(int valueType)
{
    switch (valueType) {
    case 2: case 8: return 1;
    case 5: case 17: case 24: return 2;
    case 16: return 3;
    case 3: case 6: case 15: case 18: case 26: return 4;
    case 14: return 5;
    case 10: case 12: case 13: case 30: return 6;
    case 4: return 8;
    case 11: return 14;
    case 23: return 27;
    case 29: return 28;
    default: return 0;
    }
}

// Upload chunk (value type 21): the data length n is the int32 at payload bytes 129..132.
constexpr int UPLOAD_CHUNK_LENGTH_OFFSET = 129;

// A new zero-filled request; the sender fills the payload. Module, address and reply
// kind are the device layer's.
inline RequestData* newRequestData(int attrId, int valueType, uint8_t command = DEVICE_COMMAND_WRITE)
{
    auto* data = new RequestData;
    data->attrId = attrId;
    data->valueType = valueType;
    data->command = command;
    return data;
}

// ---- Pointers and copies kept in a record's byte area -------------------------------
// The program is 64-bit: a pointer takes sizeof(void*) bytes, always written and read
// through this pair, and a copy carried "behind the pointer" starts right after it.

constexpr int RECORD_POINTER_SIZE = int(sizeof(void*));

inline void storeRecordPointer(uint8_t* at, const void* pointer)
{
    std::memcpy(at, &pointer, sizeof(pointer));
}

template <typename T = void>
inline T* loadRecordPointer(const uint8_t* at)
{
    void* pointer = nullptr;
    std::memcpy(&pointer, at, sizeof(pointer));
    return static_cast<T*>(pointer);
}

// Reply kind 25 and result 1: code byte at 0, pointer at 1..8, the copy from byte 9.
constexpr int CARRIED_CODE_OFFSET = 0;
constexpr int CARRIED_POINTER_OFFSET = 1;
constexpr int CARRIED_COPY_OFFSET = CARRIED_POINTER_OFFSET + RECORD_POINTER_SIZE;

// Puts code, pointer and a copy of the record into one byte area; the pointer refers
// to the copy, so deleting the carrying record frees it.
inline void carryRecordCopy(uint8_t* area, int areaSize, uint8_t code, const void* record, int length)
{
    const int room = areaSize - CARRIED_COPY_OFFSET;
    if (length > room)
        length = room;
    if (length < 0)
        length = 0;
    area[CARRIED_CODE_OFFSET] = code;
    std::memcpy(area + CARRIED_COPY_OFFSET, record, size_t(length));
    storeRecordPointer(area + CARRIED_POINTER_OFFSET, area + CARRIED_COPY_OFFSET);
}

// Requests 0, 1, 8 and 9: the path pointer at bytes 0..7; request 0 adds the preset
// image pointer at bytes 8..15.
constexpr int SYSTEM_PATH_POINTER_OFFSET = 0;
constexpr int SYSTEM_IMAGE_POINTER_OFFSET = RECORD_POINTER_SIZE;

// A path travels as a heap buffer as long as it needs (UTF-8 and a NUL), never cut.
inline char* newPathBuffer(const QString& path)
{
    const QByteArray bytes = path.toUtf8();
    char* buffer = new char[size_t(bytes.size()) + 1];
    std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    buffer[bytes.size()] = '\0';
    return buffer;
}

inline QString pathFromBuffer(const char* buffer)
{
    return buffer ? QString::fromUtf8(buffer) : QString();
}

inline void setSystemPath(SystemData* data, const QString& path)
{
    storeRecordPointer(data->param + SYSTEM_PATH_POINTER_OFFSET, newPathBuffer(path));
}

inline QString systemPath(const SystemData* data)
{
    return pathFromBuffer(loadRecordPointer<char>(data->param + SYSTEM_PATH_POINTER_OFFSET));
}

inline void setSystemInt(SystemData* data, int32_t value)
{
    std::memcpy(data->param, &value, sizeof(value));
}

inline int32_t systemInt(const SystemData* data)
{
    int32_t value = 0;
    std::memcpy(&value, data->param, sizeof(value));
    return value;
}

// A request handed back to the user interface (on_systemFunc with isEmit) carries this
// bit in its sender tag; results never do, so the receiver never takes it for one.
constexpr int32_t SYSTEM_SENDER_HANDED_BACK = int32_t(0x40000000);

inline bool isHandedBackRequest(const SystemData* data)
{
    return (data->senderTag & SYSTEM_SENDER_HANDED_BACK) != 0;
}

// Frees a system request of the user interface with the path buffer and preset image
// that its param area points to.
inline void deleteSystemRequestData(SystemData* data)
{
    if (!data)
        return;
    switch (data->function) {
    case SYSTEM_FUNCTION_SAVE_PRESET_FILE:
        delete[] loadRecordPointer<uint8_t>(data->param + SYSTEM_IMAGE_POINTER_OFFSET);
        Q_FALLTHROUGH();
    case SYSTEM_FUNCTION_LOAD_PRESET_FILE:
    case SYSTEM_FUNCTION_IMPORT_ARCHIVE:
    case SYSTEM_FUNCTION_EXPORT_ARCHIVE:
        delete[] loadRecordPointer<char>(data->param + SYSTEM_PATH_POINTER_OFFSET);
        break;
    default:
        break;
    }
    delete data;
}

#endif // REQUESTDATA_H
