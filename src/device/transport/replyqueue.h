#ifndef REPLYQUEUE_H
#define REPLYQUEUE_H

// What becomes of the head of a backend's queue as replies come and reply windows
// pass, the one rule of every backend. The head is the request on the wire. The
// caller holds whatever guards the queue, and hands the requests back in order once
// it has let go of it.
//
// An answer is in doubt when its request was sent more than once: every send may
// still bring an answer of its own. The request is then held back, and a settle read
// goes on the wire first: a module read that none of those answers can answer (of
// the written module after a write, of another module after a read), written once
// and waited for over four windows. Until its reply
// comes, acknowledgements and refusals answer nothing else: they are counted against
// the held request, and a refusal among them makes it a refused write. The device
// answers in order, so nothing left over follows the settle read's reply; the held
// request and the settle read are handed back then, one after the other. A request
// that sends once and got no answer leaves the same doubt behind.

#include "device/transport/systemrequest.h"

#include <QList>

namespace ReplyQueue {

struct Outcome {
    QList<SystemRequest*> handBack;  // in this order
    bool headDone = false;           // the head has left: the next request may go
};

// A reply that came while the head was on the wire.
Outcome takeReply(QList<void*>* queue, const uint8_t* reply, int length);
// The head has had its tries without an answer: it leaves timed out.
Outcome timeOut(QList<void*>* queue);
// Whether the head's next try writes its frame: false for a request that sends once
// and is already out, which only waits another window (counted here).
bool writesOnThisTry(SystemRequest* head);
// Requests taken out of a queue unanswered, as they are to be handed back: dropped,
// each settle read after the request it held.
QList<SystemRequest*> dropped(const QList<void*>& requests);
// Frees what the transport made itself of requests still queued as it goes: the
// settle reads. The requests they hold are their senders'.
void freeOwnRequests(const QList<void*>& requests);

} // namespace ReplyQueue

#endif // REPLYQUEUE_H
