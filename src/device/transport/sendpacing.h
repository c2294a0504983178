#ifndef SENDPACING_H
#define SENDPACING_H

// The send discipline of the serial, TCP and Bluetooth LE backends: the head of the
// queue is on the wire; it is written at once, again on every acting tick of a 100 ms
// timer (every third tick) until a reply answers it (one that sends once only waits
// another tick), and handed back timed out after four tries (replyqueue.h).

#include "device/transport/systemrequest.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace SendPacing {

constexpr int SEND_TIMER_MS = 100;
constexpr unsigned TICKS_PER_ACT = 3;
// Ticks without a byte after which a reply coming in is taken as it is: at least two
// whole timer periods of silence.
constexpr int STALLED_TICKS = 3;

// Counts one timer tick; true on the ticks that act.
bool actingTick(unsigned* tickCount);

// Below four tries writes the head's frame through write() and counts the send (or,
// for a request that sends once and is out, counts the wait); at four takes the head
// out timed out and returns what is to be handed back. The queue must not be empty.
QList<SystemRequest*> sendHead(QList<void*>* queue, const std::function<void(const QByteArray& frame)>& write);

// A 4-byte message the device sends on its own; it answers nothing.
bool isIgnoredDeviceMessage(const QByteArray& chunk);

// The length of the reply that starts these bytes, by its header: LEN + 4 for the
// E0 A2, EE BB and EE 55 frames. 0 while the header is incomplete, -1 for bytes
// that start no frame of these.
int wholeReplyLength(const QByteArray& bytes);

// The receiving half: a link delivers a reply in pieces (a serial line in several
// reads, Bluetooth LE in 20-byte notifications) or several replies in one piece. The
// bytes are gathered until a whole reply has arrived, which answers the head of the
// queue if it can; bytes after it start the next reply. Bytes that start no reply are
// dropped up to the next that can, and bytes that come while no request is on the
// wire (none queued, or the head not written yet) are dropped. A reply that stops
// coming in for two whole timer periods is taken as it is, and judged as any other.
class ReplyAssembler
{
public:
    enum DeviceMessages { KeepDeviceMessages, SkipDeviceMessages };

    // answered runs for each request a reply has completed, once it has left the
    // queue, in the order they are handed back (replyqueue.h); headDone then, once
    // the head has its answer and the next request may go. The tick count starts again
    // from 0 before either runs. With SkipDeviceMessages the device's own 4-byte
    // message is dropped where a reply would start, also when it comes joined to a
    // reply or split over two reads.
    ReplyAssembler(QList<void*>* queue, unsigned* tickCount, std::function<void(SystemRequest*)> answered,
                   std::function<void()> headDone = {}, DeviceMessages deviceMessages = KeepDeviceMessages);

    // Bytes as the link delivered them. An empty read answers nothing.
    void takeBytes(const QByteArray& bytes);
    // One timer tick. True when the head is to be written now: on the acting ticks,
    // unless a reply is coming in, which a resend would only answer twice.
    bool tick();

    bool isGathering() const { return !m_bytes.isEmpty(); }

private:
    void complete(const QByteArray& reply);
    // Drops what was gathered for a request that no longer waits.
    void forgetStaleBytes();

    QList<void*>* m_queue;
    unsigned* m_tickCount;
    std::function<void(SystemRequest*)> m_answered;
    std::function<void()> m_headDone;
    bool m_skipsDeviceMessages;
    QByteArray m_bytes;       // of the reply coming in
    const SystemRequest* m_gatheringFor = nullptr;  // the request waiting when they came
    int m_quietTicks = 0;     // ticks since bytes last came
};

} // namespace SendPacing

#endif // SENDPACING_H
