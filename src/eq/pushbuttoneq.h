#ifndef PUSHBUTTONEQ_H
#define PUSHBUTTONEQ_H

#include "controls/pushbutton.h"
#include "eq/dragarea.h"

class EQPointInfo;
class QMouseEvent;

// The draggable handle of one curve point on the response plot: a press grabs it, it
// follows the mouse inside its drag area and reports every step with its centre. The
// handle never writes the point itself; the plot turns positions into values.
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

    void setSelected(bool selected);
    bool isSelected() const;

    EQPointInfo* pointInfo() const { return m_point; }
    int page() const { return m_page; }
    int key() const { return m_key; }

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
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
    dragarea::Drag m_drag;
    int m_startX = 0;  // where a vertical-only drag keeps x
};

#endif // PUSHBUTTONEQ_H
