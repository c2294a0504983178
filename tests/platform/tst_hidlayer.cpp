#include "platform/hiddevicewatch.h"
#include "platform/hidlayer.h"
#include "platform/hidreportdescriptor.h"
#include "platform/processorinterface.h"
#include "support/simulatedhidbus.h"
#include "support/skippingclock.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestHidLayer : public QObject
{
    Q_OBJECT

private slots:
    void hidapiEnumerates();
    void hidapiRefusesWhatItCannotOpen();
    void hidapiTellsWhyAnOpenFails_data();
    void hidapiTellsWhyAnOpenFails();
    void simulatedOpenFailures();
    void enumerationIsSortedByPath();
    void simulatedBusStandsInWhileItLives();
    void shortReadsReadAsZero();
    void capabilitiesAndFeatureReports();
    void reportDescriptor_data();
    void reportDescriptor();
    void watchReportsArrivalAndRemoval();
    void processorInterfaceOfPlace_data();
    void processorInterfaceOfPlace();
    void udevRuleCoversProcessorAndBootloader();
};

// This machine may have no HID interface at all; an empty list is a valid answer.
void TestHidLayer::hidapiEnumerates()
{
    const QList<HidInterfaceInfo> interfaces = Hid::enumerate();
    for (int i = 0; i < interfaces.size(); ++i) {
        QVERIFY(!interfaces.at(i).path.isEmpty());
        if (i > 0)
            QVERIFY(interfaces.at(i - 1).path <= interfaces.at(i).path);
    }
    qInfo("%d HID interfaces present", int(interfaces.size()));
}

void TestHidLayer::hidapiRefusesWhatItCannotOpen()
{
    QCOMPARE(Hid::open("/dev/hidraw-not-there"), HID_INVALID_HANDLE);
    uint8_t report[HID_REPORT_SIZE] = {};
    QVERIFY(!Hid::writeOutputReport(HID_INVALID_HANDLE, report, HID_REPORT_SIZE));
    QVERIFY(!Hid::readInputReport(HID_INVALID_HANDLE, report, HID_REPORT_SIZE));
    QVERIFY(!Hid::writeFeatureReport(HID_INVALID_HANDLE, report, HID_REPORT_SIZE));
    HidCapabilities capabilities;
    QVERIFY(!Hid::capabilities(HID_INVALID_HANDLE, &capabilities));
    Hid::close(HID_INVALID_HANDLE);
    // A handle hidapi never made is not handed to it.
    Hid::close(HidHandle(0x1234));
}

void TestHidLayer::hidapiTellsWhyAnOpenFails_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("why");

    QTest::newRow("gone") << "hidraw-not-there" << 0 << int(HID_OPEN_GONE);
    QTest::newRow("no rights") << "hidraw-locked" << 0 << int(HID_OPEN_NO_ACCESS);
    QTest::newRow("read only") << "hidraw-read-only" << 0444 << int(HID_OPEN_NO_ACCESS);
    // The rights let it open: what keeps a node that is no hidraw device shut is
    // something else.
    QTest::newRow("read-write") << "hidraw-open" << 0666 << int(HID_OPEN_OK);
}

namespace {

// Root may open whatever the rights say: as root the answer is asked for by a child
// process that runs as nobody.
int openErrorAsUser(const QByteArray& path)
{
    if (::geteuid() != 0)
        return Hid::openError(path);
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t NOBODY = 65534;
        if (::setresgid(NOBODY, NOBODY, NOBODY) != 0 || ::setresuid(NOBODY, NOBODY, NOBODY) != 0)
            ::_exit(100);
        ::_exit(Hid::openError(path));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

// The node's access rights tell a processor this user may not open from one that is
// gone. (hidapi itself is handed no node that is no hidraw device: it crashes on one.)
void TestHidLayer::hidapiTellsWhyAnOpenFails()
{
    QFETCH(QString, node);
    QFETCH(int, mode);
    QFETCH(int, why);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QByteArray nodePath = QFile::encodeName(dir.filePath(node));
    if (node != QLatin1String("hidraw-not-there")) {
        QFile file(QFile::decodeName(nodePath));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(::chmod(nodePath.constData(), mode_t(mode)), 0);
    }
    QCOMPARE(openErrorAsUser(nodePath), why);
}

void TestHidLayer::simulatedOpenFailures()
{
    SimulatedHidBus bus;
    const int locked = bus.interfaceIndex(bus.addProcessor());
    const int vanishing = bus.interfaceIndex(bus.addProcessor());
    const int unplugged = bus.interfaceIndex(bus.addProcessor());
    bus.setOpenFails(locked, true, HID_OPEN_NO_ACCESS);
    bus.setOpenFails(vanishing, true);
    bus.setPresent(unplugged, false);
    const auto why = [&](int index) {
        const QByteArray path = bus.interfaceInfo(index).path;
        return Hid::open(path) == HID_INVALID_HANDLE ? Hid::openError(path) : HID_OPEN_OK;
    };
    QCOMPARE(why(locked), HID_OPEN_NO_ACCESS);
    QCOMPARE(why(vanishing), HID_OPEN_GONE);
    QCOMPARE(why(unplugged), HID_OPEN_GONE);
    QCOMPARE(Hid::openError("/sim/never-there"), HID_OPEN_GONE);
    QCOMPARE(Hid::enumerate().size(), 2);  // a device node that refuses its user is there

    bus.setOpenFails(locked, false);
    QCOMPARE(why(locked), HID_OPEN_OK);
    QCOMPARE(bus.openHandleCount(), 1);
}

void TestHidLayer::enumerationIsSortedByPath()
{
    SimulatedHidBus bus;
    bus.addProcessor("/sim/hidraw3");
    bus.addForeignInterface("/sim/hidraw1", 0x046D, 0xC52B);
    bus.addProcessor("/sim/hidraw10");
    bus.addForeignInterface("/sim/hidraw1", 0x046D, 0xC52B, 0x000C, 0x0001);

    QList<QByteArray> paths;
    QList<uint16_t> usagePages;
    for (const HidInterfaceInfo& info : Hid::enumerate()) {
        paths.append(info.path);
        usagePages.append(info.usagePage);
    }
    QCOMPARE(paths, QList<QByteArray>({ "/sim/hidraw1", "/sim/hidraw1", "/sim/hidraw10", "/sim/hidraw3" }));
    QCOMPARE(usagePages, QList<uint16_t>({ 0x0001, 0x000C, SIM_USAGE_PAGE, SIM_USAGE_PAGE }));
}

void TestHidLayer::simulatedBusStandsInWhileItLives()
{
    {
        SimulatedHidBus bus;
        bus.addProcessor();
        const HidHandle handle = Hid::open("/sim/hidraw0");
        QVERIFY(handle != HID_INVALID_HANDLE);
        QCOMPARE(bus.openHandleCount(), 1);
        Hid::close(handle);
        QCOMPARE(bus.openHandleCount(), 0);
        bus.setPresent(0, false);
        QVERIFY(Hid::enumerate().isEmpty());
        QCOMPARE(Hid::open("/sim/hidraw0"), HID_INVALID_HANDLE);
    }
    for (const HidInterfaceInfo& info : Hid::enumerate())
        QVERIFY(!info.path.startsWith("/sim/"));
}

// Whatever a backend delivers, the caller gets the full report: report id first,
// zeros after the received bytes.
void TestHidLayer::shortReadsReadAsZero()
{
    SimulatedHidBus bus;
    SimulatedProcessor* device = bus.addProcessor();
    device->script(SimMatch::any(), SimReaction::inputReport(QByteArray::fromHex("0003 00EEBB")));
    const HidHandle handle = Hid::open("/sim/hidraw0");

    uint8_t report[HID_REPORT_SIZE];
    std::memset(report, 0x77, sizeof(report));
    report[0] = 0;
    QVERIFY(!Hid::readInputReport(handle, report, HID_REPORT_SIZE));  // nothing to read yet

    uint8_t output[HID_REPORT_SIZE] = {};
    const QByteArray frame = QByteArray::fromHex("E0A20400B0000999");
    std::memcpy(output + 1, frame.constData(), size_t(frame.size()));
    QVERIFY(Hid::writeOutputReport(handle, output, HID_REPORT_SIZE));
    QVERIFY(Hid::readInputReport(handle, report, HID_REPORT_SIZE));
    const QByteArray read(reinterpret_cast<const char*>(report), HID_REPORT_SIZE);
    QCOMPARE(read.left(5), QByteArray::fromHex("000300EEBB"));
    QCOMPARE(read.mid(5), QByteArray(HID_REPORT_SIZE - 5, '\0'));
    Hid::close(handle);
}

void TestHidLayer::capabilitiesAndFeatureReports()
{
    SimulatedHidBus bus;
    bus.addProcessor();
    const HidHandle handle = Hid::open("/sim/hidraw0");
    HidCapabilities capabilities;
    QVERIFY(Hid::capabilities(handle, &capabilities));
    QCOMPARE(capabilities.usagePage, SIM_USAGE_PAGE);
    QCOMPARE(capabilities.outputReportLength, HID_REPORT_SIZE);

    const QByteArray feature = QByteArray::fromHex("00636f6465");
    QVERIFY(Hid::writeFeatureReport(handle, reinterpret_cast<const uint8_t*>(feature.constData()), feature.size()));
    const QList<SimTraffic> traffic = bus.traffic();
    QCOMPARE(traffic.size(), 1);
    QCOMPARE(traffic.first().kind, SimTraffic::Feature);
    QCOMPARE(traffic.first().report, feature);
    Hid::close(handle);
}

void TestHidLayer::reportDescriptor_data()
{
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<int>("usagePage");
    QTest::addColumn<int>("usage");
    QTest::addColumn<int>("input");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("feature");

    // Vendor page 0xFF00, usage 0xAA55: 256-byte input, output and feature reports.
    QTest::newRow("bootloader")
        << QByteArray::fromHex("0600FF 0A55AA A101 150026FF00 7508 960001 0901 8102 0901 9102 0901 B102 C0")
        << 0xFF00 << 0xAA55 << 257 << 257 << 257;
    // A keyboard with report ids: the longest input report counts.
    QTest::newRow("report ids")
        << QByteArray::fromHex("0501 0906 A101 8501 7508 9508 8100 8502 7501 9510 8102 7503 9501 8103 9105 C0")
        << 0x0001 << 0x0006 << 9 << 2 << 0;
    // Push and pop keep the global state of the outer items.
    QTest::newRow("push and pop")
        << QByteArray::fromHex("06A0FF 0901 A101 7508 9520 A4 9502 B102 B4 8102 C0")
        << 0xFFA0 << 0x0001 << 33 << 0 << 3;
    // Cut inside an item: what came before still counts.
    QTest::newRow("truncated")
        << QByteArray::fromHex("0600FF 0901 A101 7508 9540 8102 9640")
        << 0xFF00 << 0x0001 << 65 << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << 0 << 0;
    // Lengths a descriptor claims past 16 bits are held at the largest report.
    QTest::newRow("claims past 32 bits")
        << QByteArray::fromHex("0600FF 0901 A101 7508 9700000020 8102 C0") << 0xFF00 << 0x0001 << 0xFFFF << 0 << 0;
    QTest::newRow("claims past 64 bits")
        << QByteArray::fromHex("0600FF 0901 A101 77FFFFFFFF 97FFFFFFFF 8102 8102 9102 C0")
        << 0xFF00 << 0x0001 << 0xFFFF << 0xFFFF << 0;
}

void TestHidLayer::reportDescriptor()
{
    QFETCH(QByteArray, descriptor);
    QFETCH(int, usagePage);
    QFETCH(int, usage);
    QFETCH(int, input);
    QFETCH(int, output);
    QFETCH(int, feature);

    const HidCapabilities capabilities = capabilitiesFromReportDescriptor(descriptor);
    QCOMPARE(int(capabilities.usagePage), usagePage);
    QCOMPARE(int(capabilities.usage), usage);
    QCOMPARE(capabilities.inputReportLength, input);
    QCOMPARE(capabilities.outputReportLength, output);
    QCOMPARE(capabilities.featureReportLength, feature);
}

void TestHidLayer::watchReportsArrivalAndRemoval()
{
    SimulatedHidBus bus;
    bus.addProcessor();
    const int foreign = bus.addForeignInterface("/sim/hidraw1", 0x046D, 0xC52B);
    HidDeviceWatch watch;
    QSignalSpy arrived(&watch, &HidDeviceWatch::interfaceArrived);
    QSignalSpy removed(&watch, &HidDeviceWatch::interfaceRemoved);
    QSignalSpy changed(&watch, &HidDeviceWatch::interfacesChanged);

    const qint64 startedAt = Clock::nowMs();
    watch.start();
    QCOMPARE(arrived.count(), 2);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(watch.interfaces().size(), 2);

    // Every pass is reported, whether or not anything came or went.
    QSignalSpy scanned(&watch, &HidDeviceWatch::scanned);
    watch.rescan();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scanned.count(), 1);

    bus.setPresent(foreign, false);
    watch.rescan();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().first().value<HidInterfaceInfo>().path, QByteArray("/sim/hidraw1"));
    QCOMPARE(changed.count(), 2);

    // The once-a-second scan finds it again, not before its period.
    qint64 foundAt = -1;
    connect(&watch, &HidDeviceWatch::interfaceArrived, this, [&foundAt] { foundAt = Clock::nowMs(); });
    bus.setPresent(foreign, true);
    CLOCK_TRY_VERIFY(foundAt >= 0, 5000);
    QVERIFY2(foundAt - startedAt >= HidDeviceWatch::SCAN_INTERVAL_MS, qPrintable(QString::number(foundAt - startedAt)));
    QCOMPARE(arrived.count(), 3);
    QCOMPARE(arrived.last().first().value<HidInterfaceInfo>().vendorId, uint16_t(0x046D));
    QCOMPARE(watch.interfaces().size(), 2);
}

void TestHidLayer::processorInterfaceOfPlace_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QStringList>("tried");

    // hidraw2 is a processor that does not open: it has no place.
    const QStringList all { "hidraw0 0", "hidraw2 -1", "hidraw4 1" };
    QTest::newRow("first") << 0 << QByteArray("/sim/hidraw0") << QStringList { "hidraw0 0" };
    QTest::newRow("second, past one that does not open") << 1 << QByteArray("/sim/hidraw4") << all;
    QTest::newRow("past the end") << 2 << QByteArray() << all;
    QTest::newRow("every one counted") << -1 << QByteArray() << all;
}

// "Device n" among the interfaces that open, of the processor's ids only: a bootloader
// and a foreign device between them are neither counted nor opened.
void TestHidLayer::processorInterfaceOfPlace()
{
    QFETCH(int, n);
    QFETCH(QByteArray, kept);
    QFETCH(QStringList, tried);

    SimulatedHidBus bus;
    bus.addProcessor("/sim/hidraw4");
    bus.addBootloader("/sim/hidraw3");
    const int closed = bus.interfaceIndex(bus.addProcessor("/sim/hidraw2"));
    bus.setOpenFails(closed, true);
    bus.addForeignInterface("/sim/hidraw1", 0x046D, 0xC52B);
    bus.addProcessor("/sim/hidraw0");

    QStringList seen;
    HidInterfaceInfo keptInfo;
    const HidHandle handle = openProcessorInterface(Hid::enumerate(), n, [&seen](const HidInterfaceInfo& info, int place) {
        seen.append(QString::fromLatin1(info.path.mid(5)) + ' ' + QString::number(place));
    }, &keptInfo);

    QCOMPARE(seen, tried);
    QCOMPARE(keptInfo.path, kept);
    QCOMPARE(handle != HID_INVALID_HANDLE, !kept.isEmpty());
    QCOMPARE(bus.openHandleCount(), kept.isEmpty() ? 0 : 1);
    for (const QByteArray& path : bus.openedPaths())
        QVERIFY2(path == "/sim/hidraw0" || path == "/sim/hidraw4", path.constData());
    Hid::close(handle);
}

// The udev rule grants the processor by its ids and the bootloader by the bytes of its
// report descriptor that name the usage page and usage: these read as the program's.
void TestHidLayer::udevRuleCoversProcessorAndBootloader()
{
    QFile file(QStringLiteral(COBRIN_UDEV_RULE));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList rules;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            rules << line;
    QCOMPARE(rules.size(), 2);
    const QString vendor = QStringLiteral("ATTRS{idVendor}==\"%1\"").arg(PROCESSOR_VENDOR_ID, 4, 16, QLatin1Char('0'));
    for (const QString& rule : rules) {
        QVERIFY2(rule.contains(vendor), qPrintable(rule));
        QVERIFY2(rule.contains(QLatin1String("GROUP=\"plugdev\"")), qPrintable(rule));
        QVERIFY2(rule.contains(QLatin1String("TAG+=\"uaccess\"")), qPrintable(rule));
    }
    QVERIFY(rules.at(0).contains(
        QStringLiteral("ATTRS{idProduct}==\"%1\"").arg(PROCESSOR_PRODUCT_ID, 4, 16, QLatin1Char('0'))));

    // od prints the descriptor's bytes as " xx xx ..."; the pattern's bytes open a
    // collection in a descriptor of the bootloader's form.
    const QRegularExpression result(QStringLiteral("RESULT==\"\\* ([0-9a-f ]+) \\*\""));
    const QRegularExpressionMatch match = result.match(rules.at(1));
    QVERIFY2(match.hasMatch(), qPrintable(rules.at(1)));
    const QByteArray items = QByteArray::fromHex(match.captured(1).toLatin1());
    const HidCapabilities capabilities
        = capabilitiesFromReportDescriptor(items + QByteArray::fromHex("A101 1500 26FF00 7508 9540 0901 8102 C0"));
    HidInterfaceInfo bootloader;
    bootloader.vendorId = PROCESSOR_VENDOR_ID;
    bootloader.productId = 0x0001;
    bootloader.usagePage = capabilities.usagePage;
    bootloader.usage = capabilities.usage;
    QVERIFY(isBootloaderInterface(bootloader));
}

QTEST_GUILESS_MAIN(TestHidLayer)
#include "tst_hidlayer.moc"
