#include "app/uiglobalconfig.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/widgetslidergroup.h"
#include "device/attributetable.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/infoshowgroup.h"
#include "eq/pagefixture.h"
#include "eq/plotfixture.h"
#include "eq/pushbuttoneq.h"
#include "eq/widgetbalanceshow.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"

#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <memory>

using pagefixture::Collector;
using pagefixture::drag;
using pagefixture::editOf;

namespace {

int idBase(int channel)
{
    return 47 + 40 * (channel - 1);
}

float peakOf(int page)
{
    const CurveSamples sum = CurveDataManager::instance()->curveData(page)->summedCurve();
    return *std::max_element(sum.dB.begin(), sum.dB.end());
}

} // namespace

// A channel page as the main window builds it: its children wired to each other,
// edits leaving as one request each, device records and presets sending nothing,
// views, linked pages and texts.
class TestChannelPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void buildsItsChildrenWithoutSending();
    void draggingABandHandleSendsOneBandWrite();
    void typingInABandRowMovesTheCurve();
    void crossoverHandleDragSendsTheFilter();
    void deviceRecordsSendNothing();
    void speakerTypeReachesOnlyItsChannel();
    void linkedPagesShareTheCurve();
    void graphicView();
    void inputView();
    void resetAllAsksEveryPage();
    void focusChainEndsWithTheCrossovers();
    void englishTexts();

private:
    std::unique_ptr<WidgetTop_2> m_page2;
    std::unique_ptr<WidgetTop_2> m_page5;
    std::unique_ptr<Collector> m_sent2;
    std::unique_ptr<Collector> m_sent5;
};

void TestChannelPage::initTestCase()
{
    pagefixture::loadResources();
}

// Two pages serve every test, put back to their start state in between: a page is
// slow to build under the sanitizers.
void TestChannelPage::init()
{
    if (!m_page2) {
        m_page2.reset(new WidgetTop_2(idBase(2), 2, 31));
        m_page5.reset(new WidgetTop_2(idBase(5), 5, 31));
        m_sent2.reset(new Collector(m_page2.get()));
        m_sent5.reset(new Collector(m_page5.get()));
    } else {
        static const float starts[31] = { 20,   25,   31.5, 40,   50,   63,   80,    100,   125,   160,   200,
                                          250,  315,  400,  500,  628,  800,  1000,  1250,  1600,  2000,  2500,
                                          3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000 };
        pagefixture::DeviceBands device;
        for (int band = 0; band < 31; ++band)
            device.bands[band].setFrequency(starts[band]);
        // No editor keeps the focus to get it back when its window is shown again.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        for (WidgetTop_2* page : { m_page2.get(), m_page5.get() }) {
            page->hide();
            page->setBalanceMode(false);
            page->setInputAndOutput(false);
            page->curve()->setInputAndOutput(false);
            page->clearZT();
            page->curveConfig()->updateFromDevice(device.bands, 0);
            emit page->evt_freqTypeChanged(page->page(), 6);
            page->passPanel()->updateFromDevice(pagefixture::crossoverRecord(19.6f, 3, 0, 20600.0f, 3, 0));
        }
        m_sent2->clear();
        m_sent5->clear();
    }
    m_page2->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page2.get()));
    QApplication::setActiveWindow(m_page2.get());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_page2.get(), 5000);
}

void TestChannelPage::cleanup()
{
    CurveDataManager::instance()->clearAllLinks();
    inputAndOutputMode = false;
    for (int& type : freqTypeTable)
        type = 5;
}

void TestChannelPage::cleanupTestCase()
{
    m_sent2.reset();
    m_sent5.reset();
    m_page2.reset();
    m_page5.reset();
}

void TestChannelPage::buildsItsChildrenWithoutSending()
{
    WidgetTop_2* page = m_page2.get();
    QCOMPARE(page->size(), QSize(1200, 404));
    QCOMPARE(page->curve()->pos(), QPoint(13, 10));
    QCOMPARE(page->curveConfig()->pos(), QPoint(10, 227));
    QCOMPARE(page->passPanel()->pos(), QPoint(1025, 0));
    QCOMPARE(page->balanceSwitch()->geometry(), QRect(11, 187, 37, 36));
    QVERIFY(page->balanceShow()->isHidden());
    QVERIFY(!page->balanceLine()->isHidden());
    QCOMPARE(page->balanceSwitch()->text(), QString("参数\n均衡"));
    QCOMPARE(page->curveConfig()->firstItemId(), 40 * 2 + 15);
    QCOMPARE(page->passPanel()->firstId(), 40 * 2 + 12);
    // A handle for each of the 33 points the page's model held when the plot was built.
    WidgetOnPainting* plot = page->curve()->onPainting();
    QCOMPARE(CurveDataManager::instance()->curveData(2)->pointCount(), 33);
    QVERIFY(plot->handle(31) && plot->handle(LOW_PASS_POINT_KEY) && plot->handle(HIGH_PASS_POINT_KEY));
    QVERIFY(m_sent2->requests.isEmpty());
    QVERIFY(m_sent2->systemFunctions.isEmpty());
}

void TestChannelPage::draggingABandHandleSendsOneBandWrite()
{
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    CurveData* data = plot->curveData();
    PushButtonEQ* handle = plot->handle(18);
    const QPoint grab = handle->mapToGlobal(QPoint(8, 8));
    drag(handle, grab, { grab + QPoint(31, -40) });

    QCOMPARE(m_sent2->requests.size(), 1);
    const pagefixture::Sent& sent = m_sent2->requests.first();
    const CurveInfo* point = data->getPoint(18);
    QCOMPARE(sent.valueType, 11);
    QCOMPARE(sent.attrId, idBase(2) + 8 + 17);
    QCOMPARE(sent.command, 0xB7);
    // The row shows the dragged point and sends it as its edits hold it.
    WidgetCurveConfigItem* row = m_page2->curveConfig()->row(18);
    QCOMPARE(sent.frequency(), qBound(19.7f, point->freq, 20600.0f));
    QCOMPARE(sent.byte(4), int(bandGainCode(point->gain)));
    QCOMPARE(sent.byte(5), 43);
    QCOMPARE(row->gainEdit()->value(), point->gain);
    QVERIFY(point->gain > 4.0f);
    QVERIFY(peakOf(2) > 4.0f);
    QVERIFY(m_sent5->requests.isEmpty());
}

void TestChannelPage::typingInABandRowMovesTheCurve()
{
    WidgetCurveConfigItem* row = m_page2->curveConfig()->row(10);
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    // The focused edit lights its band's handle on the plot; Enter puts it out.
    row->gainEdit()->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(plot->handle(10)->isSelected(), 2000);
    row->gainEdit()->selectAll();
    QTest::keyClicks(row->gainEdit(), "-6.5");
    QTest::keyClick(row->gainEdit(), Qt::Key_Return);
    QCOMPARE(m_sent2->requests.size(), 1);
    QCOMPARE(m_sent2->requests.first().byte(4), 55);
    QCOMPARE(m_sent2->requests.first().frequency(), 160.0f);
    QVERIFY(!plot->handle(10)->isSelected());
    CurveData* data = plot->curveData();
    QCOMPARE(plot->handle(10)->y(), int(data->dbToY(-6.5f) - 8));
    const CurveSamples sum = data->summedCurve();
    QVERIFY(*std::min_element(sum.dB.begin(), sum.dB.end()) < -6.0f);
}

void TestChannelPage::crossoverHandleDragSendsTheFilter()
{
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    PushButtonEQ* high = plot->handle(HIGH_PASS_POINT_KEY);
    const QPoint grab = high->mapToGlobal(QPoint(8, 8));
    drag(high, grab, { grab + QPoint(150, 0) });
    QCOMPARE(m_sent2->requests.size(), 1);
    const pagefixture::Sent& sent = m_sent2->requests.first();
    QCOMPARE(sent.valueType, 13);
    QCOMPARE(sent.attrId, idBase(2) + 5);
    const float hz = CurveDataManager::instance()->getPoint(2, HIGH_PASS_POINT_KEY)->freq;
    QVERIFY(hz > 50.0f);
    QCOMPARE(sent.frequency(), hz);
    QCOMPARE(sent.byte(4), 3);
    QCOMPARE(m_page2->passPanel()->highPassFrequency(), hz);
}

void TestChannelPage::deviceRecordsSendNothing()
{
    freqTypeTable[1] = 1;
    pagefixture::DeviceBands device;
    device.bands[4] = pagefixture::bandRecord(500.0f, 180, 20);
    m_page2->curveConfig()->updateFromDevice(device.bands, 1);
    m_page2->passPanel()->updateFromDevice(pagefixture::crossoverRecord(80.0f, 1, 1, 6000.0f, 7, 2));
    QVERIFY(m_sent2->requests.isEmpty());

    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    CurveData* data = plot->curveData();
    QVERIFY(plot->isBypassed());
    QCOMPARE(m_page2->curveConfig()->passSwitch()->value(), 1);
    QCOMPARE(plot->handle(5)->pos(), QPoint(int(data->hzToX(500.0f) - 8), int(data->dbToY(6.0f) - 8)));
    QCOMPARE(plot->handle(HIGH_PASS_POINT_KEY)->x(), int(data->hzToX(80.0f) - 8));
    QCOMPARE(plot->handle(LOW_PASS_POINT_KEY)->x(), int(data->hzToX(6000.0f) - 8));
    QCOMPARE(data->getPoint(LOW_PASS_POINT_KEY)->drawType, 18);
    QCOMPARE(m_page2->passPanel()->lowFamilyList()->currentText(), QString("巴特沃斯"));
    QVERIFY(plot->infoShowGroup()->label()->isHidden());
    QVERIFY(peakOf(2) > 3.0f);

    // Showing the page again only re-reads the model.
    m_page2->hide();
    m_page2->show();
    QVERIFY(m_sent2->requests.isEmpty());
    QCOMPARE(m_page2->passPanel()->highSlopeList()->currentText(), QString("12dB"));
}

void TestChannelPage::speakerTypeReachesOnlyItsChannel()
{
    // The main window relays a strip's type change to every page.
    for (WidgetTop_2* page : { m_page2.get(), m_page5.get() })
        emit page->evt_freqTypeChanged(5, 2);
    CurveDataManager* manager = CurveDataManager::instance();
    QCOMPARE(manager->getPoint(5, HIGH_PASS_POINT_KEY)->freq, 300.0f);
    QCOMPARE(manager->getPoint(5, LOW_PASS_POINT_KEY)->freq, 2200.0f);
    QCOMPARE(manager->getPoint(2, HIGH_PASS_POINT_KEY)->freq, 19.6f);
    QCOMPARE(manager->getPoint(2, LOW_PASS_POINT_KEY)->freq, 20600.0f);
    WidgetOnPainting* plot = m_page5->curve()->onPainting();
    QCOMPARE(plot->handle(HIGH_PASS_POINT_KEY)->x(), int(plot->curveData()->hzToX(300.0f) - 8));
    QVERIFY(m_sent2->requests.isEmpty());
    QVERIFY(m_sent5->requests.isEmpty());
}

void TestChannelPage::linkedPagesShareTheCurve()
{
    CurveDataManager* manager = CurveDataManager::instance();
    manager->setLinkGroup(2, 2);
    manager->setLinkGroup(5, 2);
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    PushButtonEQ* handle = plot->handle(7);
    const QPoint grab = handle->mapToGlobal(QPoint(8, 8));
    drag(handle, grab, { grab + QPoint(20, -30) });
    m_page2->passPanel()->highSlopeList()->setCurrentIndex(5);

    // Each page sends only itself; the linked page's model has the same points.
    QCOMPARE(m_sent2->requests.size(), 2);
    QVERIFY(m_sent5->requests.isEmpty());
    const CurveInfo* own = manager->getPoint(2, 7);
    const CurveInfo* linked = manager->getPoint(5, 7);
    QCOMPARE(linked->freq, own->freq);
    QCOMPARE(linked->gain, own->gain);
    QCOMPARE(manager->getPoint(5, HIGH_PASS_POINT_KEY)->slope, 5);
    QCOMPARE(peakOf(5), peakOf(2));

    // Page 5 shows the changes when it is shown, without sending.
    m_page2->hide();
    m_page5->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page5.get()));
    QCOMPARE(m_page5->curveConfig()->row(7)->gainEdit()->value(), own->gain);
    QCOMPARE(m_page5->passPanel()->highSlopeList()->currentIndex(), 5);
    QVERIFY(m_sent5->requests.isEmpty());

    // The channel strips copy a bypass to the linked page's editor directly.
    m_page2->curveConfig()->passSwitch()->click();
    m_page5->curveConfig()->passSwitch()->setValue(1);
    m_page5->curveConfig()->on_valuePEQPASSChanged();
    QCOMPARE(m_sent5->requests.size(), 1);
    QCOMPARE(m_sent5->requests.first().attrId, idBase(5) + 7);
    QVERIFY(m_page5->curve()->onPainting()->isBypassed());
}

void TestChannelPage::graphicView()
{
    QSignalSpy clicked(m_page2.get(), &WidgetTop_2::evt_balanceClicked);
    m_page2->balanceSwitch()->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.at(0).at(0).toBool(), true);
    // The main window puts every page in the view the user chose.
    for (WidgetTop_2* page : { m_page2.get(), m_page5.get() }) {
        page->setBalanceMode(true);
        QCOMPARE(page->balanceSwitch()->text(), QString("图示\n均衡"));
        QVERIFY(!page->balanceShow()->isHidden());
        QVERIFY(page->balanceLine()->isHidden());
        QVERIFY(page->curve()->onPainting()->handle(3)->isVerticalOnly());
        QVERIFY(!page->curveConfig()->row(3)->freqEdit()->isEnabled());
        QVERIFY(page->curveConfig()->row(3)->gainEdit()->isEnabled());
    }
    m_page2->balanceSwitch()->click();
    QCOMPARE(clicked.last().at(0).toBool(), false);
    m_page2->setBalanceMode(false);
    QVERIFY(m_page2->balanceShow()->isHidden());
    QVERIFY(!m_page2->curve()->onPainting()->handle(3)->isVerticalOnly());
    QVERIFY(m_sent2->requests.isEmpty());
}

void TestChannelPage::inputView()
{
    inputAndOutputMode = true;
    m_page2->setInputAndOutput(true);
    m_page2->curve()->setInputAndOutput(true);
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    QVERIFY(m_page2->curveConfig()->row(10)->gainEdit()->isEnabled());
    QVERIFY(!m_page2->curveConfig()->row(11)->gainEdit()->isEnabled());
    QVERIFY(!plot->handle(10)->isHidden());
    QVERIFY(plot->handle(11)->isHidden());
    // Bands 11 on leave the curve of the input view; the crossovers stay.
    CurveDataManager* manager = CurveDataManager::instance();
    manager->setPoint(2, 20, plotfixture::band(2000.0f, 8.0f, 2.0f));
    QVERIFY(peakOf(2) < 1.0f);
    emit m_page2->evt_freqTypeChanged(2, 3);  // low-pass at 300 Hz
    QVERIFY(manager->curveData(2)->summedCurve().dB.back() < -6.0f);

    inputAndOutputMode = false;
    m_page2->setInputAndOutput(false);
    m_page2->curve()->setInputAndOutput(false);
    QVERIFY(m_page2->curveConfig()->row(11)->gainEdit()->isEnabled());
    QVERIFY(!plot->handle(11)->isHidden());
}

void TestChannelPage::resetAllAsksEveryPage()
{
    m_page2->curveConfig()->row(4)->onOffSwitch()->click();
    m_page5->curveConfig()->row(6)->onOffSwitch()->click();
    QSignalSpy clearAll(m_page2.get(), &WidgetTop_2::sigClearZT);
    m_page2->curveConfig()->on_resetAll();
    QCOMPARE(clearAll.count(), 1);
    QCOMPARE(m_sent2->systemFunctions, QVector<int>{ SYSTEM_FUNCTION_READ_OUTPUT_MODULES });
    // The main window answers with clearZT on every page.
    m_sent2->clear();
    m_sent5->clear();
    m_page2->clearZT();
    m_page5->clearZT();
    QVERIFY(m_page2->curveConfig()->row(4)->onOffSwitch()->isOn());
    QVERIFY(m_page5->curveConfig()->row(6)->onOffSwitch()->isOn());
    QVERIFY(m_sent2->requests.isEmpty() && m_sent5->requests.isEmpty());
}

void TestChannelPage::focusChainEndsWithTheCrossovers()
{
    UIGlobalConfig* config = UIGlobalConfig::instance();
    config->activateFocusPage(2);
    QTRY_VERIFY_WITH_TIMEOUT(m_page2->curveConfig()->row(1)->qEdit()->hasFocus(), 2000);
    QWidget* expected[] = { editOf(m_page2->passPanel()->lowFrequencyGroup()), m_page2->passPanel()->lowFamilyList(),
                            editOf(m_page2->passPanel()->highFrequencyGroup()),
                            m_page2->passPanel()->highFamilyList(), m_page2->curveConfig()->row(31)->freqEdit() };
    for (QWidget* widget : expected) {
        config->focusPrevious();
        QTRY_VERIFY_WITH_TIMEOUT(widget->hasFocus(), 2000);
    }
}

void TestChannelPage::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    QCoreApplication::installTranslator(&english);
    m_page2->balanceShow()->retranslateUi();
    m_page2->curveConfig()->retranslateUi();
    m_page2->balanceSwitch()->setValue(uint8_t(m_page2->balanceSwitch()->value()));
    const QString toggle = m_page2->balanceSwitch()->text();
    QCoreApplication::removeTranslator(&english);

    QStringList names;
    for (int i = 0; i < 7; ++i)
        names << m_page2->balanceShow()->nameLabel(i)->text();
    QCOMPARE(names, (QStringList{ "Subwoofer", "Bass", "Mid-Bass", "Mid-Range", "Mid-High", "Treble", "SuTre" }));
    QCOMPARE(toggle, QString("PEQ"));
    QCOMPARE(m_page2->curveConfig()->passSwitch()->text(), QString("Pass"));
    QCOMPARE(m_page2->curveConfig()->resetButton()->text(), QString("RST"));
    // And back.
    m_page2->balanceSwitch()->setValue(uint8_t(m_page2->balanceSwitch()->value()));
    QCOMPARE(m_page2->balanceSwitch()->text(), QString("参数\n均衡"));
}

QTEST_MAIN(TestChannelPage)
#include "tst_channelpage.moc"
