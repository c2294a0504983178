#ifndef EXECUTORHARNESS_H
#define EXECUTORHARNESS_H

// The device executor on its own, in the test thread: every request it emits is
// recorded with its frame and time, and, when a processor is attached, answered at
// once by it (through a queued call, as a transport would). Requests never answered
// are freed by the executor.

#include "device/transport/systemrequest.h"
#include "device/virtualdevicemelkarexecutor.h"
#include "platform/clock.h"
#include "support/simulatedprocessor.h"
#include "support/skippingclock.h"

#include <QTest>

#include <memory>
#include <vector>

struct SentFrame {
    QByteArray frame;  // as written: a newer value may take a queued frame's place
    int attrId;
    qint64 atMs;
    const SystemRequest* request = nullptr;

    uint8_t command() const { return uint8_t(frame.at(4)); }
    uint8_t module() const { return uint8_t(frame.at(5)); }
    uint8_t address() const { return uint8_t(frame.at(6)); }
    QByteArray payload() const { return frame.mid(7, frame.size() - 8); }
};

class ExecutorHarness : public QObject
{
public:
    explicit ExecutorHarness(SimulatedProcessor* processor = nullptr)
        : m_processor(processor)
    {
        executor.on_startThread();
        connect(&executor, &VirtualDeviceExecutor::evt_sendMsg, this, [this](void* request) {
            onSend(static_cast<SystemRequest*>(request));
        });
        connect(&executor, &VirtualDeviceExecutor::evt_updateUi, this, [this](RequestData* data) {
            // As the window's slot does, at once: whatever the executor did with the
            // record afterwards would touch freed memory.
            if (freeUpdatesAtOnce) {
                ++freedUpdates;
                delete data;
                return;
            }
            updates.emplace_back(data);
        });
        connect(&executor, &VirtualDeviceExecutor::evt_systemResult, this, [this](SystemData* data) {
            results.emplace_back(data);
        });
        SkippingClock::install();
        clock.start();
    }

    // As the transport writes it: from then on its frame stays.
    static QByteArray write(SystemRequest* request)
    {
        uint8_t frame[FRAME_BUFFER_SIZE];
        const int length = request->takeFrame(frame, FRAME_BUFFER_SIZE);
        return QByteArray(reinterpret_cast<const char*>(frame), length);
    }

    // Answers the oldest unanswered request with the given reply bytes.
    void answer(const QByteArray& reply, int status = REQUEST_STATUS_ANSWERED)
    {
        QVERIFY(!outstanding.empty());
        SystemRequest* request = outstanding.front();
        outstanding.erase(outstanding.begin());
        const QByteArray written = write(request);
        // The newest entry of that address is this request's: freed ones may share it.
        for (auto frame = sent.rbegin(); frame != sent.rend(); ++frame) {
            if (frame->request == request) {
                frame->frame = written;
                break;
            }
        }
        request->setRecvData(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
        request->setStatus(status);
        executor.on_recvMsg(request);
    }

    void request(int attrId, int valueType, uint8_t command, const QByteArray& payload = {})
    {
        RequestData* data = newRequestData(attrId, valueType, command);
        data->payloadLength = payload.size();
        std::memcpy(data->payload, payload.constData(), size_t(payload.size()));
        executor.on_dataChanged(data, false);
    }

    void system(int function, const QString& path = QString())
    {
        auto* data = new SystemData;
        data->function = function;
        if (!path.isNull())
            setSystemPath(data, path);
        executor.on_systemFunc(data, false);
    }

    int resultCount(int function, int32_t value) const
    {
        int n = 0;
        for (const auto& result : results)
            n += (result->function == function && systemInt(result.get()) == value) ? 1 : 0;
        return n;
    }

    std::vector<SentFrame> framesOf(int attrId) const
    {
        std::vector<SentFrame> found;
        for (const SentFrame& frame : sent) {
            if (frame.attrId == attrId)
                found.push_back(frame);
        }
        return found;
    }

    VirtualDeviceMelkarExecutor executor;
    bool freeUpdatesAtOnce = false;
    int freedUpdates = 0;
    std::vector<SentFrame> sent;
    std::vector<SystemRequest*> outstanding;
    std::vector<std::unique_ptr<RequestData>> updates;
    std::vector<std::unique_ptr<SystemData>> results;
    // The time on the device layer's clock since the harness was made.
    struct {
        qint64 startMs = 0;
        void start() { startMs = Clock::nowMs(); }
        qint64 elapsed() const { return Clock::nowMs() - startMs; }
    } clock;

private:
    // Without a processor the request waits unwritten, until it is answered.
    void onSend(SystemRequest* request)
    {
        if (!m_processor) {
            const QByteArray frame(reinterpret_cast<const char*>(request->sendBuffer()), request->getSendLength());
            sent.push_back({ frame, request->origin()->attrId, clock.elapsed(), request });
            outstanding.push_back(request);
            return;
        }
        const QByteArray frame = write(request);
        sent.push_back({ frame, request->origin()->attrId, clock.elapsed() });
        const SimOutcome outcome = m_processor->handleOutputReport(QByteArray(1, '\0') + frame);
        if (outcome.answered) {
            // The input report: report id, 16-bit length, the reply frame.
            const int length = uint8_t(outcome.report.at(1)) | (uint8_t(outcome.report.at(2)) << 8);
            const QByteArray reply = outcome.report.mid(3, length);
            request->setRecvData(reinterpret_cast<const uint8_t*>(reply.constData()), reply.size());
        } else {
            request->setStatus(COMMUNICATION_ERROR_TIMEOUT);
        }
        QMetaObject::invokeMethod(&executor, [this, request] { executor.on_recvMsg(request); }, Qt::QueuedConnection);
    }

    SimulatedProcessor* m_processor;
};

#endif // EXECUTORHARNESS_H
