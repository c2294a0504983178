#ifndef WIDGETROUTEINPUTITEM_H
#define WIDGETROUTEINPUTITEM_H

#include "controls/widget.h"
#include "routing/routeglobals.h"

class LineEditNum;
class PushButtonSwitch;

// One cell of the routing matrix: the level of one input slot in one output row of
// the routing table. Only cells the device reports as routed can be edited; an edit
// keeps the routed flag and sends the whole row.
class WidgetRouteInputItem : public Widget
{
    Q_OBJECT

public:
    WidgetRouteInputItem(RouteTable* table, int slot, int row, int column, int x, int y, int w, int h,
                         const QString& style, QWidget* parent = nullptr);

    // Sends the cell's row of the table as the routing-row write of its output.
    void sendRow();
    // Shows the cell's byte; never sends.
    void updateFromTable();
    // The cell's byte as it came from the device or a file, taken in as the edit takes
    // a value (a level beyond 100 becomes 100), the routed flag kept; true when it had
    // to be.
    bool takeInLevel();

    LineEditNum* lineEdit() const { return m_lineEdit; }
    PushButtonSwitch* routedSwitch() const { return m_routedSwitch; }
    int slot() const { return m_slot; }
    int row() const { return m_row; }

public slots:
    void on_lineEditChanged(float value);
    void on_chooseChanged();
    // True locks the editor for the input view, which has no row of this output.
    void setInputAndOutput(bool flag);

private:
    uint8_t& cellByte() const { return (*m_table)[m_row][m_slot]; }
    void applyEditable();

    LineEditNum* m_lineEdit = nullptr;
    PushButtonSwitch* m_routedSwitch = nullptr;
    RouteTable* m_table = nullptr;
    int m_slot = 0;
    int m_row = 0;
    // Editable while routed, and before the device has reported the row at all.
    bool m_routed = true;
    bool m_viewLocked = false;
};

#endif // WIDGETROUTEINPUTITEM_H
