#ifndef CURVEIMAGE_H
#define CURVEIMAGE_H

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QVector>

class QPaintDevice;
class QPainter;

QPainterPath curvePath(const QVector<QPointF>& points);
// Strokes a response curve: antialiased, pen width 2, clipped to the plot area.
void strokeCurve(QPainter* painter, const QPainterPath& path, const QRect& clip, QColor penColour);

// One curve stroked once into an image of its own and drawn from it until its points,
// clip, colour or pixel ratio change. Drawing the image gives the very pixels that
// stroking the curve onto the device gives: either way each pixel takes the pen
// colour at its coverage over what lies beneath. The points run in ascending x, as
// the plot's samples do.
class CurveImage
{
public:
    void draw(QPaintDevice* device, const QVector<QPointF>& points, const QRect& clip, QColor penColour);
    // Makes the image for these points ahead of the draw and returns where its pixels
    // differ from the last ones, in widget pixels; nothing when the curve stays as it
    // was.
    QRect update(const QVector<QPointF>& points, const QRect& clip, QColor penColour, qreal ratio);

private:
    bool matches(const QVector<QPointF>& points, const QRect& clip, QRgb pen, qreal ratio) const;
    void stroke(const QVector<QPointF>& points, const QRect& clip, QColor penColour, qreal ratio);
    // The part of the stroke's bounding box inside the clip, in widget pixels.
    static QRect strokeBox(const QPainterPath& path, const QRect& clip);

    QVector<QPointF> m_points;
    QRect m_clip;
    QRgb m_pen = 0;
    qreal m_ratio = 0.0;
    QImage m_image;  // the stroke's box
    QPoint m_at;     // its place in device pixels
};

#endif // CURVEIMAGE_H
