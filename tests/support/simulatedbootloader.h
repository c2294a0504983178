#ifndef SIMULATEDBOOTLOADER_H
#define SIMULATEDBOOTLOADER_H

// The processor's USB HID bootloader for tests, behind SimulatedHidBus: it takes the
// information packet, the code and constant streams in blocks of 16 reports and the
// closing packet, answers as the bootloader does, records what it was sent and can be
// scripted to refuse, fall silent or vanish.

#include "support/simulatedprocessor.h"

#include <QByteArray>
#include <mutex>

class SimulatedBootloader
{
public:
    // The information reply: bytes 8 and 9 'U' when the bootloader takes the code and
    // the constant stream ('N' otherwise), the others a fixed pattern.
    static QByteArray infoReply(bool takesCode, bool takesConstants);
    // The acknowledgement of block `index` (counted over the whole exchange from 0).
    static QByteArray acknowledgement(int index, bool accepted);

    // ---- Scripts --------------------------------------------------------------------
    void setTakesStreams(bool code, bool constants);
    void refuseBlock(int index);
    // Answers nothing more once it has given this many answers.
    void stopAnsweringAfter(int answers);
    // Output report `index` (from 0) fails and the bootloader leaves the bus.
    void vanishAtReport(int index);

    // The bus hands over each output report (report id and packet).
    SimOutcome handleOutputReport(const QByteArray& report);

    // ---- What it was sent -----------------------------------------------------------
    QByteArray infoPacket() const;       // the last information packet
    QByteArray codeStream() const;       // every data packet of the code stream
    QByteArray constantsStream() const;
    QByteArray finalStatus() const;      // "ok" or "er" of the closing packet; empty before
    int reportCount() const;             // output reports taken
    int strayPacketCount() const;        // packets outside a stream that it did not know

private:
    enum class State { Command, Code, Constants };

    QByteArray answer(const QByteArray& packet);  // with the silence script applied

    mutable std::mutex m_mutex;  // guards everything below
    bool m_takesCode = true;
    bool m_takesConstants = true;
    QList<int> m_refusedBlocks;
    int m_answerLimit = -1;
    int m_vanishAt = -1;
    State m_state = State::Command;
    uint32_t m_codeBytes = 0;
    uint32_t m_constantsBytes = 0;
    int m_streamReportsLeft = 0;
    int m_blocks = 0;
    int m_answers = 0;
    int m_reports = 0;
    int m_strayPackets = 0;
    QByteArray m_info;
    QByteArray m_code;
    QByteArray m_constants;
    QByteArray m_final;
};

#endif // SIMULATEDBOOTLOADER_H
