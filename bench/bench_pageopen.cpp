// Opening a channel page from its strip, as a user does: the first time, when the page
// is made, against a later time, when it exists; each from the click to the end of the
// page's paint on the window on screen. Channels 2 to 16 are opened once each, then
// each again after page 1.

#include "benchsupport.h"

#include "app/startup.h"
#include "channels/widgetchannel_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgetbottom_2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Counts the paints of channel pages.
class PagePaints : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<WidgetTop_2*>(watched))
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// From the strip's click to the shown page's paint, in ms.
double openPage(Dravin_MainWindow& window, PagePaints& paints, int channel)
{
    QElapsedTimer clock;
    const int before = paints.paints;
    clock.start();
    window.bottom()->channelRow()->selectChannel(channel);
    while (paints.paints == before && clock.elapsed() < 5000)
        QApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // What the page left for later is done before the next opening.
    QTest::qWait(20);
    return ms;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::onDisplay(argc, argv);
    QApplication app(argc, argv);
    bench::loadProgramSettings();

    Dravin_MainWindow window;
    QObject::connect(&window, &Widget::evt_dataChanged, [](RequestData* data) { delete data; });
    QObject::connect(&window, &Widget::evt_systemFunc, [](SystemData* data, bool) { deleteSystemRequestData(data); });
    showMainWindow(&window);
    if (!QTest::qWaitForWindowExposed(&window) || !QTest::qWaitFor([&] { return window.deferredStartDone(); })) {
        std::printf("the window was not shown\n");
        return 1;
    }
    QTest::qWait(200);

    if (qEnvironmentVariableIsSet("ONLYBUILD")) { for (int k = 0; k < 1; ++k) for (int c = 2; c <= 16; ++c) window.page(c); return 0; }
    PagePaints paints;
    app.installEventFilter(&paints);
    std::vector<double> first;
    std::vector<double> later;
    std::vector<double> build, polish;
    for (int channel = 2; channel <= Dravin_MainWindow::CHANNEL_PAGE_COUNT; ++channel) {
        QElapsedTimer t; t.start();
        if (qEnvironmentVariableIsSet("PREBUILD")) { window.page(channel); build.push_back(t.nsecsElapsed()/1e6); t.restart();
          if (qEnvironmentVariableIsSet("PREPOLISH")) { window.page(channel)->ensurePolished(); for (QWidget* w : window.page(channel)->findChildren<QWidget*>()) w->ensurePolished(); }
          polish.push_back(t.nsecsElapsed()/1e6); QTest::qWait(20); }
        first.push_back(openPage(window, paints, channel));
    }
    if (!build.empty()) std::printf("build %.1f polish %.1f\n", bench::median(build), bench::median(polish));
    for (int channel = 2; channel <= Dravin_MainWindow::CHANNEL_PAGE_COUNT; ++channel) {
        openPage(window, paints, 1);
        later.push_back(openPage(window, paints, channel));
    }
    app.removeEventFilter(&paints);

    const auto worst = [](const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); };
    std::printf("first opening of a channel page: median %.1f ms (worst %.1f) over %zu pages\n", bench::median(first),
                worst(first), first.size());
    std::printf("later opening: median %.1f ms (worst %.1f)\n", bench::median(later), worst(later));
    std::printf("ratio: %.2f (goal: under 1.5)\n", bench::median(first) / bench::median(later));
    return 0;
}
