#include "device/transport/replyqueue.h"

#include "device/transport/replymatching.h"

#include <QDebug>

#include <algorithm>

namespace ReplyQueue {

namespace {

// The request that a chain of settle reads began with.
SystemRequest* rootOf(SystemRequest* request)
{
    while (request->heldRequest())
        request = request->heldRequest();
    return request;
}

// The request and the ones it holds, the first sent first; the chain is let go.
QList<SystemRequest*> unchain(SystemRequest* request)
{
    QList<SystemRequest*> chain;
    for (SystemRequest* link = request; link; link = link->heldRequest())
        chain.prepend(link);
    for (SystemRequest* link : qAsConst(chain))
        link->setHeldRequest(nullptr);
    return chain;
}

// A frame of ours whose answers a settle read can be told from. Nothing follows the
// link-down command on its link.
bool canSettle(const SystemRequest& request)
{
    return answeredModule(request) >= 0 && !isLinkDownCommand(request);
}

// The read that goes on the wire before anything else after the request, which it
// holds (null: holds nothing).
SystemRequest* settleReadAfter(const SystemRequest& doubtful, SystemRequest* held)
{
    const bool write = isWrite(doubtful);
    const int module = answeredModule(doubtful);
    auto* read = new SystemRequest;
    // After a write the record of the written module: what the device holds now.
    writeModuleReadFrame(read, uint8_t(write ? module : (module == 0 ? 1 : 0)));
    // The link command's settles nothing on the screens.
    const bool setting = write && held && !isLinkCommand(doubtful);
    read->setSettles(setting ? SystemRequest::SETTLES_WRITE : SystemRequest::SETTLES_READ);
    read->setHeldRequest(held);
    read->setGeneration(doubtful.generation());
    read->setDelay(doubtful.delay());
    return read;
}

// An acknowledgement or refusal that comes while a settle read is on the wire belongs
// to the request held back.
void countLeftover(SystemRequest* settleRead, const uint8_t* reply, int length)
{
    SystemRequest* root = rootOf(settleRead);
    const bool refusal = isRefusal(reply, length);
    qDebug() << "迟到的应答" << (refusal ? "EE 55" : "EE BB") << static_cast<void*>(root);
    if (root == settleRead || !isWrite(*root) || !refusal || isRefusal(root->recvBuffer(), root->getRecvLength()))
        return;
    qDebug() << "迟到的拒绝,设置未被接受" << static_cast<void*>(root);
    root->setRecvData(reply, length);
}

} // namespace

Outcome takeReply(QList<void*>* queue, const uint8_t* reply, int length)
{
    Outcome outcome;
    SystemRequest* head = waitingRequest(*queue);
    if (!head) {
        qDebug() << "recv empty";
        return outcome;
    }
    if (head->isSettleRead() && isWriteAnswer(reply, length)) {
        countLeftover(head, reply, length);
        return outcome;
    }
    if (!acceptReply(*head, reply, length))
        return outcome;
    queue->removeFirst();
    head->setRecvData(reply, length);
    outcome.headDone = true;
    // A settle read sent again calls for no other: what is left over of its answers are
    // records of its module as the device holds it, which only a read alike can take,
    // and that read gets the same record.
    if (head->sendCount() > 1 && canSettle(*head) && !head->isSettleRead()) {
        qDebug() << "应答存疑,先读模块" << head->sendCount() << static_cast<void*>(head);
        queue->prepend(settleReadAfter(*head, head));
        return outcome;
    }
    outcome.handBack = unchain(head);
    return outcome;
}

Outcome timeOut(QList<void*>* queue)
{
    Outcome outcome;
    auto* head = static_cast<SystemRequest*>(queue->takeFirst());
    head->setStatus(COMMUNICATION_ERROR_TIMEOUT);
    qDebug() << "request COMMUNICATION_ERROR_TIMEOUT" << static_cast<void*>(head);
    outcome.headDone = true;
    // A request that sends once is given up without ending the link (a preset chunk):
    // its answer may still come. It goes back at once all the same.
    if (head->sendsOnce() && head->sendCount() > 0 && canSettle(*head))
        queue->prepend(settleReadAfter(*head, nullptr));
    outcome.handBack = unchain(head);
    return outcome;
}

bool writesOnThisTry(SystemRequest* head)
{
    if (!head->sendsOnce() || head->sendCount() == 0)
        return true;
    head->countWait();
    return false;
}

QList<SystemRequest*> dropped(const QList<void*>& requests)
{
    QList<SystemRequest*> handBack;
    for (void* pointer : requests) {
        auto* request = static_cast<SystemRequest*>(pointer);
        // The requests a settle read held have their answers: they go back as answered.
        const QList<SystemRequest*> chain = unchain(request);
        for (SystemRequest* link : chain) {
            if (link == request)
                link->setStatus(COMMUNICATION_ERROR_DROPPED);
            handBack.append(link);
        }
    }
    return handBack;
}

void freeOwnRequests(const QList<void*>& requests)
{
    for (void* pointer : requests) {
        auto* request = static_cast<SystemRequest*>(pointer);
        while (request && request->isSettleRead()) {
            SystemRequest* held = request->heldRequest();
            delete request;
            request = held;
        }
    }
}

} // namespace ReplyQueue
