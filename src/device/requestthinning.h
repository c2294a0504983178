#ifndef REQUESTTHINNING_H
#define REQUESTTHINNING_H

#include <QHash>
#include <QList>

#include <functional>

class QObject;
class ClockTimer;
class SystemRequest;
struct RequestData;

constexpr int THINNING_WINDOW_MS = 200;

// The thinning of the executor's requests, per parameter (command, module and
// address): the first request goes at once and opens a window; what comes while it is
// open, or while the parameter's last frame is still out, waits, the newest replacing
// the one before. While the parameter's frame still waits in the transport unwritten,
// a newer request takes its place there instead. So a run of edits of many parameters
// at once (a drag on a linked group) sends at most one frame per parameter and window,
// never queues more than one frame of a parameter in the transport, and the newest
// value goes with the next frame written. Lives in the device thread.
class RequestThinning
{
public:
    struct Seam {
        QObject* timerOwner = nullptr;  // the window timer's parent, in the device thread
        // Frames the request and hands it to the transport; the frame is out until
        // frameBack.
        std::function<SystemRequest*(RequestData* data)> send;
        // A request freed unsent.
        std::function<void(RequestData* data)> notSent;
    };

    explicit RequestThinning(Seam seam);
    ~RequestThinning();
    RequestThinning(const RequestThinning&) = delete;
    RequestThinning& operator=(const RequestThinning&) = delete;

    // In the device thread, before the first request: makes the window timer.
    void start();
    void setWindow(int ms) { m_windowMs = ms; }

    // A request with its module and address: sent, or held until its window has passed.
    void take(RequestData* data);
    // Every waiting request goes now.
    void flush();
    // The waiting requests are freed unsent (and told); frames still out come back to
    // no hold.
    void drop();
    // Each passed window lets its parameter's waiting request go.
    void onWindowEnd();

    // A frame has come back: true, with its parameter, when it was one of the thinning's.
    bool frameBack(SystemRequest* request, quint32* key);
    // After the reply of a frame of the parameter has been handled: its waiting request
    // goes once its window has passed.
    void release(quint32 key);

    bool isEmpty() const { return m_holds.isEmpty(); }
    // A request that matches waits here.
    bool anyWaiting(const std::function<bool(const RequestData* data)>& matches) const;

private:
    struct ParameterHold {
        qint64 windowEndMs = 0;
        RequestData* waiting = nullptr;  // owned
        quint64 waitingSince = 0;        // waiting requests go out in the order they came
        int framesOut = 0;
        SystemRequest* lastFrame = nullptr;  // out in the transport, not freed here
    };

    void sendThinned(quint32 key, RequestData* data);
    // A newer value of the setting takes the request's place while its frame waits in
    // the transport unwritten; the newer request is then freed. False for anything but
    // a setting's write, and once the frame is written.
    static bool replaceUnsentFrame(SystemRequest* request, RequestData* data);
    // The parameter's waiting request goes out once its window has passed and its
    // last frame is back.
    void releaseHeld(quint32 key);
    // The window timer is set for the next window due.
    void scheduleHeld();
    // The parameters with a request waiting, the oldest first.
    QList<quint32> waitingParameters() const;

    Seam m_seam;
    QHash<quint32, ParameterHold> m_holds;
    QHash<SystemRequest*, quint32> m_thinnedFrames;  // frames of the thinning still out
    quint64 m_waitingCount = 0;
    int m_windowMs = THINNING_WINDOW_MS;
    ClockTimer* m_windowTimer = nullptr;  // the end of the next window with a request waiting
};

#endif // REQUESTTHINNING_H
