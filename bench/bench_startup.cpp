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
//   1 ms timer;
// - then, as a user opens them, every channel page and the routing page, one every few
//   ticks: the longest stretch while one is built and painted;
// - its peak resident memory at the end, when every page exists.

#include "benchsupport.h"

#include "app/startup.h"
#include "channels/widgetchannel_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgetbottom_2.h"
#include "routing/widgetroutesetting.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

constexpr int RUNS = 7;
constexpr qint64 STRETCH_WATCH_NS = 3000000000;
// Ticks between two pages opened, so that each stretch holds one page at most.
constexpr int TICKS_PER_PAGE = 20;
const char* const PROGRAM_CHILD = "--program";
const char* const BARE_CHILD = "--bare";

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

// In the child: waits for the first frame of a shown window, then ticks every
// millisecond; once the window's deferred start is done it posts a mouse move to it
// and notes when the window takes it; 3 s after the start it opens the pages one by
// one, then reports and ends the program.
class StartWatch : public QObject
{
public:
    explicit StartWatch(bool program)
        : m_program(program)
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
        std::printf("ready %lld gap %lld open %lld rss %lld\n", static_cast<long long>(m_readyNs - m_startNs),
                    static_cast<long long>(m_longestGapNs), static_cast<long long>(m_program ? m_longestOpenNs : 0),
                    static_cast<long long>(peakResidentKiB()));
        std::fflush(stdout);
        QCoreApplication::exit(0);
    }

    const bool m_program;
    const qint64 m_startNs = processStartNs();
    QTimer m_ticker;
    QPointer<QWidget> m_window;
    QEvent* m_probe = nullptr;
    bool m_posted = false;
    qint64 m_readyNs = 0;
    qint64 m_lastTick = 0;
    qint64 m_longestGapNs = 0;
    qint64 m_longestOpenNs = 0;
    int m_opened = 0;
    int m_ticksSinceOpen = 0;
};

bool programChild = false;

void watchStart()
{
    qApp->installEventFilter(new StartWatch(programChild));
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
    double gapMs = 0;
    double openMs = 0;
    double rssMiB = 0;
};

bool runChild(const QString& self, const char* mode, Sample* sample)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(self, { QString::fromLatin1(mode) });
    if (!child.waitForFinished(60000))
        return false;
    long long readyNs = 0;
    long long gapNs = 0;
    long long openNs = 0;
    long long rssKiB = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "ready %lld gap %lld open %lld rss %lld", &readyNs,
                    &gapNs, &openNs, &rssKiB)
        != 4)
        return false;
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
    // about a start on a desktop: with no display, run under a virtual X server.
    if (argc == 1 && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        char* xvfb[] = { const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                         const_cast<char*>("-screen 0 1920x1080x24"), argv[0], nullptr };
        execvp(xvfb[0], xvfb);
        std::printf("no display and no xvfb-run: both windows start offscreen\n");
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 1 && (std::strcmp(argv[1], PROGRAM_CHILD) == 0 || std::strcmp(argv[1], BARE_CHILD) == 0)) {
        programChild = std::strcmp(argv[1], PROGRAM_CHILD) == 0;
        qAddPreRoutine(watchStart);
        return programChild ? runCobrin(1, argv) : runBareWindow(1, argv);
    }

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> programMs, bareMs, programGap, bareGap, programOpen, programRss, bareRss;
    for (int i = 0; i < RUNS; ++i) {
        Sample program;
        Sample bare;
        if (!runChild(self, PROGRAM_CHILD, &program) || !runChild(self, BARE_CHILD, &bare)) {
            std::printf("a child did not report\n");
            return 1;
        }
        programMs.push_back(program.readyMs);
        bareMs.push_back(bare.readyMs);
        programGap.push_back(program.gapMs);
        programOpen.push_back(program.openMs);
        bareGap.push_back(bare.gapMs);
        programRss.push_back(program.rssMiB);
        bareRss.push_back(bare.rssMiB);
        std::printf("program ready %.0f ms, longest stretch %.1f ms, opening a page %.1f ms, %.1f MiB; bare window "
                    "%.0f ms, %.1f ms, %.1f MiB\n",
                    program.readyMs, program.gapMs, program.openMs, program.rssMiB, bare.readyMs, bare.gapMs,
                    bare.rssMiB);
    }
    const double time = bench::median(programMs) / bench::median(bareMs);
    const double memory = bench::median(programRss) / bench::median(bareRss);
    std::printf("answering input after the deferred start: program %.0f ms, bare window %.0f ms (medians of %d runs)\n",
                bench::median(programMs), bench::median(bareMs), RUNS);
    std::printf("longest GUI stretch from the first frame to 3 s: program %.1f ms (worst %.1f), bare window %.1f ms "
                "(goal: under 50)\n",
                bench::median(programGap), *std::max_element(programGap.begin(), programGap.end()),
                bench::median(bareGap));
    std::printf("longest GUI stretch opening a page for the first time: program %.1f ms (worst %.1f) (goal: under "
                "50)\n",
                bench::median(programOpen), *std::max_element(programOpen.begin(), programOpen.end()));
    std::printf("peak resident memory with every page built: program %.1f MiB, bare window %.1f MiB; ratio %.2f "
                "(goal: under 1.8)\n",
                bench::median(programRss), bench::median(bareRss), memory);
    std::printf("ratio: %.2f (goal: under 2.5)\n", time);
    return 0;
}
