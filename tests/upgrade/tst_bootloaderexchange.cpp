/*
 * Runs whole upgrades against a simulated HID bus and compares what goes over it with what the
 * loaded firmware file should produce. A test builds a Rig from generated file bytes, which checks
 * the firmware and fills the layout, then sets how the simulated bootloader behaves, opens the
 * device and runs the exchange. The results are read from the outcome, the progress values, the
 * bus traffic and what the bootloader received. The exchange also leaves a copy of the code
 * reports in code.bin in the current directory, so the tests work inside a temporary one.
 */
#include "upgrade/bootloaderexchange.h"
#include "upgrade/firmwareimagebuffer.h"
#include "upgrade/firmwarelayout.h"
#include "upgrade/hidbootloaderdevice.h"

#include "firmwarefixture.h"
#include "platform/clock.h"
#include "support/simulatedhidbus.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace firmwarefixture;

// The status is a column of the data tables, and Qt Test passes such values around as meta types.
Q_DECLARE_METATYPE(BootloaderExchange::Status)

namespace {

// A bootloader on the bus, the loaded file and the opened interface.
struct Rig {
    // Kept short because the silent cases wait it out in full; failures() also uses it as the
    // least time such a run may take.
    static constexpr int ANSWER_TIMEOUT_MS = 100;

    // The bytes must be in the image before the check, which fills the layout that run() later
    // hands to the exchange. The device stays closed, so a test can still change the loader's
    // behaviour before open().
    explicit Rig(const QByteArray& bytes)
    {
        loader = bus.addBootloader();
        index = bus.interfaceIndex(loader);
        image.setBytes(bytes);
        check = checkFirmware(image, &layout);
    }

    // Opening is tried only after a successful find.
    bool open() { return device.find() && device.open(); }

    // Needs an opened device. The handler is installed even without a list and then drops the
    // values; a list that is passed must outlive the call.
    BootloaderExchange::Outcome run(QList<int>* progress = nullptr)
    {
        BootloaderExchange exchange(&device, image, layout);
        exchange.setAnswerTimeoutMs(ANSWER_TIMEOUT_MS);
        exchange.setProgressHandler([progress](int percent) {
            if (progress)
                progress->append(percent);
        });
        return exchange.run();
    }

    // The packets of the exchange in order, outputs and inputs alike.
    QList<QPair<SimTraffic::Kind, QByteArray>> packets() const
    {
        QList<QPair<SimTraffic::Kind, QByteArray>> list;
        for (const SimTraffic& entry : bus.traffic()) {
            // Reports the bus did not accept are left out, and the leading byte is cut off: an
            // output report of 257 bytes becomes a packet of 256.
            if (entry.interfaceIndex == index && entry.accepted)
                list.append({ entry.kind, entry.report.mid(1) });
        }
        return list;
    }

    // Declared first, so it is built before the device and destroyed after it.
    SimulatedHidBus bus;
    SimulatedBootloader* loader = nullptr;
    int index = -1;
    FirmwareImageBuffer image;
    FirmwareLayout layout;
    FirmwareCheck check = FirmwareCheck::NoImage;
    HidBootloaderDevice device;
};

// A missing file gives six bytes of text rather than an empty array, so it can't pass for an empty
// file, nor for the 12 or 8192 bytes that failures() expects.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Empty for a data report, which carries no marker; streamsTheBootloaderTakes() counts data
// reports by that.
QString marker(const QByteArray& packet)
{
    for (const char* name : { CODE_MARKER, CONSTANTS_MARKER, FINAL_MARKER, INFO_MARKER }) {
        if (packet.startsWith(name))
            return QString::fromLatin1(name);
    }
    return {};
}

// A code image of one full and one partial block, constant data of one full block.
QByteArray twoStreamFile()
{
    // The code stream starts 0x10000 into the image, so 5000 bytes remain: two blocks, or 32
    // reports of 256 bytes. The constants add one block of 16 reports, 48 in all.
    return file({ codePackage(codeImage(0x10000 + 5000)), constantsPackage(0x100, constantData(4096)) });
}

} // namespace

class TestBootloaderExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void wholeUpgradeExactReports();
    // Qt Test finds the table of a test by the _data suffix, so the two names must change
    // together.
    void streamsTheBootloaderTakes_data();
    void streamsTheBootloaderTakes();
    void refusedBlockClosesWithEr();
    void failures_data();
    void failures();
    void findsOnlyTheBootloader();

private:
    QTemporaryDir m_dir;
};

// The exchange writes code.bin by relative name, so the current directory is moved before any test
// runs.
void TestBootloaderExchange::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

// Runs before each test and each table row, so a code.bin found afterwards comes from that run.
// The result is ignored because the file may not exist.
void TestBootloaderExchange::init()
{
    QFile::remove("code.bin");
}

void TestBootloaderExchange::wholeUpgradeExactReports()
{
    const QByteArray code = codeImage(0x10000 + 2 * 4096 + 100);
    const QByteArray data = constantData(2 * 4096 + 10);
    // The leading package keeps the code from sitting at a fixed place: 5 bytes of file head, 9 of
    // the note package, 5 of package head and the 4-byte word put the image at offset 23.
    const QByteArray bytes = file({ { 1, "note" }, codePackage(code), constantsPackage(0x08040000, data) });
    Rig rig(bytes);
    QCOMPARE(rig.check, FirmwareCheck::Valid);
    QVERIFY(rig.open());

    QList<int> progress;
    const BootloaderExchange::Outcome outcome = rig.run(&progress);
    QCOMPARE(outcome.status, BootloaderExchange::Status::Completed);
    QVERIFY(outcome.codeSent);
    QVERIFY(outcome.constantsSent);
    QCOMPARE(outcome.errorCount, 0);

    // Blocks are sent whole: the code's last block goes on with the bytes that follow it
    // in the file, the constants' last block with zeros past the end of the file.
    const QByteArray padded = bytes + QByteArray(3 * 4096, '\0');
    // The code has 100 bytes in its third block, so 3996 more come from the constants package
    // behind it. The constants have 10 there, followed by 4086 zeros from the padding.
    const QByteArray codeStream = padded.mid(int(rig.layout.codeOffset) + 0x10000, 3 * 4096);
    const QByteArray constantStream = padded.mid(int(rig.layout.constantsOffset), 3 * 4096);
    // Checks the expected streams themselves against the generated data before they serve as the
    // yardstick.
    QCOMPARE(codeStream.left(2 * 4096 + 100), code.mid(0x10000));
    QCOMPARE(constantStream.mid(2 * 4096 + 10), QByteArray(4096 - 10, '\0'));

    using Kind = SimTraffic::Kind;
    QList<QPair<Kind, QByteArray>> expected;
    const UpgradeInfoPacket info(rig.layout);
    expected.append({ Kind::Output, QByteArray(reinterpret_cast<const char*>(info.bytes), 256) });
    const QByteArray reply = SimulatedBootloader::infoReply(true, true);
    expected.append({ Kind::Input, reply });
    // A marker packet is the last received packet with its first 8 bytes replaced, so its tail
    // must match the information reply here and an acknowledgement later.
    expected.append({ Kind::Output, QByteArray("codedata") + reply.mid(8) });
    // Runs on across both streams: code blocks are acknowledged as 0 to 2 and constant blocks as 3
    // to 5.
    int block = 0;
    auto stream = [&](const QByteArray& blocks) {
        // Sixteen reports of 256 bytes make one block, and a single acknowledgement follows the
        // sixteenth.
        for (int b = 0; b < blocks.size() / 4096; ++b) {
            for (int r = 0; r < 16; ++r)
                expected.append({ Kind::Output, blocks.mid(b * 4096 + r * 256, 256) });
            expected.append({ Kind::Input, SimulatedBootloader::acknowledgement(block++, true) });
        }
    };
    stream(codeStream);
    expected.append({ Kind::Output, QByteArray("constdat") + SimulatedBootloader::acknowledgement(2, true).mid(8) });
    stream(constantStream);
    QByteArray closing = SimulatedBootloader::acknowledgement(5, true);
    // Only bytes 0 to 5 and 8 to 9 change; the rest is still the acknowledgement of block 5.
    closing.replace(0, 6, "upinfo").replace(8, 2, "ok");
    expected.append({ Kind::Output, closing });

    const auto packets = rig.packets();
    QCOMPARE(packets.size(), expected.size());
    // Safe to index because the sizes were compared first. Failing by number shows where the
    // exchange went astray among its 107 packets.
    for (int i = 0; i < expected.size(); ++i) {
        if (packets.at(i) != expected.at(i))
            QFAIL(qPrintable(QString("packet %1 differs").arg(i)));
    }
    // codeImage() puts this value at 0xFF of the image, and the information packet must carry it
    // at byte 20.
    QCOMPARE(info.bytes[20], uint8_t(0x5A));

    // The first three values belong to the code's three blocks, the other four to the constants,
    // whose progress starts with two zeros.
    QCOMPARE(progress, (QList<int> { 0, 50, 100, 0, 0, 50, 100 }));
    // The copy holds the blocks as sent, including the bytes that fill up the last one.
    QCOMPARE(fileBytes("code.bin"), codeStream);
    QCOMPARE(rig.loader->codeStream(), codeStream);
    QCOMPARE(rig.loader->constantsStream(), constantStream);
    QCOMPARE(rig.loader->finalStatus(), QByteArray("ok"));
    QCOMPARE(rig.loader->strayPacketCount(), 0);
}

void TestBootloaderExchange::streamsTheBootloaderTakes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("takesCode");
    QTest::addColumn<bool>("takesConstants");
    QTest::addColumn<BootloaderExchange::Status>("status");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<int>("dataReports");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<QByteArray>("closing");

    using Status = BootloaderExchange::Status;
    // The information packet, marked cxxx, and the closing upinfo go out in each row, even when
    // the bootloader declines a stream.
    const QStringList all { "cxxx", "codedata", "constdat", "upinfo" };
    const QStringList none { "cxxx", "upinfo" };
    const QByteArray codeOnly = file({ codePackage(codeImage(0x10000 + 5000)) });
    const QByteArray constantsOnly = file({ constantsPackage(0x100, constantData(4096)) });
    // 48 data reports are two code blocks and one constant block of 16 each.
    QTest::newRow("both") << twoStreamFile() << true << true << Status::Completed << all << 48
                          << QList<int> { 0, 100, 0, 0, 100 } << QByteArray("ok");
    // A stream that the file carries and the bootloader declines: nothing goes in.
    QTest::newRow("code declined") << twoStreamFile() << false << true << Status::Declined << none << 0
                                   << QList<int> {} << QByteArray("er");
    QTest::newRow("constants declined") << twoStreamFile() << true << false << Status::Declined << none << 0
                                        << QList<int> {} << QByteArray("er");
    QTest::newRow("both declined") << twoStreamFile() << false << false << Status::Declined << none << 0
                                   << QList<int> {} << QByteArray("er");
    // Declining what the file does not carry is no refusal.
    QTest::newRow("code only, constants declined") << codeOnly << true << false << Status::Completed
                                                   << QStringList { "cxxx", "codedata", "upinfo" } << 32
                                                   << QList<int> { 0, 100 } << QByteArray("ok");
    QTest::newRow("no code image to send") << constantsOnly << true << true << Status::Completed
                                           << QStringList { "cxxx", "constdat", "upinfo" } << 16
                                           << QList<int> { 0, 0, 100 } << QByteArray("ok");
    QTest::newRow("no code image, code declined") << constantsOnly << false << true << Status::Completed
                                                  << QStringList { "cxxx", "constdat", "upinfo" } << 16
                                                  << QList<int> { 0, 0, 100 } << QByteArray("ok");
    // The file is just its five-byte head. The constants marker still goes out and counts as sent,
    // though no data report follows it.
    QTest::newRow("no packages") << file({}) << true << true << Status::Completed
                                 << QStringList { "cxxx", "constdat", "upinfo" } << 0 << QList<int> { 0, 100 }
                                 << QByteArray("ok");
}

void TestBootloaderExchange::streamsTheBootloaderTakes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, takesCode);
    QFETCH(bool, takesConstants);
    QFETCH(QStringList, markers);
    QFETCH(int, dataReports);

    Rig rig(bytes);
    rig.loader->setTakesStreams(takesCode, takesConstants);
    QVERIFY(rig.open());
    QList<int> progress;
    const BootloaderExchange::Outcome outcome = rig.run(&progress);
    QTEST(outcome.status, "status");
    QTEST(progress, "progress");

    QStringList seen;
    int data = 0;
    for (const auto& packet : rig.packets()) {
        // Replies of the bootloader don't count towards markers or data reports.
        if (packet.first != SimTraffic::Output)
            continue;
        const QString name = marker(packet.second);
        if (name.isEmpty())
            ++data;
        else
            seen.append(name);
    }
    QCOMPARE(seen, markers);
    QCOMPARE(data, dataReports);
    QTEST(rig.loader->finalStatus(), "closing");
    QCOMPARE(outcome.codeSent, markers.contains("codedata"));
    QCOMPARE(outcome.constantsSent, markers.contains("constdat"));
    QCOMPARE(QFile::exists("code.bin"), outcome.codeSent);
    // Only the row without packages has five bytes. The range covers bytes 8 to 20, so byte 20,
    // taken from the code image in a full upgrade, must be zero here.
    if (bytes.size() == 5)
        QCOMPARE(rig.loader->infoPacket().mid(8, 13), QByteArray::fromHex("0000ffff 00000000 00000000 00"));
}

// A refused block does not stop the exchange: it is counted, both streams still go out in full and
// the run completes. Only the closing status tells the bootloader of the error.
void TestBootloaderExchange::refusedBlockClosesWithEr()
{
    Rig rig(twoStreamFile());
    rig.loader->refuseBlock(1);
    QVERIFY(rig.open());
    const BootloaderExchange::Outcome outcome = rig.run();
    QCOMPARE(outcome.status, BootloaderExchange::Status::Completed);
    QCOMPARE(outcome.errorCount, 1);
    QVERIFY(outcome.codeSent);
    QVERIFY(outcome.constantsSent);
    QCOMPARE(rig.loader->constantsStream().size(), 4096);
    QCOMPARE(rig.loader->finalStatus(), QByteArray("er"));
}

void TestBootloaderExchange::failures_data()
{
    QTest::addColumn<int>("answers");   // -1: answers everything
    QTest::addColumn<int>("vanishAt");  // -1: stays
    QTest::addColumn<BootloaderExchange::Status>("status");
    QTest::addColumn<int>("reportsTried");
    QTest::addColumn<bool>("codeSent");

    using Status = BootloaderExchange::Status;
    // The tried reports add up as information, marker, then data. With two answers, the
    // information and the first block are acknowledged, and the second block still goes out whole
    // before the wait: 1 + 1 + 32.
    QTest::newRow("no reply to the information") << 0 << -1 << Status::NoAnswer << 1 << false;
    QTest::newRow("silent after the first block") << 2 << -1 << Status::NoAnswer << 1 + 1 + 32 << false;
    // The position counts from 0, so vanishing at 10 lets ten reports through and makes the
    // eleventh the last one tried.
    QTest::newRow("vanishes in the code stream") << -1 << 10 << Status::Disconnected << 11 << false;
    // Here the code stream is finished, so codeSent is true and the new code.bin is already in
    // place.
    QTest::newRow("vanishes in the constant stream") << -1 << 1 + 1 + 32 + 1 + 3 << Status::Disconnected
                                                     << 1 + 1 + 32 + 1 + 4 << true;
}

void TestBootloaderExchange::failures()
{
    QFETCH(int, answers);
    QFETCH(int, vanishAt);
    QFETCH(int, reportsTried);
    QFETCH(bool, codeSent);

    // These 12 bytes differ in length from the 8192 of a new copy, so the size alone shows which
    // one survived.
    QVERIFY(write("code.bin", "earlier copy"));
    Rig rig(twoStreamFile());
    if (answers >= 0)
        rig.loader->stopAnsweringAfter(answers);
    if (vanishAt >= 0)
        rig.loader->vanishAtReport(vanishAt);
    QVERIFY(rig.open());
    // Taken after opening, so only the exchange is timed. Just a lower bound is checked, since a
    // busy machine may take longer.
    const qint64 start = Clock::nowMs();
    const BootloaderExchange::Outcome outcome = rig.run();
    QTEST(outcome.status, "status");
    // A silent bootloader is given the whole answer time.
    if (outcome.status == BootloaderExchange::Status::NoAnswer)
        QVERIFY(Clock::nowMs() - start >= Rig::ANSWER_TIMEOUT_MS);
    QCOMPARE(outcome.codeSent, codeSent);
    QVERIFY(!outcome.constantsSent);

    // Nothing more goes out once the bootloader is gone or silent, and the copy of the
    // code reports is whole or the earlier one.
    QCOMPARE(rig.bus.outputCount(rig.index), reportsTried);
    // Not even an "er" reaches a bootloader that is silent or gone.
    QVERIFY(rig.loader->finalStatus().isEmpty());
    QCOMPARE(fileBytes("code.bin").size(), codeSent ? 2 * 4096 : 12);
    // The wildcard and the hidden flag would also show a partly written copy left beside code.bin.
    QCOMPARE(QDir().entryList({ "code.bin*" }, QDir::Files | QDir::Hidden), QStringList { "code.bin" });
}

void TestBootloaderExchange::findsOnlyTheBootloader()
{
    SimulatedHidBus bus;
    bus.addProcessor("/sim/a");
    bus.addForeignInterface("/sim/b", 0x1111, 0x2222, 0xFF00, 0x0001);
    // Another maker's interface on the bootloader's usage, sorted before ours.
    bus.addForeignInterface("/sim/b2", 0x1111, 0x2223, 0xFF00, 0xAA55);
    // Added as not present, so the first search sees only interfaces that must not be taken.
    SimulatedBootloader* loader = bus.addBootloader("/sim/c", false);

    HidBootloaderDevice device;
    QVERIFY(!device.find());
    QVERIFY(!device.open());
    QVERIFY(!device.isRecorded());

    bus.setPresent(bus.interfaceIndex(loader), true);
    // Finding includes a trial opening, so an interface that is present but can't be opened is not
    // found.
    bus.setOpenFails(bus.interfaceIndex(loader), true);
    QVERIFY(!device.find());

    bus.setOpenFails(bus.interfaceIndex(loader), false);
    QVERIFY(device.find());
    QCOMPARE(device.path(), QByteArray("/sim/c"));
    QCOMPARE(device.outputReportLength(), 257);
    QCOMPARE(bus.openHandleCount(), 0);  // the probe is closed again
    QVERIFY(device.open());
    QCOMPARE(bus.openHandleCount(), 1);
    // Releasing closes the handle and also forgets the recorded interface.
    device.release();
    QCOMPARE(bus.openHandleCount(), 0);
    QVERIFY(!device.isRecorded());

    // A bootloader passed over is not found; another one of ours is.
    QVERIFY(!device.find({ "/sim/c" }));
    bus.addBootloader("/sim/d");
    QVERIFY(device.find({ "/sim/c" }));
    QCOMPARE(device.path(), QByteArray("/sim/d"));
    // The foreign interface on the same usage must be ruled out without being opened, in the
    // searches above as well as the last one.
    QVERIFY(!bus.openedPaths().contains("/sim/b2"));
}

QTEST_MAIN(TestBootloaderExchange)
#include "tst_bootloaderexchange.moc"
