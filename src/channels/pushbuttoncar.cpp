/*
 * A button dragged by its top-left corner inside fixed bounds. A left press stores the grab offset
 * and starts the drag, moves place the button from that offset, and a release ends it.
 */
#include "channels/pushbuttoncar.h"

#include "app/stylesheetregistry.h"

#include <QMouseEvent>

PushButtonCar::PushButtonCar(QWidget* parent)
    : PushButton(parent)
{
}

void PushButtonCar::init(int x, int y, int w, int h, const QString& style)
{
    move(x, y);
    resize(w, h);
    StyleSheetRegistry::apply(this, style);
}

void PushButtonCar::setBounds(int minX, int maxX, int minY, int maxY)
{
    m_minX = minX;
    m_maxX = maxX;
    m_minY = minY;
    m_maxY = maxY;
}

void PushButtonCar::setStyle(const QString& style)
{
    StyleSheetRegistry::apply(this, style);
}

void PushButtonCar::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Global cursor minus parent position: a press at x 500 with the button at 120 stores 380, so
    // a cursor at 510 puts it at 130.
    const QPoint offset = event->globalPos() - pos();
    m_grabDx = offset.x();
    m_grabDy = offset.y();
    m_dragging = true;
    emit evt_buttonClicked();
}

void PushButtonCar::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    // Each minimum must not exceed its maximum; before setBounds every bound is 0.
    const int x = qBound(m_minX, event->globalPos().x() - m_grabDx, m_maxX);
    const int y = qBound(m_minY, event->globalPos().y() - m_grabDy, m_maxY);
    move(x, y);
    emit evt_buttonMoved(x + width() / 2, y + height() / 2);
}

void PushButtonCar::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
    emit evt_buttonRelease();
}
