/*
 * Drives a 31-band editor through clicks, typed text, slider positions and device records, then
 * compares three views of the same band: the row's own controls, the page's points in
 * CurveDataManager, and the requests the Collector took from the editor's signals. User actions
 * are expected to change all three, while device data and refreshes may change the first two but
 * send nothing. The editor and collector are members that init() builds or puts back before each
 * data row, so a test starts with an empty request list. The view flag inputAndOutputMode is
 * global, so cleanup() returns it to false. The last test covers the 15-band and 10-band editors,
 * built on pages of their own.
 */
#include "controls/label.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitch.h"
#include "controls/slider.h"
#include "device/attributetable.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/pagefixture.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetcurveconfig_2.h"
#include "eq/widgetcurveconfig_3.h"
#include "eq/widgetcurveconfigitem.h"
#include "support/logcapture.h"
#include "support/scriptedprompt.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using pagefixture::Collector;
using pagefixture::type;

namespace {

constexpr int PAGE = 3;
// Band n writes to FIRST_BAND_ID + n - 1, and the bypass sits one below the first band. With PAGE
// 3 that makes 135 for band 1, 165 for band 31 and 134 for the bypass.
constexpr int FIRST_BAND_ID = 40 * PAGE + 15;

} // namespace

// The EQ editor of a page and its band rows: what each edit stores and sends, what
// device data shows without sending, bypass and reset, and the enabling rules.
class TestBandEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test runs init() and cleanup() around every data row, not once per test function, so both
    // must cope with an editor that an earlier row has changed.
    void init();
    void cleanup();
    void cleanupTestCase();
    void startValuesSendNothing();
    void typedValueSendsOneBandWrite_data();
    void typedValueSendsOneBandWrite();
    void sliderStoresShownValue_data();
    void sliderStoresShownValue();
    void deviceValuesTakenIntoRange_data();
    void deviceValuesTakenIntoRange();
    void switchingABandOffAndOn();
    void deviceRecordSendsNothing();
    void bypass();
    void resetBox_data();
    void resetBox();
    void enablingRules_data();
    void enablingRules();
    void alternativeEditors();

private:
    // Returns a copy, so a result doesn't follow later edits; call it again after each action. The
    // pointer is dereferenced unchecked, so the page's curve data must exist and the band must be
    // one of its points.
    CurveInfo point(int band) const { return *CurveDataManager::instance()->getPoint(PAGE, band); }

    // Declared before m_sent so that, should both still be set at destruction, the collector goes
    // first and the editor it listens to goes second.
    std::unique_ptr<WidgetCurveConfig> m_editor;
    std::unique_ptr<Collector> m_sent;
    // Name of the test function the present editor was built for. It holds no row name, which is
    // how the rows of one table recognise a shared editor.
    QByteArray m_builtFor;
};

void TestBandEditor::initTestCase()
{
    // Has to come before the first editor is built, because the pages read this configuration and
    // these style sheets.
    pagefixture::loadResources();
}

// The rows of one table share an editor, put back to its start values: building
// 31 rows is the slow part under the sanitizers.
void TestBandEditor::init()
{
    // The first row of a function finds another function's name here and falls through to a fresh
    // build; its later rows take this branch. A failed check in one row therefore doesn't carry
    // its values into the next.
    if (m_editor && m_builtFor == QTest::currentTestFunction()) {
        // Start frequencies by band, band 1 first. They have to agree with those a newly built
        // editor shows, since tests name the results literally: band 5 is expected at 50 Hz, band
        // 9 at 125 Hz, band 16 at 628 Hz.
        static const float starts[31] = { 20,   25,   31.5, 40,   50,   63,   80,    100,   125,   160,   200,
                                          250,  315,  400,  500,  628,  800,  1000,  1250,  1600,  2000,  2500,
                                          3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000 };
        pagefixture::DeviceBands device;
        for (int band = 0; band < 31; ++band)
            device.bands[band].setFrequency(starts[band]);
        // Must precede the device record: a switched-off band that the device holds flat stays
        // off, and every band in this record is flat. Without this call a band switched off by one
        // row would still be off in the next.
        m_editor->clearZT();
        m_editor->updateFromDevice(device.bands, 0);
        // Tests count requests from zero, so whatever the previous row sent is dropped last.
        m_sent->clear();
        return;
    }
    m_builtFor = QTest::currentTestFunction();
    // The old collector goes before the editor it is connected to, and the new one is attached
    // only once the new editor exists.
    m_sent.reset();
    m_editor.reset();
    // The page's points are created before the editor, which is built to work on them; point()
    // also reads them straight away.
    CurveDataManager::instance()->createCurveData(PAGE);
    m_editor.reset(new WidgetCurveConfig(FIRST_BAND_ID, PAGE, 31));
    m_sent.reset(new Collector(m_editor.get()));
    m_editor->show();
}

void TestBandEditor::cleanup()
{
    // Done here and not at the end of the tests that set it, because a failing QCOMPARE returns
    // from the test at once and would leave the flag set for the tests after it.
    inputAndOutputMode = false;
}

void TestBandEditor::cleanupTestCase()
{
    // Releases both while the application object still exists, in the same order as in init().
    m_sent.reset();
    m_editor.reset();
}

void TestBandEditor::startValuesSendNothing()
{
    // Literal layout: rows are 30 pixels wide and 31 apart, so row 31 starts at 69 + 29 * 31 = 968
    // and ends at 998, the full width of the editor.
    QCOMPARE(m_editor->size(), QSize(998, 168));
    QCOMPARE(m_editor->row(31)->geometry(), QRect(968, 0, 30, 168));
    QCOMPARE(m_editor->row(2)->x(), 69);
    QCOMPARE(m_editor->row(7)->numberLabel()->text(), QString("07"));
    QCOMPARE(m_editor->row(31)->numberLabel()->text(), QString("31"));
    // Frequencies show one decimal up to the thousands, as in 628.0 and 1250.0, but none at 12500.
    QCOMPARE(m_editor->row(16)->freqEdit()->text(), QString("628.0"));
    QCOMPARE(m_editor->row(16)->qEdit()->text(), QString("4.3"));
    QCOMPARE(m_editor->row(29)->freqEdit()->text(), QString("12500"));
    QCOMPARE(m_editor->row(19)->freqEdit()->text(), QString("1250.0"));
    for (int band = 1; band <= 31; ++band) {
        QCOMPARE(point(band).gain, 0.0f);
        QCOMPARE(point(band).Q, 4.3f);
        QVERIFY(m_editor->row(band)->onOffSwitch()->isOn());
    }
    QCOMPARE(point(16).freq, 628.0f);
    QCOMPARE(point(3).freq, 31.5f);
    QCOMPARE(m_editor->passValue(), 0);
    QVERIFY(m_sent->requests.isEmpty());
}

void TestBandEditor::typedValueSendsOneBandWrite_data()
{
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("edit");  // 0 Q, 1 gain, 2 frequency
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("frequency");
    QTest::addColumn<int>("gainCode");
    QTest::addColumn<int>("qCode");
    // Codes count tenths: the gain code is 120 plus ten times the gain, the Q code ten times Q. So
    // 3.57 is first rounded to 3.6 and sent as 120 + 36 = 156, and Q 4.36 becomes 4.4 and 44.
    QTest::newRow("gain -0.1") << 5 << 1 << "-0.1" << 50.0f << 119 << 43;
    QTest::newRow("gain 3.57") << 5 << 1 << "3.57" << 50.0f << 156 << 43;
    QTest::newRow("gain 1.95") << 5 << 1 << "1.95" << 50.0f << 140 << 43;
    // 0.7 and -0.3 have no exact binary form. A conversion that cut off instead of rounding could
    // give 126 or 116 here, one step too low.
    QTest::newRow("gain 0.7") << 5 << 1 << "0.7" << 50.0f << 127 << 43;
    QTest::newRow("gain -0.3") << 5 << 1 << "-0.3" << 50.0f << 117 << 43;
    // Values past an end are taken to that end: a gain of 30 becomes 12.0 dB, code 240, and 15 Hz
    // further down becomes 19.7 Hz.
    QTest::newRow("gain beyond") << 5 << 1 << "30" << 50.0f << 240 << 43;
    QTest::newRow("Q 0.7") << 8 << 0 << "0.7" << 100.0f << 120 << 7;
    QTest::newRow("Q 2.3") << 8 << 0 << "2.3" << 100.0f << 120 << 23;
    QTest::newRow("Q 4.36") << 8 << 0 << "4.36" << 100.0f << 120 << 44;
    // The stored frequency is rounded to the decimals the edit shows: 1234.56 goes to 1234.6,
    // while 12345.6 has no decimals to show and goes to 12346.
    QTest::newRow("frequency 1234.56") << 1 << 2 << "1234.56" << 1234.6f << 120 << 43;
    QTest::newRow("frequency 12345.6") << 1 << 2 << "12345.6" << 12346.0f << 120 << 43;
    QTest::newRow("frequency 15") << 1 << 2 << "15" << 19.7f << 120 << 43;
    QTest::newRow("frequency 12500") << 1 << 2 << "12500" << 12500.0f << 120 << 43;
}

void TestBandEditor::typedValueSendsOneBandWrite()
{
    QFETCH(int, band);
    QFETCH(int, edit);
    QFETCH(QString, typed);
    QFETCH(float, frequency);
    QFETCH(int, gainCode);
    QFETCH(int, qCode);
    WidgetCurveConfigItem* row = m_editor->row(band);
    // In the order of the table's edit column, which is used as the index: 0 Q, 1 gain, 2
    // frequency.
    LineEditNum* edits[3] = { row->qEdit(), row->gainEdit(), row->freqEdit() };
    QSignalSpy changed(m_editor.get(), &WidgetCurveConfig::evt_ConfigChanged);
    type(edits[edit], typed);

    // One edit gives one request holding the whole band, so the two values that were not typed
    // must go out unchanged too.
    QCOMPARE(m_sent->requests.size(), 1);
    const pagefixture::Sent& sent = m_sent->requests.first();
    QCOMPARE(sent.valueType, 11);
    QCOMPARE(sent.attrId, FIRST_BAND_ID + band - 1);
    QCOMPARE(sent.command, 0xB7);
    // The record is a 4-byte float frequency, the gain code at byte 4, the Q code at byte 5 and
    // eight zero bytes.
    QCOMPARE(sent.payload.size(), 14);
    QCOMPARE(sent.frequency(), frequency);
    QCOMPARE(sent.byte(4), gainCode);
    QCOMPARE(sent.byte(5), qCode);
    QCOMPARE(sent.payload.mid(6), QByteArray(8, '\0'));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), band);
    // The curve model holds what the row shows and sends, and the preset caches get
    // the same codes.
    QCOMPARE(point(band).freq, frequency);
    QCOMPARE(row->freqEdit()->value(), frequency);
    QCOMPARE(row->gainEdit()->value(), point(band).gain);
    QCOMPARE(row->qEdit()->value(), point(band).Q);
    QCOMPARE(row->slider()->value(), point(band).gain);
    // Encodes the model's values afresh and compares only the first six bytes, the ones that carry
    // frequency, gain and Q. A model holding 3.57 behind an edit showing 3.6 would already fail
    // the comparisons above.
    const EqBandSettings cached = bandSettings(point(band).freq, point(band).gain, point(band).Q);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(cached.bytes), 6), sent.payload.left(6));
    QCOMPARE(row->gainEdit()->text(), QString::number(double(point(band).gain), 'f', 1));
}

// A slider position is a hundredth of a decibel; the band takes the tenth its edit
// shows, everywhere.
void TestBandEditor::sliderStoresShownValue_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<float>("gain");
    QTest::addColumn<int>("code");
    QTest::newRow("3.57 dB") << 357 << "3.6" << 3.6f << 156;
    QTest::newRow("1.95 dB") << 195 << "2.0" << 2.0f << 140;
    // Halves round away from zero: -5 is -0.05 dB, shown as -0.1 and sent as 119. The 1.95 row
    // checks the same on the positive side.
    QTest::newRow("-0.05 dB") << -5 << "-0.1" << -0.1f << 119;
    QTest::newRow("-11.96 dB") << -1196 << "-12.0" << -12.0f << 0;
}

void TestBandEditor::sliderStoresShownValue()
{
    QFETCH(int, position);
    QFETCH(QString, shown);
    QFETCH(float, gain);
    QFETCH(int, code);
    WidgetCurveConfigItem* row = m_editor->row(4);
    row->slider()->setValue(position);  // as a drag leaves it
    QCOMPARE(row->gainEdit()->text(), shown);
    QCOMPARE(row->gainEdit()->value(), gain);
    // setValue() takes hundredths of a decibel while value() answers in decibels, so after
    // setValue(357) the slider itself must have moved to 3.6.
    QCOMPARE(row->slider()->value(), gain);
    QCOMPARE(point(4).gain, gain);
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(m_sent->requests.first().byte(4), code);
    QCOMPARE(int(bandGainCode(point(4).gain)), code);
    // A step from there goes on from the shown tenth.
    QTest::keyClick(row->gainEdit(), Qt::Key_Up);
    // One key press is one tenth, so one code: from 3.6 dB, code 156, it goes to 157. Had the edit
    // or model kept 3.57, the step would start from the wrong value. The qMin holds the
    // expectation at the top code, 240.
    QCOMPARE(m_sent->requests.last().byte(4), qMin(code + 1, 240));
    QCOMPARE(int(bandGainCode(point(4).gain)), qMin(code + 1, 240));
}

void TestBandEditor::switchingABandOffAndOn()
{
    WidgetCurveConfigItem* row = m_editor->row(6);
    type(row->gainEdit(), "4.5");
    m_sent->clear();

    // Switching off sends the band flat, code 120, with its frequency and Q kept. The model goes
    // flat with it, but the edit keeps 4.5 so that the setting can come back.
    row->onOffSwitch()->click();
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(m_sent->requests.first().frequency(), 63.0f);
    QCOMPARE(m_sent->requests.first().byte(4), 120);
    QCOMPARE(m_sent->requests.first().byte(5), 43);
    QCOMPARE(point(6).gain, 0.0f);
    QCOMPARE(row->gainEdit()->text(), QString("4.5"));
    QVERIFY(row->isSwitchedOff());

    // Switched off: edits send nothing and the frozen point stays flat.
    type(row->gainEdit(), "6");
    type(row->qEdit(), "2");
    QCOMPARE(m_sent->requests.size(), 1);
    QCOMPARE(point(6).gain, 0.0f);
    QCOMPARE(point(6).Q, 4.3f);

    row->onOffSwitch()->click();
    QCOMPARE(m_sent->requests.size(), 2);
    // Switching on sends what the edits hold now, including changes typed while off: 6 dB is 120 +
    // 60 = 180 and Q 2 is 20.
    QCOMPARE(m_sent->requests.last().byte(4), 180);
    QCOMPARE(m_sent->requests.last().byte(5), 20);
    QCOMPARE(point(6).gain, 6.0f);

    // clearZT switches a band on without sending; on a band that is on it does nothing.
    row->onOffSwitch()->click();
    m_editor->row(7)->setRowDisabled(true);
    m_editor->row(7)->onOffSwitch()->click();
    // The clicks above may have sent requests; clearing here leaves clearZT() as the only possible
    // source of any found below.
    m_sent->clear();
    m_editor->clearZT();
    QVERIFY(row->onOffSwitch()->isOn());
    QVERIFY(m_editor->row(7)->onOffSwitch()->isOn());
    QVERIFY(!row->isSwitchedOff());
    QVERIFY(m_sent->requests.isEmpty());
    // clearZT() turns the switch on but doesn't bring the gain back into the model: the edit was
    // last given 6, yet the point stays at 0.0.
    QCOMPARE(point(6).gain, 0.0f);
}

void TestBandEditor::deviceRecordSendsNothing()
{
    // Switched off before the record: band 9, which the device holds flat as the switch
    // left it, and band 7, which the device holds otherwise.
    m_editor->row(9)->onOffSwitch()->click();
    m_editor->row(7)->onOffSwitch()->click();
    m_sent->clear();
    QSignalSpy changed(m_editor.get(), &WidgetCurveConfig::evt_ConfigChanged);
    QSignalSpy refreshed(m_editor.get(), &WidgetCurveConfig::evt_ConfigRefreshed);
    QSignalSpy bypass(m_editor.get(), &WidgetCurveConfig::evt_PEQPASSChanged);

    pagefixture::DeviceBands device;
    // The array counts from 0, so bands[1] is band 2. Code 150 is (150 - 120) / 10 = 3.0 dB. Q
    // code 0 lies under the range and is taken up to 0.4. Bands not set here stay flat at 1 kHz.
    device.bands[1] = pagefixture::bandRecord(250.0f, 150, 0);
    device.bands[6] = pagefixture::bandRecord(4000.0f, 60, 20);
    device.bands[8] = pagefixture::bandRecord(125.0f, 120, 43);
    m_editor->updateFromDevice(device.bands, 1);

    QVERIFY(m_sent->requests.isEmpty());
    QCOMPARE(point(2).freq, 250.0f);
    QCOMPARE(point(2).gain, 3.0f);
    QCOMPARE(point(2).Q, 0.4f);
    QCOMPARE(m_editor->row(2)->qEdit()->text(), QString("0.4"));
    QCOMPARE(m_editor->row(2)->gainEdit()->text(), QString("3.0"));
    QCOMPARE(m_editor->row(2)->freqEdit()->text(), QString("250.0"));
    // A switched-off band the device holds flat stays off; one the device holds
    // otherwise is on and shows what the device holds.
    QCOMPARE(point(9).gain, 0.0f);
    QCOMPARE(point(9).freq, 125.0f);
    QVERIFY(!m_editor->row(9)->onOffSwitch()->isOn());
    QVERIFY(m_editor->row(9)->isSwitchedOff());
    QCOMPARE(m_editor->row(9)->gainEdit()->text(), QString("0.0"));
    QVERIFY(m_editor->row(7)->onOffSwitch()->isOn());
    QVERIFY(!m_editor->row(7)->isSwitchedOff());
    QCOMPARE(point(7).gain, -6.0f);
    QCOMPARE(point(7).freq, 4000.0f);
    QCOMPARE(m_editor->row(7)->gainEdit()->text(), QString("-6.0"));

    QCOMPARE(m_editor->passValue(), 1);
    QCOMPARE(bypass.count(), 1);
    QCOMPARE(bypass.at(0).at(0).toInt(), 1);
    // Every band refreshed, none selected, then the readout hidden.
    QCOMPARE(refreshed.count(), 31);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toInt(), 9999);

    // A bypass value of 2 leaves the bypass as it was, here at 1.
    m_editor->updateFromDevice(device.bands, 2);
    QCOMPARE(m_editor->passValue(), 1);
    QVERIFY(m_sent->requests.isEmpty());

    // A later edit of band 2 sends Q code 4: the edit holds 0.4.
    type(m_editor->row(2)->gainEdit(), "1");
    QCOMPARE(m_sent->requests.last().byte(5), 4);

    // Showing the page again re-reads the model without sending.
    m_sent->clear();
    changed.clear();
    refreshed.clear();
    // Writes to the model behind the editor's back, so the row shows the old values until
    // refreshAll() reads the points again. Unlike a device record, that call must not emit
    // evt_ConfigChanged.
    CurveDataManager::instance()->setPoint(PAGE, 2, CurveInfo{ 0, 0, 2.0f, -5.0f, 300.0f, 0, 0, 0 });
    m_editor->refreshAll();
    QCOMPARE(m_editor->row(2)->gainEdit()->text(), QString("-5.0"));
    QCOMPARE(refreshed.count(), 31);
    QCOMPARE(changed.count(), 0);
    QVERIFY(m_sent->requests.isEmpty());
}

// Values from the device or a preset file beyond the rows' ranges are taken to the
// nearest end once, with a warning; model, edits and the next write then agree.
void TestBandEditor::deviceValuesTakenIntoRange_data()
{
    QTest::addColumn<float>("hz");
    QTest::addColumn<int>("gainCode");
    QTest::addColumn<int>("qCode");
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("q");
    QTest::addColumn<QString>("texts");  // frequency, gain, Q edits
    QTest::addColumn<bool>("warned");
    const float inf = std::numeric_limits<float>::infinity();
    // Rounding alone is no reason to warn: 1000.04 Hz becomes 1000.0 silently. The rows marked
    // true hold a value outside the ranges, which are 19.7 to 20600 Hz, up to 12 dB, and Q 0.4 to
    // 15.
    QTest::newRow("in range") << 1000.04f << 150 << 43 << 1000.0f << 3.0f << 4.3f << "1000.0 3.0 4.3" << false;
    QTest::newRow("Q code 0") << 1000.0f << 120 << 0 << 1000.0f << 0.0f << 0.4f << "1000.0 0.0 0.4" << true;
    QTest::newRow("Q code 255") << 1000.0f << 120 << 255 << 1000.0f << 0.0f << 15.0f << "1000.0 0.0 15.0" << true;
    QTest::newRow("gain code 255") << 1000.0f << 255 << 43 << 1000.0f << 12.0f << 4.3f << "1000.0 12.0 4.3" << true;
    QTest::newRow("+inf Hz") << inf << 120 << 43 << 20600.0f << 0.0f << 4.3f << "20600 0.0 4.3" << true;
    QTest::newRow("-inf Hz") << -inf << 120 << 43 << 19.7f << 0.0f << 4.3f << "19.7 0.0 4.3" << true;
    QTest::newRow("0 Hz") << 0.0f << 120 << 43 << 19.7f << 0.0f << 4.3f << "19.7 0.0 4.3" << true;
    // Not a number: the band keeps the frequency it had.
    QTest::newRow("NaN Hz") << float(qQNaN()) << 120 << 43 << 125.0f << 0.0f << 4.3f << "125.0 0.0 4.3" << true;
}

void TestBandEditor::deviceValuesTakenIntoRange()
{
    QFETCH(float, hz);
    QFETCH(int, gainCode);
    QFETCH(int, qCode);
    QFETCH(float, freq);
    QFETCH(float, gain);
    QFETCH(float, q);
    QFETCH(QString, texts);
    QFETCH(bool, warned);
    pagefixture::DeviceBands device;
    device.bands[8] = pagefixture::bandRecord(hz, uint8_t(gainCode), uint8_t(qCode));  // band 9, at 125 Hz
    // Must exist before the update to catch its warning. Only band 9 is out of range, so exactly
    // one message is expected.
    LogCapture log;
    m_editor->updateFromDevice(device.bands, 0);
    QCOMPARE(log.count("EQ: bands out of range"), warned ? 1 : 0);
    QVERIFY(m_sent->requests.isEmpty());

    WidgetCurveConfigItem* row = m_editor->row(9);
    QCOMPARE(point(9).freq, freq);
    QCOMPARE(point(9).gain, gain);
    QCOMPARE(point(9).Q, q);
    const QString shown = QStringList{ row->freqEdit()->text(), row->gainEdit()->text(), row->qEdit()->text() }.join(' ');
    QCOMPARE(shown, texts);
    QCOMPARE(row->slider()->value(), gain);

    // The next write (Enter on the gain edit) carries the same values.
    QTest::keyClick(row->gainEdit(), Qt::Key_Return);
    QCOMPARE(m_sent->requests.size(), 1);
    const pagefixture::Sent& sent = m_sent->requests.first();
    QCOMPARE(sent.frequency(), freq);
    QCOMPARE(sent.byte(4), int(bandGainCode(gain)));
    QCOMPARE(sent.byte(5), int(bandQCode(q)));
    QCOMPARE(point(9).freq, freq);
    QCOMPARE(point(9).Q, q);
}

void TestBandEditor::bypass()
{
    QSignalSpy bypass(m_editor.get(), &WidgetCurveConfig::evt_PEQPASSChanged);
    m_editor->passSwitch()->click();
    QCOMPARE(m_sent->requests.size(), 1);
    const pagefixture::Sent& sent = m_sent->requests.first();
    QCOMPARE(sent.valueType, 2);
    // The bypass travels as a single byte, value type 2, to attribute 134, just below band 1.
    QCOMPARE(sent.attrId, FIRST_BAND_ID - 1);
    QCOMPARE(sent.command, 0xB7);
    QCOMPARE(sent.byte(0), 1);
    QCOMPARE(bypass.last().at(0).toInt(), 1);
    QCOMPARE(m_editor->passValue(), 1);

    // The channel strips copy a bypass to a linked page this way.
    m_editor->passSwitch()->setValue(0);
    m_editor->on_valuePEQPASSChanged();
    QCOMPARE(m_sent->requests.last().byte(0), 0);
    QCOMPARE(bypass.last().at(0).toInt(), 0);
}

void TestBandEditor::resetBox_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<QString>("requests");  // attribute:byte
    QTest::addColumn<QVector<int>>("systemFunctions");
    QTest::addColumn<bool>("clearsAll");
    // The answers mean all, current and cancel. For all, the view changes only the system
    // function, 7 or 12; for current, it changes the byte in both requests, 3 or 130, and no
    // system function is called.
    QTest::newRow("all, output") << "所有" << false << "7:255" << QVector<int>{ 7 } << true;
    QTest::newRow("all, input") << "所有" << true << "7:255" << QVector<int>{ 12 } << true;
    QTest::newRow("current, output") << "当前" << false << "7:3 4:3" << QVector<int>{} << false;
    QTest::newRow("current, input") << "当前" << true << "7:130 4:130" << QVector<int>{} << false;
    QTest::newRow("cancel") << "取消" << false << "" << QVector<int>{} << false;
}

void TestBandEditor::resetBox()
{
    QFETCH(QString, answer);
    QFETCH(bool, inputView);
    QFETCH(QString, requests);
    QFETCH(QVector<int>, systemFunctions);
    QFETCH(bool, clearsAll);
    WidgetCurveConfigItem* row = m_editor->row(12);
    // Band 12 is switched off first so that the end of the test can tell whether the reset turned
    // it on again. The request from this click is then dropped.
    row->onOffSwitch()->click();
    m_sent->clear();
    inputAndOutputMode = inputView;
    QSignalSpy clearAll(m_editor.get(), &WidgetCurveConfig::sigClearZT);

    ScriptedPrompt prompts;
    // The answer is queued before the click, because the prompt is asked and answered while
    // click() runs.
    prompts.answer(answer);
    m_editor->resetButton()->click();
    QCOMPARE(prompts.text(), QString("重置所有或当前均衡"));
    QCOMPARE(prompts.asked.at(0).buttons, (QStringList { "所有", "当前", "取消" }));

    QStringList sent;
    for (const pagefixture::Sent& request : qAsConst(m_sent->requests)) {
        QCOMPARE(request.valueType, 2);
        QCOMPARE(request.command, request.attrId == Melkar_System_ReadModule ? 0xB0 : 0xB7);
        sent << QString("%1:%2").arg(request.attrId).arg(request.byte(0));
    }
    // Joining the list checks the order as well as the content; an empty string stands for no
    // request at all, as after cancel.
    QCOMPARE(sent.join(' '), requests);
    QCOMPARE(m_sent->systemFunctions, systemFunctions);
    if (!systemFunctions.isEmpty())
        QCOMPARE(m_sent->systemTags.first(), 2);
    QCOMPARE(clearAll.count(), clearsAll ? 1 : 0);
    // "当前" switches this page's bands back on; "所有" leaves that to every page.
    QCOMPARE(row->onOffSwitch()->isOn(), answer == "当前");
}

void TestBandEditor::enablingRules_data()
{
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<bool>("graphic");
    QTest::addColumn<QString>("row1");   // frequency, Q, gain enabled
    QTest::addColumn<QString>("row11");
    // Graphic mode leaves only the gain editable. The input view disables rows from 11 on
    // entirely, and that outweighs the mode: row 11 is 000 in both input cases.
    QTest::newRow("output, parametric") << false << false << "111" << "111";
    QTest::newRow("output, graphic") << false << true << "001" << "001";
    QTest::newRow("input, parametric") << true << false << "111" << "000";
    QTest::newRow("input, graphic") << true << true << "001" << "000";
}

void TestBandEditor::enablingRules()
{
    QFETCH(bool, inputView);
    QFETCH(bool, graphic);
    QFETCH(QString, row1);
    QFETCH(QString, row11);
    const auto state = [this](int band) {
        WidgetCurveConfigItem* row = m_editor->row(band);
        return QString("%1%2%3").arg(int(row->freqEdit()->isEnabled())).arg(int(row->qEdit()->isEnabled()))
            .arg(int(row->gainEdit()->isEnabled()));
    };
    // Both orders of the two calls, from the other corner of the table.
    for (int order = 0; order < 2; ++order) {
        inputAndOutputMode = !inputView;
        m_editor->setInputAndOutput(!inputView);
        m_editor->setBalanceMode(!graphic);
        inputAndOutputMode = inputView;
        if (order == 0) {
            m_editor->setInputAndOutput(inputView);
            m_editor->setBalanceMode(graphic);
        } else {
            m_editor->setBalanceMode(graphic);
            m_editor->setInputAndOutput(inputView);
        }
        QCOMPARE(state(1), row1);
        // Rows 10 and 11 lie on either side of the input view's limit, and rows 1 and 31 are the
        // outer ends.
        QCOMPARE(state(10), row1);
        QCOMPARE(state(11), row11);
        QCOMPARE(state(31), row11);
    }
}

void TestBandEditor::alternativeEditors()
{
    CurveDataManager::instance()->createCurveData(4);
    WidgetCurveConfig_3 fifteen(62, 4);
    Collector sent(&fifteen);
    QCOMPARE(fifteen.bandCount(), 15);
    QCOMPARE(fifteen.row(15)->x(), 969);
    QCOMPARE(fifteen.row(2)->freqEdit()->text(), QString("63.0"));
    QCOMPARE(fifteen.row(2)->qEdit()->text(), QString("2.3"));
    fifteen.passSwitch()->click();
    QCOMPARE(sent.requests.size(), 1);
    QCOMPARE(sent.requests.first().attrId, 64);
    // The reset box only closes.
    ScriptedPrompt prompts;
    // Two answers for two clicks, used in turn. The request count stays at the one from the bypass
    // click.
    prompts.answer("所有");
    prompts.answer("当前");
    fifteen.resetButton()->click();
    fifteen.resetButton()->click();
    QCOMPARE(prompts.count(), 2);
    QCOMPARE(sent.requests.size(), 1);
    QVERIFY(sent.systemFunctions.isEmpty());
    type(fifteen.row(3)->gainEdit(), "2");
    // Band 3 writes to 62 + 3 - 1 = 64, the attribute the bypass click also used, so value type 11
    // is what tells this request apart.
    QCOMPARE(sent.requests.last().attrId, 64);
    QCOMPARE(sent.requests.last().valueType, 11);

    CurveDataManager::instance()->createCurveData(5);
    WidgetCurveConfig_2 ten(100, 5);
    QCOMPARE(ten.bandCount(), 10);
    QCOMPARE(ten.row(10)->x(), 965);
    QSignalSpy refreshed(&ten, &WidgetCurveConfig_2::evt_ConfigRefreshed);
    ten.refreshAll();
    // The 10-band editor still reports bands 1 to 31 on a refresh, so a receiver can't take the
    // signal's band number as proof that a row exists.
    QCOMPARE(refreshed.count(), 31);
    QCOMPARE(refreshed.last().at(0).toInt(), 31);
    QSignalSpy bypass(&ten, &WidgetCurveConfig_2::evt_PEQPASSChanged);
    pagefixture::DeviceBands device;
    ten.updateFromDevice(device.bands, 1);
    QCOMPARE(ten.passValue(), 1);
    // It takes over the bypass value without emitting evt_PEQPASSChanged, unlike the 31-band
    // editor, which emits it once for the same call.
    QCOMPARE(bypass.count(), 0);
    QCOMPARE(CurveDataManager::instance()->getPoint(5, 10)->freq, 1000.0f);
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestBandEditor)
#include "tst_bandeditor.moc"
