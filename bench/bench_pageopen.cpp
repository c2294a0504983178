// Opening a channel page from its strip, as a user does: the pointer comes to the
// strip's button and rests there a tenth of a second, then the button is clicked. The
// first time against a later time, each from the click to the end of the page's paint
// on the window on screen. Channels 2 to 16 are opened once each, then each again after
// page 1.

#include "benchsupport.h"

#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/pushbuttonchannel.h"
#include "eq/widgettop_2.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgetbottom_2.h"
#include "startup/startup.h"

#include <QApplication>
#include <QCursor>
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

constexpr int POINTER_REST_MS = 100;

// From the strip's click to the shown page's paint, in ms.
double openPage(Dravin_MainWindow& window, PagePaints& paints, int channel)
{
    QWidget* button = window.bottom()->channelRow()->channelItem(channel)->channelButton();
    QCursor::setPos(button->mapToGlobal(button->rect().center()));
    QTest::qWait(POINTER_REST_MS);
    QElapsedTimer clock;
    const int before = paints.paints;
    clock.start();
    QTest::mouseClick(button, Qt::LeftButton);
    while (paints.paints == before && clock.elapsed() < 5000)
        QApplication::processEvents();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // What the page left for later is done before the next opening.
    bench::drainEvents();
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
    bench::drainEvents();

    PagePaints paints;
    app.installEventFilter(&paints);
    std::vector<double> first;
    std::vector<double> later;
    for (int channel = 2; channel <= Dravin_MainWindow::CHANNEL_PAGE_COUNT; ++channel)
        first.push_back(openPage(window, paints, channel));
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
