/*
 * Keeps a point's handle under the mouse and tells the plot about press, step and release. The
 * mouse works on the anchor, the place without the number offset, and moveAnchor adds the offset
 * back, so shifting a number never changes the value its handle stands for. Two independent flags
 * share one selected style, and the width of the number is cached until text, font or style
 * changes.
 */
#include "eq/pushbuttoneq.h"

#include "app/stylesheetregistry.h"

#include <QDebug>
#include <QEvent>
#include <QFontMetrics>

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
    m_textWidth = -1;
    m_normalStyle = normalStyle;
    m_selectedStyle = selectedStyle;
    m_selected = false;
    m_inReadout = false;
    StyleSheetRegistry::apply(this, m_normalStyle);
}

void PushButtonEQ::setSelected(bool selected)
{
    m_selected = selected;
    // Both flags are weighed in either setter, so clearing one keeps the selected style while the
    // other is still set.
    StyleSheetRegistry::apply(this, m_selected || m_inReadout ? m_selectedStyle : m_normalStyle);
}

void PushButtonEQ::setInReadout(bool inReadout)
{
    m_inReadout = inReadout;
    StyleSheetRegistry::apply(this, m_selected || m_inReadout ? m_selectedStyle : m_normalStyle);
}

QRect PushButtonEQ::numberRect() const
{
    constexpr int ROOM = 2;
    if (m_textWidth < 0)
        m_textWidth = fontMetrics().horizontalAdvance(text());
    QRect rect = geometry();
    // The + 1 rounds an odd excess up: a 31 px text on a 20 px handle gains 6 px on each side, 32
    // in all, and ROOM then makes it 36.
    if (m_textWidth > rect.width())
        rect.adjust(-(m_textWidth - rect.width() + 1) / 2, 0, (m_textWidth - rect.width() + 1) / 2, 0);
    return rect.adjusted(-ROOM, 0, ROOM, 0);
}

void PushButtonEQ::changeEvent(QEvent* event)
{
    PushButton::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_textWidth = -1;
}

void PushButtonEQ::setNumberOffset(int dy)
{
    // The anchor must be read before the offset changes, since anchorPos() subtracts the current
    // one. Going from 0 to 12 with the anchor at y 40 puts the handle at 52 and leaves the anchor
    // at 40.
    const QPoint anchor = anchorPos();
    m_numberOffset = dy;
    moveAnchor(anchor);
}

// The press is the click: the plot selects the point as soon as it is grabbed.
void PushButtonEQ::mousePressEvent(QMouseEvent* event)
{
    PushButton::mousePressEvent(event);
    m_drag.grab(event, anchorPos());
    m_startX = x();
    emit evt_buttonClicked();
}

void PushButtonEQ::mouseMoveEvent(QMouseEvent* event)
{
    PushButton::mouseMoveEvent(event);
    if (!m_drag.isDragging())
        return;
    const QPoint target = m_drag.target(event);
    const int targetY = target.y();
    const int targetX = m_verticalOnly ? m_startX : target.x();
    qDebug() << "PushButtonEQ::mouseMoveEvent" << targetX << targetY;
    moveAnchor({ targetX, targetY });
    emit evt_buttonMoved(targetX + width() / 2, targetY + height() / 2);
}

void PushButtonEQ::mouseReleaseEvent(QMouseEvent* event)
{
    PushButton::mouseReleaseEvent(event);
    // Read before release(), so that the signal follows only a release that ends a drag.
    const bool dragged = m_drag.isDragging();
    m_drag.release();
    if (dragged)
        emit evt_buttonReleased();
}
