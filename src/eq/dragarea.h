#ifndef DRAGAREA_H
#define DRAGAREA_H

#include <QMouseEvent>
#include <QPoint>

// The drag handles' shared rules: the mouse position is the screen position to the
// nearest pixel, and a coordinate is raised to its minimum first and lowered to its
// maximum last, so a minimum above the maximum pins it to the maximum.
namespace dragarea {

inline QPoint mousePosition(const QMouseEvent* event)
{
    return event->screenPos().toPoint();
}

inline int bound(int value, int minimum, int maximum)
{
    if (value < minimum)
        value = minimum;
    if (value > maximum)
        value = maximum;
    return value;
}

// One handle's drag: the area its top-left corner may take and where the press
// caught it.
class Drag
{
public:
    void setRange(int xMin, int xMax, int yMin, int yMax)
    {
        m_xMin = xMin;
        m_xMax = xMax;
        m_yMin = yMin;
        m_yMax = yMax;
    }
    void setXMin(int xMin) { m_xMin = xMin; }
    void setXMax(int xMax) { m_xMax = xMax; }
    int xMin() const { return m_xMin; }
    int xMax() const { return m_xMax; }
    int yMin() const { return m_yMin; }
    int yMax() const { return m_yMax; }

    void grab(const QMouseEvent* event, QPoint corner)
    {
        m_grab = mousePosition(event) - corner;
        m_dragging = true;
    }
    void release() { m_dragging = false; }
    bool isDragging() const { return m_dragging; }

    // The corner the mouse asks for, within the area.
    QPoint target(const QMouseEvent* event) const
    {
        const QPoint mouse = mousePosition(event);
        return { bound(mouse.x() - m_grab.x(), m_xMin, m_xMax), bound(mouse.y() - m_grab.y(), m_yMin, m_yMax) };
    }

private:
    int m_xMin = 0;
    int m_xMax = 0;
    int m_yMin = 0;
    int m_yMax = 0;
    QPoint m_grab;
    bool m_dragging = false;
};

} // namespace dragarea

#endif // DRAGAREA_H
