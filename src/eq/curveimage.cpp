#include "eq/curveimage.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace {

// Beyond the points: half the pen's diagonal at a square cap, and the antialiased edge.
constexpr qreal STROKE_MARGIN = 3.0;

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
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(clip);
    painter->setPen(QPen(QBrush(penColour), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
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
    const QPainterPath path = curvePath(points);
    const QRect box = strokeBox(path, clip);
    if (box.isEmpty())
        return;
    // Stroked where the device would stroke it, with no translation, so that every edge
    // falls on the same sub-pixel; then only the stroke's box is kept.
    QImage full(QSize(box.right() + 1, box.bottom() + 1) * ratio, QImage::Format_ARGB32_Premultiplied);
    full.setDevicePixelRatio(ratio);
    full.fill(Qt::transparent);
    {
        QPainter painter(&full);
        strokeCurve(&painter, path, clip, penColour);
    }
    const QRect devicePixels(box.topLeft() * ratio, box.size() * ratio);
    m_image = full.copy(devicePixels);
    m_image.setDevicePixelRatio(ratio);
    m_at = devicePixels.topLeft();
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
