#include "device/transport/sendpacing.h"

#include "platform/hidlayer.h"

#include <QDebug>
#include <QThread>

namespace SendPacing {

bool actingTick(unsigned* tickCount)
{
    const bool acts = *tickCount % TICKS_PER_ACT == 0;
    ++*tickCount;
    return acts;
}

SystemRequest* sendHead(QList<void*>* queue, const std::function<void(const QByteArray& frame)>& write)
{
    qDebug() << "******************************funcSendMode thread = " << QThread::currentThreadId();
    auto* head = static_cast<SystemRequest*>(queue->first());
    qDebug() << "request" << static_cast<void*>(head);
    if (head->sendCount() < MAX_SENDS) {
        const QByteArray frame(reinterpret_cast<const char*>(head->sendBuffer()), head->getSendLength());
        Hid::sleepMs(head->delay());
        qDebug() << "msg len = " << frame.size();
        write(frame);
        head->countSend();
        return nullptr;
    }
    head->setStatus(COMMUNICATION_ERROR_TIMEOUT);
    queue->removeFirst();
    qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(head);
    return head;
}

SystemRequest* takeReply(QList<void*>* queue, const QByteArray& chunk)
{
    if (queue->isEmpty()) {
        qDebug() << "recv empty";
        return nullptr;
    }
    auto* head = static_cast<SystemRequest*>(queue->takeFirst());
    head->setRecvData(reinterpret_cast<const uint8_t*>(chunk.constData()), chunk.size());
    qDebug() << "recv len = " << chunk.size();
    return head;
}

bool isIgnoredDeviceMessage(const QByteArray& chunk)
{
    static const QByteArray message("\xBE\x70\x22\x00", 4);
    return chunk == message;
}

} // namespace SendPacing
