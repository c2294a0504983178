/*
 * Runs computeResponseTemplate over a table of inputs and checks the curve of samples it writes. A
 * row carries the inputs plus the checks that apply to them: an all-zero curve, bounds on chosen
 * samples, mirror symmetry, scaling from another drawType, or a shift of the curve centred on 256.
 * The bounds are constants or closed formulas evaluated while the rows are built, and response()
 * then only compares. Scaled and shifted rows compute a second curve through the same helper, so
 * they test relations between outputs instead of absolute values.
 */
#include "eq/responsemaths.h"

#include <QTest>

#include <cmath>
#include <limits>

namespace {

// Expected range of one output sample.
struct SampleBound {
    int index;
    // Both ends belong to the range. Setting both to -INF demands exactly minus infinity, which a
    // tolerance around a finite value could not express.
    float low;
    float high;
};

constexpr float INF = std::numeric_limits<float>::infinity();
constexpr float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

QVector<float> placedResponse(int drawType, float freq, float gain, float Q, int centre)
{
    // The -1 filling marks samples the call leaves unwritten: in a row that expects zeros, such a
    // sample fails. The vector must have its full size before data() is passed, because the
    // function receives a bare pointer and no length.
    QVector<float> out(PLOT_POINT_COUNT, -1.0f);
    computeResponseTemplate(drawType, freq, gain, Q, out.data(), centre);
    return out;
}

// A peaking band reaches half its dB at 512 / pi * atan(1 / (5.6 Q)) samples from
// its centre, whatever its gain: Q 1 at 28.8 samples, Q 4 at 7.27.
QVector<SampleBound> peakBounds(int centre, float gain, int insideHalf)
{
    // Half the dB, not half the amplitude. For centre 256, gain 6 and insideHalf 28, samples 228
    // and 284 must lie within 3 to 6 dB and samples 227 and 285 within 0 to 3, so the crossing at
    // 28.8 has to fall between the two pairs. With gain -6 the ends swap, which is why qMin and
    // qMax order them.
    const float half = gain / 2;
    const float tol = 0.001f;
    return {
        { centre, gain - tol, gain + tol },
        { centre - insideHalf, qMin(half, gain), qMax(half, gain) },
        { centre + insideHalf, qMin(half, gain), qMax(half, gain) },
        { centre - insideHalf - 1, qMin(0.0f, half), qMax(0.0f, half) },
        { centre + insideHalf + 1, qMin(0.0f, half), qMax(0.0f, half) },
    };
}

// At its design frequency a cookbook crossover section is 20 log10(Q) dB.
float crossoverAtCentre(float Q, float multiplier)
{
    // Q 0.64 gives -3.876 dB, and multiplier 2 gives -7.752 dB: scaling the dB is the same as
    // cascading equal sections.
    return float(20.0 * std::log10(Q)) * multiplier;
}

// The analogue section a crossover is drawn from, s = tan(w / 2) with w = x pi / 512
// (the bilinear transform warped to w0 = pi / 2): |H|^2 = s^4 / ((1 - s^2)^2 + s^2 / Q^2)
// for the high-pass, 1 / (...) for the low-pass.
float analogCrossoverDb(bool highPass, double x, double Q)
{
    // At x = 256 this is tan(pi / 4) = 1, so the first term of the denominator vanishes and both
    // filter types give 20 log10(Q), the value crossoverAtCentre returns.
    const double s = std::tan(x * M_PI / 1024);
    const double denominator = (1 - s * s) * (1 - s * s) + s * s / (Q * Q);
    return float(10 * std::log10((highPass ? s * s * s * s : 1.0) / denominator));
}

// Template sample j of a crossover lies at the real grid position x = 256 + (j - 256) * 256 / 116.
QVector<SampleBound> analogCrossoverBounds(bool highPass, double Q, QVector<int> samples)
{
    QVector<SampleBound> bounds;
    for (int j : samples) {
        // Sample 200 gives x = 256 - 56 * 256 / 116 = 132.4. Samples 140 and 372 land on x = 0 and
        // x = 512, the ends of the formula, so callers pass only samples strictly between them and
        // give the ends their own bounds.
        const float dB = analogCrossoverDb(highPass, 256 + (j - 256) * 256.0 / 116, Q);
        bounds.append({ j, dB - 0.01f, dB + 0.01f });
    }
    return bounds;
}

} // namespace

// addColumn and QFETCH look the column type up by its metatype, so it has to be declared before
// their first use, and at global scope rather than inside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<SampleBound>)

class TestResponseMaths : public QObject
{
    Q_OBJECT

private slots:
    void response_data();
    void response();
};

void TestResponseMaths::response_data()
{
    QTest::addColumn<int>("drawType");
    QTest::addColumn<float>("freq");
    QTest::addColumn<float>("gain");
    QTest::addColumn<float>("Q");
    QTest::addColumn<int>("centre");
    QTest::addColumn<bool>("allZero");
    QTest::addColumn<QVector<SampleBound>>("bounds");
    QTest::addColumn<bool>("symmetric");
    QTest::addColumn<int>("scaledFrom");  // drawType whose output times factor this is
    QTest::addColumn<float>("factor");
    QTest::addColumn<bool>("placedFromCentre256");

    const QVector<SampleBound> none;
    // Serves the low-pass rows too, since both types have the same level at the centre. The Q here
    // must match the Q column of the rows that use it.
    const float hpCentre = crossoverAtCentre(0.64f, 1.0f);  // -3.876 dB

    QTest::newRow("band of 0 dB is 0 everywhere") << 0 << 1000.0f << 0.0f << 4.3f << 256 << true << none << true << -1 << 1.0f << false;
    QTest::newRow("+6 dB band peaks at the centre, Q 1") << 0 << 1000.0f << 6.0f << 1.0f << 256 << false << peakBounds(256, 6, 28) << true << -1 << 1.0f << false;
    QTest::newRow("same band at 50 Hz has the same width") << 0 << 50.0f << 6.0f << 1.0f << 256 << false << peakBounds(256, 6, 28) << true << -1 << 1.0f << false;
    QTest::newRow("higher Q narrows the bump, Q 4") << 0 << 1000.0f << 6.0f << 4.0f << 256 << false << peakBounds(256, 6, 7) << true << -1 << 1.0f << false;
    QTest::newRow("-6 dB band dips at the centre") << 0 << 1000.0f << -6.0f << 1.0f << 256 << false << peakBounds(256, -6, 28) << true << -1 << 1.0f << false;
    QTest::newRow("band far from its centre is flat") << 0 << 1000.0f << 6.0f << 1.0f << 256 << false
        << QVector<SampleBound> { { 0, -0.01f, 0.01f }, { 511, -0.01f, 0.01f } } << true << -1 << 1.0f << false;

    // This row and the next three pin the switch points: the high-pass is all zeros at 19.6 Hz and
    // a real curve at 19.7 Hz, the low-pass all zeros at 20600 Hz and a real curve at 20599 Hz.
    QTest::newRow("high-pass at 19.6 Hz is off") << 6 << 19.6f << 0.0f << 0.64f << 256 << true << none << false << -1 << 1.0f << false;
    QTest::newRow("high-pass at 19.7 Hz is on") << 4 << 19.7f << 0.0f << 0.64f << 256 << false
        << QVector<SampleBound> { { 256, hpCentre - 0.001f, hpCentre + 0.001f },
                                  { 140, -INF, -INF },  // x = 0: the numerator vanishes
                                  { 0, -INF, -40.0f },
                                  { 511, -0.01f, 0.0f } }
               + analogCrossoverBounds(true, 0.64, { 141, 200, 300, 371 })
        << false << -1 << 1.0f << false;
    QTest::newRow("low-pass at 20600 Hz is off") << 5 << 20600.0f << 0.0f << 0.64f << 256 << true << none << false << -1 << 1.0f << false;
    QTest::newRow("low-pass at 20599 Hz is on") << 3 << 20599.0f << 0.0f << 0.64f << 256 << false
        << QVector<SampleBound> { { 256, hpCentre - 0.001f, hpCentre + 0.001f },
                                  { 372, -INF, -INF },  // x = 512
                                  { 0, -0.01f, 0.0f },
                                  { 511, -INF, -40.0f } }
               + analogCrossoverBounds(false, 0.64, { 141, 200, 300, 371 })
        << false << -1 << 1.0f << false;

    for (int slopeIndex = 0; slopeIndex < 8; ++slopeIndex) {
        // Runs from 0.5 to 4 for 6 to 48 dB per octave, with the 12 dB slope as the unit. At
        // slopeIndex 3 the multiplier is 2, so the centre is expected at 2 * -2.853 = -5.71 dB and
        // each sample at twice that of drawType 4 or 3.
        const float multiplier = (slopeIndex + 1) / 2.0f;
        const float atCentre = crossoverAtCentre(0.72f, multiplier);
        const QVector<SampleBound> centre { { 256, atCentre - 0.002f, atCentre + 0.002f } };
        const int dbPerOctave = 6 * (slopeIndex + 1);
        QTest::addRow("high-pass %d dB/oct", dbPerOctave) << crossoverDrawType(true, slopeIndex) << 200.0f << 0.0f << 0.72f << 256
            << false << centre << false << 4 << multiplier << false;
        QTest::addRow("low-pass %d dB/oct", dbPerOctave) << crossoverDrawType(false, slopeIndex) << 2000.0f << 0.0f << 0.72f << 256
            << false << centre << false << 3 << multiplier << false;
    }

    // Cookbook shelves at w0 give half their dB; the extra numerator gain G and the
    // subtracted gain leave the low shelf at +gain at its low end and 0 at its high end.
    QTest::newRow("low shelf +6 dB") << 1 << 1000.0f << 6.0f << 1.0f << 256 << false
        << QVector<SampleBound> { { 0, 5.99f, 6.0f }, { 256, 2.999f, 3.001f }, { 511, 0.0f, 0.01f } } << false << -1 << 1.0f << false;
    QTest::newRow("high shelf +6 dB") << 2 << 1000.0f << 6.0f << 1.0f << 256 << false
        << QVector<SampleBound> { { 0, 0.0f, 0.01f }, { 256, 2.999f, 3.001f }, { 511, 5.99f, 6.0f } } << false << -1 << 1.0f << false;

    QTest::newRow("band placed on sample 0") << 0 << 20.0f << 6.0f << 1.0f << 0 << false
        << QVector<SampleBound> { { 0, 5.999f, 6.001f } } << false << -1 << 1.0f << true;
    QTest::newRow("band placed on sample 511") << 0 << 20000.0f << 6.0f << 1.0f << 511 << false
        << QVector<SampleBound> { { 511, 5.999f, 6.001f } } << false << -1 << 1.0f << true;
    // drawType 6 has twice the dB of drawType 4, hence 2 * hpCentre. The bound fixes the level at
    // the placed sample, and the last column checks the rest of the curve.
    QTest::newRow("high-pass placed on sample 0") << 6 << 25.0f << 0.0f << 0.64f << 0 << false
        << QVector<SampleBound> { { 0, 2 * hpCentre - 0.002f, 2 * hpCentre + 0.002f } } << false << -1 << 1.0f << true;
    QTest::newRow("high-pass placed on sample 511") << 6 << 25.0f << 0.0f << 0.64f << 511 << false
        << QVector<SampleBound> { { 511, 2 * hpCentre - 0.002f, 2 * hpCentre + 0.002f } } << false << -1 << 1.0f << true;
    // With this centre, 256 + i - centre does not fit in an int. The shifted position lies far
    // past the template's end, so each output sample must equal the template's last one.
    QTest::newRow("centre far outside the plot") << 0 << 1000.0f << 6.0f << 1.0f << std::numeric_limits<int>::min() << false
        << none << false << -1 << 1.0f << true;

    // The rows from here on have inputs that yield no curve. Zeros must still be written over the
    // -1 filling, and neither NaN nor infinity may come out.
    QTest::newRow("band with Q 0 adds nothing") << 0 << 1000.0f << 6.0f << 0.0f << 256 << true << none << false << -1 << 1.0f << false;
    QTest::newRow("crossover with Q 0 adds nothing") << 6 << 1000.0f << 0.0f << 0.0f << 256 << true << none << false << -1 << 1.0f << false;
    QTest::newRow("frequency not a number adds nothing") << 0 << NOT_A_NUMBER << 6.0f << 1.0f << 0 << true << none << false << -1 << 1.0f << false;
    QTest::newRow("drawType 19 adds nothing") << 19 << 1000.0f << 6.0f << 1.0f << 256 << true << none << false << -1 << 1.0f << false;
    QTest::newRow("drawType -1 adds nothing") << -1 << 1000.0f << 6.0f << 1.0f << 256 << true << none << false << -1 << 1.0f << false;
}

void TestResponseMaths::response()
{
    QFETCH(int, drawType);
    QFETCH(float, freq);
    QFETCH(float, gain);
    QFETCH(float, Q);
    QFETCH(int, centre);
    QFETCH(bool, allZero);
    QFETCH(QVector<SampleBound>, bounds);
    QFETCH(bool, symmetric);
    QFETCH(int, scaledFrom);
    QFETCH(float, factor);
    QFETCH(bool, placedFromCentre256);

    const QVector<float> out = placedResponse(drawType, freq, gain, Q, centre);

    for (int i = 0; i < PLOT_POINT_COUNT; ++i) {
        // Minus infinity passes here, as crossovers reach it legitimately. QCOMPARE on floats is
        // relative to the smaller value, so against 0 only an exact zero passes.
        QVERIFY2(!std::isnan(out[i]), qPrintable(QString("sample %1").arg(i)));
        if (allZero)
            QCOMPARE(out[i], 0.0f);
    }
    for (const SampleBound& b : bounds) {
        const float v = out[b.index];
        QVERIFY2(v >= b.low && v <= b.high,
                 qPrintable(QString("sample %1 is %2, expected %3 to %4").arg(b.index).arg(v).arg(b.low).arg(b.high)));
    }
    if (symmetric) {
        // Stops at the nearer edge of the plot. From centre 256 the last pair is samples 1 and
        // 511, which leaves sample 0 without a partner.
        for (int k = 1; centre - k >= 0 && centre + k < PLOT_POINT_COUNT; ++k)
            QVERIFY2(qAbs(out[centre - k] - out[centre + k]) < 1e-4f, qPrintable(QString("offset %1").arg(k)));
    }
    // -1 stands for no base curve. The base uses the same frequency, gain, Q and centre, so
    // drawType is the only difference between the two outputs.
    if (scaledFrom >= 0) {
        const QVector<float> base = placedResponse(scaledFrom, freq, gain, Q, centre);
        for (int i = 0; i < PLOT_POINT_COUNT; ++i)
            QCOMPARE(out[i], base[i] * factor);
    }
    if (placedFromCentre256) {
        // With centre 256 output sample i is template sample i.
        const QVector<float> T = placedResponse(drawType, freq, gain, Q, 256);
        for (int i = 0; i < PLOT_POINT_COUNT; ++i) {
            // Output sample i shows template sample 256 + i - centre, held at the ends. With
            // centre 0, sample 0 shows template 256 and sample 300 would need 556, so it takes
            // 511. With centre 511, sample 0 would need -255 and takes 0. The sum is done in 64
            // bits so that the INT_MIN row does not overflow.
            const qint64 j = qBound<qint64>(0, qint64(256) + i - centre, 511);
            QCOMPARE(out[i], T[int(j)]);
        }
    }
}

// Only arithmetic is tested, so no GUI application is created and the test runs without a display.
QTEST_GUILESS_MAIN(TestResponseMaths)
#include "tst_responsemaths.moc"
