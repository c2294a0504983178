#include "eq/pushbuttoneq.h"

#include "eq/dragarea.h"

#include <QDebug>

PushButtonEQ::PushButtonEQ(int key, int page, EQPointInfo* point, QWidget* parent)
    : PushButton(parent)
    , m_key(key)
    , m_page(page)
    , m_point(point)
{
}

void PushButtonEQ::init(const QString& text, int x, int y, int w, int h, const QString& normalStyle,
                        const QString& selectedStyle)
{
    PushButton::init(text, x, y, w, h);
    m_normalStyle = normalStyle;
    m_selectedStyle = selectedStyle;
    setStyleSheet(m_normalStyle);
}

void PushButtonEQ::setRange(int xMin, int xMax, int yMin, int yMax)
{
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
}

void PushButtonEQ::setSelected(bool selected)
{
    setStyleSheet(selected ? m_selectedStyle : m_normalStyle);
}

bool PushButtonEQ::isSelected() const
{
    return styleSheet() == m_selectedStyle;
}

// The press is the click: the plot selects the point as soon as it is grabbed.
void PushButtonEQ::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    const QPoint mouse = dragarea::mousePosition(event);
    m_grabX = mouse.x() - x();
    m_grabY = mouse.y() - y();
    m_startX = x();
    m_startY = y();
    m_dragging = true;
    emit evt_buttonClicked();
}

void PushButtonEQ::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_dragging)
        return;
    const QPoint mouse = dragarea::mousePosition(event);
    const int targetY = dragarea::bound(mouse.y() - m_grabY, m_yMin, m_yMax);
    const int targetX = m_verticalOnly ? m_startX : dragarea::bound(mouse.x() - m_grabX, m_xMin, m_xMax);
    qDebug() << "PushButtonEQ::mouseMoveEvent" << targetX << targetY;
    move(targetX, targetY);
    emit evt_buttonMoved(targetX + width() / 2, targetY + height() / 2);
}

void PushButtonEQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    m_dragging = false;
}
