#ifndef PUSHBUTTONCAR_H
#define PUSHBUTTONCAR_H

#include "controls/pushbutton.h"

// The listener marker of the speaker delay picture: dragged with the left mouse
// button within bounds set by its owner, reporting its centre at every step.
class PushButtonCar : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonCar(QWidget* parent = nullptr);

    void init(int x, int y, int w, int h, const QString& style);
    // The range of the top-left corner, in parent coordinates.
    void setBounds(int minX, int maxX, int minY, int maxY);
    void setStyle(const QString& style);

signals:
    void evt_buttonMoved(int x, int y);
    void evt_buttonClicked();
    void evt_buttonRelease();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_minX = 0;
    int m_maxX = 0;
    int m_minY = 0;
    int m_maxY = 0;
    int m_grabDx = 0;
    int m_grabDy = 0;
    bool m_dragging = false;
};

#endif // PUSHBUTTONCAR_H
