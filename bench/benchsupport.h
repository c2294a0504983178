#ifndef BENCHSUPPORT_H
#define BENCHSUPPORT_H

// What the benchmarks share: the platform, the program's own settings, the events
// left over by a step, and the median of a run.

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

namespace bench {

// Widgets are drawn offscreen unless the environment names a platform.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Set when the bench runs on a virtual display of its own.
constexpr const char* OWN_DISPLAY = "COBRIN_BENCH_OWN_DISPLAY";

// Windows on a display, as a user has them: on the environment's, or else the whole
// bench runs again under a virtual X server (xvfb-run); offscreen only without one.
inline void onDisplay(int argc, char* argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    qputenv(OWN_DISPLAY, "1");
    std::vector<char*> xvfb { const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                              const_cast<char*>("-screen 0 1920x1080x24") };
    xvfb.insert(xvfb.end(), argv, argv + argc);
    xvfb.push_back(nullptr);
    execvp(xvfb[0], xvfb.data());
    std::printf("no display and no xvfb-run: windows are drawn offscreen\n");
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The configuration and style sheets the program loads at start, with its debug
// output off (it would be timed too).
inline void loadProgramSettings()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));
    StyleSheetRegistry::load();
}

// Runs this thread's events until none is left (posted events, zero timers, paints),
// so that what a step left for later is done before the next step is timed; at most
// limitMs if events keep coming.
inline void drainEvents(int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    do {
        QCoreApplication::sendPostedEvents();
    } while (dispatcher->processEvents(QEventLoop::AllEvents) && clock.elapsed() < limitMs);
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench

#endif // BENCHSUPPORT_H
