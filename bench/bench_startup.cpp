// Start-up to the first frame of the main window, against a bare frameless 1200 x 700
// window, each as a whole process of this same program (so both load the same code),
// on the display of the environment or else under xvfb-run.
// A child notes the monotonic clock and its peak resident memory once its first window
// has painted and flushed, prints them and ends.

#include "benchsupport.h"

#include "app/startup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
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

// Waits for the first paint of a shown window; once the event loop is back (the frame
// is flushed) reports and ends the program.
class FirstFrame : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!m_seen && event->type() == QEvent::Paint && widget && widget->isWindow() && widget->isVisible()) {
            m_seen = true;
            QTimer::singleShot(0, [] {
                std::printf("frame %lld rss %lld\n", static_cast<long long>(monotonicNs()),
                            static_cast<long long>(peakResidentKiB()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

void watchFirstFrame()
{
    qApp->installEventFilter(new FirstFrame);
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
    double ms = 0;
    double rssMiB = 0;
};

bool runChild(const QString& self, const char* mode, Sample* sample)
{
    QProcess child;
    child.setStandardErrorFile(QProcess::nullDevice());
    const qint64 start = monotonicNs();
    child.start(self, { QString::fromLatin1(mode) });
    if (!child.waitForFinished(60000))
        return false;
    long long frameNs = 0;
    long long rssKiB = 0;
    if (std::sscanf(child.readAllStandardOutput().constData(), "frame %lld rss %lld", &frameNs, &rssKiB) != 2)
        return false;
    sample->ms = double(frameNs - start) / 1e6;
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
        qAddPreRoutine(watchFirstFrame);
        return std::strcmp(argv[1], PROGRAM_CHILD) == 0 ? runCobrin(1, argv) : runBareWindow(1, argv);
    }

    QCoreApplication app(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> programMs, bareMs, programRss, bareRss;
    for (int i = 0; i < RUNS; ++i) {
        Sample program;
        Sample bare;
        if (!runChild(self, PROGRAM_CHILD, &program) || !runChild(self, BARE_CHILD, &bare)) {
            std::printf("a child did not report its first frame\n");
            return 1;
        }
        programMs.push_back(program.ms);
        bareMs.push_back(bare.ms);
        programRss.push_back(program.rssMiB);
        bareRss.push_back(bare.rssMiB);
        std::printf("program %.0f ms %.1f MiB, bare window %.0f ms %.1f MiB\n", program.ms, program.rssMiB, bare.ms,
                    bare.rssMiB);
    }
    const double time = bench::median(programMs) / bench::median(bareMs);
    const double memory = bench::median(programRss) / bench::median(bareRss);
    std::printf("first frame: program %.0f ms, bare window %.0f ms (medians of %d runs)\n", bench::median(programMs),
                bench::median(bareMs), RUNS);
    std::printf("peak resident memory: program %.1f MiB, bare window %.1f MiB; ratio %.2f (goal: under 1.8)\n",
                bench::median(programRss), bench::median(bareRss), memory);
    std::printf("ratio: %.2f (goal: under 2.5)\n", time);
    return 0;
}
