#ifndef SENDPACING_H
#define SENDPACING_H

// The send discipline of the serial, TCP and Bluetooth LE backends: the head of the
// queue is on the wire; it is written at once, again on every acting tick of a 100 ms
// timer (every third tick) until the next chunk that arrives answers it, and handed
// back timed out after four sends.

#include "device/systemrequest.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace SendPacing {

constexpr int SEND_TIMER_MS = 100;
constexpr unsigned TICKS_PER_ACT = 3;
constexpr int MAX_SENDS = 4;

// Counts one timer tick; true on the ticks that act.
bool actingTick(unsigned* tickCount);

// Below four sends writes the head's frame through write() and counts the send; at
// four takes the head out with status COMMUNICATION_ERROR_TIMEOUT and returns it, to
// be handed back. The queue must not be empty.
SystemRequest* sendHead(QList<void*>* queue, const std::function<void(const QByteArray& frame)>& write);

// Stores the chunk as the head's reply and takes the head out; null, with "recv empty"
// logged, when nothing is queued.
SystemRequest* takeReply(QList<void*>* queue, const QByteArray& chunk);

// A 4-byte message the device sends on its own; it answers nothing.
bool isIgnoredDeviceMessage(const QByteArray& chunk);

} // namespace SendPacing

#endif // SENDPACING_H
