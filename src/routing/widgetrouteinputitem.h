#ifndef WIDGETROUTEINPUTITEM_H
#define WIDGETROUTEINPUTITEM_H

#include "controls/standin.h"
#include "controls/valueattribute.h"
#include "controls/widget.h"
#include "routing/routeglobals.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>

#include <memory>

class LineEditNum;
class PushButtonSwitch;
class RouteCellPictures;
class ValueModel;

// One cell of the routing matrix: the level of one input slot in one output row of
// the routing table. Only cells the device reports as routed can be edited; an edit
// keeps the routed flag and sends the whole row.
//
// A cell given pictures at construction makes its level editor when it is first needed
// (StandIn) and shows a picture of it until then; without, at once.
class WidgetRouteInputItem : public Widget
{
    Q_OBJECT

public:
    WidgetRouteInputItem(RouteTable* table, int slot, int row, int column, int x, int y, int w, int h,
                         const QString& style, QWidget* parent = nullptr, RouteCellPictures* pictures = nullptr);
    ~WidgetRouteInputItem() override;

    // Sends the cell's row of the table as the routing-row write of its output.
    void sendRow();
    // Shows the cell's byte; never sends.
    void updateFromTable();
    // The cell's byte as it came from the device or a file, taken in as the edit takes
    // a value (a level beyond 100 becomes 100), the routed flag kept; true when it had
    // to be.
    bool takeInLevel();

    // Each makes the editor, or the hidden routed switch, first if it is not made yet.
    LineEditNum* lineEdit();
    PushButtonSwitch* routedSwitch();
    // The cell's place in the page's focus chain: its editor, or the cell itself while
    // it has not made it.
    QWidget* focusStop();
    bool isLive() const { return m_standIn.isLive(); }
    int slot() const { return m_slot; }
    int row() const { return m_row; }

public slots:
    void on_lineEditChanged(float value);
    void on_chooseChanged();
    // True locks the editor for the input view, which has no row of this output.
    void setInputAndOutput(bool flag);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    StandInControls makeEditor();
    uint8_t& cellByte() const { return (*m_table)[m_row][m_slot]; }
    bool editable() const { return m_routed && !m_viewLocked; }
    void applyEditable();

    std::shared_ptr<ValueModel> m_level;
    ValueAttribute m_levelAttr;
    QString m_editStyle;
    QSize m_designSize;
    QPointer<RouteCellPictures> m_pictures;
    LineEditNum* m_lineEdit = nullptr;
    PushButtonSwitch* m_routedSwitch = nullptr;
    RouteTable* m_table = nullptr;
    int m_slot = 0;
    int m_row = 0;
    // Editable while routed, and before the device has reported the row at all.
    bool m_routed = true;
    bool m_viewLocked = false;
    StandIn m_standIn;
};

// Pictures of routing cells for a matrix: one hidden cell of its own, with its editor,
// takes each look in turn and is drawn once for it; the cells are opaque, so a picture
// is the cell itself at any place. A hidden window of the matrix's.
class RouteCellPictures : public QWidget
{
    Q_OBJECT

public:
    explicit RouteCellPictures(QWidget* matrix);

    // The cell at size, with its style sheet, its editor's, the level shown and the
    // editor enabled or not.
    QPixmap picture(const QSize& size, const QString& cellStyle, const QString& editStyle, float level,
                    bool enabled);

private:
    struct Look {
        QSize size;
        QString cellStyle;
        QString editStyle;
        float level = 0.0f;
        bool enabled = false;
        qreal ratio = 1.0;

        bool operator==(const Look& other) const
        {
            return size == other.size && level == other.level && enabled == other.enabled && ratio == other.ratio
                && cellStyle == other.cellStyle && editStyle == other.editStyle;
        }
    };
    friend uint qHash(const Look& look, uint seed);

    RouteTable m_table {};
    WidgetRouteInputItem* m_cell = nullptr;
    QHash<Look, QPixmap> m_pictures;
};

#endif // WIDGETROUTEINPUTITEM_H
