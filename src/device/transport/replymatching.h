#ifndef REPLYMATCHING_H
#define REPLYMATCHING_H

// Which reply can answer which request, the one rule of every backend. A reply that
// cannot answer the request on the wire is no reply to it: it is dropped and the
// request goes on waiting, so a late or stray reply never completes the request
// after the one it belongs to.

#include "device/transport/systemrequest.h"

#include <QList>

// An acknowledgement (EE BB) answers a write, a refusal (EE 55) a write other than
// the link command. Anything else is a data reply: it answers a read of the module it
// names at byte 5 (for a module read the module asked for) and, for the reads of
// module 0, only with the length that read's value needs (for the system record, its
// fixed part). Acknowledgements are told
// apart by kind alone: the bytes after EE BB are not the device's to be relied on.
// A request whose frame is not one of ours takes any reply that holds bytes.
bool replyAnswersRequest(const SystemRequest& request, const uint8_t* reply, int length);

// The same test for a reply that has come for the request; one that cannot answer it
// is logged and counted on the request.
bool acceptReply(SystemRequest& request, const uint8_t* reply, int length);

// The request a reply that comes now can answer: the head of the queue once it has
// been written. Bytes that come while none waits answer nothing.
SystemRequest* waitingRequest(const QList<void*>& queue);

// The link command: a write of module 0, address 3.
bool isLinkCommand(const SystemRequest& request);

#endif // REPLYMATCHING_H
