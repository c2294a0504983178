#include "eq/curveimage.h"

#include <QPaintDevice>
#include <QPainter>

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

QRect CurveImage::changedRect(const QVector<QPointF>& points, const QRect& clip) const
{
    if (m_clip == clip && m_points.size() == points.size()
        && std::memcmp(m_points.constData(), points.constData(), sizeof(QPointF) * size_t(points.size())) == 0)
        return QRect();
    return m_box.united(strokeBox(curvePath(points), clip));
}

void CurveImage::draw(QPaintDevice* device, const QVector<QPointF>& points, const QRect& clip, QColor penColour)
{
    const qreal ratio = device->devicePixelRatioF();
    const QRgb pen = penColour.rgba();
    if (!matches(points, clip, pen, ratio)) {
        m_points = points;
        m_clip = clip;
        m_pen = pen;
        m_ratio = ratio;
        m_image = QImage();
        const QPainterPath path = curvePath(points);
        m_box = strokeBox(path, clip);
        if (!m_box.isEmpty()) {
            // Stroked where the device would stroke it, with no translation, so that
            // every edge falls on the same sub-pixel; then only the stroke's box is kept.
            QImage full(QSize(m_box.right() + 1, m_box.bottom() + 1) * ratio, QImage::Format_ARGB32_Premultiplied);
            full.setDevicePixelRatio(ratio);
            full.fill(Qt::transparent);
            {
                QPainter painter(&full);
                strokeCurve(&painter, path, clip, penColour);
            }
            const QRect devicePixels(m_box.topLeft() * ratio, m_box.size() * ratio);
            m_image = full.copy(devicePixels);
            m_image.setDevicePixelRatio(ratio);
            m_at = devicePixels.topLeft();
        }
    }
    if (m_image.isNull())
        return;
    QPainter painter(device);
    painter.drawImage(QPointF(m_at) / ratio, m_image);
}
