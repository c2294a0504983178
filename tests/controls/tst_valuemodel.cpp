/*
 * Checks the number rules of ValueModel without a view: how a value is limited, rounded, turned
 * into text and announced. The tests set the model up from a ValueAttribute record, or from a
 * range and a grid, and then pass values through takeIn(), which returns a result and leaves the
 * model alone, or setValue(), which stores the result and emits valueSet. Values set by code and
 * values set by the user follow different rules, chosen by the SILENT or REPORTED argument.
 * Negative zero and values that are not finite are tested throughout, as ordinary float
 * comparisons can hide them.
 */
#include "controls/controltest.h"
#include "controls/valuemodel.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>

// Lets the records travel through the test tables, which store their columns by meta type.
Q_DECLARE_METATYPE(ValueAttribute)

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float INF = std::numeric_limits<float>::infinity();

// A channel gain: -60 .. 0 dB in tenths, starting at 0.
ValueAttribute gainRecord()
{
    // No limits are set here, so the range also serves as the limits; configureFromRecord() checks
    // this.
    ValueAttribute attr;
    attr.max = 0.0f;
    attr.min = -60.0f;
    attr.step = 0.1f;
    attr.decimals = 1;
    return attr;
}

// A frequency shown whole from 10000 Hz.
ValueAttribute frequencyRecord()
{
    ValueAttribute attr;
    attr.max = 20600.0f;
    attr.min = 19.6f;
    attr.value = 1000.0f;
    // One decimal applies below 10000 only, because of the flag on the next line: 1250 is shown as
    // 1250.0, but 12500.4 as 12500.
    attr.decimals = 1;
    attr.wholeNumbersFrom10000 = true;
    return attr;
}

} // namespace

class TestValueModel : public QObject
{
    Q_OBJECT

private slots:
    void takeIn_data();
    void takeIn();
    void takeInOntoGrid_data();
    void takeInOntoGrid();
    void boundedAndLimited();
    void shownNumbers();
    void rulesOfTheSetter_data();
    void rulesOfTheSetter();
    void valuesReachTheViews();
    void configureFromRecord();
};

void TestValueModel::takeIn_data()
{
    QTest::addColumn<ValueAttribute>("record");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("taken");
    // True when the result differs from the value given in, be it by rounding or by a bound.
    QTest::addColumn<bool>("takenIn");
    // Measured against the limits, not just the range: 150 lies inside the limited record's range
    // and still counts as out. Rounding to a step alone does not set it.
    QTest::addColumn<bool>("outOfRange");

    QTest::newRow("on a step") << gainRecord() << -12.3f << -12.3f << false << false;
    // -12.26 is 122.6 tenths below zero, and the nearest whole step is 123, so -12.3.
    QTest::newRow("between two steps") << gainRecord() << -12.26f << -12.3f << true << false;
    QTest::newRow("below the range") << gainRecord() << -70.0f << -60.0f << true << true;
    QTest::newRow("above the range") << gainRecord() << 3.0f << 0.0f << true << true;
    QTest::newRow("a hair below zero") << gainRecord() << -0.04f << 0.0f << true << false;
    // Equal to zero in a comparison, so it does not count as changed, although its sign is
    // dropped.
    QTest::newRow("negative zero") << gainRecord() << -0.0f << 0.0f << false << false;
    // NaN lies nearer to neither end, so the record's value is used. Infinities go to the end on
    // their side.
    QTest::newRow("not a number: the record's value") << gainRecord() << NaN << 0.0f << true << true;
    QTest::newRow("infinity") << gainRecord() << INF << 0.0f << true << true;
    QTest::newRow("minus infinity") << gainRecord() << -INF << -60.0f << true << true;
    QTest::newRow("above the limit") << controltest::limitedAttribute() << 150.0f << 100.0f << true << true;
    QTest::newRow("below the limit") << controltest::limitedAttribute() << 10.0f << 50.0f << true << true;
    QTest::newRow("within the limits") << controltest::limitedAttribute() << 75.5f << 75.5f << false << false;
    QTest::newRow("not a number, limited record") << controltest::limitedAttribute() << NaN << 60.0f << true << true;
    QTest::newRow("whole from 10000") << frequencyRecord() << 12500.4f << 12500.0f << true << false;
    QTest::newRow("tenths below 10000") << frequencyRecord() << 1250.04f << 1250.0f << true << false;
}

void TestValueModel::takeIn()
{
    QFETCH(ValueAttribute, record);
    QFETCH(float, value);
    QFETCH(float, taken);
    QFETCH(bool, takenIn);
    QFETCH(bool, outOfRange);
    ValueModel model;
    model.configure(record);
    const ValueEntry entry = model.takeIn(value);
    QCOMPARE(entry.value, taken);
    // Fails for negative zero alone: negative numbers have the sign bit too, but are not equal to
    // zero. QCOMPARE would not tell -0 from 0.
    QVERIFY(!std::signbit(entry.value) || entry.value != 0.0f);
    QCOMPARE(entry.takenIn, takenIn);
    QCOMPARE(entry.outOfRange, outOfRange);
    // Taking in leaves the model's value alone.
    QCOMPARE(model.value(), 0.0f);
}

// The processor's delay steps of 0.021 ms, up to the largest step within 20 ms.
void TestValueModel::takeInOntoGrid_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("taken");
    QTest::addColumn<bool>("takenIn");
    QTest::addColumn<bool>("outOfRange");
    const float step = 0.021f;
    // 10 / 0.021 is about 476.2, so the nearest step is number 476, at 9.996 ms.
    QTest::newRow("between two steps") << 10.0f << step * 476 << true << false;
    QTest::newRow("a step as the processor computes it") << 476 * step << step * 476 << false << false;
    // A difference as small as 5e-5 is put on the step, but not reported as a change.
    QTest::newRow("within a rounding of a step") << step * 476 + 5e-5f << step * 476 << false << false;
    QTest::newRow("the last step as the processor computes it") << 952 * step << step * 952 << false << false;
    QTest::newRow("beyond the maximum") << 25.0f << step * 952 << true << true;
    QTest::newRow("below zero") << -1.0f << 0.0f << true << true;
    // Unlike the -0.04 dB of the gain record, which rounds to zero and counts as inside, a value
    // below the grid's range is out of range even when its nearest step is zero.
    QTest::newRow("a hair below zero") << -0.001f << 0.0f << true << true;
    QTest::newRow("not a number") << NaN << 0.0f << true << true;
}

void TestValueModel::takeInOntoGrid()
{
    QFETCH(float, value);
    QFETCH(float, taken);
    QFETCH(bool, takenIn);
    QFETCH(bool, outOfRange);
    const float step = 0.021f;
    ValueModel model;
    // The maximum comes first. It is a multiple of the step itself: 952 steps make 19.992 ms,
    // while 953 would make 20.013 ms.
    model.setRange(step * 952, 0.0f);
    model.setGrid(step);
    const ValueEntry entry = model.takeIn(value);
    QCOMPARE(entry.value, taken);
    QVERIFY(!std::signbit(entry.value));
    QCOMPARE(entry.takenIn, takenIn);
    QCOMPARE(entry.outOfRange, outOfRange);
    // Rounds to the nearest step, not down: 9.9895 / 0.021 is about 475.7, which gives 476. The
    // function is static and needs no configured model.
    QCOMPARE(ValueModel::onGrid(9.9895f, step), step * 476);
}

// Code shows values inside the range; the user's stay inside the limits too, which
// never widen the range.
void TestValueModel::boundedAndLimited()
{
    ValueModel model;
    model.configure(controltest::limitedAttribute());
    // The record's range ends at 200 and its limits are 50 and 100, so 150 passes bounded() but
    // not limited().
    QCOMPARE(model.bounded(150.0f), 150.0f);
    QCOMPARE(model.bounded(250.0f), 200.0f);
    QCOMPARE(model.limited(150.0f), 100.0f);
    QCOMPARE(model.limited(10.0f), 50.0f);

    // Limits wider than the range: the range still holds at both ends.
    model.storeLimitMin(-10.0f);
    model.storeLimitMax(300.0f);
    QCOMPARE(model.limited(-5.0f), 0.0f);
    QCOMPARE(model.limited(250.0f), 200.0f);
    // A limit wholly beyond the range leaves the value at the range's end.
    model.storeLimitMin(300.0f);
    // The limit raises 10 to 300, then the range cuts it to 200. The range has to come last, or
    // the result would leave it.
    QCOMPARE(model.limited(10.0f), 200.0f);
    model.storeLimitMin(-10.0f);
    // The same at the other end: 150 is cut to -20, then raised to the range's minimum, 0. The
    // upper limit is below the lower one here.
    model.storeLimitMax(-20.0f);
    QCOMPARE(model.limited(150.0f), 0.0f);
    model.setLimitsEnabled(false);
    // Stored while limits are switched off, so it has no effect on the next line.
    model.storeLimitMax(100.0f);
    QCOMPARE(model.limited(150.0f), 150.0f);
}

void TestValueModel::shownNumbers()
{
    ValueModel model;
    model.configure(gainRecord());
    // A value that rounds to zero must not be shown as "-0.0".
    QCOMPARE(model.numberText(-0.04f), QString("0.0"));
    // Halves round away from zero, so the text has to agree with the rounding of user values.
    QCOMPARE(model.numberText(-0.05f), QString("-0.1"));
    QCOMPARE(model.numberText(-12.26f), QString("-12.3"));
    QCOMPARE(model.onShownStep(-12.26f), -12.3f);
    QVERIFY(!std::signbit(model.onShownStep(-0.01f)));
    // onShownStep() keeps to the range as well: 5 goes to the maximum, 0.
    QCOMPARE(model.onShownStep(5.0f), 0.0f);

    model.configure(frequencyRecord());
    QCOMPARE(model.numberText(12500.4f), QString("12500"));
    QCOMPARE(model.numberText(1250.0f), QString("1250.0"));
}

// Code's values stay within the range as they are; the user's within the limits and on
// the shown steps, whichever view took them.
void TestValueModel::rulesOfTheSetter_data()
{
    QTest::addColumn<ValueAttribute>("record");
    // False sets the value as code does (SILENT), true as the user does (REPORTED).
    QTest::addColumn<bool>("reported");
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("taken");

    QTest::newRow("code: between two steps") << gainRecord() << false << -12.26f << -12.26f;
    QTest::newRow("user: between two steps") << gainRecord() << true << -12.26f << -12.3f;
    // -0.25 is exact in binary, so this is a true half and shows the direction of rounding.
    QTest::newRow("user: a half away from zero") << gainRecord() << true << -0.25f << -0.3f;
    QTest::newRow("code: below the range") << gainRecord() << false << -90.0f << -60.0f;
    QTest::newRow("user: below the range") << gainRecord() << true << -90.0f << -60.0f;
    QTest::newRow("code: beyond the limit") << controltest::limitedAttribute() << false << 150.0f << 150.0f;
    QTest::newRow("user: beyond the limit") << controltest::limitedAttribute() << true << 150.0f << 100.0f;
    QTest::newRow("user: below the limit") << controltest::limitedAttribute() << true << 10.0f << 50.0f;
    QTest::newRow("user: whole from 10000") << frequencyRecord() << true << 12500.4f << 12500.0f;
    QTest::newRow("code: tenths from 10000") << frequencyRecord() << false << 12500.4f << 12500.4f;
    QTest::newRow("user: a hair below zero") << gainRecord() << true << -0.04f << 0.0f;
    QTest::newRow("code: negative zero") << gainRecord() << false << -0.0f << 0.0f;
}

void TestValueModel::rulesOfTheSetter()
{
    QFETCH(ValueAttribute, record);
    QFETCH(bool, reported);
    QFETCH(float, value);
    QFETCH(float, taken);
    ValueModel model;
    model.configure(record);
    // Attached after configure(), so that the count covers setValue() alone.
    QSignalSpy set(&model, &ValueModel::valueSet);
    model.setValue(value, reported ? ValueModel::REPORTED : ValueModel::SILENT);
    QCOMPARE(model.value(), taken);
    // The comparison above treats -0 and 0 as equal, so the sign needs its own check.
    QCOMPARE(std::signbit(model.value()), std::signbit(taken));
    QCOMPARE(set.count(), 1);
    // The signal carries the value after limiting and rounding, not the one passed in.
    QCOMPARE(set.at(0).at(0).toFloat(), taken);
}

// Every value set reaches the views, also one that did not change; one that is not
// finite does not, by either rule.
void TestValueModel::valuesReachTheViews()
{
    ValueModel model;
    model.configure(gainRecord());
    QSignalSpy set(&model, &ValueModel::valueSet);
    // The same value twice, once by each rule, must give two signals.
    model.setValue(-3.0f, ValueModel::SILENT);
    model.setValue(-3.0f, ValueModel::REPORTED);
    QCOMPARE(set.count(), 2);
    for (ValueModel::Echo echo : { ValueModel::SILENT, ValueModel::REPORTED }) {
        // Here infinity is refused, whereas takeIn() turns it into an end of the range. After six
        // such calls the last finite value still stands.
        model.setValue(NaN, echo);
        model.setValue(INF, echo);
        model.setValue(-INF, echo);
    }
    QCOMPARE(model.value(), -3.0f);
    QCOMPARE(set.count(), 2);
}

void TestValueModel::configureFromRecord()
{
    ValueAttribute attr = gainRecord();
    attr.displayFactor = 2.0f;
    attr.displayOffset = 1.0f;
    ValueModel model;
    model.configure(attr);
    // Display is value times factor plus offset: 5 * 2 + 1 = 11. The next line goes back: (11 - 1)
    // / 2 = 5.
    QCOMPARE(model.toDisplay(5.0f), 11.0f);
    QCOMPARE(model.fromDisplay(11.0f), 5.0f);
    // Without limits of its own the record's limits are its range.
    QVERIFY(!model.limitsOn());
    QCOMPARE(model.limitMax(), 0.0f);
    QCOMPARE(model.limitMin(), -60.0f);
    QCOMPARE(model.step(), 0.1f);

    // Whole numbers from 10000, once asked for, stay.
    model.configure(frequencyRecord());
    model.configure(gainRecord());
    // The last record asks for one decimal and does not set the flag, so 0 can only come from the
    // record before. The number of decimals goes by the value asked about, even one outside the
    // range.
    QCOMPARE(model.decimalsFor(12000.0f), 0);
}

// The model needs no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestValueModel)
#include "tst_valuemodel.moc"
