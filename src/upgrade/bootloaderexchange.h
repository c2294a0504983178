#ifndef BOOTLOADEREXCHANGE_H
#define BOOTLOADEREXCHANGE_H

#include "upgrade/bootloaderprotocol.h"
#include "upgrade/firmwarelayout.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <functional>

class FirmwareImageBuffer;
class HidBootloaderDevice;
class QSaveFile;

// The packet that opens the exchange: "cxxx", 4 zero bytes, the code bytes to send,
// the constant data length and load address (32-bit little-endian each) and the code
// image's byte at 0xFF; the rest zero.
struct UpgradeInfoPacket {
    explicit UpgradeInfoPacket(const FirmwareLayout& layout);

    uint8_t bytes[BOOTLOADER_PACKET_SIZE] = {};
};

// Writes a checked firmware file into an open bootloader: the information packet and
// its reply, the code stream (copied to "code.bin") and the constant stream in 4096-byte
// blocks of 16 reports, each block acknowledged, and the closing packet with "ok" or
// "er". Runs synchronously; it stops when the bootloader leaves the bus or gives no
// answer in time, and then sends nothing more.
class BootloaderExchange
{
public:
    enum class Status {
        Completed,
        // The bootloader declined a stream that the file carries: no stream was sent,
        // and the closing packet says "er".
        Declined,
        NoAnswer,
        Disconnected,
    };
    struct Outcome {
        Status status = Status::Completed;
        bool codeSent = false;       // a whole code stream went out
        bool constantsSent = false;  // a whole constant stream went out
        int errorCount = 0;          // blocks whose acknowledgement was not 'U'
    };

    static constexpr int DEFAULT_ANSWER_TIMEOUT_MS = 5000;

    BootloaderExchange(HidBootloaderDevice* device, const FirmwareImageBuffer& image, const FirmwareLayout& layout);

    void setAnswerTimeoutMs(int ms) { m_answerTimeoutMs = ms; }
    void setCodeCopyPath(const QString& path) { m_codeCopyPath = path; }
    // Called with 0 to 100 as the streams advance.
    void setProgressHandler(std::function<void(int)> handler) { m_progress = std::move(handler); }
    // Called while the exchange waits for an answer and after each block, so that the
    // caller can keep its window answering.
    void setWaitHandler(std::function<void()> handler) { m_wait = std::move(handler); }

    Outcome run();

private:
    bool send(const uint8_t* packet);
    bool receive();  // into m_packet
    bool sendStream(qint64 offset, uint32_t length, QSaveFile* copy);
    bool sendBlock(qint64 offset, QSaveFile* copy);
    bool receiveAcknowledgement();
    void sendClosing(bool failed);
    template <size_t N>
    void setMarker(const char (&marker)[N])
    {
        std::memcpy(m_packet, marker, N - 1);
    }
    void progress(int percent);

    HidBootloaderDevice* m_device;
    const FirmwareImageBuffer& m_image;
    FirmwareLayout m_layout;
    int m_answerTimeoutMs = DEFAULT_ANSWER_TIMEOUT_MS;
    QString m_codeCopyPath = QStringLiteral("code.bin");
    std::function<void(int)> m_progress;
    std::function<void()> m_wait;
    // The packet buffer of the exchange: the headers and the closing packet are
    // written over the last report read and keep its other bytes.
    uint8_t m_packet[BOOTLOADER_PACKET_SIZE] = {};
    Outcome m_outcome;
};

#endif // BOOTLOADEREXCHANGE_H
