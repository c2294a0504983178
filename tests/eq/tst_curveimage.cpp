#include "eq/curveimage.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <cmath>

namespace {

// The plot area of the 970 x 173 plot, where its curves are clipped.
const QRect CLIP(34, 6, 933, 152);

// 512 samples across the plot area: a few bumps, a narrow spike beyond the clip at
// spikeAt, and a few exact flat runs, as summed bands give them.
QVector<QPointF> curve(double lift, int spikeAt)
{
    QVector<QPointF> points;
    const float step = 933.0f / 511.0f;
    for (int i = 0; i < 512; ++i) {
        double y = 82 - lift * std::sin(i / 23.0) - 30 * std::exp(-std::pow((i - 300) / 40.0, 2));
        y -= 120 * std::exp(-std::pow((i - spikeAt) / 2.5, 2));
        if (i > 420 && i < 470)
            y = 82;
        points.append(QPointF(34 + i * step, y));
    }
    return points;
}

// What the device shows when the curve is stroked straight onto it.
QImage stroked(const QVector<QPointF>& points, qreal ratio, QColor pen)
{
    QImage image(QSize(970, 173) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(20, 30, 40));
    QPainter painter(&image);
    strokeCurve(&painter, curvePath(points), CLIP, pen);
    return image;
}

QImage drawn(CurveImage* kept, const QVector<QPointF>& points, qreal ratio, QColor pen)
{
    QImage image(QSize(970, 173) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(20, 30, 40));
    kept->draw(&image, points, CLIP, pen);
    return image;
}

} // namespace

// A curve kept as an image gives the pixels of stroking it straight onto the device,
// when first made and after its points moved.
class TestCurveImage : public QObject
{
    Q_OBJECT

private slots:
    void samePixelsAsStroking_data();
    void samePixelsAsStroking();
};

void TestCurveImage::samePixelsAsStroking_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("ratio 1") << 1.0;
    QTest::newRow("ratio 1.5") << 1.5;
    QTest::newRow("ratio 2") << 2.0;
}

void TestCurveImage::samePixelsAsStroking()
{
    QFETCH(qreal, ratio);
    const QColor pen(0x5F, 0xC9, 0x00);
    CurveImage kept;
    QVector<QPointF> shown = curve(12, 100);
    QCOMPARE(drawn(&kept, shown, ratio, pen), stroked(shown, ratio, pen));

    // Moved as a drag moves them, then far: the changed pixels lie where the two
    // strokes differ and nowhere else.
    for (const QVector<QPointF>& moved : { curve(12.5, 101), curve(-20, 480) }) {
        const QImage before = stroked(shown, ratio, pen);
        const QRectF changed = kept.update(moved, CLIP, pen, ratio);
        const QImage after = stroked(moved, ratio, pen);
        QCOMPARE(drawn(&kept, moved, ratio, pen), after);
        QVERIFY(!changed.isEmpty());
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (before.pixel(x, y) != after.pixel(x, y))
                    QVERIFY(changed.contains(QPointF(x + 0.5, y + 0.5) / ratio));
            }
        }
        shown = moved;
    }
    QCOMPARE(kept.update(shown, CLIP, pen, ratio), QRect());
}

QTEST_MAIN(TestCurveImage)
#include "tst_curveimage.moc"
