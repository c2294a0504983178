#include "transportharness.h"

#include "device/transport/communicationcomworker.h"
#include "platform/clock.h"
#include "support/logcapture.h"
#include "support/skippingclock.h"

#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Whether the end has bytes to read. Bytes written at the other end reach this one
// through a kernel work queue; a look waits for that work, so what is on its way has
// come by then.
bool readable(int descriptor)
{
    pollfd look { descriptor, POLLIN, 0 };
    return poll(&look, 1, 0) > 0 && (look.revents & POLLIN);
}

// A pseudo-terminal pair standing in for the device: the worker opens the slave by its
// name, the test reads and writes the master. A reader thread stamps each chunk the
// worker writes with the time it arrived, and answers the module reads that settle an
// answer in doubt, as the device would.
//
// The reader is a loop on the device layer's clock: while nothing is on its way it
// waits for a change anywhere, so that the clock does not move on past what the worker
// has just written before it has looked; it runs (the clock does not move on
// meanwhile) while the worker has bytes of it still to read; and bytes waiting at
// either end hold the clock until they have been read. It holds the slave open itself,
// to look at what is waiting there.
class PseudoTerminal
{
public:
    struct Chunk {
        qint64 atMs;
        QByteArray bytes;
    };

    PseudoTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        m_slaveName = QString::fromLocal8Bit(ptsname(m_master));
        m_slave = ::open(ptsname(m_master), O_RDWR | O_NOCTTY | O_NONBLOCK);
        SkippingClock::install().addDeadlines(this, [this] {
            return readable(m_master) || readable(m_slave) ? 0 : -1;
        });
        m_reader = std::thread([this] { readLoop(); });
    }

    ~PseudoTerminal()
    {
        SkippingClock::install().removeDeadlines(this);
        m_running = false;
        Clock::changed();
        if (m_reader.joinable())
            m_reader.join();
        if (m_slave >= 0)
            ::close(m_slave);
        if (m_master >= 0)
            ::close(m_master);
    }

    bool isOpen() const { return !m_slaveName.isEmpty() && m_slave >= 0; }
    QString slaveName() const { return m_slaveName; }

    bool write(const QByteArray& bytes) const
    {
        return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // The line settings of the pair, as the slave's opener left them.
    termios settings() const
    {
        termios attributes {};
        tcgetattr(m_master, &attributes);
        return attributes;
    }

    QByteArray received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QByteArray all;
        for (const Chunk& chunk : m_chunks)
            all += chunk.bytes;
        return all;
    }

    // When each copy of the frame was complete, in order; other bytes are skipped.
    QList<qint64> frameTimes(const QByteArray& frame) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return frameTimesLocked(frame);
    }

    // Has the reader thread write the reply as soon as the frame has come the given
    // number of times, so that a busy test thread cannot let the request time out.
    void answer(const QByteArray& frame, int copies, const QByteArray& reply)
    {
        answerInPieces(frame, copies, { reply });
    }

    // The same, the reply written in pieces a few milliseconds apart.
    void answerInPieces(const QByteArray& frame, int copies, const QList<QByteArray>& pieces)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.append({ frame, copies, pieces, -1, 0 });
    }

    // Waits until the frame has come the given number of times.
    bool waitForFrames(const QByteArray& frame, int copies) const
    {
        return SkippingClock::waitFor([&] { return frameTimes(frame).size() >= copies; }, REPLY_TIMEOUT_MS);
    }

    // The longest pause between two pieces of the reply to the frame.
    qint64 longestPieceGap(const QByteArray& frame) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Answer& answer : m_answers) {
            if (answer.frame == frame)
                return answer.longestGapMs;
        }
        return 0;
    }

    // When the reply to the frame was written; -1 until then.
    qint64 answeredAt(const QByteArray& frame) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Answer& answer : m_answers) {
            if (answer.frame == frame)
                return answer.writtenAtMs;
        }
        return -1;
    }

private:
    void readLoop()
    {
        const Clock::LoopScope onTheClock;
        char buffer[2048];
        while (m_running) {
            if (!readable(m_master)) {
                if (readable(m_slave))
                    std::this_thread::yield();
                else
                    SkippingClock::install().waitForChange(WATCH_MS);
                continue;
            }
            const ssize_t length = ::read(m_master, buffer, sizeof(buffer));
            if (length <= 0)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_chunks.append({ Clock::nowMs(), QByteArray(buffer, int(length)) });
            for (Answer& answer : m_answers) {
                if (answer.writtenAtMs >= 0 || frameTimesLocked(answer.frame).size() < answer.copies)
                    continue;
                qint64 lastAtMs = 0;
                for (int i = 0; i < answer.pieces.size(); ++i) {
                    if (i > 0) {
                        pauseBetweenPieces();
                        answer.longestGapMs = qMax(answer.longestGapMs, Clock::nowMs() - lastAtMs);
                    }
                    lastAtMs = Clock::nowMs();
                    write(answer.pieces.at(i));
                }
                answer.writtenAtMs = Clock::nowMs();
            }
            answerModuleReadsLocked();
        }
    }

    // Once the worker has read the piece before, so that the next comes in a read of
    // its own.
    void pauseBetweenPieces() const
    {
        while (readable(m_slave))
            std::this_thread::yield();
        Clock::sleepMs(PIECE_PAUSE_MS);
    }

    void answerModuleReadsLocked()
    {
        QByteArray all;
        for (const Chunk& chunk : m_chunks)
            all += chunk.bytes;
        const QByteArray read = frameOf(moduleReadOf(0)).left(7);
        for (int at = all.indexOf(read, m_scanned); at >= 0 && at + 9 <= all.size(); at = all.indexOf(read, m_scanned)) {
            write(moduleRecordReply(uint8_t(all.at(at + 7))));
            m_scanned = at + 9;
        }
    }

    QList<qint64> frameTimesLocked(const QByteArray& frame) const
    {
        QList<qint64> times;
        QByteArray all;
        int from = 0;
        for (const Chunk& chunk : m_chunks) {
            all += chunk.bytes;
            for (int at = all.indexOf(frame, from); at >= 0; at = all.indexOf(frame, from)) {
                times.append(chunk.atMs);
                from = at + frame.size();
            }
        }
        return times;
    }

    struct Answer {
        QByteArray frame;
        int copies;
        QList<QByteArray> pieces;
        qint64 writtenAtMs;
        qint64 longestGapMs;
    };
    static constexpr int PIECE_PAUSE_MS = 15;
    static constexpr int WATCH_MS = 20;

    int m_master = -1;
    int m_slave = -1;
    QString m_slaveName;
    std::atomic<bool> m_running { true };
    std::thread m_reader;
    mutable std::mutex m_mutex;  // guards m_chunks and m_answers
    QList<Chunk> m_chunks;
    QList<Answer> m_answers;
    int m_scanned = 0;  // module reads before this are answered
};

// The serial backend over the pair. The terminal is declared first so that it
// outlives the worker.
struct SerialLink {
    PseudoTerminal terminal;
    TransportHarness transport { COMMUNICATION_TYPE_COM };

    bool open()
    {
        if (!terminal.isOpen())
            return false;
        transport.manager->changeCommunicationInfo(QString(), new QString(terminal.slaveName()));
        return SkippingClock::waitFor([this] { return transport.manager->isConnected(); }, REPLY_TIMEOUT_MS);
    }
};

} // namespace

class TestComWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void portSettings();
    void silentDeviceTimesOut();
    void replyHandsBackTheHead();
    void splitRepliesCompleteOnce();
    void twoRepliesInOneRead();
    void missingPortHoldsRequests();
    void neverStartedWorkerOpensAndGoes();
};

// The periods pass on the skipping clock while a test waits and nothing is on its way.
// The pairs' readers run on it: it is in place before the first.
void TestComWorker::initTestCase()
{
    SkippingClock::install();
}

void TestComWorker::portSettings()
{
    LogCapture log;
    SerialLink link;
    QVERIFY(link.open());
    // Logged in the worker's thread just after the port is marked open.
    CLOCK_TRY_COMPARE(log.count("打开串口成功"), 1, REPLY_TIMEOUT_MS);
    QCOMPARE(link.transport.manager->connectionState(), int(CONNECT_STATUS_OPEN));

    const termios settings = link.terminal.settings();
    QCOMPARE(cfgetispeed(&settings), speed_t(B115200));
    QCOMPARE(cfgetospeed(&settings), speed_t(B115200));
    QCOMPARE(settings.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(settings.c_iflag & (IXON | IXOFF | IXANY), tcflag_t(0));
    // Raw: frames pass byte for byte.
    QCOMPARE(settings.c_lflag & ICANON, tcflag_t(0));
    QCOMPARE(settings.c_oflag & OPOST, tcflag_t(0));

    // The scan at start lists what the platform reports.
    QList<QString> present;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        present.append(info.portName());
    QCOMPARE(link.transport.manager->portNames(), present);
}

// Written at once, then on three acting ticks 300 ms apart, and handed back on the
// fourth.
void TestComWorker::silentDeviceTimesOut()
{
    LogCapture log;
    SerialLink link;
    QVERIFY(link.open());
    qint64 handedBackAt = -1;
    QObject::connect(link.transport.manager, &CommunicationManager::evt_recvMessage, link.transport.manager,
                     [&] { handedBackAt = Clock::nowMs(); });

    const RequestData data = readOf(0, 21);
    const qint64 sentAt = Clock::nowMs();
    SystemRequest* request = link.transport.send(data);
    QVERIFY(link.transport.waitForReplies(1, TIMEOUT_ROUND_MS));

    QCOMPARE(request->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(request->sendCount(), 4);
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), 1);
    QVERIFY(link.terminal.waitForFrames(frameOf(data), 4));
    QCOMPARE(link.terminal.received().size(), 4 * frameOf(data).size());
    // Three acting ticks after the first that resends: nine ticks, of which the first
    // may have been due before the send, where a write on every tick would take four.
    // Timed from the send, not by the copies' stamps, which a reader thread that a
    // loaded machine holds up takes late.
    const qint64 handBack = handedBackAt - sentAt;
    const int ticks = 3 * int(SendPacing::TICKS_PER_ACT) - 1;
    QVERIFY2(handBack >= ticks * SendPacing::SEND_TIMER_MS, qPrintable(QString::number(handBack)));

    // The first write came from queueing, not from a tick.
    const QStringList lines = log.lines();
    const int firstWrite = lines.indexOf(QRegularExpression("^msg len = .*"));
    QVERIFY(firstWrite >= 3);
    QCOMPARE(lines.at(firstWrite - 3), QStringLiteral("111"));
}

// The next reply answers the head; the request behind it goes out at once, and again
// on the next timer event since the reply restarts the tick count. Sent twice, its
// answer is in doubt: a module read of another module settles it, and the two come
// back one after the other. A tick that outruns the device on a held-up machine writes
// the head or the settle read again before its answer: such a round is let run out
// and another made.
void TestComWorker::replyHandsBackTheHead()
{
    LogCapture log;
    SerialLink link;
    QVERIFY(link.open());

    const QByteArray firstReply = deviceReplies().at(1);
    const QByteArray secondReply = deviceReplies().at(2);
    for (uint8_t round = 0; round < 5; ++round) {
        const int before = link.transport.replies.count();
        const RequestData firstData = requestAnsweredBy(1, round);
        const RequestData secondData = requestAnsweredBy(2, round);
        link.terminal.answer(frameOf(firstData), 1, firstReply);
        link.terminal.answer(frameOf(secondData), 2, secondReply);
        SystemRequest* first = link.transport.send(firstData);
        SystemRequest* second = link.transport.send(secondData);
        QVERIFY(link.transport.waitForHandBack(second, TIMEOUT_ROUND_MS));
        // Each request sent more than once comes back with a settle read after it.
        const int doubtful = int(first->sendCount() > 1) + int(second->sendCount() > 1);
        CLOCK_TRY_COMPARE(link.transport.replies.count() - before, 2 + doubtful, REPLY_TIMEOUT_MS);
        SystemRequest* settle = link.transport.returned().last();
        if (first->sendCount() > 1 || !settle->isSettleRead() || settle->sendCount() > 1)
            continue;

        QCOMPARE(link.transport.returned().mid(before), QList<SystemRequest*>({ first, second, settle }));
        QCOMPARE(recvBytes(settle), moduleRecordReply(0));
        QCOMPARE(first->status(), int(REQUEST_STATUS_ANSWERED));
        QCOMPARE(recvBytes(first), firstReply);
        // The request behind the head went out only once the head was answered.
        const QList<qint64> secondTimes = link.terminal.frameTimes(frameOf(secondData));
        QVERIFY(secondTimes.size() >= 2);
        QVERIFY(link.terminal.answeredAt(frameOf(firstData)) >= 0);
        QVERIFY(secondTimes.first() >= link.terminal.answeredAt(frameOf(firstData)));
        QCOMPARE(second->status(), int(REQUEST_STATUS_ANSWERED));
        QVERIFY(second->sendCount() >= 2);
        QCOMPARE(recvBytes(second), secondReply);

        // Bytes with nothing queued answer nothing.
        const int handedBack = link.transport.replies.count();
        QVERIFY(link.terminal.write(deviceReplies().at(0)));
        QVERIFY(log.waitFor("recv empty", REPLY_TIMEOUT_MS));
        QCOMPARE(link.transport.replies.count(), handedBack);
        return;
    }
    QFAIL("a tick wrote the head or the settle read again before its answer in every round");
}

// A reply that comes in two reads, cut anywhere, completes its request once, whole.
// A reader held up between the pieces for longer than a tick may meet the rule for a
// reply that stops coming in, which takes the first piece as it is: that cut is tried
// again.
void TestComWorker::splitRepliesCompleteOnce()
{
    SerialLink link;
    QVERIFY(link.open());
    int address = 0;
    const QList<QByteArray> replies = deviceReplies();
    for (int form = 0; form < replies.size(); ++form) {
        const QByteArray& reply = replies.at(form);
        for (int cut : replyCuts(reply)) {
            for (int attempt = 1;; ++attempt) {
                const RequestData data = requestAnsweredBy(form, uint8_t(address++));
                link.terminal.answerInPieces(frameOf(data), 1, { reply.left(cut), reply.mid(cut) });
                SystemRequest* request = link.transport.send(data);
                // Sent again by a late tick, it is settled by a module read first.
                QVERIFY(link.transport.waitForHandBack(request, TIMEOUT_ROUND_MS));
                QCOMPARE(link.transport.requestsReturned().last(), request);
                const bool heldUp = link.terminal.longestPieceGap(frameOf(data)) >= SendPacing::SEND_TIMER_MS;
                if (heldUp && recvBytes(request) != reply && attempt < 3)
                    continue;
                QCOMPARE(recvBytes(request), reply);
                QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
                break;
            }
        }
    }
    QCOMPARE(link.transport.requestsReturned().size(), address);
}

// Two replies in one read answer the head and the request written after it. Both
// are queued in one go in the worker's thread, before the bytes can be read. A head
// that a tick wrote again before the reply came has its answer in doubt, which the
// read does not meet: such a round is let run out and another made.
void TestComWorker::twoRepliesInOneRead()
{
    SerialLink link;
    QVERIFY(link.open());
    const QList<QByteArray> replies = deviceReplies();
    CommunicationWorker* worker = link.transport.manager->executor()->worker();
    for (uint8_t round = 0; round < 5; ++round) {
        const int before = link.transport.replies.count();
        const RequestData firstData = requestAnsweredBy(2, round);
        link.terminal.answer(frameOf(firstData), 1, replies.at(2) + replies.at(0));
        SystemRequest* first = link.transport.newRequest(firstData);
        SystemRequest* second = link.transport.newRequest(linkCommand(0x11));
        QMetaObject::invokeMethod(worker, [worker, first, second] {
            worker->on_sendPacket(first);
            worker->on_sendPacket(second);
        }, Qt::BlockingQueuedConnection);
        QVERIFY(link.transport.waitForHandBack(second, TIMEOUT_ROUND_MS));
        if (first->sendCount() > 1)
            continue;
        QCOMPARE(link.transport.returned().mid(before), QList<SystemRequest*>({ first, second }));
        QCOMPARE(recvBytes(first), replies.at(2));
        QCOMPARE(recvBytes(second), replies.at(0));
        return;
    }
    QFAIL("a tick wrote the head again before its reply in every round");
}

// A port that does not open sends nothing and hands nothing back; a later record that
// opens one lets the waiting request out on an acting tick.
void TestComWorker::missingPortHoldsRequests()
{
    LogCapture log;
    SerialLink link;
    link.transport.manager->changeCommunicationInfo(QString(), new QString(QStringLiteral("/dev/no-such-serial-port")));
    QVERIFY(log.waitFor("/dev/no-such-serial-port打开失败!", REPLY_TIMEOUT_MS));
    QVERIFY(!link.transport.manager->isConnected());
    QCOMPARE(link.transport.manager->connectionState(), int(CONNECT_STATUS_DISCONNECT));

    const RequestData data = readOf(0, 9);
    SystemRequest* request = link.transport.send(data);
    actingTick(link.transport.manager);
    QCOMPARE(link.transport.replies.count(), 0);
    QCOMPARE(request->sendCount(), 0);

    link.terminal.answer(frameOf(data), 1, deviceReplies().at(1));
    QVERIFY(link.open());
    QVERIFY(link.transport.waitForReplies(1));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QVERIFY(request->sendCount() < 4);
}

// Given a port without its thread ever running: no timers, the port closed with it.
void TestComWorker::neverStartedWorkerOpensAndGoes()
{
    LogCapture log;
    PseudoTerminal terminal;
    QVERIFY(terminal.isOpen());
    auto* worker = new CommunicationComWorker;
    worker->on_changeCommunicationInfo(new QString(terminal.slaveName()));
    QVERIFY(worker->isConnected());
    delete worker;
    QCOMPARE(log.count("打开串口成功"), 1);
    QCOMPARE(log.lines().filter("another thread"), QStringList());
}

QTEST_GUILESS_MAIN(TestComWorker)
#include "tst_comworker.moc"
