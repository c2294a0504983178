/*
 * Paces the writes of a queue's head request and puts its replies together from the bytes a link
 * delivers. tick() tells when the head is due, sendHead() writes it or takes it out timed out, and
 * takeBytes() cuts whole replies out of the gathered bytes and passes them to complete(). The
 * queue and the tick count belong to the caller and are reached through pointers, so both must
 * outlive the assembler.
 */
#include "device/transport/sendpacing.h"

#include "device/transport/communicationworker.h"
#include "device/transport/replymatching.h"
#include "device/transport/replyqueue.h"
#include "platform/hidlayer.h"

#include <QDebug>
#include <QThread>

namespace SendPacing {

bool actingTick(unsigned* tickCount)
{
    // Tested before counting: from 0 the very next tick acts, then those at counts 3, 6 and so on.
    // Setting the count to 0 therefore makes the next tick a sending one.
    const bool acts = *tickCount % TICKS_PER_ACT == 0;
    ++*tickCount;
    return acts;
}

QList<SystemRequest*> sendHead(QList<void*>* queue, const std::function<void(const QByteArray& frame)>& write)
{
    qDebug() << "******************************funcSendMode thread = " << QThread::currentThreadId();
    auto* head = static_cast<SystemRequest*>(queue->first());
    qDebug() << "request" << static_cast<void*>(head);
    // Tries 0 to 3 each open a window; only the fifth call finds 4 and gives up, so the last send
    // has its full window too.
    if (head->tries() >= MAX_SENDS)
        return ReplyQueue::timeOut(queue).handBack;
    if (ReplyQueue::writesOnThisTry(head)) {
        QByteArray frame(FRAME_BUFFER_SIZE, '\0');
        // From here replaceUnsentFrame() refuses a newer frame, so every resend carries the same
        // bytes. The buffer starts at full capacity and shrinks to the length copied.
        frame.resize(head->takeFrame(reinterpret_cast<uint8_t*>(frame.data()), frame.size()));
        Hid::sleepMs(head->delay());
        qDebug() << "msg len = " << frame.size();
        write(frame);
        head->countSend();
    }
    return {};
}

namespace {

const QByteArray& deviceMessage()
{
    // The length is given because the message ends in a zero byte, at which a plain C string would
    // stop after three bytes.
    static const QByteArray message("\xBE\x70\x22\x00", 4);
    return message;
}

// Drops the bytes before the first that can start a reply (a last 0xE0 or 0xEE may
// be the start of one whose second byte is still to come); returns how many.
int skipToReplyStart(QByteArray* bytes)
{
    int at = 0;
    for (; at < bytes->size(); ++at) {
        const uint8_t first = uint8_t(bytes->at(at));
        if (first != FRAME_MARKER && first != WRITE_ANSWER_MARKER)
            continue;
        // The size test comes first, so at + 1 is never read past the end. For the bytes 00 E0 the
        // loop stops at 1: the 00 goes and the E0 stays for the next read.
        if (at + 1 == bytes->size() || startsReply(first, uint8_t(bytes->at(at + 1))))
            break;
    }
    bytes->remove(0, at);
    return at;
}

} // namespace

bool isIgnoredDeviceMessage(const QByteArray& chunk)
{
    return chunk == deviceMessage();
}

int wholeReplyLength(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return 0;
    if (!startsReply(uint8_t(bytes[0]), uint8_t(bytes[1])))
        return -1;
    // The length is little-endian and leaves out the four header bytes: E0 A2 05 00 gives 5 + 4 =
    // 9. The result can reach 65539, so callers check it against FRAME_BUFFER_SIZE.
    return (uint8_t(bytes[2]) | (uint8_t(bytes[3]) << 8)) + 4;
}

ReplyAssembler::ReplyAssembler(QList<void*>* queue, unsigned* tickCount, std::function<void(SystemRequest*)> answered,
                               std::function<void()> headDone, DeviceMessages deviceMessages)
    : m_queue(queue)
    , m_tickCount(tickCount)
    , m_answered(std::move(answered))
    , m_headDone(std::move(headDone))
    , m_skipsDeviceMessages(deviceMessages == SkipDeviceMessages)
{
}

void ReplyAssembler::forgetStaleBytes()
{
    // The stored pointer is only compared, never followed, as its request may already have been
    // handed back.
    if (!m_bytes.isEmpty() && m_gatheringFor != waitingRequest(*m_queue)) {
        qDebug() << "recv empty" << m_bytes.size();
        m_bytes.clear();
    }
}

void ReplyAssembler::takeBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    forgetStaleBytes();
    m_bytes += bytes;
    m_gatheringFor = waitingRequest(*m_queue);
    m_quietTicks = 0;
    while (!m_bytes.isEmpty()) {
        if (!m_gatheringFor) {
            qDebug() << "recv empty" << m_bytes.size();
            m_bytes.clear();
            break;
        }
        if (m_skipsDeviceMessages && m_bytes.startsWith(deviceMessage())) {
            m_bytes.remove(0, deviceMessage().size());
            continue;
        }
        if (const int skipped = skipToReplyStart(&m_bytes))
            qDebug() << "丢弃无效字节" << skipped;
        const int length = wholeReplyLength(m_bytes);
        // An unfinished reply stays for the next read. So does one whose header claims too much,
        // say 2000 bytes, until more than FRAME_BUFFER_SIZE bytes have gathered or tick() finds it
        // stalled.
        if (length <= 0 || length > FRAME_BUFFER_SIZE || m_bytes.size() < length)
            break;
        const QByteArray reply = m_bytes.left(length);
        m_bytes.remove(0, length);
        complete(reply);
        // What follows is for the request waiting now.
        m_gatheringFor = waitingRequest(*m_queue);
    }
    // More than any reply can hold: nothing of it answers a request.
    if (m_bytes.size() > FRAME_BUFFER_SIZE) {
        qDebug() << "应答过长" << m_bytes.size();
        m_bytes.clear();
    }
}

bool ReplyAssembler::tick()
{
    forgetStaleBytes();
    // The count rises only while bytes are held, and takeBytes() sets it back to 0.
    if (isGathering() && ++m_quietTicks >= STALLED_TICKS) {
        QByteArray stalled;
        // Emptied before complete() runs the callbacks, so they already find isGathering() false.
        stalled.swap(m_bytes);
        // A header that claims more than any reply holds answers nothing either.
        if (wholeReplyLength(stalled) > FRAME_BUFFER_SIZE)
            qDebug() << "应答过长" << stalled.size();
        else
            complete(stalled);
        return false;
    }
    // actingTick() stands first so that ticks are counted during gathering as well. An acting tick
    // that falls in that time is passed over, and the next comes three ticks later.
    return actingTick(m_tickCount) && !isGathering();
}

void ReplyAssembler::complete(const QByteArray& reply)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(reply.constData());
    const ReplyQueue::Outcome outcome = ReplyQueue::takeReply(m_queue, bytes, reply.size());
    // The head still waits, so the tick count runs on and its resends keep their rhythm.
    if (!outcome.headDone)
        return;
    qDebug() << "recv len = " << reply.size();
    *m_tickCount = 0;
    for (SystemRequest* request : outcome.handBack)
        m_answered(request);
    if (m_headDone)
        m_headDone();
}

} // namespace SendPacing
