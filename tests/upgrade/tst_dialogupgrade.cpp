#include "upgrade/dialogupgrade.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/label.h"
#include "controls/lineedit.h"
#include "controls/progressbar.h"
#include "controls/pushbutton.h"
#include "platform/hiddevicewatch.h"
#include "upgrade/bootloaderprotocol.h"

#include "firmwarefixture.h"
#include "support/logcapture.h"
#include "support/simulatedhidbus.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

using namespace firmwarefixture;

namespace {

// The running processor, its bootloader (off the bus until the processor restarts into
// it) and a device of another maker on the same vendor usage page.
struct Bench {
    Bench()
    {
        processor = bus.addProcessor("/sim/hidraw0");
        bus.addForeignInterface("/sim/hidraw1", 0x1111, 0x2222, VENDOR_USAGE_PAGE, PROCESSOR_USAGE);
        loader = bus.addBootloader("/sim/hidraw2", false);
        bus.setBootloaderOf(bus.interfaceIndex(processor), bus.interfaceIndex(loader));
    }

    int loaderIndex() const { return bus.interfaceIndex(loader); }
    QList<SimTraffic> traffic(SimTraffic::Kind kind) const
    {
        QList<SimTraffic> list;
        for (const SimTraffic& entry : bus.traffic()) {
            if (entry.kind == kind)
                list.append(entry);
        }
        return list;
    }

    SimulatedHidBus bus;
    SimulatedProcessor* processor;
    SimulatedBootloader* loader;
};

QByteArray goodFile()
{
    return file({ codePackage(codeImage(0x10000 + 3 * 4096)), constantsPackage(0x100, constantData(4096)) });
}

} // namespace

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
    void runningProcessorRestartsThenIsUpgraded();
    void presentBootloaderUpgradedDuringTheClick();
    void unpluggedMidTransfer();
    void closingWhileArmedKeepsUpgradeMode();
    void englishTexts_data();
    void englishTexts();

private:
    QString writeFile(const QString& name, const QByteArray& bytes);
    // Opened as the title bar opens it, with a good file chosen.
    void openWithGoodFile(DialogUpgrade* dialog);

    QTemporaryDir m_dir;
};

void TestDialogUpgrade::initTestCase()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestDialogUpgrade::init()
{
    UIGlobalConfig::instance()->setUpgradeMode(false);
    QFile::remove("code.bin");
}

QString TestDialogUpgrade::writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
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
    QCOMPARE(dialog.pathEdit()->styleSheet(), styles["WidgetDlgLineEdit"]);
    const QList<QPair<PushButtonSystem*, QPair<QString, QRect>>> buttons {
        { dialog.fileChooseButton(), { "文件选择", QRect(240, 40, 70, 25) } },
        { dialog.upgradeButton(), { "升级", QRect(30, 110, 100, 25) } },
        { dialog.cancelButton(), { "取消", QRect(210, 110, 100, 25) } },
    };
    for (const auto& button : buttons) {
        QCOMPARE(button.first->text(), button.second.first);
        QCOMPARE(button.first->geometry(), button.second.second);
        QCOMPARE(button.first->styleSheet(), styles["WidgetDlgButton"]);
        QVERIFY(!styles["WidgetDlgButton"].isEmpty());
    }
    ProgressBar* progress = dialog.progressBar();
    QCOMPARE(progress->geometry(), QRect(30, 80, 280, 20));
    QCOMPARE(progress->value(), 0);
    QCOMPARE(progress->maximum(), 100);
    QCOMPARE(progress->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(dialog.filePath().isNull());
    QVERIFY(!dialog.isArmed());
}

void TestDialogUpgrade::upgradeNeedsAChosenFile()
{
    Bench bench;
    bench.bus.setPresent(bench.loaderIndex(), true);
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
    dialog.upgradeButton()->click();
    QCOMPARE(log.count("on_pushbuttonUpgradeClick"), 0);
    QVERIFY(bench.bus.traffic().isEmpty());
    QVERIFY(!dialog.isArmed());
    QVERIFY(!UIGlobalConfig::instance()->isUpgradeMode());
}

void TestDialogUpgrade::badFilesRefusedWithNothingSent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("log");

    const QByteArray good = goodFile();
    QTest::newRow("too short") << QByteArray("KTW\x12", 4) << "固件文件无效!" << "pkg length error";
    QByteArray wrong = good;
    wrong[3] = 0x13;
    QTest::newRow("wrong signature") << wrong << "固件文件无效!" << "code file errror";
    QTest::newRow("package past the end") << good.left(good.size() - 100) << "固件文件无效!"
                                          << "pkg length error";
    QTest::newRow("no boot code") << file({ codePackage(QByteArray(0xE0, 'x') + word(0xFFFFFFFF) + codeImage(0x10000)) })
                                  << "固件文件无效!" << "boot_code_len error";
    QTest::newRow("over 8 MB") << good + QByteArray(8 * 1024 * 1024 - good.size() + 1, '\0') << "固件文件大于8MB!"
                               << "file error:file size > 8MB";
    QTest::newRow("missing") << QByteArray() << "无法读取固件文件!" << "Open File OK!";  // of the good file only
}

void TestDialogUpgrade::badFilesRefusedWithNothingSent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QString, log);

    Bench bench;
    bench.bus.setPresent(bench.loaderIndex(), true);
    LogCapture capture;
    MessageBoxCloser boxes;
    DialogUpgrade dialog;
    openWithGoodFile(&dialog);

    const QString path = bytes.isEmpty() ? m_dir.filePath("absent.fw") : writeFile("bad.fw", bytes);
    dialog.loadFile(path);
    QCOMPARE(boxes.texts(), QStringList { message });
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

void TestDialogUpgrade::runningProcessorRestartsThenIsUpgraded()
{
    Bench bench;
    MessageBoxCloser boxes;
    DialogUpgrade dialog;
    openWithGoodFile(&dialog);

    dialog.upgradeButton()->click();
    // One restart request, to our processor only.
    const QList<SimTraffic> features = bench.traffic(SimTraffic::Feature);
    QCOMPARE(features.size(), 1);
    QCOMPARE(features.first().interfaceIndex, bench.bus.interfaceIndex(bench.processor));
    QCOMPARE(features.first().report, QByteArray::fromHex("00aa"));
    QCOMPARE(bench.processor->restartRequestCount(), 1);
    QVERIFY(dialog.isArmed());
    QVERIFY(UIGlobalConfig::instance()->isUpgradeMode());
    QVERIFY(bench.traffic(SimTraffic::Output).isEmpty());

    // The device watch sees the bootloader arrive and the transfer runs.
    QTRY_COMPARE_WITH_TIMEOUT(bench.loader->finalStatus(), QByteArray("ok"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList { "升级成功!" }, 5000);
    QCOMPARE(bench.loader->codeStream().size(), 3 * 4096);
    QCOMPARE(bench.loader->constantsStream().size(), 4096);
    QVERIFY(!dialog.isArmed());
    QVERIFY(!UIGlobalConfig::instance()->isUpgradeMode());
    QCOMPARE(dialog.progressBar()->value(), 100);
    QVERIFY(dialog.upgradeButton()->isEnabled());
    QCOMPARE(QFileInfo("code.bin").size(), 3 * 4096);
}

void TestDialogUpgrade::presentBootloaderUpgradedDuringTheClick()
{
    Bench bench;
    bench.bus.setPresent(bench.bus.interfaceIndex(bench.processor), false);
    bench.bus.setPresent(bench.loaderIndex(), true);
    LogCapture log;
    MessageBoxCloser boxes;
    DialogUpgrade dialog;
    openWithGoodFile(&dialog);

    QList<QPair<int, bool>> progress;  // value, upgrade button enabled
    connect(dialog.progressBar(), &QProgressBar::valueChanged, this,
            [&](int value) { progress.append({ value, dialog.upgradeButton()->isEnabled() }); });
    dialog.upgradeButton()->click();

    QCOMPARE(bench.loader->finalStatus(), QByteArray("ok"));
    QCOMPARE(progress, (QList<QPair<int, bool>> { { 33, false }, { 66, false }, { 100, false }, { 0, false },
                                                  { 100, false } }));
    QVERIFY(dialog.upgradeButton()->isEnabled());
    QCOMPARE(boxes.texts(), QStringList { "升级成功!" });
    QVERIFY(!dialog.isArmed());
    QCOMPARE(log.count("const END"), 1);
    QCOMPARE(log.count("HID OPEN OK"), 1);
    QVERIFY(bench.traffic(SimTraffic::Feature).isEmpty());
}

void TestDialogUpgrade::unpluggedMidTransfer()
{
    Bench bench;
    bench.bus.setPresent(bench.loaderIndex(), true);
    bench.loader->vanishAtReport(20);
    MessageBoxCloser boxes;
    DialogUpgrade dialog;
    openWithGoodFile(&dialog);

    dialog.upgradeButton()->click();
    QCOMPARE(boxes.texts(), QStringList { "升级失败：设备已断开!" });
    QVERIFY(!bench.bus.isPresent(bench.loaderIndex()));
    QVERIFY(bench.loader->finalStatus().isEmpty());
    QVERIFY(!QFile::exists("code.bin"));
    // Still armed: the bootloader coming back starts the transfer again.
    QVERIFY(dialog.isArmed());
    QVERIFY(UIGlobalConfig::instance()->isUpgradeMode());
    QVERIFY(dialog.upgradeButton()->isEnabled());
}

void TestDialogUpgrade::closingWhileArmedKeepsUpgradeMode()
{
    Bench bench;
    bench.bus.setBootloaderOf(bench.bus.interfaceIndex(bench.processor), -1);  // does not restart
    auto dialog = std::make_unique<DialogUpgrade>();
    connect(dialog->cancelButton(), &QPushButton::clicked, dialog.get(), &QDialog::reject);
    openWithGoodFile(dialog.get());

    QTimer::singleShot(0, dialog.get(), [&] {
        dialog->upgradeButton()->click();
        dialog->cancelButton()->click();
    });
    QCOMPARE(dialog->exec(), 0);
    QVERIFY(dialog->isArmed());
    dialog.reset();

    // The bootloader arrives once the dialog is gone: nothing starts a transfer.
    HidDeviceWatch watch;
    watch.start();
    QSignalSpy arrived(&watch, &HidDeviceWatch::interfaceArrived);
    bench.bus.setPresent(bench.loaderIndex(), true);
    QVERIFY(arrived.wait(5000));
    QCoreApplication::processEvents();
    QCOMPARE(bench.loader->reportCount(), 0);
    QVERIFY(UIGlobalConfig::instance()->isUpgradeMode());
}

void TestDialogUpgrade::englishTexts_data()
{
    QTest::addColumn<QString>("chinese");
    QTest::addColumn<QString>("english");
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
    const QString translated = QCoreApplication::translate("DialogUpgrade", chinese.toUtf8().constData());
    QCoreApplication::removeTranslator(&english);
    QTEST(translated, "english");
}

QTEST_MAIN(TestDialogUpgrade)
#include "tst_dialogupgrade.moc"
