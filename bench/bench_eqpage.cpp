// Time of one repaint of a channel page's response plot and of one handle drag step
// (model write, row update, band write, repaint), on a page with a few bands and both
// crossovers set. A repaint evaluates no filter; a drag step evaluates one point.
// Against them: the plot drawn once without the images it keeps (grid lines, axis
// labels and the page's curve, each drawn afresh) into an image of the plot's size.
// With a file name as argument the page is also saved there as a picture.

#include "benchsupport.h"

#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/pagefixture.h"
#include "eq/pushbuttoneq.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>
#include <QTextStream>

int main(int argc, char* argv[])
{
    bench::offscreenUnlessSet();
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    pagefixture::loadResources();
    QTextStream out(stdout);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);

    WidgetTop_2 page(47, 1, EQ_BAND_COUNT);
    pagefixture::Collector collector(&page);
    page.show();
    QApplication::processEvents();

    pagefixture::DeviceBands device;
    device.bands[2] = pagefixture::bandRecord(31.5f, 170, 20);
    device.bands[7] = pagefixture::bandRecord(100.0f, 70, 30);
    device.bands[14] = pagefixture::bandRecord(400.0f, 150, 43);
    device.bands[20] = pagefixture::bandRecord(2000.0f, 90, 25);
    device.bands[26] = pagefixture::bandRecord(8000.0f, 165, 35);
    const float starts[31] = { 20,   25,   31.5, 40,   50,   63,   80,   100,  125,   160,   200,
                               250,  315,  400,  500,  628,  800,  1000, 1250, 1600,  2000,  2500,
                               3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000 };
    for (int band = 0; band < EQ_BAND_COUNT; ++band) {
        if (device.bands[band].gainCode() == 120)
            device.bands[band].setFrequency(starts[band]);
    }
    page.curveConfig()->updateFromDevice(device.bands, 0);
    page.passPanel()->updateFromDevice(pagefixture::crossoverRecord(60.0f, 3, 2, 12000.0f, 1, 1));
    QApplication::processEvents();

    WidgetOnPainting* plot = page.curve()->onPainting();
    const int count = 200;
    QImage canvas(plot->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        plot->render(&canvas);
    out << "plot repaint: " << timer.nsecsElapsed() / 1e6 / count << " ms\n";

    PushButtonEQ* handle = plot->handle(15);
    const QPoint start = handle->mapToGlobal(QPoint(8, 8));
    pagefixture::sendMouse(handle, QEvent::MouseButtonPress, start, Qt::LeftButton);
    timer.restart();
    for (int i = 0; i < count; ++i) {
        pagefixture::sendMouse(handle, QEvent::MouseMove, start + QPoint(i % 40, -(i % 30)), Qt::LeftButton);
        plot->render(&canvas);
    }
    out << "drag step with repaint: " << timer.nsecsElapsed() / 1e6 / count << " ms ("
        << collector.requests.size() << " band writes)\n";
    const double dragMs = timer.nsecsElapsed() / 1e6 / count;
    pagefixture::sendMouse(handle, QEvent::MouseButtonRelease, start, Qt::NoButton);

    // The plot drawn once without its kept images: grid lines and labels, then the curve.
    const CurveData* data = plot->curveData();
    timer.restart();
    for (int i = 0; i < count; ++i) {
        canvas.fill(Qt::black);
        data->drawGrid(&canvas, QColor(80, 80, 80), plot->font(), QColor(201, 201, 201));
        data->drawCurve(&canvas, Qt::green, Qt::blue, false);
    }
    const double bareMs = timer.nsecsElapsed() / 1e6 / count;
    out << "the plot drawn without its kept images: " << bareMs << " ms\n";

    // The picture shows the band the drag left selected, as a user sees it.
    page.curveConfig()->updateFromDevice(device.bands, 0);
    pagefixture::sendMouse(plot->handle(27), QEvent::MouseButtonPress, plot->handle(27)->mapToGlobal(QPoint(8, 8)),
                           Qt::LeftButton);
    pagefixture::sendMouse(plot->handle(27), QEvent::MouseButtonRelease,
                           plot->handle(27)->mapToGlobal(QPoint(8, 8)), Qt::NoButton);
    QApplication::processEvents();
    if (argc > 1) {
        page.grab().save(QString::fromLocal8Bit(argv[1]));
        out << "saved " << argv[1] << "\n";
    }
    out << "ratio: " << dragMs / bareMs << " (goal: under 1)\n";
    return 0;
}
