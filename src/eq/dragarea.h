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

} // namespace dragarea

#endif // DRAGAREA_H
