#ifndef WIDGETSCROLL2_H
#define WIDGETSCROLL2_H

#include "controls/widget.h"

#include <QList>

// Short vertical list (the main window's channel toggles) whose content moves in
// steps of percent of its overhang, by the wheel and by scrollUp / scrollDown.
class WidgetScroll2 : public Widget
{
    Q_OBJECT

public:
    // Offsets run from 0 (top) down to MIN_OFFSET, in percent.
    static constexpr int MIN_OFFSET = -80;
    static constexpr int SCROLL_STEP = 5;
    static constexpr int ITEM_PITCH = 14;

    explicit WidgetScroll2(QWidget* parent = nullptr);

    // Indices start at 1; each item sits ITEM_PITCH pixels below the one before.
    void addItem(int index, QWidget* item);
    QWidget* itemAt(int index) const;

    void scrollDown() { slot_ScrollBar(SCROLL_STEP); }
    void scrollUp() { slot_ScrollBar(-SCROLL_STEP); }

    int offset() const { return m_offset; }
    Widget* content() const { return m_inner; }

public slots:
    // Moves the offset by -delta; a step past either end is ignored.
    void slot_ScrollBar(int delta);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeContent();

    int m_offset = 0;
    Widget* m_inner = nullptr;
    QList<QWidget*> m_items;
};

#endif // WIDGETSCROLL2_H
