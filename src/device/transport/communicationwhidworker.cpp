#include "device/transport/communicationwhidworker.h"

#include "device/transport/communicationinfo.h"
#include "device/transport/replymatching.h"
#include "device/transport/replyqueue.h"
#include "platform/clock.h"
#include "platform/processorinterface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

// Output reports whose reply window the receive loop has not opened yet.
QSemaphore t_sendSem;
// Reply windows that have ended and that the send loop has not taken note of yet.
QSemaphore t_recvSem;

constexpr int STOP_WAIT_MS = 200;
constexpr int STOP_RECV_WAIT_MS = 50;
constexpr int REPORT_FRAME_SIZE = HID_REPORT_SIZE - 1;  // after the report id
constexpr int REPORT_REPLY_SIZE = HID_REPORT_SIZE - 3;  // after the report id and the length
// The length field, then room for the longest reply the device layer takes.
constexpr int RECV_BUFFER_SIZE = 3 + FRAME_BUFFER_SIZE;

// A report that holds no reply, or claims more than any reply holds, answers nothing:
// the request is sent again and times out in turn. So does a link command's reply
// that claims more than the report carries; any other reply may run past the report
// (a system record with a long text).
bool answersRequest(const SystemRequest& request, int length)
{
    if (length == 0 || length > FRAME_BUFFER_SIZE)
        return false;
    return length <= REPORT_REPLY_SIZE || !isLinkCommand(request);
}

// Processes this thread's events, at most 10 ms at a time, for up to ms milliseconds
// or until done() holds. Posted events are sent explicitly: called from a slot, the
// glib event dispatcher does not deliver them again until that slot returns.
void keepEventsFlowing(int ms, const std::function<bool()>& done = {})
{
    const Clock::Deadline end(ms);
    while (!(done && done()) && end.leftMs() > 0) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

} // namespace

CommunicationWHidWorker::CommunicationWHidWorker(QObject* parent)
    : CommunicationWorker(parent)
{
}

CommunicationWHidWorker::~CommunicationWHidWorker()
{
    m_recvRun = false;
    m_sendRun = false;
    // Wakes a send loop that waits for the end of its reply window.
    Clock::release(t_recvSem);
    keepEventsFlowing(STOP_WAIT_MS, [this] { return m_recvExited && m_sendExited; });
    if (m_recvExited && m_sendExited)
        qDebug() << "alll thread quit";
    m_sendFuture.waitForFinished();
    m_recvFuture.waitForFinished();

    std::lock_guard<std::mutex> lock(m_queueMutex);
    closeHandle();
}

bool CommunicationWHidWorker::isConnected()
{
    return linkOpen();
}

int CommunicationWHidWorker::connectionState()
{
    switch (m_link.load()) {
    case LinkState::Open:
        return CONNECT_STATUS_OPEN;
    case LinkState::NotKept:
        return CONNECT_STATUS_NOT_KEPT;
    case LinkState::Unopened:
    case LinkState::Closed:
    case LinkState::Opening:
        break;
    }
    return CONNECT_STATUS_DISCONNECT;
}

void CommunicationWHidWorker::on_startThread()
{
    // Counts an earlier worker left behind.
    const int sendLeft = t_sendSem.available();
    t_sendSem.acquire(sendLeft);
    qDebug() << "t_sendSem" << sendLeft;
    const int recvLeft = t_recvSem.available();
    t_recvSem.acquire(recvLeft);
    qDebug() << "t_recvSem" << recvLeft;

    // The send loop waits for the receive loop, so both must run at once.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int needed = pool->activeThreadCount() + 2;
    if (pool->maxThreadCount() < needed)
        pool->setMaxThreadCount(needed);

    startSendThread();
    startRecvThread();
}

// The run flags are raised here rather than in the loops, so that a stop that comes
// before a loop's task has begun is not undone by it.
void CommunicationWHidWorker::startSendThread()
{
    if (m_sendRun)
        return;
    m_sendExited = false;
    m_sendRun = true;
    Clock::loopComing();
    m_sendFuture = QtConcurrent::run(this, &CommunicationWHidWorker::threadFuncSend, static_cast<void*>(this));
}

void CommunicationWHidWorker::startRecvThread()
{
    if (m_recvRun)
        return;
    m_recvExited = false;
    m_recvRun = true;
    Clock::loopComing();
    m_recvFuture = QtConcurrent::run(this, &CommunicationWHidWorker::threadFuncRecv, static_cast<void*>(this));
}

void CommunicationWHidWorker::stopRecvThread()
{
    if (!m_recvRun)
        return;
    m_recvRun = false;
    m_recvFuture.cancel();
    keepEventsFlowing(STOP_RECV_WAIT_MS, [this] { return bool(m_recvExited); });
    qDebug() << "stopRecvThread success";
}

void CommunicationWHidWorker::stopSendThread()
{
    if (!m_sendRun)
        return;
    m_sendRun = false;
    m_sendFuture.cancel();
    keepEventsFlowing(STOP_WAIT_MS, [this] { return bool(m_sendExited); });
}

// A closed link writes nothing until the next connect, which would hand back what
// waits: a request that comes after the close, such as the link-down command or an
// edit on its way when the user disconnects, goes back at once, so that its ending is
// told now.
void CommunicationWHidWorker::on_sendPacket(void* requestData)
{
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        if (m_link != LinkState::Closed) {
            m_sendQueue.append(requestData);
            return;
        }
    }
    handBackDropped({ requestData });
}

void CommunicationWHidWorker::on_changeCommunicationInfo(void* info)
{
    qDebug() << "on_changeCommunicationInfo";
    ++m_connectGeneration;
    QList<void*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_link = LinkState::Opening;
        closeHandle();
        dropped = takeQueue();
    }
    handBackDropped(dropped);

    if (auto* connectInfo = static_cast<HidConnectInfo*>(info)) {
        m_vendorId = connectInfo->vendorId;
        m_productId = connectInfo->productId;
        m_index = connectInfo->deviceIndex;
        delete connectInfo;
    }
    connectDevice();
}

// The loops share the queue: it is taken out under the lock, and a reply that comes
// for a request taken out finds it gone ("recv empty").
void CommunicationWHidWorker::on_clearQueue()
{
    QList<void*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        dropped = takeQueue();
    }
    handBackDropped(dropped);
}

// A request whose frame is being written counts that send before it goes back: the
// frame reaches the device all the same, and what it wrote may have been taken.
QList<void*> CommunicationWHidWorker::takeQueue()
{
    if (m_writing) {
        m_writing->countSend();
        m_writing = nullptr;
    }
    QList<void*> taken;
    taken.swap(m_sendQueue);
    return taken;
}

// Runs in the worker thread, the only one that changes m_hCom; the enumeration and the
// opens need no lock of the queue.
void CommunicationWHidWorker::connectDevice()
{
    m_interfaces = Hid::enumerate();
    qDebug() << "111***111";

    const auto tried = [this](const HidInterfaceInfo&, int place) {
        if (place < 0) {
            qDebug() << "m_hCom open failed";
            return;
        }
        qDebug() << "find 8888 1234";
        qDebug() << "m_index = " << m_index - place;
    };
    const HidHandle opened =
        openProcessorInterface(m_interfaces, m_index, tried, &m_interfaceData, { m_vendorId, m_productId });
    if (opened != HID_INVALID_HANDLE) {
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_hCom = opened;
        }
        m_link = LinkState::Open;
        qDebug() << "connect success";
        return;
    }
    qDebug() << "222***222";
    m_link = LinkState::NotKept;
}

void CommunicationWHidWorker::on_closeCommunication()
{
    const int generation = m_connectGeneration;
    keepEventsFlowing(m_closeGraceMs);
    // A connect that ran inside the grace period is newer than this close.
    if (m_connectGeneration != generation)
        return;
    QList<void*> dropped;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_link = LinkState::Closed;
        if (m_hCom != HID_INVALID_HANDLE)
            qDebug() << "当前HID通讯中，关闭HANDLE";
        closeHandle();
        // What the grace period did not write goes back now, not at the next connect.
        dropped = takeQueue();
    }
    handBackDropped(dropped);
}

HidHandle CommunicationWHidWorker::useHandle()
{
    if (!linkOpen() || m_hCom == HID_INVALID_HANDLE)
        return HID_INVALID_HANDLE;
    ++m_handleUsers;
    return m_hCom;
}

void CommunicationWHidWorker::handleDone()
{
    if (--m_handleUsers > 0)
        return;
    for (HidHandle handle : qAsConst(m_closeWhenDone))
        Hid::close(handle);
    m_closeWhenDone.clear();
}

void CommunicationWHidWorker::closeHandle()
{
    if (m_hCom == HID_INVALID_HANDLE)
        return;
    if (m_handleUsers > 0)
        m_closeWhenDone.append(m_hCom);
    else
        Hid::close(m_hCom);
    m_hCom = HID_INVALID_HANDLE;
}

void CommunicationWHidWorker::threadFuncSend(void* arg)
{
    Q_UNUSED(arg)
    qDebug() << "threadFuncSend begin threadId = " << QThread::currentThreadId();
    // The buffer is not cleared between reports: bytes past a frame mean nothing.
    uint8_t report[HID_REPORT_SIZE] = {};
    const Clock::LoopScope onTheClock;

    for (;;) {
        Clock::pauseMs(m_loopPauseMs);
        if (!linkOpen()) {
            if (!m_sendRun)
                break;
            continue;
        }
        if (!m_sendRun) {
            Clock::release(t_sendSem);
            break;
        }

        QList<SystemRequest*> handBackNow;
        QList<void*> expired;
        SystemRequest* writing = nullptr;
        HidHandle handle = HID_INVALID_HANDLE;
        bool window = false;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            expired = takeExpired();
            if (linkOpen() && !m_sendQueue.isEmpty()) {
                auto* head = static_cast<SystemRequest*>(m_sendQueue.first());
                if (head->tries() >= MAX_SENDS) {
                    handBackNow = ReplyQueue::timeOut(&m_sendQueue).handBack;
                } else if (!ReplyQueue::writesOnThisTry(head)) {
                    // Out once already: another window for its one reply.
                    window = true;
                } else if ((handle = useHandle()) != HID_INVALID_HANDLE) {
                    head->takeFrame(report + 1, REPORT_FRAME_SIZE);
                    writing = head;
                    m_writing = head;
                }
            }
        }
        if (writing) {
            Hid::sleepMs(writing->delay());
            // A failed write counts as a send: the request times out in turn.
            Hid::writeOutputReport(handle, report, HID_REPORT_SIZE);
            std::lock_guard<std::mutex> lock(m_queueMutex);
            handleDone();
            // Taken out meanwhile, the request was counted then and may be gone.
            if (m_writing == writing)
                writing->countSend();
            m_writing = nullptr;
            window = true;
        }
        handBackDropped(expired);
        if (window) {
            Clock::release(t_sendSem);
            Clock::acquire(t_recvSem);
        }
        handBack(handBackNow);
        if (!m_sendRun)
            break;
    }
    m_sendExited = true;
}

void CommunicationWHidWorker::threadFuncRecv(void* arg)
{
    Q_UNUSED(arg)
    qDebug() << "threadFuncRecv begin , threadId = " << QThread::currentThreadId();
    // Zero-filled once; a read fills only its first report's worth, so a reply that
    // claims more than a report carries reads on as zeros up to its length.
    uint8_t buffer[RECV_BUFFER_SIZE] = {};
    const Clock::LoopScope onTheClock;

    int pause = m_loopPauseMs;
    do {
        Clock::pauseMs(pause);
        // A window asked for when the link has closed meanwhile ends at once: the send
        // loop waits for it.
        if (t_sendSem.available() > 0) {
            if (!m_recvRun)
                break;
            t_sendSem.acquire();
            if (linkOpen())
                replyWindow(buffer);
            Clock::release(t_recvSem);
        }
        // The loop's pause and a short one after it, in one: the loop looks after each.
        pause = m_loopPauseMs + qMin<int>(m_loopPauseMs, RECV_PAUSE_MS);
    } while (m_recvRun);
    m_recvExited = true;
}

// Reads every 30 ms and once more at the window's end, so that a reply ready at any
// moment inside the window is taken in it. A reply that answers nothing is dropped
// and the next is read soon after: what is left over of earlier answers comes first.
void CommunicationWHidWorker::replyWindow(uint8_t* buffer)
{
    const Clock::Deadline window(m_replyWindowMs);
    for (;;) {
        HidHandle handle = HID_INVALID_HANDLE;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            handle = useHandle();
        }
        if (handle == HID_INVALID_HANDLE)
            return;
        buffer[0] = 0;  // input report 0
        const bool received = Hid::readInputReport(handle, buffer, HID_REPORT_SIZE);
        const int length = buffer[1] | (buffer[2] << 8);
        ReplyQueue::Outcome outcome;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            handleDone();
            // The request of this window may have been taken out; one queued since is
            // not on the wire yet.
            SystemRequest* head = received ? waitingRequest(m_sendQueue) : nullptr;
            if (received && !head) {
                qDebug() << "recv empty";
            } else if (received && !answersRequest(*head, length)) {
                qDebug() << "应答长度无效" << length;
            } else if (received) {
                outcome = ReplyQueue::takeReply(&m_sendQueue, buffer + 3, length);
            }
        }
        handBack(outcome.handBack);
        if (outcome.headDone)
            return;
        const qint64 left = window.leftMs();
        if (left <= 0)
            return;
        // A report without a reply says the device has nothing yet.
        const int loopPause = m_loopPauseMs;
        const int pause = received && length > 0 ? qMin(loopPause, RECV_PAUSE_MS) : loopPause;
        if (pause < left)
            Clock::pauseMs(pause);
        else
            Clock::sleepMs(int(left));
    }
}
