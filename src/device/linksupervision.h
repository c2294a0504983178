#ifndef LINKSUPERVISION_H
#define LINKSUPERVISION_H

#include "device/partseams.h"

#include <functional>

class QObject;
class ClockTimer;
class ReplyBuffer;
class SystemRequest;

constexpr int LINK_PERIOD_MS = 2000;
// Without an acknowledgement of the link-down command the disconnect still ends.
constexpr int DISCONNECT_FALLBACK_MS = 1000;

// The states of the link. The link timer runs in Linking, BringingUp and Linked.
enum class LinkState {
    Idle,           // before the first connect
    Linking,        // connected: the next tick that finds the device open sends the link command
    BringingUp,     // the link command, or the version read after it, waits for its reply
    Linked,         // the version was read: every tick sends the heartbeat
    Disconnecting,  // the link-down command went out; its acknowledgement, or the fallback, ends it
    Closed,         // given up or disconnected: nothing is sent until the next connect
};

// The link to the device: brought up by the link command and the version read, kept
// by the heartbeat of every link tick, given up when the device stops answering or is
// not found, and taken down by the disconnect. Lives in the device thread.
class LinkSupervision
{
public:
    // The transport's side of the link, called from the device thread.
    struct Transport {
        // Opens the processor of that index among the matching interfaces.
        std::function<void(int deviceIndex)> open;
        std::function<void()> close;
        // Requests stamped with an earlier generation are not written; those queued
        // come back dropped.
        std::function<void(int generation)> expireBefore;
        // A ConnectionState.
        std::function<int()> connectionState;
    };

    struct Seam {
        QObject* timerOwner = nullptr;  // the timers' parent, in the device thread
        OwnRequests requests;
        ResultSink results;
        Transport transport;
        // The requests waiting in the thinning are freed unsent.
        std::function<void()> dropWaiting;
        // The version has been read: the link is up.
        std::function<void()> linkUp;
        // Nothing more is sent on this link: what waits, the view read and the
        // transfers end.
        std::function<void()> linkClosed;
    };

    explicit LinkSupervision(Seam seam);
    LinkSupervision(const LinkSupervision&) = delete;
    LinkSupervision& operator=(const LinkSupervision&) = delete;

    // In the device thread, before the first connect.
    void start();
    void setPeriod(int ms);
    void setDisconnectFallback(int ms);

    void connectToDevice(int deviceIndex);
    void disconnectDevice();
    // One link tick: the link command or the heartbeat, or the connect given up.
    void tick();

    // The link command was answered (ack: acknowledged).
    void linkCommandAnswered(bool ack);
    void versionAnswered(const ReplyBuffer& reply);
    // The version read got a reply that holds no version.
    void versionNotAnswered();
    // A request came back unanswered after its sends; true when that ended the link.
    bool takeTimeout(const SystemRequest& request);

    LinkState state() const { return m_state; }
    // The link timer runs.
    bool linkRunning() const
    {
        return m_state == LinkState::Linking || m_state == LinkState::BringingUp || m_state == LinkState::Linked;
    }
    // The link is up and not given up.
    bool isOpen() const { return m_state == LinkState::Linked; }
    // From a link given up or closed until the next connect: nothing is sent.
    bool isClosed() const { return m_state == LinkState::Disconnecting || m_state == LinkState::Closed; }
    // Stamped on every request; raised when what is under way is no longer to be sent.
    int generation() const { return m_generation; }

private:
    void finishDisconnect();
    // Ends a running link once: timer stopped, queue cleared, transfers and view read
    // given up, the result reported.
    void onLinkLost(int connectResult);
    // The version read got no version: the device will not link.
    void failVersion();
    // Requests made so far are not written any more; those queued come back dropped.
    void expireRequests();
    // Nothing more is sent on this link (the state says why): the waiting requests are
    // freed, the view read and the transfers end.
    void closeLink(LinkState closed);

    Seam m_seam;
    // While BringingUp a slow device is not asked again on the next tick, and the link
    // comes up once.
    LinkState m_state = LinkState::Idle;
    int m_generation = 0;
    int m_periodMs = LINK_PERIOD_MS;
    int m_fallbackMs = DISCONNECT_FALLBACK_MS;
    ClockTimer* heartbeatTimer = nullptr;     // the link timer, created on the first connect
    ClockTimer* m_disconnectTimer = nullptr;  // ends a disconnect that got no acknowledgement
};

#endif // LINKSUPERVISION_H
