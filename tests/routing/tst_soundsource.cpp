/*
 * Drives a sound source panel through its own controls and compares the writes it emits with
 * expected attribute ids and gain codes. Every test gets a fresh panel with a recorder attached to
 * its change signal, and helpers turn the recorded writes and the edit fields into lists that are
 * compared whole. Where a test needs a starting style, it selects one and then clears the
 * recorder, so that only the step under test is counted. The expected codes follow 120 + 10 per
 * decibel: 0 dB is 120, +3 dB is 150 and -12 dB is 0.
 */
#include "routingtest.h"

#include "controls/combobox.h"
#include "controls/lineeditnum.h"
#include "controls/pushbutton.h"
#include "controls/pushbuttonswitchtext.h"
#include "controls/slider.h"
#include "routing/widgetsoundsource.h"

#include <QTest>

#include <memory>

using routingtest::Recorder;

namespace {

// The twelve writes of all three bands, in the order they go out.
const QList<int> allBandIds = { 687, 690, 693, 696, 688, 691, 694, 697, 689, 692, 695, 698 };

} // namespace

class TestSoundSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtFlatWithoutSending();
    void choosingAStyleSendsAllBands();
    void bandEditLeavingAStyleSendsOnlyThatBand();
    void bandEditsLandingOnAStyle();
    void typedValueIsWholeDecibels_data();
    void typedValueIsWholeDecibels();
    void nextStyleSkipsCustom();
    void bypassFlattensAndRestores();
    void bandCodeAccessors();

private:
    // Attribute ids and gain codes of the recorded writes; checks the fixed fields.
    QList<int> ids() const
    {
        QList<int> list;
        for (size_t i = 0; i < m_recorder.requests.size(); ++i)
            list << m_recorder.attrId(i);
        return list;
    }
    // The gain code is the fifth of the six payload bytes, right behind the four-byte frequency.
    // Going through uint8_t keeps codes above 127, such as 160, from turning negative where char
    // is signed.
    QList<int> codes() const
    {
        QList<int> list;
        for (size_t i = 0; i < m_recorder.requests.size(); ++i)
            list << int(uint8_t(m_recorder.payload(i, 6).at(4)));
        return list;
    }
    // Rounds to whole decibels, so a fraction left in an edit would not show up here; tests that
    // need the exact value compare value() itself.
    QList<int> shown() const
    {
        QList<int> list;
        for (int band = 0; band < WidgetSoundSource::BAND_COUNT; ++band)
            list << qRound(m_panel->lineEdit(band)->value());
        return list;
    }
    // Selects the old text first so that the typed keys replace it instead of being added to it;
    // Return then commits the value.
    void commitBand(int band, const QString& text)
    {
        LineEditNum* edit = m_panel->lineEdit(band);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }

    std::unique_ptr<WidgetSoundSource> m_panel;
    Recorder m_recorder;
};

void TestSoundSource::initTestCase()
{
    routingtest::loadResources();
}

void TestSoundSource::init()
{
    m_panel.reset(new WidgetSoundSource);
    m_recorder.listenRequests(m_panel.get(), &Widget::evt_dataChanged);
}

void TestSoundSource::cleanup()
{
    // The panel goes first, so that anything it emitted while being destroyed would still be
    // cleared from the log before the next test.
    m_panel.reset();
    m_recorder.clear();
}

void TestSoundSource::builtFlatWithoutSending()
{
    QCOMPARE(m_panel->size(), QSize(180, 220));
    QVERIFY(m_recorder.requests.empty());
    // Index 0 is the custom entry, shown when the bands match no style; the other six entries are
    // the styles.
    QCOMPARE(m_panel->styleBox()->currentIndex(), 0);
    QCOMPARE(m_panel->styleBox()->count(), 7);
    QCOMPARE(m_panel->styleBox()->itemText(5), QString("DJ模式"));
    QCOMPARE(shown(), QList<int>({ 0, 0, 0 }));
    QCOMPARE(m_panel->bypassSwitch()->value(), 0);
    QCOMPARE(m_panel->slider(1)->geometry(), QRect(90, 45, 20, 83));
    QCOMPARE(m_panel->slider(1)->orientation(), Qt::Vertical);
}

void TestSoundSource::choosingAStyleSendsAllBands()
{
    m_panel->styleBox()->setCurrentIndex(3);  // "流行模式"
    QCOMPARE(ids(), allBandIds);
    QCOMPARE(codes(), QList<int>({ 160, 160, 160, 160, 140, 140, 140, 140, 130, 130, 130, 130 }));
    QCOMPARE(shown(), QList<int>({ 4, 2, 1 }));
    QCOMPARE(m_panel->slider(0)->value(), 4.0f);

    // Every write: value type 12, command write, the band's frequency, Q code 10.
    const float frequencies[] = { 80.3f, 1000.0f, 12000.0f };
    // The writes come in groups of four per band, so i / 4 picks the frequency: writes 0 to 3
    // carry 80.3 Hz, 4 to 7 carry 1000 Hz and 8 to 11 carry 12000 Hz.
    for (size_t i = 0; i < m_recorder.requests.size(); ++i) {
        QCOMPARE(m_recorder.valueType(i), 12);
        QCOMPARE(m_recorder.command(i), int(DEVICE_COMMAND_WRITE));
        QCOMPARE(m_recorder.payloadFloat(i), frequencies[i / 4]);
        QCOMPARE(int(uint8_t(m_recorder.payload(i, 6).at(5))), 10);
        QVERIFY(m_recorder.restIsZero(i, 6));
    }
    // These are the bytes of 80.3f, 0x42A0999A, lowest byte first. This pins the byte order of the
    // payload itself.
    QCOMPARE(m_recorder.payload(0, 4), QByteArray("\x9A\x99\xA0\x42", 4));
}

void TestSoundSource::bandEditLeavingAStyleSendsOnlyThatBand()
{
    m_panel->styleBox()->setCurrentIndex(1);  // "爵士模式": +3, +1, +1
    m_recorder.clear();
    // The bands go from +3, +1, +1 to +3, +1, +3, which is no style. The box must fall back to
    // custom without that change sending the other two bands.
    commitBand(2, "3");
    QCOMPARE(ids(), QList<int>({ 689, 692, 695, 698 }));
    QCOMPARE(codes(), QList<int>({ 150, 150, 150, 150 }));
    QCOMPARE(m_panel->styleBox()->currentIndex(), 0);
    // The slider follows its edit without echoing.
    QCOMPARE(m_panel->slider(2)->value(), 3.0f);
}

void TestSoundSource::bandEditsLandingOnAStyle()
{
    commitBand(0, "5");
    commitBand(1, "1");
    m_recorder.clear();
    // Completes +5, +1, +3, the values of style 5.
    commitBand(2, "3");
    QCOMPARE(m_panel->styleBox()->currentIndex(), 5);  // "DJ模式"
    // Four writes come from the edit itself; the style it lands on then sends all twelve again.
    QCOMPARE(m_recorder.requests.size(), size_t(16));
    QCOMPARE(ids().mid(0, 4), QList<int>({ 689, 692, 695, 698 }));
    QCOMPARE(ids().mid(4), allBandIds);
    QCOMPARE(codes().mid(4), QList<int>({ 170, 170, 170, 170, 130, 130, 130, 130, 150, 150, 150, 150 }));

    // A slider move counts like an edit.
    m_recorder.clear();
    // setValue takes hundredths of a decibel, while value() returns decibels. The bands become +3,
    // +1, +3, so the style is left again.
    m_panel->slider(0)->setValue(300);  // +3 dB
    QCOMPARE(ids(), QList<int>({ 687, 690, 693, 696 }));
    QCOMPARE(codes(), QList<int>({ 150, 150, 150, 150 }));
    QCOMPARE(m_panel->lineEdit(0)->value(), 3.0f);
    QCOMPARE(m_panel->styleBox()->currentIndex(), 0);
}

void TestSoundSource::typedValueIsWholeDecibels_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("code");
    // Values are rounded before coding: 2.4 becomes 2 and gives 140, 2.6 becomes 3 and gives 150.
    // An entry of 20 is held at 12 dB, code 240. The last row rounds to 0 and expects code 120 to
    // be sent even though the band was already flat.
    QTest::newRow("2.4") << "2.4" << 140;
    QTest::newRow("2.6") << "2.6" << 150;
    QTest::newRow("-12") << "-12" << 0;
    QTest::newRow("clamped 20") << "20" << 240;
    QTest::newRow("-0.4") << "-0.4" << 120;
}

void TestSoundSource::typedValueIsWholeDecibels()
{
    QFETCH(QString, typed);
    QFETCH(int, code);
    commitBand(1, typed);
    QCOMPARE(ids(), QList<int>({ 688, 691, 694, 697 }));
    QCOMPARE(codes(), QList<int>({ code, code, code, code }));
    QCOMPARE(m_panel->bandCode(1), code);
}

void TestSoundSource::nextStyleSkipsCustom()
{
    // Starts at the last entry, so the next step has to wrap around, and it must land on 1 because
    // index 0 is custom.
    m_panel->styleBox()->setCurrentIndex(6);  // "亮丽模式"
    m_recorder.clear();
    m_panel->nextButton()->click();
    QCOMPARE(m_panel->styleBox()->currentIndex(), 1);
    QCOMPARE(ids(), allBandIds);
    QCOMPARE(shown(), QList<int>({ 3, 1, 1 }));
    m_panel->nextButton()->click();
    QCOMPARE(m_panel->styleBox()->currentIndex(), 2);
}

void TestSoundSource::bypassFlattensAndRestores()
{
    m_panel->styleBox()->setCurrentIndex(2);  // "摇滚模式": 140, 130, 110
    m_recorder.clear();

    m_panel->bypassSwitch()->click();
    QCOMPARE(ids(), allBandIds);
    QCOMPARE(codes(), QVector<int>(12, 120).toList());
    QCOMPARE(shown(), QList<int>({ 0, 0, 0 }));
    QVERIFY(!m_panel->styleBox()->isEnabled());
    QVERIFY(!m_panel->nextButton()->isEnabled());
    // Bypass locks only the choice of style; the band slider stays usable.
    QVERIFY(m_panel->slider(0)->isEnabled());

    m_recorder.clear();
    // Switching bypass off must bring back the codes held before it, although the edits showed 0
    // in between.
    m_panel->bypassSwitch()->click();
    QCOMPARE(ids(), allBandIds);
    QCOMPARE(codes(), QList<int>({ 140, 140, 140, 140, 130, 130, 130, 130, 110, 110, 110, 110 }));
    QCOMPARE(shown(), QList<int>({ 2, 1, -1 }));
    QVERIFY(m_panel->styleBox()->isEnabled());
    QVERIFY(m_panel->nextButton()->isEnabled());
}

void TestSoundSource::bandCodeAccessors()
{
    m_panel->setBandCode(2, 150);
    QCOMPARE(m_panel->bandCode(2), 150);
    QCOMPARE(m_panel->lineEdit(2)->value(), 3.0f);
    QCOMPARE(m_panel->slider(2)->value(), 3.0f);
    // A code beyond the range (13 dB) leaves both views at the end of it.
    m_panel->setBandCode(2, 250);
    QCOMPARE(m_panel->lineEdit(2)->value(), 12.0f);
    QCOMPARE(m_panel->slider(2)->value(), 12.0f);
    // Bands run from 0 to 2. An index outside reads as 0, which is also the code for -12 dB, so
    // the result alone does not tell the two apart.
    m_panel->setBandCode(3, 150);
    QCOMPARE(m_panel->bandCode(3), 0);
    QCOMPARE(m_panel->bandCode(-1), 0);
    // Covers all the setter calls above: setting a code updates the edit and slider but sends
    // nothing, unlike an edit by the user.
    QVERIFY(m_recorder.requests.empty());
}

QTEST_MAIN(TestSoundSource)
#include "tst_soundsource.moc"
