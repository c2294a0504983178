/*
 * Keeps the queue and port-name handling common to the backends: requests leave the queue first,
 * get their final status in ReplyQueue, and only then go out through evt_recvMessage.
 */
#include "device/transport/communicationworker.h"

#include "device/transport/replyqueue.h"

CommunicationWorker::CommunicationWorker(QObject* parent)
    : QObject(parent)
{
}

CommunicationWorker::~CommunicationWorker()
{
    // Deletes just the settle reads; the given requests, even those a settle read holds, stay with
    // their owner.
    ReplyQueue::freeOwnRequests(m_sendQueue);
    m_sendQueue.clear();
    std::lock_guard<std::mutex> lock(m_portNamesMutex);
    m_portNames.clear();
}

QList<QString> CommunicationWorker::portNames() const
{
    std::lock_guard<std::mutex> lock(m_portNamesMutex);
    return m_portNames;
}

void CommunicationWorker::setPortNames(const QList<QString>& names)
{
    std::lock_guard<std::mutex> lock(m_portNamesMutex);
    m_portNames = names;
}

void CommunicationWorker::on_clearQueue()
{
    QList<void*> queued;
    // Emptied before any signal goes out, so a directly connected receiver that queues again
    // cannot disturb the walk. Takes no lock itself.
    queued.swap(m_sendQueue);
    handBackDropped(queued);
}

void CommunicationWorker::handBackDropped(const QList<void*>& requests)
{
    handBack(ReplyQueue::dropped(requests));
}

void CommunicationWorker::handBack(const QList<SystemRequest*>& requests)
{
    for (SystemRequest* request : requests)
        emit evt_recvMessage(request);
}

// Requests reach the queue in the order they were made, so the expired ones are
// those in front.
QList<void*> CommunicationWorker::takeExpired()
{
    QList<void*> expired;
    // Read once, so a concurrent expireBefore cannot move the limit mid-loop. With live 5,
    // generations 3, 4, 5 give up the first two.
    const int live = m_liveGeneration;
    while (!m_sendQueue.isEmpty() && static_cast<SystemRequest*>(m_sendQueue.first())->generation() < live)
        expired.append(m_sendQueue.takeFirst());
    return expired;
}
