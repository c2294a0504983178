#include "eq/pushbuttonq.h"

#include "eq/dragarea.h"

#include <QDebug>

PushButtonQ::PushButtonQ(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonQ::init(int x, int y, int w, int h, const QString& style)
{
    move(x, y);
    resize(w, h);
    setStyleSheet(style);
}

void PushButtonQ::setRange(int xMin, int xMax, int yMin, int yMax)
{
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
}

void PushButtonQ::mousePressEvent(QMouseEvent* event)
{
    qDebug() << "mousePressEvent";
    PushButton::mousePressEvent(event);
    const QPoint mouse = dragarea::mousePosition(event);
    m_grabX = mouse.x() - x();
    m_grabY = mouse.y() - y();
    m_dragging = true;
    emit evt_buttonClicked();
}

void PushButtonQ::mouseMoveEvent(QMouseEvent* event)
{
    qDebug() << "mouseMoveEvent";
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    const QPoint mouse = dragarea::mousePosition(event);
    const int targetY = dragarea::bound(mouse.y() - m_grabY, m_yMin, m_yMax);
    const int targetX = dragarea::bound(mouse.x() - m_grabX, m_xMin, m_xMax);
    move(targetX, targetY);
    emit evt_buttonMoved(targetX, targetY);
}

void PushButtonQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
