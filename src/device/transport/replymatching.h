#ifndef REPLYMATCHING_H
#define REPLYMATCHING_H

// Which reply can answer which request, the one rule of every backend. A reply that
// cannot answer the request on the wire is no reply to it: it is dropped and the
// request goes on waiting, so a late or stray reply never completes the request
// after the one it belongs to.

#include "device/transport/systemrequest.h"
#include "device/wire/wireformat.h"

#include <QList>

// An acknowledgement (EE BB) answers a write, a refusal (EE 55) a write other than
// the link command. Anything else is a data reply: it answers a read of the module it
// names at byte 5 (for a module read the module asked for). A read of module 0 takes
// only a reply of exactly the length and layout of its value (the version text, the
// heartbeat status, the system record, ...); a module read of another module a reply
// that holds at least that module's whole record. Acknowledgements are told apart by
// kind alone: the bytes after EE BB are not the device's to be relied on. A request
// whose frame is not one of ours takes any reply that holds bytes.
bool replyAnswersRequest(const SystemRequest& request, const uint8_t* reply, int length);

// The same test for a reply that has come for the request; one that cannot answer it
// is logged and counted on the request.
bool acceptReply(SystemRequest& request, const uint8_t* reply, int length);

// The request a reply that comes now can answer: the head of the queue once it has
// been written. Bytes that come while none waits answer nothing.
SystemRequest* waitingRequest(const QList<void*>& queue);

// The link command: a write of module 0, address 3; the link-down command is the one
// with the value 0xAA.
bool isLinkCommand(const SystemRequest& request);
bool isLinkDownCommand(const SystemRequest& request);

bool isWrite(const SystemRequest& request);

// The module whose record a reply to the request holds, or would hold: the module
// asked for by a module read, else the module the frame addresses.
int answeredModule(const SystemRequest& request);

// Fills the request's frame with a module read (module 0, address 4) of the module.
void writeModuleReadFrame(SystemRequest* request, uint8_t module);

#endif // REPLYMATCHING_H
