#ifndef COMMUNICATIONWORKER_H
#define COMMUNICATIONWORKER_H

#include "device/transport/systemrequest.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>

// What connectionState() reports to the link supervision.
enum ConnectionState : int {
    CONNECT_STATUS_DISCONNECT = 0,  // closed, also before any connection
    CONNECT_STATUS_OPEN = 1,        // a matching device is open
    CONNECT_STATUS_NOT_KEPT = 3,    // no matching device was found or kept
    CONNECT_STATUS_NOT_FOUND = 4,   // reported to the user; no backend produces it
};

// Every backend hands a request back timed out after this many unanswered sends.
constexpr int MAX_SENDS = 4;

// A backend. It lives in a thread of its own, queues the requests it is given (the
// head is the one on the wire) and hands each back once through evt_recvMessage:
// answered, timed out or dropped (replyqueue.h). It frees no request it was given;
// the settle reads it makes itself are handed back too, or freed when it goes.
class CommunicationWorker : public QObject
{
    Q_OBJECT

public:
    explicit CommunicationWorker(QObject* parent = nullptr);
    // Requests still queued are dropped without being handed back.
    ~CommunicationWorker() override = 0;

    // Both are called from other threads; backends answer from atomics.
    virtual bool isConnected() = 0;
    virtual int connectionState() = 0;

    QList<QString> portNames() const;

    // Any thread, at once: requests stamped with an earlier generation are not
    // written any more; a backend hands them back as dropped where it would write them.
    void expireBefore(int generation) { m_liveGeneration = generation; }

public slots:
    virtual void on_startThread() = 0;
    virtual void on_sendPacket(void* requestData) = 0;
    virtual void on_changeCommunicationInfo(void* info) = 0;
    virtual void on_closeCommunication() = 0;
    // Hands every queued request back with status COMMUNICATION_ERROR_DROPPED.
    virtual void on_clearQueue();

signals:
    void evt_recvMessage(SystemRequest* request);
    void evt_logger(QString str);

protected:
    // Hands the requests back as dropped, in order.
    void handBackDropped(const QList<void*>& requests);
    void handBack(const QList<SystemRequest*>& requests);
    // Takes the expired requests from the front of the queue, to be handed back as
    // dropped; the caller holds whatever guards the queue.
    QList<void*> takeExpired();
    void setPortNames(const QList<QString>& names);

    QList<void*> m_sendQueue;  // SystemRequest pointers in arrival order
    std::atomic<int> m_liveGeneration { 0 };

private:
    mutable std::mutex m_portNamesMutex;  // guards m_portNames: the manager copies it from another thread
    QList<QString> m_portNames;       // filled by the serial worker only
};

#endif // COMMUNICATIONWORKER_H
