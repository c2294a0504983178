/*
 * Calls crossoverDragLimits() and dragPoint() directly, with pixel positions in place of a mouse,
 * and checks the limits and the frequency and gain written. A row sets its channel's entry in the
 * global freqTypeTable, and cleanup() puts the table back, so rows do not depend on their order.
 * dragStep() lays its CurveData out at 970 x 173, the size for which the pixel constants hold, and
 * passes dragPoint() a copy of the point to change.
 */
#include "eq/curvedata.h"
#include "eq/eqglobals.h"
#include "eq/plotfixture.h"
#include "eq/pointdrag.h"

#include <QTest>

namespace {

constexpr int HIGH = HIGH_PASS_POINT_KEY;
constexpr int LOW = LOW_PASS_POINT_KEY;

// At 970 x 173 the plot area starts at x 34; 100 Hz lies at 304, 1 kHz at 574, 10 kHz
// at 843; 0 dB at y 84 and 1.5 dB at 74.
constexpr int X_0_HZ = 34;
constexpr int X_100_HZ = 304;
constexpr int X_1_KHZ = 574;
constexpr int X_10_KHZ = 843;
constexpr int Y_0_DB = 84;
constexpr int Y_1_5_DB = 74;

// Used for both crossover points in dragStep(), which there differ only in key and frequency.
CurveInfo crossoverAt(float hz)
{
    CurveInfo info;
    info.drawType = 6;
    info.Q = 0.64f;
    info.freq = hz;
    info.slope = 3;
    return info;
}

} // namespace

// Handle drags without a plot: the channel's crossover limits and what a drag step
// writes into a point.
class TestPointDrag : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void crossoverLimits_data();
    void crossoverLimits();
    void dragStep_data();
    void dragStep();
};

// Qt Test calls this after every row. The table and the constants are globals, so without it the
// high type given to channel 3 would still hold in later rows.
void TestPointDrag::cleanup()
{
    for (int& type : freqTypeTable)
        type = 5;
    deviceConstants = defaultDeviceConstants();
}

void TestPointDrag::crossoverLimits_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("typeIndex");  // freqTypeTable entry; 0 the high type
    QTest::addColumn<int>("key");
    // Where a flag is false its limit is not compared and the 0 beside it is a filler. The
    // high-pass of channel 14 does have a low limit, of 0.
    QTest::addColumn<bool>("hasLow");
    QTest::addColumn<float>("low");
    QTest::addColumn<bool>("hasHigh");
    QTest::addColumn<float>("high");
    QTest::newRow("channel 3, high type, high-pass") << 3 << 0 << HIGH << true << 1000.0f << false << 0.0f;
    QTest::newRow("channel 3, high type, low-pass") << 3 << 0 << LOW << true << 1000.0f << false << 0.0f;
    QTest::newRow("channel 12, full range") << 12 << 5 << HIGH << true << 19.6f << true << 20600.0f;
    QTest::newRow("channel 1, mid, low-pass") << 1 << 1 << LOW << true << 19.6f << true << 20600.0f;
    QTest::newRow("channel 14, high-pass") << 14 << 0 << HIGH << true << 0.0f << false << 0.0f;
    QTest::newRow("channel 14, low-pass") << 14 << 0 << LOW << false << 0.0f << false << 0.0f;
}

void TestPointDrag::crossoverLimits()
{
    QFETCH(int, channel);
    QFETCH(int, typeIndex);
    QFETCH(int, key);
    QFETCH(bool, hasLow);
    QFETCH(float, low);
    QFETCH(bool, hasHigh);
    QFETCH(float, high);
    // Channels count from 1 and the table from 0. A channel past its end has no entry, so the
    // row's typeIndex then has no effect.
    if (channel <= FREQ_TYPE_TABLE_SIZE)
        freqTypeTable[channel - 1] = typeIndex;
    const CrossoverDragLimits limits = crossoverDragLimits(channel, key);
    QCOMPARE(limits.hasLow, hasLow);
    QCOMPARE(limits.hasHigh, hasHigh);
    if (hasLow)
        QCOMPARE(limits.low, low);
    if (hasHigh)
        QCOMPARE(limits.high, high);
}

void TestPointDrag::dragStep_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<int>("key");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<bool>("written");
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("gain");
    // The band stands at 1234.5 Hz and 3.3 dB, the high-pass at 500 Hz, the low-pass
    // at 8000 Hz; each point's handle starts at `from`.
    const QPoint band(X_1_KHZ, Y_0_DB);
    // y does not move, so the gain stays 3.3 even though the handle's pixel stands for 0 dB: an
    // axis that was not dragged must not snap to its pixel.
    QTest::newRow("band across: the gain stays") << 5 << 5 << 7 << band << QPoint(X_10_KHZ, Y_0_DB) << true
                                                << 10000.0f << 3.3f;
    QTest::newRow("band up: the frequency stays") << 5 << 5 << 7 << band << QPoint(X_1_KHZ, Y_1_5_DB) << true
                                                 << 1234.5f << 1.5f;
    // 1013.33 Hz, as the row's edit shows it.
    QTest::newRow("band frequency to a tenth") << 5 << 5 << 7 << band << QPoint(X_1_KHZ + 1, Y_0_DB) << true
                                              << 1013.3f << 3.3f;
    // x 24 lies left of the plot's start at 34, so the whole step is refused; even the 1.5 dB that
    // y asks for is not taken.
    QTest::newRow("band left of the plot") << 5 << 5 << 7 << band << QPoint(X_0_HZ - 10, Y_1_5_DB) << false
                                          << 1234.5f << 3.3f;
    const QPoint high(X_1_KHZ, Y_0_DB);
    QTest::newRow("high-pass, full range") << 5 << 5 << HIGH << high << QPoint(X_100_HZ, Y_0_DB) << true << 100.0f
                                           << 0.0f;
    // The mouse asks for 100 Hz, but the high type's lower limit of 1000 Hz wins.
    QTest::newRow("high-pass, high type: the floor") << 3 << 0 << HIGH << high << QPoint(X_100_HZ, Y_0_DB) << true
                                                     << 1000.0f << 0.0f;
    // At full range the other crossover is no barrier: 10 kHz is written although the low-pass
    // stands at 8000 Hz. The channel 14 rows below do stop there.
    QTest::newRow("high-pass, full range: past the low-pass") << 5 << 5 << HIGH << high
                                                              << QPoint(X_10_KHZ, Y_0_DB) << true << 10000.0f << 0.0f;
    // The low limit of 0 does not bind here; the left edge itself gives 19.6 Hz.
    QTest::newRow("high-pass, channel 14: off at the left edge") << 14 << 0 << HIGH << high
                                                                 << QPoint(X_0_HZ, Y_0_DB) << true << 19.6f << 0.0f;
    QTest::newRow("high-pass, channel 14: stops at the low-pass") << 14 << 0 << HIGH << high
                                                                  << QPoint(X_10_KHZ, Y_0_DB) << true << 8000.0f
                                                                  << 0.0f;
    QTest::newRow("low-pass, channel 14: stops at the high-pass") << 14 << 0 << LOW << high
                                                                  << QPoint(X_100_HZ, Y_0_DB) << true << 500.0f
                                                                  << 0.0f;
    // The frequency is untouched, but the step still counts as written, and the gain of 5 put in
    // beforehand becomes 0.
    QTest::newRow("low-pass, y only: stays") << 5 << 5 << LOW << high << QPoint(X_1_KHZ, Y_1_5_DB) << true
                                             << 8000.0f << 0.0f;
}

void TestPointDrag::dragStep()
{
    QFETCH(int, channel);
    QFETCH(int, typeIndex);
    QFETCH(int, key);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(bool, written);
    QFETCH(float, freq);
    QFETCH(float, gain);
    if (channel <= FREQ_TYPE_TABLE_SIZE)
        freqTypeTable[channel - 1] = typeIndex;
    CurveData data(channel);
    plotfixture::addPagePoints(data);
    plotfixture::layOut(data, 970, 173);
    // Values off the round pixel positions, so a point rewritten from its handle's place would
    // show.
    data.updatePoint(7, plotfixture::band(1234.5f, 3.3f, 2.0f));
    data.updatePoint(HIGH, crossoverAt(500.0f));
    data.updatePoint(LOW, crossoverAt(8000.0f));

    CurveInfo point = *data.getPoint(key);
    point.gain = key == 7 ? 3.3f : 5.0f;  // a crossover point drops any gain
    const CurveInfo before = point;
    QCOMPARE(dragPoint(data, key, from, to, &point), written);
    QCOMPARE(point.freq, freq);
    // A refused step must leave the gain it was given, which for a band is 3.3.
    QCOMPARE(point.gain, written ? gain : before.gain);
    QCOMPARE(point.Q, before.Q);
    QCOMPARE(point.drawType, before.drawType);
}

QTEST_MAIN(TestPointDrag)
#include "tst_pointdrag.moc"
