#ifndef COMMUNICATIONSTREAMWORKER_H
#define COMMUNICATIONSTREAMWORKER_H

#include "device/transport/communicationworker.h"
#include "device/transport/sendpacing.h"

#include <QByteArray>

class ClockTimer;

// A backend whose link is a stream of bytes (the serial port, TCP, Bluetooth LE), with
// the send discipline of SendPacing: the head of the queue is written at once, again
// on every acting tick of the send timer, and handed back timed out after four sends;
// the bytes that come back are gathered into whole replies. A backend brings its link:
// whether a frame can be written now, how it is written, and the bytes it delivers.
// The send timer, on the device layer's clock, lives in the worker thread.
class CommunicationStreamWorker : public CommunicationWorker
{
    Q_OBJECT

public:
    ~CommunicationStreamWorker() override;

    void funcSendMode();

public slots:
    void on_sendPacket(void* requestData) override;
    void on_timeout();

protected:
    // How the backends differ beyond their links.
    enum Trait : unsigned {
        // The device's own 4-byte message is no reply, nor a part of one.
        SkipsDeviceMessages = 0x1,
        LogsTicks = 0x2,            // "222" on every acting tick that sends
        LogsEmptyQueue = 0x4,       // "send queue is empty" when a send finds nothing
        // A request queued while the link cannot write waits for a tick, unlogged.
        QueuesWhileClosed = 0x8,
    };

    CommunicationStreamWorker(unsigned traits, QObject* parent);

    // In the worker thread: the send timer starts; the thread objects go when the
    // thread ends.
    void startSending();
    // Bytes as the link delivered them.
    void takeBytes(const QByteArray& bytes);

    virtual bool canWrite() const = 0;
    virtual void writeFrame(const QByteArray& frame) = 0;
    // Runs in the worker thread as it ends, or in the destructor when it never ran;
    // an override releases its own objects, then calls this one.
    virtual void releaseThreadObjects();

private:
    const unsigned m_traits;
    ClockTimer* m_sendTimer = nullptr;
    unsigned m_tickCount = 0;
    SendPacing::ReplyAssembler m_replies;
};

#endif // COMMUNICATIONSTREAMWORKER_H
