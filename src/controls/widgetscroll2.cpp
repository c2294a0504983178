#include "controls/widgetscroll2.h"

#include "app/stylesheetregistry.h"

#include <QDebug>
#include <QWheelEvent>

WidgetScroll2::WidgetScroll2(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry::apply(this, "background:transparent;");
    m_inner = new Widget(this);
    m_inner->move(0, 0);
    m_inner->resize(35, 300);
}

void WidgetScroll2::addItem(int index, QWidget* item)
{
    item->setParent(m_inner);
    item->move(0, (index - 1) * ITEM_PITCH);
    m_items.append(item);
}

QWidget* WidgetScroll2::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// The content moves by whole pixels per percent: content less than 100 pixels taller
// than the list does not move.
void WidgetScroll2::placeContent()
{
    m_inner->move(0, m_offset * ((m_inner->height() - height()) / 100));
}

void WidgetScroll2::slot_ScrollBar(int delta)
{
    qDebug() << m_offset;
    const int offset = m_offset - delta;
    if (offset < MIN_OFFSET || offset > 0)
        return;
    m_offset = offset;
    placeContent();
}

void WidgetScroll2::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    if ((delta.y() != 0 ? delta.y() : delta.x()) <= 0)
        slot_ScrollBar(SCROLL_STEP);
    else
        slot_ScrollBar(-SCROLL_STEP);
    event->accept();
}

void WidgetScroll2::resizeEvent(QResizeEvent* event)
{
    // The proportional layout puts the content back at its recorded place; the list
    // keeps its scroll position instead.
    Widget::resizeEvent(event);
    placeContent();
}
