#include "linktest.h"

#include "device/channelrecords.h"
#include "device/replyframe.h"
#include "support/skippingclock.h"

#include <QTest>

using namespace linktest;

class TestDeviceLink : public QObject
{
    Q_OBJECT

private slots:
    void connectSequence();
    void longSystemRecord();
    void silentHeartbeat();
    void noMatchingDevice_data();
    void noMatchingDevice();
    void disconnect_data();
    void disconnect();
    void recordsInFlightAtShutdown();
};

// On the real clock: the link's own period.
void TestDeviceLink::connectSequence()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->setVersionText(QByteArray(40, 'V'));  // no NUL: the first 30 bytes count
    DeviceStack stack(TestClock::real());

    const qint64 connectAt = bus.elapsedMs();
    stack.connectDevice(0);
    QVERIFY(stack.waitForViewRead(LINK_TIMEOUT_MS));

    const QList<SimTraffic> sent = outputs(bus);
    QVERIFY(sent.size() >= 20);
    // Nothing for one link period, then the link command; its acknowledgement brings
    // the version read, and the version reply the device information and 17 modules.
    QVERIFY2(sent[0].atMs - connectAt >= 1900, qPrintable(QString::number(sent[0].atMs - connectAt)));
    QCOMPARE(sent[0].frame().toHex(' '), LINK_UP.toHex(' '));
    QCOMPARE(sent[1].frame().toHex(' '), VERSION_READ.toHex(' '));
    QCOMPARE(sent[2].frame().toHex(' '), INFO_READ.toHex(' '));
    for (int module = 0; module <= 16; ++module) {
        const QByteArray frame = sent[3 + module].frame();
        QCOMPARE(int(uint8_t(frame.at(6))), 4);
        QCOMPARE(int(uint8_t(frame.at(7))), module);
    }
    QCOMPARE(resultOrder(stack), (QList<int> { 401, 1100, 1000 }));
    QCOMPARE(deviceFirmwareVersion(), QString(30, 'V'));

    QCOMPARE(stack.updates(Melkar_System_DeviceInfo).size(), 1);
    const QList<UiEvent> modules = stack.updates(Melkar_System_ReadModule);
    QCOMPARE(modules.size(), 17);
    for (int i = 0; i < modules.size(); ++i)
        QCOMPARE(int(modules[i].update->payload[0]), i);

    // From the next tick on, every tick reads the heartbeat.
    QVERIFY(stack.waitForUpdates(Melkar_System_HeartBeat, 2, 2 * LINK_TIMEOUT_MS / 3));
    QCOMPARE(framesLike(bus, LINK_UP), 1);
    const QList<UiEvent> beats = stack.updates(Melkar_System_HeartBeat);
    const int kind = beats[0].update->replyKind;
    QCOMPARE(kind, int(REPLY_KIND_HEARTBEAT));
}

// A system record with the longest text makes a reply longer than a report: the view
// read takes what the report carries, the rest of the text as zeros, and the link stays.
void TestDeviceLink::longSystemRecord()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    SystemRecord record = processor->systemRecord();
    record.setText(QByteArray(SYSTEM_RECORD_MAX_TEXT, 'T'));
    processor->setSystemRecord(record);
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    QVERIFY(stack.waitForUpdates(Melkar_System_HeartBeat, 1, LINK_TIMEOUT_MS));

    QCOMPARE(resultOrder(stack).mid(0, 3), (QList<int> { 401, 1100, 1000 }));
    QCOMPARE(stack.results(SYSTEM_FUNCTION_READ_FAILED).size(), 0);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    const QList<UiEvent> modules = stack.updates(Melkar_System_ReadModule);
    QCOMPARE(modules.size(), 17);
    const SystemRecord shown = systemRecordFromBytes(modules.first().update->payload + CARRIED_COPY_OFFSET);
    // The report carries 254 reply bytes: 7 of the frame header, then the record.
    const int carried = HID_REPORT_SIZE - 3 - REPLY_VALUE_OFFSET - SystemRecord::TEXT;
    QCOMPARE(shown.textLength(), uint8_t(SYSTEM_RECORD_MAX_TEXT));
    QCOMPARE(shown.text(), QByteArray(carried, 'T') + QByteArray(SYSTEM_RECORD_MAX_TEXT - carried, '\0'));
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(shown.bytes), SystemRecord::TEXT),
             QByteArray(reinterpret_cast<const char*>(record.bytes), SystemRecord::TEXT));
}

void TestDeviceLink::silentHeartbeat()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());

    processor->script(SimMatch::read(0, Melkar_System_HeartBeat), SimReaction::silent(), -1);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS, CONNECT_RESULT_TIMEOUT));
    QCOMPARE(framesLike(bus, HEARTBEAT_READ), 4);

    // The link timer is stopped: two of its periods bring no further link traffic and
    // no second report.
    const int written = bus.outputCount();
    stack.letPass(2 * stack.clock().linkPeriodMs);
    QCOMPARE(bus.outputCount(), written);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 2);  // connected, then timeout
}

void TestDeviceLink::noMatchingDevice_data()
{
    QTest::addColumn<bool>("withProcessor");
    QTest::addColumn<int>("index");

    QTest::newRow("no device") << false << 0;
    QTest::newRow("index past the matching devices") << true << 1;
}

void TestDeviceLink::noMatchingDevice()
{
    QFETCH(bool, withProcessor);
    QFETCH(int, index);

    SimulatedHidBus bus;
    bus.addForeignInterface("/sim/foreign", 0x046D, 0xC52B);
    if (withProcessor)
        bus.addProcessor();
    DeviceStack stack;
    stack.connectDevice(index);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS, CONNECT_RESULT_NOT_FOUND));
    stack.letPass(2 * stack.clock().linkPeriodMs);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    QCOMPARE(bus.outputCount(), 0);
}

void TestDeviceLink::disconnect_data()
{
    QTest::addColumn<bool>("acknowledged");

    QTest::newRow("acknowledged") << true;
    QTest::newRow("no acknowledgement") << false;
}

void TestDeviceLink::disconnect()
{
    QFETCH(bool, acknowledged);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    if (!acknowledged)
        processor->script(SimMatch::write(0, Melkar_System_Connect_Status), SimReaction::silent(), -1);

    stack.disconnectDevice();
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_DISCONNECT, 1, 3000));
    // Unanswered, it is sent again while the device stays open for the close.
    CLOCK_TRY_VERIFY(framesLike(bus, LINK_DOWN) >= 1, 3000);
    // Past the fallback that ends a disconnect without its acknowledgement.
    stack.letPass(2 * stack.clock().disconnectFallbackMs);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_DISCONNECT).size(), 1);
    QCOMPARE(processor->linked(), !acknowledged);
}

// Records in flight when the program ends are owned by whoever receives them. A
// command still queued in the main thread reaches the executor, an update the
// executor sent reaches the user interface, and what comes after the stop is freed by
// the manager (the sanitizer build checks for leaks).
void TestDeviceLink::recordsInFlightAtShutdown()
{
    SimulatedHidBus bus;
    DeviceStack stack;
    LogCapture log;
    VirtualDeviceManager* manager = stack.manager();
    auto* command = new SystemData;
    command->function = SYSTEM_FUNCTION_READ_OUTPUT_MODULES;
    QVERIFY(QMetaObject::invokeMethod(manager, "evt_systemFunc", Qt::QueuedConnection, Q_ARG(SystemData*, command),
                                      Q_ARG(bool, false)));
    RequestData* update = newRequestData(Melkar_System_Volume, VALUE_TYPE_FLOAT);
    QVERIFY(QMetaObject::invokeMethod(manager, "evt_updateUi", Qt::QueuedConnection, Q_ARG(RequestData*, update)));

    manager->stopDeviceThread();
    QCOMPARE(log.count("on_systemFunc"), 1);
    QCOMPARE(stack.updates(Melkar_System_Volume).size(), 1);

    stack.send(newRequestData(Melkar_System_Volume, VALUE_TYPE_FLOAT));
    auto* late = new SystemData;
    late->function = SYSTEM_FUNCTION_READ_OUTPUT_MODULES;
    QVERIFY(QMetaObject::invokeMethod(manager, "evt_systemFunc", Qt::QueuedConnection, Q_ARG(SystemData*, late),
                                      Q_ARG(bool, false)));
    QCOMPARE(log.count("on_systemFunc"), 1);
}

QTEST_MAIN(TestDeviceLink)
#include "tst_devicelink.moc"
#include "support/skippingclock.h"
