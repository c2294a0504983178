/*
 * Drives the response plot the way a user and the page's editors do, then checks the model, the
 * signals, the handles and the pixels. buildPlot fills a page's curve data in the shared
 * CurveDataManager and puts a WidgetCurve over it. Tests then send mouse drags to the handles, or
 * change the model and emit the curve's signals, which carry a key and not the new values, so the
 * model has to be written first. The drawing tests compare what the plot paints with a reference
 * stroked directly from the same model. Overlay channels, frequency types and the view mode are
 * globals, which cleanup() resets between tests.
 */
#include "controls/label.h"
#include "device/attributetable.h"
#include "controls/palette.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/eqpointinfo.h"
#include "eq/eqvalues.h"
#include "eq/infoshowgroup.h"
#include "eq/pagefixture.h"
#include "eq/plotfixture.h"
#include "eq/pushbuttoneq.h"
#include "eq/pushbuttonq.h"
#include "eq/widgetcurve.h"
#include "eq/widgetonpainting.h"

#include "support/exposed.h"

#include <QBuffer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <memory>

using pagefixture::drag;

namespace {

CurveInfo crossover(int drawType, float hz)
{
    // Sets only what the tests need; gain stays as CurveInfo initialises it.
    CurveInfo info;
    info.drawType = drawType;
    info.Q = 0.64f;
    info.freq = hz;
    return info;
}

// The plot area, where the curves are drawn over the grid lines; the labels outside
// it take the plot's own font.
QRect plotArea(const QWidget* plot)
{
    const int W = plot->width();
    const int H = plot->height();
    // Scales the proportions of a 996 x 173 layout to the plot's size. At exactly that size the
    // result starts at (35, 6) and is 959 x 152, one row less at the top and at the bottom than
    // the 154 rows of the axis.
    return { int(W * 35.0 / 996), int(H * 5.0 / 173) + 1, int(W * 959.0 / 996), int(H * 154.0 / 173) - 2 };
}

// The plot's own paint (no children) over a dark background.
QImage paintedPlot(WidgetOnPainting* plot)
{
    QImage image(plot->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 30, 40));
    // The empty flags leave out the children and the window background, so handles and readout
    // stay out of the picture and the fill colour shows through. Fill and format must match
    // strokedPlot, or the blended edges would differ.
    plot->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image.copy(plotArea(plot));
}

// The same, every curve stroked straight onto the picture, as the plot drew them
// before it kept them as images: grid, the page's curve, then the overlays in list
// order.
QImage strokedPlot(WidgetOnPainting* plot, int page)
{
    QImage image(plot->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(20, 30, 40));
    CurveDataManager* manager = CurveDataManager::instance();
    const int W = plot->width();
    const int H = plot->height();
    // The font size follows the width: 8 at 996 pixels, 6 at 800, and at least 1 so that a very
    // narrow plot still gets a valid size.
    manager->drawGrid(&image, page, PaletteGrey, QFont(QStringLiteral("Arial"), qMax(1, 8 * W / 996), 50, false),
                      QColor(201, 201, 201), int(W * 35.0 / 996), int(H - H * 14.0 / 173));
    manager->drawCurve(&image, page, channelCurveColours[page], PaletteBlueA50, false);
    // A channel listed twice is stroked twice, and the page's own curve again if it is listed. The
    // list must hold valid channel numbers here, since it indexes the colour table unchecked.
    for (int channel : qAsConst(overlayCurveChannels))
        manager->drawCurve(&image, channel, channelCurveColours[channel], PaletteBlueA50, false);
    return image.copy(plotArea(plot));
}

// How many pixels of the picture have this colour.
int pixelsOf(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count, so the antialiased edges of a line are left out. Callers
            // therefore ask for none at all or for a generous minimum, not for a precise number.
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++count;
        }
    }
    return count;
}

} // namespace

// The response plot of a page: its axes, its handles and readout over the curve model,
// the crossover handles' limits by channel, the views and the drawing.
class TestResponsePlot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void ticksAtTheStandardWidth();
    void handlesSitOnTheirPoints();
    void draggingABandWritesTheModel();
    void frozenBandKeepsItsValues();
    void qArrowWritesTheQ();
    void crossoverHandleLimits_data();
    void crossoverHandleLimits();
    void clickingACrossoverHandleLeavesTheReadout();
    void editorAnnouncements();
    void viewsAndGraphicMode();
    void bypassBannerAndOverlays();
    void cachedCurvesDrawTheSamePixels_data();
    void cachedCurvesDrawTheSamePixels();
    void dragRepaintsWhatChanged();
    void backgroundPicture();

private:
    // The page's model with its 33 points, as the page builds it before the plot.
    WidgetCurve* buildPlot(int page);
    // Crossing curves in every channel colour over the page's, the page's own listed
    // again.
    WidgetCurve* buildPlotWithOverlays(int page);

    // Owns the one plot under test. Pointers returned by the build methods stay valid until the
    // next buildPlot or cleanup().
    std::unique_ptr<WidgetCurve> m_curve;
};

void TestResponsePlot::initTestCase()
{
    pagefixture::loadResources();
}

void TestResponsePlot::cleanup()
{
    // Runs after each test and each data row. The plot goes first, while the globals still hold
    // what the test gave them. Link groups are not reset here: the tests that make them call
    // clearAllLinks themselves.
    m_curve.reset();
    overlayCurveChannels.clear();
    for (int& type : freqTypeTable)
        type = 5;
    inputAndOutputMode = false;
}

WidgetCurve* TestResponsePlot::buildPlot(int page)
{
    CurveDataManager* manager = CurveDataManager::instance();
    manager->createCurveData(page);
    plotfixture::addPagePoints(*manager->curveData(page));
    // A neutral start: all bands at 1000 Hz and 0 dB, the low-pass at 20600 Hz and the high-pass
    // at 19.6 Hz, the ends of their ranges. A test then changes only the points it is about.
    for (int band = 1; band <= plotfixture::BAND_COUNT; ++band)
        manager->setPoint(page, band, plotfixture::band(1000.0f, 0.0f, 4.3f));
    manager->setPoint(page, LOW_PASS_POINT_KEY, crossover(5, 20600.0f));
    manager->setPoint(page, HIGH_PASS_POINT_KEY, crossover(6, 19.6f));
    // The model must be complete by now, because the plot is built over the page's existing
    // points.
    m_curve.reset(new WidgetCurve(page));
    return m_curve.get();
}

void TestResponsePlot::ticksAtTheStandardWidth()
{
    WidgetCurve* curve = buildPlot(1);
    CurveData* data = curve->onPainting()->curveData();
    const float hz[] = { 0,    20,   30,   40,   50,   60,   70,   80,   90,    100,   200,   300,   400,  500,   600,
                         700,  800,  900,  1000, 2000, 3000, 4000, 5000, 6000,  7000,  8000,  9000,  10000, 20000, 21000 };
    const int offsets[] = { 0,   76,  130, 170, 194, 210, 224, 240, 255, 270, 346, 400, 440, 464, 480,
                            494, 510, 524, 540, 615, 669, 708, 733, 748, 763, 779, 793, 809, 891, 933 };
    // The offsets are counted from x = 34, so 20 Hz is expected at 34 + 76 = 110. Conversion to
    // int cuts the fraction, and the handle positions below are cut in the same way.
    for (int i = 0; i < 30; ++i)
        QCOMPARE(int(data->hzToX(hz[i])) - 34, offsets[i]);
    // The axis puts +12 dB at the top and -12 dB at the bottom, 154 pixels lower.
    QCOMPARE(int(data->dbToY(12.0f)), 5);
    QCOMPARE(int(data->dbToY(-12.0f)), 5 + 154);
}

void TestResponsePlot::handlesSitOnTheirPoints()
{
    CurveDataManager* manager = CurveDataManager::instance();
    WidgetCurve* curve = buildPlot(2);
    manager->setPoint(2, 4, plotfixture::band(100.0f, 6.0f, 4.3f));
    WidgetOnPainting* plot = curve->onPainting();
    plot->layoutAxes();
    CurveData* data = plot->curveData();
    PushButtonEQ* band = plot->handle(4);
    QCOMPARE(band->text(), QString("4"));
    // pos() is the handle's top left corner, and 8 pixels further in each direction lies the point
    // it marks. The subtraction comes before the conversion to int, as a different order could
    // round to another pixel.
    QCOMPARE(band->pos(), QPoint(int(data->hzToX(100.0f) - 8), int(data->dbToY(6.0f) - 8)));
    PushButtonEQ* high = plot->handle(HIGH_PASS_POINT_KEY);
    // A crossover handle sits at the -3 dB height whatever its point's gain, so only its x carries
    // information.
    QCOMPARE(high->pos(), QPoint(int(data->hzToX(19.6f) - 8), int(data->dbToY(-3.0f) - 8)));
    QVERIFY(plot->infoShowGroup()->label()->isHidden());
    QCOMPARE(plot->handle(40), nullptr);
}

void TestResponsePlot::draggingABandWritesTheModel()
{
    WidgetCurve* curve = buildPlot(3);
    WidgetOnPainting* plot = curve->onPainting();
    CurveData* data = plot->curveData();
    QSignalSpy changed(curve, &WidgetCurve::evt_CurveChanged);
    QSignalSpy clicked(curve, &WidgetCurve::evt_EQButtonClick);
    PushButtonEQ* handle = plot->handle(18);
    const QPoint grab = handle->mapToGlobal(QPoint(8, 8));
    // The steps are absolute positions from the grab point, not increments: the drag ends 60
    // pixels to the right and 50 up.
    drag(handle, grab, { grab + QPoint(40, -30), grab + QPoint(60, -50) });

    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), 18);
    // One change per move step. Press and release add none, while the press and release together
    // count as a single click.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 18);
    // The point takes the values its row's edits show.
    const QPoint centre = handle->anchorPos() + QPoint(8, 8);
    const CurveInfo* point = data->getPoint(18);
    // The expected values are read back from where the handle came to rest and then quantised like
    // the row's edits, so the test depends on no fixed pixel-to-value numbers.
    QCOMPARE(point->freq, quantisedBandFrequency(float(data->xToHz(centre.x()))));
    QCOMPARE(point->gain, quantisedBandGain(float(data->yToDb(centre.y()))));
    QVERIFY(point->gain > 3.0f && point->freq > 1000.0f);
    QCOMPARE(point->Q, 4.3f);
    // The curve rises where the band now sits.
    const CurveSamples sum = data->summedCurve();
    QVERIFY(*std::max_element(sum.dB.begin(), sum.dB.end()) > 3.0f);
    // The readout follows the dragged band.
    InfoShowGroup* readout = plot->infoShowGroup();
    QCOMPARE(readout->currentKey(), 18);
    QVERIFY(!readout->label()->isHidden());
    QCOMPARE(plot->currentHandle(), handle);
}

void TestResponsePlot::frozenBandKeepsItsValues()
{
    WidgetCurve* curve = buildPlot(3);
    WidgetOnPainting* plot = curve->onPainting();
    CurveDataManager::instance()->freezePoint(3, 18);
    PushButtonEQ* handle = plot->handle(18);
    const QPoint before = handle->pos();
    const QPoint grab = handle->mapToGlobal(QPoint(8, 8));
    drag(handle, grab, { grab + QPoint(40, -30) });
    // Freezing protects the model, not the handle: the handle follows the mouse while gain and
    // frequency keep their old values.
    QVERIFY(handle->pos() != before);
    QCOMPARE(plot->curveData()->getPoint(18)->gain, 0.0f);
    QCOMPARE(plot->curveData()->getPoint(18)->freq, 1000.0f);
    // The next relayout puts the handle back on its point.
    plot->layoutAxes();
    QCOMPARE(handle->pos(), before);
}

void TestResponsePlot::qArrowWritesTheQ()
{
    WidgetCurve* curve = buildPlot(4);
    WidgetOnPainting* plot = curve->onPainting();
    QSignalSpy changed(curve, &WidgetCurve::evt_CurveChanged);
    PushButtonEQ* handle = plot->handle(10);
    // With no move steps this is a plain click, which attaches the readout and its arrows to band
    // 10. It changes no value, so the signal count below covers the arrow alone.
    drag(handle, handle->mapToGlobal(QPoint(8, 8)), {});
    PushButtonQ* left = plot->infoShowGroup()->leftButton();
    const QPoint grab = left->mapToGlobal(QPoint(3, 3));
    // 300 pixels is far more than needed, so the Q ends on its lower limit of 0.4. Moving the left
    // arrow outwards widens the band, which means a smaller Q.
    drag(left, grab, { grab + QPoint(-300, 0) });
    QCOMPARE(plot->curveData()->getPoint(10)->Q, 0.4f);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 10);
    QCOMPARE(plot->infoShowGroup()->label()->text(), QString("F:1000.0Hz. G:0.0dB. Q:0.4"));

    // A frozen band: both arrows move, the Q stays.
    CurveDataManager::instance()->freezePoint(4, 10);
    const QPoint right = plot->infoShowGroup()->rightButton()->pos();
    const QPoint grabLeft = left->mapToGlobal(QPoint(3, 3));
    drag(left, grabLeft, { grabLeft + QPoint(30, 0) });
    QCOMPARE(plot->curveData()->getPoint(10)->Q, 0.4f);
    // The arrows mirror each other: the left one went 30 pixels to the right, so the right one
    // must go 30 to the left.
    QCOMPARE(plot->infoShowGroup()->rightButton()->pos(), right - QPoint(30, 0));
    QCOMPARE(plot->infoShowGroup()->label()->text(), QString("F:1000.0Hz. G:0.0dB. Q:0.4"));
}

void TestResponsePlot::crossoverHandleLimits_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("typeIndex");  // freqTypeTable entry
    QTest::addColumn<float>("lowestHz");  // the high-pass handle's centre can go down to
    QTest::addColumn<float>("lowestValue");  // what the high-pass takes there
    QTest::addColumn<bool>("passesLowPass");
    QTest::addColumn<float>("lowPassLowest");  // with the high-pass at 100 Hz
    // With type 0 both handles of channel 3 stop at 1000 Hz, so the low-pass does not come down to
    // the high-pass at 100 Hz. With type 1 in the next row the crossovers may pass each other.
    QTest::newRow("channel 3, high") << 3 << 0 << 1000.0f << 1000.0f << false << 1000.0f;
    QTest::newRow("channel 3, mid") << 3 << 1 << 19.6f << 19.6f << true << 19.6f;
    QTest::newRow("channel 12, full") << 12 << 5 << 19.6f << 19.6f << true << 19.6f;
    // The high-pass handle reaches the left edge, which is off; the low-pass handle
    // keeps to the high-pass.
    QTest::newRow("channel 14") << 14 << 0 << 0.0f << 19.6f << false << 100.0f;
    QTest::newRow("channel 16") << 16 << 0 << 0.0f << 19.6f << false << 100.0f;
}

void TestResponsePlot::crossoverHandleLimits()
{
    QFETCH(int, page);
    QFETCH(int, typeIndex);
    QFETCH(float, lowestHz);
    QFETCH(float, lowestValue);
    QFETCH(bool, passesLowPass);
    QFETCH(float, lowPassLowest);
    // The table is indexed by page - 1 and may be shorter than the list of channels, so pages
    // beyond its size are skipped. It is set before the plot is built.
    if (page <= FREQ_TYPE_TABLE_SIZE)
        freqTypeTable[page - 1] = typeIndex;
    WidgetCurve* curve = buildPlot(page);
    // Brings the low-pass into mid-range so that the high-pass can run into it. Writing the model
    // does not move the handle, hence the layout call.
    CurveDataManager::instance()->setPoint(page, LOW_PASS_POINT_KEY, crossover(5, 5000.0f));
    curve->onPainting()->layoutAxes();
    CurveData* data = curve->onPainting()->curveData();
    QSignalSpy changed(curve, &WidgetCurve::evt_CurvePFChanged);

    PushButtonEQ* high = curve->onPainting()->handle(HIGH_PASS_POINT_KEY);
    const QPoint grab = high->mapToGlobal(QPoint(8, 8));
    // One step to the right, then as far left as it goes: the limits of the channel
    // apply from the second step on.
    drag(high, grab, { grab + QPoint(40, 0), grab + QPoint(-500, 20) });
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toInt(), HIGH_PASS_POINT_KEY);
    // Compares the handle's limit, not just its position. For channels 14 and 16 the limit is the
    // pixel of 0 Hz, yet the model takes 19.6 Hz there.
    QCOMPARE(high->xMin(), int(data->hzToX(lowestHz) - 8));
    // The second step also went 20 pixels down, but a crossover handle moves only sideways and its
    // gain stays 0.
    QCOMPARE(high->y(), int(data->dbToY(-3.0f) - 8));
    QCOMPARE(data->getPoint(HIGH_PASS_POINT_KEY)->gain, 0.0f);
    QCOMPARE(data->getPoint(HIGH_PASS_POINT_KEY)->freq, lowestValue);

    drag(high, high->mapToGlobal(QPoint(8, 8)), { high->mapToGlobal(QPoint(8, 8)) + QPoint(900, 0) });
    // Past the low-pass the right edge is the edit's 20600 Hz, not the plot's 20619 Hz.
    const float reached = data->getPoint(HIGH_PASS_POINT_KEY)->freq;
    if (passesLowPass)
        QCOMPARE(reached, 20600.0f);
    else
        QVERIFY(reached <= 5000.0f);

    // The low-pass handle to the left edge.
    CurveDataManager::instance()->setPoint(page, HIGH_PASS_POINT_KEY, crossover(6, 100.0f));
    // The model was changed behind the plot's back. This signal makes the plot take up the new
    // high-pass point before the low-pass is dragged towards it.
    emit curve->evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
    PushButtonEQ* low = curve->onPainting()->handle(LOW_PASS_POINT_KEY);
    const QPoint grabLow = low->mapToGlobal(QPoint(8, 8));
    // As with the high-pass, a small first step comes before the long one, so that the channel's
    // limits are in force when the handle reaches the edge.
    drag(low, grabLow, { grabLow + QPoint(10, 0), grabLow + QPoint(-900, 0) });
    QCOMPARE(data->getPoint(LOW_PASS_POINT_KEY)->freq, lowPassLowest);
    // And to the right edge.
    const QPoint grabRight = low->mapToGlobal(QPoint(8, 8));
    drag(low, grabRight, { grabRight + QPoint(10, 0), grabRight + QPoint(1200, 0) });
    QCOMPARE(data->getPoint(LOW_PASS_POINT_KEY)->freq, 20600.0f);
    QCOMPARE(changed.last().at(0).toInt(), LOW_PASS_POINT_KEY);
}

void TestResponsePlot::clickingACrossoverHandleLeavesTheReadout()
{
    WidgetCurve* curve = buildPlot(5);
    WidgetOnPainting* plot = curve->onPainting();
    // Attaches the readout to band 6 first. The spy is created afterwards, so it sees only the
    // click on the crossover.
    drag(plot->handle(6), plot->handle(6)->mapToGlobal(QPoint(8, 8)), {});
    QSignalSpy clicked(curve, &WidgetCurve::evt_EQButtonClick);
    PushButtonEQ* low = plot->handle(LOW_PASS_POINT_KEY);
    drag(low, low->mapToGlobal(QPoint(8, 8)), {});
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toInt(), LOW_PASS_POINT_KEY);
    QCOMPARE(plot->infoShowGroup()->currentKey(), 6);
    QCOMPARE(plot->currentHandle(), plot->handle(6));
    QVERIFY(!plot->infoShowGroup()->label()->isHidden());
}

void TestResponsePlot::editorAnnouncements()
{
    CurveDataManager* manager = CurveDataManager::instance();
    WidgetCurve* curve = buildPlot(6);
    WidgetOnPainting* plot = curve->onPainting();
    CurveData* data = plot->curveData();

    // Model first, signal second: the signal names only the band, and the plot reads the values
    // from the model.
    manager->setPoint(6, 9, plotfixture::band(200.0f, -6.0f, 2.0f));
    emit curve->evt_ConfigChanged(9);
    QCOMPARE(plot->handle(9)->pos(), QPoint(int(data->hzToX(200.0f) - 8), int(data->dbToY(-6.0f) - 8)));
    QCOMPARE(plot->infoShowGroup()->currentKey(), 9);
    QVERIFY(!plot->infoShowGroup()->label()->isHidden());

    // All bands refreshed from the device: the handles go to their points, the readout
    // stays on band 9 and reads its new values.
    manager->setPoint(6, 9, plotfixture::band(2000.0f, 6.0f, 2.0f));
    manager->setPoint(6, 3, plotfixture::band(50.0f, -3.0f, 2.0f));
    emit curve->evt_ConfigChanged(9999);
    QCOMPARE(plot->handle(9)->pos(), QPoint(int(data->hzToX(2000.0f) - 8), int(data->dbToY(6.0f) - 8)));
    QCOMPARE(plot->handle(3)->pos(), QPoint(int(data->hzToX(50.0f) - 8), int(data->dbToY(-3.0f) - 8)));
    QCOMPARE(plot->infoShowGroup()->currentKey(), 9);
    QVERIFY(!plot->infoShowGroup()->label()->isHidden());
    QVERIFY(!plot->infoShowGroup()->leftButton()->isHidden());
    QCOMPARE(plot->infoShowGroup()->label()->text(), QString("F:2000.0Hz. G:6.0dB. Q:2.0"));
    QVERIFY(plot->infoShowGroup()->rightButton()->x() > plot->handle(9)->geometry().right());
    // An unknown key must be ignored without a crash.
    emit curve->evt_ConfigChanged(77);  // no such handle

    manager->setPoint(6, HIGH_PASS_POINT_KEY, crossover(6, 300.0f));
    emit curve->evt_ConfigPFChanged(HIGH_PASS_POINT_KEY);
    PushButtonEQ* high = plot->handle(HIGH_PASS_POINT_KEY);
    QCOMPARE(high->x(), int(data->hzToX(300.0f) - 8));

    // Lighting a crossover hides the band readout, as the readout belongs to bands only. Lighting
    // band 9 further down brings it back.
    emit curve->evt_ConfigLightChanged(HIGH_PASS_POINT_KEY, true);
    QVERIFY(high->isSelected());
    QVERIFY(plot->infoShowGroup()->label()->isHidden());
    emit curve->evt_ConfigLightChanged(HIGH_PASS_POINT_KEY, false);
    QVERIFY(!high->isSelected());
    emit curve->evt_ConfigLightChanged(9, true);
    QVERIFY(plot->handle(9)->isSelected());
    QVERIFY(!plot->infoShowGroup()->label()->isHidden());

    emit curve->evt_PEQPASSChanged(1);
    QVERIFY(plot->isBypassed());
    // Any non-zero value tested here, 2 as well as 1, means bypassed; 0 ends it.
    emit curve->evt_PEQPASSChanged(2);
    QVERIFY(plot->isBypassed());
    emit curve->evt_PEQPASSChanged(0);
    QVERIFY(!plot->isBypassed());
}

void TestResponsePlot::viewsAndGraphicMode()
{
    WidgetCurve* curve = buildPlot(7);
    WidgetOnPainting* plot = curve->onPainting();
    curve->setInputAndOutput(true);
    // This view keeps bands 1 to 10 and both crossovers and hides bands 11 to 31.
    for (int key = 1; key <= 31; ++key)
        QCOMPARE(plot->handle(key)->isHidden(), key >= 11);
    QVERIFY(!plot->handle(LOW_PASS_POINT_KEY)->isHidden());
    QVERIFY(!plot->handle(HIGH_PASS_POINT_KEY)->isHidden());
    curve->setInputAndOutput(false);
    for (int key = 1; key <= 31; ++key)
        QVERIFY(!plot->handle(key)->isHidden());

    // In balance mode the bands may change only their gain, so they move vertically and the Q
    // arrows are disabled. The crossovers keep their normal movement.
    plot->setBalanceMode(true);
    QVERIFY(plot->handle(1)->isVerticalOnly());
    QVERIFY(plot->handle(31)->isVerticalOnly());
    QVERIFY(!plot->handle(HIGH_PASS_POINT_KEY)->isVerticalOnly());
    QVERIFY(!plot->infoShowGroup()->leftButton()->isEnabled());
    plot->setBalanceMode(false);
    QVERIFY(!plot->handle(1)->isVerticalOnly());
    QVERIFY(plot->infoShowGroup()->rightButton()->isEnabled());
}

void TestResponsePlot::bypassBannerAndOverlays()
{
    CurveDataManager* manager = CurveDataManager::instance();
    WidgetCurve* curve = buildPlot(8);
    WidgetOnPainting* plot = curve->onPainting();
    // Channel 2 with a raised band, drawn over page 8 in its own colour.
    manager->createCurveData(2);
    plotfixture::addPagePoints(*manager->curveData(2));
    // Channel 2 has no plot of its own to lay out its axes, so the test does it before the curve
    // can be drawn.
    plotfixture::layOut(*manager->curveData(2), 970, 173);
    manager->setPoint(2, 5, plotfixture::band(500.0f, 6.0f, 2.0f));

    QImage picture(plot->size(), QImage::Format_ARGB32);
    picture.fill(Qt::black);
    plot->render(&picture);
    // A check of the starting state: neither channel 2's colour nor pure red may occur yet.
    // Otherwise the counts after the change would prove nothing.
    QCOMPARE(pixelsOf(picture, channelCurveColours[2]), 0);
    QVERIFY(pixelsOf(picture, channelCurveColours[8]) > 100);
    QCOMPARE(pixelsOf(picture, QColor(255, 0, 0)), 0);

    overlayCurveChannels = { 2, 99, 0 };  // not channels: skipped
    plot->setBypassed(true);
    // render() paints over what is already there, so the first picture has to be wiped.
    picture.fill(Qt::black);
    plot->render(&picture);
    QVERIFY(pixelsOf(picture, channelCurveColours[2]) > 100);
    QVERIFY(pixelsOf(picture, QColor(255, 0, 0)) > 100);
}

void TestResponsePlot::cachedCurvesDrawTheSamePixels_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("first frame") << "";
    QTest::newRow("own band dragged") << "drag";
    QTest::newRow("linked channel follows the drag") << "linked drag";
    QTest::newRow("overlay band changed") << "overlay";
    QTest::newRow("overlay set changed") << "set";
    QTest::newRow("plot resized") << "resize";
    QTest::newRow("input view") << "view";
}

void TestResponsePlot::cachedCurvesDrawTheSamePixels()
{
    // Crossing curves in every channel colour, the page's own listed again: where
    // antialiased edges of several curves meet, only the exact blending order gives
    // today's pixels.
    QFETCH(QString, change);
    constexpr int PAGE = 10;
    CurveDataManager* manager = CurveDataManager::instance();
    WidgetCurve* curve = buildPlotWithOverlays(PAGE);
    WidgetOnPainting* plot = curve->onPainting();
    // Links channel 11 with the page, so that dragging the page's band changes an overlay's curve
    // as well as the page's own.
    if (change == "linked drag")
        manager->setLinkGroup(PAGE + 1, PAGE);
    // This also makes the plot paint once before the change. The comparison at the end then shows
    // whether images kept from this frame were renewed where they had to be.
    QCOMPARE(paintedPlot(plot), strokedPlot(plot, PAGE));

    if (change == "drag" || change == "linked drag") {
        PushButtonEQ* handle = plot->handle(18);
        const QPoint grab = handle->mapToGlobal(QPoint(8, 8));
        drag(handle, grab, { grab + QPoint(-70, -40) });
    } else if (change == "overlay") {
        manager->setPoint(4, 9, plotfixture::band(250.0f, -9.0f, 0.8f));
    } else if (change == "set") {
        // Changes the order and the members at once and lists channel 3 twice, so a picture that
        // sorted or merged the channels would differ.
        overlayCurveChannels = { 16, 3, PAGE, 3, 1 };
    } else if (change == "resize") {
        curve->resize(800, 150);
    } else if (change == "view") {
        // Sets the global directly rather than through the curve, so the plot has to notice the
        // new view while painting. cleanup() sets it back.
        inputAndOutputMode = true;
    }
    // Stored first so that the plot surely paints before the reference is stroked; the order in
    // which the arguments of a call are evaluated is not fixed.
    const QImage painted = paintedPlot(plot);
    QCOMPARE(painted, strokedPlot(plot, PAGE));
    manager->clearAllLinks();
}

// On screen, a drag repaints only where the curves changed: what the screen shows
// after each step is what the whole plot drawn afresh shows.
void TestResponsePlot::dragRepaintsWhatChanged()
{
    constexpr int PAGE = 4;
    WidgetCurve* curve = buildPlotWithOverlays(PAGE);
    CurveDataManager::instance()->setLinkGroup(PAGE + 1, PAGE);
    QVERIFY(showExposed(curve));
    // Reads the pixels really on the screen, which a partial repaint may have left stale, whereas
    // drawn() renders the whole widget anew. Both are brought to RGB32 so that alpha plays no
    // part.
    const auto shown = [curve] { return curve->screen()->grabWindow(curve->winId()).toImage(); };
    const auto drawn = [curve] { return curve->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // Screen updates arrive through the event loop, so the comparison is repeated until it holds
    // or times out.
    QTRY_COMPARE(shown().convertToFormat(QImage::Format_RGB32), drawn());

    PushButtonEQ* handle = curve->onPainting()->handle(18);
    const QPoint grab = handle->mapToGlobal(QPoint(8, 8));
    pagefixture::sendMouse(handle, QEvent::MouseButtonPress, grab, Qt::LeftButton);
    // The press and moves are sent one by one instead of through drag(), because the screen must
    // be compared while the button is still down. The steps go up, down and to both sides, so
    // areas the curve has left need repainting too.
    for (const QPoint step : { QPoint(-30, -20), QPoint(-60, -45), QPoint(-20, 30), QPoint(40, 10) }) {
        pagefixture::sendMouse(handle, QEvent::MouseMove, grab + step, Qt::LeftButton);
        QTRY_COMPARE(shown().convertToFormat(QImage::Format_RGB32), drawn());
    }
    pagefixture::sendMouse(handle, QEvent::MouseButtonRelease, grab + QPoint(40, 10), Qt::NoButton);
    QTRY_COMPARE(shown().convertToFormat(QImage::Format_RGB32), drawn());
    CurveDataManager::instance()->clearAllLinks();
}

WidgetCurve* TestResponsePlot::buildPlotWithOverlays(int page)
{
    CurveDataManager* manager = CurveDataManager::instance();
    WidgetCurve* curve = buildPlot(page);
    for (int channel = 1; channel <= 16; ++channel) {
        // The page's own data already exists and has a plot over it, so it is not created again.
        if (channel != page) {
            manager->createCurveData(channel);
            plotfixture::addPagePoints(*manager->curveData(channel));
            plotfixture::layOut(*manager->curveData(channel), 970, 173);
        }
        // Spreads the bumps so that the curves cross: channel 10 gets band 3 at 290 Hz and +6 dB
        // here, then band 18 at 4900 Hz and -1 dB. The keys stay within 3 to 7 and 15 to 21, clear
        // of the crossover points.
        manager->setPoint(channel, 3 + channel % 5, plotfixture::band(40.0f + 25 * channel, 7.0f - channel % 9, 1.5f));
        manager->setPoint(channel, 15 + channel % 7, plotfixture::band(900.0f + 400 * channel, -5.0f + channel % 6, 2.5f));
        overlayCurveChannels.append(channel);
    }
    return curve;
}

void TestResponsePlot::backgroundPicture()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(10, 20, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The slot holds a 32-bit little-endian length at byte 6 and the picture's bytes after the
    // header. Writing the length alone lets the cases below reuse the same picture data.
    const auto setLength = [](uint32_t length) { qToLittleEndian(length, curveBackgroundSlot + 6); };

    std::memcpy(curveBackgroundSlot + CURVE_BACKGROUND_HEADER_SIZE, png.constData(), size_t(png.size()));
    setLength(uint32_t(png.size()));
    WidgetCurve* curve = buildPlot(9);
    curve->applyBackground();
    QVERIFY(curve->autoFillBackground());
    const QBrush brush = curve->palette().brush(curve->backgroundRole());
    // The 4 x 4 picture must have been scaled to the curve's size, not tiled: a tiled brush would
    // keep a 4 x 4 texture.
    QCOMPARE(brush.texture().size(), curve->size());
    QCOMPARE(brush.texture().toImage().pixelColor(100, 100), QColor(10, 20, 30));

    // A length beyond the slot, garbage, or no picture: nothing is filled.
    for (uint32_t length : { uint32_t(CURVE_BACKGROUND_SLOT_SIZE + 1), uint32_t(3), uint32_t(0) }) {
        setLength(length);
        // A new curve for each length, as the first one is already filled and could not show that
        // nothing was applied. The valid picture is still in the slot, so the length alone
        // decides; 3 bytes are too few to decode.
        std::unique_ptr<WidgetCurve> other(new WidgetCurve(9));
        other->applyBackground();
        QVERIFY(!other->autoFillBackground());
    }
}

// Widgets, fonts and screen grabs need a full QApplication, unlike a test of plain arithmetic.
QTEST_MAIN(TestResponsePlot)
#include "tst_responseplot.moc"
