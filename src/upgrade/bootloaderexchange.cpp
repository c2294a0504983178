/*
 * Runs one firmware transfer over HID reports: run sends the information packet, reads which
 * streams the bootloader takes, then sends the code and constant streams and a closing packet. All
 * steps share m_packet, which holds the last reply and is partly overwritten to make the next
 * header, and m_outcome, where send and receive record why they failed. Callers therefore just
 * return when a step gives false. A refused block does not stop a stream; it is counted and turns
 * the closing packet into "er".
 */
#include "upgrade/bootloaderexchange.h"

#include "platform/clock.h"
#include "platform/hidlayer.h"
#include "upgrade/firmwareimagebuffer.h"
#include "upgrade/hidbootloaderdevice.h"

#include <QDebug>
#include <QSaveFile>
#include <QtEndian>

#include <cstring>

namespace {

constexpr int PRESENCE_CHECK_MS = 200;
constexpr int READ_RETRY_MS = 1;

} // namespace

UpgradeInfoPacket::UpgradeInfoPacket(const FirmwareLayout& layout)
{
    // The size less one leaves out the terminating zero, so "cxxx" fills bytes 0 to 3 and bytes 4
    // to 7 keep the zeros of the initialiser.
    std::memcpy(bytes, INFO_MARKER, sizeof(INFO_MARKER) - 1);
    qToLittleEndian<uint32_t>(layout.codeBytesToSend(), bytes + 8);
    qToLittleEndian<uint32_t>(layout.constantsLength, bytes + 12);
    qToLittleEndian<uint32_t>(layout.loadAddress, bytes + 16);
    bytes[20] = layout.codeByteFF;
}

BootloaderExchange::BootloaderExchange(HidBootloaderDevice* device, const FirmwareImageBuffer& image,
                                       const FirmwareLayout& layout)
    : m_device(device)
    , m_image(image)
    , m_layout(layout)
{
}

BootloaderExchange::Outcome BootloaderExchange::run()
{
    // The status starts as Completed, so each step that fails has to change it; a second run also
    // starts from a count of zero.
    m_outcome = Outcome();
    const UpgradeInfoPacket info(m_layout);
    std::memcpy(m_packet, info.bytes, BOOTLOADER_PACKET_SIZE);
    qDebug().noquote() << QString::asprintf("cxxx >>:%08X %08X %08X %02X", m_layout.codeBytesToSend(),
                                            m_layout.constantsLength, m_layout.loadAddress, m_layout.codeByteFF);
    if (!send(m_packet) || !receive())
        return m_outcome;
    qDebug().noquote() << QString::asprintf("cxxx <<:%02X %02X", m_packet[ACCEPT_CODE_BYTE],
                                            m_packet[ACCEPT_CONSTANTS_BYTE]);
    const bool takesCode = m_packet[ACCEPT_CODE_BYTE] == BOOTLOADER_ACCEPT;
    const bool takesConstants = m_packet[ACCEPT_CONSTANTS_BYTE] == BOOTLOADER_ACCEPT;
    // Half a firmware is worse than the old one: nothing goes in unless all of it can.
    if ((m_layout.hasCode() && !takesCode) || (m_layout.hasConstants() && !takesConstants)) {
        m_outcome.status = Status::Declined;
        sendClosing(true);
        return m_outcome;
    }

    if (m_layout.hasCode()) {
        // A copy of the reports for inspection; it plays no part in the exchange, and
        // an interrupted stream leaves the earlier copy in place.
        QSaveFile copy(m_codeCopyPath);
        QSaveFile* copyTarget = &copy;
        if (!copy.open(QIODevice::WriteOnly)) {
            qDebug() << "code.bin not written:" << copy.errorString();
            copyTarget = nullptr;
        }
        // The eight letters replace bytes 0 to 7 of the reply just read.
        setMarker(CODE_MARKER);
        if (!send(m_packet)
            || !sendStream(m_layout.codeOffset + CODE_STREAM_OFFSET, m_layout.codeBytesToSend(), copyTarget))
            return m_outcome;
        // sendStream stays below 100: with four full blocks it reports 0, 25, 50 and 75.
        progress(100);
        if (copyTarget && !copy.commit())
            qDebug() << "code.bin not written:" << copy.errorString();
        m_outcome.codeSent = true;
    }

    if (takesConstants) {
        setMarker(CONSTANTS_MARKER);
        if (!send(m_packet))
            return m_outcome;
        // Takes the display back from the 100 that the code stream left.
        progress(0);
        if (!sendStream(m_layout.constantsOffset, m_layout.constantsLength, nullptr))
            return m_outcome;
        progress(100);
        m_outcome.constantsSent = true;
    }

    sendClosing(m_outcome.errorCount != 0);
    return m_outcome;
}

// No reply is read after this packet. A failed send still reaches the caller, because send puts it
// into m_outcome.status.
void BootloaderExchange::sendClosing(bool failed)
{
    setMarker(FINAL_MARKER);
    std::memcpy(m_packet + FINAL_STATUS_BYTE, failed ? "er" : "ok", 2);
    send(m_packet);
}

bool BootloaderExchange::send(const uint8_t* packet)
{
    if (m_device->sendReport(packet))
        return true;
    // A failed write alone does not tell a silent bootloader from one that was unplugged, so the
    // bus is asked.
    m_outcome.status = m_device->isPresent() ? Status::NoAnswer : Status::Disconnected;
    return false;
}

// The bootloader answers a read once it has taken the report before; until then the
// read fails. A bootloader that has left the bus is noticed before the time is up.
bool BootloaderExchange::receive()
{
    const qint64 start = Clock::nowMs();
    qint64 lastPresenceCheck = 0;
    for (;;) {
        // The read comes before the time check, so even a timeout of 0 allows one attempt.
        if (m_device->readReport(m_packet))
            return true;
        const qint64 elapsed = Clock::nowMs() - start;
        if (elapsed >= m_answerTimeoutMs)
            break;
        if (elapsed - lastPresenceCheck >= PRESENCE_CHECK_MS) {
            lastPresenceCheck = elapsed;
            if (!m_device->isPresent()) {
                m_outcome.status = Status::Disconnected;
                return false;
            }
        }
        if (m_wait)
            m_wait();
        Hid::sleepMs(READ_RETRY_MS);
    }
    // The bootloader may have left since the last periodic check, so its presence is checked once
    // more before silence is reported.
    m_outcome.status = m_device->isPresent() ? Status::NoAnswer : Status::Disconnected;
    return false;
}

// Sends the stream block by block and waits for an acknowledgement after each. A length of 10000
// gives two full blocks (8192 bytes) and a third for the remaining 1808, also sent as 4096 bytes.
// A length of 0 sends nothing and succeeds.
bool BootloaderExchange::sendStream(qint64 offset, uint32_t length, QSaveFile* copy)
{
    const uint32_t fullBlocks = length / BOOTLOADER_BLOCK_SIZE;
    for (uint32_t block = 0; block < fullBlocks; ++block) {
        if (!sendBlock(offset + qint64(block) * BOOTLOADER_BLOCK_SIZE, copy) || !receiveAcknowledgement())
            return false;
        progress(int(block * 100 / fullBlocks));
        if (m_wait)
            m_wait();
    }
    if (length % BOOTLOADER_BLOCK_SIZE == 0)
        return true;
    // The last block is sent whole: what follows the stream fills it.
    return sendBlock(offset + qint64(fullBlocks) * BOOTLOADER_BLOCK_SIZE, copy) && receiveAcknowledgement();
}

bool BootloaderExchange::sendBlock(qint64 offset, QSaveFile* copy)
{
    uint8_t data[BOOTLOADER_PACKET_SIZE];
    for (int i = 0; i < REPORTS_PER_BLOCK; ++i) {
        m_image.copy(offset + qint64(i) * BOOTLOADER_PACKET_SIZE, data, BOOTLOADER_PACKET_SIZE);
        if (!send(data))
            return false;
        // The result is not tested here: QSaveFile remembers a write error and its commit then
        // fails.
        if (copy)
            copy->write(reinterpret_cast<const char*>(data), BOOTLOADER_PACKET_SIZE);
    }
    return true;
}

// False means that no answer came. An answer other than 'U' still returns true, so the stream goes
// on.
bool BootloaderExchange::receiveAcknowledgement()
{
    if (!receive())
        return false;
    if (m_packet[BLOCK_ACCEPT_BYTE] != BOOTLOADER_ACCEPT)
        ++m_outcome.errorCount;
    qDebug().noquote() << QString::asprintf("%02X", m_packet[BLOCK_ACCEPT_BYTE]);
    return true;
}

void BootloaderExchange::progress(int percent)
{
    // The handler is optional, and calling an empty std::function would throw.
    if (m_progress)
        m_progress(percent);
}
