#ifndef BUSYBOXES_H
#define BUSYBOXES_H

#include <QObject>

#include <memory>

class ClockTimer;
class DialogReset;
class Label;
class QWidget;

// The main window's two "data on its way" boxes: the transfer box, shown for a while
// after a view switch or a preset load, and the device-busy box, shown while the
// device reports itself busy, whose close button comes after a while. Both are
// windows of their own, placed over the main window when shown.
class BusyBoxes : public QObject
{
    Q_OBJECT

public:
    explicit BusyBoxes(QWidget* window);
    ~BusyBoxes() override;

    DialogReset* busyDialog() const { return m_busyDialog.get(); }
    DialogReset* transferDialog() const { return m_transferDialog.get(); }
    Label* busyLabel() const { return m_busyLabel; }
    Label* transferLabel() const { return m_transferLabel; }
    ClockTimer* busyTimer() const { return m_busyTimer; }

    // Hidden again after the time given; of several pending the first hides it.
    void showTransferBox(int milliseconds);
    void showBusyBox();
    void hideBusyBox();
    void retranslate(bool chinese);

private slots:
    void on_busyTimeout();

private:
    QWidget* m_window = nullptr;
    std::unique_ptr<DialogReset> m_busyDialog;
    Label* m_busyLabel = nullptr;
    std::unique_ptr<DialogReset> m_transferDialog;
    Label* m_transferLabel = nullptr;
    ClockTimer* m_busyTimer = nullptr;
};

#endif // BUSYBOXES_H
