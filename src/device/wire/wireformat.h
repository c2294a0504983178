#ifndef WIREFORMAT_H
#define WIREFORMAT_H

// The processor's wire format, one home for the encoder, the reply frames and the
// reply matching. A request frame: E0 A2, its length field (little-endian: the bytes
// from the command on), command, module, address, payload, checksum (the 8-bit sum of
// E0, command, module, address and payload). A reply is either a data reply laid out
// as a request frame, or a write's answer: EE BB (taken) or EE 55 (refused).

#include <cstdint>

constexpr uint8_t FRAME_MARKER = 0xE0;
constexpr uint8_t FRAME_MARKER_A2 = 0xA2;
constexpr uint8_t FRAME_MARKER_A1 = 0xA1;  // older encoders only

// Byte offsets in a request frame and in a data reply alike.
constexpr int FRAME_LENGTH_OFFSET = 2;
constexpr int FRAME_COMMAND_OFFSET = 4;
constexpr int FRAME_MODULE_OFFSET = 5;
constexpr int FRAME_ADDRESS_OFFSET = 6;
constexpr int FRAME_PAYLOAD_OFFSET = 7;
constexpr int FRAME_HEADER_SIZE = 7;  // marker, length field, command, module, address
constexpr int FRAME_CHECKSUM_SIZE = 1;
// The length field counts command, module, address, payload and checksum.
constexpr int FRAME_LENGTH_FIELD_EXTRA = 4;
// A reply's value: where a request frame has its payload.
constexpr int REPLY_COMMAND_OFFSET = FRAME_COMMAND_OFFSET;
constexpr int REPLY_MODULE_OFFSET = FRAME_MODULE_OFFSET;
constexpr int REPLY_VALUE_OFFSET = FRAME_PAYLOAD_OFFSET;

// The command byte of a request frame; the transport tells a reply's request by it.
enum DeviceCommand : uint8_t {
    DEVICE_COMMAND_READ = 0xB0,
    DEVICE_COMMAND_WRITE = 0xB7,
};

// The answers of a write.
constexpr uint8_t WRITE_ANSWER_MARKER = 0xEE;
constexpr uint8_t WRITE_TAKEN = 0xBB;
constexpr uint8_t WRITE_REFUSED = 0x55;

inline bool isWriteAnswer(const uint8_t* reply, int length)
{
    return reply && length >= 2 && reply[0] == WRITE_ANSWER_MARKER
        && (reply[1] == WRITE_TAKEN || reply[1] == WRITE_REFUSED);
}

inline bool isRefusal(const uint8_t* reply, int length)
{
    return isWriteAnswer(reply, length) && reply[1] == WRITE_REFUSED;
}

// The two bytes that can start a reply.
inline bool startsReply(uint8_t first, uint8_t second)
{
    return (first == FRAME_MARKER && second == FRAME_MARKER_A2)
        || (first == WRITE_ANSWER_MARKER && (second == WRITE_TAKEN || second == WRITE_REFUSED));
}

// The addresses of module 0, the system module, that the link and the reply matching
// know by number.
constexpr uint8_t SYSTEM_MODULE = 0;
constexpr uint8_t ADDRESS_LINK = 3;
constexpr uint8_t ADDRESS_READ_MODULE = 4;
constexpr uint8_t ADDRESS_VERSION = 9;
constexpr uint8_t ADDRESS_NOISE_GATE = 18;
constexpr uint8_t ADDRESS_HEARTBEAT = 21;
constexpr uint8_t ADDRESS_DSP_ENABLE = 39;
constexpr uint8_t ADDRESS_MAIN_SOURCE = 64;
constexpr uint8_t ADDRESS_MIXER_SOURCE = 65;
constexpr uint8_t ADDRESS_DEVICE_INFO = 0xF0;
constexpr uint8_t ADDRESS_ARCHIVE = 0xF1;

// Values of the link command (module 0, address 3).
constexpr uint8_t LINK_COMMAND_UP = 0x11;
constexpr uint8_t LINK_COMMAND_DOWN = 0xAA;

// The checksum of a request frame with this header and payload.
uint8_t frameChecksum8(uint8_t command, uint8_t module, uint8_t address, const uint8_t* payload, int size);

#endif // WIREFORMAT_H
