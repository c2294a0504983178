/*
 * Drives one crossover panel per test through its lists, step buttons, edits, slider and slots,
 * and checks that three views of the same filter agree: the point stored in CurveDataManager, the
 * text in the edit and the requests the Collector caught. Each test starts with build, which fills
 * the model for a page, creates the panel and then attaches the collector; cleanup drops both and
 * restores the global tables. Attribute ids follow from the page, 40 * page + 12 for the high-pass
 * and one more for the low-pass, so page 5 sends 212 and 213.
 */
#include "controls/combobox.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/slider.h"
#include "controls/widgetslidergroup.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/pagefixture.h"
#include "eq/widgetpass_2.h"
#include "support/logcapture.h"

#include <QTranslator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using pagefixture::Collector;
using pagefixture::editOf;
using pagefixture::type;

// Lets a whole record travel through a QVariant, which addColumn and QFETCH need for a type of the
// program's own. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CrossoverSettings)

namespace {

// These keys select a point in the model and are also the argument of the panel's point signals
// and slots, so the tests compare signal arguments with them directly.
constexpr int HIGH = HIGH_PASS_POINT_KEY;
constexpr int LOW = LOW_PASS_POINT_KEY;

} // namespace

// The crossover panel: every user change stored and sent once per filter, the pushes
// between the two filters, device records and speaker-type presets that send nothing.
class TestCrossoverPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void startsOffWithoutSending();
    void stepButtonsAndLists();
    void frequencyEditsPushTheOtherFilter();
    void deviceRecord_data();
    void deviceRecord();
    void deviceRecordSetsTheHighPassFloor_data();
    void deviceRecordSetsTheHighPassFloor();
    void speakerTypePresets_data();
    void speakerTypePresets();
    void speakerTypeConstantsTakenIn_data();
    void speakerTypeConstantsTakenIn();
    void followsTheDraggedHandles();
    void frequencyEditShowsItsWholeValue_data();
    void frequencyEditShowsItsWholeValue();
    void editsStayInsideTheRange_data();
    void editsStayInsideTheRange();
    void sliderTakesTheShownFrequency();
    void englishTexts();

private:
    // The returned pointer is borrowed: m_panel keeps ownership, and the pointer is dead once
    // cleanup has run.
    WidgetPass_2* build(int page);
    // Reads the page of the last build, so build has to come first. The reference leads to the
    // manager's own point; copy it before changing a field, as followsTheDraggedHandles does.
    const CurveInfo& point(int key) const { return *CurveDataManager::instance()->getPoint(m_page, key); }

    int m_page = 0;
    std::unique_ptr<WidgetPass_2> m_panel;
    // Declared after m_panel so that it is destroyed before the panel it was given; cleanup resets
    // the two in the same order.
    std::unique_ptr<Collector> m_sent;
};

void TestCrossoverPanel::initTestCase()
{
    // Qt Test runs this once before the first test, so the resources are in place before any panel
    // is built.
    pagefixture::loadResources();
}

// Runs after every test function and after each data row, so rows do not inherit a panel or a
// changed global from the row before.
void TestCrossoverPanel::cleanup()
{
    m_sent.reset();
    m_panel.reset();
    // Taken by reference so that the assignment reaches the table itself. The high-pass floor test
    // writes entries here.
    for (int& type : freqTypeTable)
        type = 5;
    // Undoes the setCrossoverLimit calls of the two speaker-type tests, whose constants would
    // otherwise stay for the rest of the run.
    deviceConstants = defaultDeviceConstants();
}

WidgetPass_2* TestCrossoverPanel::build(int page)
{
    m_page = page;
    // The page's points are created before the panel that works on them.
    CurveDataManager::instance()->createCurveData(page);
    m_panel.reset(new WidgetPass_2(40 * page + 12, page));
    // Attached after construction, so the collector sees nothing the constructor may send, only
    // what follows from show onwards.
    m_sent.reset(new Collector(m_panel.get()));
    // A hidden widget cannot take the keyboard focus that followsTheDraggedHandles waits for.
    m_panel->show();
    return m_panel.get();
}

void TestCrossoverPanel::startsOffWithoutSending()
{
    WidgetPass_2* panel = build(5);
    QCOMPARE(panel->size(), QSize(167, 404));
    QCOMPARE(point(LOW).pointClass, int(POINT_CLASS_LOW_PASS));
    // Each filter is off at its own end of the range: the low-pass at 20600 Hz and the high-pass
    // at 19.6 Hz. These are ordinary stored frequencies, and only the edit turns them into "OFF".
    QCOMPARE(point(LOW).freq, 20600.0f);
    QCOMPARE(point(LOW).drawType, 5);
    QCOMPARE(point(HIGH).pointClass, int(POINT_CLASS_HIGH_PASS));
    QCOMPARE(point(HIGH).freq, 19.6f);
    QCOMPARE(point(HIGH).drawType, 6);
    QCOMPARE(point(HIGH).Q, 0.64f);
    QCOMPARE(point(HIGH).slope, 3);
    QCOMPARE(editOf(panel->highFrequencyGroup())->text(), QString("OFF"));
    QCOMPARE(editOf(panel->lowFrequencyGroup())->text(), QString("OFF"));
    // The lists do not follow the model until refreshFromModel. The list index is dB / 6 - 1, so
    // the stored slope 3 is 24 dB, while the fresh list still stands on index 0, 6 dB.
    QCOMPARE(panel->highSlopeList()->currentText(), QString("6dB"));
    panel->refreshFromModel();
    QCOMPARE(panel->highSlopeList()->currentText(), QString("24dB"));
    QCOMPARE(panel->lowFamilyList()->currentText(), QString("宁克"));
    QVERIFY(m_sent->requests.isEmpty());
    const QList<QWidget*> focus = panel->focusWidgets();
    // The comparison covers the order as well as the members. The extra parentheses keep the
    // commas in the braces from splitting the macro's arguments.
    QCOMPARE(focus, (QList<QWidget*>{ panel->highFamilyList(), editOf(panel->highFrequencyGroup()),
                                      panel->lowFamilyList(), editOf(panel->lowFrequencyGroup()) }));
}

void TestCrossoverPanel::stepButtonsAndLists()
{
    WidgetPass_2* panel = build(5);
    // Brings the slope list to the stored 24 dB; without it the step to the right below would
    // start from 6 dB.
    panel->refreshFromModel();
    panel->stepButton(0)->click();  // family left, on the first entry
    QVERIFY(m_sent->requests.isEmpty());

    panel->stepButton(5)->click();  // high-pass slope right: 24 -> 30 dB
    QCOMPARE(m_sent->requests.size(), 1);
    // A reference into the collector's list, so it must not be used after the clear further down.
    const pagefixture::Sent& sent = m_sent->requests.first();
    QCOMPARE(sent.valueType, 13);
    QCOMPARE(sent.attrId, 212);
    QCOMPARE(sent.command, 0xB7);
    // Every request carries the whole filter, not just the changed part: the frequency first, then
    // the slope index in byte 4 and the family in byte 5.
    QCOMPARE(sent.payload.size(), 6);
    QCOMPARE(sent.frequency(), 19.6f);
    QCOMPARE(sent.byte(4), 4);
    QCOMPARE(sent.byte(5), 0);
    // The draw type is not the slope index plus a constant: index 3 draws as 6 and index 4 as 11.
    QCOMPARE(point(HIGH).drawType, 11);
    QCOMPARE(panel->highSlopeList()->currentText(), QString("30dB"));

    panel->lowSlopeList()->setCurrentIndex(7);
    // Choosing the last slope is itself a user change, so whatever it sent is dropped before the
    // step beyond the end is tried.
    m_sent->clear();
    panel->stepButton(7)->click();  // low-pass slope right on 48 dB
    QVERIFY(m_sent->requests.isEmpty());

    panel->lowFamilyList()->setCurrentIndex(1);  // "贝塞尔"
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(m_sent->requests.first().attrId, 213);
    QCOMPARE(m_sent->requests.first().byte(5), 1);
    // The family change sends the slope along, still index 7 for the 48 dB chosen above. The
    // stored Q changes with the family too.
    QCOMPARE(m_sent->requests.first().byte(4), 7);
    QCOMPARE(point(LOW).Q, 0.72f);
    QCOMPARE(point(LOW).family, 1);
}

void TestCrossoverPanel::frequencyEditsPushTheOtherFilter()
{
    WidgetPass_2* panel = build(5);
    // emit expands to nothing, so this is a plain call, and both preset requests are collected
    // before the next line.
    emit panel->on_freqTypeChanged(5, 2);  // high-pass 300 Hz, low-pass 2200 Hz
    QCOMPARE(m_sent->requests.size(), 2);
    m_sent->clear();

    type(editOf(panel->highFrequencyGroup()), "5000");
    // How often the low-pass is repeated is left open. What counts is that the high-pass goes
    // first and that each further request lifts the low-pass from 2200 to 5000 Hz.
    QVERIFY(m_sent->requests.size() >= 2);
    QCOMPARE(m_sent->requests.first().attrId, 212);
    QCOMPARE(m_sent->requests.first().frequency(), 5000.0f);
    for (int i = 1; i < m_sent->requests.size(); ++i) {
        QCOMPARE(m_sent->requests.at(i).attrId, 213);
        QCOMPARE(m_sent->requests.at(i).frequency(), 5000.0f);
    }
    QCOMPARE(point(LOW).freq, 5000.0f);
    QCOMPARE(point(HIGH).freq, 5000.0f);

    // Right after a preset a low-pass below the high-pass lowers the high-pass first.
    emit panel->on_freqTypeChanged(5, 2);
    m_sent->clear();
    type(editOf(panel->lowFrequencyGroup()), "100");
    QVERIFY(m_sent->requests.size() >= 2);
    QCOMPARE(m_sent->requests.first().attrId, 212);
    QCOMPARE(m_sent->requests.first().frequency(), 100.0f);
    QCOMPARE(m_sent->requests.last().attrId, 213);
    QCOMPARE(m_sent->requests.last().frequency(), 100.0f);

    // Once the high-pass has set the low-pass floor, a lower low-pass is clamped to it.
    type(editOf(panel->highFrequencyGroup()), "80");
    m_sent->clear();
    type(editOf(panel->lowFrequencyGroup()), "50");
    // One request only: 50 becomes 80, which no longer lies below the high-pass, so the other
    // filter needs no push.
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(m_sent->requests.first().attrId, 213);
    QCOMPARE(m_sent->requests.first().frequency(), 80.0f);
}

void TestCrossoverPanel::deviceRecord_data()
{
    // crossoverRecord takes the high-pass values first and then the low-pass ones, each group
    // starting with frequency and slope index. The expected columns hold what the panel should
    // make of them.
    QTest::addColumn<CrossoverSettings>("record");
    QTest::addColumn<float>("highHz");
    QTest::addColumn<float>("lowHz");
    QTest::addColumn<int>("highDrawType");
    QTest::addColumn<int>("highSlopeShown");  // list index, -1 none
    QTest::addColumn<QString>("highText");
    QTest::addColumn<QString>("lowText");
    QTest::addColumn<bool>("warned");
    QTest::newRow("in range") << pagefixture::crossoverRecord(80.0f, 7, 2, 3000.0f, 0, 1) << 80.0f << 3000.0f << 17
                              << 7 << "80.0Hz" << "3000.0Hz" << false;
    QTest::newRow("beyond both ends") << pagefixture::crossoverRecord(10.0f, 1, 0, 22000.0f, 1, 0) << 19.6f
                                      << 20600.0f << 4 << 1 << "OFF" << "OFF" << true;
    // An unknown slope leaves the drawn slope; the list shows no entry.
    QTest::newRow("slope 9") << pagefixture::crossoverRecord(100.0f, 9, 5, 5000.0f, 3, 0) << 100.0f << 5000.0f << 6
                             << -1 << "100.0Hz" << "5000.0Hz" << false;
    QTest::newRow("garbled frequencies") << pagefixture::crossoverRecord(qQNaN(), 3, 0, qQNaN(), 3, 0) << 19.6f
                                         << 20600.0f << 6 << 3 << "OFF" << "OFF" << true;
    // Not a finite number above 0: off, like a garbled one.
    const float inf = std::numeric_limits<float>::infinity();
    // A plain clamp would put an infinite high-pass at 20600 Hz, the top of the range. The row
    // expects 19.6 Hz instead, the off end of that filter.
    QTest::newRow("+inf") << pagefixture::crossoverRecord(inf, 3, 0, inf, 3, 0) << 19.6f << 20600.0f << 6 << 3 << "OFF"
                          << "OFF" << true;
    QTest::newRow("-inf") << pagefixture::crossoverRecord(-inf, 3, 0, -inf, 3, 0) << 19.6f << 20600.0f << 6 << 3
                          << "OFF" << "OFF" << true;
    // The low-pass tells this apart from clamping: -5 Hz turns it off at 20600 Hz, while the
    // positive 5 Hz in "crossed ends" is clamped to 19.6 Hz.
    QTest::newRow("-5 Hz") << pagefixture::crossoverRecord(-5.0f, 3, 0, -5.0f, 3, 0) << 19.6f << 20600.0f << 6 << 3
                           << "OFF" << "OFF" << true;
    QTest::newRow("0 Hz") << pagefixture::crossoverRecord(0.0f, 3, 0, 0.0f, 3, 0) << 19.6f << 20600.0f << 6 << 3
                          << "OFF" << "OFF" << true;
    // Beyond the other end, and between the edits' tenths.
    QTest::newRow("crossed ends") << pagefixture::crossoverRecord(30000.0f, 3, 0, 5.0f, 3, 0) << 20600.0f << 19.6f << 6
                                  << 3 << "20600Hz" << "19.6Hz" << true;
    QTest::newRow("one end beyond") << pagefixture::crossoverRecord(80.0f, 3, 0, 30000.0f, 3, 0) << 80.0f << 20600.0f
                                    << 6 << 3 << "80.0Hz" << "OFF" << true;
    // The ends belong to the range, so they read as off without a warning.
    QTest::newRow("the ends themselves") << pagefixture::crossoverRecord(19.6f, 3, 0, 20600.0f, 3, 0) << 19.6f
                                         << 20600.0f << 6 << 3 << "OFF" << "OFF" << false;
    // Rounding is not a warning either. Below 10000 Hz the value goes to the nearest tenth, 80.04
    // to 80.0, and from there on to a whole hertz, 12345.6 to 12346.
    QTest::newRow("between tenths") << pagefixture::crossoverRecord(80.04f, 3, 0, 12345.6f, 3, 0) << 80.0f << 12346.0f
                                    << 6 << 3 << "80.0Hz" << "12346Hz" << false;
}

void TestCrossoverPanel::deviceRecord()
{
    QFETCH(CrossoverSettings, record);
    QFETCH(float, highHz);
    QFETCH(float, lowHz);
    QFETCH(int, highDrawType);
    QFETCH(int, highSlopeShown);
    QFETCH(QString, highText);
    QFETCH(QString, lowText);
    QFETCH(bool, warned);
    WidgetPass_2* panel = build(6);
    // Created after build, so that only the signals caused by the record are counted.
    QSignalSpy moved(panel, &WidgetPass_2::evt_ConfigPFChanged);
    LogCapture log;
    panel->updateFromDevice(record);
    // Once for the record, whichever of its frequencies was taken in.
    QCOMPARE(log.count("Crossover: frequencies out of range"), warned ? 1 : 0);
    QVERIFY(m_sent->requests.isEmpty());
    // QCOMPARE allows floats a relative difference of about 1 in 100000. That still separates
    // 80.04 from 80.0 and 12345.6 from 12346, so an unrounded value fails.
    QCOMPARE(point(HIGH).freq, highHz);
    QCOMPARE(point(LOW).freq, lowHz);
    QCOMPARE(point(HIGH).drawType, highDrawType);
    QCOMPARE(panel->highSlopeList()->currentIndex(), highSlopeShown);
    QCOMPARE(editOf(panel->highFrequencyGroup())->text(), highText);
    QCOMPARE(editOf(panel->lowFrequencyGroup())->text(), lowText);
    // One signal per filter, low-pass first, even when a frequency was clamped or turned off.
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(0).at(0).toInt(), LOW);
    QCOMPARE(moved.at(1).at(0).toInt(), HIGH);
    QCOMPARE(panel->highPassFrequency(), highHz);
    QCOMPARE(panel->lowPassFrequency(), lowHz);

    // The next edit of either filter sends what the panel shows.
    for (Combobox* list : { panel->highFamilyList(), panel->lowFamilyList() })
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    // The modulo makes every list really change: the last entry wraps to 0, and an index of -1
    // would become 0 too. Setting the current index again would test nothing.
    QCOMPARE(m_sent->requests.size(), 2);
    QCOMPARE(m_sent->requests.at(0).frequency(), highHz);
    QCOMPARE(m_sent->requests.at(1).frequency(), lowHz);
}

void TestCrossoverPanel::deviceRecordSetsTheHighPassFloor_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("sent");
    // The same 500 Hz is typed in both channel 3 rows: type index 0 raises it to its floor of 1000
    // Hz, index 1 lets it through.
    QTest::newRow("channel 3, high") << 3 << 0 << "500" << 1000.0f;
    QTest::newRow("channel 3, mid") << 3 << 1 << "500" << 500.0f;
    // The 0 Hz floor of channels 13 to 16 is the plot's: the edit stops at its own
    // lowest frequency, off.
    QTest::newRow("channel 14") << 14 << 0 << "5" << 19.6f;
}

void TestCrossoverPanel::deviceRecordSetsTheHighPassFloor()
{
    QFETCH(int, page);
    QFETCH(int, typeIndex);
    QFETCH(QString, typed);
    QFETCH(float, sent);
    // Page p uses entry p - 1, and pages beyond the table have no entry to set. The entry is
    // written before the panel is built and the record arrives, since the floor depends on it.
    if (page <= FREQ_TYPE_TABLE_SIZE)
        freqTypeTable[page - 1] = typeIndex;
    WidgetPass_2* panel = build(page);
    // The low-pass is at the top of the range, so no typed value can push it and exactly one
    // request is expected.
    panel->updateFromDevice(pagefixture::crossoverRecord(2000.0f, 3, 0, 20600.0f, 3, 0));
    type(editOf(panel->highFrequencyGroup()), typed);
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(m_sent->requests.first().attrId, 40 * page + 12);
    QCOMPARE(m_sent->requests.first().frequency(), sent);
}

void TestCrossoverPanel::speakerTypePresets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("highHz");
    QTest::addColumn<float>("lowHz");
    // Types count from 1 here, one more than the indexes in freqTypeTable, where the floor test
    // has high as 0 and mid as 1. An expected 19.6 or 20600 means that the preset turns that
    // filter off.
    QTest::newRow("high") << 1 << 2200.0f << 20600.0f;
    QTest::newRow("mid") << 2 << 300.0f << 2200.0f;
    QTest::newRow("low") << 3 << 19.6f << 300.0f;
    QTest::newRow("mid-high") << 4 << 600.0f << 20600.0f;
    QTest::newRow("mid-low") << 5 << 19.6f << 1600.0f;
    QTest::newRow("full range") << 6 << 19.6f << 20600.0f;
}

void TestCrossoverPanel::speakerTypePresets()
{
    QFETCH(int, type);
    QFETCH(float, highHz);
    QFETCH(float, lowHz);
    WidgetPass_2* panel = build(5);
    // Neither 50 nor 8000 Hz occurs in a preset, so both frequencies must change for the test to
    // pass.
    panel->updateFromDevice(pagefixture::crossoverRecord(50.0f, 3, 0, 8000.0f, 3, 0));
    QSignalSpy moved(panel, &WidgetPass_2::evt_ConfigPFChanged);

    // The panel was built for page 5, so a change on page 7 must leave its model and signals
    // alone.
    panel->on_freqTypeChanged(7, type);  // another channel's strip
    QCOMPARE(point(HIGH).freq, 50.0f);
    QCOMPARE(moved.count(), 0);

    panel->on_freqTypeChanged(5, type);
    // The preset's filters go to the device, low-pass first, so that it holds them
    // whether or not it applies presets of its own.
    QCOMPARE(m_sent->requests.size(), 2);
    QCOMPARE(m_sent->requests.at(0).attrId, 213);
    QCOMPARE(m_sent->requests.at(0).frequency(), lowHz);
    QCOMPARE(m_sent->requests.at(1).attrId, 212);
    QCOMPARE(m_sent->requests.at(1).frequency(), highHz);
    QCOMPARE(m_sent->requests.at(1).byte(4), 3);
    m_sent->clear();
    QCOMPARE(point(HIGH).freq, highHz);
    QCOMPARE(point(LOW).freq, lowHz);
    QCOMPARE(panel->highPassFrequency(), highHz);
    QCOMPARE(panel->lowPassFrequency(), lowHz);
    QCOMPARE(point(HIGH).slope, 3);
    QCOMPARE(moved.count(), 2);

    // The presets follow the device's own constants.
    deviceConstants.setCrossoverLimit(4, 250.0f);
    // The constants are read at each call: in the "mid" row the same type is applied twice and
    // still yields the new 250 Hz. Both filters are sent again, although the low-pass stays at
    // 2200 Hz in that row.
    panel->on_freqTypeChanged(5, 2);
    QCOMPARE(point(HIGH).freq, 250.0f);
    QCOMPARE(m_sent->requests.size(), 2);
    QCOMPARE(m_sent->requests.at(1).frequency(), 250.0f);
}

// The constants are the device's: taken in as its records are.
void TestCrossoverPanel::speakerTypeConstantsTakenIn_data()
{
    QTest::addColumn<float>("highConstant");  // of the mid type
    QTest::addColumn<float>("lowConstant");
    QTest::addColumn<float>("highHz");
    QTest::addColumn<float>("lowHz");
    QTest::addColumn<QString>("texts");
    QTest::addColumn<bool>("warned");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("between tenths") << 250.04f << 12345.6f << 250.0f << 12346.0f << "250.0Hz 12346Hz" << false;
    QTest::newRow("beyond the ends") << 10.0f << 30000.0f << 19.6f << 20600.0f << "OFF OFF" << true;
    // The cast is needed because qQNaN returns a double, and Qt Test requires the streamed type to
    // match the float column exactly.
    QTest::newRow("not numbers") << float(qQNaN()) << inf << 19.6f << 20600.0f << "OFF OFF" << true;
}

void TestCrossoverPanel::speakerTypeConstantsTakenIn()
{
    QFETCH(float, highConstant);
    QFETCH(float, lowConstant);
    QFETCH(float, highHz);
    QFETCH(float, lowHz);
    QFETCH(QString, texts);
    QFETCH(bool, warned);
    WidgetPass_2* panel = build(5);
    // Entries 4 and 5 are the high-pass and low-pass constants of type 2. They are set before
    // on_freqTypeChanged, which reads them.
    deviceConstants.setCrossoverLimit(4, highConstant);
    deviceConstants.setCrossoverLimit(5, lowConstant);
    LogCapture log;
    panel->on_freqTypeChanged(5, 2);
    QCOMPARE(log.count("Crossover: frequencies out of range"), warned ? 1 : 0);
    QCOMPARE(point(HIGH).freq, highHz);
    QCOMPARE(point(LOW).freq, lowHz);
    QCOMPARE(editOf(panel->highFrequencyGroup())->text() + ' ' + editOf(panel->lowFrequencyGroup())->text(), texts);
    // Sent as taken in.
    QCOMPARE(m_sent->requests.size(), 2);
    QCOMPARE(m_sent->requests.at(0).frequency(), lowHz);
    QCOMPARE(m_sent->requests.at(1).frequency(), highHz);
    m_sent->clear();

    for (Combobox* list : { panel->highFamilyList(), panel->lowFamilyList() })
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    // The order follows the loop, high-pass first, unlike the preset, which sent the low-pass
    // first.
    QCOMPARE(m_sent->requests.size(), 2);
    QCOMPARE(m_sent->requests.at(0).frequency(), highHz);
    QCOMPARE(m_sent->requests.at(1).frequency(), lowHz);
}

void TestCrossoverPanel::followsTheDraggedHandles()
{
    WidgetPass_2* panel = build(5);
    panel->updateFromDevice(pagefixture::crossoverRecord(100.0f, 3, 0, 8000.0f, 3, 0));
    CurveInfo low = point(LOW);
    low.freq = 4000.0f;
    // A drag is imitated in two steps: the new point is stored first, then the panel is told only
    // its key and fetches the frequency from the model.
    CurveDataManager::instance()->setPoint(5, LOW, low);
    panel->on_CurvePFChanged(LOW);
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(m_sent->requests.first().attrId, 213);
    QCOMPARE(m_sent->requests.first().frequency(), 4000.0f);
    QCOMPARE(editOf(panel->lowFrequencyGroup())->text(), QString("4000.0Hz"));
    // A key that belongs to neither filter must send nothing, so the count stays at 1.
    panel->on_CurvePFChanged(7);
    QCOMPARE(m_sent->requests.size(), 1);

    QSignalSpy light(panel, &WidgetPass_2::evt_ConfigLightChanged);
    panel->on_EQButtonClick(HIGH);
    // Focus depends on the window becoming active, which the window system may grant later, so the
    // check polls for up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(editOf(panel->highFrequencyGroup())->hasFocus(), 2000);
    QCOMPARE(light.first().at(0).toInt(), HIGH);
    QCOMPARE(light.first().at(1).toBool(), true);
}

// Both languages: from 10000 Hz on without decimals, and every text whole.
void TestCrossoverPanel::frequencyEditShowsItsWholeValue_data()
{
    QTest::addColumn<float>("hz");
    QTest::addColumn<QString>("highText");
    QTest::addColumn<QString>("lowText");
    // The same frequency is off for one filter and a plain value for the other; the 20600 row is
    // the mirror image.
    QTest::newRow("19.6") << 19.6f << "OFF" << "19.6Hz";
    QTest::newRow("20") << 20.0f << "20.0Hz" << "20.0Hz";
    QTest::newRow("999.9") << 999.9f << "999.9Hz" << "999.9Hz";
    QTest::newRow("9999") << 9999.0f << "9999.0Hz" << "9999.0Hz";
    QTest::newRow("10000") << 10000.0f << "10000Hz" << "10000Hz";
    QTest::newRow("12000") << 12000.0f << "12000Hz" << "12000Hz";
    QTest::newRow("15000") << 15000.0f << "15000Hz" << "15000Hz";
    QTest::newRow("20000") << 20000.0f << "20000Hz" << "20000Hz";
    QTest::newRow("20600") << 20600.0f << "20600Hz" << "OFF";
}

void TestCrossoverPanel::frequencyEditShowsItsWholeValue()
{
    QFETCH(float, hz);
    QFETCH(QString, highText);
    QFETCH(QString, lowText);
    WidgetPass_2* panel = build(5);
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    // The untranslated pass has to come first, because the translator stays installed once the
    // second pass has added it.
    for (bool inEnglish : { false, true }) {
        if (inEnglish)
            QCoreApplication::installTranslator(&english);
        panel->retranslateUi();
        // Both filters may hold the same frequency, so one record serves both edits without a
        // push.
        panel->updateFromDevice(pagefixture::crossoverRecord(hz, 3, 0, hz, 3, 0));
        LineEditNum* high = editOf(panel->highFrequencyGroup());
        LineEditNum* low = editOf(panel->lowFrequencyGroup());
        QCOMPARE(high->text(), highText);
        QCOMPARE(low->text(), lowText);
        QVERIFY2(pagefixture::showsWholeText(high), qPrintable(high->text()));
        QVERIFY2(pagefixture::showsWholeText(low), qPrintable(low->text()));
        // The edit keeps the number behind the text: at 19.6 it reads "OFF" but still returns
        // 19.6.
        QCOMPARE(high->value(), hz);
    }
    // Removed before the last retranslateUi, which then puts the source texts back. If a check
    // returns early, the destructor of QTranslator takes it off the application.
    QCoreApplication::removeTranslator(&english);
    panel->retranslateUi();
}

// Typed, stepped and wheeled values stay inside the overlap of the edit's range and
// its limits, and what goes out is what the edit then shows.
void TestCrossoverPanel::editsStayInsideTheRange_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("highPass");
    QTest::addColumn<QString>("keys");  // "down", "up" or the text typed
    QTest::addColumn<float>("sent");
    QTest::addColumn<QString>("shown");
    // The record puts both filters at their off ends, so Down on the high-pass and Up on the
    // low-pass start right at the limit.
    QTest::newRow("channel 14, Down at OFF") << 14 << true << "down" << 19.6f << "OFF";
    QTest::newRow("channel 14, typed 0") << 14 << true << "0" << 19.6f << "OFF";
    QTest::newRow("channel 14, typed -30") << 14 << true << "-30" << 19.6f << "OFF";
    QTest::newRow("channel 16, Down at OFF") << 16 << true << "down" << 19.6f << "OFF";
    QTest::newRow("channel 14, low-pass Up at OFF") << 14 << false << "up" << 20600.0f << "OFF";
    QTest::newRow("channel 5, typed 30000") << 5 << false << "30000" << 20600.0f << "OFF";
}

void TestCrossoverPanel::editsStayInsideTheRange()
{
    QFETCH(int, page);
    QFETCH(bool, highPass);
    QFETCH(QString, keys);
    QFETCH(float, sent);
    QFETCH(QString, shown);
    WidgetPass_2* panel = build(page);
    panel->updateFromDevice(pagefixture::crossoverRecord(19.6f, 3, 0, 20600.0f, 3, 0));
    LineEditNum* edit = editOf(highPass ? panel->highFrequencyGroup() : panel->lowFrequencyGroup());
    if (keys == "down" || keys == "up") {
        // Three presses, so that a value creeping past the end step by step would show up.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(edit, keys == "down" ? Qt::Key_Down : Qt::Key_Up);
    } else {
        type(edit, keys);
    }
    // A step that ends where it began is still sent, so an empty list would be a failure here.
    QVERIFY(!m_sent->requests.isEmpty());
    for (const pagefixture::Sent& request : qAsConst(m_sent->requests)) {
        // Requests of the other filter, should a push cause any, are left out of the comparison.
        if (request.attrId == 40 * page + (highPass ? 12 : 13))
            QCOMPARE(request.frequency(), sent);
    }
    QCOMPARE(edit->text(), shown);
    QCOMPARE(point(highPass ? HIGH : LOW).freq, sent);
}

// A slider position is a hundredth of a hertz; the filter takes the tenth its edit
// shows, in the model and in the write.
void TestCrossoverPanel::sliderTakesTheShownFrequency()
{
    WidgetPass_2* panel = build(5);
    panel->updateFromDevice(pagefixture::crossoverRecord(19.6f, 3, 0, 20600.0f, 3, 0));
    Slider* slider = panel->highFrequencyGroup()->findChild<Slider*>();
    // setValue takes hundredths of a hertz as an integer, whereas value() below returns hertz.
    slider->setValue(123456);  // 1234.56 Hz
    QCOMPARE(editOf(panel->highFrequencyGroup())->text(), QString("1234.6Hz"));
    QCOMPARE(point(HIGH).freq, 1234.6f);
    QCOMPARE(panel->highPassFrequency(), 1234.6f);
    QCOMPARE(m_sent->requests.first().frequency(), 1234.6f);
    // The slider itself moves to the rounded value, so handle, edit and model do not drift apart
    // by 0.04 Hz.
    QCOMPARE(slider->value(), 1234.6f);
    slider->setValue(1234567);  // 12345.67 Hz
    QCOMPARE(editOf(panel->highFrequencyGroup())->text(), QString("12346Hz"));
    // last() rather than first(), since the requests of the earlier position are still in the
    // list.
    QCOMPARE(m_sent->requests.last().frequency(), 12346.0f);
}

void TestCrossoverPanel::englishTexts()
{
    WidgetPass_2* panel = build(5);
    // An index other than 0, so that a retranslation which refilled the list and lost the
    // selection would be noticed.
    panel->highFamilyList()->setCurrentIndex(2);
    QTranslator english;
    QVERIFY(english.load(":/res/tr/english.qm"));
    QCoreApplication::installTranslator(&english);
    panel->retranslateUi();
    // Removed before the first check can leave the function. The items keep the English strings
    // that retranslateUi gave them.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(panel->highFamilyList()->itemText(0), QString("Link"));
    QCOMPARE(panel->highFamilyList()->itemText(1), QString("Bessel"));
    QCOMPARE(panel->lowFamilyList()->itemText(2), QString("Butter"));
    QCOMPARE(panel->highFamilyList()->currentIndex(), 2);
    QCOMPARE(panel->highSlopeList()->itemText(0), QString("6dB"));
}

// Supplies main with an application object and runs the slots. The .moc include after it is needed
// because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestCrossoverPanel)
#include "tst_crossoverpanel.moc"
