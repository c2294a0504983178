// Linked and idle: the processor time of the whole program (its window on the display,
// the device layer and the USB HID worker) against that of the device layer and worker
// alone, over the same minute, as two processes side by side. Each talks to a simulated
// processor of its own on the device layer's own periods; the user does nothing.
//
// A child connects, waits for the read of the view and a few heartbeats, then counts
// its processor time (all threads) and, in the program, its widgets' paints, for the
// time given (60 s unless a number of seconds is the argument).

#include "benchsupport.h"
#include "programdevicelayer.h"

#include "controls/pushbuttonconnect.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgettitle_2.h"
#include "startup/startup.h"
#include "support/devicestack.h"
#include "support/simulatedhidbus.h"

#include <QApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const char* const PROGRAM_CHILD = "--program";
const char* const DEVICE_CHILD = "--device";
constexpr int DEFAULT_SECONDS = 60;
constexpr int TIMEOUT_MS = 30000;
// After the read of the view: the first heartbeats, and the start-up's last work.
constexpr int SETTLE_MS = 5000;

double processCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The idle minute of a child: processor time and paints, on standard output.
void measureIdle(int seconds, const PaintCounter* paints)
{
    QTest::qWait(SETTLE_MS);
    const int paintsBefore = paints ? paints->paints : 0;
    const double before = processCpuMs();
    QTest::qWait(seconds * 1000);
    const double cpuMs = processCpuMs() - before;
    std::printf("cpu %.1f paints %d\n", cpuMs, paints ? paints->paints - paintsBefore : 0);
    std::fflush(stdout);
}

int runProgram(int argc, char* argv[], int seconds)
{
    QApplication app(argc, argv);
    bench::loadProgramSettings();
    bench::ProgramDeviceLayer layer;
    {
        Dravin_MainWindow window;
        connectMainWindow(&window, layer.device);
        showMainWindow(&window);
        // As a window manager makes a new window active.
        window.activateWindow();
        PaintCounter paints;
        app.installEventFilter(&paints);
        WidgetTitle_2* title = window.title();
        if (!QTest::qWaitFor([&] { return title->connectButton()->isEnabled(); }, TIMEOUT_MS))
            return 1;
        title->connectButton()->click();
        if (!QTest::qWaitFor([&] { return title->isConnected() && window.outputCacheComplete(); }, TIMEOUT_MS))
            return 1;
        measureIdle(seconds, &paints);
        app.removeEventFilter(&paints);
        layer.stop();
    }
    return 0;
}

int runDeviceLayer(int argc, char* argv[], int seconds)
{
    QCoreApplication app(argc, argv);
    bench::loadProgramSettings();
    SimulatedHidBus bus;
    bus.addProcessor();
    DeviceStack stack(TestClock::real());
    if (!stack.connectAndWaitForReads(0, TIMEOUT_MS))
        return 1;
    measureIdle(seconds, nullptr);
    return 0;
}

struct Sample {
    double cpuMs = -1;
    int paints = 0;
};

bool readChild(QProcess& child, int seconds, Sample* sample)
{
    if (!child.waitForFinished(seconds * 1000 + 4 * TIMEOUT_MS))
        return false;
    return std::sscanf(child.readAllStandardOutput().constData(), "cpu %lf paints %d", &sample->cpuMs,
                       &sample->paints)
        == 2;
}

} // namespace

int main(int argc, char* argv[])
{
    // The window on a display, as a user has it: with none, under a virtual X server.
    const bool child = argc > 1 && (std::strcmp(argv[1], PROGRAM_CHILD) == 0 || std::strcmp(argv[1], DEVICE_CHILD) == 0);
    if (!child)
        bench::onDisplay(argc, argv);
    qputenv("QT_LOGGING_RULES", "*.debug=false");

    if (child) {
        const int seconds = argc > 2 ? std::atoi(argv[2]) : DEFAULT_SECONDS;
        const bool program = std::strcmp(argv[1], PROGRAM_CHILD) == 0;
        const int result = program ? runProgram(1, argv, seconds) : runDeviceLayer(1, argv, seconds);
        if (result != 0)
            std::printf("the link did not come up\n");
        return result;
    }

    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : DEFAULT_SECONDS;
    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const QString time = QString::number(seconds);
    QProcess program;
    QProcess device;
    program.setStandardErrorFile(QProcess::nullDevice());
    device.setStandardErrorFile(QProcess::nullDevice());
    program.start(self, { QString::fromLatin1(PROGRAM_CHILD), time });
    device.start(self, { QString::fromLatin1(DEVICE_CHILD), time });
    Sample programSample;
    Sample deviceSample;
    if (!readChild(program, seconds, &programSample) || !readChild(device, seconds, &deviceSample)
        || deviceSample.cpuMs <= 0) {
        std::printf("a child did not report\n");
        return 1;
    }
    std::printf("linked and idle for %d s: program %.0f ms of processor time (%.2f %% of a core), %d paints; "
                "device layer alone %.0f ms (%.2f %%)\n",
                seconds, programSample.cpuMs, programSample.cpuMs / (10.0 * seconds), programSample.paints,
                deviceSample.cpuMs, deviceSample.cpuMs / (10.0 * seconds));
    std::printf("ratio: %.2f (goal: under 1.3)\n", programSample.cpuMs / deviceSample.cpuMs);
    return 0;
}
