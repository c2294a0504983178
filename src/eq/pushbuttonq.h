#ifndef PUSHBUTTONQ_H
#define PUSHBUTTONQ_H

#include "controls/pushbutton.h"
#include "eq/dragarea.h"

class QMouseEvent;

// One of the two arrow handles beside the selected band: dragged inside its area, it
// reports every step with its new top-left corner; the readout turns that into a Q.
class PushButtonQ : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonQ(QWidget* parent = nullptr);

    void init(int x, int y, int w, int h, const QString& style);
    // A minimum above its maximum pins the corner to the maximum.
    void setRange(int xMin, int xMax, int yMin, int yMax) { m_drag.setRange(xMin, xMax, yMin, yMax); }
    bool isDragging() const { return m_drag.isDragging(); }
    int xMin() const { return m_drag.xMin(); }
    int xMax() const { return m_drag.xMax(); }

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    dragarea::Drag m_drag;
};

#endif // PUSHBUTTONQ_H
