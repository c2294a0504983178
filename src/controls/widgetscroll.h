#ifndef WIDGETSCROLL_H
#define WIDGETSCROLL_H

#include "controls/widget.h"

class QScrollBar;

// Horizontally scrolled list: a scroll bar along the top moves a wide content widget
// below it in steps of percent of its overhang.
class WidgetScroll : public Widget
{
    Q_OBJECT

public:
    explicit WidgetScroll(QWidget* parent = nullptr);

    // Takes the widget as the content, at the top-left below the scroll bar.
    void setContentWidget(QWidget* content);
    QScrollBar* scrollBar() const { return m_scrollBar; }
    int offset() const { return m_offset; }

public slots:
    void slot_ScrollBar(int value);

private:
    QScrollBar* m_scrollBar = nullptr;
    int m_offset = 0;
    QWidget* m_content = nullptr;
};

#endif // WIDGETSCROLL_H
