/*
 * Gathers the device layer's waits in milliseconds: real() takes the program's own constants, the
 * fast variants shorten them, and the applyClock() overloads hand three values each to the
 * executor or the USB worker, while neither passes on statusDelayMs.
 */
#include "support/testclock.h"

#include "controls/pushbuttonconnect.h"
#include "device/virtualdevicemelkarexecutor.h"
#include "device/transport/communicationexecutor.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationwhidworker.h"

TestClock TestClock::real()
{
    return { LINK_PERIOD_MS,
             DISCONNECT_FALLBACK_MS,
             REFUSAL_BURST_MS,
             CommunicationWHidWorker::REPLY_WINDOW_MS,
             CommunicationWHidWorker::LOOP_PAUSE_MS,
             CommunicationWHidWorker::CLOSE_GRACE_MS,
             PushButtonConnect::STATUS_DELAY_MS };
}

TestClock TestClock::fast()
{
    // In the order of the fields: four reply windows of 30 ms make 120 ms, well within the link
    // period of 400 ms.
    return { 400, 200, 300, 30, 1, 100, 100 };
}

TestClock TestClock::fastWithRealReplyWindow()
{
    TestClock clock = fast();
    clock.replyWindowMs = CommunicationWHidWorker::REPLY_WINDOW_MS;
    return clock;
}

void applyClock(VirtualDeviceMelkarExecutor& executor, const TestClock& clock)
{
    executor.setLinkPeriod(clock.linkPeriodMs);
    executor.setDisconnectFallback(clock.disconnectFallbackMs);
    executor.setRefusalBurst(clock.refusalBurstMs);
}

void applyClock(CommunicationManager& transport, const TestClock& clock)
{
    // The cast gives null for another kind of worker, which keeps its own times.
    auto* worker = qobject_cast<CommunicationWHidWorker*>(transport.executor()->worker());
    if (!worker)
        return;
    worker->setReplyWindow(clock.replyWindowMs);
    worker->setLoopPause(clock.loopPauseMs);
    worker->setCloseGrace(clock.closeGraceMs);
}
