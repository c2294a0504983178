// The link under a device that answers wrongly, late or not at all, and what of it
// reaches the user interface.

#include "linktest.h"

#include "device/archivetransfer.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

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

} // namespace

class TestBadLink : public QObject
{
    Q_OBJECT

private slots:
    void disconnectFromTheGuiThread();
    void versionRefused();
    void deviceFallsSilent();
    void linkCommandAnsweredEmpty_data();
    void linkCommandAnsweredEmpty();
    void viewReadWithDroppedRecords_data();
    void viewReadWithDroppedRecords();
    void lateDevice();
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

// A refusal is no version: the connect fails as one without a device does, and
// nothing is read.
void TestBadLink::versionRefused()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::read(0, Melkar_System_Version), SimReaction::refuse(), -1);
    setDeviceFirmwareVersion(QString());
    DeviceStack stack;
    stack.connectDevice(0);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS));
    QCOMPARE(resultOrder(stack), (QList<int> { 404 }));
    QVERIFY(deviceFirmwareVersion().isEmpty());

    QTest::qWait(2600);
    QCOMPARE(resultOrder(stack), (QList<int> { 404 }));
    QCOMPARE(bus.writtenFrames(), (QList<QByteArray> { LINK_UP, VERSION_READ }));
}

// A device that stops answering in the middle of a session: the first request left
// unanswered after its four sends ends the link, once; the requests behind it are
// handed back unsent instead of each being tried four times.
void TestBadLink::deviceFallsSilent()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack;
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

    QTest::qWait(2600);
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

void TestBadLink::linkCommandAnsweredEmpty_data()
{
    QTest::addColumn<bool>("overlong");

    QTest::newRow("length field 0") << false;
    QTest::newRow("longer than a report") << true;
}

// No answer: the link command's four sends end in the link timeout, reported once.
void TestBadLink::linkCommandAnsweredEmpty()
{
    QFETCH(bool, overlong);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::write(0, Melkar_System_Connect_Status),
                      overlong ? SimReaction::overlong() : SimReaction::empty(), -1);
    DeviceStack stack;
    stack.connectDevice(0);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_CONNECT, 1, LINK_TIMEOUT_MS, CONNECT_RESULT_TIMEOUT));
    QTest::qWait(2600);
    QCOMPARE(resultOrder(stack), (QList<int> { 403 }));
    QCOMPARE(bus.writtenFrames(), QList<QByteArray>() << LINK_UP << LINK_UP << LINK_UP << LINK_UP);
}

void TestBadLink::viewReadWithDroppedRecords_data()
{
    QTest::addColumn<int>("times");
    QTest::addColumn<bool>("reported");

    QTest::newRow("cut once: read again") << 1 << false;
    QTest::newRow("always cut: reported") << -1 << true;
}

// Module records that are dropped are read once more; what is still missing then is
// reported once, with the channels it concerns.
void TestBadLink::viewReadWithDroppedRecords()
{
    QFETCH(int, times);
    QFETCH(bool, reported);

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::moduleRead(5), SimReaction::truncated(100), times);
    processor->script(SimMatch::moduleRead(0), SimReaction::truncated(100), times);
    DeviceStack stack;
    QVERIFY(stack.connectAndWaitForReads());
    QTest::qWait(1500);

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
        QCOMPARE(modules.size(), 17);
        QCOMPARE(modules.mid(15), (QList<int> { 0, 5 }));
    }
    // Read once more, not again and again.
    QCOMPARE(moduleReadsOf(*processor, 5), 2);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    QVERIFY(busyEndsOnceAfterTheReads(stack));
}

// Every reply 150 ms late, past its reply window: the replies fall behind their
// requests and the module records answer the wrong reads. The view read takes none
// of them: each module is either shown from its own record or, after one more read,
// reported missing, once.
void TestBadLink::lateDevice()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    processor->script(SimMatch::any(), SimReaction::late(150), -1);
    DeviceStack stack;
    stack.connectDevice(0);
    QVERIFY(stack.waitForResults(SYSTEM_FUNCTION_BUSY_END, 1, 2 * LINK_TIMEOUT_MS));
    // Time for the second read of what the first did not get.
    stack.waitForResults(SYSTEM_FUNCTION_READ_FAILED, 1, LINK_TIMEOUT_MS);
    QTest::qWait(1000);

    QCOMPARE(resultOrder(stack).mid(0, 2), (QList<int> { 401, 1100 }));
    const QList<UiEvent> failures = stack.results(SYSTEM_FUNCTION_READ_FAILED);
    QVERIFY(failures.size() <= 1);
    QSet<int> accounted;
    for (const UiEvent& event : stack.updates(Melkar_System_ReadModule))
        accounted.insert(event.update->payload[0]);
    if (!failures.isEmpty()) {
        const SystemData& failure = *failures.first().result;
        for (int i = 0; i < failure.param[READ_FAILED_COUNT_OFFSET]; ++i)
            accounted.insert(failure.param[READ_FAILED_CODES_OFFSET + i]);
    }
    QCOMPARE(accounted.size(), 17);
    QCOMPARE(stack.results(SYSTEM_FUNCTION_CONNECT).size(), 1);
    QVERIFY(busyEndsOnceAfterTheReads(stack));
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
    QTest::qWait(500);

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
