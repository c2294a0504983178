// A drag frame on the main window's EQ page with every channel's curve shown over it
// (all 16 channel toggles on, the page's own channel among them): a handle move and
// the repaint it brings, on the window on screen. Against it: the same 17 curves
// stroked bare with QPainter by a plain widget over the plot on the same window. Both
// are timed from the request to the paint's end, one after the other, so that each
// frame waits, as on a desktop, until the display server has taken the one before
// (its flush). Once with tuned curves, once with flat ones (a processor at its
// defaults), whose bare strokes cost little.

#include "benchsupport.h"

#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "device/requestdata.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/pushbuttoneq.h"
#include "eq/widgetcurve.h"
#include "eq/widgetonpainting.h"
#include "eq/widgettop_2.h"
#include "mainwindow/dravin_mainwindow.h"
#include "support/simulatedhidbus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int FRAMES = 300;
constexpr int BARE_ROUNDS = 100;

// Counts the plot's paints, so that a frame is timed until its repaint is done.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

void sendMouse(QWidget* widget, QEvent::Type type, QPoint screen)
{
    const QPoint local = widget->mapFromGlobal(screen);
    QMouseEvent event(type, local, local, screen, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A few raised and lowered bands per channel, as a module read brings them, or the
// processor's defaults.
RequestData* moduleReply(const SimulatedProcessor* processor, int channel, bool tuned)
{
    ChannelRecord record = processor->outputChannel(channel);
    const float hz[] = { 40.0f + 20 * channel, 300.0f + 60 * channel, 1500.0f + 350 * channel };
    const int band[] = { 3 + channel % 4, 12 + channel % 5, 20 + channel % 6 };
    const uint8_t gain[] = { uint8_t(150 + channel * 3), uint8_t(95 + channel * 2), uint8_t(170 - channel * 4) };
    for (int i = 0; tuned && i < 3; ++i) {
        EqBandSettings settings = record.band(band[i]);
        settings.setFrequency(hz[i]);
        settings.setGainCode(gain[i]);
        settings.setQCode(uint8_t(15 + 5 * i));
        record.setBand(band[i], settings);
    }
    auto* data = new RequestData;
    data->attrId = Melkar_System_ReadModule;
    data->replyKind = REPLY_KIND_RECORD;
    carryRecordCopy(data->payload, REQUEST_PAYLOAD_SIZE, uint8_t(channel), record.bytes, ChannelRecord::SIZE);
    return data;
}

// The same curves, bare, where the plot lies.
class BareCurves : public QWidget
{
public:
    explicit BareCurves(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::vector<QPainterPath> paths;
    QPen pen;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        for (const QPainterPath& path : paths)
            painter.drawPath(path);
    }
};

QPainterPath pathOf(const CurveData* data)
{
    const CurveSamples curve = data->summedCurve();
    QPainterPath path;
    path.moveTo(curve.x[0], data->dbToY(curve.dB[0]));
    for (size_t i = 1; i < curve.x.size(); ++i)
        path.lineTo(curve.x[i], data->dbToY(curve.dB[i]));
    return path;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::onDisplay(argc, argv);
    QApplication app(argc, argv);
    bench::loadProgramSettings();

    SimulatedHidBus bus;
    const SimulatedProcessor* processor = bus.addProcessor();
    Dravin_MainWindow window;
    // What the page sends goes nowhere; the records are freed.
    QObject::connect(&window, &Widget::evt_dataChanged, [](RequestData* data) { delete data; });
    QObject::connect(&window, &Widget::evt_systemFunc, [](SystemData* data, bool) { deleteSystemRequestData(data); });
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::printf("the window was not shown\n");
        return 1;
    }
    QApplication::processEvents();

    WidgetOnPainting* plot = nullptr;
    PaintCounter counter;
    // The median frame and the median bare round, in ms.
    const auto measure = [&](bool tuned, double* frame, double* curves) {
        for (int channel = 1; channel <= OUTPUT_CHANNEL_COUNT; ++channel)
            window.on_updateUi(moduleReply(processor, channel, tuned));
        for (PushButtonSwitch* toggle : window.channelToggles()) {
            if (toggle->value() != 1)
                toggle->click();
        }
        if (overlayCurveChannels.size() != OUTPUT_CHANNEL_COUNT) {
            std::printf("the toggles show %d curves, not 16\n", overlayCurveChannels.size());
            return false;
        }
        QApplication::processEvents();

        plot = window.currentPage()->curve()->onPainting();
        plot->installEventFilter(&counter);
        PushButtonEQ* handle = plot->handle(16);
        const QPoint grab = handle->mapToGlobal(handle->rect().center());
        sendMouse(handle, QEvent::MouseButtonPress, grab);
        std::vector<double> frames;
        QElapsedTimer clock;
        for (int i = 0; i < FRAMES; ++i) {
            const int paints = counter.paints;
            // Up and down over 40 pixels: the page's curve changes every frame.
            const int step = (i + 1) % 40 < 20 ? (i + 1) % 20 : 20 - (i + 1) % 20;
            clock.start();
            sendMouse(handle, QEvent::MouseMove, grab + QPoint(step, -2 * step));
            while (counter.paints == paints && clock.elapsed() < 5000)
                QApplication::processEvents();
            frames.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        sendMouse(handle, QEvent::MouseButtonRelease, grab);
        QApplication::processEvents();

        // The same curves, bare: the page's own, then every overlay in list order.
        CurveDataManager* manager = CurveDataManager::instance();
        BareCurves bare(&window);
        bare.paths.push_back(pathOf(plot->curveData()));
        for (int channel : qAsConst(overlayCurveChannels))
            bare.paths.push_back(pathOf(manager->curveData(channel)));
        bare.pen = QPen(QBrush(channelCurveColours[1]), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        bare.setGeometry(QRect(plot->mapTo(&window, QPoint(0, 0)), plot->size()));
        bare.installEventFilter(&counter);
        bare.show();
        bare.raise();
        QApplication::processEvents();
        std::vector<double> bareRounds;
        for (int i = 0; i < BARE_ROUNDS; ++i) {
            const int paints = counter.paints;
            clock.start();
            bare.update();
            while (counter.paints == paints && clock.elapsed() < 5000)
                QApplication::processEvents();
            bareRounds.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        bare.hide();
        QApplication::processEvents();
        plot->removeEventFilter(&counter);
        const std::vector<QPainterPath>& paths = bare.paths;
        const std::vector<double>& bareTimes = bareRounds;
        *frame = bench::median(frames);
        *curves = bench::median(bareTimes);
        const char* kind = tuned ? "tuned" : "flat";
        std::printf("%s: drag frame with %d overlays on the main window: median %.2f ms over %d frames (min %.2f, max "
                    "%.2f)\n",
                    kind, overlayCurveChannels.size(), *frame, FRAMES, *std::min_element(frames.begin(), frames.end()),
                    *std::max_element(frames.begin(), frames.end()));
        std::printf("%s: %zu curves stroked bare by a %d x %d widget over the plot: median %.2f ms over %d rounds; "
                    "ratio %.2f\n",
                    kind,
                    paths.size(), plot->width(), plot->height(), *curves, BARE_ROUNDS, *frame / *curves);
        return true;
    };

    double tunedFrame = 0, tunedCurves = 1, flatFrame = 0, flatCurves = 1;
    if (!measure(true, &tunedFrame, &tunedCurves) || !measure(false, &flatFrame, &flatCurves))
        return 1;
    std::printf("ratio: %.2f (goal: under 0.5)\n", std::max(tunedFrame / tunedCurves, flatFrame / flatCurves));
    return 0;
}
