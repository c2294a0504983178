#ifndef WIDGETROUTEINPUT_H
#define WIDGETROUTEINPUT_H

#include "controls/widget.h"

#include <QList>
#include <QMap>

class WidgetRouteInputItem;

// The routing matrix: 16 output rows by 18 input columns over the routing table.
// Rows from the device are shown without sending; every cell edit leaves through
// evt_dataChanged as the write of its whole row.
class WidgetRouteInput : public Widget
{
    Q_OBJECT

public:
    explicit WidgetRouteInput(QWidget* parent = nullptr);

    // Stores the 28 bytes of a routing row of channel 1..16 and shows them; any other
    // channel changes nothing. A level beyond 100 in a slot the page shows is taken to
    // 100 (the routed flag kept), so that the cell, the table and later writes hold the
    // value shown; returns whether one was. Slots without a column travel as they came.
    bool updateRow(int channel, const uint8_t* row);
    // Follows the mixer source (0 high level, 1 low level, others digital) while the
    // source priority is 1 or 2: picks the focus chain of that group and enables the
    // high- and low-level columns only for those two sources.
    void setMixSource(int index);
    // True is the input view, which has no rows CH15 and CH16.
    void setInputAndOutput(bool flag);
    void updateAllCells();

    WidgetRouteInputItem* item(int row, int column) const;
    // The level editors of all cells, row by row: the page's keyboard-focus chain. A
    // cell that has not made its editor stands in for it until it does.
    QList<QWidget*> focusList() const;
    int focusType() const { return m_focusType; }

private:
    QMap<int, QList<WidgetRouteInputItem*>> m_mapItem;
    int m_focusType = 0;
};

#endif // WIDGETROUTEINPUT_H
