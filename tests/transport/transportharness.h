#ifndef TRANSPORTHARNESS_H
#define TRANSPORTHARNESS_H

// The transport as the device layer sees it: the real manager with a backend selected
// (USB HID unless told otherwise, on the fast clock unless told otherwise), requests
// sent down through evt_sendPacket and caught coming back.

#include "device/transport/systemrequest.h"
#include "device/transport/communicationexecutor.h"
#include "device/transport/communicationinfo.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationstreamworker.h"
#include "device/transport/communicationworker.h"
#include "device/transport/communicationworkerfactory.h"
#include "platform/processorinterface.h"
#include "support/simulatedprocessor.h"
#include "support/skippingclock.h"
#include "support/testclock.h"
#include "support/testrequests.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

// Generous for a loaded two-core machine: on the real clock an answered request takes
// about 70 ms, an unanswered one about 700 ms.
constexpr int REPLY_TIMEOUT_MS = 5000;
constexpr int TIMEOUT_ROUND_MS = 10000;

inline RequestData linkCommand(uint8_t value)
{
    return requestData(DEVICE_COMMAND_WRITE, 0, 3, VALUE_TYPE_BYTE, QByteArray(1, char(value)));
}

inline RequestData readOf(uint8_t module, uint8_t address)
{
    return requestData(DEVICE_COMMAND_READ, module, address);
}

inline QByteArray hexBytes(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Replies as the device frames them: an acknowledgement, the version reply and the
// reply to a module read, the longest the device sends.
inline QList<QByteArray> deviceReplies()
{
    SimRequest write;
    write.command = DEVICE_COMMAND_WRITE;
    write.address = 3;
    return {
        SimulatedProcessor::acknowledgement(write),
        SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0, 9, QByteArray("V1.2.9-SIM").leftJustified(30, '\0')),
        SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 5, 4, QByteArray(238, char(0x5A))),
    };
}

// A module read, as a backend sends one to settle an answer in doubt, and the record
// the device answers it with: the system record for module 0, a channel's for 1 to 16.
inline RequestData moduleReadOf(uint8_t module)
{
    return requestData(DEVICE_COMMAND_READ, 0, 4, VALUE_TYPE_BYTE, QByteArray(1, char(module)));
}

inline QByteArray moduleRecordReply(uint8_t module)
{
    if (module != 0)
        return SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, module, 4, QByteArray(238, char(module)));
    const SystemRecord record;
    return SimulatedProcessor::replyFrame(DEVICE_COMMAND_READ, 0, 4,
                                          QByteArray(reinterpret_cast<const char*>(record.bytes), record.length()));
}

// A request that the reply deviceReplies().at(form) answers, its frame made its own
// by n (up to 130): a write, a read of module 0, a read of module 5.
inline RequestData requestAnsweredBy(int form, uint8_t n)
{
    switch (form) {
    case 0:
        return requestData(DEVICE_COMMAND_WRITE, 1, n, VALUE_TYPE_BYTE, QByteArray(1, char(n)));
    case 1:
        return readOf(0, uint8_t(100 + n));
    default:
        return readOf(5, n);
    }
}

// Where to cut a reply in two: at every byte of a short one; in a long one at every
// byte of the header and the first value byte, in the middle and before the checksum.
inline QList<int> replyCuts(const QByteArray& reply)
{
    QList<int> cuts;
    for (int cut = 1; cut < reply.size(); ++cut) {
        if (reply.size() <= 40 || cut <= 8 || cut == reply.size() / 2 || cut == reply.size() - 1)
            cuts.append(cut);
    }
    return cuts;
}

// A loopback port that nothing listens on: taken from the system and given back.
inline quint16 refusingPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Returns once the worker has handled everything sent to it so far: the hop through
// this thread first, then the worker thread's own queue.
inline void drainWorker(CommunicationManager* manager)
{
    QCoreApplication::processEvents();
    QMetaObject::invokeMethod(manager->executor()->worker(), [] {}, Qt::BlockingQueuedConnection);
}

// Runs ticks of the stream worker in its thread until one has acted, then lets what
// it handed back come up: what a tick would send or hand back has come by the return.
inline void actingTick(CommunicationManager* manager)
{
    auto* worker = qobject_cast<CommunicationStreamWorker*>(manager->executor()->worker());
    for (unsigned i = 0; i < SendPacing::TICKS_PER_ACT; ++i)
        QMetaObject::invokeMethod(worker, [worker] { worker->on_timeout(); }, Qt::BlockingQueuedConnection);
    // Two queued hops: the transport's executor, then its manager.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

class TransportHarness
{
public:
    explicit TransportHarness(int type = COMMUNICATION_TYPE_WHID, const TestClock& clock = TestClock::fast())
        : manager(CommunicationManager::instance())
        , replies(manager, &CommunicationManager::evt_recvMessage)
    {
        manager->setCommunicationType(type);
        applyClock(*manager, clock);
        // The settle reads the backend makes are freed with the harness, as the
        // device layer frees them.
        QObject::connect(manager, &CommunicationManager::evt_recvMessage, manager, [this](SystemRequest* request) {
            if (request->isSettleRead())
                owned.emplace_back(request);
        });
    }

    // The worker goes first, so nothing can hand back a request after it is freed.
    ~TransportHarness() { delete manager; }

    void connectTo(int deviceIndex)
    {
        manager->changeCommunicationInfo(QString(), new HidConnectInfo { PROCESSOR_VENDOR_ID, PROCESSOR_PRODUCT_ID, deviceIndex });
    }

    // Requests emitted before still pass through this thread on their way down; a
    // connection record queued behind them reaches the worker after them.
    void connectAfterPendingRequests(int deviceIndex)
    {
        QMetaObject::invokeMethod(manager, [this, deviceIndex] { connectTo(deviceIndex); }, Qt::QueuedConnection);
    }

    SystemRequest* newRequest(const RequestData& data)
    {
        owned.push_back(std::make_unique<SystemRequest>());
        SystemRequest* request = owned.back().get();
        request->setSendLength(encodeRequestFrame(request->sendBuffer(), &data));
        return request;
    }

    SystemRequest* send(const RequestData& data)
    {
        SystemRequest* request = newRequest(data);
        emit manager->evt_sendPacket(request);
        return request;
    }

    bool waitForReplies(int count, int timeoutMs = REPLY_TIMEOUT_MS)
    {
        const int waiting = qMax(1, count - replies.count());
        return SkippingClock::waitFor([&] { return replies.count() >= count; }, waiting * timeoutMs);
    }

    QList<SystemRequest*> returned() const
    {
        QList<SystemRequest*> requests;
        for (const QList<QVariant>& arguments : replies)
            requests.append(arguments.at(0).value<SystemRequest*>());
        return requests;
    }

    // The settle reads among them, and the others.
    QList<SystemRequest*> settleReads() const
    {
        QList<SystemRequest*> reads;
        for (SystemRequest* request : returned()) {
            if (request->isSettleRead())
                reads.append(request);
        }
        return reads;
    }
    QList<SystemRequest*> requestsReturned() const
    {
        QList<SystemRequest*> requests;
        for (SystemRequest* request : returned()) {
            if (!request->isSettleRead())
                requests.append(request);
        }
        return requests;
    }

    bool waitForHandBack(SystemRequest* request, int timeoutMs = REPLY_TIMEOUT_MS)
    {
        return SkippingClock::waitFor([&] { return returned().contains(request); }, timeoutMs);
    }

    CommunicationManager* manager;
    QSignalSpy replies;
    std::vector<std::unique_ptr<SystemRequest>> owned;
};

inline QByteArray recvBytes(const SystemRequest* request)
{
    return QByteArray(reinterpret_cast<const char*>(request->recvBuffer()), request->getRecvLength());
}

#endif // TRANSPORTHARNESS_H
