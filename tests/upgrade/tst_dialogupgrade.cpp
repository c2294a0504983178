/*
 * Drives DialogUpgrade against a simulated HID bus and checks the message boxes, the bytes that
 * reach the devices and the state left behind. Bench sets up processors, each paired with an
 * absent bootloader that takes its place on the bus after a restart. The broadest test, endings(),
 * is table-driven: a row is an Ending holding both the faults to inject and the results to expect.
 * Tests load a file into the dialog first, then click its own buttons, then read the bus and
 * bootloader records. UIGlobalConfig and the working directory are shared by the whole process, so
 * init() resets the former and removes code.bin before each test.
 */
#include "upgrade/dialogupgrade.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/label.h"
#include "controls/lineedit.h"
#include "controls/progressbar.h"
#include "controls/pushbutton.h"
#include "platform/clock.h"
#include "platform/hiddevicewatch.h"
#include "upgrade/bootloaderprotocol.h"

#include "firmwarefixture.h"
#include "mainwindow/mainwindowtest.h"
#include "support/logcapture.h"
#include "support/scriptedprompt.h"
#include "support/simulatedhidbus.h"
#include "support/skippingclock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTest>

#include <memory>

using namespace firmwarefixture;

namespace {

// Running processors, each with its bootloader off the bus until the processor restarts
// into it, and a device of another maker on the vendor usage page.
struct Bench {
    // present: processors already on the bus (the program's); more are added up to count.
    explicit Bench(SimulatedHidBus* onBus, int count = 1, const QList<SimulatedProcessor*>& present = {})
        : bus(*onBus)
        , processors(present)
    {
        // Only tops the list up: one processor passed in with a count of 1 adds nothing, while an
        // empty list with a count of 2 adds two. A count of 0 leaves the bench without processors
        // or bootloaders.
        while (processors.size() < count)
            processors.append(bus.addProcessor());
        // Bootloaders are appended in processor order, so loaders[i] belongs to processors[i].
        // toBootloader() and the per-index checks in endings() rely on this.
        for (SimulatedProcessor* processor : qAsConst(processors)) {
            SimulatedBootloader* loader = bus.addBootloader({}, false);
            bus.setBootloaderOf(bus.interfaceIndex(processor), bus.interfaceIndex(loader));
            loaders.append(loader);
        }
        // It has the same usage page and usage constants as a processor, so a search that went by
        // usage alone would pick it up. endings() checks that its path is not opened.
        foreignProcessor = bus.addForeignInterface("/sim/other", 0x1111, 0x2222, VENDOR_USAGE_PAGE, PROCESSOR_USAGE);
    }

    // The index is looked up on the bus at each call. The argument must be a valid position in the
    // list, so on a bench with no processors even the default 0 is out of range.
    int processorIndex(int i = 0) const { return bus.interfaceIndex(processors.at(i)); }
    int loaderIndex(int i = 0) const { return bus.interfaceIndex(loaders.at(i)); }
    // Processor i as it is after a restart: its bootloader on the bus instead.
    void toBootloader(int i = 0)
    {
        // The processor leaves before its bootloader arrives, so the two are at no point on the
        // bus together.
        bus.setPresent(processorIndex(i), false);
        bus.setPresent(loaderIndex(i), true);
    }
    // Returns a copy in the order of the bus's record. A caller waiting for new traffic has to
    // call it again each time, as endings() does while it polls for input.
    QList<SimTraffic> traffic(SimTraffic::Kind kind) const
    {
        QList<SimTraffic> list;
        for (const SimTraffic& entry : bus.traffic()) {
            if (entry.kind == kind)
                list.append(entry);
        }
        return list;
    }

    // Held by reference, so the bus must outlive the bench; the tests declare the bus first. The
    // bench deletes none of the devices it points to.
    SimulatedHidBus& bus;
    QList<SimulatedProcessor*> processors;
    QList<SimulatedBootloader*> loaders;
    int foreignProcessor = -1;
};

// One way an upgrade can end: the bus it runs on and what the user and the devices see.
struct Ending {
    int processors = 1;
    // A value of -1 goes to the dialog as it is, while endings() uses processor 0 for its own
    // setup and checks.
    int chosen = 0;              // the title bar's USB index
    bool inBootloader = false;   // the first processor is in its bootloader already
    bool foreignFirst = false;   // another maker's 0xFF00/0xAA55 interface sorted first
    bool restarts = true;        // the processors restart on request
    // On the test's clock. Rows whose bootloader does not come lower it to 300, because endings()
    // checks that the whole wait has passed before the box.
    int bootloaderWaitMs = 60000;
    bool openFails = false;      // of the chosen processor
    bool featureFails = false;
    bool loaderOpenFails = false;
    bool takesCode = true;
    bool takesConstants = true;
    // Here and in the next two fields -1 means the fault is not injected; 0 would already be a
    // real position or count.
    int refusedBlock = -1;
    int answers = -1;            // the bootloader falls silent after these
    int vanishAt = -1;           // the bootloader leaves at this report
    bool closeWhileArmed = false;
    bool clickTwice = false;     // the Upgrade button again while armed
    bool strayBootloader = false;  // one of our bootloaders present, sorted first
    bool linked = false;         // the device link to the processor is up

    // The expected results start here. The boxes are compared as a whole list, so an extra,
    // missing or reordered box fails the row.
    QStringList boxes;
    // The default of 1 suits rows where the request gets through, whatever follows it. Rows that
    // fail before that point, or need no restart, set 0.
    int restartRequests = 1;     // reached the chosen processor
    int codeBytes = 0;           // reached its bootloader
    int constantBytes = 0;
    QByteArray closing;          // "ok", "er" or nothing
    bool armed = false;          // afterwards
    bool upgradeMode = false;
};

// The code image is 0x10000 + 3 * 4096 = 77824 bytes, but a complete upgrade is expected to
// deliver only the last 3 * 4096 = 12288 as code. The 4096 bytes of constants are expected in
// full. Changing either size means changing the byte counts in endings_data() and the progress
// steps in presentBootloaderUpgradedDuringTheClick().
QByteArray goodFile()
{
    return file({ codePackage(codeImage(0x10000 + 3 * 4096)), constantsPackage(0x100, constantData(4096)) });
}

} // namespace

// Lets a QVariant hold an Ending, which the test table's column and QFETCH need. The macro has to
// stand at global scope, after the complete type, hence its place outside the unnamed namespace.
Q_DECLARE_METATYPE(Ending)

class TestDialogUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void layout();
    void upgradeNeedsAChosenFile();
    void badFilesRefusedWithNothingSent_data();
    void badFilesRefusedWithNothingSent();
    void endings_data();
    void endings();
    void destroyingArmedDialogEndsUpgradeMode();
    void presentBootloaderUpgradedDuringTheClick();
    void closeDuringTheTransferIsAnswered_data();
    void closeDuringTheTransferIsAnswered();
    void englishTexts_data();
    void englishTexts();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Opened as the title bar opens it, with a good file chosen.
    void openWithGoodFile(DialogUpgrade* dialog);

    // Made when the suite runs: listing the suite's rows (-datatags, as a shard does)
    // ends the process without destroying the suite, which left the folder behind.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDialogUpgrade::initTestCase()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
    // The folder becomes the working directory because code.bin is named by a relative path, in
    // init() as well as in endings().
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

// Qt Test calls this before each data row as well as before each plain test, so rows cannot
// inherit the mode, link state or USB index of the one before.
void TestDialogUpgrade::init()
{
    UIGlobalConfig::instance()->setUpgradeMode(false);
    UIGlobalConfig::instance()->setLinkUp(false);
    UIGlobalConfig::instance()->setUsbIndex(0);
    // A copy of 12288 bytes left by a successful row would fail a later row that expects no copy,
    // where a missing file counts as size 0.
    QFile::remove("code.bin");
}

// A failed write gives a null path, the same value that loadFile() gets from a cancelled choice.
QString TestDialogUpgrade::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    return write(path, bytes) ? path : QString();
}

void TestDialogUpgrade::openWithGoodFile(DialogUpgrade* dialog)
{
    dialog->init(0, 0, 350, 140);
    dialog->loadFile(writeFile("good.fw", goodFile()));
}

void TestDialogUpgrade::layout()
{
    SimulatedHidBus bus;
    DialogUpgrade dialog;
    dialog.init(123, 456, 350, 140);
    QCOMPARE(dialog.size(), QSize(350, 140));
    QCOMPARE(dialog.titleLabel()->text(), QString("  固件升级"));
    QCOMPARE(dialog.titleLabel()->geometry(), QRect(0, 0, 350, 37));

    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    QCOMPARE(dialog.pathEdit()->geometry(), QRect(30, 40, 200, 25));
    QCOMPARE(StyleSheetRegistry::applied(dialog.pathEdit()), styles["WidgetDlgLineEdit"]);
    const QList<QPair<PushButtonSystem*, QPair<QString, QRect>>> buttons {
        { dialog.fileChooseButton(), { "文件选择", QRect(240, 40, 70, 25) } },
        { dialog.upgradeButton(), { "升级", QRect(30, 110, 100, 25) } },
        { dialog.cancelButton(), { "取消", QRect(210, 110, 100, 25) } },
    };
    for (const auto& button : buttons) {
        QCOMPARE(button.first->text(), button.second.first);
        QCOMPARE(button.first->geometry(), button.second.second);
        QCOMPARE(StyleSheetRegistry::applied(button.first), styles["WidgetDlgButton"]);
        // Without this check, a style sheet that failed to load would still pass the comparison
        // above, as one empty string equals another.
        QVERIFY(!styles["WidgetDlgButton"].isEmpty());
    }
    ProgressBar* progress = dialog.progressBar();
    QCOMPARE(progress->geometry(), QRect(30, 80, 280, 20));
    QCOMPARE(progress->value(), 0);
    QCOMPARE(progress->maximum(), 100);
    // The mask drops the vertical flags, so only the horizontal centring is fixed here.
    QCOMPARE(progress->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(dialog.filePath().isNull());
    QVERIFY(!dialog.isArmed());
}

void TestDialogUpgrade::upgradeNeedsAChosenFile()
{
    SimulatedHidBus bus;
    Bench bench(&bus);
    // With a bootloader already on the bus, a click that got through would have a device to write
    // to, which gives the empty traffic at the end its meaning.
    bench.toBootloader();
    LogCapture log;
    DialogUpgrade dialog;
    dialog.init(0, 0, 350, 140);

    dialog.upgradeButton()->click();
    QCOMPARE(log.count("on_pushbuttonUpgradeClick"), 0);

    const QString path = writeFile("first.fw", goodFile());
    dialog.loadFile(path);
    QCOMPARE(dialog.filePath(), path);
    QCOMPARE(dialog.imageLength(), goodFile().size());
    QCOMPARE(dialog.pathEdit()->text(), path);
    QCOMPARE(log.count("FileCrc:0x"), 1);

    // A cancelled second choice leaves the image and the path shown, but nothing to upgrade.
    dialog.loadFile(QString());
    QCOMPARE(dialog.pathEdit()->text(), path);
    QCOMPARE(dialog.imageLength(), goodFile().size());
    // The image is still loaded at this point, so an empty image cannot be what stops the click.
    dialog.upgradeButton()->click();
    QCOMPARE(log.count("on_pushbuttonUpgradeClick"), 0);
    QVERIFY(bench.bus.traffic().isEmpty());
    QVERIFY(!dialog.isArmed());
    QVERIFY(!UIGlobalConfig::instance()->isUpgradeMode());
}

// The log column is text that must turn up exactly once in the whole test, including the loading
// of the good file. It has to match the program's own wording, spelling included.
void TestDialogUpgrade::badFilesRefusedWithNothingSent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("log");

    const QByteArray good = goodFile();
    QTest::newRow("too short") << QByteArray("KTW\x12", 4) << "固件文件无效!" << "pkg length error";
    // One byte differs and the length stays the same, so the signature check alone decides. The
    // user sees the same box as for a wrong length; only the log tells the two apart.
    QByteArray wrong = good;
    wrong[3] = 0x13;
    QTest::newRow("wrong signature") << wrong << "固件文件无效!" << "code file errror";
    QTest::newRow("package past the end") << good.left(good.size() - 100) << "固件文件无效!"
                                          << "pkg length error";
    QTest::newRow("no boot code") << file({ codePackage(QByteArray(0xE0, 'x') + word(0xFFFFFFFF) + codeImage(0x10000)) })
                                  << "固件文件无效!" << "boot_code_len error";
    // Pads the good file with zeros to 8 * 1024 * 1024 + 1 = 8388609 bytes, one byte over the
    // limit.
    QTest::newRow("over 8 MB") << good + QByteArray(8 * 1024 * 1024 - good.size() + 1, '\0') << "固件文件大于8MB!"
                               << "file error:file size > 8MB";
    QTest::newRow("missing") << QByteArray() << "无法读取固件文件!" << "Open File OK!";  // of the good file only
}

void TestDialogUpgrade::badFilesRefusedWithNothingSent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, log);

    SimulatedHidBus bus;
    Bench bench(&bus);
    bench.toBootloader();
    LogCapture capture;
    ScriptedPrompt boxes;
    DialogUpgrade dialog;
    // A good file goes in first so that the bad one has something to clear. Unlike a cancelled
    // choice, a refused file must drop the earlier image and path.
    openWithGoodFile(&dialog);

    // Empty bytes stand for a file that does not exist: nothing is written and the path points at
    // no file.
    const QString path = bytes.isEmpty() ? m_dir->filePath("absent.fw") : writeFile("bad.fw", bytes);
    dialog.loadFile(path);
    QCOMPARE(boxes.allTexts(), QStringList { message });
    QCOMPARE(capture.count(log), 1);
    QCOMPARE(dialog.pathEdit()->text(), path);
    QVERIFY(dialog.filePath().isNull());
    QCOMPARE(dialog.imageLength(), 0);

    // Neither the running processor nor the bootloader hears anything.
    dialog.upgradeButton()->click();
    QVERIFY(bench.bus.traffic().isEmpty());
    QVERIFY(!dialog.isArmed());
    QVERIFY(!UIGlobalConfig::instance()->isUpgradeMode());
}

void TestDialogUpgrade::endings_data()
{
    QTest::addColumn<Ending>("ending");
    const QStringList success { "升级成功!" };
    const QStringList refused { "升级失败：设备拒绝了固件!" };
    const QStringList cannotOpen { "升级失败：无法打开设备!" };
    // Each row starts from the default Ending, so its function states only what differs.
    auto row = [](const char* name, const std::function<void(Ending&)>& make) {
        Ending ending;
        make(ending);
        QTest::newRow(name) << ending;
    };
    // Fills in the results of a complete upgrade. Rows that share most of them call it first and
    // override afterwards; in the other order the success values would overwrite theirs.
    auto written = [&](Ending& e) {
        e.boxes = success;
        e.codeBytes = 3 * 4096;
        e.constantBytes = 4096;
        e.closing = "ok";
    };

    row("good file", written);
    row("code stream declined", [&](Ending& e) {
        e.takesCode = false;
        e.boxes = refused;
        e.closing = "er";
    });
    // The code bytes stay at 0 although the code stream is accepted: a refusal of either stream is
    // expected to stop the upgrade before any code is sent.
    row("constant stream declined", [&](Ending& e) {
        e.takesConstants = false;
        e.boxes = refused;
        e.closing = "er";
    });
    row("both declined", [&](Ending& e) {
        e.takesCode = e.takesConstants = false;
        e.boxes = refused;
        e.closing = "er";
    });
    // The byte counts of a full upgrade are kept, so both streams are expected to arrive whole
    // even though a block is refused. The refusal shows in the box and in the closing status.
    row("a refused block", [&](Ending& e) {
        written(e);
        e.refusedBlock = 1;
        e.boxes = QStringList { "升级失败：设备拒收数据!" };
        e.closing = "er";
    });
    // The bootloader may come back: the upgrade stays armed until the dialog closes.
    row("no answer in time", [&](Ending& e) {
        // After two answers, 2 * 4096 = 8192 of the 12288 code bytes have arrived. No closing
        // status follows, so no code.bin is expected either.
        e.answers = 2;
        e.boxes = QStringList { "升级失败：设备无应答!" };
        e.codeBytes = 2 * 4096;
        e.armed = e.upgradeMode = true;
    });
    // 18 * 256 = 4608 bytes: the first 4096 and 512 of the next, so the device leaves in the
    // middle of a 4096-byte stretch.
    row("device gone mid-transfer", [&](Ending& e) {
        e.vanishAt = 20;
        e.boxes = QStringList { "升级失败：设备已断开!" };
        e.codeBytes = 18 * 256;
        e.armed = e.upgradeMode = true;
    });
    row("foreign bootloader sorted first", [&](Ending& e) {
        written(e);
        e.inBootloader = e.foreignFirst = true;
        e.chosen = -1;
        e.restartRequests = 0;
    });
    row("two processors, the second chosen", [&](Ending& e) {
        written(e);
        e.processors = 2;
        e.chosen = 1;
    });
    row("open failure", [&](Ending& e) {
        e.openFails = true;
        e.boxes = cannotOpen;
        e.restartRequests = 0;
    });
    // The processor opens but the request itself fails, so it does not count as having reached the
    // processor, and the dialog must not stay armed.
    row("restart request fails", [&](Ending& e) {
        e.featureFails = true;
        e.boxes = cannotOpen;
        e.restartRequests = 0;
    });
    row("bootloader cannot be opened", [&](Ending& e) {
        e.loaderOpenFails = true;
        e.boxes = cannotOpen;
    });
    row("nothing present", [&](Ending& e) {
        e.processors = 0;
        e.boxes = QStringList { "升级失败：未找到设备!" };
        e.restartRequests = 0;
    });
    row("restart request ignored", [&](Ending& e) {
        e.restarts = false;
        e.bootloaderWaitMs = 300;
        e.boxes = QStringList { "升级失败：设备未进入升级模式!" };
    });
    // The expected request count stays at 1, so the second click must not send another restart
    // request or bring a second box.
    row("clicked twice while armed", [&](Ending& e) {
        e.restarts = false;
        e.clickTwice = true;
        e.bootloaderWaitMs = 300;
        e.boxes = QStringList { "升级失败：设备未进入升级模式!" };
    });
    // Not the chosen processor's: it was there before the restart request.
    row("our bootloader present beside the chosen processor", [&](Ending& e) {
        written(e);
        e.strayBootloader = true;
    });
    // Expects one restart request, no box and no bytes written, with the dialog disarmed and
    // upgrade mode off.
    row("closed while armed", [&](Ending& e) { e.closeWhileArmed = true; });
    row("upgrade while linked", [&](Ending& e) {
        written(e);
        e.linked = true;
    });
    // The restart request was taken: the link loss that follows is the upgrade's.
    row("bootloader cannot be opened while linked", [&](Ending& e) {
        e.linked = true;
        e.loaderOpenFails = true;
        e.boxes = cannotOpen;
    });
}

void TestDialogUpgrade::endings()
{
    QFETCH(Ending, ending);
    const Ending& e = ending;

    // Declared before the bench and the dialog so that they are destroyed after them; both work on
    // the bus that one of these two holds.
    std::unique_ptr<mwtest::Program> program;
    std::unique_ptr<SimulatedHidBus> ownBus;
    // The transfer has to be over before the next heartbeat: the device layer's own period.
    TestClock clock = TestClock::real();
    clock.statusDelayMs = TestClock::fast().statusDelayMs;
    if (e.linked)
        program.reset(new mwtest::Program(1, clock));
    else
        ownBus.reset(new SimulatedHidBus);
    SimulatedHidBus& bus = program ? program->bus : *ownBus;
    // The program's own processor is handed over, so the bench pairs a bootloader with the one
    // that is linked instead of adding a second processor.
    Bench bench(&bus, e.processors, program ? QList<SimulatedProcessor*> { program->processor() } : QList<SimulatedProcessor*> {});
    const int foreignLoader = e.foreignFirst
        ? bus.addForeignInterface("/sim/foreign", 0x1111, 0x2223, VENDOR_USAGE_PAGE, BOOTLOADER_USAGE)
        : -1;
    SimulatedBootloader* stray = e.strayBootloader ? bus.addBootloader("/sim/a-stray") : nullptr;
    const int target = qMax(0, e.chosen);
    // value() gives a null pointer when the bench has no processors. The tests on loader below
    // then keep the index lookups from running on empty lists.
    SimulatedBootloader* loader = bench.loaders.value(target);
    if (e.inBootloader)
        bench.toBootloader();
    if (loader) {
        // Undoes the pairing made by the bench: the request still reaches the processor and is
        // counted, but there is no bootloader for it to restart into.
        if (!e.restarts)
            bus.setBootloaderOf(bench.processorIndex(target), -1);
        bus.setOpenFails(bench.processorIndex(target), e.openFails);
        bus.setFeatureFails(bench.processorIndex(target), e.featureFails);
        bus.setOpenFails(bench.loaderIndex(target), e.loaderOpenFails);
        loader->setTakesStreams(e.takesCode, e.takesConstants);
        if (e.refusedBlock >= 0)
            loader->refuseBlock(e.refusedBlock);
        if (e.answers >= 0)
            loader->stopAnsweringAfter(e.answers);
        if (e.vanishAt >= 0)
            loader->vanishAtReport(e.vanishAt);
    }

    ScriptedPrompt boxes;
    if (program) {
        QVERIFY(mwtest::connectThroughButton(*program));
    }
    UIGlobalConfig::instance()->setUsbIndex(e.chosen);

    DialogUpgrade dialog;
    // Cancel is connected to reject() here by the test, so the row that closes the dialog while
    // armed depends on this line.
    connect(dialog.cancelButton(), &QPushButton::clicked, &dialog, &QDialog::reject);
    dialog.setBootloaderWaitMs(e.bootloaderWaitMs);
    // Keeps the row with a silent bootloader short.
    dialog.setAnswerTimeoutMs(200);
    // Arrivals and departures are noticed within a twentieth of a second. The scans
    // also come on the clock, which would otherwise skip past them to the end of the
    // bootloader wait.
    dialog.deviceWatch()->setScanInterval(50);
    // Declared after the dialog, so it is destroyed first and cannot call a watch that is already
    // gone.
    ClockTimer scans;
    connect(&scans, &ClockTimer::timeout, dialog.deviceWatch(), &HidDeviceWatch::rescan);
    scans.start(50);
    // However slow the machine, the hold ends with the link's loss, not with its time.
    dialog.setLinkLossWaitMs(120000);
    openWithGoodFile(&dialog);

    if (e.closeWhileArmed) {
        // exec() does not return until the dialog closes, so the clicks are queued beforehand and
        // run once its event loop starts. The 0 it returns is QDialog::Rejected.
        QTimer::singleShot(0, &dialog, [&] {
            dialog.upgradeButton()->click();
            QVERIFY(dialog.isArmed());
            dialog.cancelButton()->click();
        });
        QCOMPARE(dialog.exec(), 0);
        // The processor restarts late: its bootloader's arrival writes nothing into it.
        bench.toBootloader(target);
        dialog.deviceWatch()->rescan();
    } else if (program) {
        // Right after a heartbeat's answer, with the bootloader's arrival noticed at once:
        // the transfer is over before the next heartbeat finds the link gone.
        const int answers = bench.traffic(SimTraffic::Input).size();
        // Waits for one more input report than there was a moment ago, which puts the click just
        // after an answer and leaves nearly a full heartbeat period for the transfer.
        CLOCK_TRY_VERIFY(bench.traffic(SimTraffic::Input).size() > answers, 10000);
        dialog.upgradeButton()->click();
        dialog.deviceWatch()->rescan();
        QCOMPARE(boxes.allTexts(), e.boxes);
    } else {
        // Read from the same clock that the dialog's waits run on; wall time would not match when
        // that clock skips ahead.
        const qint64 clicked = Clock::nowMs();
        dialog.upgradeButton()->click();
        if (e.clickTwice) {
            QVERIFY(dialog.isArmed());
            dialog.upgradeButton()->click();
        }
        CLOCK_TRY_VERIFY(!boxes.allTexts().isEmpty(), 20000);
        // A bootloader that does not come is given the whole wait.
        if (e.boxes == QStringList { "升级失败：设备未进入升级模式!" })
            QVERIFY(Clock::nowMs() - clicked >= e.bootloaderWaitMs);
    }
    if (program) {
        WidgetTitle_2* title = program->window->title();
        // Waits until the window has noticed the loss of the link. The box list is compared again
        // after this, so a box about the lost link would fail the row.
        CLOCK_TRY_VERIFY(title->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED, 30000);
    }
    // What comes of a later scan: no box after the ending's.
    dialog.deviceWatch()->rescan();

    QCOMPARE(boxes.allTexts(), e.boxes);
    QCOMPARE(dialog.isArmed(), e.armed);
    QCOMPARE(UIGlobalConfig::instance()->isUpgradeMode(), e.upgradeMode);
    QVERIFY(dialog.upgradeButton()->isEnabled());

    // The restart request goes to the chosen processor alone.
    for (const SimTraffic& feature : bench.traffic(SimTraffic::Feature)) {
        QCOMPARE(feature.interfaceIndex, bench.processorIndex(target));
        QCOMPARE(feature.report, QByteArray::fromHex("00aa"));
    }
    // In the row with two processors, the first one must have received nothing.
    for (int i = 0; i < bench.processors.size(); ++i)
        QCOMPARE(bench.processors[i]->restartRequestCount(), i == target ? e.restartRequests : 0);
    for (int i = 0; i < bench.loaders.size(); ++i) {
        if (i != target)
            QCOMPARE(bench.loaders[i]->reportCount(), 0);
    }
    if (loader) {
        QCOMPARE(loader->codeStream().size(), e.codeBytes);
        QCOMPARE(loader->constantsStream().size(), e.constantBytes);
        QCOMPARE(loader->finalStatus(), e.closing);
        // Only a whole code stream is copied.
        const bool wholeCode = !e.closing.isEmpty() && e.codeBytes > 0;
        QCOMPARE(QFileInfo("code.bin").size(), wholeCode ? qint64(e.codeBytes) : 0);
    }
    if (e.closing == "ok")
        QCOMPARE(dialog.progressBar()->value(), 100);
    // Other makers' interfaces are never opened.
    for (int foreign : { bench.foreignProcessor, foreignLoader }) {
        if (foreign >= 0)
            QVERIFY(!bus.openedPaths().contains(bus.interfaceInfo(foreign).path));
    }
    if (stray) {
        QCOMPARE(stray->reportCount(), 0);
        QVERIFY(!bus.openedPaths().contains(QByteArray("/sim/a-stray")));
    }
}

void TestDialogUpgrade::destroyingArmedDialogEndsUpgradeMode()
{
    SimulatedHidBus bus;
    Bench bench(&bus);
    // With no bootloader to restart into, nothing arrives to end the upgrade, so the dialog is
    // still armed when it is destroyed.
    bus.setBootloaderOf(bench.processorIndex(), -1);
    ScriptedPrompt boxes;
    auto dialog = std::make_unique<DialogUpgrade>();
    openWithGoodFile(dialog.get());

    dialog->upgradeButton()->click();
    QVERIFY(dialog->isArmed());
    QVERIFY(UIGlobalConfig::instance()->isUpgradeMode());
    // The dialog goes without reject() or a click on Cancel, so its destruction alone has to clear
    // the global upgrade mode.
    dialog.reset();
    QVERIFY(!UIGlobalConfig::instance()->isUpgradeMode());
    QVERIFY(boxes.allTexts().isEmpty());
}

void TestDialogUpgrade::presentBootloaderUpgradedDuringTheClick()
{
    SimulatedHidBus bus;
    Bench bench(&bus);
    bench.toBootloader();
    UIGlobalConfig::instance()->setUsbIndex(-1);
    LogCapture log;
    ScriptedPrompt boxes;
    DialogUpgrade dialog;
    openWithGoodFile(&dialog);

    QList<QPair<int, bool>> progress;  // value, upgrade button enabled
    connect(dialog.progressBar(), &QProgressBar::valueChanged, this,
            [&](int value) { progress.append({ value, dialog.upgradeButton()->isEnabled() }); });
    dialog.upgradeButton()->click();

    QCOMPARE(bench.loaders[0]->finalStatus(), QByteArray("ok"));
    // The code goes out in three steps of 4096 bytes: 1/3 gives 33, 2/3 gives 66 and 3/3 gives
    // 100. The bar then returns to 0 for the constants, whose single 4096 bytes take it straight
    // to 100. The bar starts at 0 and valueChanged fires only on a change, so there is no leading
    // 0. The button must be disabled at each step.
    QCOMPARE(progress, (QList<QPair<int, bool>> { { 33, false }, { 66, false }, { 100, false }, { 0, false },
                                                  { 100, false } }));
    // Nothing waits between the click and these checks, so the whole upgrade has to finish inside
    // click().
    QVERIFY(dialog.upgradeButton()->isEnabled());
    QCOMPARE(boxes.allTexts(), QStringList { "升级成功!" });
    QVERIFY(!dialog.isArmed());
    QCOMPARE(log.count("const END"), 1);
    QCOMPARE(log.count("HID OPEN OK"), 1);
    QVERIFY(bench.traffic(SimTraffic::Feature).isEmpty());
}

void TestDialogUpgrade::closeDuringTheTransferIsAnswered_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "close";
    QTest::newRow("cancel button") << "cancel";
    QTest::newRow("escape") << "escape";
}

// The transfer runs on while the user tries to close the dialog; the dialog says so at
// once and stays.
void TestDialogUpgrade::closeDuringTheTransferIsAnswered()
{
    QFETCH(QString, how);
    SimulatedHidBus bus;
    Bench bench(&bus);
    bench.toBootloader();
    UIGlobalConfig::instance()->setUsbIndex(-1);
    ScriptedPrompt boxes;
    DialogUpgrade dialog;
    connect(dialog.cancelButton(), &QPushButton::clicked, &dialog, &QDialog::reject);
    openWithGoodFile(&dialog);
    // A child widget counts as visible only while its window is shown, so the checks on the note
    // need this.
    dialog.show();

    bool tried = false;
    bool answeredWhileTransferring = false;
    connect(dialog.progressBar(), &QProgressBar::valueChanged, this, [&](int value) {
        // Acts once, at the first step above 0, when the transfer is certainly under way.
        if (tried || value == 0)
            return;
        tried = true;
        // As a click waiting in the queue while the transfer runs.
        QTimer::singleShot(0, &dialog, [&] {
            if (how == "close")
                dialog.closeButton()->click();
            else if (how == "cancel")
                dialog.cancelButton()->click();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
            // All three conditions are taken at this moment, because the note is expected to be
            // hidden again once the transfer is over.
            answeredWhileTransferring = dialog.isTransferring() && dialog.noteLabel()->isVisible()
                && dialog.noteLabel()->text() == QStringLiteral("升级进行中，请勿关闭!");
        });
    });
    dialog.upgradeButton()->click();

    QVERIFY(tried);
    QVERIFY(answeredWhileTransferring);
    QCOMPARE(bench.loaders[0]->finalStatus(), QByteArray("ok"));
    QCOMPARE(boxes.allTexts(), QStringList { "升级成功!" });
    // The attempt to close must be refused, not postponed: the dialog is still open after the
    // transfer has ended.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.noteLabel()->isVisible());
    // Once the transfer is over the dialog closes as ever.
    dialog.closeButton()->click();
    QVERIFY(!dialog.isVisible());
}

void TestDialogUpgrade::englishTexts_data()
{
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
    // The Chinese texts are the lookup keys, so they must match the program's strings exactly,
    // down to the two leading spaces of the titles.
    const QList<QPair<QString, QString>> texts {
        { "  固件升级", "  Firmware Upgrade" },
        { "文件选择", "Choose" },
        { "升级", "Upgrade" },
        { "取消", "Cancel" },
        { "  提示", "  Tips" },
        { "升级成功!", "Update successfully!" },
        { "固件文件无效!", "Invalid firmware file!" },
        { "固件文件大于8MB!", "The firmware file is larger than 8 MB!" },
        { "无法读取固件文件!", "Cannot read the firmware file!" },
        { "升级失败：无法打开设备!", "Upgrade failed: cannot open the device!" },
        { "升级失败：设备已断开!", "Upgrade failed: the device was disconnected!" },
        { "升级失败：设备无应答!", "Upgrade failed: the device does not answer!" },
        { "升级失败：设备拒收数据!", "Upgrade failed: the device refused data!" },
        { "升级失败：未找到设备!", "Upgrade failed: no device found!" },
        { "升级失败：设备拒绝了固件!", "Upgrade failed: the device refused the firmware!" },
        { "升级失败：设备未进入升级模式!", "Upgrade failed: the device did not enter its upgrade mode!" },
        { "升级进行中，请勿关闭!", "Upgrading, please do not close!" },
    };
    for (const auto& text : texts)
        QTest::newRow(qPrintable(text.second)) << text.first << text.second;
}

void TestDialogUpgrade::englishTexts()
{
    QFETCH(QString, chinese);
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    QCoreApplication::installTranslator(&english);
    // translate() gives back the source text when it finds no entry, so a missing translation
    // shows up as Chinese where English is expected.
    const QString translated = QCoreApplication::translate("DialogUpgrade", chinese.toUtf8().constData());
    // Removed before the comparison, which leaves the function at once on a failure. The other
    // tests compare against the Chinese texts and need the translator gone.
    QCoreApplication::removeTranslator(&english);
    QTEST(translated, "english");
}

// Supplies main() with the application object that the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestDialogUpgrade)
#include "tst_dialogupgrade.moc"
