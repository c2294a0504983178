/*
 * Runs the connect button as a small state machine: a click sends a connect or disconnect command,
 * a later report of the outcome starts a timer, and the timer's end changes the look. m_state says
 * what is on show, while m_busy spans the time from an accepted click to the shown outcome. A
 * report needs no click before it, so a connection that changes by itself is shown the same way.
 */
#include "controls/pushbuttonconnect.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "device/devicevalues.h"
#include "device/requestdata.h"

#include <QDebug>

PushButtonConnect::PushButtonConnect(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonConnect::on_click);
    // On the monotonic clock: a change of the wall clock neither stretches nor cuts the wait.
    m_statusTimer.setSingleShot(true);
    m_statusTimer.setInterval(STATUS_DELAY_MS);
    connect(&m_statusTimer, &ClockTimer::timeout, this, &PushButtonConnect::on_timeout);
}

void PushButtonConnect::init(const QString& style)
{
    setText(tr("未连接"));
    m_state = STATE_DISCONNECTED;
    StyleSheetRegistry::apply(this, style);
}

void PushButtonConnect::retranslate(int language)
{
    Q_UNUSED(language)
    qDebug() << "";
    switch (m_state) {
    case STATE_CONNECTING:
        setText(tr("连接中"));
        break;
    case STATE_DISCONNECTED:
        qDebug() << "CONNECT_STATUS_DISCONNECT";
        setText(tr("未连接"));
        break;
    case STATE_CONNECTED:
        setText(tr("已连接"));
        break;
    default:
        break;
    }
}

void PushButtonConnect::showConnected()
{
    qDebug() << "changeConnect";
    setText(tr("已连接"));
    m_state = STATE_CONNECTED;
    StyleSheetRegistry::apply(this, StyleSheetRegistry::instance()["WidgetTitleConnect"]);
}

void PushButtonConnect::showDisconnected()
{
    qDebug() << "changeDisconnect";
    setText(tr("未连接"));
    m_state = STATE_DISCONNECTED;
    StyleSheetRegistry::apply(this, StyleSheetRegistry::instance()["WidgetTitleDisconnect"]);
    setDeviceFirmwareVersion(QString());
}

void PushButtonConnect::showConnecting()
{
    qDebug() << "changeConnecting";
    setText(tr("连接中"));
    m_state = STATE_CONNECTING;
    StyleSheetRegistry::apply(this, StyleSheetRegistry::instance()["WidgetTitleDisconnect"]);
}

void PushButtonConnect::on_click()
{
    qDebug() << "on_click";
    if (m_busy)
        return;
    // Set before the check runs: if the check opens a dialog with its own event loop, a second
    // click during it is ignored.
    m_busy = true;

    if (m_state == STATE_CONNECTED) {
        // The look stays "connected" until the outcome is reported.
        SystemData* data = new SystemData;
        data->function = SYSTEM_FUNCTION_DISCONNECT;
        // The record is not kept or deleted here after the emit.
        emit evt_systemFunc(data, false);
    } else if (m_state == STATE_DISCONNECTED) {
        // Without a check set, the std::function is empty and the command goes out unasked.
        if (m_connectCheck && !m_connectCheck()) {
            m_busy = false;
            return;
        }
        SystemData* data = new SystemData;
        data->function = SYSTEM_FUNCTION_CONNECT;
        setSystemInt(data, UIGlobalConfig::instance()->usbIndex());
        emit evt_systemFunc(data, false);
        // A receiver that reports during the emit above only starts the timer, so this look does
        // not overwrite the outcome.
        showConnecting();
    }
}

void PushButtonConnect::on_statusChanged(bool isConnected)
{
    // A report during the wait replaces the earlier one and waits its own second.
    m_reportedConnected = isConnected;
    m_statusTimer.start();
}

void PushButtonConnect::on_timeout()
{
    if (m_reportedConnected)
        showConnected();
    else
        showDisconnected();
    // Cleared before the signal, so a receiver of evt_statusShown already finds the button ready
    // for the next click.
    m_busy = false;
    emit evt_statusShown(m_reportedConnected);
}
