// Start-up as a user meets it, against a bare frameless 1200 x 700 window, each as a
// whole process of this same program (so both load the same code), on the display of
// the environment or else under xvfb-run.
//
// A child notes, on the monotonic clock:
// - ready: once its window has painted and what the program leaves for after its first
//   frame is done (the bare window leaves nothing), an input event is posted to the
//   window; ready is when the window takes it;
// - the longest stretch in which the GUI thread answered nothing, from the first frame
//   up to 3 s after the process started, as the largest gap between the ticks of a
//   1 ms timer: the first frame's own, and the longest once the window is on screen;
// - then, as a user opens them, every channel page and the routing page, one every few
//   ticks: the longest stretch while one is built and painted;
// - its peak resident memory at the end, when every page exists.
// The window is made active as a window manager makes it, and, on the display the bench
// starts itself, the pointer is off the window. In a second set of runs the display
// server is held busy for 150 ms as the first frame goes out (as on a loaded machine):
// a window that draws again just after its first frame waits for the server then.

#include "benchsupport.h"

#include "channels/widgetchannel_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgetbottom_2.h"
#include "routing/widgetroutesetting.h"
#include "startup/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>
#include <chrono>
#include <cstdlib>
#include <thread>

#ifdef COBRIN_BENCH_XCB
#include <xcb/xcb.h>
#endif

namespace {

constexpr int RUNS = 7;
constexpr qint64 STRETCH_WATCH_NS = 3000000000;
// Ticks between two pages opened, so that each stretch holds one page at most.
constexpr int TICKS_PER_PAGE = 20;
constexpr int DISPLAY_HELD_MS = 150;
const char* const PROGRAM_CHILD = "--program";
const char* const BARE_CHILD = "--bare";
const char* const HELD = "--held";

qint64 monotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

qint64 peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// When the process started, by the kernel's count of clock ticks since boot.
qint64 processStartNs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Field 22, counted after the command's closing parenthesis (field 2).
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    const qint64 now = monotonicNs();
    // CLOCK_MONOTONIC and the uptime count the same time since boot on Linux, up to the
    // moment each was read.
    const double startSeconds = startTicks / double(sysconf(_SC_CLK_TCK));
    return now - qint64((upSeconds - startSeconds) * 1e9);
}

// Holds the display server from a connection of its own: the server serves no other
// client meanwhile.
void holdDisplay(int ms)
{
#ifdef COBRIN_BENCH_XCB
    std::thread([ms] {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) == 0) {
            xcb_grab_server(connection);
            std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            xcb_ungrab_server(connection);
            xcb_flush(connection);
        }
        xcb_disconnect(connection);
    }).detach();
#else
    Q_UNUSED(ms)
#endif
}

// In the child: waits for the first frame of a shown window, then ticks every
// millisecond; once the window's deferred start is done it posts a mouse move to it
// and notes when the window takes it; 3 s after the start it opens the pages one by
// one, then reports and ends the program.
class StartWatch : public QObject
{
public:
    StartWatch(bool program, bool held)
        : m_program(program)
        , m_held(held)
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] { tick(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!m_window && event->type() == QEvent::Paint && widget && widget->isWindow() && widget->isVisible()) {
            m_window = widget;
            m_window->activateWindow();
            if (m_held)
                holdDisplay(DISPLAY_HELD_MS);
            m_lastTick = monotonicNs();
            m_ticker.start();
        } else if (event == m_probe) {
            m_probe = nullptr;
            m_readyNs = monotonicNs();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Dravin_MainWindow* program() const { return m_program ? static_cast<Dravin_MainWindow*>(m_window.data()) : nullptr; }

    bool startDone() const
    {
        return !m_program || program()->deferredStartDone();
    }

    bool allPagesBuilt() const
    {
        if (!m_program)
            return true;
        const auto pages = m_window->findChildren<WidgetTop_2*>(QString(), Qt::FindDirectChildrenOnly);
        const auto routing = m_window->findChildren<WidgetRouteSetting*>(QString(), Qt::FindDirectChildrenOnly);
        return pages.size() == Dravin_MainWindow::CHANNEL_PAGE_COUNT && routing.size() == 1;
    }

    // The next page as a user opens it: channels 2 to 16, then the routing page.
    void openNextPage()
    {
        Dravin_MainWindow* window = program();
        ++m_opened;
        if (m_opened < Dravin_MainWindow::CHANNEL_PAGE_COUNT)
            window->bottom()->channelRow()->selectChannel(m_opened + 1);
        else
            window->on_routeSwitch(true);
    }

    void tick()
    {
        const qint64 now = monotonicNs();
        const qint64 gap = now - m_lastTick;
        m_lastTick = now;
        const bool watching = now - m_startNs < STRETCH_WATCH_NS || m_readyNs == 0;
        if (watching) {
            if (m_ticks++ == 0)
                m_firstFrameNs = gap;
            else
                m_longestGapNs = qMax(m_longestGapNs, gap);
            if (!m_posted && startDone()) {
                m_posted = true;
                const QPointF at(600, 350);
                m_probe = new QMouseEvent(QEvent::MouseMove, at, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
                QCoreApplication::postEvent(m_window, m_probe);
            }
            return;
        }
        m_longestOpenNs = qMax(m_longestOpenNs, gap);
        if (m_program && !allPagesBuilt()) {
            if (++m_ticksSinceOpen >= TICKS_PER_PAGE) {
                m_ticksSinceOpen = 0;
                openNextPage();
            }
            return;
        }
        // The last page painted too.
        if (++m_ticksSinceOpen < TICKS_PER_PAGE)
            return;
        m_ticker.stop();
        std::printf("ready %lld frame %lld gap %lld open %lld rss %lld\n", static_cast<long long>(m_readyNs - m_startNs),
                    static_cast<long long>(m_firstFrameNs), static_cast<long long>(m_longestGapNs),
                    static_cast<long long>(m_program ? m_longestOpenNs : 0), static_cast<long long>(peakResidentKiB()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    const bool m_program;
    const bool m_held;
    const qint64 m_startNs = processStartNs();
    QTimer m_ticker;
    QPointer<QWidget> m_window;
    QEvent* m_probe = nullptr;
    bool m_posted = false;
    qint64 m_readyNs = 0;
    qint64 m_lastTick = 0;
    qint64 m_firstFrameNs = 0;
    qint64 m_longestGapNs = 0;
    qint64 m_longestOpenNs = 0;
    qint64 m_ticks = 0;
    int m_opened = 0;
    int m_ticksSinceOpen = 0;
};

bool programChild = false;
bool heldChild = false;

void watchStart()
{
    // The user's pointer is elsewhere: no hover look to draw.
    if (qEnvironmentVariableIsSet(bench::OWN_DISPLAY))
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    qApp->installEventFilter(new StartWatch(programChild, heldChild));
}

int runBareWindow(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.resize(1200, 700);
    window.show();
    return app.exec();
}

struct Sample {
    double readyMs = 0;
    double frameMs = 0;
    double gapMs = 0;
    double openMs = 0;
    double rssMiB = 0;
};

bool runChild(const QString& self, const char* mode, bool held, Sample* sample)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments { QString::fromLatin1(mode) };
    if (held)
        arguments << QString::fromLatin1(HELD);
    child.start(self, arguments);
    if (!child.waitForFinished(60000))
        return false;
    long long readyNs = 0;
    long long frameNs = 0;
    long long gapNs = 0;
    long long openNs = 0;
    long long rssKiB = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "ready %lld frame %lld gap %lld open %lld rss %lld",
                    &readyNs, &frameNs, &gapNs, &openNs, &rssKiB)
        != 5)
        return false;
    sample->frameMs = double(frameNs) / 1e6;
    sample->openMs = double(openNs) / 1e6;
    sample->readyMs = double(readyNs) / 1e6;
    sample->gapMs = double(gapNs) / 1e6;
    sample->rssMiB = double(rssKiB) / 1024.0;
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Without a display server a bare window costs next to nothing, which says little
    // about a start on a desktop.
    if (argc == 1)
        bench::onDisplay(argc, argv);
    if (argc > 1 && (std::strcmp(argv[1], PROGRAM_CHILD) == 0 || std::strcmp(argv[1], BARE_CHILD) == 0)) {
        programChild = std::strcmp(argv[1], PROGRAM_CHILD) == 0;
        heldChild = argc > 2 && std::strcmp(argv[2], HELD) == 0;
        qAddPreRoutine(watchStart);
        return programChild ? runCobrin(1, argv) : runBareWindow(1, argv);
    }

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> programMs, bareMs, programFrame, bareFrame, programGap, bareGap, programOpen, programRss,
        bareRss, programHeld, bareHeld;
    Sample program;
    Sample bare;
    const auto runPair = [&](bool held) {
        if (runChild(self, PROGRAM_CHILD, held, &program) && runChild(self, BARE_CHILD, held, &bare))
            return true;
        std::printf("a child did not report\n");
        return false;
    };
    for (int i = 0; i < RUNS; ++i) {
        if (!runPair(false))
            return 1;
        programMs.push_back(program.readyMs);
        bareMs.push_back(bare.readyMs);
        programFrame.push_back(program.frameMs);
        bareFrame.push_back(bare.frameMs);
        programGap.push_back(program.gapMs);
        bareGap.push_back(bare.gapMs);
        programOpen.push_back(program.openMs);
        programRss.push_back(program.rssMiB);
        bareRss.push_back(bare.rssMiB);
        std::printf("program ready %.0f ms, first frame %.1f ms, then longest stretch %.1f ms, opening a page %.1f ms, "
                    "%.1f MiB; bare window %.0f ms, %.1f ms, %.1f ms, %.1f MiB\n",
                    program.readyMs, program.frameMs, program.gapMs, program.openMs, program.rssMiB, bare.readyMs,
                    bare.frameMs, bare.gapMs, bare.rssMiB);
    }
#ifdef COBRIN_BENCH_XCB
    for (int i = 0; i < RUNS; ++i) {
        if (!runPair(true))
            return 1;
        programHeld.push_back(program.gapMs);
        bareHeld.push_back(bare.gapMs);
        std::printf("display held %d ms: program first frame %.1f ms, then longest stretch %.1f ms; bare window %.1f ms, "
                    "%.1f ms\n",
                    DISPLAY_HELD_MS, program.frameMs, program.gapMs, bare.frameMs, bare.gapMs);
    }
#endif
    const auto worst = [](const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); };
    const double time = bench::median(programMs) / bench::median(bareMs);
    const double memory = bench::median(programRss) / bench::median(bareRss);
    std::vector<double> programWhole, bareWhole;
    for (int i = 0; i < RUNS; ++i) {
        programWhole.push_back(std::max(programFrame[size_t(i)], programGap[size_t(i)]));
        bareWhole.push_back(std::max(bareFrame[size_t(i)], bareGap[size_t(i)]));
    }
    std::printf("answering input after the deferred start: program %.0f ms, bare window %.0f ms (medians of %d runs); "
                "ratio %.2f (goal: under 2.5)\n",
                bench::median(programMs), bench::median(bareMs), RUNS, time);
    std::printf("longest GUI stretch from the first frame to 3 s, the first frame's paint included: program %.1f ms "
                "(worst %.1f), bare window %.1f ms (goal: under 50)\n",
                bench::median(programWhole), worst(programWhole), bench::median(bareWhole));
    std::printf("longest GUI stretch opening a page for the first time: program %.1f ms (worst %.1f) (goal: under "
                "50)\n",
                bench::median(programOpen), worst(programOpen));
    std::printf("peak resident memory with every page built: program %.1f MiB, bare window %.1f MiB; ratio %.2f "
                "(goal: under 1.8)\n",
                bench::median(programRss), bench::median(bareRss), memory);
    // Once the window is on screen, up to 3 s: the program against the bare window.
    double shown = bench::median(programGap) / bench::median(bareGap);
    std::printf("longest GUI stretch once the first frame is on screen: program %.1f ms (worst %.1f), bare window "
                "%.1f ms (worst %.1f); ratio %.2f\n",
                bench::median(programGap), worst(programGap), bench::median(bareGap), worst(bareGap), shown);
    if (!programHeld.empty()) {
        const double held = bench::median(programHeld) / bench::median(bareHeld);
        std::printf("the same with the display held %d ms as the first frame goes out: program %.1f ms (worst %.1f), "
                    "bare window %.1f ms (worst %.1f); ratio %.2f\n",
                    DISPLAY_HELD_MS, bench::median(programHeld), worst(programHeld), bench::median(bareHeld),
                    worst(bareHeld), held);
        shown = std::max(shown, held);
    }
    std::printf("ratio: %.2f (goal: under 1.5)\n", shown);
    return 0;
}
