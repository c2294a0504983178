// From a connect command to the first tick of the link timer, which sends the link
// command, against the link period: the device executor on its own, in this thread,
// with the USB HID transport on a simulated processor. The link command is recorded
// and left unanswered; each run ends with a disconnect.

#include "benchsupport.h"

#include "device/attributetable.h"
#include "device/requestdata.h"
#include "device/transport/communicationmanager.h"
#include "device/transport/communicationworkerfactory.h"
#include "device/transport/systemrequest.h"
#include "device/virtualdevicemelkarexecutor.h"
#include "support/simulatedhidbus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int RUNS = 8;
constexpr double LINK_PERIOD = 2000.0;
// The largest deviation from LINK_PERIOD, in ms and in either direction, that still meets the
// goal; it divides the worst deviation in the ratio.
constexpr double ALLOWED_MS = 5.0;

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));

    // Declared before the executor, so it is destroyed after it.
    SimulatedHidBus bus;
    bus.addProcessor();
    CommunicationManager::instance()->setCommunicationType(COMMUNICATION_TYPE_WHID);

    VirtualDeviceMelkarExecutor executor;
    // Called directly, not through a thread's start, so the executor's queued calls run only while
    // this thread processes events, in the wait loop or in qWait.
    executor.on_startThread();
    QElapsedTimer clock;
    // -1 means that no link command has been seen in the current run.
    qint64 tickNs = -1;
    QObject::connect(&executor, &VirtualDeviceExecutor::evt_sendMsg, [&](void* sent) {
        auto* request = static_cast<SystemRequest*>(sent);
        // Only the first link command of a run is timed, as later ones find tickNs already set.
        // The origin is tested for null before its attribute is read.
        if (tickNs < 0 && request->origin() && request->origin()->attrId == Melkar_System_Connect_Status)
            tickNs = clock.nsecsElapsed();
        // Every request, not just the link command, goes back as timed out. The call is queued so
        // that on_recvMsg does not run inside the executor's own emit.
        request->setStatus(COMMUNICATION_ERROR_TIMEOUT);
        QMetaObject::invokeMethod(&executor, [&executor, request] { executor.on_recvMsg(request); },
                                  Qt::QueuedConnection);
    });
    QObject::connect(&executor, &VirtualDeviceExecutor::evt_systemResult, [](SystemData* data) { delete data; });
    QObject::connect(&executor, &VirtualDeviceExecutor::evt_updateUi, [](RequestData* data) { delete data; });

    std::vector<double> delays;
    for (int i = 0; i < RUNS; ++i) {
        tickNs = -1;
        auto* connect = new SystemData;
        connect->function = SYSTEM_FUNCTION_CONNECT;
        setSystemInt(connect, 0);
        // Started before the call, so the time spent inside on_systemFunc counts towards the
        // delay.
        clock.start();
        executor.on_systemFunc(connect, false);
        // Gives up after 6000 ms. The handler takes the time itself, so how soon this loop notices
        // the tick does not affect the result.
        while (tickNs < 0 && clock.elapsed() < 3 * LINK_PERIOD)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (tickNs < 0) {
            std::printf("no link command within %.0f ms of the connect\n", 3 * LINK_PERIOD);
            return 1;
        }
        delays.push_back(double(tickNs) / 1e6);
        auto* disconnect = new SystemData;
        disconnect->function = SYSTEM_FUNCTION_DISCONNECT;
        executor.on_systemFunc(disconnect, false);
        // Gives the disconnect and the queued replies time to run before the next pass resets
        // tickNs.
        QTest::qWait(300);
        std::printf("first link tick %.2f ms after the connect\n", delays.back());
    }

    // The transport's loops stop before the simulated bus goes.
    delete CommunicationManager::instance();

    double worst = 0.0;
    // An early tick counts like a late one: delays of 1997 and 2004 ms give a worst of 4, and a
    // ratio of 4 / 5 = 0.80.
    for (double ms : delays)
        worst = std::max(worst, std::fabs(ms - LINK_PERIOD));
    std::printf("first link tick: median %.2f ms after the connect over %d runs (min %.2f, max %.2f); period %.0f ms\n",
                bench::median(delays), RUNS, *std::min_element(delays.begin(), delays.end()),
                *std::max_element(delays.begin(), delays.end()), LINK_PERIOD);
    std::printf("ratio: %.2f (goal: under 1)\n", worst / ALLOWED_MS);
    return 0;
}
