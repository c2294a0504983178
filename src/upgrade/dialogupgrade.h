#ifndef DIALOGUPGRADE_H
#define DIALOGUPGRADE_H

#include "controls/dialog.h"
#include "platform/clock.h"
#include "platform/hiddevicewatch.h"
#include "upgrade/bootloaderexchange.h"
#include "upgrade/firmwareimagebuffer.h"
#include "upgrade/hidbootloaderdevice.h"

#include <QList>
#include <QString>

class Label;
class LineEdit;
class ProgressBar;
class PushButtonSystem;

// The firmware upgrade: a file is chosen and checked, the processor chosen in the title
// bar is asked to restart into its bootloader, and the file is written into that
// bootloader as soon as it arrives (or at once into a bootloader already present when
// no processor is). The transfer runs synchronously in the GUI thread. Every ending
// shows one box; closing the dialog ends a pending upgrade.
//
// Opened by the title bar:
//     auto* dialog = new DialogUpgrade(this);
//     connect(dialog->cancelButton(), &QPushButton::clicked, dialog, &QDialog::reject);
//     dialog->init(0, 0, 350, 140);
//     if (dialog->exec() == 0)
//         qDebug() << "取消";
//     dialog->deleteLater();
class DialogUpgrade : public Dialog
{
    Q_OBJECT

public:
    explicit DialogUpgrade(QWidget* parent = nullptr);
    ~DialogUpgrade() override;

    // x and y are not used.
    void init(int x, int y, int w, int h);
    // Starts listening for HID interfaces coming and going.
    void registerDeviceNotification();

    // Loads what the file choice returned; a null path is a cancelled choice.
    void loadFile(const QString& path);
    // Finds the bootloader and writes the loaded file into it; false when there is none
    // that opens.
    bool startTransfer();
    void runTransfer();

    static constexpr int BOOTLOADER_WAIT_MS = 10000;
    static constexpr int LINK_LOSS_WAIT_MS = 10000;
    // How long the restarted processor's bootloader may take to appear.
    void setBootloaderWaitMs(int ms) { m_bootloaderWaitMs = ms; }
    // How long after the ending box the loss of the link the restart broke may take.
    void setLinkLossWaitMs(int ms) { m_linkLossWaitMs = ms; }
    void setAnswerTimeoutMs(int ms) { m_answerTimeoutMs = ms; }

    PushButtonSystem* fileChooseButton() const { return m_fileChooseButton; }
    PushButtonSystem* upgradeButton() const { return m_upgradeButton; }
    PushButtonSystem* cancelButton() const { return m_cancelButton; }
    LineEdit* pathEdit() const { return m_pathEdit; }
    ProgressBar* progressBar() const { return m_progressBar; }
    // The line that answers a close during the transfer; hidden otherwise.
    Label* noteLabel() const { return m_noteLabel; }
    bool isTransferring() const { return m_transferring; }

    // While the transfer runs the dialog stays: a close (its close button, Cancel,
    // Escape) is answered by a line in the dialog, and the transfer goes on.
    void setVisible(bool visible) override;
    void done(int result) override;
    HidDeviceWatch* deviceWatch() { return &m_deviceWatch; }
    QString filePath() const { return m_filePath; }
    int imageLength() const { return m_image.length(); }
    bool isArmed() const { return m_armed; }

public slots:
    void on_pushbuttonFileChooseClick();
    void on_pushbuttonUpgradeClick();

private slots:
    void onDeviceArrived(const HidInterfaceInfo& info);
    void onDeviceRemoved(const HidInterfaceInfo& info);

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void requestBootloader(HidHandle processor, const QList<QByteArray>& bootloadersPresent);
    void arm();
    // Ends a pending upgrade; once the linked processor has taken the restart request
    // the upgrade mode holds until that link's loss is reported.
    void disarm();
    void onBootloaderWaitOver();
    // A bootloader of ours is present: writes into it, or ends the upgrade when it
    // cannot be opened.
    void transferNow();
    void rejectFile(const QString& message);
    void answerCloseDuringTransfer();
    void showMessage(const QString& text);

    PushButtonSystem* m_fileChooseButton;
    PushButtonSystem* m_upgradeButton;
    PushButtonSystem* m_cancelButton;
    LineEdit* m_pathEdit;
    ProgressBar* m_progressBar;
    Label* m_noteLabel;
    QString m_filePath;
    bool m_armed = false;
    HidBootloaderDevice m_bootloader;
    FirmwareImageBuffer m_image;
    HidDeviceWatch m_deviceWatch;
    // Arrivals during the message boxes of a transfer start no second one.
    bool m_transferring = false;
    // Bootloaders present before the restart request: none of them is the processor's.
    QList<QByteArray> m_passOver;
    // The processor that took the restart request held the device link.
    bool m_linkToLose = false;
    ClockTimer m_bootloaderWait;
    int m_bootloaderWaitMs = BOOTLOADER_WAIT_MS;
    int m_linkLossWaitMs = LINK_LOSS_WAIT_MS;
    int m_answerTimeoutMs = BootloaderExchange::DEFAULT_ANSWER_TIMEOUT_MS;
};

#endif // DIALOGUPGRADE_H
