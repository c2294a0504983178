#include "transportharness.h"

#include "device/transport/communicationtcpworker.h"
#include "platform/clock.h"
#include "support/logcapture.h"
#include "support/skippingclock.h"

#include <QFile>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <atomic>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace {

// The reconnect period of the test that is about it, shortened.
constexpr int RECONNECT_PERIOD_MS = 1500;

// Whether the kernel still carries something between a peer listening on the port and
// the worker: a connection being made, taken down or not yet accepted, or bytes not yet
// read or not yet acknowledged. The skipping clock sees none of it as something to wait
// for. From /proc/net/tcp, the IPv4 sockets of this network.
bool kernelCarries(quint16 port)
{
    enum { ESTABLISHED = 1, FIN_WAIT2 = 5, TIME_WAIT = 6, CLOSE = 7, CLOSE_WAIT = 8, LISTEN = 10 };
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return true;
    const auto portOf = [](const QByteArray& address) {
        return quint16(address.mid(address.indexOf(':') + 1).toUInt(nullptr, 16));
    };
    const QList<QByteArray> rows = table.readAll().split('\n');
    for (int i = 1; i < rows.size(); ++i) {
        // sl local_address rem_address st tx_queue:rx_queue ...
        const QList<QByteArray> fields = rows.at(i).simplified().split(' ');
        if (fields.size() < 5 || (portOf(fields.at(1)) != port && portOf(fields.at(2)) != port))
            continue;
        const int state = fields.at(3).toInt(nullptr, 16);
        const QList<QByteArray> queues = fields.at(4).split(':');
        const bool unacknowledged = queues.value(0).toUInt(nullptr, 16) != 0;
        const bool unread = queues.value(1).toUInt(nullptr, 16) != 0;
        if (state == LISTEN) {
            // Its unread: the connections not accepted yet.
            if (unread)
                return true;
        } else if (state != TIME_WAIT && state != CLOSE) {
            const bool between = state != ESTABLISHED && state != FIN_WAIT2 && state != CLOSE_WAIT;
            if (between || unacknowledged || unread)
                return true;
        }
    }
    return false;
}

// A loopback peer standing in for the device: takes the worker's connections and
// collects what arrives on the latest one. It answers the module reads that settle an
// answer in doubt, as the device would.
//
// On the skipping clock it holds the clock while the kernel carries something between
// the two, and, once the worker has written to it, while the test may still answer the
// worker itself: a test answers within its own steps, which the worker's ticks must not
// outrun. A peer that is to stay silent lets the clock move.
class LoopbackPeer
{
public:
    explicit LoopbackPeer(quint16 port = 0)
    {
        m_server.listen(QHostAddress::LocalHost, port);
        m_port = m_server.serverPort();
        SkippingClock::install().addDeadlines(this, [this] {
            return (m_answers && m_heard) || kernelCarries(m_port) ? 0 : -1;
        });
    }
    ~LoopbackPeer() { SkippingClock::install().removeDeadlines(this); }

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_port; }
    int connections() const { return m_connections; }
    void staySilent() { m_answers = false; }

    // Waits for the next connection of the worker.
    bool accept(int timeoutMs = REPLY_TIMEOUT_MS)
    {
        if (!SkippingClock::waitFor([this] { return m_server.hasPendingConnections(); }, timeoutMs))
            return false;
        m_socket = m_server.nextPendingConnection();
        // Each reply goes out as it is written, a piece too.
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        ++m_connections;
        QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] {
            m_received += m_socket->readAll();
            m_heard = !m_received.isEmpty();
            // Acknowledged at once: the acknowledgement tells that the bytes have come.
            const int on = 1;
            setsockopt(int(m_socket->socketDescriptor()), IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
            answerModuleReads();
        });
        return true;
    }

    // Waits until at least the given number of bytes has arrived on the connection.
    bool waitForBytes(int count, int timeoutMs = REPLY_TIMEOUT_MS)
    {
        return SkippingClock::waitFor([&] { return m_received.size() >= count; }, timeoutMs);
    }

    void reply(const QByteArray& bytes)
    {
        m_socket->write(bytes);
        m_socket->flush();
    }

    void hangUp() { m_socket->disconnectFromHost(); }

    QByteArray received() const { return m_received; }
    bool hasPendingConnections() const { return m_server.hasPendingConnections(); }

private:
    void answerModuleReads()
    {
        const QByteArray read = frameOf(moduleReadOf(0)).left(7);
        for (int at = m_received.indexOf(read, m_scanned); at >= 0 && at + 9 <= m_received.size();
             at = m_received.indexOf(read, m_scanned)) {
            reply(moduleRecordReply(uint8_t(m_received.at(at + 7))));
            m_scanned = at + 9;
        }
    }

    QTcpServer m_server;
    quint16 m_port = 0;
    std::atomic<bool> m_answers { true };
    std::atomic<bool> m_heard { false };  // the worker has written to it
    QPointer<QTcpSocket> m_socket;  // owned by m_server
    QByteArray m_received;
    int m_scanned = 0;  // module reads before this are answered
    int m_connections = 0;
};

// The TCP backend, connected to a peer.
struct TcpLink {
    LoopbackPeer peer;
    TransportHarness transport { COMMUNICATION_TYPE_TCP };

    void connectTo(quint16 port)
    {
        transport.manager->changeCommunicationInfo(QString(), new TcpConnectInfo { QStringLiteral("127.0.0.1"), port });
    }

    bool connect()
    {
        if (!peer.isListening())
            return false;
        connectTo(peer.port());
        return peer.accept() && waitConnected();
    }

    bool waitConnected()
    {
        return SkippingClock::waitFor([&] { return transport.manager->isConnected(); }, REPLY_TIMEOUT_MS);
    }
};

const QByteArray IGNORED_MESSAGE = QByteArray::fromHex("BE702200");

// The bytes dropped as answering nothing, as the log tells them ("recv empty N").
int droppedBytes(const LogCapture& log)
{
    int bytes = 0;
    for (const QString& line : log.lines()) {
        if (line.startsWith(QLatin1String("recv empty")))
            bytes += line.section(QLatin1Char(' '), 2).toInt();
    }
    return bytes;
}

} // namespace

class TestTcpWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void requestAnswered();
    void ignoredDeviceMessage();
    void splitRepliesCompleteOnce();
    void twoRepliesInOneChunk();
    void silentPeerTimesOut();
    void requestBeforeConnecting();
    void refusedPortRetriedAfterThePeriod();
    void lostConnectionMadeAgain();
    void newRecordReplacesTheSocket();
    void neverStartedWorkerConnectsAndGoes();
};

// The periods pass on the skipping clock while a test waits and nothing is on its way.
void TestTcpWorker::initTestCase()
{
    SkippingClock::install();
}

void TestTcpWorker::requestAnswered()
{
    LogCapture log;
    TcpLink link;
    QVERIFY(link.connect());
    QCOMPARE(link.transport.manager->connectionState(), int(CONNECT_STATUS_OPEN));
    QCOMPARE(log.count(QStringLiteral("ip = 127.0.0.1 port = %1").arg(link.peer.port())), 1);
    QVERIFY(log.waitFor("on_socketConnected", REPLY_TIMEOUT_MS));

    const RequestData data = readOf(0, 9);
    SystemRequest* request = link.transport.send(data);
    QVERIFY(link.peer.waitForBytes(frameOf(data).size()));
    // A test thread held up for three acting ticks sees a resend as well.
    QVERIFY(link.peer.received().startsWith(frameOf(data)));
    const QByteArray reply = deviceReplies().at(1);
    link.peer.reply(reply);
    QVERIFY(link.transport.waitForReplies(1));

    // Sent again, it comes back with a settle read.
    QCOMPARE(link.transport.requestsReturned(), QList<SystemRequest*>({ request }));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QVERIFY(request->sendCount() < 4);
    QCOMPARE(recvBytes(request), reply);
}

// BE 70 22 00 alone answers nothing, nor where it starts a longer chunk: the byte
// after it is no frame of the device's and is dropped; the reply after it answers.
void TestTcpWorker::ignoredDeviceMessage()
{
    LogCapture log;
    TcpLink link;
    QVERIFY(link.connect());

    link.peer.reply(IGNORED_MESSAGE);
    QVERIFY(log.waitFor("on_recvMessage", REPLY_TIMEOUT_MS));

    const RequestData data = readOf(0, 9);
    SystemRequest* request = link.transport.send(data);
    QVERIFY(link.peer.waitForBytes(frameOf(data).size()));
    link.peer.reply(IGNORED_MESSAGE);
    CLOCK_TRY_COMPARE(log.count("on_recvMessage"), 2, REPLY_TIMEOUT_MS);
    link.peer.reply(IGNORED_MESSAGE + hexBytes("01"));
    CLOCK_TRY_COMPARE(log.count("丢弃无效字节"), 1, REPLY_TIMEOUT_MS);
    const QByteArray reply = deviceReplies().at(1);
    link.peer.reply(reply);
    // Sent again by a late tick, it is settled by a module read first.
    QVERIFY(link.transport.waitForHandBack(request));

    QCOMPARE(link.transport.requestsReturned(), QList<SystemRequest*> { request });
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(recvBytes(request), reply);

    // Nothing is out any more once the settle read has come back too and the peer's
    // answers to its further copies, if any, have been dropped: nothing else was.
    const bool settled = request->sendCount() > 1;
    CLOCK_TRY_COMPARE(link.transport.settleReads().size(), settled ? 1 : 0, REPLY_TIMEOUT_MS);
    const int furtherCopies = settled ? link.transport.settleReads().first()->sendCount() - 1 : 0;
    CLOCK_TRY_COMPARE(droppedBytes(log), furtherCopies * int(moduleRecordReply(1).size()), REPLY_TIMEOUT_MS);

    const int handedBack = link.transport.replies.count();
    const int dropped = droppedBytes(log);
    link.peer.reply(deviceReplies().at(0));
    CLOCK_TRY_COMPARE(droppedBytes(log), dropped + int(deviceReplies().at(0).size()), REPLY_TIMEOUT_MS);
    QCOMPARE(link.transport.replies.count(), handedBack);
}

// A reply that comes in two chunks, cut anywhere, completes its request once, whole.
// A test held up between the chunks for longer than a tick may meet the rule for a
// reply that stops coming in, which takes the first chunk as it is: that cut is tried
// again.
void TestTcpWorker::splitRepliesCompleteOnce()
{
    LogCapture log;
    TcpLink link;
    QVERIFY(link.connect());
    int address = 0;
    const QList<QByteArray> replies = deviceReplies();
    for (int form = 0; form < replies.size(); ++form) {
        const QByteArray& reply = replies.at(form);
        for (int cut : replyCuts(reply)) {
            for (int attempt = 1;; ++attempt) {
                const RequestData data = requestAnsweredBy(form, uint8_t(address++));
                const int before = link.peer.received().size();
                SystemRequest* request = link.transport.send(data);
                QVERIFY(link.peer.waitForBytes(before + frameOf(data).size()));
                // The worker has read the first piece when it tells of the bytes.
                const int reads = log.count("on_recvMessage");
                const qint64 firstAtMs = Clock::nowMs();
                link.peer.reply(reply.left(cut));
                CLOCK_TRY_COMPARE(log.count("on_recvMessage"), reads + 1, REPLY_TIMEOUT_MS);
                const bool heldUp = Clock::nowMs() - firstAtMs >= SendPacing::SEND_TIMER_MS;
                link.peer.reply(reply.mid(cut));
                // Sent again by a late tick, it is settled by a module read first.
                QVERIFY(link.transport.waitForHandBack(request, TIMEOUT_ROUND_MS));
                QCOMPARE(link.transport.requestsReturned().last(), request);
                if (heldUp && recvBytes(request) != reply && attempt < 3)
                    continue;
                QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
                QCOMPARE(recvBytes(request), reply);
                break;
            }
        }
    }
    QCOMPARE(link.transport.requestsReturned().size(), address);
}

// Two replies in one chunk answer the head and the request written after it. A head
// that a tick wrote again before the chunk came has its answer in doubt, which the
// chunk does not meet: such a round is let run out and another made.
void TestTcpWorker::twoRepliesInOneChunk()
{
    TcpLink link;
    QVERIFY(link.connect());
    const QList<QByteArray> replies = deviceReplies();
    const RequestData firstData = linkCommand(0x11);
    for (uint8_t round = 0; round < 5; ++round) {
        const int before = link.transport.replies.count();
        const int received = link.peer.received().size();
        SystemRequest* first = link.transport.send(firstData);
        SystemRequest* second = link.transport.send(requestAnsweredBy(2, round));
        QVERIFY(link.peer.waitForBytes(received + frameOf(firstData).size()));
        link.peer.reply(replies.at(0) + replies.at(2));
        QVERIFY(link.transport.waitForHandBack(second, TIMEOUT_ROUND_MS));
        if (first->sendCount() > 1)
            continue;
        QCOMPARE(link.transport.returned().mid(before), QList<SystemRequest*>({ first, second }));
        QCOMPARE(recvBytes(first), replies.at(0));
        QCOMPARE(recvBytes(second), replies.at(2));
        return;
    }
    QFAIL("a tick wrote the head again before its reply in every round");
}

void TestTcpWorker::silentPeerTimesOut()
{
    LogCapture log;
    TcpLink link;
    link.peer.staySilent();
    QVERIFY(link.connect());

    const RequestData data = readOf(0, 21);
    SystemRequest* request = link.transport.send(data);
    QVERIFY(link.transport.waitForReplies(1, TIMEOUT_ROUND_MS));

    QCOMPARE(request->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(request->sendCount(), 4);
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), 1);
    QVERIFY(link.peer.waitForBytes(4 * frameOf(data).size()));
    QCOMPARE(link.peer.received(), frameOf(data).repeated(4));
    QVERIFY(link.transport.manager->isConnected());
}

// Queued with no socket, the request waits unsent; it goes out once connected.
void TestTcpWorker::requestBeforeConnecting()
{
    TcpLink link;
    const RequestData data = readOf(0, 9);
    SystemRequest* request = link.transport.send(data);
    drainWorker(link.transport.manager);
    QCOMPARE(request->sendCount(), 0);

    QVERIFY(link.connect());
    QVERIFY(link.peer.waitForBytes(frameOf(data).size()));
    QVERIFY(link.peer.received().startsWith(frameOf(data)));
    link.peer.reply(deviceReplies().at(1));
    QVERIFY(link.transport.waitForReplies(1));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QVERIFY(request->sendCount() >= 1 && request->sendCount() < 4);
}

// A refused attempt is not repeated at once: the next one, which finds the peer
// listening from right after the refusal, comes only after the reconnect period.
void TestTcpWorker::refusedPortRetriedAfterThePeriod()
{
    LogCapture log;
    TransportHarness transport(COMMUNICATION_TYPE_TCP);
    qobject_cast<CommunicationTcpWorker*>(transport.manager->executor()->worker())
        ->setReconnectPeriod(RECONNECT_PERIOD_MS);
    const quint16 port = refusingPort();
    // The timer starts after the refusal, which comes after this.
    const qint64 askedAtMs = Clock::nowMs();
    transport.manager->changeCommunicationInfo(QString(), new TcpConnectInfo { QStringLiteral("127.0.0.1"), port });
    QVERIFY(log.waitFor("on_socketError", REPLY_TIMEOUT_MS));
    QVERIFY(log.waitFor("clientState : UnconnectedState", REPLY_TIMEOUT_MS));
    QVERIFY(!transport.manager->isConnected());

    const RequestData data = readOf(0, 9);
    SystemRequest* request = transport.send(data);
    LoopbackPeer peer(port);
    QVERIFY(peer.isListening());
    QVERIFY(peer.accept(RECONNECT_PERIOD_MS + REPLY_TIMEOUT_MS));
    const qint64 elapsedMs = Clock::nowMs() - askedAtMs;
    QVERIFY2(elapsedMs >= RECONNECT_PERIOD_MS, qPrintable(QString::number(elapsedMs)));
    QCOMPARE(log.count("clientState : ConnectingState"), 2);

    QVERIFY(peer.waitForBytes(frameOf(data).size()));
    peer.reply(deviceReplies().at(1));
    QVERIFY(transport.waitForReplies(1));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
}

// A connection the peer ends is made again at once, not after the reconnect period.
void TestTcpWorker::lostConnectionMadeAgain()
{
    LogCapture log;
    TcpLink link;
    QVERIFY(link.connect());

    const qint64 hungUpAtMs = Clock::nowMs();
    link.peer.hangUp();
    QVERIFY(log.waitFor("on_socketDisconnected", REPLY_TIMEOUT_MS));
    QVERIFY(link.peer.accept(CommunicationTcpWorker::RECONNECT_PERIOD_MS / 2));
    QVERIFY(Clock::nowMs() - hungUpAtMs < CommunicationTcpWorker::RECONNECT_PERIOD_MS);
    QVERIFY(link.waitConnected());

    const RequestData data = requestAnsweredBy(2, 0);
    SystemRequest* request = link.transport.send(data);
    QVERIFY(link.peer.waitForBytes(frameOf(data).size()));
    link.peer.reply(deviceReplies().at(2));
    QVERIFY(link.transport.waitForReplies(1));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(link.peer.connections(), 2);
}

// The old socket is closed and stays so: its closing does not connect it again.
void TestTcpWorker::newRecordReplacesTheSocket()
{
    TcpLink link;
    QVERIFY(link.connect());
    LoopbackPeer second;
    QVERIFY(second.isListening());

    link.connectTo(second.port());
    QVERIFY(second.accept());
    QVERIFY(link.waitConnected());
    const RequestData data = readOf(0, 9);
    SystemRequest* request = link.transport.send(data);
    QVERIFY(second.waitForBytes(frameOf(data).size()));
    second.reply(deviceReplies().at(1));
    QVERIFY(link.transport.waitForReplies(1));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));

    QVERIFY(link.peer.received().isEmpty());
    // A connection made again would be on its way or waiting to be taken meanwhile.
    link.peer.staySilent();
    second.staySilent();
    SkippingClock::letPass(500);
    QVERIFY(!link.peer.hasPendingConnections());
}

// Given a record without its thread ever running: the socket goes with the worker.
void TestTcpWorker::neverStartedWorkerConnectsAndGoes()
{
    LogCapture log;
    LoopbackPeer peer;
    QVERIFY(peer.isListening());
    auto* worker = new CommunicationTcpWorker;
    worker->on_changeCommunicationInfo(new TcpConnectInfo { QStringLiteral("127.0.0.1"), peer.port() });
    QVERIFY(peer.accept());
    CLOCK_TRY_VERIFY(worker->isConnected(), REPLY_TIMEOUT_MS);
    delete worker;
    QCOMPARE(log.lines().filter("another thread"), QStringList());
}

QTEST_GUILESS_MAIN(TestTcpWorker)
#include "tst_tcpworker.moc"
