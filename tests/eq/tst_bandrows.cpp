#include "app/uiglobalconfig.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "eq/bandrowcontrols.h"
#include "eq/curvedatamanager.h"
#include "eq/pagefixture.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgettop_2.h"

#include "support/exposed.h"

#include <QTest>

#include <QScreen>

#include <memory>

using pagefixture::Collector;

namespace {

constexpr int PAGE = 5;
constexpr int FIRST_BAND_ID = 40 * PAGE + 15;
constexpr int BANDS = 31;

// Where a control of a row lies in the row, at the row's size now.
QPoint centreOf(WidgetCurveConfigItem* row, BandControl control)
{
    const QRect design = bandControlRect(control);
    return QPoint(int((design.center().x() + 0.5) * row->width() / BAND_ROW_SIZE.width()),
                  int((design.center().y() + 0.5) * row->height() / BAND_ROW_SIZE.height()));
}

// Where a slider draws its handle, as QSlider finds it for a press.
QPoint handleCentre(Slider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = slider->orientation();
    option.maximum = slider->maximum();
    option.minimum = slider->minimum();
    option.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                                : !slider->invertedAppearance();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

bool sameImage(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size()) {
        qWarning() << "sizes" << actual.size() << expected.size();
        return false;
    }
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                qWarning() << "first difference at" << x << y;
                return false;
            }
        }
    }
    return true;
}

void makeAllLive(WidgetCurveConfig* editor)
{
    for (int band = 1; band <= BANDS; ++band)
        editor->row(band)->slider();
}

int liveRows(WidgetCurveConfig* editor)
{
    int live = 0;
    for (int band = 1; band <= BANDS; ++band)
        live += editor->row(band)->isLive() ? 1 : 0;
    return live;
}

} // namespace

// The band rows of an EQ editor show pictures of their controls until they are first
// needed: the pictures look as the controls do, and the first click, turn of the wheel
// or focus reaches the control it was meant for.
class TestBandRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void picturesLookLikeTheControls_data();
    void picturesLookLikeTheControls();
    void clickGoesToTheControlUnderIt();
    void wheelAndDragMoveTheSlider();
    void focusReachesTheMeantEditor();
    void channelPageAtAnySize_data();
    void channelPageAtAnySize();

private:
    std::unique_ptr<WidgetCurveConfig> m_editor;
    std::unique_ptr<Collector> m_sent;
};

void TestBandRows::initTestCase()
{
    pagefixture::loadResources();
}

void TestBandRows::init()
{
    m_sent.reset();
    m_editor.reset();
    CurveDataManager::instance()->createCurveData(PAGE);
    m_editor.reset(new WidgetCurveConfig(FIRST_BAND_ID, PAGE, BANDS));
    m_sent.reset(new Collector(m_editor.get()));
    QVERIFY(showExposed(m_editor.get()));
    // The window took the focus to the first control in its tab order, as it would with
    // every row made: only that row has made its controls.
    QCOMPARE(liveRows(m_editor.get()), 1);
    QCOMPARE(QApplication::focusWidget(), m_editor->row(1)->slider());
}

void TestBandRows::cleanup()
{
    inputAndOutputMode = false;
    m_sent.reset();
    m_editor.reset();
}

void TestBandRows::picturesLookLikeTheControls_data()
{
    QTest::addColumn<QString>("state");
    for (const char* state : { "start values", "device values", "graphic", "input view", "scaled", "over a picture" })
        QTest::newRow(state) << QString(state);
}

void TestBandRows::picturesLookLikeTheControls()
{
    QFETCH(QString, state);
    if (state == "device values") {
        pagefixture::DeviceBands device;
        device.bands[0] = pagefixture::bandRecord(20000.0f, 240, 0);
        device.bands[1] = pagefixture::bandRecord(12500.0f, 0, 99);
        device.bands[2] = pagefixture::bandRecord(31.5f, 119, 7);
        device.bands[30] = pagefixture::bandRecord(999.9f, 181, 43);
        m_editor->updateFromDevice(device.bands, 0);
    } else if (state == "graphic") {
        m_editor->setBalanceMode(true);
    } else if (state == "input view") {
        inputAndOutputMode = true;
        m_editor->setInputAndOutput(true);
    } else if (state == "over a picture") {
        // Alike rows over differing pixels: none may take another's picture.
        m_editor->setStyleSheet("WidgetCurveConfig{background-image:url(:/res/img/Ovrid_PC/route_bg.png);}");
    } else if (state == "scaled") {
        m_editor->captureRatios();
        m_editor->resize(m_editor->size() * 3 / 2);
    }
    // Another row's controls made before: the pictures of the others stay as they were.
    m_editor->row(4)->slider();
    QCOMPARE(liveRows(m_editor.get()), 2);
    QVERIFY(m_sent->requests.isEmpty());

    // As grabbed, and as painted into the window, where rows copy what they painted
    // before when it fits.
    const auto onScreen = [this] {
        m_editor->repaint();
        return m_editor->screen()->grabWindow(m_editor->winId()).toImage();
    };
    const QImage drawn = m_editor->grab().toImage();
    const QImage drawnOnScreen = onScreen();
    makeAllLive(m_editor.get());
    QVERIFY(sameImage(m_editor->grab().toImage(), drawn));
    QVERIFY(sameImage(onScreen(), drawnOnScreen));
    QVERIFY(m_sent->requests.isEmpty());
}

void TestBandRows::clickGoesToTheControlUnderIt()
{
    WidgetCurveConfigItem* row = m_editor->row(12);
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, centreOf(row, BAND_GAIN));
    QVERIFY(row->isLive());
    QCOMPARE(liveRows(m_editor.get()), 2);
    QCOMPARE(QApplication::focusWidget(), row->gainEdit());
    pagefixture::type(row->gainEdit(), "-3");
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(CurveDataManager::instance()->getPoint(PAGE, 12)->gain, -3.0f);

    // A click on the switch of a row not made switches the band off.
    WidgetCurveConfigItem* other = m_editor->row(20);
    QTest::mouseClick(other, Qt::LeftButton, Qt::NoModifier, centreOf(other, BAND_SWITCH));
    QVERIFY(other->isSwitchedOff());
    QVERIFY(!other->onOffSwitch()->isOn());
    QCOMPARE(m_sent->requests.size(), 2);
}

void TestBandRows::wheelAndDragMoveTheSlider()
{
    WidgetCurveConfigItem* row = m_editor->row(3);
    const QPoint at = centreOf(row, BAND_SLIDER);
    QWheelEvent wheel(at, row->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(row, &wheel);
    QVERIFY(row->isLive());
    QCOMPARE(m_sent->requests.size(), 1);
    const float stepped = CurveDataManager::instance()->getPoint(PAGE, 3)->gain;
    QVERIFY(stepped > 0.0f);
    QCOMPARE(row->gainEdit()->text(), QString::number(stepped, 'f', 1));

    // A drag that starts on a picture: the press, the moves and the release, which Qt
    // gives the row the press reached, reach the slider.
    // The handle found on a row made, at the same value.
    Slider* alike = m_editor->row(7)->slider();
    const QPoint handle = alike->mapTo(m_editor->row(7), handleCentre(alike));
    WidgetCurveConfigItem* dragged = m_editor->row(8);
    m_sent->clear();
    pagefixture::drag(dragged, dragged->mapToGlobal(handle),
                      { dragged->mapToGlobal(handle - QPoint(0, 10)), dragged->mapToGlobal(handle - QPoint(0, 30)) });
    QVERIFY(dragged->isLive());
    QVERIFY(!dragged->slider()->isSliderDown());
    QVERIFY(!m_sent->requests.isEmpty());
    QVERIFY(CurveDataManager::instance()->getPoint(PAGE, 8)->gain > 1.0f);
    QCOMPARE(dragged->gainEdit()->text(),
             QString::number(CurveDataManager::instance()->getPoint(PAGE, 8)->gain, 'f', 1));
}

void TestBandRows::focusReachesTheMeantEditor()
{
    // The chain runs column by column: every Q edit, then every gain edit, then every
    // frequency edit.
    UIGlobalConfig* chains = UIGlobalConfig::instance();
    chains->activateFocusPage(PAGE);
    QCOMPARE(QApplication::focusWidget(), m_editor->row(1)->qEdit());
    QCOMPARE(liveRows(m_editor.get()), 1);
    chains->focusPrevious();
    QCOMPARE(QApplication::focusWidget(), m_editor->row(BANDS)->freqEdit());
    for (int i = 0; i < BANDS; ++i)
        chains->focusNext();
    QCOMPARE(QApplication::focusWidget(), m_editor->row(BANDS)->qEdit());
    chains->focusNext();
    QCOMPARE(QApplication::focusWidget(), m_editor->row(1)->gainEdit());
    QCOMPARE(liveRows(m_editor.get()), BANDS);

    // Tab from the last control of a row goes to the first of the next, made or not.
    m_editor.reset();
    init();
    m_editor->row(9)->freqEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_editor->row(10)->slider());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), m_editor->row(9)->freqEdit());
    QCOMPARE(liveRows(m_editor.get()), 3);
}

void TestBandRows::channelPageAtAnySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("as designed") << QSize(1200, 404);
    QTest::newRow("larger") << QSize(1800, 606);
    QTest::newRow("uneven") << QSize(1433, 517);
}

// On a whole page, over its background picture, which the page scales with the window.
void TestBandRows::channelPageAtAnySize()
{
    QFETCH(QSize, size);
    constexpr int CHANNEL = 7;
    CurveDataManager::instance()->createCurveData(CHANNEL);
    WidgetTop_2 page(40 * CHANNEL + 15, CHANNEL, BANDS);
    Collector sent(&page);
    page.captureRatios();
    page.resize(size);
    QVERIFY(showExposed(&page));
    const auto onScreen = [&page] {
        page.repaint();
        return page.screen()->grabWindow(page.winId()).toImage();
    };
    const QImage drawn = onScreen();
    makeAllLive(page.curveConfig());
    QVERIFY(sameImage(onScreen(), drawn));
    QVERIFY(sent.requests.isEmpty());
}

QTEST_MAIN(TestBandRows)
#include "tst_bandrows.moc"
