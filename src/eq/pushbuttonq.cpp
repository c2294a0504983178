/*
 * Moves an arrow handle with the mouse: a press grabs it at its present corner, and each move
 * takes the target from the drag, places the handle there and then reports that corner. Moves
 * without a grab go no further than the base class.
 */
#include "eq/pushbuttonq.h"

#include "app/stylesheetregistry.h"

#include <QDebug>

PushButtonQ::PushButtonQ(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonQ::init(int x, int y, int w, int h, const QString& style)
{
    move(x, y);
    resize(w, h);
    StyleSheetRegistry::apply(this, style);
}

void PushButtonQ::mousePressEvent(QMouseEvent* event)
{
    qDebug() << "mousePressEvent";
    PushButton::mousePressEvent(event);
    m_drag.grab(event, pos());
    emit evt_buttonClicked();
}

void PushButtonQ::mouseMoveEvent(QMouseEvent* event)
{
    qDebug() << "mouseMoveEvent";
    PushButton::mouseMoveEvent(event);
    if (!m_drag.isDragging())
        return;
    const QPoint target = m_drag.target(event);
    move(target);
    emit evt_buttonMoved(target.x(), target.y());
}

void PushButtonQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_drag.release();
}
