#include "transportharness.h"

#include "device/transport/communicationexecutor.h"
#include "device/transport/communicationwhidworker.h"
#include "support/logcapture.h"
#include "support/simulatedhidbus.h"
#include "support/skippingclock.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>

#include <optional>

namespace {

// While it lives the skipping clock keeps the system's pace: for steps of a test that
// must come inside a reply window, which a skip to its end would outrun.
class SystemPace
{
public:
    SystemPace() { SkippingClock::install().addDeadlines(this, [] { return qint64(0); }); }
    ~SystemPace() { SkippingClock::install().removeDeadlines(this); }
    SystemPace(const SystemPace&) = delete;
    SystemPace& operator=(const SystemPace&) = delete;
};

// Connects to the device of the given index and waits until it is open.
bool connectAndWait(TransportHarness& transport, int index = 0)
{
    transport.connectTo(index);
    return SkippingClock::waitFor([&] { return transport.manager->connectionState() == CONNECT_STATUS_OPEN; },
                           REPLY_TIMEOUT_MS);
}

QList<SimTraffic> ofKind(const QList<SimTraffic>& traffic, SimTraffic::Kind kind)
{
    QList<SimTraffic> selected;
    for (const SimTraffic& entry : traffic) {
        if (entry.kind == kind)
            selected.append(entry);
    }
    return selected;
}

} // namespace

class TestWHidWorker : public QObject
{
    Q_OBJECT

private slots:
    void linkCommandReport();
    void oneRequestOnTheWire();
    void silentDeviceTimesOut();
    void lateReplyCompletesTheResend();
    void replyLateInItsWindow_data();
    void replyLateInItsWindow();
    void lengthField_data();
    void lengthField();
    void longReplyRunsOnInZeros();
    void replyWithEmptyQueue();
    void strayReplyAnswersNothing();
    void replyOfARequestTakenOut();
    void requestTakenOutWhileItsFrameIsWritten();
    void frameCutToTheReport_data();
    void frameCutToTheReport();
    void deviceIndex_data();
    void deviceIndex();
    void closedLinkHandsBackAtOnce();
    void closeWindowStillSends();
    void connectDuringTheCloseWindowStays();
    void destroyWhileWaiting();
    void vanishedDeviceLogsOnce();
};

void TestWHidWorker::linkCommandReport()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));
    QVERIFY(transport.manager->isConnected());
    // The state is set just before the line is written, in the worker thread.
    QVERIFY(log.waitFor("connect success", REPLY_TIMEOUT_MS));
    QCOMPARE(log.count("connect success"), 1);

    SystemRequest* request = transport.send(linkCommand(0x11));
    QVERIFY(transport.waitForReplies(1));

    QCOMPARE(transport.returned(), QList<SystemRequest*>({ request }));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(request->sendCount(), 1);
    const QList<SimTraffic> outputs = ofKind(bus.traffic(), SimTraffic::Output);
    QCOMPARE(outputs.size(), 1);
    QCOMPARE(outputs.first().report.size(), HID_REPORT_SIZE);
    QCOMPARE(outputs.first().report.left(10), hexBytes("00E0A20500B7000311AB"));
    QCOMPARE(outputs.first().report.mid(10), QByteArray(HID_REPORT_SIZE - 10, '\0'));
    QVERIFY(device->linked());
    QCOMPARE(recvBytes(request).left(2), hexBytes("EEBB"));
}

// Each reply comes 50 ms after its request, inside the 100 ms window; the next frame
// is written only once the reply of the previous one has been read.
void TestWHidWorker::oneRequestOnTheWire()
{
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::late(50), -1);
    TransportHarness transport(COMMUNICATION_TYPE_WHID, TestClock::real());
    QVERIFY(connectAndWait(transport));

    const QList<RequestData> sent = { readOf(0, 9), readOf(0, 21), readOf(0, 0xF0) };
    QList<SystemRequest*> requests;
    for (const RequestData& data : sent)
        requests.append(transport.send(data));
    QVERIFY(transport.waitForReplies(3));

    QCOMPARE(transport.returned(), requests);
    for (SystemRequest* request : requests) {
        QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
        // Once, unless a loaded machine let a reply window pass unread.
        QVERIFY(request->sendCount() >= 1 && request->sendCount() <= 4);
    }
    // The frames of a request go out only after the one before has been answered:
    // writes come in request order, a reply stands between two requests, and every
    // reply answers the frame written last.
    int current = 0;
    bool answered = false;
    QByteArray lastWritten;
    for (const SimTraffic& entry : bus.traffic()) {
        if (entry.kind == SimTraffic::Output) {
            if (entry.frame() != frameOf(sent.at(current))) {
                QVERIFY(answered);
                ++current;
                QVERIFY(current < sent.size());
                QCOMPARE(entry.frame(), frameOf(sent.at(current)));
            }
            answered = false;
            lastWritten = entry.frame();
        } else if (entry.kind == SimTraffic::Input) {
            QCOMPARE(uint8_t(entry.frame().at(6)), uint8_t(lastWritten.at(6)));
            answered = true;
        }
    }
    QCOMPARE(current, 2);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(uint8_t(recvBytes(requests.at(i)).at(6)), sent.at(i).address);
}

void TestWHidWorker::silentDeviceTimesOut()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::silent(), 8);
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));

    SystemRequest* first = transport.send(readOf(0, 21));
    SystemRequest* second = transport.send(readOf(0, 9));
    SystemRequest* third = transport.send(readOf(0, 0xF0));
    QVERIFY(transport.waitForReplies(3, 2 * TIMEOUT_ROUND_MS));

    // Hand-backs come one after the other, so a second one of the first two requests
    // would stand before the third.
    QCOMPARE(transport.returned(), QList<SystemRequest*>({ first, second, third }));
    QCOMPARE(first->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(first->sendCount(), 4);
    QCOMPARE(second->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(second->sendCount(), 4);
    QCOMPARE(third->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(third->sendCount(), 1);
    QCOMPARE(log.count("request COMMUNICATION_ERROR_TIMEOUT"), 2);

    QList<QByteArray> expected;
    for (int i = 0; i < 4; ++i)
        expected.append(frameOf(readOf(0, 21)));
    for (int i = 0; i < 4; ++i)
        expected.append(frameOf(readOf(0, 9)));
    expected.append(frameOf(readOf(0, 0xF0)));
    QCOMPARE(bus.writtenFrames(), expected);
}

// A reply that misses its window is read in the window of the next send. The first
// window ends at most two loop pauses and a window after the write, 135 ms; the next
// ends a loop pause and a window after that at least, 230 ms.
void TestWHidWorker::lateReplyCompletesTheResend()
{
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::late(200), 1);
    device->script(SimMatch::any(), SimReaction::silent(), -1);
    TransportHarness transport(COMMUNICATION_TYPE_WHID, TestClock::real());
    QVERIFY(connectAndWait(transport));

    SystemRequest* request = transport.send(readOf(0, 9));
    QVERIFY(transport.waitForReplies(1));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QVERIFY(request->sendCount() >= 2);
    QCOMPARE(recvBytes(request).mid(7, 10), QByteArray("V1.2.9-SIM"));
}

void TestWHidWorker::replyLateInItsWindow_data()
{
    QTest::addColumn<int>("lateMs");
    QTest::newRow("80 ms") << 80;
    QTest::newRow("95 ms") << 95;
}

// The window's last read is made at its end, however long the loop's pauses ran: an
// acknowledgement ready inside it is taken there, and the write goes out once.
void TestWHidWorker::replyLateInItsWindow()
{
    QFETCH(int, lateMs);
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    TransportHarness transport(COMMUNICATION_TYPE_WHID, TestClock::real());
    QVERIFY(connectAndWait(transport));
    device->script(SimMatch::write(1, 3), SimReaction::late(lateMs));

    const RequestData data = requestData(DEVICE_COMMAND_WRITE, 1, 3, VALUE_TYPE_FLOAT, floatBytes(-3.0f));
    SystemRequest* write = transport.send(data);
    QVERIFY(transport.waitForReplies(1));
    QCOMPARE(write->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(write->sendCount(), 1);
    QCOMPARE(recvBytes(write).left(2), hexBytes("eebb"));
    QCOMPARE(bus.writtenFrames(), QList<QByteArray> { frameOf(data) });
    QVERIFY(transport.settleReads().isEmpty());
}

void TestWHidWorker::lengthField_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<int>("lengthField");
    QTest::addColumn<bool>("answers");

    for (bool link : { false, true }) {
        const char* request = link ? "link command" : "write";
        QTest::addRow("%s: zero", request) << link << 0 << false;
        QTest::addRow("%s: one byte, no acknowledgement", request) << link << 1 << false;
        QTest::addRow("%s: two bytes", request) << link << 2 << true;
        QTest::addRow("%s: the whole report", request) << link << 254 << true;
        // The link command's reply is a report at most; any other runs on in zeros.
        QTest::addRow("%s: beyond the report", request) << link << 255 << !link;
        QTest::addRow("%s: largest reply", request) << link << 1025 << !link;
        QTest::addRow("%s: beyond the largest reply", request) << link << 1026 << false;
        QTest::addRow("%s: largest field", request) << link << 0xFFFF << false;
    }
}

// The report carries 254 reply bytes; a longer reply reads on as zeros up to its
// length. A report that holds no reply or claims more than a reply holds (or, for the
// link command, more than the report carries) is no reply: the request goes out again
// and times out after four sends.
void TestWHidWorker::lengthField()
{
    QFETCH(bool, link);
    QFETCH(int, lengthField);
    QFETCH(bool, answers);

    // An acknowledgement, then filler.
    QByteArray report(HID_REPORT_SIZE, char(0x5A));
    report[0] = 0;
    report[1] = char(lengthField & 0xFF);
    report[2] = char(lengthField >> 8);
    report[3] = char(0xEE);
    report[4] = char(0xBB);
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::inputReport(report), -1);
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));

    const RequestData write = requestData(DEVICE_COMMAND_WRITE, 1, 3, VALUE_TYPE_FLOAT, floatBytes(-3.0f));
    SystemRequest* request = transport.send(link ? linkCommand(0x11) : write);
    QVERIFY(transport.waitForReplies(1, TIMEOUT_ROUND_MS));
    if (answers) {
        QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
        QCOMPARE(request->sendCount(), 1);
        const int carried = qMin(lengthField, HID_REPORT_SIZE - 3);
        QCOMPARE(recvBytes(request), (hexBytes("eebb") + QByteArray(carried - 2, char(0x5A))
                                      + QByteArray(lengthField - carried, '\0')));
    } else {
        QCOMPARE(request->status(), int(COMMUNICATION_ERROR_TIMEOUT));
        QCOMPARE(request->sendCount(), 4);
        QVERIFY(log.count("应答长度无效") + log.count("应答不符") >= 4);
    }
}

// A system record with a long text makes a reply longer than a report: it comes up
// whole as far as the report carries it, then in zeros up to its length.
void TestWHidWorker::longReplyRunsOnInZeros()
{
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    SystemRecord record = device->systemRecord();
    record.setText(QByteArray(200, 'T'));
    device->setSystemRecord(record);
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));

    SystemRequest* request = transport.send(requestData(DEVICE_COMMAND_READ, 0, 4, VALUE_TYPE_BYTE, QByteArray(1, '\0')));
    QVERIFY(transport.waitForReplies(1));

    const QByteArray frame = SimulatedProcessor::replyFrame(
        DEVICE_COMMAND_READ, 0, 4, QByteArray(reinterpret_cast<const char*>(record.bytes), record.length()));
    const int carried = HID_REPORT_SIZE - 3;
    QVERIFY(frame.size() > carried);
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(request->sendCount(), 1);
    QCOMPARE(recvBytes(request), frame.left(carried) + QByteArray(frame.size() - carried, '\0'));
}

// A reply read while nothing is queued is dropped with "recv empty". The queue only
// empties inside a reply window when new connection parameters hand the request back,
// so the change has to land within the window: tried a few times on a busy machine.
void TestWHidWorker::replyWithEmptyQueue()
{
    bool seen = false;
    for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
        LogCapture log;
        SimulatedHidBus bus;
        SimulatedProcessor* device = bus.addProcessor();
        device->script(SimMatch::any(), SimReaction::late(90), 1);
        TransportHarness transport(COMMUNICATION_TYPE_WHID, TestClock::real());
        QVERIFY(connectAndWait(transport));

        SystemRequest* request = transport.send(readOf(0, 9));
        QVERIFY(bus.waitForOutputs(1, REPLY_TIMEOUT_MS));
        transport.connectTo(0);
        QVERIFY(transport.waitForReplies(1));
        QCOMPARE(transport.returned(), QList<SystemRequest*>({ request }));
        if (request->status() == COMMUNICATION_ERROR_DROPPED)
            seen = log.waitFor("recv empty", 1000);
        else
            QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
        QCOMPARE(transport.replies.count(), 1);
    }
    QVERIFY(seen);
}

// A reply that cannot answer the request waiting is dropped in its window and the
// request sent again. Sent twice, its answer is in doubt: a module read of another
// module settles it before anything else goes out, and the write after it gets its
// own reply, a refusal, not the stray acknowledgement.
void TestWHidWorker::strayReplyAnswersNothing()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));
    const QByteArray stray = QByteArray::fromHex("eebb0400b7010397");
    device->script(SimMatch::read(0, 9), SimReaction::inputReport(SimulatedProcessor::inputReportFor(stray)));
    device->script(SimMatch::write(1, 3), SimReaction::refuse());
    SystemRequest* read = transport.send(readOf(0, 9));
    SystemRequest* write = transport.send(requestData(DEVICE_COMMAND_WRITE, 1, 3, VALUE_TYPE_FLOAT, floatBytes(-3.0f)));
    QVERIFY(transport.waitForReplies(3));

    const QList<SystemRequest*> settle = transport.settleReads();
    QCOMPARE(settle.size(), 1);
    QCOMPARE(transport.returned(), (QList<SystemRequest*> { read, settle.first(), write }));
    QCOMPARE(read->sendCount(), 2);
    QCOMPARE(recvBytes(read).mid(7, 10), QByteArray("V1.2.9-SIM"));
    QCOMPARE(read->unmatchedReplies(), 1);
    // The version read is of module 0: module 1's record settles it.
    QCOMPARE(frameOf(moduleReadOf(1)), bus.writtenFrames().at(2));
    QCOMPARE(settle.first()->settles(), SystemRequest::SETTLES_READ);
    QCOMPARE(write->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(recvBytes(write).left(2), hexBytes("ee55"));
}

// A request taken out of the queue while it is on the wire (the queue cleared as a
// link is given up) leaves its reply window open; a request queued meanwhile is not on
// the wire yet, so the late reply is no answer to it: it goes out and gets its own.
// A long window holds the reply inside it on a busy machine too.
void TestWHidWorker::replyOfARequestTakenOut()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::write(1, 3), SimReaction::silent(), 1);
    device->script(SimMatch::write(2, 3), SimReaction::refuse(), -1);
    TestClock clock = TestClock::fast();
    clock.replyWindowMs = 3000;
    TransportHarness transport(COMMUNICATION_TYPE_WHID, clock);
    QVERIFY(connectAndWait(transport));

    std::optional<SystemPace> insideTheWindow;
    insideTheWindow.emplace();
    SystemRequest* taken = transport.send(requestData(DEVICE_COMMAND_WRITE, 1, 3, VALUE_TYPE_FLOAT, floatBytes(-3.0f)));
    QVERIFY(bus.waitForOutputs(1, REPLY_TIMEOUT_MS));
    transport.manager->clearQueue(0);
    QVERIFY(transport.waitForReplies(1));
    QCOMPARE(taken->status(), int(COMMUNICATION_ERROR_DROPPED));
    // The request of the next link, then the late acknowledgement of the one taken out.
    SystemRequest* next = transport.send(requestData(DEVICE_COMMAND_WRITE, 2, 3, VALUE_TYPE_FLOAT, floatBytes(-4.0f)));
    drainWorker(transport.manager);
    bus.queueStrayReply(0, QByteArray::fromHex("eebb0400b7010397"));
    QVERIFY(log.waitFor("recv empty", REPLY_TIMEOUT_MS));
    insideTheWindow.reset();
    QVERIFY(transport.waitForReplies(2, 2 * clock.replyWindowMs + REPLY_TIMEOUT_MS));

    QCOMPARE(transport.returned(), (QList<SystemRequest*> { taken, next }));
    QCOMPARE(next->status(), int(REQUEST_STATUS_ANSWERED));
    QCOMPARE(next->sendCount(), 1);
    QCOMPARE(recvBytes(next).left(2), hexBytes("ee55"));
}

// A disconnect takes the queue out while the send loop writes the head's frame: the
// frame reaches the device all the same, so the request goes back counted as sent
// (the device layer tells a write cut off so as written, not as unsent).
void TestWHidWorker::requestTakenOutWhileItsFrameIsWritten()
{
    SimulatedHidBus bus;
    bus.addProcessor();
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));
    const int before = bus.outputCount();
    bus.setWritesHeld(true);
    auto letGo = qScopeGuard([&bus] { bus.setWritesHeld(false); });

    const RequestData data = requestData(DEVICE_COMMAND_WRITE, 1, 3, VALUE_TYPE_FLOAT, floatBytes(-3.0f));
    SystemRequest* request = transport.send(data);
    QVERIFY(bus.waitForOutputs(before + 1, REPLY_TIMEOUT_MS));
    transport.manager->clearQueue(0);
    QVERIFY(transport.waitForReplies(1));
    QCOMPARE(request->status(), int(COMMUNICATION_ERROR_DROPPED));
    QCOMPARE(request->sendCount(), 1);

    bus.setWritesHeld(false);
    CLOCK_TRY_COMPARE(bus.writtenFrames(), QList<QByteArray> { frameOf(data) }, REPLY_TIMEOUT_MS);
}

void TestWHidWorker::frameCutToTheReport_data()
{
    QTest::addColumn<int>("payloadLength");
    QTest::addColumn<int>("expectedStatus");

    // A frame is the payload plus 8 bytes.
    QTest::newRow("fills the report") << 248 << int(REQUEST_STATUS_ANSWERED);
    QTest::newRow("longer than the report") << 292 << int(COMMUNICATION_ERROR_TIMEOUT);
}

void TestWHidWorker::frameCutToTheReport()
{
    QFETCH(int, payloadLength);
    QFETCH(int, expectedStatus);

    QByteArray payload(payloadLength, '\0');
    for (int i = 0; i < payloadLength; ++i)
        payload[i] = char(i);
    const RequestData data = requestData(DEVICE_COMMAND_WRITE, 0, 33, VALUE_TYPE_BLOCK, payload);
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));

    SystemRequest* request = transport.send(data);
    QVERIFY(transport.waitForReplies(1, TIMEOUT_ROUND_MS));
    QCOMPARE(request->status(), expectedStatus);
    const QByteArray report = ofKind(bus.traffic(), SimTraffic::Output).first().report;
    QCOMPARE(report.size(), HID_REPORT_SIZE);
    QCOMPARE(report.mid(1), frameOf(data).left(HID_REPORT_SIZE - 1));
    // The cut frame no longer decodes, so the device never answers it.
    QCOMPARE(device->badFrameCount(), expectedStatus == REQUEST_STATUS_ANSWERED ? 0 : 4);
}

void TestWHidWorker::deviceIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("keptPath");
    QTest::addColumn<QStringList>("indexLines");

    QTest::newRow("first") << 0 << int(CONNECT_STATUS_OPEN) << QByteArray("/sim/hidraw0")
                           << QStringList { "m_index =  0" };
    QTest::newRow("second") << 1 << int(CONNECT_STATUS_OPEN) << QByteArray("/sim/hidraw2")
                            << QStringList { "m_index =  1", "m_index =  0" };
    QTest::newRow("past the end") << 2 << int(CONNECT_STATUS_NOT_KEPT) << QByteArray()
                                  << QStringList { "m_index =  2", "m_index =  1" };
}

// Two matching interfaces and a foreign one between them, added out of path order:
// the index counts matching interfaces in the sorted enumeration.
void TestWHidWorker::deviceIndex()
{
    QFETCH(int, index);
    QFETCH(int, state);
    QFETCH(QByteArray, keptPath);
    QFETCH(QStringList, indexLines);

    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* second = bus.addProcessor("/sim/hidraw2");
    bus.addForeignInterface("/sim/hidraw1", 0x046D, 0xC52B);
    SimulatedProcessor* first = bus.addProcessor("/sim/hidraw0");
    TransportHarness transport;
    transport.connectTo(index);
    CLOCK_TRY_VERIFY(log.count("connect success") + log.count("222***222") > 0, REPLY_TIMEOUT_MS);

    // State 3 follows its log line.
    CLOCK_TRY_COMPARE(transport.manager->connectionState(), state, REPLY_TIMEOUT_MS);
    QStringList seenIndexLines;
    for (const QString& line : log.lines()) {
        if (line.startsWith("m_index = "))
            seenIndexLines.append(line);
    }
    QCOMPARE(seenIndexLines, indexLines);
    QCOMPARE(log.count("111***111"), 1);
    QCOMPARE(bus.openHandleCount(), keptPath.isEmpty() ? 0 : 1);

    SystemRequest* request = transport.send(readOf(0, 9));
    if (keptPath.isEmpty()) {
        QCOMPARE(log.count("222***222"), 1);
        QVERIFY(!transport.manager->isConnected());
        // The request waits unsent; the next connection hands it back untouched.
        transport.connectAfterPendingRequests(0);
        QVERIFY(transport.waitForReplies(1));
        QCOMPARE(request->status(), int(COMMUNICATION_ERROR_DROPPED));
        QCOMPARE(request->sendCount(), 0);
        QCOMPARE(bus.outputCount(), 0);
        return;
    }
    QVERIFY(transport.waitForReplies(1));
    QCOMPARE(request->status(), int(REQUEST_STATUS_ANSWERED));
    SimulatedProcessor* kept = keptPath == "/sim/hidraw0" ? first : second;
    SimulatedProcessor* other = kept == first ? second : first;
    QCOMPARE(kept->requests().size(), 1);
    QCOMPARE(other->requests().size(), 0);
}

// A closed device writes nothing: what reaches it goes back with status 4 at once, in
// queue order, and what the close finds still queued goes back with the close, not at
// the next connect. The next connection record opens the device again.
void TestWHidWorker::closedLinkHandsBackAtOnce()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::silent(), -1);
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));
    QList<SystemRequest*> queued;
    for (uint8_t address : { 9, 21, 0xF0 })
        queued.append(transport.send(readOf(0, address)));
    // The silent device keeps the first on the wire through its windows.
    CLOCK_TRY_VERIFY(bus.outputCount() > 0, REPLY_TIMEOUT_MS);
    transport.manager->closeCommunication();
    QVERIFY(log.waitFor("当前HID通讯中，关闭HANDLE", REPLY_TIMEOUT_MS));
    QVERIFY(transport.waitForReplies(3));
    QCOMPARE(transport.returned(), queued);
    QCOMPARE(queued.last()->status(), int(COMMUNICATION_ERROR_DROPPED));
    QCOMPARE(queued.last()->sendCount(), 0);
    QCOMPARE(transport.manager->connectionState(), int(CONNECT_STATUS_DISCONNECT));
    QVERIFY(!transport.manager->isConnected());
    const int written = bus.outputCount();

    QList<SystemRequest*> late;
    for (uint8_t address : { 9, 21, 0xF0 })
        late.append(transport.send(readOf(0, address)));
    QVERIFY(transport.waitForReplies(6));
    QCOMPARE(transport.returned().mid(3), late);
    for (SystemRequest* request : late) {
        QCOMPARE(request->status(), int(COMMUNICATION_ERROR_DROPPED));
        QCOMPARE(request->sendCount(), 0);
    }
    QCOMPARE(bus.outputCount(), written);
    transport.connectAfterPendingRequests(0);
    CLOCK_TRY_COMPARE(transport.manager->connectionState(), int(CONNECT_STATUS_OPEN), REPLY_TIMEOUT_MS);
    QCOMPARE(transport.returned().size(), 6);
}

// The close reaches the worker in one hop, ahead of a request emitted just before it;
// the 500 ms in which the close keeps events flowing let that request still go out.
void TestWHidWorker::closeWindowStillSends()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    TransportHarness transport(COMMUNICATION_TYPE_WHID, TestClock::real());
    QVERIFY(connectAndWait(transport));
    SystemRequest* link = transport.send(linkCommand(0x11));
    QVERIFY(transport.waitForReplies(1));
    QVERIFY(device->linked());

    SystemRequest* disconnect = transport.send(linkCommand(0xAA));
    transport.manager->closeCommunication();
    QVERIFY(transport.waitForReplies(2));
    QCOMPARE(transport.returned(), QList<SystemRequest*>({ link, disconnect }));
    QCOMPARE(disconnect->status(), int(REQUEST_STATUS_ANSWERED));
    QVERIFY(!device->linked());
    QCOMPARE(bus.writtenFrames().last(), hexBytes("E0A20500B70003AA44"));

    QVERIFY(log.waitFor("当前HID通讯中，关闭HANDLE", REPLY_TIMEOUT_MS));
    QCOMPARE(transport.manager->connectionState(), int(CONNECT_STATUS_DISCONNECT));
    // A loop that was reading closes the handle when its read is done.
    CLOCK_TRY_COMPARE(bus.openHandleCount(), 0, REPLY_TIMEOUT_MS);
}

// A connection record that arrives while a close keeps events flowing is newer than
// the close: the device it opens stays open.
void TestWHidWorker::connectDuringTheCloseWindowStays()
{
    LogCapture log;
    SimulatedHidBus bus;
    bus.addProcessor();
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));
    QVERIFY(log.waitFor("connect success", REPLY_TIMEOUT_MS));
    log.clear();

    transport.manager->closeCommunication();
    transport.connectTo(0);
    QVERIFY(log.waitFor("connect success", REPLY_TIMEOUT_MS));
    // The close gives no sign of a grace period that ends without closing.
    SkippingClock::letPass(3 * TestClock::fast().closeGraceMs);
    QCOMPARE(log.count("当前HID通讯中，关闭HANDLE"), 0);
    QCOMPARE(transport.manager->connectionState(), int(CONNECT_STATUS_OPEN));
    QCOMPARE(bus.openHandleCount(), 1);
}

// The send loop waits for the window of an unanswered request when the worker goes.
void TestWHidWorker::destroyWhileWaiting()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::silent(), -1);
    {
        TransportHarness transport;
        QVERIFY(connectAndWait(transport));
        QPointer<CommunicationWorker> worker = transport.manager->executor()->worker();
        transport.send(readOf(0, 21));
        QVERIFY(bus.waitForOutputs(1, REPLY_TIMEOUT_MS));

        QElapsedTimer clock;
        clock.start();
        delete transport.manager;
        transport.manager = nullptr;
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(worker.isNull());
        QCOMPARE(log.count("alll thread quit"), 1);
        QCOMPARE(log.count("CommunicationManager~"), 1);
        QCoreApplication::processEvents();
        QCOMPARE(transport.replies.count(), 0);
    }
    QCOMPARE(bus.openHandleCount(), 0);
}

// Writes and reads fail once the device is gone; the requests time out as usual and
// no log line comes back pass after pass.
void TestWHidWorker::vanishedDeviceLogsOnce()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::unplug());
    TransportHarness transport;
    QVERIFY(connectAndWait(transport));
    // The state is set just before the line is written, in the worker thread.
    QVERIFY(log.waitFor("connect success", REPLY_TIMEOUT_MS));
    // The loops announce themselves from the pool, maybe after the connect.
    QVERIFY(log.waitFor("threadFuncSend begin", REPLY_TIMEOUT_MS));
    QVERIFY(log.waitFor("threadFuncRecv begin", REPLY_TIMEOUT_MS));
    log.clear();

    SystemRequest* first = transport.send(readOf(0, 21));
    SystemRequest* second = transport.send(readOf(0, 21));
    QVERIFY(transport.waitForReplies(2, 2 * TIMEOUT_ROUND_MS));
    QCOMPARE(first->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(second->status(), int(COMMUNICATION_ERROR_TIMEOUT));
    QCOMPARE(first->sendCount(), 4);
    QCOMPARE(second->sendCount(), 4);
    QVERIFY(Hid::enumerate().isEmpty());
    for (const SimTraffic& entry : bus.traffic())
        QVERIFY(!entry.accepted);

    // The loops have made many passes over the vanished device meanwhile.
    const QStringList lines = log.lines();
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0) != lines.at(1));
    for (const QString& line : lines)
        QVERIFY(line.startsWith("request COMMUNICATION_ERROR_TIMEOUT"));
}

QTEST_GUILESS_MAIN(TestWHidWorker)
#include "tst_whidworker.moc"
