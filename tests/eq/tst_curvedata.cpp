/*
 * Checks a page of equalizer points as a plot: how frequencies and gains map to pixels and back,
 * which frequency each curve sample takes, how the points' curves add up, and what is finally
 * drawn. Tests mostly start from pageAt970(), change points through updatePoint(), then read
 * single samples or the page's summedCurve(). Order matters: the points get their samples only
 * when the page is laid out, and an update made earlier is stored without reaching the curve. The
 * expected pixels and frequencies are literals that hold for the fixture's tick layout at the
 * given size, so a change to that layout means working them out again.
 */
#include "eq/curvedata.h"
#include "eq/eqpointinfo.h"

#include "device/attributetable.h"
#include "eq/plotfixture.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Stands in the expected columns for "no value here"; sameValue() knows how to compare it.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Page 1 at the plot's first size; 970 x 173 gives a plot area of 933 x 154 at (34, 5).
std::unique_ptr<CurveData> pageAt970()
{
    // Every call builds a new page, so points changed or frozen in one test cannot affect another.
    // The caller must keep the returned owner alive while it uses pointers to points or samples.
    auto data = std::make_unique<CurveData>(1);
    plotfixture::addPagePoints(*data);
    plotfixture::layOut(*data, 970, 173);
    return data;
}

// Gives a 12 dB high-pass shape. Callers may turn it into a low-pass by changing drawType alone,
// because updatePoint() ignores the class in the values it is given.
CurveInfo highPass(float freq)
{
    CurveInfo info;
    info.pointClass = POINT_CLASS_HIGH_PASS;
    info.drawType = 4;
    info.Q = 0.64f;
    info.freq = freq;
    return info;
}

// Finds the sample with the highest gain. The strict comparison keeps the first of equal samples,
// so a flat curve gives 0; bandCentres() relies on that for bands that have no sample of their
// own.
int peakSample(const EQPointInfo* point)
{
    int best = 0;
    for (int i = 1; i < point->plotPointCount(); ++i) {
        if (point->plotPoint(i)->dB > point->plotPoint(best)->dB)
            best = i;
    }
    return best;
}

bool sameValue(double actual, double expected)
{
    // NaN is not equal even to itself, so it needs its own test. In the other direction no extra
    // test is needed: with a NaN result and a number expected, the comparison below is false.
    if (std::isnan(expected))
        return std::isnan(actual);
    // The margin covers literals cut to five decimals and samples stored as float. An infinite
    // expected value could not match, since infinity minus infinity is NaN.
    return qAbs(actual - expected) < 1e-3;
}

} // namespace

class TestCurveData : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void plotSamples_data();
    void plotSamples();
    void bandCentres_data();
    void bandCentres();
    void mappings_data();
    void mappings();
    void pageSum_data();
    void pageSum();
    void badValuesAddNothing();
    void frozenPointIgnoresUpdates();
    void updatesBeforeThePlotPointsExist();
    void relayoutKeepsSampleFrequencies();
    void keysAndTicks();
    void drawing();
    void gridPictureIsSharedByPlotsLaidOutAlike();
};

// pageSum() switches this global on. A failed check returns from the test at once, so resetting it
// at the end of that test would not be enough.
void TestCurveData::cleanup()
{
    inputAndOutputMode = false;
}

// Sample i lies at x = 34 + i * 933 / 511 and takes the frequency of pixel offset
// trunc(i * 933 / 511) between the neighbouring frequency ticks.
void TestCurveData::plotSamples_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("freq");

    QTest::newRow("first sample at 0 Hz") << 0 << 34.0 << 0.0;
    QTest::newRow("offset 1: 20 / 76 Hz") << 1 << 35.82583 << 20.0 / 76;
    // 42 * 933 / 511 is 76.68. The position keeps the fraction and gives x 110.68, while the
    // frequency uses whole offset 76 and so is exactly 20 Hz.
    QTest::newRow("offset 76: the 20 Hz tick") << 42 << 110.68493 << 20.0;
    QTest::newRow("offset 182: 40 Hz + 10 * 12 / 24") << 100 << 216.58317 << 45.0;
    QTest::newRow("offset 540: the 1 kHz tick") << 296 << 574.44618 << 1000.0;
    // The last two ticks are 20 kHz at offset 891 and 21 kHz at 933, so offset 931 lies 40 of 42
    // pixels along.
    QTest::newRow("offset 931: 20 kHz + 1000 * 40 / 42") << 510 << 965.17417 << 20952.381;
    // Offset 933 is the last tick, outside the half-open bracket of pixelToHz.
    QTest::newRow("last sample has no frequency") << 511 << 967.0 << NOT_A_NUMBER;
}

void TestCurveData::plotSamples()
{
    QFETCH(int, index);
    QFETCH(double, x);
    QFETCH(double, freq);

    const auto data = pageAt970();
    // Covers the first and last band and both crossover points: they must all share one set of
    // positions and frequencies.
    for (int key : { 1, 31, LOW_PASS_POINT_KEY, HIGH_PASS_POINT_KEY }) {
        const EQPointInfo* point = data->pointInfo(key);
        QVERIFY(point->plotPointsBuilt());
        QCOMPARE(point->plotPointCount(), PLOT_POINT_COUNT);
        const PlotPoint* sample = point->plotPoint(index);
        QVERIFY2(sameValue(sample->x, x), qPrintable(QString::number(sample->x, 'f', 5)));
        QVERIFY2(sameValue(sample->freq, freq), qPrintable(QString::number(sample->freq, 'f', 5)));
        // A laid-out point that has had no update yet is flat at 0 dB.
        QCOMPARE(sample->dB, 0.0f);
    }
}

void TestCurveData::bandCentres_data()
{
    QTest::addColumn<double>("hz");
    QTest::addColumn<int>("nearest");

    QTest::newRow("20 Hz") << 20.0 << 42;
    QTest::newRow("45 Hz") << 45.0 << 100;
    QTest::newRow("1 kHz") << 1000.0 << 296;
    QTest::newRow("halfway between 45 and 45.83 Hz goes low") << (45.0 + double(45.833332f)) / 2 << 100;
    // Sample 101 has offset 184, which gives 40 + 10 * 14 / 24 = 45.83 Hz. The row is built from
    // the float value of that sample, so the midpoint is exact and 1e-6 is enough to cross it.
    QTest::newRow("just above halfway goes high") << (45.0 + double(45.833332f)) / 2 + 1e-6 << 101;
    QTest::newRow("0 Hz") << 0.0 << 0;
    QTest::newRow("below the samples") << -1.0 << -1;
    // The highest sample with a frequency is number 510 at 20952 Hz, so even 21 kHz, the last
    // tick, is above the samples.
    QTest::newRow("above the samples") << 21000.0 << -1;
    QTest::newRow("not a number") << NOT_A_NUMBER << -1;
}

void TestCurveData::bandCentres()
{
    QFETCH(double, hz);
    QFETCH(int, nearest);

    const auto data = pageAt970();
    QCOMPARE(data->pointInfo(5)->nearestPlotPoint(hz), nearest);

    // A band placed there peaks on that sample, or on sample 0 when there is none.
    if (!std::isnan(hz)) {
        // Near 45 floats lie about 3.8e-6 apart. The halfway value rounds down to the float below
        // it and the value 1e-6 higher rounds up, so both rows keep their side after the cast.
        data->updatePoint(5, plotfixture::band(float(hz), 6.0f, 4.3f));
        QCOMPARE(peakSample(data->pointInfo(5)), qMax(nearest, 0));
    }
}

void TestCurveData::mappings_data()
{
    QTest::addColumn<QString>("mapping");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("expected");

    // Frequency ticks at 970: 0 Hz at offset 0, 20 Hz at 76, 40 at 170, 50 at 194,
    // 100 Hz at 270, 1 kHz at 540, 10 kHz at 809, 20 kHz at 891, 21 kHz at 933; plot
    // left edge 34. Literal, not taken from the plot's tick table.
    QTest::newRow("hzToX 0 Hz") << "hzToX" << 0.0 << 34.0;
    QTest::newRow("hzToX 20 Hz") << "hzToX" << 20.0 << 110.0;
    // 45 Hz is halfway between the 40 Hz tick at 170 and the 50 Hz tick at 194, so offset 182 plus
    // the left edge 34 gives 216.
    QTest::newRow("hzToX 45 Hz") << "hzToX" << 45.0 << 216.0;
    QTest::newRow("hzToX 100 Hz") << "hzToX" << 100.0 << 304.0;
    QTest::newRow("hzToX 1 kHz") << "hzToX" << 1000.0 << 574.0;
    QTest::newRow("hzToX 10 kHz") << "hzToX" << 10000.0 << 843.0;
    QTest::newRow("hzToX 20 kHz") << "hzToX" << 20000.0 << 925.0;
    QTest::newRow("hzToX 21 kHz") << "hzToX" << 21000.0 << 967.0;
    // Frequencies off the scale are held at the plot's edges, so hzToX() has a position for every
    // input, whereas xToHz() answers NaN outside the plot.
    QTest::newRow("hzToX below 0 Hz: left edge") << "hzToX" << -0.5 << 34.0;
    QTest::newRow("hzToX above 21 kHz: right edge") << "hzToX" << 21000.5 << 967.0;
    QTest::newRow("hzToX infinite: right edge") << "hzToX" << INF << 967.0;
    QTest::newRow("hzToX not a number: left edge") << "hzToX" << NOT_A_NUMBER << 34.0;
    QTest::newRow("xToHz left edge") << "xToHz" << 34.0 << 0.0;
    QTest::newRow("xToHz 20 Hz") << "xToHz" << 110.0 << 20.0;
    QTest::newRow("xToHz 45 Hz") << "xToHz" << 216.0 << 45.0;
    // x 967 is offset 933. xToHz() accepts it as 21 kHz, but pixelToHz() refuses the same offset.
    QTest::newRow("xToHz right edge is in") << "xToHz" << 967.0 << 21000.0;
    QTest::newRow("xToHz left of the plot") << "xToHz" << 33.0 << NOT_A_NUMBER;
    QTest::newRow("xToHz right of the plot") << "xToHz" << 968.0 << NOT_A_NUMBER;
    QTest::newRow("pixelToHz 0") << "pixelToHz" << 0.0 << 0.0;
    QTest::newRow("pixelToHz 182") << "pixelToHz" << 182.0 << 45.0;
    QTest::newRow("pixelToHz last tick is out") << "pixelToHz" << 933.0 << NOT_A_NUMBER;
    QTest::newRow("pixelToHz negative") << "pixelToHz" << -1.0 << NOT_A_NUMBER;

    // Gain ticks at 0, 18, 37, 57, 75, 95, 114, 134, 154 up from the bottom edge 159.
    QTest::newRow("dbToY 0 dB") << "dbToY" << 0.0 << 84.0;
    QTest::newRow("dbToY 12 dB: top edge") << "dbToY" << 12.0 << 5.0;
    QTest::newRow("dbToY -12 dB: bottom edge") << "dbToY" << -12.0 << 159.0;
    QTest::newRow("dbToY -3 dB") << "dbToY" << -3.0 << 102.0;
    // 1.5 dB is halfway between the 0 dB tick at 75 and the 3 dB tick at 95, so 85 up from 159
    // gives row 74.
    QTest::newRow("dbToY 1.5 dB") << "dbToY" << 1.5 << 74.0;
    // Unlike frequencies, gains off the scale land one row outside the plot and not on its edge,
    // so 12.01 dB can be told from 12 dB.
    QTest::newRow("dbToY above 12 dB: one above the plot") << "dbToY" << 12.01 << 4.0;
    QTest::newRow("dbToY below -12 dB: one below the plot") << "dbToY" << -12.01 << 160.0;
    QTest::newRow("dbToY minus infinity") << "dbToY" << -INF << 160.0;
    QTest::newRow("dbToY not a number: below the plot") << "dbToY" << NOT_A_NUMBER << 160.0;
    QTest::newRow("yToDb 84") << "yToDb" << 84.0 << 0.0;
    QTest::newRow("yToDb top edge") << "yToDb" << 5.0 << 12.0;
    QTest::newRow("yToDb bottom edge") << "yToDb" << 159.0 << -12.0;
    QTest::newRow("yToDb 74") << "yToDb" << 74.0 << 1.5;
    QTest::newRow("yToDb above the plot") << "yToDb" << 4.0 << NOT_A_NUMBER;
    QTest::newRow("yToDb below the plot") << "yToDb" << 160.0 << NOT_A_NUMBER;
}

void TestCurveData::mappings()
{
    // Selects the function to call in the chain below. A row that names another mapping needs its
    // own branch there, since the result otherwise stays 0. Inputs for pixel mappings must be
    // whole numbers, as the cast to int drops any fraction.
    QFETCH(QString, mapping);
    QFETCH(double, input);
    QFETCH(double, expected);

    const auto data = pageAt970();
    double actual = 0.0;
    if (mapping == "hzToX")
        actual = data->hzToX(float(input));
    else if (mapping == "xToHz")
        actual = data->xToHz(int(input));
    else if (mapping == "pixelToHz")
        actual = data->pixelToHz(int(input));
    else if (mapping == "dbToY")
        actual = data->dbToY(float(input));
    else if (mapping == "yToDb")
        actual = data->yToDb(int(input));
    QVERIFY2(sameValue(actual, expected), qPrintable(QString::number(actual)));
}

void TestCurveData::pageSum_data()
{
    QTest::addColumn<bool>("inputView");
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("expected");

    // Bands 3, 12 and 25 at 1 kHz (sample 296) with +6 dB each; a 12 dB high-pass at
    // 100 Hz (sample 148), whose template sample 140 (minus infinity) lands on 32.
    QTest::newRow("output: 18 dB clamped to 12") << false << 296 << 12.0f;
    // Minus infinity stays minus infinity whatever finite gain the bands add, so the sum has to be
    // limited before it can be drawn.
    QTest::newRow("output: minus infinity clamped to -12") << false << 32 << -12.0f;
    QTest::newRow("output: deep high-pass end clamped") << false << 0 << -12.0f;
    // Band 3 alone still counts in the input view, hence 6 dB where the output view reaches 18
    // before the limit.
    QTest::newRow("input: bands 12 and 25 left out") << true << 296 << 6.0f;
    QTest::newRow("input: high-pass still in") << true << 32 << -12.0f;
}

void TestCurveData::pageSum()
{
    QFETCH(bool, inputView);
    QFETCH(int, index);
    QFETCH(float, expected);

    const auto data = pageAt970();
    for (int band : { 3, 12, 25 })
        data->updatePoint(band, plotfixture::band(1000.0f, 6.0f, 1.0f));
    data->updatePoint(HIGH_PASS_POINT_KEY, highPass(100.0f));
    // The class in this copy still says high-pass, which does no harm because an update leaves a
    // point's class alone. Draw type 3 makes the shape a low-pass.
    CurveInfo lowPass = highPass(20600.0f);
    lowPass.drawType = 3;
    data->updatePoint(LOW_PASS_POINT_KEY, lowPass);

    // Set after the updates and before the sum, so it is summedCurve() that leaves bands out, not
    // the updates.
    inputAndOutputMode = inputView;
    const CurveSamples curve = data->summedCurve();
    // The margin leaves room for the little that the two crossover points still add at 1 kHz.
    QVERIFY(qAbs(curve.dB[size_t(index)] - expected) < 0.01f);
    for (size_t i = 0; i < curve.dB.size(); ++i) {
        // NaN fails both comparisons, so this also demands a real number at sample 511, which has
        // no frequency.
        QVERIFY(curve.dB[i] >= -12.0f && curve.dB[i] <= 12.0f);
        QCOMPARE(curve.x[i], data->pointInfo(1)->plotPoint(int(i))->x);
    }
}

void TestCurveData::badValuesAddNothing()
{
    const auto data = pageAt970();
    data->updatePoint(3, plotfixture::band(1000.0f, 6.0f, 1.0f));
    // Taken with one good band in place, so the later comparison also proves that bad points do
    // not disturb a good one.
    const CurveSamples before = data->summedCurve();

    // A Q code of 0 and a garbled frequency, as a device or preset file may carry.
    data->updatePoint(4, plotfixture::band(500.0f, 6.0f, 0.0f));
    data->updatePoint(5, plotfixture::band(std::numeric_limits<float>::quiet_NaN(), 6.0f, 4.3f));
    CurveInfo crossover = highPass(200.0f);
    crossover.Q = 0.0f;
    data->updatePoint(HIGH_PASS_POINT_KEY, crossover);

    // The bad values are still stored as given; they are only kept out of the curve.
    QCOMPARE(data->getPoint(4)->Q, 0.0f);
    QVERIFY(std::isnan(data->getPoint(5)->freq));
    const CurveSamples after = data->summedCurve();
    for (size_t i = 0; i < after.dB.size(); ++i)
        QCOMPARE(after.dB[i], before.dB[i]);
}

void TestCurveData::frozenPointIgnoresUpdates()
{
    const auto data = pageAt970();
    data->updatePoint(7, plotfixture::band(1000.0f, 6.0f, 1.0f));
    data->freezePoint(7);

    data->updatePoint(7, plotfixture::band(100.0f, -6.0f, 2.0f));
    // Both ways to a new curve must leave a frozen point alone: the page's updatePoint() and the
    // point's own recompute().
    data->pointInfo(7)->recompute();
    QCOMPARE(data->getPoint(7)->gain, 6.0f);
    QCOMPARE(data->getPoint(7)->freq, 1000.0f);
    QCOMPARE(peakSample(data->pointInfo(7)), 296);
    QVERIFY(qAbs(data->pointInfo(7)->plotPoint(296)->dB - 6.0f) < 0.001f);

    data->unfreezePoint(7);
    // Gain is the value that changes sign here, so the checks below show that updates reach both
    // the stored values and the curve again.
    data->updatePoint(7, plotfixture::band(1000.0f, -6.0f, 2.0f));
    QCOMPARE(data->getPoint(7)->gain, -6.0f);
    QVERIFY(qAbs(data->pointInfo(7)->plotPoint(296)->dB + 6.0f) < 0.001f);
}

void TestCurveData::updatesBeforeThePlotPointsExist()
{
    CurveData data(2);
    plotfixture::addPagePoints(data);
    CurveInfo info = plotfixture::band(1000.0f, 6.0f, 4.3f);
    info.pointClass = POINT_CLASS_HIGH_PASS;  // an update never changes the class
    info.spare = 1.5f;
    info.family = 2;
    info.slope = 7;
    data.updatePoint(9, info);
    QCOMPARE(data.getPoint(9)->pointClass, int(POINT_CLASS_BAND));
    QCOMPARE(data.getPoint(9)->gain, 6.0f);
    QCOMPARE(data.getPoint(9)->spare, 1.5f);
    QCOMPARE(data.getPoint(9)->slope, 7);
    // Without samples there is none to find, but the page still returns a full curve of zeros, so
    // reading entry 296 is valid.
    QCOMPARE(data.pointInfo(9)->nearestPlotPoint(1000.0), -1);
    QCOMPARE(data.summedCurve().dB[296], 0.0f);

    // The stored value reaches the curve only with the next update.
    plotfixture::layOut(data, 970, 173);
    QCOMPARE(data.summedCurve().dB[296], 0.0f);
    // Sending the point its own stored values is enough to bring its curve up to date after the
    // layout.
    data.updatePoint(9, *data.getPoint(9));
    QVERIFY(qAbs(data.summedCurve().dB[296] - 6.0f) < 0.001f);
}

void TestCurveData::relayoutKeepsSampleFrequencies()
{
    const auto data = pageAt970();
    data->updatePoint(3, plotfixture::band(1000.0f, 6.0f, 1.0f));
    const PlotPoint* sample = data->pointInfo(3)->plotPoint(100);

    // At 1200 x 214 the plot area is 1155 wide from x 42.
    plotfixture::layOut(*data, 1200, 214);
    // The pointer is the same as before, so a new layout moves the samples in place and callers
    // may keep pointers to them.
    QCOMPARE(data->pointInfo(3)->plotPoint(100), sample);
    QCOMPARE(sample->freq, 45.0f);
    // Only x follows the new size: 42 + 100 * 1155 / 511 is about 268, while the sample keeps the
    // 45 Hz it got at the first layout. Its gain therefore stays right without an update.
    QVERIFY(qAbs(sample->x - (42.0f + 100 * (1155.0f / 511))) < 0.001f);
    QVERIFY(qAbs(data->pointInfo(3)->plotPoint(296)->dB - 6.0f) < 0.001f);
    QCOMPARE(data->hzToX(21000.0f), 42.0 + 1155);
}

void TestCurveData::keysAndTicks()
{
    CurveData data(4);
    QCOMPARE(data.widgetNum(), 4);
    QCOMPARE(data.type(), 5);
    QCOMPARE(data.linkGroup(), 0);
    plotfixture::addPagePoints(data);
    // 31 bands and the two crossover points.
    QCOMPARE(data.pointCount(), 33);
    QCOMPARE(data.getPoint(LOW_PASS_POINT_KEY)->pointClass, int(POINT_CLASS_LOW_PASS));
    QCOMPARE(data.getPoint(HIGH_PASS_POINT_KEY)->pointClass, int(POINT_CLASS_HIGH_PASS));

    EQPointInfo* band = data.pointInfo(3);
    // Adding a key that exists must keep the present point, or pointers already handed out, such
    // as band, would be left dangling.
    data.addPoint(3, POINT_CLASS_BAND);
    QCOMPARE(data.pointInfo(3), band);
    QCOMPARE(data.pointCount(), 33);

    // Keys without a point are ignored.
    QVERIFY(!data.pointInfo(32));
    QVERIFY(!data.getPoint(0));
    data.updatePoint(32, plotfixture::band(1000.0f, 6.0f, 1.0f));
    data.freezePoint(32);
    data.unfreezePoint(32);
    QCOMPARE(data.pointCount(), 33);

    // A tick of both axes serves both mappings and is deleted once.
    data.setGeometry(10, 0, 20, 0, 100, 100, 0, 100, 0, 100);
    data.addTick({ 0.0f, 0, 100, QString(), TICK_KIND_BOTH, 0.0f });
    data.addTick({ 1.0f, 100, 100, QString(), TICK_KIND_BOTH, 100.0f });
    // 50 lies halfway between the two ticks, so it falls 50 pixels right of the left edge at 20.
    QCOMPARE(data.hzToX(50.0f), 70.0);
    QCOMPARE(data.dbToY(50.0f), 60.0);
    data.clearTicks();
    // With no ticks left hzToX() falls back to the left edge, while the reverse mapping has no
    // answer.
    QCOMPARE(data.hzToX(50.0f), 20.0);
    QVERIFY(std::isnan(data.xToHz(70)));
}

void TestCurveData::drawing()
{
    const auto data = pageAt970();
    data->updatePoint(3, plotfixture::band(1000.0f, 6.0f, 1.0f));

    QImage image(970, 173, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be filled before single pixels can be
    // compared.
    image.fill(Qt::black);
    const QColor grey(136, 136, 136);
    data->drawGrid(&image, grey, QFont("Arial", 7), QColor(201, 201, 201));
    data->drawCurve(&image, Qt::red, Qt::blue, false);

    // The 200 Hz line (offset 346) and the -6 dB line (row 159 - 37).
    QCOMPARE(image.pixelColor(34 + 346, 140), grey);
    // Both probed pixels lie below row 84, the 0 dB line, so a curve that only boosts stays clear
    // of them.
    QCOMPARE(image.pixelColor(600, 122), grey);

    // At 1 kHz the curve runs through the +6 dB row 45, nowhere else in that column.
    int reddest = -1;
    for (int y = 0; y < image.height(); ++y) {
        // The grid's grey has a red part of 136 and the labels 201, so the curve's pure red stands
        // out as the highest value in the column.
        if (reddest < 0 || image.pixelColor(574, y).red() > image.pixelColor(574, reddest).red())
            reddest = y;
    }
    QVERIFY2(qAbs(reddest - 45) <= 1, qPrintable(QString::number(reddest)));

    // Clamped to 12 dB the curve runs on the top edge (row 5); the clip starts below it.
    data->updatePoint(4, plotfixture::band(1000.0f, 6.0f, 1.0f));
    data->updatePoint(5, plotfixture::band(1000.0f, 6.0f, 1.0f));
    // Wipes the earlier grid and curve. The grid is not drawn again, so any pixel in rows 0 to 5
    // that is not black must come from the curve.
    image.fill(Qt::black);
    data->drawCurve(&image, Qt::red, Qt::blue, false);
    for (int y = 0; y <= 5; ++y)
        QCOMPARE(image.pixelColor(574, y), QColor(Qt::black));
}

void TestCurveData::gridPictureIsSharedByPlotsLaidOutAlike()
{
    const QColor grey(136, 136, 136);
    const auto first = pageAt970();
    // A different page that has no points at all: the grid picture must depend on the layout
    // alone.
    const auto second = std::make_unique<CurveData>(2);
    plotfixture::layOut(*second, 970, 173);
    const QImage shared = first->gridLinesImage(QSize(970, 173), 1.0, grey);
    // Equal cache keys mean that both pages hand out the same image data, not just two pictures
    // that look alike.
    QCOMPARE(second->gridLinesImage(QSize(970, 173), 1.0, grey).cacheKey(), shared.cacheKey());

    // The lines as drawn straight onto a transparent picture.
    QImage drawn(970, 173, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is read; painting must be finished by
        // then.
        QPainter painter(&drawn);
        first->drawGridLines(&painter, grey);
    }
    // This compares pixel contents, so the cached picture must match direct drawing exactly.
    QCOMPARE(shared, drawn);

    // Another size, layout, colour or pixel ratio is another picture.
    plotfixture::layOut(*second, 1200, 214);
    const QImage larger = second->gridLinesImage(QSize(1200, 214), 1.0, grey);
    QVERIFY(larger.cacheKey() != shared.cacheKey());
    QCOMPARE(larger.size(), QSize(1200, 214));
    // Same size and colour as the shared picture, but the page is now laid out for 1200 x 214, so
    // the layout has to be part of what tells pictures apart.
    QVERIFY(second->gridLinesImage(QSize(970, 173), 1.0, grey).cacheKey() != shared.cacheKey());
    QVERIFY(first->gridLinesImage(QSize(970, 173), 1.0, Qt::white).cacheKey() != shared.cacheKey());
    const QImage sharp = first->gridLinesImage(QSize(970, 173), 2.0, grey);
    // The size is in device pixels: 970 x 173 at ratio 2 gives 1940 x 346.
    QCOMPARE(sharp.size(), QSize(1940, 346));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
}

// Drawing labels with QFont needs a GUI application object, which this macro creates when the test
// is built with Qt Gui or Qt Widgets.
QTEST_MAIN(TestCurveData)
#include "tst_curvedata.moc"
