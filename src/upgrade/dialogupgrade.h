#ifndef DIALOGUPGRADE_H
#define DIALOGUPGRADE_H

#include "controls/dialog.h"
#include "platform/hiddevicewatch.h"
#include "upgrade/firmwareimagebuffer.h"
#include "upgrade/hidbootloaderdevice.h"

#include <QString>

class LineEdit;
class ProgressBar;
class PushButtonSystem;

// The firmware upgrade: a file is chosen and checked, a running processor is asked to
// restart into its bootloader, and the file is written into the bootloader when it is
// present or as soon as it arrives. The transfer runs synchronously in the GUI thread.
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
    // Finds the bootloader and writes the loaded file into it.
    void startTransfer();
    void runTransfer();

    PushButtonSystem* fileChooseButton() const { return m_fileChooseButton; }
    PushButtonSystem* upgradeButton() const { return m_upgradeButton; }
    PushButtonSystem* cancelButton() const { return m_cancelButton; }
    LineEdit* pathEdit() const { return m_pathEdit; }
    ProgressBar* progressBar() const { return m_progressBar; }
    QString filePath() const { return m_filePath; }
    int imageLength() const { return m_image.length(); }
    bool isArmed() const { return m_armed; }

public slots:
    void on_pushbuttonFileChooseClick();
    void on_pushbuttonUpgradeClick();

private slots:
    void onDeviceArrived(const HidInterfaceInfo& info);
    void onDeviceRemoved(const HidInterfaceInfo& info);

private:
    void requestBootloader(const HidInterfaceInfo& info);
    void rejectFile(const QString& message);
    void showMessage(const QString& text);

    PushButtonSystem* m_fileChooseButton;
    PushButtonSystem* m_upgradeButton;
    PushButtonSystem* m_cancelButton;
    LineEdit* m_pathEdit;
    ProgressBar* m_progressBar;
    QString m_filePath;
    bool m_armed = false;
    HidBootloaderDevice m_bootloader;
    FirmwareImageBuffer m_image;
    HidDeviceWatch m_deviceWatch;
    // Arrivals during the message boxes of a transfer start no second one.
    bool m_transferring = false;
};

#endif // DIALOGUPGRADE_H
