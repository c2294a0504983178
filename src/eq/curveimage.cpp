#include "eq/curveimage.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstring>

namespace {

// Beyond the points: half the pen's diagonal at a square cap, and the antialiased edge.
constexpr qreal STROKE_MARGIN = 3.0;
// Device pixels across one strip of a stroke (see strokeInStrips).
constexpr int STRIP_WIDTH = 64;

void setCurvePen(QPainter* painter, QColor penColour)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(QBrush(penColour), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
}

// The rasteriser walks every edge of a path once for each band of rows it renders,
// and a long curve that rises and falls needs many bands: stroked whole, the curve
// costs several times its length. Stroked strip by strip, each strip clipped to
// itself and given only the part of the curve that reaches it, the cost follows the
// length. The pixels are those of the whole stroke: each pixel is made by one strip,
// whose part of the curve has the whole curve's edges, joins and winding around it.
void strokeInStrips(QPainter* painter, const QVector<QPointF>& points, const QRect& clip, qreal ratio, QPoint origin,
                    const QRect& area)
{
    const QTransform toDevice(ratio, 0, 0, ratio, -origin.x(), -origin.y());
    const QTransform devicePixels = QTransform::fromTranslate(-origin.x(), -origin.y());
    const int n = points.size();
    int first = 0;
    for (int x = area.left(); x <= area.right(); x += STRIP_WIDTH) {
        const QRect strip(x, area.top(), qMin(STRIP_WIDTH, area.right() + 1 - x), area.height());
        // Points are in ascending x: the part runs from the last point before the strip's
        // reach to the first one after it.
        const qreal from = strip.left() / ratio - STROKE_MARGIN;
        const qreal to = (strip.right() + 1) / ratio + STROKE_MARGIN;
        while (first + 1 < n && points.at(first + 1).x() < from)
            ++first;
        int last = first;
        while (last + 1 < n && points.at(last).x() <= to)
            ++last;
        painter->setTransform(toDevice);
        painter->setClipRect(clip);
        painter->setTransform(devicePixels);
        painter->setClipRect(strip, Qt::IntersectClip);
        painter->setTransform(toDevice);
        painter->drawPath(curvePath(points.mid(first, last - first + 1)));
    }
}

} // namespace

QPainterPath curvePath(const QVector<QPointF>& points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    return path;
}

void strokeCurve(QPainter* painter, const QPainterPath& path, const QRect& clip, QColor penColour)
{
    setCurvePen(painter, penColour);
    painter->setClipRect(clip);
    painter->drawPath(path);
}

bool CurveImage::matches(const QVector<QPointF>& points, const QRect& clip, QRgb pen, qreal ratio) const
{
    // Exact: a change below QPointF's fuzzy compare can still move an edge pixel.
    return m_ratio == ratio && m_pen == pen && m_clip == clip && m_points.size() == points.size()
           && std::memcmp(m_points.constData(), points.constData(), sizeof(QPointF) * size_t(points.size())) == 0;
}

QRect CurveImage::strokeBox(const QPainterPath& path, const QRect& clip)
{
    return QRectF(path.controlPointRect())
        .adjusted(-STROKE_MARGIN, -STROKE_MARGIN, STROKE_MARGIN, STROKE_MARGIN)
        .toAlignedRect()
        .intersected(clip);
}

void CurveImage::stroke(const QVector<QPointF>& points, const QRect& clip, QColor penColour, qreal ratio)
{
    m_points = points;
    m_clip = clip;
    m_pen = penColour.rgba();
    m_ratio = ratio;
    m_image = QImage();
    const QRect box = strokeBox(curvePath(points), clip);
    if (box.isEmpty())
        return;
    // Only the stroke's box is kept. It is stroked moved by whole device pixels, so
    // that every edge falls on the sub-pixel it falls on in the device.
    const QRect devicePixels(box.topLeft() * ratio, box.size() * ratio);
    m_image = QImage(devicePixels.size(), QImage::Format_ARGB32_Premultiplied);
    m_image.fill(Qt::transparent);
    m_at = devicePixels.topLeft();
    {
        QPainter painter(&m_image);
        setCurvePen(&painter, penColour);
        strokeInStrips(&painter, points, clip, ratio, m_at, devicePixels);
    }
    m_image.setDevicePixelRatio(ratio);
}

QRect CurveImage::update(const QVector<QPointF>& points, const QRect& clip, QColor penColour, qreal ratio)
{
    if (matches(points, clip, penColour.rgba(), ratio))
        return QRect();
    const QImage before = m_image;
    const QPoint beforeAt = m_at;
    stroke(points, clip, penColour, ratio);
    // Compared row by row over both images, in device pixels.
    const QRect beforePixels(beforeAt, before.size());
    const QRect afterPixels(m_at, m_image.size());
    const QRect area = beforePixels.united(afterPixels);
    const auto rowOf = [](const QImage& image, QPoint at, int y, int x0, int x1, QRgb* out) {
        std::fill(out, out + (x1 - x0 + 1), QRgb(0));
        const int iy = y - at.y();
        if (image.isNull() || iy < 0 || iy >= image.height())
            return;
        const int from = qMax(x0, at.x());
        const int to = qMin(x1, at.x() + image.width() - 1);
        if (from <= to)
            std::memcpy(out + (from - x0), image.constScanLine(iy) + 4 * (from - at.x()), 4 * size_t(to - from + 1));
    };
    QVector<QRgb> rowBefore(area.width());
    QVector<QRgb> rowAfter(area.width());
    QRect changed;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        rowOf(before, beforeAt, y, area.left(), area.right(), rowBefore.data());
        rowOf(m_image, m_at, y, area.left(), area.right(), rowAfter.data());
        if (std::memcmp(rowBefore.constData(), rowAfter.constData(), 4 * size_t(area.width())) == 0)
            continue;
        int first = 0;
        while (rowBefore.at(first) == rowAfter.at(first))
            ++first;
        int last = area.width() - 1;
        while (rowBefore.at(last) == rowAfter.at(last))
            --last;
        changed |= QRect(area.left() + first, y, last - first + 1, 1);
    }
    if (changed.isEmpty())
        return QRect();
    return QRectF(QPointF(changed.topLeft()) / ratio, QSizeF(changed.size()) / ratio).toAlignedRect();
}

void CurveImage::draw(QPaintDevice* device, const QVector<QPointF>& points, const QRect& clip, QColor penColour)
{
    const qreal ratio = device->devicePixelRatioF();
    if (!matches(points, clip, penColour.rgba(), ratio))
        stroke(points, clip, penColour, ratio);
    if (m_image.isNull())
        return;
    QPainter painter(device);
    painter.drawImage(QPointF(m_at) / ratio, m_image);
}
