/*
 * Sends from the head of one queue and feeds incoming bytes to the reply assembler, which hands
 * answered requests back. Three events lead to a send: a request arriving at an empty queue, an
 * acting timer tick, and the assembler's callback. Ticks come only after the backend has called
 * startSending in its worker thread.
 */
#include "device/transport/communicationstreamworker.h"

#include "platform/clock.h"

#include <QDebug>
#include <QThread>

// m_replies is given pointers to the base's queue and to m_tickCount, so it must stay declared
// after the latter.
CommunicationStreamWorker::CommunicationStreamWorker(unsigned traits, QObject* parent)
    : CommunicationWorker(parent)
    , m_traits(traits)
    , m_replies(
          &m_sendQueue, &m_tickCount, [this](SystemRequest* answered) { emit evt_recvMessage(answered); },
          [this] {
              qDebug() << "333";
              funcSendMode();
          },
          traits & SkipsDeviceMessages ? SendPacing::ReplyAssembler::SkipDeviceMessages
                                       : SendPacing::ReplyAssembler::KeepDeviceMessages)
{
}

CommunicationStreamWorker::~CommunicationStreamWorker()
{
    // An override is out of reach by now, so a backend with its own objects releases them in its
    // own destructor.
    CommunicationStreamWorker::releaseThreadObjects();
}

void CommunicationStreamWorker::startSending()
{
    m_sendTimer = new ClockTimer;
    m_sendTimer->setInterval(SendPacing::SEND_TIMER_MS);
    connect(m_sendTimer, &ClockTimer::timeout, this, &CommunicationStreamWorker::on_timeout, Qt::QueuedConnection);
    m_sendTimer->start();
    // Direct, because the ending thread no longer runs an event loop that could deliver a queued
    // call.
    connect(QThread::currentThread(), &QThread::finished, this, &CommunicationStreamWorker::releaseThreadObjects,
            Qt::DirectConnection);
}

void CommunicationStreamWorker::releaseThreadObjects()
{
    delete m_sendTimer;
    // Cleared so that a second release, from the destructor, deletes nothing.
    m_sendTimer = nullptr;
}

void CommunicationStreamWorker::funcSendMode()
{
    if (!canWrite())
        return;
    handBackDropped(takeExpired());
    if (m_sendQueue.isEmpty()) {
        if (m_traits & LogsEmptyQueue)
            qDebug() << "send queue is empty";
        return;
    }
    handBack(SendPacing::sendHead(&m_sendQueue, [this](const QByteArray& frame) { writeFrame(frame); }));
}

void CommunicationStreamWorker::on_timeout()
{
    if (!m_replies.tick())
        return;
    if (m_traits & LogsTicks)
        qDebug() << "222";
    funcSendMode();
}

void CommunicationStreamWorker::on_sendPacket(void* requestData)
{
    m_sendQueue.append(requestData);
    // With two queued, the earlier one is still being served, so the new one waits.
    if (m_sendQueue.size() != 1 || ((m_traits & QueuesWhileClosed) && !canWrite()))
        return;
    qDebug() << "111";
    funcSendMode();
}

void CommunicationStreamWorker::takeBytes(const QByteArray& bytes)
{
    // Alone it leaves the queue and the tick count as they are.
    if ((m_traits & SkipsDeviceMessages) && SendPacing::isIgnoredDeviceMessage(bytes))
        return;
    m_replies.takeBytes(bytes);
}
