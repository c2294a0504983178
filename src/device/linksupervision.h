#ifndef LINKSUPERVISION_H
#define LINKSUPERVISION_H

class QTimer;
class ReplyBuffer;
class SystemRequest;
class VirtualDeviceMelkarExecutor;

constexpr int LINK_PERIOD_MS = 2000;
// Without an acknowledgement of the link-down command the disconnect still ends.
constexpr int DISCONNECT_FALLBACK_MS = 1000;

// The link to the device: brought up by the link command and the version read, kept
// by the heartbeat of every link tick, given up when the device stops answering or is
// not found, and taken down by the disconnect. Lives in the device thread.
class LinkSupervision
{
public:
    explicit LinkSupervision(VirtualDeviceMelkarExecutor& executor);
    LinkSupervision(const LinkSupervision&) = delete;
    LinkSupervision& operator=(const LinkSupervision&) = delete;

    // In the device thread, before the first connect; the timers are the executor's
    // children.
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

    bool linkRunning() const;
    // The link is up and not given up.
    bool isOpen() const { return m_linked && !m_linkClosed; }
    // From a link given up or closed until the next connect: nothing is sent.
    bool isClosed() const { return m_linkClosed; }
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
    // Nothing more is sent on this link: the waiting requests are freed, the view read
    // and the transfers end.
    void closeLink();

    VirtualDeviceMelkarExecutor& m_executor;
    int m_connectionState = 0;
    bool m_linked = false;
    bool m_disconnecting = false;
    bool m_linkClosed = false;
    // The link command or its version read waits for its reply: a slow device is not
    // asked again on the next tick, and the link comes up once.
    bool m_bringingUp = false;
    int m_generation = 0;
    int m_periodMs = LINK_PERIOD_MS;
    int m_fallbackMs = DISCONNECT_FALLBACK_MS;
    QTimer* heartbeatTimer = nullptr;     // the link timer, created on the first connect
    QTimer* m_disconnectTimer = nullptr;  // ends a disconnect that got no acknowledgement
};

#endif // LINKSUPERVISION_H
