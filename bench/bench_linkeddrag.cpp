// A gain dragged on linked channels, every member written at each step of the drag,
// through the real device layer and USB HID worker on their real periods, against a
// simulated processor that answers at once: from the release to the last member's
// last value on the processor, against one exchange per member.

#include "benchsupport.h"

#include "device/attributetable.h"
#include "support/devicestack.h"
#include "support/simulatedhidbus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The worker's pacing of one exchange: the send loop's 30 ms pass and the receive
// loop's 5 ms pause.
constexpr int EXCHANGE_MS = 30 + 5;
constexpr int DRAG_MS = 3000;
constexpr int STEP_MS = 8;  // a mouse move every 8 ms
constexpr int THINNING_WINDOW_MS = 200;

struct DragFigures {
    qint64 releaseToLastMs = -1;  // -1: a member's last value never came
    qint64 worstGapMs = 0;        // between two frames of a member during the drag
};

DragFigures drag(DeviceStack& stack, SimulatedHidBus& bus, int members, float from)
{
    bus.clearTraffic();
    const qint64 start = bus.elapsedMs();
    QElapsedTimer clock;
    clock.start();
    float value = from;
    for (int step = 1; step * STEP_MS <= DRAG_MS; ++step) {
        while (clock.elapsed() < step * STEP_MS)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        value = from + float(step) / 10.0f;
        for (int channel = 1; channel <= members; ++channel) {
            auto* gain = newRequestData(channelAttributeId(channel, CHANNEL_GAIN), VALUE_TYPE_FLOAT,
                                        DEVICE_COMMAND_WRITE);
            std::memcpy(gain->payload, &value, sizeof(value));
            stack.send(gain);
        }
    }
    const qint64 release = bus.elapsedMs();
    stack.waitUntilIdle(5000);
    stack.letPass(500);

    DragFigures figures;
    qint64 lastArrival = 0;
    for (int channel = 1; channel <= members; ++channel) {
        qint64 previous = start;
        qint64 arrival = -1;
        for (const SimTraffic& entry : bus.traffic()) {
            const QByteArray frame = entry.frame();
            if (entry.kind != SimTraffic::Output || frame.size() < 11 || uint8_t(frame.at(5)) != channel
                || uint8_t(frame.at(6)) != CHANNEL_GAIN)
                continue;
            if (entry.atMs <= release)
                figures.worstGapMs = qMax(figures.worstGapMs, entry.atMs - previous);
            previous = entry.atMs;
            float written = 0.0f;
            std::memcpy(&written, frame.constData() + 7, sizeof(written));
            arrival = written == value ? entry.atMs : -1;
        }
        if (arrival < 0)
            return {};
        lastArrival = qMax(lastArrival, arrival);
    }
    figures.releaseToLastMs = lastArrival - release;
    return figures;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    SimulatedHidBus bus;
    bus.addProcessor();
    DeviceStack stack(TestClock::real());
    if (!stack.connectAndWaitForReads(0, 20000) || !stack.waitUntilIdle(5000)) {
        std::printf("the link did not come up\n");
        return 1;
    }

    double ratio = 0.0;
    for (int members : { 1, 8 }) {
        std::vector<double> releases;
        qint64 worstGap = 0;
        for (int run = 0; run < 5; ++run) {
            const DragFigures figures = drag(stack, bus, members, -40.0f + float(run));
            if (figures.releaseToLastMs < 0) {
                std::printf("%d members: a member's last value never reached the processor\n", members);
                return 1;
            }
            releases.push_back(double(figures.releaseToLastMs));
            worstGap = qMax(worstGap, figures.worstGapMs);
        }
        const double floor = members * EXCHANGE_MS;
        const double gapGoal = std::max(THINNING_WINDOW_MS, members * EXCHANGE_MS) * 1.15;
        std::printf("%d member(s): release to the last member's last value: median %.0f ms over %zu drags "
                    "(min %.0f, max %.0f), floor %.0f ms (%d x %d ms)\n",
                    members, bench::median(releases), releases.size(),
                    *std::min_element(releases.begin(), releases.end()),
                    *std::max_element(releases.begin(), releases.end()), floor, members, EXCHANGE_MS);
        std::printf("%d member(s): longest time a member went without a frame during the drag: %lld ms "
                    "(goal: at most %.0f ms)\n",
                    members, static_cast<long long>(worstGap), gapGoal);
        ratio = bench::median(releases) / floor;
    }
    std::printf("ratio: %.2f (goal: under 1.15)\n", ratio);
    return 0;
}
