#ifndef PUSHBUTTONEQ_H
#define PUSHBUTTONEQ_H

#include "controls/pushbutton.h"
#include "eq/dragarea.h"

class EQPointInfo;
class QMouseEvent;

// The draggable handle of one curve point on the response plot: a press grabs it, it
// follows the mouse inside its drag area and reports every step with its centre. The
// handle never writes the point itself; the plot turns positions into values.
//
// The handle shows its number. Where that would touch a neighbour's, the plot draws it
// a row above or below its point (numberOffset); positions, drag areas and the
// reported centre stay those of the point's place (anchor).
class PushButtonEQ : public PushButton
{
    Q_OBJECT

public:
    PushButtonEQ(int key, int page, EQPointInfo* point, QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& normalStyle,
              const QString& selectedStyle);

    // Bounds of the top-left corner. A minimum above its maximum pins the corner to
    // the maximum.
    void setRange(int xMin, int xMax, int yMin, int yMax) { m_drag.setRange(xMin, xMax, yMin, yMax); }
    void setXMin(int xMin) { m_drag.setXMin(xMin); }
    void setXMax(int xMax) { m_drag.setXMax(xMax); }
    int xMin() const { return m_drag.xMin(); }
    int xMax() const { return m_drag.xMax(); }
    int yMin() const { return m_drag.yMin(); }
    int yMax() const { return m_drag.yMax(); }

    // Drags change y only (the graphic-EQ view).
    void setVerticalOnly(bool on) { m_verticalOnly = on; }
    bool isVerticalOnly() const { return m_verticalOnly; }

    // Lit by its band row's focus: drawn in the selected look.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The plot's readout shows this band: its number keeps the selected look, dark
    // backing and all, while its light is out too.
    void setInReadout(bool inReadout);
    bool isInReadout() const { return m_inReadout; }

    // The top-left corner that centres the handle on its point; the handle stands
    // numberOffset pixels below it (above when negative).
    QPoint anchorPos() const { return pos() - QPoint(0, m_numberOffset); }
    void moveAnchor(QPoint corner) { move(corner + QPoint(0, m_numberOffset)); }
    void setNumberOffset(int dy);
    int numberOffset() const { return m_numberOffset; }
    // Where the number shows, in the plot's coordinates: the handle, or its text where
    // that is wider, with a little room either side, so that two neighbours' numbers
    // never read as one.
    QRect numberRect() const;
    bool isDragging() const { return m_drag.isDragging(); }

    EQPointInfo* pointInfo() const { return m_point; }
    int page() const { return m_page; }
    int key() const { return m_key; }

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();
    void evt_buttonReleased();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool m_verticalOnly = false;
    int m_key = 0;
    int m_page = 0;
    EQPointInfo* m_point = nullptr;  // owned by the page's curve model
    QString m_normalStyle;
    QString m_selectedStyle;
    bool m_selected = false;
    bool m_inReadout = false;
    dragarea::Drag m_drag;
    int m_startX = 0;  // where a vertical-only drag keeps x
    int m_numberOffset = 0;
    mutable int m_textWidth = -1;  // of the number in the handle's font; -1 until measured
};

#endif // PUSHBUTTONEQ_H
