// The link under a device that answers wrongly, late or not at all, and what of it
// reaches the user interface.

#include "linktest.h"

#include "device/archivetransfer.h"
#include "device/virtualdevicemelkarexecutor.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworker.h"
#include "support/skippingclock.h"
#include "support/testrequests.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace linktest;

namespace {

// The busy end of a view read comes once, after every record the read took (its
// re-read included) and before the report of what is still missing.
bool busyEndsOnceAfterTheReads(const DeviceStack& stack)
{
    int busyEnds = 0;
    bool failureSeen = false;
    for (const UiEvent& event : stack.events()) {
        if (event.function() == SYSTEM_FUNCTION_BUSY_END)
            ++busyEnds;
        else if (event.function() == SYSTEM_FUNCTION_READ_FAILED)
            failureSeen = true;
        if ((event.attrId() == Melkar_System_ReadModule && busyEnds > 0) || (failureSeen && busyEnds == 0))
            return false;
    }
    return busyEnds == 1;
}

// The modules whose records reached the user interface, each as often as it came.
QList<int> recordModules(const DeviceStack& stack)
{
    QList<int> modules;
    for (const UiEvent& event : stack.updates(Melkar_System_ReadModule))
        modules.append(event.update->payload[CARRIED_CODE_OFFSET]);
    return modules;
}

// The modules of a whole read of the output view, in their order.
QList<int> outputViewModules()
{
    QList<int> modules;
    for (int module = 0; module <= OUTPUT_CHANNEL_COUNT; ++module)
        modules.append(module);
    return modules;
}

ChannelRecord carriedChannel(const UiEvent& event)
{
    ChannelRecord record;
    record.load(event.update->payload + CARRIED_COPY_OFFSET);
    return record;
}

RequestData* channelWrite(int channel, int offset, const QByteArray& value)
{
    RequestData* data = newRequestData(channelAttributeId(channel, offset), value.size() == 4 ? VALUE_TYPE_FLOAT
                                                                                              : VALUE_TYPE_BYTE);
    std::memcpy(data->payload, value.constData(), size_t(value.size()));
    return data;
}

enum LinkEnding { LinkLost, Disconnected, ConnectedAgain };

SystemData* viewRead()
{
    auto* read = new SystemData;
    read->function = SYSTEM_FUNCTION_READ_OUTPUT_MODULES;
    return read;
}

// The fast clock with a shorter link period, still above four reply windows: for cases
// that connect often or wait out link periods to see that nothing more comes.
TestClock shortPeriod()
{
    TestClock clock = TestClock::fast();
    clock.linkPeriodMs = 200;
    return clock;
}

// Late by this many of the fast clock's reply windows, as the device's replies would
// be against its own window.
int windowsLate(double windows)
{
    return int(windows * TestClock::fast().replyWindowMs);
}

} // namespace


class TestBadLink : public QObject
{
    Q_OBJECT

private slots:
    void disconnectFromTheGuiThread();
    void versionNotAVersion_data();
    void versionNotAVersion();
    void deviceFallsSilent();
    void disconnectAmidEdits_data();
    void disconnectAmidEdits();
    void linkCommandNotAcknowledged_data();
    void linkCommandNotAcknowledged();
    void viewReadWithDroppedRecords_data();
    void viewReadWithDroppedRecords();
    void lateReplies_data();
    void lateReplies();
    void leftoverRepliesAtConnect();
    void lateDevice();
    void linkUpSlowerThanAPeriod();
    void refusedSettings();
    void readsThatWaitForData();
    void noReadsWhileIdle();
    void linkEndsDuringTheViewRead_data();
    void linkEndsDuringTheViewRead();
    void archiveImportStopped_data();
    void archiveImportStopped();
};

// The manager's own entry runs the command in the device thread, where the fallback
// that ends an unacknowledged disconnect can start its timer.
void TestBadLink::disconnectFromTheGuiThread()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    processor->script(SimMatch::write(0, Melkar_System_Connect_Status), SimReaction::silent(), -1);

    auto* command = new SystemData;
    command->function = SYSTEM_FUNCTION_DISCONNECT;
    QCOMPARE(stack.manager()->systemFunc(command, false), false);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_DISCONNECT, 1, 5000));
    QCOMPARE(log.lines().filter("another thread"), QStringList());
}

void TestBadLink::versionNotAVersion_data()
{
    QTest::addColumn<QByteArray>("reply");

    const QByteArray version = SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0, Melkar_System_Version,
                                                              QByteArray(30, 'V'));
    QTest::newRow("refused") << QByteArray::fromHex("ee550400b0000999");
    QTest::newRow("acknowledged") << QByteArray::fromHex("eebb0400b0000999");
    QTest::newRow("one byte") << version.left(1);
    QTest::newRow("six bytes") << version.left(6);
    QTest::newRow("no text") << SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0, Melkar_System_Version,
                                                               QByteArray(30, '\0'));
}

// Only a version reply answers the version read: anything else leaves it unanswered,
// and after its four sends the connect fails once, as a refusal did, with no version
// and nothing read.
void TestBadLink::versionNotAVersion()
{
    QFETCH(QByteArray, reply);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::read(0, Melkar_System_Version),
                      SimReaction::inputReport(SimulatedProcessor::inputReportFor(reply)), -1);
    setDeviceFirmwareVersion(QString());
    DeviceStack stack(shortPeriod());
    stack.connectDevice(0);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS));
    QCOMPARE(resultOrder(stack), (QList<int> { 404 }));
    QVERIFY(deviceFirmwareVersion().isEmpty());

    // The link timer has stopped: two of its periods bring nothing.
    stack.letPass(2 * stack.clock().linkPeriodMs);
    QCOMPARE(resultOrder(stack), (QList<int> { 404 }));
    QCOMPARE(bus.writtenFrames(),
             (QList<QByteArray> { LINK_UP, VERSION_READ, VERSION_READ, VERSION_READ, VERSION_READ }));
}

// A device that stops answering in the middle of a session: the first request left
// unanswered after its four sends ends the link, once; the requests behind it are
// handed back unsent instead of each being tried four times.
void TestBadLink::deviceFallsSilent()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack(shortPeriod());
    QVERIFY(stack.connectAndWaitForReads());
    stack.clearEvents();
    processor->script(SimMatch::any(), SimReaction::silent(), -1);
    bus.clearTraffic();

    for (int channel = 1; channel <= 8; ++channel) {
        RequestData* mute = newRequestData(channelAttributeId(channel, CHANNEL_MUTE), VALUE_TYPE_BYTE);
        mute->payload[0] = 1;
        stack.send(mute);
    }
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS, CONNECT_RESULT_TIMEOUT));

    // Every request has come back, and two link periods bring nothing more.
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));
    stack.letPass(2 * stack.clock().linkPeriodMs);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    const QList<QByteArray> frames = bus.writtenFrames();
    QCOMPARE(frames.count(frames.first()), 4);
    // Only a few sends of what came next got out before the queue was cleared, not
    // four of every request queued.
    QVERIFY2(frames.size() < 16, qPrintable(QString::number(frames.size())));
    for (int channel = 1; channel <= 8; ++channel) {
        uint8_t module = 0;
        uint8_t address = 0;
        attributeTableRow(channelAttributeId(channel, CHANNEL_MUTE), &module, &address);
        QVERIFY(processor->lastWrite(module, address).isEmpty());
    }
}

void TestBadLink::disconnectAmidEdits_data()
{
    QTest::addColumn<int>("edits");
    QTest::addColumn<bool>("oneWritten");  // the processor has one of the edits as the user disconnects
    QTest::addColumn<bool>("lateAnswer");  // and its answer is still to come
    for (int edits : { 1, 3, 30 }) {
        QTest::newRow(qPrintable(QStringLiteral("%1 edits, none written").arg(edits))) << edits << false << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 edits, one written").arg(edits))) << edits << true << false;
        QTest::newRow(qPrintable(QStringLiteral("%1 edits, one written, its answer late").arg(edits)))
            << edits << true << true;
    }
}

// The user disconnects while the edits of a gain still go out: the value last told as
// the device's for each setting not sent is what the processor holds, whichever of the
// edits were written before the link ended.
void TestBadLink::disconnectAmidEdits()
{
    QFETCH(int, edits);
    QFETCH(bool, oneWritten);
    QFETCH(bool, lateAnswer);
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack(shortPeriod());
    QVERIFY(stack.connectAndWaitForReads());
    const int gain = channelAttributeId(1, CHANNEL_GAIN);
    const auto send = [&](float dB) {
        RequestData* edit = newRequestData(gain, VALUE_TYPE_FLOAT);
        std::memcpy(edit->payload, floatBytes(dB).constData(), 4);
        stack.send(edit);
    };
    send(-1.0f);
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));
    stack.clearEvents();
    uint8_t module = 0;
    uint8_t address = 0;
    attributeTableRow(gain, &module, &address);
    if (lateAnswer)
        processor->script(SimMatch::write(module, address), SimReaction::late(45), -1);

    for (int i = 1; i <= edits; ++i)
        send(-1.0f - float(i));
    // The first frame, or a newer value in its place before it was written.
    if (oneWritten)
        CLOCK_TRY_VERIFY(processor->outputChannel(1).gain() != -1.0f, LINK_TIMEOUT_MS);
    stack.disconnectDevice();
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_DISCONNECT, 1, LINK_TIMEOUT_MS));
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));
    const QList<UiEvent> notSent = stack.results(SYSTEM_FUNCTION_NOT_SENT);
    QVERIFY(!notSent.isEmpty() || processor->outputChannel(1).gain() == -1.0f - float(edits));
    if (notSent.isEmpty())
        return;
    const SystemData& last = *notSent.last().result;
    QCOMPARE(qFromLittleEndian<int32_t>(last.param + NOT_SENT_ATTRIBUTE_OFFSET), gain);
    QCOMPARE(int(last.param[NOT_SENT_LENGTH_OFFSET]), 4);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(last.param + NOT_SENT_VALUE_OFFSET), 4),
             floatBytes(processor->outputChannel(1).gain()));
}

void TestBadLink::linkCommandNotAcknowledged_data()
{
    QTest::addColumn<SimReaction>("reaction");

    QTest::newRow("length field 0") << SimReaction::empty();
    QTest::newRow("longer than a report") << SimReaction::overlong();
    QTest::newRow("refused") << SimReaction::refuse();
    const QByteArray data = SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0, Melkar_System_Connect_Status,
                                                           QByteArray(1, 1));
    QTest::newRow("a data reply") << SimReaction::inputReport(SimulatedProcessor::inputReportFor(data));
}

// Only its acknowledgement answers the link command: anything else is no answer, and
// its four sends end in the link timeout, reported once; nothing is sent after them.
void TestBadLink::linkCommandNotAcknowledged()
{
    QFETCH(SimReaction, reaction);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::write(0, Melkar_System_Connect_Status), reaction, -1);
    DeviceStack stack(shortPeriod());
    stack.connectDevice(0);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS, CONNECT_RESULT_TIMEOUT));
    stack.letPass(2 * stack.clock().linkPeriodMs);
    QCOMPARE(resultOrder(stack), (QList<int> { 403 }));
    QCOMPARE(bus.writtenFrames(), QList<QByteArray>() << LINK_UP << LINK_UP << LINK_UP << LINK_UP);
}

void TestBadLink::viewReadWithDroppedRecords_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("reported");

    QTest::newRow("cut once: sent again") << 1 << false;
    QTest::newRow("always cut: read again, then reported") << -1 << true;
}

// A record cut short answers no module read: the read is sent again within its four
// sends. One that never comes whole is read once more at the end of the view read;
// what is still missing then is reported once, with the channels it concerns.
void TestBadLink::viewReadWithDroppedRecords()
{
    QFETCH(int, times);
    QFETCH(bool, reported);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::moduleRead(5), SimReaction::truncated(100), times);
    // The system record cut in its text: shorter, it would be no system record at all.
    processor->script(SimMatch::moduleRead(0), SimReaction::truncated(150), times);
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    // The next heartbeat is answered after whatever the read sent.
    QVERIFY(waitForNextHeartbeat(stack));

    QList<int> modules;
    for (const UiEvent& event : stack.updates(Melkar_System_ReadModule))
        modules.append(event.update->payload[0]);
    const QList<UiEvent> failures = stack.results(SYSTEM_FUNCTION_READ_FAILED);
    QCOMPARE(failures.size(), reported ? 1 : 0);
    if (reported) {
        QCOMPARE(modules.size(), 15);
        const SystemData& failure = *failures.first().result;
        QCOMPARE(int(failure.param[READ_FAILED_VIEW_OFFSET]), 0);
        QCOMPARE(int(failure.param[READ_FAILED_COUNT_OFFSET]), 2);
        QCOMPARE(int(failure.param[READ_FAILED_CODES_OFFSET]), 0);
        QCOMPARE(int(failure.param[READ_FAILED_CODES_OFFSET + 1]), 5);
    } else {
        QCOMPARE(modules, outputViewModules());
    }
    // Read once more, not again and again: each read with its four sends at most.
    QCOMPARE(moduleReadsOf(*processor, 5), reported ? 2 * MAX_SENDS : 2);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    QVERIFY(busyEndsOnceAfterTheReads(stack));
}

void TestBadLink::lateReplies_data()
{
    QTest::addColumn<SimMatch>("match");
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<int>("attrId");
    QTest::addColumn<QByteArray>("value");

    // The preset-slot store, B7 00 06 83.
    const QByteArray store(1, char(0x83));
    QTest::newRow("acknowledgement 150 ms late") << SimMatch::write(0, Melkar_System_Mode) << 150
                                                 << int(Melkar_System_Mode) << store;
    QTest::newRow("acknowledgement 300 ms late") << SimMatch::write(0, Melkar_System_Mode) << 300
                                                 << int(Melkar_System_Mode) << store;
    QTest::newRow("gain acknowledged 250 ms late") << SimMatch::write(1, CHANNEL_GAIN) << 250
                                                   << channelAttributeId(1, CHANNEL_GAIN) << floatBytes(-3.0f);
    QTest::newRow("module record 250 ms late") << SimMatch::moduleRead(3) << 250 << int(Melkar_System_ReadModule)
                                               << QByteArray(1, 3);
}

// One reply late, past its 100 ms window: the request is sent again, the late reply
// answers it and the replies of its resends are left over. A module read that none of
// them can answer goes out first and takes them in: after a write, the written
// module's record, which reaches the screens. The view read that follows is whole,
// every module from its own record, and the heartbeats after it are heartbeats.
void TestBadLink::lateReplies()
{
    QFETCH(SimMatch, match);
    QFETCH(int, lateMs);
    QFETCH(int, attrId);
    QFETCH(QByteArray, value);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack(TestClock::fastWithRealReplyWindow());
    QVERIFY(stack.connectAndWaitForReads());
    stack.clearEvents();
    LogCapture log;

    processor->script(match, SimReaction::late(lateMs), 1);
    const int before = processor->requests().size();
    const bool write = match.command == DEVICE_COMMAND_WRITE;
    RequestData* data = newRequestData(attrId, value.size() == 4 ? VALUE_TYPE_FLOAT : VALUE_TYPE_BYTE,
                                       write ? DEVICE_COMMAND_WRITE : DEVICE_COMMAND_READ);
    std::memcpy(data->payload, value.constData(), size_t(value.size()));
    stack.send(data);
    stack.sendSystem(viewRead());
    QVERIFY(stack.waitForViewRead(LINK_TIMEOUT_MS));
    QVERIFY(stack.waitForUpdates(Melkar_System_HeartBeat, 2, 2 * LINK_TIMEOUT_MS / 3));

    // Its sends, then the settle read right behind them: of the written module after a
    // write, of module 0 after the read of module 3.
    const QList<SimRequest> requests = processor->requests().mid(before);
    int sends = 0;
    while (sends < requests.size() && match.matches(requests.at(sends)))
        ++sends;
    QVERIFY2(sends >= 2, qPrintable(QString::number(sends)));
    const int settled = write ? match.module : 0;
    QVERIFY(sends < requests.size());
    QVERIFY(SimMatch::moduleRead(settled).matches(requests.at(sends)));

    QList<int> modules = recordModules(stack);
    if (write)
        QCOMPARE(modules.takeFirst(), settled);
    else
        modules.removeOne(3);
    QCOMPARE(modules, outputViewModules());
    QCOMPARE(stack.results(SYSTEM_FUNCTION_READ_FAILED).size(), 0);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 0);
    QCOMPARE(log.count("模块ID不符"), 0);
    QCOMPARE(log.count("应答格式不符"), 0);
    // Every reply left over was taken in by the settle read.
    QCOMPARE(log.count(write ? "迟到的应答" : "应答不符"), sends - 1);
}

// Replies left over from an earlier link are no answer to this one's link command or
// version read: the link comes up with the device's version and reads every module.
void TestBadLink::leftoverRepliesAtConnect()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    const QByteArray ack = QByteArray::fromHex("eebb0500b7000683c0");
    bus.queueStrayReply(0, ack);
    bus.queueStrayReply(0, ack);
    setDeviceFirmwareVersion(QString());
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());

    QCOMPARE(resultOrder(stack), (QList<int> { 401, 1100, 1000 }));
    QCOMPARE(deviceFirmwareVersion(), QString::fromLatin1(processor->versionText()));
    QCOMPARE(recordModules(stack).size(), 17);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_READ_FAILED).size(), 0);
}

// Every reply one and a half reply windows late: each request is sent again and
// answered by its own reply; the replies of the resends answer nothing. The view read
// takes every module from its own record.
void TestBadLink::lateDevice()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::any(), SimReaction::late(windowsLate(1.5)), -1);
    // The link comes up on late replies, well within one link period.
    DeviceStack stack;
    stack.connectDevice(0);
    QVERIFY(stack.waitForViewRead(2 * LINK_TIMEOUT_MS));
    // The next heartbeat is answered after the leftover replies of the read.
    QVERIFY(waitForNextHeartbeat(stack));

    QCOMPARE(resultOrder(stack).mid(0, 3), (QList<int> { 401, 1100, 1000 }));
    QCOMPARE(stack.results(SYSTEM_FUNCTION_READ_FAILED).size(), 0);
    QCOMPARE(recordModules(stack), outputViewModules());
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    QVERIFY(busyEndsOnceAfterTheReads(stack));
}

// The link command and the version read each answered only in their third reply
// window, each taking longer than a link period: the ticks meanwhile ask nothing again,
// and the link comes up once, with one view read.
void TestBadLink::linkUpSlowerThanAPeriod()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::write(0, 3), SimReaction::late(250), -1);
    processor->script(SimMatch::read(0, 9), SimReaction::late(250), -1);
    TestClock clock = TestClock::fastWithRealReplyWindow();
    clock.linkPeriodMs = 200;
    DeviceStack stack(clock);
    stack.connectDevice(0);
    QVERIFY(stack.waitForViewRead(2 * LINK_TIMEOUT_MS));
    // Two more periods, in which a second link-up would show.
    QVERIFY(waitForNextHeartbeat(stack));
    QVERIFY(waitForNextHeartbeat(stack));

    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    QCOMPARE(recordModules(stack), outputViewModules());
    QVERIFY(busyEndsOnceAfterTheReads(stack));
    // One request each, sent again within its own four sends.
    QVERIFY2(framesLike(bus, LINK_UP) <= MAX_SENDS, qPrintable(QString::number(framesLike(bus, LINK_UP))));
    QVERIFY2(framesLike(bus, VERSION_READ) <= MAX_SENDS, qPrintable(QString::number(framesLike(bus, VERSION_READ))));
}

// A refused setting is not left as sent: its channel's module is read again, so the
// screens get what the device holds, and the user interface is told once for the
// refusals that come close together, again for a later one.
void TestBadLink::refusedSettings()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    stack.clearEvents();
    processor->script(SimMatch::write(1, CHANNEL_GAIN), SimReaction::refuse(), -1);
    processor->script(SimMatch::write(16, CHANNEL_MUTE), SimReaction::refuse(), -1);
    const int before = processor->requests().size();

    stack.send(channelWrite(1, CHANNEL_GAIN, floatBytes(-3.0f)));
    stack.send(channelWrite(16, CHANNEL_MUTE, QByteArray(1, 1)));
    stack.send(channelWrite(1, CHANNEL_GAIN, floatBytes(-4.0f)));
    // A module read goes after the writes held before it: its record comes once their
    // refusals have been handled.
    RequestData* probe = newRequestData(Melkar_System_ReadModule, VALUE_TYPE_BYTE, DEVICE_COMMAND_READ);
    probe->payload[0] = 2;
    stack.send(probe);
    CLOCK_TRY_VERIFY(recordModules(stack).contains(1) && recordModules(stack).contains(16)
                                 && recordModules(stack).contains(2), LINK_TIMEOUT_MS);
    // The newer gain goes before the read, in place of the first where that was not
    // written yet.
    QByteArray lastGain;
    for (const SimRequest& request : processor->requests().mid(before)) {
        if (SimMatch::moduleRead(2).matches(request))
            break;
        if (SimMatch::write(1, CHANNEL_GAIN).matches(request))
            lastGain = request.payload;
    }
    QCOMPARE(lastGain, floatBytes(-4.0f));
    for (const UiEvent& event : stack.updates(Melkar_System_ReadModule)) {
        const ChannelRecord shown = carriedChannel(event);
        QCOMPARE(shown.gain(), 0.0f);
        QCOMPARE(int(shown.mute()), 0);
    }
    QCOMPARE(stack.results(SYSTEM_FUNCTION_WRITE_REFUSED).size(), 1);
    // The read of the last module is no view read: it ends no busy time.
    QCOMPARE(stack.results(SYSTEM_FUNCTION_BUSY_END).size(), 0);

    // Past the burst, a refusal is told again.
    stack.letPass(2 * stack.clock().refusalBurstMs);
    stack.send(channelWrite(16, CHANNEL_MUTE, QByteArray(1, 1)));
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_WRITE_REFUSED, 2, LINK_TIMEOUT_MS));
    QCOMPARE(int(processor->outputChannel(16).mute()), 0);
}

// A device whose input-report request waits until it has data: no report is asked for
// while no request is on the wire, so none waits on the way up, through the view read
// or for an edit. A read that waits for a reply that does not come holds up no
// disconnect; the handle closes once the read has returned.
void TestBadLink::readsThatWaitForData()
{
    LogCapture log;
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    bus.setReadsWaitForData(0, true, 60000);
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    QVERIFY(waitForNextHeartbeat(stack));
    stack.send(channelWrite(3, CHANNEL_GAIN, floatBytes(-6.0f)));
    CLOCK_TRY_COMPARE(processor->outputChannel(3).gain(), -6.0f, LINK_TIMEOUT_MS);
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));
    QVERIFY(waitForNextHeartbeat(stack));
    QCOMPARE(bus.readsWithoutData(), 0);

    processor->script(SimMatch::read(0, Melkar_System_HeartBeat), SimReaction::silent(), -1);
    QVERIFY(SkippingClock::waitFor([&] { return bus.readsWaiting() > 0; }, 2 * stack.clock().linkPeriodMs + LINK_TIMEOUT_MS));
    stack.disconnectDevice();
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_DISCONNECT, 1, 4 * stack.clock().disconnectFallbackMs + LINK_TIMEOUT_MS));
    QCOMPARE(CommunicationManager::instance()->connectionState(), int(CONNECT_STATUS_DISCONNECT));
    QVERIFY(bus.readsWaiting() > 0);
    QCOMPARE(bus.openHandleCount(), 1);
    bus.setPresent(0, false);
    QVERIFY(SkippingClock::waitFor([&] { return bus.openHandleCount() == 0 && bus.readsWaiting() == 0; }, LINK_TIMEOUT_MS));
}

// Reports are read in reply windows only: heartbeats on an idle link take a few reads
// each, and a link given up while its handle stays open takes none.
void TestBadLink::noReadsWhileIdle()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));
    bus.clearTraffic();
    const int before = bus.readAttempts();
    for (int i = 0; i < 5; ++i)
        QVERIFY(waitForNextHeartbeat(stack));
    const int outputs = bus.outputCount(0);
    QVERIFY(outputs >= 5);
    QVERIFY2(bus.readAttempts() - before <= outputs, qPrintable(QString::number(bus.readAttempts() - before)));

    // The device falls silent: the link is given up after its heartbeats time out.
    stack.clearEvents();
    processor->script(SimMatch::any(), SimReaction::silent(), -1);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, 4 * stack.clock().linkPeriodMs + 4 * LINK_TIMEOUT_MS));
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));
    const int lost = bus.readAttempts();
    const int lostOutputs = bus.outputCount(0);
    stack.letPass(5 * stack.clock().linkPeriodMs);
    QCOMPARE(bus.outputCount(0), lostOutputs);
    QCOMPARE(bus.readAttempts(), lost);
}

void TestBadLink::linkEndsDuringTheViewRead_data()
{
    QTest::addColumn<int>("ending");

    QTest::newRow("link lost") << int(LinkLost);
    QTest::newRow("disconnected") << int(Disconnected);
    QTest::newRow("connected again") << int(ConnectedAgain);
}

// However the view read ends, its busy begin gets one busy end, and from the end of
// the link on nothing more reaches the device: not the module reads that waited, not
// an edit made afterwards.
void TestBadLink::linkEndsDuringTheViewRead()
{
    QFETCH(int, ending);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    if (ending == LinkLost)
        processor->script(SimMatch::moduleRead(8), SimReaction::silent(), -1);
    // The reads after the silent one are answered at the transport's own pace: the loss
    // is known before more than the next one has gone out.
    TestClock clock = TestClock::fast();
    clock.loopPauseMs = TestClock::real().loopPauseMs;
    DeviceStack stack(clock);
    stack.connectDevice(0);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_BUSY_BEGIN, 1, LINK_TIMEOUT_MS));
    QList<int> busy;
    if (ending == ConnectedAgain) {
        // The reads of the first link are dropped; the second link reads anew.
        stack.connectDevice(0);
        QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_BUSY_END, 2, 2 * LINK_TIMEOUT_MS));
        for (int function : resultOrder(stack)) {
            if (function == SYSTEM_FUNCTION_BUSY_BEGIN * 100 || function == SYSTEM_FUNCTION_BUSY_END * 100)
                busy.append(function / 100);
        }
        QCOMPARE(busy, (QList<int> { 11, 10, 11, 10 }));
        return;
    }
    if (ending == Disconnected) {
        stack.disconnectDevice();
        QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_DISCONNECT, 1, LINK_TIMEOUT_MS));
    } else {
        QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 2, LINK_TIMEOUT_MS, DeviceStack::ANY_VALUE));
    }
    const int written = processor->requests().size();
    LogCapture log;
    for (int channel = 1; channel <= 5; ++channel)
        stack.send(channelWrite(channel, CHANNEL_GAIN, floatBytes(-1.0f)));
    // Each edit is refused as it comes, and what was under way has come back.
    CLOCK_TRY_COMPARE(log.count("连接已断开,请求未发送"), 5, LINK_TIMEOUT_MS);
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));

    QCOMPARE(stack.results(SYSTEM_FUNCTION_BUSY_BEGIN).size(), 1);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_BUSY_END).size(), 1);
    QCOMPARE(processor->requests().size(), written);
    if (ending == Disconnected) {
        QCOMPARE(bus.writtenFrames().last(), LINK_DOWN);
        QVERIFY(moduleReadsOf(*processor, 16) == 0);
    } else {
        // Each edit refused is told.
        QList<int> order { 401, 1100, 1000, 403 };
        for (int channel = 1; channel <= 5; ++channel)
            order.append(SYSTEM_FUNCTION_NOT_SENT * 100);
        QCOMPARE(resultOrder(stack), order);
        QCOMPARE(moduleReadsOf(*processor, 8), 4);
        // At most the next one went out before the loss was known; none after it.
        QVERIFY(moduleReadsOf(*processor, 9) <= 1);
        for (int module = 10; module <= OUTPUT_CHANNEL_COUNT; ++module)
            QCOMPARE(moduleReadsOf(*processor, module), 0);
    }
}

void TestBadLink::archiveImportStopped_data()
{
    QTest::addColumn<bool>("silent");

    QTest::newRow("chunk refused") << false;
    QTest::newRow("device falls silent") << true;
}

// An import that stops says so once. On a live link the device is taken out of its
// transfer mode (transfer control 0); a lost link is sent nothing more.
void TestBadLink::archiveImportStopped()
{
    QFETCH(bool, silent);

    QTemporaryDir dir;
    const QString path = dir.filePath("archive.bin");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(ARCHIVE_HEADER_SIZE + 2000, 1));
    file.close();
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    processor->script(SimMatch::write(0, 0xF1), silent ? SimReaction::silent() : SimReaction::refuse(), -1, 1);
    bus.clearTraffic();

    auto* import = new SystemData;
    import->function = SYSTEM_FUNCTION_IMPORT_ARCHIVE;
    setSystemPath(import, path);
    stack.sendSystem(import);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_IMPORT_ARCHIVE, 1, LINK_TIMEOUT_MS, -2));
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, silent ? 2 : 1, LINK_TIMEOUT_MS, DeviceStack::ANY_VALUE));
    QVERIFY(stack.waitUntilIdle(LINK_TIMEOUT_MS));

    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), silent ? 2 : 1);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_IMPORT_ARCHIVE).last().value(), -2);
    QList<QByteArray> control;
    for (const QByteArray& frame : bus.writtenFrames()) {
        if (uint8_t(frame.at(5)) == 0 && uint8_t(frame.at(6)) == Melkar_System_TransferControl)
            control.append(frame.mid(7, 1));
    }
    const QList<QByteArray> expected = silent ? QList<QByteArray> { QByteArray(1, 1) }
                                              : QList<QByteArray> { QByteArray(1, 1), QByteArray(1, 0) };
    QCOMPARE(control, expected);
}

QTEST_MAIN(TestBadLink)
#include "tst_badlink.moc"
