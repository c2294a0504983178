// Reading a whole view and dragging one gain, against a simulated processor that
// answers at once, through the real device layer and USB HID worker on their own
// periods: the view read against the floor that the worker's pacing sets.

#include "benchsupport.h"

#include "device/attributetable.h"
#include "support/devicestack.h"
#include "support/simulatedhidbus.h"
#include "support/testrequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The worker's own pacing per request: the send loop's 30 ms pass, and the receive
// loop's 30 ms pass plus its 5 ms pause, which it runs in step with the send loop.
constexpr int PACING_MS_PER_REQUEST = 30 + 5;
constexpr int VIEW_REQUESTS = 18;  // device information and 17 modules
constexpr int GAIN_1 = 50;

// From the command to the arrival of the last reply of the view, on the stack's clock:
// when the wait notices the arrival does not count.
double readWholeView(DeviceStack& stack)
{
    stack.clearEvents();
    const qint64 start = stack.elapsedNs();
    auto* read = new SystemData;
    read->function = SYSTEM_FUNCTION_READ_OUTPUT_MODULES;
    stack.sendSystem(read);
    if (!stack.waitForUpdates(Melkar_System_ReadModule, 17, 20000)
        || !stack.waitForUpdates(Melkar_System_DeviceInfo, 1, 20000))
        return -1.0;
    qint64 last = 0;
    for (const UiEvent& event : stack.events()) {
        if (event.attrId() == Melkar_System_ReadModule || event.attrId() == Melkar_System_DeviceInfo)
            last = qMax(last, event.atNs);
    }
    return double(last - start) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));

    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    DeviceStack stack(TestClock::real());
    if (!stack.connectAndWaitForReads(0, 20000)) {
        std::printf("the link did not come up\n");
        return 1;
    }

    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        const double ms = readWholeView(stack);
        if (ms < 0) {
            std::printf("the view read did not finish\n");
            return 1;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = bench::median(times);
    const double floor = VIEW_REQUESTS * PACING_MS_PER_REQUEST;
    std::printf("whole view read (device information + 17 modules): median %.0f ms over %zu runs (min %.0f, max %.0f)\n",
                median, times.size(), times.front(), times.back());
    std::printf("floor set by the worker's pacing: %.0f ms (%d requests x %d ms)\n", floor, VIEW_REQUESTS,
                PACING_MS_PER_REQUEST);

    // A drag of one gain: 1000 edits per second for 2 s.
    bus.clearTraffic();
    QElapsedTimer clock;
    clock.start();
    const int edits = 2000;
    for (int i = 1; i <= edits; ++i) {
        while (clock.elapsed() < i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        auto* gain = new RequestData;
        gain->attrId = GAIN_1;
        gain->valueType = VALUE_TYPE_FLOAT;
        gain->command = DEVICE_COMMAND_WRITE;
        const float value = -20.0f + float(i) / 100.0f;
        std::memcpy(gain->payload, &value, sizeof(value));
        stack.send(gain);
    }
    const qint64 dragMs = clock.elapsed();
    QTest::qWait(1500);

    int frames = 0;
    float lastValue = 0.0f;
    for (const QByteArray& frame : bus.writtenFrames()) {
        if (uint8_t(frame.at(5)) == 1 && uint8_t(frame.at(6)) == CHANNEL_GAIN) {
            ++frames;
            std::memcpy(&lastValue, frame.constData() + 7, sizeof(lastValue));
        }
    }
    const float expected = -20.0f + float(edits) / 100.0f;
    std::printf("drag of one gain: %d edits in %lld ms, %d frames sent, last frame %.2f dB, last edit %.2f dB: %s\n",
                edits, static_cast<long long>(dragMs), frames, double(lastValue), double(expected),
                lastValue == expected ? "last value sent" : "LAST VALUE MISSING");
    Q_UNUSED(processor);
    std::printf("ratio: %.2f (goal: under 1.05)\n", median / floor);
    return 0;
}
