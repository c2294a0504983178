/*
 * Checks how crossover values are taken in: the start points, the lookup of Q by family and of
 * draw type by slope, the reading of a channel record, and the presets by speaker type. Most tests
 * come in pairs, where a _data() function fills a table and the slot of the same name runs once
 * for each row. The globals freqTypeTable and deviceConstants feed some of the results, so
 * cleanup() puts both back between rows. Expected numbers are written out as literals, so a
 * changed table or limit shows up as a failure here.
 */
#include "eq/crossovervalues.h"
#include "eq/eqglobals.h"

#include <QTest>

#include <limits>

// Qt Test carries column values in a QVariant, so addColumn<CrossoverSettings>() and QFETCH need
// the type declared. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CrossoverSettings)

namespace {

constexpr int HIGH = HIGH_PASS_POINT_KEY;
constexpr int LOW = LOW_PASS_POINT_KEY;

// Takes three values for the high-pass, then three for the low-pass, with slope before family in
// both. Slope and family have the same type, so a swapped pair would still compile and test other
// table entries.
CrossoverSettings bytes(float highHz, uint8_t highSlope, uint8_t highFamily, float lowHz, uint8_t lowSlope,
                        uint8_t lowFamily)
{
    CrossoverSettings settings;
    settings.setHighPass({ highHz, highSlope, highFamily });
    settings.setLowPass({ lowHz, lowSlope, lowFamily });
    return settings;
}

} // namespace

// The crossover points' values without a page: the family and slope tables, a channel
// record's crossover bytes and the speaker-type presets.
class TestCrossoverValues : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void startState();
    void familiesAndSlopes_data();
    void familiesAndSlopes();
    void record_data();
    void record();
    void recordHighPassFloor_data();
    void recordHighPassFloor();
    void speakerTypes_data();
    void speakerTypes();
    void speakerTypeConstantsTakenIn();
};

// Qt Test calls this after each data row as well as after each plain test, even when a check has
// failed. Without it a type or limit set by one row would change the floors and presets that the
// next one sees.
void TestCrossoverValues::cleanup()
{
    for (int& type : freqTypeTable)
        type = 5;
    deviceConstants = defaultDeviceConstants();
}

void TestCrossoverValues::startState()
{
    const CurveInfo high = crossoverStartPoint(HIGH);
    const CurveInfo low = crossoverStartPoint(LOW);
    QCOMPARE(high.pointClass, int(POINT_CLASS_HIGH_PASS));
    QCOMPARE(low.pointClass, int(POINT_CLASS_LOW_PASS));
    QCOMPARE(high.freq, 19.6f);
    QCOMPARE(low.freq, 20600.0f);
    for (const CurveInfo& point : { high, low }) {
        QCOMPARE(point.family, 0);
        QCOMPARE(point.Q, 0.64f);
        // Slope 3 and the draw types below belong together: entry 3 of the slope tables in
        // familiesAndSlopes_data() is 6 for the high-pass and 5 for the low-pass.
        QCOMPARE(point.slope, 3);
        QCOMPARE(point.gain, 0.0f);
    }
    QCOMPARE(high.drawType, 6);
    QCOMPARE(low.drawType, 5);
}

void TestCrossoverValues::familiesAndSlopes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("value");  // Q or drawType; for an index outside the table the start one
    QTest::newRow("family 0") << "family" << HIGH << 0 << 0.64f;
    QTest::newRow("family 1") << "family" << LOW << 1 << 0.72f;
    QTest::newRow("family 2") << "family" << HIGH << 2 << 0.67f;
    // Index 3 is the first past the three families and -1 the last before them; both must give the
    // start Q of 0.64.
    QTest::newRow("family 3") << "family" << HIGH << 3 << 0.64f;
    QTest::newRow("family -1") << "family" << LOW << -1 << 0.64f;
    const int highTypes[8] = { 7, 4, 9, 6, 11, 13, 15, 17 };
    const int lowTypes[8] = { 8, 3, 10, 5, 12, 14, 16, 18 };
    for (int slope = 0; slope < 8; ++slope) {
        // Draw types share the float column with Q. Whole numbers this small convert exactly, so
        // no draw type can pass for another.
        QTest::addRow("high-pass slope %d", slope) << "slope" << HIGH << slope << float(highTypes[slope]);
        QTest::addRow("low-pass slope %d", slope) << "slope" << LOW << slope << float(lowTypes[slope]);
    }
    QTest::newRow("slope 8") << "slope" << HIGH << 8 << 6.0f;
    QTest::newRow("slope -1") << "slope" << LOW << -1 << 5.0f;
}

void TestCrossoverValues::familiesAndSlopes()
{
    QFETCH(QString, table);
    QFETCH(int, key);
    QFETCH(int, index);
    QFETCH(float, value);
    const CurveInfo start = crossoverStartPoint(key);
    const bool inTable = index >= 0 && index < (table == "family" ? 3 : 8);
    if (table == "family") {
        const CurveInfo point = withCrossoverFamily(start, index);
        QCOMPARE(point.Q, value);
        QCOMPARE(point.family, inTable ? index : 0);
        // Family and slope are independent: choosing one must leave the value that belongs to the
        // other as it was.
        QCOMPARE(point.slope, start.slope);
    } else {
        const CurveInfo point = withCrossoverSlope(start, key, index);
        QCOMPARE(float(point.drawType), value);
        QCOMPARE(point.slope, inTable ? index : 3);
        QCOMPARE(point.Q, start.Q);
    }
}

void TestCrossoverValues::record_data()
{
    QTest::addColumn<CrossoverSettings>("settings");
    QTest::addColumn<float>("highHz");
    QTest::addColumn<float>("lowHz");
    QTest::addColumn<int>("highDrawType");
    QTest::addColumn<float>("lowQ");
    QTest::addColumn<bool>("sound");
    const float inf = std::numeric_limits<float>::infinity();
    // Slope 7 selects high-pass draw type 17 and family 1 selects Q 0.72. The low-pass draw type
    // and the high-pass Q have no column, so a row says nothing about them.
    QTest::newRow("in range") << bytes(80.0f, 7, 2, 3000.0f, 0, 1) << 80.0f << 3000.0f << 17 << 0.72f << true;
    QTest::newRow("beyond both ends") << bytes(10.0f, 1, 0, 22000.0f, 1, 0) << 19.6f << 20600.0f << 4 << 0.64f
                                      << false;
    // Bytes outside the tables leave the shapes held before (drawType 13, Q 0.67).
    QTest::newRow("slope 9, family 5") << bytes(100.0f, 9, 5, 5000.0f, 9, 5) << 100.0f << 5000.0f << 13 << 0.67f
                                       << true;
    QTest::newRow("not numbers") << bytes(qQNaN(), 3, 0, qQNaN(), 3, 0) << 19.6f << 20600.0f << 6 << 0.64f << false;
    // A frequency that is not finite, or is 0 or less, becomes the point's own start frequency and
    // not the nearer limit: minus infinity on the low-pass gives 20600, not 19.6.
    QTest::newRow("infinite") << bytes(inf, 3, 0, -inf, 3, 0) << 19.6f << 20600.0f << 6 << 0.64f << false;
    QTest::newRow("0 and -5 Hz") << bytes(0.0f, 3, 0, -5.0f, 3, 0) << 19.6f << 20600.0f << 6 << 0.64f << false;
    // A finite positive frequency goes to the nearer limit, even if that is the far end for its
    // point: 30000 becomes 20600 on the high-pass and 5 becomes 19.6 on the low-pass.
    QTest::newRow("crossed ends") << bytes(30000.0f, 3, 0, 5.0f, 3, 0) << 20600.0f << 19.6f << 6 << 0.64f << false;
    QTest::newRow("the ends themselves") << bytes(19.6f, 3, 0, 20600.0f, 3, 0) << 19.6f << 20600.0f << 6 << 0.64f
                                         << true;
    // Rounding alone does not make a record unsound: 80.04 becomes 80.0 and 12345.6 becomes 12346,
    // yet the flag stays true.
    QTest::newRow("between tenths") << bytes(80.04f, 3, 0, 12345.6f, 3, 0) << 80.0f << 12346.0f << 6 << 0.64f
                                    << true;
}

void TestCrossoverValues::record()
{
    QFETCH(CrossoverSettings, settings);
    QFETCH(float, highHz);
    QFETCH(float, lowHz);
    QFETCH(int, highDrawType);
    QFETCH(float, lowQ);
    QFETCH(bool, sound);
    // The held draw type 13 and Q 0.67 differ from the start values 6 and 0.64, so a row can tell
    // a kept shape from a fall back to the start.
    const CurveInfo heldHigh = withCrossoverSlope(crossoverStartPoint(HIGH), HIGH, 5);
    const CurveInfo heldLow = withCrossoverFamily(crossoverStartPoint(LOW), 2);
    const CrossoverPoints points = crossoverPointsFromRecord(settings, heldHigh, heldLow);
    QCOMPARE(points.highPass.freq, highHz);
    QCOMPARE(points.lowPass.freq, lowHz);
    QCOMPARE(points.highPass.drawType, highDrawType);
    QCOMPARE(points.lowPass.Q, lowQ);
    QCOMPARE(points.sound, sound);
    QCOMPARE(points.highPass.pointClass, int(POINT_CLASS_HIGH_PASS));
}

void TestCrossoverValues::recordHighPassFloor_data()
{
    QTest::addColumn<int>("channel");
    // Counts from 0, so index 0 is the type that speakerTypePreset() takes as 1.
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<float>("fourthConstant");
    QTest::addColumn<float>("floor");
    QTest::newRow("channel 3, high") << 3 << 0 << 1000.0f << 1000.0f;
    QTest::newRow("channel 3, high, the device's floor") << 3 << 0 << 800.0f << 800.0f;
    QTest::newRow("channel 12, mid") << 12 << 1 << 1000.0f << 19.6f;
    // Expects 0, neither the device's constant nor the 19.6 of the other types.
    QTest::newRow("channel 14") << 14 << 0 << 1000.0f << 0.0f;
}

void TestCrossoverValues::recordHighPassFloor()
{
    QFETCH(int, channel);
    QFETCH(int, typeIndex);
    QFETCH(float, fourthConstant);
    QFETCH(float, floor);
    // Channels count from 1 and the table from 0. The bound keeps a channel beyond the table from
    // writing past its end.
    if (channel <= FREQ_TYPE_TABLE_SIZE)
        freqTypeTable[channel - 1] = typeIndex;
    deviceConstants.setCrossoverLimit(3, fourthConstant);
    // The leading :: is needed: inside the class the plain name finds this test slot, which hides
    // the free function.
    QCOMPARE(::recordHighPassFloor(channel), floor);
}

void TestCrossoverValues::speakerTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("known");
    QTest::addColumn<float>("highHz");
    QTest::addColumn<float>("lowHz");
    QTest::addColumn<float>("floor");
    // With the default constants the ranges meet: high starts at 2200, where mid ends, and mid
    // starts at 300, where low ends.
    QTest::newRow("high") << 1 << true << 2200.0f << 20600.0f << 1000.0f;
    QTest::newRow("mid") << 2 << true << 300.0f << 2200.0f << 19.6f;
    QTest::newRow("low") << 3 << true << 19.6f << 300.0f << 19.6f;
    QTest::newRow("mid-high") << 4 << true << 600.0f << 20600.0f << 19.6f;
    QTest::newRow("mid-low") << 5 << true << 19.6f << 1600.0f << 19.6f;
    QTest::newRow("full range") << 6 << true << 19.6f << 20600.0f << 19.6f;
    // For an unknown type the two 0 Hz entries are not compared, but its floor and outer limits
    // are.
    QTest::newRow("0") << 0 << false << 0.0f << 0.0f << 19.6f;
    QTest::newRow("7") << 7 << false << 0.0f << 0.0f << 19.6f;
}

void TestCrossoverValues::speakerTypes()
{
    QFETCH(int, type);
    QFETCH(bool, known);
    QFETCH(float, highHz);
    QFETCH(float, lowHz);
    QFETCH(float, floor);
    const SpeakerTypePreset preset = speakerTypePreset(type);
    QCOMPARE(preset.known, known);
    QCOMPARE(preset.highPassMax, 20600.0f);
    QCOMPARE(preset.lowPassMin, 19.6f);
    QCOMPARE(preset.highPassFloor, floor);
    if (known) {
        QCOMPARE(preset.highPass, highHz);
        QCOMPARE(preset.lowPass, lowHz);
        QVERIFY(preset.sound);
    }
}

// The constants are the device's: taken in as its records are.
void TestCrossoverValues::speakerTypeConstantsTakenIn()
{
    // Limits 4 and 5 are the lower and upper end of type 2, so changing them moves that preset.
    deviceConstants.setCrossoverLimit(4, 250.04f);
    deviceConstants.setCrossoverLimit(5, 12345.6f);
    SpeakerTypePreset preset = speakerTypePreset(2);
    QCOMPARE(preset.highPass, 250.0f);
    QCOMPARE(preset.lowPass, 12346.0f);
    QVERIFY(preset.sound);

    deviceConstants.setCrossoverLimit(4, float(qQNaN()));
    deviceConstants.setCrossoverLimit(5, 30000.0f);
    preset = speakerTypePreset(2);
    QCOMPARE(preset.highPass, 19.6f);
    QCOMPARE(preset.lowPass, 20600.0f);
    // The raw field keeps the number as it was set, while lowPass holds the limited one.
    QCOMPARE(preset.rawLowPass, 30000.0f);
    QVERIFY(!preset.sound);
}

// The Q_OBJECT class is defined in this .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestCrossoverValues)
#include "tst_crossovervalues.moc"
