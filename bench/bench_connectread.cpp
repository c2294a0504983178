// The whole-view read after connecting, through the main window as start-up wires it,
// against a simulated processor: from the connection result reaching the window to the
// last module of the view on its screens. The floor is the USB HID worker's pacing of
// the 18 exchanges (device information and 17 modules); every exchange is also held
// against twice its 35 ms.

#include "benchsupport.h"
#include "programdevicelayer.h"

#include "controls/pushbuttonconnect.h"
#include "device/attributetable.h"
#include "device/requestdata.h"
#include "device/transport/systemrequest.h"
#include "device/transport/communicationmanager.h"
#include "device/virtualdevicemanager.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgettitle_2.h"
#include "startup/startup.h"
#include "support/simulatedhidbus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int PACING_MS_PER_EXCHANGE = 30 + 5;
constexpr int VIEW_EXCHANGES = 18;
constexpr int LAST_OUTPUT_MODULE = 16;
constexpr int RUNS = 9;
constexpr int TIMEOUT_MS = 20000;

// Sees each record just before the window does (it is connected first); its follow-up
// call is queued behind the window's own, so it runs once the window has applied it.
class ReadObserver : public QObject
{
public:
    explicit ReadObserver(const SimulatedHidBus& bus)
        : m_bus(bus)
    {
        m_clock.start();
    }

    void onResult(SystemData* data)
    {
        if (data->function == SYSTEM_FUNCTION_CONNECT && systemInt(data) == CONNECT_RESULT_CONNECTED) {
            connectedNs = m_clock.nsecsElapsed();
            connectedBusMs = m_bus.elapsedMs();
        }
    }

    void onUpdate(RequestData* data)
    {
        if (data->attrId != Melkar_System_ReadModule || data->payload[CARRIED_CODE_OFFSET] != LAST_OUTPUT_MODULE)
            return;
        QMetaObject::invokeMethod(this, [this] {
            shownNs = m_clock.nsecsElapsed();
            shownBusMs = m_bus.elapsedMs();
            if (loop)
                loop->quit();
        }, Qt::QueuedConnection);
    }

    qint64 connectedNs = -1;
    qint64 connectedBusMs = -1;
    qint64 shownNs = -1;
    qint64 shownBusMs = -1;
    QEventLoop* loop = nullptr;

private:
    const SimulatedHidBus& m_bus;
    QElapsedTimer m_clock;
};

struct Run {
    double readMs = 0;
    int exchanges = 0;
    qint64 slowestExchangeMs = 0;
};

// The exchanges of the read: from the version reply to each following reply, up to the
// last module's.
void measureExchanges(const SimulatedHidBus& bus, const ReadObserver& observer, Run* run)
{
    std::vector<qint64> replies;
    for (const SimTraffic& report : bus.traffic()) {
        if (report.kind == SimTraffic::Input && report.atMs <= observer.shownBusMs)
            replies.push_back(report.atMs);
    }
    auto first = std::upper_bound(replies.begin(), replies.end(), observer.connectedBusMs);
    if (first == replies.begin())
        return;
    --first;  // the version reply
    for (auto it = first + 1; it != replies.end(); ++it) {
        ++run->exchanges;
        run->slowestExchangeMs = std::max(run->slowestExchangeMs, *it - *(it - 1));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    bench::offscreenUnlessSet();
    QApplication app(argc, argv);
    bench::loadProgramSettings();

    bench::ProgramDeviceLayer layer;
    const SimulatedHidBus& bus = layer.bus;
    VirtualDeviceManager* device = layer.device;

    ReadObserver observer(bus);
    QObject::connect(device, &VirtualDeviceManager::evt_systemResult, &observer, &ReadObserver::onResult,
                     Qt::QueuedConnection);
    QObject::connect(device, &VirtualDeviceManager::evt_updateUi, &observer, &ReadObserver::onUpdate,
                     Qt::QueuedConnection);

    std::vector<Run> runs;
    {
        Dravin_MainWindow window;
        connectMainWindow(&window, device);
        window.show();
        PushButtonConnect* button = window.title()->connectButton();
        // Outside the timed part: the device watch lists the processor.
        if (!QTest::qWaitFor([&] { return button->isEnabled(); }, TIMEOUT_MS)) {
            std::printf("the device watch did not list the processor\n");
            return 1;
        }

        for (int i = 0; i < RUNS; ++i) {
            observer.connectedNs = observer.shownNs = -1;
            layer.bus.clearTraffic();
            QEventLoop loop;
            QTimer::singleShot(TIMEOUT_MS, &loop, &QEventLoop::quit);
            observer.loop = &loop;
            button->click();
            loop.exec();
            observer.loop = nullptr;
            if (observer.connectedNs < 0 || observer.shownNs < 0) {
                std::printf("run %d: the view was not read\n", i + 1);
                return 1;
            }
            Run run;
            run.readMs = double(observer.shownNs - observer.connectedNs) / 1e6;
            measureExchanges(bus, observer, &run);
            runs.push_back(run);

            // Disconnect once the button shows the connection, and wait until it shows
            // the disconnection (outside the timed part).
            const auto settled = [button](int state) {
                return QTest::qWaitFor([=] { return !button->isBusy() && button->state() == state; }, TIMEOUT_MS);
            };
            if (!settled(PushButtonConnect::STATE_CONNECTED)) {
                std::printf("run %d: the connection was not shown\n", i + 1);
                return 1;
            }
            button->click();
            if (!settled(PushButtonConnect::STATE_DISCONNECTED)) {
                std::printf("run %d: the disconnection was not shown\n", i + 1);
                return 1;
            }
        }

        layer.stop();
    }

    std::vector<double> times;
    qint64 slowest = 0;
    int slowExchanges = 0;
    const qint64 exchangeLimit = 2 * PACING_MS_PER_EXCHANGE;
    for (const Run& run : runs) {
        times.push_back(run.readMs);
        slowest = std::max(slowest, run.slowestExchangeMs);
        slowExchanges += run.slowestExchangeMs > exchangeLimit ? 1 : 0;
        std::printf("read %.0f ms, %d exchanges, slowest %lld ms\n", run.readMs, run.exchanges,
                    static_cast<long long>(run.slowestExchangeMs));
    }
    std::sort(times.begin(), times.end());
    const double median = bench::median(times);
    const double floor = VIEW_EXCHANGES * PACING_MS_PER_EXCHANGE;
    std::printf("connect result to the last module on screen: median %.0f ms over %zu runs (min %.0f, max %.0f)\n",
                median, times.size(), times.front(), times.back());
    std::printf("floor set by the worker's pacing: %.0f ms (%d exchanges x %d ms)\n", floor, VIEW_EXCHANGES,
                PACING_MS_PER_EXCHANGE);
    std::printf("slowest exchange: %lld ms (goal: at most %lld ms); runs with a slower one: %d of %zu\n",
                static_cast<long long>(slowest), static_cast<long long>(exchangeLimit), slowExchanges, runs.size());
    std::printf("ratio: %.2f (goal: under 1.05)\n", median / floor);
    return 0;
}
