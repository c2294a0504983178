/*
 * Plays the device side of a firmware upgrade, one output report at a time. An information packet
 * sets the two stream sizes, a marker packet opens a stream, and each report after it is taken as
 * data until the announced size, rounded up to whole blocks, has arrived. The information packet
 * must therefore come before the stream markers. Replies go back in the outcome for the bus to
 * deliver, and one mutex guards the scripts, the progress and the recorded packets.
 */
#include "support/simulatedbootloader.h"

#include "upgrade/bootloaderprotocol.h"

#include <QtEndian>

namespace {

int streamReports(uint32_t bytes)
{
    // A started block counts in full: one byte past a block boundary costs another
    // REPORTS_PER_BLOCK reports, while 0 bytes give 0 reports and so no stream at all.
    const uint32_t blocks = bytes / BOOTLOADER_BLOCK_SIZE + (bytes % BOOTLOADER_BLOCK_SIZE ? 1 : 0);
    return int(blocks) * REPORTS_PER_BLOCK;
}

QByteArray inputReport(const QByteArray& packet)
{
    return QByteArray(1, '\0') + packet;
}

} // namespace

QByteArray SimulatedBootloader::infoReply(bool takesCode, bool takesConstants)
{
    QByteArray packet(BOOTLOADER_PACKET_SIZE, '\0');
    for (int i = 0; i < packet.size(); ++i)
        packet[i] = char(0x40 + i);
    // The pattern goes in first, since the fields from here on overwrite parts of it.
    packet.replace(0, 4, INFO_MARKER);
    packet.replace(4, 4, QByteArray(4, '\0'));
    packet[ACCEPT_CODE_BYTE] = char(takesCode ? BOOTLOADER_ACCEPT : 'N');
    packet[ACCEPT_CONSTANTS_BYTE] = char(takesConstants ? BOOTLOADER_ACCEPT : 'N');
    return packet;
}

QByteArray SimulatedBootloader::acknowledgement(int index, bool accepted)
{
    QByteArray packet(BOOTLOADER_PACKET_SIZE, '\0');
    for (int i = 0; i < packet.size(); ++i)
        packet[i] = char(i * 3);
    qToLittleEndian<qint32>(index, packet.data());
    packet.replace(4, 4, "ack ");
    packet[BLOCK_ACCEPT_BYTE] = char(accepted ? BOOTLOADER_ACCEPT : 'N');
    return packet;
}

void SimulatedBootloader::setTakesStreams(bool code, bool constants)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_takesCode = code;
    m_takesConstants = constants;
}

void SimulatedBootloader::refuseBlock(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refusedBlocks.append(index);
}

void SimulatedBootloader::stopAnsweringAfter(int answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answerLimit = answers;
}

void SimulatedBootloader::vanishAtReport(int index)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_vanishAt = index;
}

SimOutcome SimulatedBootloader::handleOutputReport(const QByteArray& report)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SimOutcome outcome;
    // The count goes up even for the report that fails. The default of -1 matches no report, as
    // counting starts at 0.
    if (m_reports++ == m_vanishAt) {
        outcome.unplug = true;
        return outcome;
    }
    // Drops the report id and brings the rest to the fixed packet size, so the marker and field
    // reads below stay within the packet.
    const QByteArray packet = report.mid(1, BOOTLOADER_PACKET_SIZE).leftJustified(BOOTLOADER_PACKET_SIZE, '\0');

    if (m_state != State::Command) {
        (m_state == State::Code ? m_code : m_constants).append(packet);
        --m_streamReportsLeft;
        // The countdown starts at a multiple of REPORTS_PER_BLOCK, so it meets one again exactly
        // at a block's end. With 16 reports per block and two blocks, 32 falls to 16 after the
        // sixteenth report and to 0 after the last.
        if (m_streamReportsLeft % REPORTS_PER_BLOCK == 0) {
            // Not reset between streams: after two code blocks, the first constants block is
            // number 2. A refused block stays recorded and the stream runs on.
            const int block = m_blocks++;
            outcome.report = answer(acknowledgement(block, !m_refusedBlocks.contains(block)));
        }
        if (m_streamReportsLeft == 0)
            m_state = State::Command;
    } else if (packet.startsWith(CODE_MARKER)) {
        m_code.clear();
        // With 0 reports the state stays Command, so data sent anyway is tested against the
        // markers and otherwise counted as stray.
        m_streamReportsLeft = m_takesCode ? streamReports(m_codeBytes) : 0;
        if (m_streamReportsLeft > 0)
            m_state = State::Code;
    } else if (packet.startsWith(CONSTANTS_MARKER)) {
        m_constants.clear();
        m_streamReportsLeft = m_takesConstants ? streamReports(m_constantsBytes) : 0;
        if (m_streamReportsLeft > 0)
            m_state = State::Constants;
    } else if (packet.startsWith(FINAL_MARKER)) {
        m_final = packet.mid(FINAL_STATUS_BYTE, 2);
    } else if (packet.startsWith(INFO_MARKER)) {
        m_info = packet;
        m_codeBytes = qFromLittleEndian<quint32>(packet.constData() + 8);
        m_constantsBytes = qFromLittleEndian<quint32>(packet.constData() + 12);
        m_final.clear();
        outcome.report = answer(infoReply(m_takesCode, m_takesConstants));
    } else {
        ++m_strayPackets;
    }
    outcome.answered = !outcome.report.isEmpty();
    return outcome;
}

QByteArray SimulatedBootloader::answer(const QByteArray& packet)
{
    // A negative limit means no limit. Only the reply is withheld here; the caller has already
    // recorded the packet and moved on.
    if (m_answerLimit >= 0 && m_answers >= m_answerLimit)
        return {};
    ++m_answers;
    return inputReport(packet);
}

QByteArray SimulatedBootloader::infoPacket() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_info;
}

QByteArray SimulatedBootloader::codeStream() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_code;
}

QByteArray SimulatedBootloader::constantsStream() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_constants;
}

QByteArray SimulatedBootloader::finalStatus() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_final;
}

int SimulatedBootloader::reportCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_reports;
}

int SimulatedBootloader::strayPacketCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strayPackets;
}
