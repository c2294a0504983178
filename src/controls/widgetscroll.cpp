/*
 * Slides a content widget sideways beneath a scroll bar, whose value changes reach slot_ScrollBar
 * and move the content left.
 */
#include "controls/widgetscroll.h"

#include "app/stylesheetregistry.h"

#include <QDebug>
#include <QScrollBar>

WidgetScroll::WidgetScroll(QWidget* parent)
    : Widget(parent)
{
    StyleSheetRegistry::apply(this, "background:transparent;");
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->move(0, 0);
    m_scrollBar->resize(910, 10);
    m_scrollBar->setRange(0, 100);
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &WidgetScroll::slot_ScrollBar);
}

void WidgetScroll::setContentWidget(QWidget* content)
{
    m_content = content;
    content->setParent(this);
    content->move(0, 10);
    m_offset = 0;
}

void WidgetScroll::slot_ScrollBar(int value)
{
    qDebug() << value;
    m_offset = -value;
    // Whole pixels per percent: content 1510 wide in a panel 910 wide gives 6, so a value of 50
    // puts it at x -300.
    if (m_content)
        m_content->move(-value * ((m_content->width() - width()) / 100), 10);
}
