// Which reply answers which request, and the head of a queue as replies come: the
// rules every backend shares, fed directly, with no link and no thread.

#include "transportharness.h"

#include "device/transport/replymatching.h"
#include "device/transport/replyqueue.h"
#include "support/logcapture.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

const RequestData HEARTBEAT = readOf(0, 21);
const RequestData VERSION = readOf(0, 9);
const RequestData NOISE_GATE = readOf(0, 18);
const RequestData DSP_ENABLE = readOf(0, 39);
const RequestData MAIN_SOURCE = readOf(0, 64);
const RequestData DEVICE_INFO = readOf(0, 0xF0);
const RequestData FIRMWARE_TEXT = readOf(0, 48);
const RequestData GAIN_WRITE = requestData(DEVICE_COMMAND_WRITE, 3, 3, VALUE_TYPE_FLOAT, floatBytes(-3.0f));

// The reply the simulated processor gives the request, as its frame.
QByteArray replyTo(const RequestData& data)
{
    SimulatedProcessor processor;
    const SimOutcome outcome = processor.handleOutputReport(QByteArray(1, '\0') + frameOf(data));
    const int length = uint8_t(outcome.report.at(1)) | (uint8_t(outcome.report.at(2)) << 8);
    return outcome.report.mid(3, length);
}

struct Queue {
    SystemRequest* add(const RequestData& data, int sends = 1)
    {
        owned.push_back(std::make_unique<SystemRequest>());
        SystemRequest* request = owned.back().get();
        request->setSendLength(encodeRequestFrame(request->sendBuffer(), &data));
        for (int i = 0; i < sends; ++i)
            request->countSend();
        queue.append(request);
        return request;
    }

    ReplyQueue::Outcome take(const QByteArray& reply)
    {
        ReplyQueue::Outcome outcome =
            ReplyQueue::takeReply(&queue, reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
        // The settle reads are the transport's own: freed here as the device layer would.
        for (SystemRequest* request : outcome.handBack) {
            if (request->isSettleRead())
                owned.emplace_back(request);
        }
        return outcome;
    }

    SystemRequest* head() const { return queue.isEmpty() ? nullptr : static_cast<SystemRequest*>(queue.first()); }

    ~Queue() { ReplyQueue::freeOwnRequests(queue); }

    QList<void*> queue;
    std::vector<std::unique_ptr<SystemRequest>> owned;
};

QByteArray frameIn(const SystemRequest* request)
{
    return QByteArray(reinterpret_cast<const char*>(request->sendBuffer()), request->getSendLength());
}

} // namespace

Q_DECLARE_METATYPE(RequestData)

class TestReplyQueue : public QObject
{
    Q_OBJECT

private slots:
    void replyShapes_data();
    void replyShapes();
    void answeredAtTheFirstSend();
    void leftoversOfADoubtfulAnswer_data();
    void leftoversOfADoubtfulAnswer();
    void settleReadSentAgain();
    void requestThatSendsOnce();
    void droppedWhileSettling();
};

void TestReplyQueue::replyShapes_data()
{
    QTest::addColumn<RequestData>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("answers");

    const QByteArray heartbeat = replyTo(HEARTBEAT);
    const QByteArray systemRecord = replyTo(moduleReadOf(0));
    QTest::newRow("heartbeat: its reply") << HEARTBEAT << heartbeat << true;
    QTest::newRow("heartbeat: a system record") << HEARTBEAT << systemRecord << false;
    QTest::newRow("heartbeat: the version") << HEARTBEAT << replyTo(VERSION) << false;
    QTest::newRow("version: its reply") << VERSION << replyTo(VERSION) << true;
    QTest::newRow("version: a heartbeat") << VERSION << heartbeat << false;
    QTest::newRow("version: a system record") << VERSION << systemRecord << false;
    QTest::newRow("noise gate: its reply") << NOISE_GATE << replyTo(NOISE_GATE) << true;
    QTest::newRow("noise gate: a heartbeat") << NOISE_GATE << heartbeat << false;
    QTest::newRow("noise gate: a system record") << NOISE_GATE << systemRecord << false;
    QTest::newRow("DSP enable: its reply") << DSP_ENABLE << replyTo(DSP_ENABLE) << true;
    QTest::newRow("DSP enable: a heartbeat") << DSP_ENABLE << heartbeat << false;
    QTest::newRow("source: its reply") << MAIN_SOURCE << replyTo(MAIN_SOURCE) << true;
    QTest::newRow("source: a heartbeat") << MAIN_SOURCE << heartbeat << false;
    QTest::newRow("source: a system record") << MAIN_SOURCE << systemRecord << false;
    QTest::newRow("device information: its reply") << DEVICE_INFO << replyTo(DEVICE_INFO) << true;
    QTest::newRow("device information: a system record") << DEVICE_INFO << systemRecord << false;
    QTest::newRow("device information: a heartbeat") << DEVICE_INFO << heartbeat << false;
    // No length of its own: the settle reads keep the others' replies from it.
    QTest::newRow("firmware text: its reply") << FIRMWARE_TEXT << replyTo(FIRMWARE_TEXT) << true;
    QTest::newRow("firmware text: a heartbeat") << FIRMWARE_TEXT << heartbeat << true;
    QTest::newRow("system record: its reply") << moduleReadOf(0) << systemRecord << true;
    QTest::newRow("system record: a heartbeat") << moduleReadOf(0) << heartbeat << false;
    QTest::newRow("system record: one byte short") << moduleReadOf(0) << systemRecord.left(systemRecord.size() - 1)
                                                    << false;
    QTest::newRow("channel record: its reply") << moduleReadOf(5) << replyTo(moduleReadOf(5)) << true;
    QTest::newRow("channel record: another module's") << moduleReadOf(5) << replyTo(moduleReadOf(6)) << false;
    QTest::newRow("channel record: cut short") << moduleReadOf(5) << replyTo(moduleReadOf(5)).left(100) << false;
    QTest::newRow("echo block: its reply") << moduleReadOf(0xC0) << replyTo(moduleReadOf(0xC0)) << true;
    QTest::newRow("echo block: no value")
        << moduleReadOf(0xC0) << SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0xC0, 4, {}).left(6) << false;
    QTest::newRow("echo block: a value short")
        << moduleReadOf(0xC0) << SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0xC0, 4, QByteArray(7, '\0'))
        << false;
    QTest::newRow("write: an acknowledgement") << GAIN_WRITE << replyTo(GAIN_WRITE) << true;
    QTest::newRow("write: a heartbeat") << GAIN_WRITE << heartbeat << false;
    QTest::newRow("read: an acknowledgement") << HEARTBEAT << replyTo(GAIN_WRITE) << false;
}

// A read of module 0 takes only a reply of exactly its own shape; a module read only a
// reply holding the module's whole record.
void TestReplyQueue::replyShapes()
{
    QFETCH(RequestData, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, answers);

    SystemRequest wire;
    wire.setSendLength(encodeRequestFrame(wire.sendBuffer(), &request));
    QCOMPARE(replyAnswersRequest(wire, reinterpret_cast<const uint8_t*>(reply.constData()), reply.size()), answers);
}

// On a link where every request is answered at its first send, nothing is settled.
void TestReplyQueue::answeredAtTheFirstSend()
{
    LogCapture log;
    Queue queue;
    SystemRequest* write = queue.add(GAIN_WRITE);
    SystemRequest* next = queue.add(HEARTBEAT, 0);
    const ReplyQueue::Outcome outcome = queue.take(replyTo(GAIN_WRITE));
    QVERIFY(outcome.headDone);
    QCOMPARE(outcome.handBack, QList<SystemRequest*> { write });
    QCOMPARE(queue.head(), next);
}

void TestReplyQueue::leftoversOfADoubtfulAnswer_data()
{
    QTest::addColumn<RequestData>("request");
    QTest::addColumn<QList<QByteArray>>("leftovers");
    QTest::addColumn<RequestData>("settleRead");
    QTest::addColumn<int>("settles");
    QTest::addColumn<bool>("refused");

    const QByteArray ack = replyTo(GAIN_WRITE);
    SimRequest write;
    write.command = DEVICE_COMMAND_WRITE;
    write.module = 3;
    write.address = 3;
    const QByteArray refusal = SimulatedProcessor::refusal(write);
    const int setting = SystemRequest::SETTLES_WRITE;
    const int read = SystemRequest::SETTLES_READ;
    QTest::newRow("write, acknowledged again") << GAIN_WRITE << QList<QByteArray> { ack, ack } << moduleReadOf(3)
                                               << setting << false;
    QTest::newRow("write, then refused") << GAIN_WRITE << QList<QByteArray> { refusal, ack } << moduleReadOf(3)
                                         << setting << true;
    QTest::newRow("write to module 0") << requestData(DEVICE_COMMAND_WRITE, 0, 12, VALUE_TYPE_FLOAT, floatBytes(-3.0f))
                                       << QList<QByteArray> { ack } << moduleReadOf(0) << setting << false;
    QTest::newRow("link command") << linkCommand(0x11) << QList<QByteArray> { ack } << moduleReadOf(0) << read
                                  << false;
    QTest::newRow("read of module 0") << HEARTBEAT << QList<QByteArray> { replyTo(HEARTBEAT) } << moduleReadOf(1)
                                      << read << false;
    QTest::newRow("module read") << moduleReadOf(5) << QList<QByteArray> { replyTo(moduleReadOf(5)) }
                                 << moduleReadOf(0) << read << false;
}

// Sent more than once, the request's answer is in doubt: it is held back while a
// module read that none of the answers still to come can answer goes first. They are
// taken in meanwhile (a refusal among them refuses the write); the settle read's own
// reply lets the request go, and the read after it.
void TestReplyQueue::leftoversOfADoubtfulAnswer()
{
    QFETCH(RequestData, request);
    QFETCH(QList<QByteArray>, leftovers);
    QFETCH(RequestData, settleRead);
    QFETCH(int, settles);
    QFETCH(bool, refused);

    LogCapture log;
    Queue queue;
    SystemRequest* doubtful = queue.add(request, leftovers.size() + 1);
    SystemRequest* next = queue.add(GAIN_WRITE, 0);
    const QByteArray answer = replyTo(request);
    ReplyQueue::Outcome outcome = queue.take(answer);
    QVERIFY(outcome.headDone);
    QVERIFY(outcome.handBack.isEmpty());
    SystemRequest* settle = queue.head();
    QVERIFY(settle && settle != next);
    QCOMPARE(frameIn(settle), frameOf(settleRead));
    QCOMPARE(int(settle->settles()), settles);
    // Sent again like any read, should its answer be lost.
    QVERIFY(!settle->sendsOnce());
    settle->countSend();

    for (const QByteArray& leftover : leftovers) {
        outcome = queue.take(leftover);
        QVERIFY(!outcome.headDone);
        QVERIFY(outcome.handBack.isEmpty());
        QCOMPARE(queue.head(), settle);
    }
    const QByteArray record = replyTo(settleRead);
    outcome = queue.take(record);
    QVERIFY(outcome.headDone);
    QCOMPARE(outcome.handBack, (QList<SystemRequest*> { doubtful, settle }));
    QCOMPARE(queue.head(), next);
    QCOMPARE(doubtful->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(recvBytes(doubtful).left(2), refused ? hexBytes("ee55") : answer.left(2));
    QCOMPARE(recvBytes(settle), record);
    QVERIFY(!doubtful->heldRequest() && !settle->heldRequest());
}

// A settle read whose answer was lost is sent again; answered then, it lets its request
// go with no settle read of its own, and its late record answers no write after it.
void TestReplyQueue::settleReadSentAgain()
{
    LogCapture log;
    Queue queue;
    SystemRequest* doubtful = queue.add(GAIN_WRITE, 2);
    SystemRequest* next = queue.add(GAIN_WRITE, 0);
    queue.take(replyTo(GAIN_WRITE));
    SystemRequest* settle = queue.head();
    QVERIFY(settle->isSettleRead());
    settle->countSend();
    settle->countSend();
    const QByteArray record = replyTo(moduleReadOf(3));
    const ReplyQueue::Outcome outcome = queue.take(record);
    QVERIFY(outcome.headDone);
    QCOMPARE(outcome.handBack, (QList<SystemRequest*> { doubtful, settle }));
    QCOMPARE(queue.head(), next);
    next->countSend();
    QVERIFY(!queue.take(record).headDone);
    QCOMPARE(queue.take(replyTo(GAIN_WRITE)).handBack, QList<SystemRequest*> { next });
}

// A request that sends once is written once and then waits, a window at a time, up to
// four tries; handed back unanswered, its answer may still come: a settle read holding
// nothing goes first.
void TestReplyQueue::requestThatSendsOnce()
{
    LogCapture log;
    Queue queue;
    SystemRequest* chunk = queue.add(GAIN_WRITE, 0);
    chunk->setSendsOnce(true);
    QVERIFY(ReplyQueue::writesOnThisTry(chunk));
    chunk->countSend();
    for (int wait = 1; wait < MAX_SENDS; ++wait) {
        QVERIFY(!ReplyQueue::writesOnThisTry(chunk));
        QCOMPARE(chunk->tries(), wait + 1);
    }
    QCOMPARE(chunk->sendCount(), 1);

    const ReplyQueue::Outcome outcome = ReplyQueue::timeOut(&queue.queue);
    QCOMPARE(outcome.handBack, QList<SystemRequest*> { chunk });
    QCOMPARE(chunk->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    SystemRequest* settle = queue.head();
    QVERIFY(settle && settle->isSettleRead());
    QCOMPARE(frameIn(settle), frameOf(moduleReadOf(3)));
    QCOMPARE(settle->settles(), SystemRequest::SETTLES_READ);
    // Its late acknowledgement comes while the read waits, and answers nothing.
    settle->countSend();
    QVERIFY(!queue.take(replyTo(GAIN_WRITE)).headDone);
    QCOMPARE(queue.take(replyTo(moduleReadOf(3))).handBack, QList<SystemRequest*> { settle });
}

// A queue taken out while a settle read waits hands back the request it holds, with
// the answer it has, and the settle read dropped.
void TestReplyQueue::droppedWhileSettling()
{
    LogCapture log;
    Queue queue;
    SystemRequest* doubtful = queue.add(GAIN_WRITE, 2);
    queue.take(replyTo(GAIN_WRITE));
    SystemRequest* settle = queue.head();
    QVERIFY(settle->isSettleRead());

    const QList<SystemRequest*> handBack = ReplyQueue::dropped(queue.queue);
    queue.queue.clear();
    queue.owned.emplace_back(settle);
    QCOMPARE(handBack, (QList<SystemRequest*> { doubtful, settle }));
    QCOMPARE(doubtful->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(settle->status(), int(COMMUNICATION_ERROR_DROPPED));
}

QTEST_GUILESS_MAIN(TestReplyQueue)
#include "tst_replyqueue.moc"
