#ifndef PUSHBUTTONCONNECT_H
#define PUSHBUTTONCONNECT_H

#include "controls/pushbutton.h"
#include "platform/clock.h"

#include <functional>

// The title bar's connect button. A click sends the connect command (with the
// chosen USB device) or the disconnect command; the owner reports the outcome with
// on_statusChanged, which shows it one second later without holding the event loop.
// Clicks in between are ignored; of reports in quick succession the newest is shown.
class PushButtonConnect : public PushButton
{
    Q_OBJECT

public:
    enum State { STATE_CONNECTED = 0, STATE_CONNECTING = 1, STATE_DISCONNECTED = 2 };

    // How long a reported outcome waits before it is shown.
    static constexpr int STATUS_DELAY_MS = 1000;

    explicit PushButtonConnect(QWidget* parent = nullptr);

    void init(const QString& style);

    // The title bar passes the new language; the text follows the installed
    // translator, so the value itself is not needed.
    void retranslate(int language = 0);

    void showConnected();
    void showDisconnected();
    void showConnecting();

    // Asked when a click would send the connect command: false sends nothing and leaves
    // the button disconnected (the check has told the user why).
    void setConnectCheck(std::function<bool()> check) { m_connectCheck = std::move(check); }

    // For tests not about the wait.
    void setStatusDelay(int ms) { m_statusTimer.setInterval(ms); }

    int state() const { return m_state; }
    bool isBusy() const { return m_busy; }

signals:
    // The reported outcome is now on show.
    void evt_statusShown(bool isConnected);

public slots:
    void on_click();
    // Records the outcome and (re)starts the one-second wait; returns at once.
    void on_statusChanged(bool isConnected);
    // The wait is over: shows the newest outcome.
    void on_timeout();

private:
    bool m_busy = false;
    int m_state = STATE_DISCONNECTED;
    bool m_reportedConnected = false;
    ClockTimer m_statusTimer;
    std::function<bool()> m_connectCheck;
};

#endif // PUSHBUTTONCONNECT_H
