/*
 * Drives the pages of channels 2 and 5 by mouse, keyboard, signals and device records, then checks
 * that plot, band rows, filter panel, curve model and outgoing requests all agree. The first
 * init() builds both pages, and later calls put the same two back to their start values, so a test
 * must not count on fresh widgets. A Collector on each page records what it sends, while
 * CurveDataManager holds the points by page number and carries edits between linked pages. The
 * link groups, inputAndOutputMode and freqTypeTable are shared by the whole process, so cleanup()
 * restores them after each test. Where the main window would relay a signal, the test emits it or
 * calls the pages itself.
 */
#include "app/uiglobalconfig.h"
#include "controls/combobox.h"
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "controls/widgetslidergroup.h"
#include "device/attributetable.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/infoshowgroup.h"
#include "eq/pagefixture.h"
#include "eq/plotfixture.h"
#include "eq/pushbuttoneq.h"
#include "eq/pushbuttonq.h"
#include "eq/widgetbalanceshow.h"
#include "eq/widgetcurve.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfigitem.h"
#include "eq/widgetonpainting.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"

#include "support/exposed.h"

#include <QTranslator>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

using pagefixture::Collector;
using pagefixture::drag;
using pagefixture::editOf;

namespace {

// Start frequencies, indexed by band number less one: band 10 is START_HZ[9], 160 Hz. init()
// writes them back before each later test, and several tests expect exactly these values.
const float START_HZ[31] = { 20,   25,   31.5, 40,   50,   63,   80,    100,   125,   160,   200,
                             250,  315,  400,  500,  628,  800,  1000,  1250,  1600,  2000,  2500,
                             3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000 };

// The number a channel's attribute ids are counted from: 87 for channel 2, 207 for channel 5, 567
// for channel 14. The tests below add 5 for the high-pass, 6 for the low-pass, 7 for the bypass
// and 8 for the first band.
int idBase(int channel)
{
    return 47 + 40 * (channel - 1);
}

// The middle of a handle in screen coordinates, which is what drag() is given for its press and
// its moves. It is read from where the handle stands now, so it has to be taken again after a
// move.
QPoint centreOf(const PushButtonEQ* handle)
{
    return handle->mapToGlobal(QPoint(handle->width() / 2, handle->height() / 2));
}

// The rectangles that intersect, by name, for a failure message.
QStringList overlaps(const QVector<QPair<QString, QRect>>& rects)
{
    // Each pair is compared once, since j starts after i. QRect::intersects() needs a shared
    // pixel, so rectangles that only stand side by side do not count, and an empty list means that
    // nothing overlaps.
    QStringList found;
    for (int i = 0; i < rects.size(); ++i) {
        for (int j = i + 1; j < rects.size(); ++j) {
            if (rects[i].second.intersects(rects[j].second))
                found << rects[i].first + "/" + rects[j].first;
        }
    }
    return found;
}

// The highest level of the page's summed curve, bands and crossovers together. The result of
// max_element is read without a check, so the curve must have at least one sample.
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
    // Qt Test runs these slots in the order declared, with init() and cleanup() around each test
    // and around each row of a test that has a _data function.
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
    void linkedFilterShapesOutlastPresetsAndRecords();
    void graphicView();
    void inputView();
    void resetAllAsksEveryPage();
    void focusChainEndsWithTheCrossovers();
    void englishTexts();
    void valuePathsAgree_data();
    void valuePathsAgree();
    void draggingKeepsWhatDidNotMove();
    void crossoverDragsOfChannels13To16();
    void readoutStaysOnTheSelectedBand();
    void readoutAndHandleNumbersKeepApart_data();
    void readoutAndHandleNumbersKeepApart();

private:
    // Built by the first init() and kept until cleanupTestCase(). Whatever a test changes on them
    // is still there for the next one unless init() or cleanup() puts it back.
    std::unique_ptr<WidgetTop_2> m_page2;
    std::unique_ptr<WidgetTop_2> m_page5;
    // Each collector is attached to the page of the same number and is released before it in
    // cleanupTestCase().
    std::unique_ptr<Collector> m_sent2;
    std::unique_ptr<Collector> m_sent5;
};

// Loads the resources before the first init() builds a page. The translation tests later read
// their file from a resource path too.
void TestChannelPage::initTestCase()
{
    pagefixture::loadResources();
}

// Two pages serve every test, put back to their start state in between: a page is
// slow to build under the sanitizers.
void TestChannelPage::init()
{
    // Only the first call builds. Both collectors are attached once and afterwards just emptied,
    // so a page is never recorded twice.
    if (!m_page2) {
        m_page2.reset(new WidgetTop_2(idBase(2), 2, 31));
        m_page5.reset(new WidgetTop_2(idBase(5), 5, 31));
        m_sent2.reset(new Collector(m_page2.get()));
        m_sent5.reset(new Collector(m_page5.get()));
    } else {
        pagefixture::DeviceBands device;
        for (int band = 0; band < 31; ++band)
            device.bands[band].setFrequency(START_HZ[band]);
        // No editor keeps the focus to get it back when its window is shown again.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        // The order matters. The views go back first, then the bands, then the speaker type. The
        // crossover record comes after the type because a type change can move both filters, and
        // the record puts them at 19.6 Hz and 20600 Hz with slope index 3 and family index 0.
        // Hiding the readout last leaves no band selected on the plot.
        for (WidgetTop_2* page : { m_page2.get(), m_page5.get() }) {
            page->hide();
            page->setBalanceMode(false);
            page->setInputAndOutput(false);
            page->curve()->setInputAndOutput(false);
            page->clearZT();
            page->curveConfig()->updateFromDevice(device.bands, 0);
            emit page->evt_freqTypeChanged(page->page(), 6);
            page->passPanel()->updateFromDevice(pagefixture::crossoverRecord(19.6f, 3, 0, 20600.0f, 3, 0));
            page->curve()->onPainting()->on_hideShowInfoWidget();
        }
        // Emptied only after the reset, because a speaker-type change can itself send filter
        // writes. Without this, a test that counts requests could start with leftovers.
        m_sent2->clear();
        m_sent5->clear();
    }
    // Only page 2 is shown, and it must be the active window, since the tests check keyboard
    // focus. A window system grants activation in its own time, hence the wait of up to five
    // seconds.
    QVERIFY(showExposed(m_page2.get()));
    QApplication::setActiveWindow(m_page2.get());
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), m_page2.get(), 5000);
}

// Qt Test also calls this when a test stopped at a failed check, so shared state is restored here
// and not at the end of each test. A link left in place would carry the next test's edits from
// page 2 to page 5.
void TestChannelPage::cleanup()
{
    CurveDataManager::instance()->clearAllLinks();
    inputAndOutputMode = false;
    for (int& type : freqTypeTable)
        type = 5;
}

// The collectors go before the pages they were made for. Releasing the pages here destroys the
// widgets while the application object still exists.
void TestChannelPage::cleanupTestCase()
{
    m_sent2.reset();
    m_sent5.reset();
    m_page2.reset();
    m_page5.reset();
}

// Checks the layout and the ids handed to the children. Both hold for a new page and for one that
// init() has put back.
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
    // The rows start at 95, which is idBase(2) + 8, and the filter panel at 92, which is idBase(2)
    // + 5. Both children count on from these when they send.
    QCOMPARE(page->curveConfig()->firstItemId(), 40 * 2 + 15);
    QCOMPARE(page->passPanel()->firstId(), 40 * 2 + 12);
    // A handle for each of the 33 points the page's model held when the plot was built.
    WidgetOnPainting* plot = page->curve()->onPainting();
    // 31 bands and the two crossover points, which are stored under keys of their own.
    QCOMPARE(CurveDataManager::instance()->curveData(2)->pointCount(), 33);
    QVERIFY(plot->handle(31) && plot->handle(LOW_PASS_POINT_KEY) && plot->handle(HIGH_PASS_POINT_KEY));
    QVERIFY(m_sent2->requests.isEmpty());
    QVERIFY(m_sent2->systemFunctions.isEmpty());
}

// One press, one move and one release must give a single write, and that write must match both the
// model and the row.
void TestChannelPage::draggingABandHandleSendsOneBandWrite()
{
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    CurveData* data = plot->curveData();
    PushButtonEQ* handle = plot->handle(18);
    // A handle's top left corner is placed 8 pixels left of and above its point, so (8, 8) inside
    // the handle is the point itself.
    const QPoint grab = handle->mapToGlobal(QPoint(8, 8));
    drag(handle, grab, { grab + QPoint(31, -40) });

    QCOMPARE(m_sent2->requests.size(), 1);
    const pagefixture::Sent& sent = m_sent2->requests.first();
    const CurveInfo* point = data->getPoint(18);
    QCOMPARE(sent.valueType, 11);
    // Band 18 is the 18th id counted from zero, so 87 + 8 + 17 = 112.
    QCOMPARE(sent.attrId, idBase(2) + 8 + 17);
    QCOMPARE(sent.command, 0xB7);
    // The row shows the dragged point and sends it as its edits hold it.
    WidgetCurveConfigItem* row = m_page2->curveConfig()->row(18);
    QCOMPARE(sent.frequency(), qBound(19.7f, point->freq, 20600.0f));
    // Byte 4 holds the gain in tenths of a decibel plus 120, so 0 dB is 120 and 4 dB is 160. Byte
    // 5 holds ten times the Q: 43 is the start value of 4.3, which a drag of the handle must leave
    // alone.
    QCOMPARE(sent.byte(4), int(bandGainCode(point->gain)));
    QCOMPARE(sent.byte(5), 43);
    QCOMPARE(row->gainEdit()->value(), point->gain);
    QVERIFY(point->gain > 4.0f);
    QVERIFY(peakOf(2) > 4.0f);
    QVERIFY(m_sent5->requests.isEmpty());
}

// Follows one typed gain from the row to the request, the plot handle and the summed curve.
void TestChannelPage::typingInABandRowMovesTheCurve()
{
    WidgetCurveConfigItem* row = m_page2->curveConfig()->row(10);
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    // The focused edit lights its band's handle on the plot; Enter puts it out.
    row->gainEdit()->setFocus();
    // Focus reaches the plot through the event loop, so the test polls for the selection instead
    // of reading it at once.
    QTRY_VERIFY_WITH_TIMEOUT(plot->handle(10)->isSelected(), 2000);
    // With the old text selected, the first key replaces it instead of adding to it.
    row->gainEdit()->selectAll();
    QTest::keyClicks(row->gainEdit(), "-6.5");
    QTest::keyClick(row->gainEdit(), Qt::Key_Return);
    // Taking the focus, selecting and typing send nothing by themselves. Only the finished entry
    // is written, once.
    QCOMPARE(m_sent2->requests.size(), 1);
    // -6.5 dB is -65 tenths, and -65 + 120 = 55.
    QCOMPARE(m_sent2->requests.first().byte(4), 55);
    QCOMPARE(m_sent2->requests.first().frequency(), 160.0f);
    QVERIFY(!plot->handle(10)->isSelected());
    CurveData* data = plot->curveData();
    // The same sum the plot uses to place a handle: the y of the gain less 8 pixels, cut to a
    // whole number. Rounding here instead could be one pixel off.
    QCOMPARE(plot->handle(10)->y(), int(data->dbToY(-6.5f) - 8));
    const CurveSamples sum = data->summedCurve();
    QVERIFY(*std::min_element(sum.dB.begin(), sum.dB.end()) < -6.0f);
}

// A crossover handle moves along the frequency axis. The frequency in the model, in the write and
// on the panel must be the same value, not just a close one.
void TestChannelPage::crossoverHandleDragSendsTheFilter()
{
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    PushButtonEQ* high = plot->handle(HIGH_PASS_POINT_KEY);
    const QPoint grab = high->mapToGlobal(QPoint(8, 8));
    drag(high, grab, { grab + QPoint(150, 0) });
    QCOMPARE(m_sent2->requests.size(), 1);
    const pagefixture::Sent& sent = m_sent2->requests.first();
    QCOMPARE(sent.valueType, 13);
    // 87 + 5 = 92, the id the filter panel starts from. The low-pass follows at 93.
    QCOMPARE(sent.attrId, idBase(2) + 5);
    const float hz = CurveDataManager::instance()->getPoint(2, HIGH_PASS_POINT_KEY)->freq;
    QVERIFY(hz > 50.0f);
    QCOMPARE(sent.frequency(), hz);
    // Byte 4 of a filter write is the slope index. The drag must pass on the 3 that was there
    // before it.
    QCOMPARE(sent.byte(4), 3);
    QCOMPARE(m_page2->passPanel()->highPassFrequency(), hz);
}

// A record from the device must update every view without being echoed back as a write.
void TestChannelPage::deviceRecordsSendNothing()
{
    freqTypeTable[1] = 1;
    pagefixture::DeviceBands device;
    // bands[4] is band 5. Code 180 stands for (180 - 120) / 10 = 6 dB, the height at which the
    // handle is looked for below.
    device.bands[4] = pagefixture::bandRecord(500.0f, 180, 20);
    // The second argument is the bypass state, so the 1 must show up both on the plot and on the
    // pass switch.
    m_page2->curveConfig()->updateFromDevice(device.bands, 1);
    // For each filter the record takes frequency, slope index and family index, the high-pass
    // first. Here the high-pass gets slope 1, shown as 12dB, and the low-pass slope 7 and family
    // 2.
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
    // Moving handles by a record selects no band, so the readout stays hidden.
    QVERIFY(plot->infoShowGroup()->label()->isHidden());
    // The summed curve still holds band 5's boost although the page is bypassed. Bypass is a state
    // of the plot and is not taken out of the model's curve.
    QVERIFY(peakOf(2) > 3.0f);

    // Showing the page again only re-reads the model.
    m_page2->hide();
    // Showing a page makes its children read the model again. If that went through the same path
    // as a user's edit, it would send the filters once more.
    m_page2->show();
    QVERIFY(m_sent2->requests.isEmpty());
    QCOMPARE(m_page2->passPanel()->highSlopeList()->currentText(), QString("12dB"));
}

// The signal carries a channel and a type and reaches every page, so each page has to compare the
// channel with its own number.
void TestChannelPage::speakerTypeReachesOnlyItsChannel()
{
    // The main window relays a strip's type change to every page.
    for (WidgetTop_2* page : { m_page2.get(), m_page5.get() })
        emit page->evt_freqTypeChanged(5, 2);
    CurveDataManager* manager = CurveDataManager::instance();
    // Type 2 puts the filters at 300 Hz and 2200 Hz on page 5, while page 2 keeps the frequencies
    // that init() gave it.
    QCOMPARE(manager->getPoint(5, HIGH_PASS_POINT_KEY)->freq, 300.0f);
    QCOMPARE(manager->getPoint(5, LOW_PASS_POINT_KEY)->freq, 2200.0f);
    QCOMPARE(manager->getPoint(2, HIGH_PASS_POINT_KEY)->freq, 19.6f);
    QCOMPARE(manager->getPoint(2, LOW_PASS_POINT_KEY)->freq, 20600.0f);
    WidgetOnPainting* plot = m_page5->curve()->onPainting();
    QCOMPARE(plot->handle(HIGH_PASS_POINT_KEY)->x(), int(plot->curveData()->hzToX(300.0f) - 8));
    // Page 5 sends its preset's filters, low-pass first: the device holds what it shows.
    QVERIFY(m_sent2->requests.isEmpty());
    QCOMPARE(m_sent5->requests.size(), 2);
    QCOMPARE(m_sent5->requests.at(0).attrId, channelAttributeId(5, CHANNEL_LOW_PASS));
    QCOMPARE(m_sent5->requests.at(1).attrId, channelAttributeId(5, CHANNEL_HIGH_PASS));
}

// Two pages in one link group act as one for edits of bands and filters. The links live in
// CurveDataManager, so an edit reaches the other page's points even while that page is hidden.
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

    // The edited page sends the writes of both, its own first: the linked page's model
    // has the same points, and so has its channel.
    QCOMPARE(m_sent2->requests.size(), 4);
    // Page 5 must stay silent, because page 2 has already written to both channels. A second
    // sender would repeat each write.
    QVERIFY(m_sent5->requests.isEmpty());
    const QList<int> written = { m_sent2->requests.at(0).attrId, m_sent2->requests.at(1).attrId,
                                 m_sent2->requests.at(2).attrId, m_sent2->requests.at(3).attrId };
    // By the arithmetic of idBase() these are 101 and 221 for band 7, then 92 and 212 for the
    // high-pass. The drag comes first and the slope change second, each as a pair.
    QCOMPARE(written, (QList<int> { channelAttributeId(2, CHANNEL_EQ_BAND_FIRST + 6),
                                    channelAttributeId(5, CHANNEL_EQ_BAND_FIRST + 6),
                                    channelAttributeId(2, CHANNEL_HIGH_PASS), channelAttributeId(5, CHANNEL_HIGH_PASS) }));
    const CurveInfo* own = manager->getPoint(2, 7);
    const CurveInfo* linked = manager->getPoint(5, 7);
    QCOMPARE(linked->freq, own->freq);
    QCOMPARE(linked->gain, own->gain);
    QCOMPARE(manager->getPoint(5, HIGH_PASS_POINT_KEY)->slope, 5);
    // Exact equality holds because both curves are computed from equal points.
    QCOMPARE(peakOf(5), peakOf(2));

    // Page 5 shows the changes when it is shown, without sending.
    m_page2->hide();
    // Page 5's widgets were hidden during the edits, and they take the new values from the model
    // as the page is shown.
    QVERIFY(showExposed(m_page5.get()));
    QCOMPARE(m_page5->curveConfig()->row(7)->gainEdit()->value(), own->gain);
    QCOMPARE(m_page5->passPanel()->highSlopeList()->currentIndex(), 5);
    QVERIFY(m_sent5->requests.isEmpty());

    // The channel strips copy a bypass to the linked page's editor directly.
    m_page2->curveConfig()->passSwitch()->click();
    // Setting the switch's value does not send. The write comes from the call that follows, so
    // page 5 sends its own bypass here, unlike the band and filter writes above. Its id is 207 + 7
    // = 214.
    m_page5->curveConfig()->passSwitch()->setValue(1);
    m_page5->curveConfig()->on_valuePEQPASSChanged();
    QCOMPARE(m_sent5->requests.size(), 1);
    QCOMPARE(m_sent5->requests.first().attrId, idBase(5) + 7);
    QVERIFY(m_page5->curve()->onPainting()->isBypassed());
}

// A speaker-type preset or a device record on a page keeps the filter shapes that an
// edit on a linked page gave it, though the page was not shown since.
void TestChannelPage::linkedFilterShapesOutlastPresetsAndRecords()
{
    CurveDataManager* manager = CurveDataManager::instance();
    manager->setLinkGroup(2, 2);
    manager->setLinkGroup(5, 2);
    m_page2->passPanel()->highSlopeList()->setCurrentIndex(5);  // 36 dB
    m_page2->passPanel()->lowFamilyList()->setCurrentIndex(1);  // "贝塞尔"
    // Checks the values that go with the chosen entries, drawType and Q, next to the list indexes.
    // A page that kept an index but lost the filter behind it would fail.
    const auto keepsTheEdits = [manager](int page) {
        const CurveInfo* high = manager->getPoint(page, HIGH_PASS_POINT_KEY);
        const CurveInfo* low = manager->getPoint(page, LOW_PASS_POINT_KEY);
        return high->slope == 5 && high->drawType == 13 && low->family == 1 && low->Q == 0.72f;
    };
    QVERIFY(keepsTheEdits(2) && keepsTheEdits(5));

    // Only page 5 gets the signal. Its panel has not been shown since the edits on page 2, so it
    // must take slope and family from the model and not from what its own lists last showed.
    emit m_page5->evt_freqTypeChanged(5, 2);
    QVERIFY(keepsTheEdits(2));
    QVERIFY(keepsTheEdits(5));
    // Both channels are written, low-pass first, with the shapes they show.
    QCOMPARE(m_sent5->requests.size(), 4);
    // Two filters for two linked channels make four writes. The first two are low-pass, where byte
    // 5 is the family index 1, and the last two are high-pass, where byte 4 is the slope index 5.
    for (int i = 0; i < 4; ++i) {
        const pagefixture::Sent& sent = m_sent5->requests.at(i);
        if (i < 2)
            QCOMPARE(sent.byte(5), 1);
        else
            QCOMPARE(sent.byte(4), 5);
    }

    // Slope and family bytes outside the tables leave the page's own.
    m_page5->passPanel()->updateFromDevice(pagefixture::crossoverRecord(100.0f, 9, 7, 5000.0f, 9, 7));
    QVERIFY(keepsTheEdits(5));
    // The frequency of the same record is still taken. An unusable slope or family byte does not
    // discard the whole record.
    QCOMPARE(manager->getPoint(5, HIGH_PASS_POINT_KEY)->freq, 100.0f);
}

// The switch reports the wanted view through a signal, and setBalanceMode() puts a page into it.
// The test calls the setter on both pages in place of the main window.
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
        // In this view a band can change its gain only: its handle moves up and down, and of the
        // two edits checked here the frequency is locked and the gain stays open.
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

// The input view works with the first ten bands, so band 10 and band 11 are checked as the two
// sides of the limit.
void TestChannelPage::inputView()
{
    // The global flag, the page and its plot each hold a part of this view, and all three have to
    // be switched together, here and on the way back.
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
    // An 8 dB boost on band 20 would show clearly in the curve. The peak stays below 1 dB because
    // that band is left out of the sum, though its point is still in the model.
    manager->setPoint(2, 20, plotfixture::band(2000.0f, 8.0f, 2.0f));
    QVERIFY(peakOf(2) < 1.0f);
    emit m_page2->evt_freqTypeChanged(2, 3);  // low-pass at 300 Hz
    // The last sample is at the high end of the axis, far above 300 Hz, so the low-pass must have
    // pulled it down.
    QVERIFY(manager->curveData(2)->summedCurve().dB.back() < -6.0f);

    inputAndOutputMode = false;
    m_page2->setInputAndOutput(false);
    m_page2->curve()->setInputAndOutput(false);
    QVERIFY(m_page2->curveConfig()->row(11)->gainEdit()->isEnabled());
    QVERIFY(!plot->handle(11)->isHidden());
}

// A reset of everything concerns all pages, so the editor only announces it and asks for a read of
// the device. The resetting itself is done by clearZT() on each page.
void TestChannelPage::resetAllAsksEveryPage()
{
    // One band is switched off on each page, so that the reset has something visible to undo on
    // both.
    m_page2->curveConfig()->row(4)->onOffSwitch()->click();
    m_page5->curveConfig()->row(6)->onOffSwitch()->click();
    QSignalSpy clearAll(m_page2.get(), &WidgetTop_2::sigClearZT);
    m_page2->curveConfig()->on_resetAll();
    QCOMPARE(clearAll.count(), 1);
    QCOMPARE(m_sent2->systemFunctions, QVector<int>{ SYSTEM_FUNCTION_READ_OUTPUT_MODULES });
    // The main window answers with clearZT on every page.
    m_sent2->clear();
    m_sent5->clear();
    // The requests from the two switch clicks were emptied just before, so what is checked at the
    // end comes from the reset alone.
    m_page2->clearZT();
    m_page5->clearZT();
    QVERIFY(m_page2->curveConfig()->row(4)->onOffSwitch()->isOn());
    QVERIFY(m_page5->curveConfig()->row(6)->onOffSwitch()->isOn());
    QVERIFY(m_sent2->requests.isEmpty() && m_sent5->requests.isEmpty());
}

// The chain is a ring: one step back from the first Q edit lands on its last member.
void TestChannelPage::focusChainEndsWithTheCrossovers()
{
    UIGlobalConfig* config = UIGlobalConfig::instance();
    config->activateFocusPage(2);
    QTRY_VERIFY_WITH_TIMEOUT(m_page2->curveConfig()->row(1)->qEdit()->hasFocus(), 2000);
    // Listed backwards, as focusPrevious() meets them. Going forward, band 31's frequency edit is
    // followed by the high-pass family, the high-pass frequency, the low-pass family and the
    // low-pass frequency, and then the ring closes at band 1.
    QWidget* expected[] = { editOf(m_page2->passPanel()->lowFrequencyGroup()), m_page2->passPanel()->lowFamilyList(),
                            editOf(m_page2->passPanel()->highFrequencyGroup()),
                            m_page2->passPanel()->highFamilyList(), m_page2->curveConfig()->row(31)->freqEdit() };
    for (QWidget* widget : expected) {
        config->focusPrevious();
        QTRY_VERIFY_WITH_TIMEOUT(widget->hasFocus(), 2000);
    }
}

// Texts are looked up when they are set, so installing a translator is not enough: each widget has
// to set its texts again.
void TestChannelPage::englishTexts()
{
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    QCoreApplication::installTranslator(&english);
    m_page2->balanceShow()->retranslateUi();
    m_page2->curveConfig()->retranslateUi();
    // Setting the switch to the value it already has makes it look up its text again without
    // changing its state.
    m_page2->balanceSwitch()->setValue(uint8_t(m_page2->balanceSwitch()->value()));
    const QString toggle = m_page2->balanceSwitch()->text();
    QCoreApplication::removeTranslator(&english);

    // The labels keep the English text they were given, so they can still be read after the
    // translator has been removed.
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

// Every path a band value takes (slider, typed, stepped, plot drag, Q arrow, device or
// preset record): the text shown, the model, the write sent and the preset caches'
// codes all hold one value.
void TestChannelPage::valuePathsAgree_data()
{
    // The meaning of input depends on the path: a gain in decibels for the slider, the typed
    // number for an edit, an index into the list of offsets for "drag". The other paths do not
    // read it.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("band");
    QTest::addColumn<float>("input");
    QTest::addColumn<float>("freq");  // NaN: whatever the path gives
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    // NaN marks a column whose result depends on pixels. The test then skips the fixed expectation
    // but still compares every copy of the value with the others.
    const float any = std::numeric_limits<float>::quiet_NaN();
    // Gains are kept to a tenth, so 3.57 becomes 3.6 and 1.95 becomes 2.0.
    QTest::newRow("slider 3.57 dB") << "slider" << 4 << 3.57f << 40.0f << 3.6f << 4.3f;
    QTest::newRow("slider 1.95 dB") << "slider" << 4 << 1.95f << 40.0f << 2.0f << 4.3f;
    QTest::newRow("slider, then Up") << "slider up" << 4 << 3.57f << 40.0f << 3.7f << 4.3f;
    QTest::newRow("typed 1.95 dB") << "gain" << 6 << 1.95f << 63.0f << 2.0f << 4.3f;
    QTest::newRow("typed 1234.56 Hz") << "freq" << 19 << 1234.56f << 1234.6f << 0.0f << 4.3f;
    // From 10000 Hz up, frequencies are kept in whole hertz, so 12345.6 becomes 12346. Below that
    // they keep one decimal, as 1234.56 does in becoming 1234.6.
    QTest::newRow("typed 12345.6 Hz") << "freq" << 29 << 12345.6f << 12346.0f << 0.0f << 4.3f;
    QTest::newRow("typed Q 4.36") << "q" << 8 << 4.36f << 100.0f << 0.0f << 4.4f;
    QTest::newRow("Q stepped down") << "q down" << 8 << 0.0f << 100.0f << 0.0f << 4.2f;
    QTest::newRow("dragged to the top") << "drag" << 12 << 0.0f << 250.0f << 12.0f << 4.3f;
    QTest::newRow("dragged to the bottom") << "drag" << 12 << 1.0f << 250.0f << -12.0f << 4.3f;
    QTest::newRow("band 1 dragged to the left edge") << "drag" << 1 << 2.0f << 19.7f << any << 4.3f;
    QTest::newRow("band 31 dragged to the right edge") << "drag" << 31 << 3.0f << 20600.0f << any << 4.3f;
    QTest::newRow("band 10 dragged on the plot") << "drag" << 10 << 4.0f << any << any << 4.3f;
    // To a pixel whose gain lies from x.x5 up to the next tenth (1.95 dB is shown 2.0).
    QTest::newRow("dragged between tenths") << "drag tenths" << 14 << 0.0f << 400.0f << any << 4.3f;
    QTest::newRow("Q arrow") << "arrow" << 10 << 0.0f << 160.0f << 0.0f << any;
    // Every field of this record lies above its range and must end at the upper limit. Gain code
    // 255 would be 13.5 dB and Q code 255 would be 25.5, and they stop at 12 dB and 15.
    QTest::newRow("device record beyond every range") << "device" << 5 << 0.0f << 20600.0f << 12.0f << 15.0f;
}

void TestChannelPage::valuePathsAgree()
{
    QFETCH(QString, path);
    QFETCH(int, band);
    QFETCH(float, input);
    QFETCH(float, freq);
    QFETCH(float, gain);
    QFETCH(float, q);
    WidgetCurveConfigItem* row = m_page2->curveConfig()->row(band);
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    PushButtonEQ* handle = plot->handle(band);
    if (path.startsWith("slider")) {
        // The slider is set in hundredths of a decibel, so 3.57 becomes 357. Rounding matters
        // because a float product can fall just short of the whole number.
        row->slider()->setValue(qRound(input * 100));
        if (path.endsWith("up"))
            QTest::keyClick(row->gainEdit(), Qt::Key_Up);
    } else if (path == "gain" || path == "freq" || path == "q") {
        LineEditNum* edit = path == "gain" ? row->gainEdit() : path == "freq" ? row->freqEdit() : row->qEdit();
        // QString::number() gives six significant digits, so the text is 1234.56 and not the
        // longer decimal expansion of the nearest float.
        pagefixture::type(edit, QString::number(double(input)));
    } else if (path == "q down") {
        QTest::keyClick(row->qEdit(), Qt::Key_Down);
    } else if (path == "drag") {
        // The first four offsets reach far past one edge of the plot each, so they test the limits
        // at 12 dB, -12 dB, 19.7 Hz and 20600 Hz. The last one ends inside the plot.
        const QPoint offsets[] = { { 0, -300 }, { 0, 300 }, { -900, 0 }, { 900, 0 }, { 23, -37 } };
        const QPoint grab = centreOf(handle);
        drag(handle, grab, { grab + offsets[int(input)] / 2, grab + offsets[int(input)] });
    } else if (path == "drag tenths") {
        CurveData* data = plot->curveData();
        const int centreY = handle->anchorPos().y() + handle->height() / 2;
        // The part of a gain beyond its last full tenth: 1.95 dB is 19.5 tenths and gives 0.5.
        // Because floor() rounds down, this also works for gains below zero.
        const auto above = [&](int dy) {
            const double tenths = data->yToDb(centreY + dy) * 10;
            return tenths - std::floor(tenths);
        };
        // Climbs pixel by pixel to the first height whose gain rounds up to the next tenth. The
        // bound of 0.95 keeps clear of values that are nearly a full tenth already, where rounding
        // up and cutting off would be hard to tell apart.
        int dy = -1;
        while (dy > -60 && !(above(dy) >= 0.5 && above(dy) < 0.95))
            --dy;
        const QPoint grab = centreOf(handle);
        drag(handle, grab, { grab + QPoint(0, dy) });
        // Read again from where the handle really stands after the drag. If the search ended
        // without a match, or the handle stopped elsewhere, the next check reports it instead of
        // passing without testing the rounding.
        const double dB = data->yToDb(handle->anchorPos().y() + handle->height() / 2);
        QVERIFY2(dB * 10 - std::floor(dB * 10) >= 0.5, qPrintable(QString::number(dB)));
        gain = float(std::round(dB * 10) / 10);
    } else if (path == "arrow") {
        // A drag without moves is a plain click. It selects the band, which brings up the readout
        // and its arrows, and the arrow can then be pressed.
        drag(handle, centreOf(handle), {});
        PushButtonQ* left = plot->infoShowGroup()->leftButton();
        const QPoint grab = left->mapToGlobal(QPoint(3, 3));
        drag(left, grab, { grab + QPoint(1, 0) });
    } else if (path == "device") {
        pagefixture::DeviceBands device;
        for (int b = 0; b < 31; ++b)
            device.bands[b].setFrequency(START_HZ[b]);
        // An infinite frequency and the largest byte values must be limited on the way into the
        // model, before anything is shown or sent.
        device.bands[band - 1] = pagefixture::bandRecord(std::numeric_limits<float>::infinity(), 255, 255);
        m_page2->curveConfig()->updateFromDevice(device.bands, 0);
        QVERIFY(m_sent2->requests.isEmpty());
        // Selected, its arrows stand at the highest Q, either side of the handle.
        drag(handle, centreOf(handle), {});
        InfoShowGroup* readout = plot->infoShowGroup();
        QCOMPARE(readout->currentKey(), band);
        QVERIFY(!readout->leftButton()->isHidden() && !readout->rightButton()->isHidden());
        QVERIFY(readout->leftButton()->geometry().right() < handle->x());
        QVERIFY(readout->rightButton()->x() > handle->geometry().right());
        QVERIFY(m_sent2->requests.isEmpty());
        // What the next edit sends.
        QTest::keyClick(row->gainEdit(), Qt::Key_Return);
    }

    // A copy, so that all later checks compare with the same values.
    const CurveInfo point = *CurveDataManager::instance()->getPoint(2, band);
    if (!std::isnan(freq))
        QCOMPARE(point.freq, freq);
    if (!std::isnan(gain))
        QCOMPARE(point.gain, gain);
    if (!std::isnan(q))
        QCOMPARE(point.Q, q);
    // Shown as stored.
    QCOMPARE(row->gainEdit()->text(), QString::number(double(point.gain), 'f', 1));
    QCOMPARE(row->qEdit()->text(), QString::number(double(point.Q), 'f', 1));
    // The edit shows no decimals from 10000 Hz up, which fits the whole hertz stored there:
    // "12346", but "1234.6".
    QCOMPARE(row->freqEdit()->text(), QString::number(double(point.freq), 'f', point.freq >= 10000.0f ? 0 : 1));
    // The slider's value() is in decibels, although setValue() above takes hundredths.
    QCOMPARE(row->slider()->value(), point.gain);
    // Sent as stored, with the codes the preset caches give the stored point.
    QVERIFY(!m_sent2->requests.isEmpty());
    // Each move of a drag sends a write of its own, so the last request is the one that must match
    // the final state.
    const pagefixture::Sent& sent = m_sent2->requests.last();
    QCOMPARE(sent.attrId, idBase(2) + 8 + band - 1);
    const EqBandSettings cached = bandSettings(point.freq, point.gain, point.Q);
    // The first six bytes are the frequency, then the gain code and the Q code. Comparing them raw
    // catches a difference that a decoded and rounded value could hide.
    QCOMPARE(sent.payload.left(6), QByteArray(reinterpret_cast<const char*>(cached.bytes), 6));
    // Turning the codes back must give exactly the stored point, or a saved preset would come back
    // slightly changed.
    QCOMPARE(bandGainFromCode(cached.gainCode()), point.gain);
    QCOMPARE(bandQFromCode(cached.qCode()), point.Q);
    // The readout, where it shows the band, reads the same.
    InfoShowGroup* readout = plot->infoShowGroup();
    // Not every path selects its band, so the readout may be hidden or on another one. It always
    // has one decimal for the frequency, also where the row's edit shows whole hertz.
    if (readout->isShown() && readout->currentKey() == band) {
        QCOMPARE(readout->label()->text(), QString("F:%1Hz. G:%2dB. Q:%3")
                                               .arg(double(point.freq), 0, 'f', 1)
                                               .arg(double(point.gain), 0, 'f', 1)
                                               .arg(double(point.Q), 0, 'f', 1));
    }
}

// A drag changes only what moved: straight up keeps every band's frequency, sideways
// keeps its gain.
void TestChannelPage::draggingKeepsWhatDidNotMove()
{
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    CurveDataManager* manager = CurveDataManager::instance();
    // All bands are tried because a pixel column seldom matches a band's frequency exactly.
    // Working the frequency out again from the handle's position would shift some of them.
    for (int band = 1; band <= 31; ++band) {
        PushButtonEQ* handle = plot->handle(band);
        const QPoint grab = centreOf(handle);
        m_sent2->clear();
        drag(handle, grab, { grab + QPoint(0, -7), grab + QPoint(0, -19) });
        QCOMPARE(manager->getPoint(2, band)->freq, START_HZ[band - 1]);
        QVERIFY(manager->getPoint(2, band)->gain > 1.0f);
        // One write for each of the two moves, counted for this band alone because the collector
        // was emptied before the drag.
        QCOMPARE(m_sent2->requests.size(), 2);
        QCOMPARE(m_sent2->requests.last().frequency(), START_HZ[band - 1]);
    }
    m_page2->curveConfig()->row(10)->gainEdit()->setFocus();
    pagefixture::type(m_page2->curveConfig()->row(10)->gainEdit(), "3");
    PushButtonEQ* handle = plot->handle(10);
    const QPoint grab = centreOf(handle);
    drag(handle, grab, { grab + QPoint(9, 0), grab + QPoint(17, 0) });
    QVERIFY(manager->getPoint(2, 10)->freq > 160.0f);
    QCOMPARE(manager->getPoint(2, 10)->gain, 3.0f);
}

// Channels 13 to 16: the high-pass handle reaches the plot's left edge, which is off;
// the low-pass handle stops at the high-pass. Nothing goes out at 0 Hz.
void TestChannelPage::crossoverDragsOfChannels13To16()
{
    // A page of its own, since the two shared pages are for channels outside this range.
    WidgetTop_2 page(idBase(14), 14, 31);
    Collector sent(&page);
    QVERIFY(showExposed(&page));
    WidgetPass_2* panel = page.passPanel();
    // The filters are set apart first, at 100 Hz and 5000 Hz, so that the low-pass has a way to
    // travel before it meets the high-pass.
    pagefixture::type(editOf(panel->highFrequencyGroup()), "100");
    pagefixture::type(editOf(panel->lowFrequencyGroup()), "5000");
    WidgetOnPainting* plot = page.curve()->onPainting();

    sent.clear();
    PushButtonEQ* low = plot->handle(LOW_PASS_POINT_KEY);
    drag(low, centreOf(low), { centreOf(low) + QPoint(-10, 0), centreOf(low) + QPoint(-900, 0) });
    QVERIFY(!sent.requests.isEmpty());
    // Each write on the way is checked and not just the last, because the device would act on a
    // value that went too low in between. The low-pass id is 567 + 6 = 573.
    for (const pagefixture::Sent& request : qAsConst(sent.requests)) {
        QCOMPARE(request.attrId, idBase(14) + 6);
        QVERIFY(request.frequency() >= 100.0f);
    }
    QCOMPARE(sent.requests.last().frequency(), 100.0f);
    QCOMPARE(editOf(panel->lowFrequencyGroup())->text(), QString("100.0Hz"));
    QCOMPARE(editOf(panel->highFrequencyGroup())->text(), QString("100.0Hz"));
    QCOMPARE(CurveDataManager::instance()->getPoint(14, LOW_PASS_POINT_KEY)->freq, 100.0f);

    sent.clear();
    PushButtonEQ* high = plot->handle(HIGH_PASS_POINT_KEY);
    drag(high, centreOf(high), { centreOf(high) + QPoint(-10, 0), centreOf(high) + QPoint(-900, 0) });
    // The handle goes to the position of 0 Hz, while the model and the writes stop at 19.6 Hz,
    // which the edit shows as OFF.
    QCOMPARE(high->anchorPos().x(), int(plot->curveData()->hzToX(0.0f) - 8));
    QVERIFY(!sent.requests.isEmpty());
    QCOMPARE(sent.requests.last().attrId, idBase(14) + 5);
    QCOMPARE(sent.requests.last().frequency(), 19.6f);
    for (const pagefixture::Sent& request : qAsConst(sent.requests))
        QVERIFY(request.frequency() >= 19.6f);
    QCOMPARE(editOf(panel->highFrequencyGroup())->text(), QString("OFF"));
    QCOMPARE(CurveDataManager::instance()->getPoint(14, HIGH_PASS_POINT_KEY)->freq, 19.6f);
    QCOMPARE(editOf(panel->lowFrequencyGroup())->text(), QString("100.0Hz"));
}

// Showing a page, switching pages and views, and a device read-back (or a preset, which
// comes the same way) move the handles but select nothing: the readout stays on the
// band the user chose, or hidden, and never beside a hidden handle.
void TestChannelPage::readoutStaysOnTheSelectedBand()
{
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    InfoShowGroup* readout = plot->infoShowGroup();
    // The band the readout is on, or 0 when it is hidden. Bands count from 1, so 0 cannot be
    // mistaken for one.
    const auto shownOn = [readout]() { return readout->label()->isHidden() ? 0 : readout->currentKey(); };
    const auto switchPages = [this]() {
        m_page2->hide();
        m_page5->show();
        m_page5->hide();
        m_page2->show();
    };
    // Sets the flag before the page and the plot, in the same order as inputView().
    const auto switchViews = [this](bool input) {
        inputAndOutputMode = input;
        m_page2->setInputAndOutput(input);
        m_page2->curve()->setInputAndOutput(input);
    };
    // Band 7 and band 20 read back moved, each time to another place.
    float readBackHz = 90.0f;
    // Each call adds 10 Hz before it sends: the first gives band 7 at 100 Hz and band 20 at 1000
    // Hz, the second 110 and 1100. Gain code 160 is 4 dB and 80 is -4 dB. With equal values the
    // handles would not move, and a readout left behind would go unnoticed.
    const auto readBack = [&]() {
        pagefixture::DeviceBands device;
        for (int b = 0; b < 31; ++b)
            device.bands[b] = pagefixture::bandRecord(START_HZ[b], 120, 43);
        readBackHz += 10.0f;
        device.bands[6] = pagefixture::bandRecord(readBackHz, 160, 43);
        device.bands[19] = pagefixture::bandRecord(readBackHz * 10, 80, 43);
        m_page2->curveConfig()->updateFromDevice(device.bands, 0);
    };

    // None selected.
    QCOMPARE(shownOn(), 0);
    switchPages();
    QCOMPARE(shownOn(), 0);
    switchViews(true);
    switchViews(false);
    QCOMPARE(shownOn(), 0);
    readBack();
    QCOMPARE(shownOn(), 0);
    QVERIFY(readout->leftButton()->isHidden() && readout->rightButton()->isHidden());

    // Band 7 selected on the plot, band 20 from its row.
    PushButtonEQ* seven = plot->handle(7);
    drag(seven, centreOf(seven), {});
    QCOMPARE(shownOn(), 7);
    switchPages();
    QCOMPARE(shownOn(), 7);
    // After a device read-back: beside band 7 where it now stands, with its new values.
    const QPoint before = seven->pos();
    readBack();
    // Makes sure that the handle really moved, or the position checks below would prove nothing.
    QVERIFY(seven->pos() != before);
    QCOMPARE(shownOn(), 7);
    QCOMPARE(readout->currentHandle(), seven);
    // This is the second read-back, so the text must give 110.0 Hz.
    QCOMPARE(readout->label()->text(), QString("F:%1Hz. G:4.0dB. Q:4.3").arg(double(readBackHz), 0, 'f', 1));
    QVERIFY(readout->leftButton()->geometry().right() < seven->x());
    QVERIFY(readout->rightButton()->x() > seven->geometry().right());
    QCOMPARE(readout->leftButton()->y(), seven->y());
    QVERIFY(m_page5->curve()->onPainting()->infoShowGroup()->label()->isHidden());
    switchViews(true);
    // Band 7 is among the first ten, so its handle stays visible in the input view and the readout
    // stays with it.
    QCOMPARE(shownOn(), 7);
    switchViews(false);
    m_page2->curveConfig()->row(20)->gainEdit()->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(shownOn(), 20, 2000);
    switchPages();
    QCOMPARE(shownOn(), 20);
    switchViews(true);
    // Band 20 has no visible handle in this view, so the readout disappears. The selection itself
    // is kept: going back to the other view brings the readout up on band 20 again.
    QCOMPARE(shownOn(), 0);
    QVERIFY(readout->leftButton()->isHidden() && readout->rightButton()->isHidden());
    m_page2->hide();
    m_page2->show();
    QCOMPARE(shownOn(), 0);
    // Band 20's handle is hidden in the input view: the read-back shows nothing beside it.
    readBack();
    QCOMPARE(shownOn(), 0);
    QVERIFY(readout->leftButton()->isHidden() && readout->rightButton()->isHidden());
    switchViews(false);
    QCOMPARE(shownOn(), 20);
    QVERIFY(!readout->leftButton()->isHidden());
    // After the third read-back band 20 is at 120 * 10 = 1200 Hz, so the values read while it was
    // hidden are the ones shown.
    QCOMPARE(readout->label()->text(), QString("F:%1Hz. G:-4.0dB. Q:4.3").arg(double(readBackHz * 10), 0, 'f', 1));
}

// The readout and the handle numbers never overlap each other or the axis labels, on
// the default page and with close bands, in both languages.
void TestChannelPage::readoutAndHandleNumbersKeepApart_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("english");
    // Each layout runs once in either language, since longer or shorter texts change the size of
    // the readout.
    for (const char* layout : { "start", "third octaves", "close bands" }) {
        QTest::addRow("%s", layout) << QString(layout) << false;
        QTest::addRow("%s, English", layout) << QString(layout) << true;
    }
}

void TestChannelPage::readoutAndHandleNumbersKeepApart()
{
    QFETCH(QString, layout);
    QFETCH(bool, english);
    QTranslator translator;
    // Loaded for every row, so a missing translation file fails the test even where English is not
    // installed.
    QVERIFY(translator.load(":/res/tr/english.qm"));
    if (english)
        QCoreApplication::installTranslator(&translator);
    pagefixture::DeviceBands device;
    // Fills all bands at 0 dB and Q 4.3, so a layout only has to replace the ones it moves. The
    // "start" layout sends no record and uses the page as init() left it.
    for (int b = 0; b < 31; ++b)
        device.bands[b] = pagefixture::bandRecord(START_HZ[b], 120, 43);
    if (layout == "third octaves") {
        // As the simulated processor starts: 20 Hz to 20 kHz in exact thirds of an octave.
        for (int b = 0; b < 31; ++b)
            device.bands[b] = pagefixture::bandRecord(float(20.0 * std::pow(1000.0, b / 30.0)), 120, 7);
        m_page2->curveConfig()->updateFromDevice(device.bands, 0);
    } else if (layout == "close bands") {
        // bands[b - 1] is band b, so this puts 400 to 450 Hz on bands 12 to 17. Band 15 gets code
        // 150, a gain of 3 dB, and stands out from the row at 0 dB.
        for (int b = 12; b <= 17; ++b)  // bands 13 to 18 ten hertz apart, one raised
            device.bands[b - 1] = pagefixture::bandRecord(400.0f + 10 * (b - 12), b == 15 ? 150 : 120, 43);
        device.bands[0] = pagefixture::bandRecord(19.7f, 150, 43);  // beside the gain labels
        device.bands[27] = pagefixture::bandRecord(10000.0f, 90, 43);
        device.bands[28] = pagefixture::bandRecord(10300.0f, 90, 43);
        device.bands[29] = pagefixture::bandRecord(10600.0f, 90, 43);
        device.bands[30] = pagefixture::bandRecord(20600.0f, 240, 43);  // top right corner
        m_page2->curveConfig()->updateFromDevice(device.bands, 0);
        // The crossovers are placed on frequencies that bands already use, which crowds two more
        // handle numbers into the same places.
        m_page2->passPanel()->updateFromDevice(pagefixture::crossoverRecord(400.0f, 3, 0, 10300.0f, 3, 0));
    }
    WidgetOnPainting* plot = m_page2->curve()->onPainting();
    InfoShowGroup* readout = plot->infoShowGroup();
    QVERIFY(!plot->axisLabelRects().isEmpty());
    for (int band = 1; band <= 31; ++band) {
        // A click on each band in turn, because the readout moves with the selection and has to
        // find free room beside every one of them.
        drag(plot->handle(band), centreOf(plot->handle(band)), {});
        QCOMPARE(readout->currentKey(), band);
        QVERIFY(!readout->label()->isHidden());
        QVector<QPair<QString, QRect>> rects;
        rects.append({ "readout", readout->label()->geometry() });
        // Takes in the crossover handles as well as the bands. Hidden handles are left out, as
        // their numbers are not drawn.
        for (PushButtonEQ* handle : plot->findChildren<PushButtonEQ*>()) {
            if (!handle->isHidden())
                rects.append({ handle->text(), handle->numberRect() });
        }
        const QStringList found = overlaps(rects);
        QVERIFY2(found.isEmpty(), qPrintable(QString("band %1: %2").arg(band).arg(found.join(' '))));
        // Kept apart from the check above, because only collisions with an axis label matter here
        // and not those of the labels with each other.
        for (const QRect& label : plot->axisLabelRects()) {
            for (const auto& rect : qAsConst(rects))
                QVERIFY2(!label.intersects(rect.second), qPrintable(QString("band %1: %2 on an axis label")
                                                                         .arg(band).arg(rect.first)));
        }
        // Making room must not push the readout over the edge of the plot, where it would be cut
        // off.
        QVERIFY(plot->rect().contains(readout->label()->geometry()));
    }
    QCoreApplication::removeTranslator(&translator);
}

QTEST_MAIN(TestChannelPage)
#include "tst_channelpage.moc"
