/*
 * Lets the user choose a firmware file and writes it into the processor's bootloader. loadFile
 * checks the file and keeps its image in m_image; the upgrade click then asks the chosen processor
 * to restart, or writes at once if only a bootloader is present. After a restart request the
 * dialog is armed, and the device watch starts the transfer when a new bootloader arrives, unless
 * m_bootloaderWait runs out first. The transfer runs synchronously but processes events as it
 * waits, so m_transferring guards against a second start and against closing.
 */
#include "upgrade/dialogupgrade.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/label.h"
#include "controls/lineedit.h"
#include "controls/progressbar.h"
#include "controls/prompt.h"
#include "controls/pushbutton.h"
#include "platform/processorinterface.h"
#include "upgrade/bootloaderexchange.h"
#include "upgrade/bootloaderprotocol.h"
#include "upgrade/firmwarelayout.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QHideEvent>

namespace {

const char PROGRESS_STYLE[] =
    "QLabel{font-size:10px;font-family:\"Microsoft YaHei\",\"WenQuanYi Micro Hei\";font-weight:400;"
    "color:rgba(255,255,255,1);};";

} // namespace

DialogUpgrade::DialogUpgrade(QWidget* parent)
    : Dialog(parent)
{
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();

    m_fileChooseButton = new PushButtonSystem(this);
    m_fileChooseButton->init(tr("文件选择"), 240, 40, 70, 25, styles["WidgetDlgButton"]);
    m_upgradeButton = new PushButtonSystem(this);
    m_upgradeButton->init(tr("升级"), 30, 110, 100, 25, styles["WidgetDlgButton"]);
    m_cancelButton = new PushButtonSystem(this);
    m_cancelButton->init(tr("取消"), 210, 110, 100, 25, styles["WidgetDlgButton"]);

    m_pathEdit = new LineEdit(this);
    m_pathEdit->init(30, 40, 200, 25, styles["WidgetDlgLineEdit"]);

    m_progressBar = new ProgressBar(this);
    m_progressBar->setGeometry(30, 80, 280, 20);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setAlignment(Qt::AlignHCenter);
    StyleSheetRegistry::apply(m_progressBar, QString::fromUtf8(PROGRESS_STYLE));

    // Between the path and the progress bar, in the dialog's 12px white text.
    m_noteLabel = new Label(this);
    m_noteLabel->init(QString(), 30, 65, 280, 15, styles["WidgetDlgResetLabel"] + QStringLiteral("Label{font-size:11px;}"));
    m_noteLabel->setAlignment(Qt::AlignCenter);
    m_noteLabel->hide();

    // The path field would take the focus first and show its path selected.
    m_fileChooseButton->setFocus();

    connect(m_fileChooseButton, &QPushButton::clicked, this, &DialogUpgrade::on_pushbuttonFileChooseClick);
    connect(m_upgradeButton, &QPushButton::clicked, this, &DialogUpgrade::on_pushbuttonUpgradeClick);

    // Each restart request gets one waiting period, started anew by requestBootloader.
    m_bootloaderWait.setSingleShot(true);
    connect(&m_bootloaderWait, &ClockTimer::timeout, this, &DialogUpgrade::onBootloaderWaitOver);

    registerDeviceNotification();
}

DialogUpgrade::~DialogUpgrade()
{
    // Upgrade mode is held in the shared UIGlobalConfig and would otherwise outlast the dialog.
    disarm();
}

void DialogUpgrade::init(int x, int y, int w, int h)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    resize(w, h);
    buildTitleBar();
    setTitleText(tr("  固件升级"));
}

// The watch's first scan takes in what is present; only later arrivals are reported.
void DialogUpgrade::registerDeviceNotification()
{
    qDebug() << "RegisterDevice";
    m_deviceWatch.start();
    // With unique connections a repeated call cannot make one arrival run the slot twice.
    connect(&m_deviceWatch, &HidDeviceWatch::interfaceArrived, this, &DialogUpgrade::onDeviceArrived,
            Qt::UniqueConnection);
    connect(&m_deviceWatch, &HidDeviceWatch::interfaceRemoved, this, &DialogUpgrade::onDeviceRemoved,
            Qt::UniqueConnection);
}

void DialogUpgrade::on_pushbuttonFileChooseClick()
{
    qDebug() << "on_pushbuttonFileChooseClick";
    loadFile(Prompt::current().fileName(nullptr, Prompt::OPEN_FILE, QStringLiteral("选择文件"), QStringLiteral("."),
                                        QStringLiteral("*.fw")));
}

// A file that cannot be used is refused when it is chosen, before any processor has
// been asked to restart for it.
void DialogUpgrade::loadFile(const QString& path)
{
    m_filePath = path;
    if (path.isEmpty())
        return;
    qDebug().noquote() << "upgrade " + path;
    m_pathEdit->setText(path);

    // The file is read into a local buffer, so m_image receives only an image that has passed the
    // check.
    FirmwareImageBuffer loaded;
    switch (loaded.load(path)) {
    case FirmwareImageBuffer::LoadResult::Loaded:
        break;
    case FirmwareImageBuffer::LoadResult::TooLarge:
        rejectFile(tr("固件文件大于8MB!"));
        return;
    case FirmwareImageBuffer::LoadResult::CannotOpen:
    case FirmwareImageBuffer::LoadResult::ShortRead:
        rejectFile(tr("无法读取固件文件!"));
        return;
    }
    qDebug() << "Open File OK!";
    qDebug().noquote() << QString::asprintf("File Size:0x%06XH", unsigned(loaded.length()));
    if (loaded.length() >= 4)
        qDebug().noquote() << QString::asprintf("FileCrc:0x%04XH", unsigned(loaded.checkValue()));

    FirmwareLayout layout;
    const FirmwareCheck check = checkFirmware(loaded, &layout);
    if (check != FirmwareCheck::Valid) {
        qDebug().noquote() << firmwareCheckLog(check, layout);
        rejectFile(tr("固件文件无效!"));
        return;
    }
    // The transfer works from this copy, so changes to the file after this point have no effect on
    // it.
    m_image = loaded;
}

void DialogUpgrade::rejectFile(const QString& message)
{
    // The string is made null, not just empty, because on_pushbuttonUpgradeClick tests isNull.
    m_filePath = QString();
    m_image.clear();
    showMessage(message);
}

void DialogUpgrade::on_pushbuttonUpgradeClick()
{
    // While armed the chosen processor has had its restart request: another click would
    // ask again or write into a bootloader that is not the chosen one.
    if (m_filePath.isNull() || m_armed)
        return;
    qDebug() << "on_pushbuttonUpgradeClick";

    // The processor is the one chosen in the title bar: "device n" of the HID layer,
    // as the USB worker takes it.
    const QList<HidInterfaceInfo> interfaces = Hid::enumerate();
    // Processors are counted apart from the attempt to open one: a bootloader already present is
    // written directly only when no processor interface is on the bus. If processors are there but
    // the chosen one cannot be opened, no bootloader is touched.
    int processors = 0;
    QList<QByteArray> bootloaders;
    for (const HidInterfaceInfo& info : interfaces) {
        qDebug().noquote() << QString::asprintf("UsagePage:%04X %04X", info.usagePage, info.usage);
        if (HidBootloaderDevice::isBootloader(info))
            bootloaders.append(info.path);
        if (isProcessorInterface(info))
            ++processors;
    }
    // Set when the callback is given a negative place; it decides between the "cannot open" and
    // the "not found" message.
    bool openFailed = false;
    const HidHandle chosen = openProcessorInterface(interfaces, UIGlobalConfig::instance()->usbIndex(),
                                                    [&openFailed](const HidInterfaceInfo&, int place) {
                                                        openFailed = openFailed || place < 0;
                                                    });

    if (chosen != HID_INVALID_HANDLE) {
        requestBootloader(chosen, bootloaders);
    } else if (processors == 0 && !bootloaders.isEmpty()) {
        // A processor that is already in its bootloader.
        m_passOver.clear();
        // This path requests no restart, so there is no link loss to wait for, and the emptied
        // m_passOver excludes no bootloader.
        m_linkToLose = false;
        arm();
        // The bootloader is already on the bus, so no arrival will be reported to start the
        // transfer.
        transferNow();
    } else if (openFailed) {
        showMessage(tr("升级失败：无法打开设备!"));
    } else {
        showMessage(tr("升级失败：未找到设备!"));
    }
}

// Takes over the open handle and closes it whether or not the report was sent. On failure the
// dialog stays unarmed, so the user can click again.
void DialogUpgrade::requestBootloader(HidHandle processor, const QList<QByteArray>& bootloadersPresent)
{
    const uint8_t report[BOOTLOADER_ENTRY_REPORT_SIZE] = { 0, BOOTLOADER_ENTRY_VALUE };
    const bool sent = Hid::writeFeatureReport(processor, report, BOOTLOADER_ENTRY_REPORT_SIZE);
    Hid::close(processor);
    if (!sent) {
        qDebug() << "bootloader request not sent";
        showMessage(tr("升级失败：无法打开设备!"));
        return;
    }
    // Bootloaders that were there before the request belong to other processors. With A present
    // and the chosen processor coming back as B, A's path is in this list and only B is written.
    m_passOver = bootloadersPresent;
    // Remembers whether a link was up at the request, since the restart will break it; disarm uses
    // this.
    m_linkToLose = UIGlobalConfig::instance()->isLinkUp();
    arm();
    m_bootloaderWait.start(m_bootloaderWaitMs);
}

void DialogUpgrade::arm()
{
    m_armed = true;
    UIGlobalConfig::instance()->setUpgradeMode(true);
}

// Ends the armed state from whatever point it has reached; it may be called repeatedly or when
// nothing was armed.
void DialogUpgrade::disarm()
{
    m_bootloaderWait.stop();
    m_armed = false;
    UIGlobalConfig* ui = UIGlobalConfig::instance();
    // If the link was up at the request and still is, its loss is yet to come, so the hold is
    // requested before upgrade mode is switched off. Clearing m_linkToLose afterwards keeps a
    // second disarm from requesting it again.
    if (m_linkToLose && ui->isLinkUp())
        ui->holdUpgradeModeUntilLinkLoss(m_linkLossWaitMs);
    m_linkToLose = false;
    ui->setUpgradeMode(false);
}

void DialogUpgrade::onBootloaderWaitOver()
{
    // A timeout that comes after the upgrade has ended, or once the transfer is running, must not
    // report a missing bootloader.
    if (!m_armed || m_transferring)
        return;
    qDebug() << "bootloader did not arrive";
    disarm();
    showMessage(tr("升级失败：设备未进入升级模式!"));
}

void DialogUpgrade::hideEvent(QHideEvent* event)
{
    Dialog::hideEvent(event);
    // A spontaneous hide comes from the window system, for example on minimising, and leaves the
    // upgrade armed. A hide by the program ends it.
    if (!event->spontaneous())
        disarm();
}

// Handles only the case that no bootloader was found; once one is found, runTransfer reports its
// own failures.
void DialogUpgrade::transferNow()
{
    if (!startTransfer()) {
        disarm();
        showMessage(tr("升级失败：无法打开设备!"));
    }
}

bool DialogUpgrade::startTransfer()
{
    // Events processed during an exchange can deliver another arrival. Answering true keeps
    // transferNow from disarming the transfer that is running.
    if (m_transferring)
        return true;
    if (!m_bootloader.find(m_passOver)) {
        qDebug() << "HID_FindDevices error\n";
        return false;
    }
    // The bootloader has been found, so the arrival deadline no longer applies, however long the
    // transfer takes.
    m_bootloaderWait.stop();
    m_transferring = true;
    m_upgradeButton->setEnabled(false);
    m_fileChooseButton->setEnabled(false);
    runTransfer();
    m_fileChooseButton->setEnabled(true);
    m_upgradeButton->setEnabled(true);
    m_noteLabel->hide();
    m_transferring = false;
    return true;
}

void DialogUpgrade::runTransfer()
{
    qDebug() << "on_pushButton_start_clicked1";
    qDebug() << "cccccccccccccccc";
    FirmwareLayout layout;
    // loadFile kept only the image, so the layout is worked out again from it.
    const FirmwareCheck check = checkFirmware(m_image, &layout);
    for (uint8_t type : layout.packageTypes)
        qDebug().noquote() << packageLog(type);
    if (check != FirmwareCheck::Valid) {
        qDebug().noquote() << firmwareCheckLog(check, layout);
        disarm();
        showMessage(tr("固件文件无效!"));
        return;
    }

    // The bootloader was found by startTransfer.
    qDebug() << "hid start \n";
    if (!m_bootloader.open()) {
        qDebug() << "HID OPEN error\n";
        disarm();
        showMessage(tr("升级失败：无法打开设备!"));
        return;
    }
    qDebug() << "HID OPEN OK\n";

    // The exchange refers to m_bootloader and m_image without copying them, so neither may be
    // replaced until run returns. The file button is disabled for that time.
    BootloaderExchange exchange(&m_bootloader, m_image, layout);
    exchange.setAnswerTimeoutMs(m_answerTimeoutMs);
    exchange.setProgressHandler([this](int percent) { m_progressBar->setValue(percent); });
    // The dialog keeps answering the user (a close click is answered at once); the
    // buttons that would start anything are disabled meanwhile.
    exchange.setWaitHandler([] { QCoreApplication::processEvents(); });
    const BootloaderExchange::Outcome outcome = exchange.run();
    // Closed before the outcome is handled, as a retry on a later arrival finds and opens the
    // bootloader afresh.
    m_bootloader.close();

    // A bootloader that fell silent or left may come back: the upgrade stays armed.
    switch (outcome.status) {
    // The waiting timer was stopped by startTransfer and is not started again here, so the armed
    // state now lasts until a bootloader arrives or the dialog is hidden.
    case BootloaderExchange::Status::Disconnected:
        showMessage(tr("升级失败：设备已断开!"));
        return;
    case BootloaderExchange::Status::NoAnswer:
        showMessage(tr("升级失败：设备无应答!"));
        return;
    case BootloaderExchange::Status::Declined:
        // The same file would meet the same refusal, so another attempt needs a new click.
        disarm();
        showMessage(tr("升级失败：设备拒绝了固件!"));
        return;
    case BootloaderExchange::Status::Completed:
        break;
    }
    disarm();
    // Completed says only that the exchange ran to its end. Refused blocks show up in the count,
    // and the bootloader has then been sent "er".
    if (outcome.errorCount > 0) {
        showMessage(tr("升级失败：设备拒收数据!"));
        return;
    }
    showMessage(tr("升级成功!"));
    qDebug() << "const END";
}

void DialogUpgrade::onDeviceArrived(const HidInterfaceInfo& info)
{
    qDebug() << "设备插入";
    qDebug().noquote() << QString::asprintf("in %04X %04X\n", info.vendorId, info.productId);
    if (m_armed && HidBootloaderDevice::isBootloader(info) && !m_passOver.contains(info.path))
        transferNow();
}

// Only logged: a running exchange notices the loss itself through its presence checks.
void DialogUpgrade::onDeviceRemoved(const HidInterfaceInfo& info)
{
    qDebug() << "设备移除";
    qDebug().noquote() << QString::asprintf("out %04X %04X\n", info.vendorId, info.productId);
}

// Catches a direct hide during a transfer; showing the dialog is always passed on. Together with
// done and closeEvent it keeps the dialog open until the exchange returns.
void DialogUpgrade::setVisible(bool visible)
{
    if (!visible && m_transferring) {
        answerCloseDuringTransfer();
        return;
    }
    Dialog::setVisible(visible);
}

void DialogUpgrade::done(int result)
{
    // Stopped before the base class, which would set the result and emit finished although the
    // transfer goes on.
    if (m_transferring) {
        answerCloseDuringTransfer();
        return;
    }
    Dialog::done(result);
}

void DialogUpgrade::closeEvent(QCloseEvent* event)
{
    if (m_transferring) {
        // An accepted close event would let Qt hide the window.
        event->ignore();
        answerCloseDuringTransfer();
        return;
    }
    Dialog::closeEvent(event);
}

// Runs from within the exchange's wait handler. A label returns at once, whereas a box with its
// own event loop would hold up the next report.
void DialogUpgrade::answerCloseDuringTransfer()
{
    qDebug() << "升级进行中,不能关闭";
    m_noteLabel->setText(tr("升级进行中，请勿关闭!"));
    m_noteLabel->show();
}

void DialogUpgrade::showMessage(const QString& text)
{
    // Room for two lines of the 14px message font: some English endings need them.
    showMessageBox(this, tr("  提示"), text, QRect(1, 54, 315, 44), true);
}
