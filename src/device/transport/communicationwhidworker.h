#ifndef COMMUNICATIONWHIDWORKER_H
#define COMMUNICATIONWHIDWORKER_H

#include "device/transport/communicationworker.h"
#include "platform/hidlayer.h"

#include <QFuture>
#include <QList>
#include <mutex>

#include <atomic>
#include <cstdint>

// The USB HID backend. The worker thread only takes requests in, connects and closes;
// a send loop and a receive loop on the global thread pool carry one request at a
// time: each output report is followed by a reply window of 100 ms in which the
// receive loop polls for the input report, once more at its end. Nothing is read
// outside a window. Two process-wide semaphores hand the turn from one loop to the
// other, so only one such worker may exist at a time.
//
// Some devices answer an input-report request only once they have data, so a read
// may block for seconds: the loops read and write with the queue's lock let go. A
// handle that a loop is using when it is closed is closed by that loop once done.
class CommunicationWHidWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    // The state of the device link. Changed by the worker thread only; the loops and
    // the device thread read it.
    enum class LinkState {
        Unopened,  // at construction
        Closed,    // after a close: what reaches the worker now goes back at once
        Opening,  // a connect enumerates and opens the interfaces
        Open,     // the chosen interface is open in m_hCom
        NotKept,  // the connect kept no interface
    };

    static constexpr int LOOP_PAUSE_MS = 30;
    static constexpr int RECV_PAUSE_MS = 5;
    static constexpr int REPLY_WINDOW_MS = 100;
    static constexpr int CLOSE_GRACE_MS = 500;

    explicit CommunicationWHidWorker(QObject* parent = nullptr);
    // Runs in the GUI thread once the worker thread has ended; stops both loops.
    ~CommunicationWHidWorker() override;

    bool isConnected() override;
    int connectionState() override;

    // Tests shorten the waits where they are not about their length; the program never
    // does. Any thread.
    void setReplyWindow(int ms) { m_replyWindowMs = ms; }
    // The pause of both loops between their passes; the receive loop's shorter one
    // is held below it.
    void setLoopPause(int ms) { m_loopPauseMs = ms; }
    void setCloseGrace(int ms) { m_closeGraceMs = ms; }

    void threadFuncSend(void* arg);
    void threadFuncRecv(void* arg);
    void startSendThread();
    void startRecvThread();
    void stopRecvThread();
    void stopSendThread();

public slots:
    void on_startThread() override;
    // Appends under the lock; the send loop picks the request up within 30 ms.
    void on_sendPacket(void* requestData) override;
    // info: a HidConnectInfo, deleted here. Queued requests come back with status 4.
    void on_changeCommunicationInfo(void* info) override;
    // Keeps this thread's events flowing for 500 ms first, so that a request emitted
    // just before the close (it takes more hops to arrive) still goes out.
    void on_closeCommunication() override;
    void on_clearQueue() override;

private:
    void connectDevice();
    bool linkOpen() const { return m_link == LinkState::Open; }
    // One reply window of the receive loop.
    void replyWindow(uint8_t* buffer);
    // A loop takes the open handle to use it unlocked (invalid when there is none),
    // and gives it back when done. The caller holds m_queueMutex.
    HidHandle useHandle();
    void handleDone();
    // Closes the open handle now, or once no loop uses it. The caller holds m_queueMutex.
    void closeHandle();
    // The whole queue, taken out. The caller holds m_queueMutex.
    QList<void*> takeQueue();

    std::atomic<bool> m_recvRun { false };
    std::atomic<bool> m_sendRun { false };
    std::atomic<bool> m_recvExited { true };
    std::atomic<bool> m_sendExited { true };
    int m_index = 0;  // the device to connect: its place among the processor interfaces that open
    // Counts connection records; a close whose grace period saw a new connection
    // leaves the new device open. Worker thread only.
    int m_connectGeneration = 0;
    QFuture<void> m_recvFuture;
    QFuture<void> m_sendFuture;
    uint16_t m_vendorId = 0;
    uint16_t m_productId = 0;
    HidHandle m_hCom = HID_INVALID_HANDLE;  // guarded by m_queueMutex
    // Guarded by m_queueMutex: loops using a handle unlocked, and handles closed
    // meanwhile, for the last of them to close.
    int m_handleUsers = 0;
    QList<HidHandle> m_closeWhenDone;
    // Guarded by m_queueMutex: the request whose frame the send loop writes with the
    // lock let go; null once the queue is taken out meanwhile (takeQueue).
    SystemRequest* m_writing = nullptr;
    HidInterfaceInfo m_interfaceData;        // the interface kept open
    std::atomic<LinkState> m_link { LinkState::Unopened };
    QList<HidInterfaceInfo> m_interfaces;   // the last enumeration
    std::mutex m_queueMutex;                     // guards m_sendQueue, m_hCom and the handle's users
    std::atomic<int> m_replyWindowMs { REPLY_WINDOW_MS };
    std::atomic<int> m_loopPauseMs { LOOP_PAUSE_MS };
    std::atomic<int> m_closeGraceMs { CLOSE_GRACE_MS };
};

#endif // COMMUNICATIONWHIDWORKER_H
