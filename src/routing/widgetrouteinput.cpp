/*
 * Builds the grid of routing cells over the global table and keeps the two in step in both
 * directions. A row from the device is copied into the table, corrected cell by cell and then
 * shown, while an edit in a cell writes the table itself and passes its row write up through
 * evt_dataChanged. The mixer source and the input view only change which cells can be used. The
 * cells read the table through a pointer, so a direct write to it needs updateFromTable before it
 * shows.
 */
#include "routing/widgetrouteinput.h"

#include "app/stylesheetregistry.h"
#include "app/uiglobalconfig.h"
#include "controls/lineeditnum.h"
#include "device/requestdata.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinputitem.h"

#include <QDebug>

#include <cstring>

namespace {

constexpr int CELL_WIDTH = 61;
constexpr int CELL_HEIGHT = 20;
constexpr int CELL_PITCH_X = 62;
constexpr int CELL_PITCH_Y = 21;
// Hi-1 .. Low-2: the analogue inputs, usable only with the high- or low-level source.
constexpr int ANALOGUE_COLUMN_COUNT = 10;

} // namespace

WidgetRouteInput::WidgetRouteInput(QWidget* parent)
    : Widget(parent)
{
    resize(1120, 336);
    m_focusType = 0;
    for (RouteRow& row : routeTable)
        row.fill(ROUTE_LEVEL_MAX);

    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    // Most cells are never edited: they show pictures until first needed.
    auto* pictures = new RouteCellPictures(this);
    for (int r = 0; r < ROUTE_OUTPUT_ROWS; ++r) {
        // Rows alternate their background in pairs: CH1 and CH2, CH3 and CH4, ...
        const QString rowStyle = styles[r % 4 < 2 ? "WidgetRouteInputItem_1" : "WidgetRouteInputItem_2"];
        QList<WidgetRouteInputItem*> cells;
        for (int c = 0; c < ROUTE_COLUMN_COUNT; ++c) {
            // The pitch exceeds the cell by one pixel each way, which leaves a grid line: before
            // the cell's own offset, column 2 covers x 124 to 184 and column 3 starts at 186.
            auto* cell = new WidgetRouteInputItem(&routeTable, routeColumnInputs[c], r, c, CELL_PITCH_X * c,
                                                  CELL_PITCH_Y * r, CELL_WIDTH, CELL_HEIGHT, rowStyle, this, pictures);
            connect(cell, &Widget::evt_dataChanged, this, &Widget::evt_dataChanged);
            cells.append(cell);
        }
        m_mapItem.insert(r, cells);
    }
}

QList<QWidget*> WidgetRouteInput::focusList() const
{
    QList<QWidget*> chain;
    for (const QList<WidgetRouteInputItem*>& cells : m_mapItem) {
        for (WidgetRouteInputItem* cell : cells)
            chain.append(cell->focusStop());
    }
    return chain;
}

WidgetRouteInputItem* WidgetRouteInput::item(int row, int column) const
{
    // An unknown row yields an empty list, so the column check covers that case too.
    const QList<WidgetRouteInputItem*> cells = m_mapItem.value(row);
    return column >= 0 && column < cells.size() ? cells.at(column) : nullptr;
}

bool WidgetRouteInput::updateRow(int channel, const uint8_t* row)
{
    if (channel < 1 || channel > ROUTE_OUTPUT_ROWS || !row)
        return false;
    // The whole row goes in first because takeInLevel and updateFromTable read the table. A byte
    // of 0xFF is then level 127 with the routed bit set, and takeInLevel turns it into 0xE4, which
    // is level 100 and still routed.
    std::memcpy(routeTable[channel - 1].data(), row, ROUTE_INPUT_SLOTS);
    bool takenIn = false;
    for (WidgetRouteInputItem* cell : m_mapItem.value(channel - 1)) {
        if (cell->takeInLevel())
            takenIn = true;
        cell->updateFromTable();
    }
    return takenIn;
}

void WidgetRouteInput::updateAllCells()
{
    for (const QList<WidgetRouteInputItem*>& cells : qAsConst(m_mapItem)) {
        for (WidgetRouteInputItem* cell : cells)
            cell->updateFromTable();
    }
}

void WidgetRouteInput::setMixSource(int index)
{
    qDebug() << "优先级" << sourcePriority << "高低电平" << index;
    if (sourcePriority != 1 && sourcePriority != 2)
        return;

    const int type = index == 0 ? 0 : index == 1 ? 1 : 2;
    if (type != m_focusType) {
        m_focusType = type;
        UIGlobalConfig::instance()->selectRouteFocusPage(type);
    }

    // Disabling the whole cell leaves the editor's own state alone, so an unrouted
    // cell stays locked when its column comes back.
    const bool analogue = index == 0 || index == 1;
    for (const QList<WidgetRouteInputItem*>& cells : qAsConst(m_mapItem)) {
        for (int c = 0; c < ANALOGUE_COLUMN_COUNT && c < cells.size(); ++c)
            cells.at(c)->setEnabled(analogue);
    }
}

void WidgetRouteInput::setInputAndOutput(bool flag)
{
    qDebug() << "===m_mapItem.keys()=====>>>" << m_mapItem.keys();
    // Rows 14 and 15 are CH15 and CH16.
    for (int r = ROUTE_OUTPUT_ROWS - 2; r < ROUTE_OUTPUT_ROWS; ++r) {
        for (WidgetRouteInputItem* cell : m_mapItem.value(r))
            cell->setInputAndOutput(flag);
    }
}
