/*
 * Builds two modal message boxes with the same text, and differs only in how they go away. The
 * transfer box is hidden by a timed call, while the busy box stays until hideBusyBox or its close
 * button, which appears when the busy timer runs out.
 */
#include "mainwindow/busyboxes.h"

#include "app/stylesheetregistry.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/pushbutton.h"
#include "mainwindow/dravin_mainwindow.h"
#include "platform/clock.h"

namespace {

constexpr int BUSY_CLOSE_AFTER_MS = 2000;

// The box has no parent, so the caller must own it. The label is a child of the box and is deleted
// with it, so the pointer handed back is valid only as long as the box.
DialogReset* newMessageBox(Label** label)
{
    auto* box = new DialogReset;
    *label = new Label(box);
    (*label)->init(Dravin_MainWindow::tr("数据传输中..."), 1, 70, 315, 20,
                   StyleSheetRegistry::instance()["WidgetDlgResetLabel"]);
    (*label)->setAlignment(Qt::AlignCenter);
    box->init(Dravin_MainWindow::tr("  提示"), 0, 0, 315, 130);
    box->setModal(true);
    box->hide();
    return box;
}

} // namespace

BusyBoxes::BusyBoxes(QWidget* window)
    : m_window(window)
{
    m_busyTimer = new ClockTimer(this);
    m_busyTimer->setInterval(BUSY_CLOSE_AFTER_MS);
    connect(m_busyTimer, &ClockTimer::timeout, this, &BusyBoxes::on_busyTimeout);

    m_transferDialog.reset(newMessageBox(&m_transferLabel));
    m_busyDialog.reset(newMessageBox(&m_busyLabel));
    m_busyDialog->closeButton()->hide();
}

BusyBoxes::~BusyBoxes() = default;

void BusyBoxes::showTransferBox(int milliseconds)
{
    // Lays centre on centre. A window at 100, 100 of 1000 by 600 has its centre at 599, 399; a box
    // of 315 by 130 has its own at 157, 64, so it goes to 442, 335.
    m_transferDialog->move(m_window->geometry().center() - m_transferDialog->rect().center());
    m_transferDialog->show();
    QWidget* box = m_transferDialog.get();
    ClockTimer::singleShot(milliseconds, box, [box] { box->hide(); });
}

void BusyBoxes::showBusyBox()
{
    m_busyDialog->move(m_window->geometry().center() - m_busyDialog->rect().center());
    m_busyDialog->show();
    m_busyTimer->start();
}

void BusyBoxes::hideBusyBox()
{
    m_busyTimer->stop();
    m_busyDialog->hide();
}

void BusyBoxes::retranslate(bool chinese)
{
    const QString text = chinese ? Dravin_MainWindow::tr("数据传输中...") : Dravin_MainWindow::tr("Transmitting data...");
    const QString title = chinese ? Dravin_MainWindow::tr("  提示") : Dravin_MainWindow::tr("  Tips");
    m_transferLabel->setText(text);
    m_transferDialog->setTitleText(title);
    m_busyLabel->setText(text);
    m_busyDialog->setTitleText(title);
}

void BusyBoxes::on_busyTimeout()
{
    // Stopped here so that one start gives one timeout.
    m_busyTimer->stop();
    m_busyDialog->closeButton()->show();
}
