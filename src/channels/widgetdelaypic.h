#ifndef WIDGETDELAYPIC_H
#define WIDGETDELAYPIC_H

#include "controls/widget.h"

class PushButtonCar;

// A small car seen from above, front at the top, with a draggable listener marker.
// Six speaker points sit on the picture's border; the nearer the marker to a point,
// the larger that speaker's delay (0 to 20). The values are reported at every paint
// and, as final values, when the marker is released.
class WidgetDelayPic : public Widget
{
    Q_OBJECT

public:
    static constexpr int SPEAKER_COUNT = 6;
    static constexpr int DELAY_COUNT = 7;  // id 7 is never computed
    static constexpr float MAX_DELAY = 20.0f;

    explicit WidgetDelayPic(QWidget* parent = nullptr);

    void centreMarker();
    void clearPressed(bool unused = false);

    float delay(int id) const { return id >= 1 && id <= DELAY_COUNT ? m_delays[id - 1] : 0.0f; }
    QPoint markerCentre() const { return QPoint(m_centreX, m_centreY); }
    PushButtonCar* marker() const { return m_marker; }
    bool isPressed() const { return m_pressed; }

signals:
    void evt_delayMoveChanged(int id, float value, bool ctrl);

public slots:
    void on_buttonMoved(int x, int y);
    void on_buttonDown();
    void on_buttonUp();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPoint speakerPoint(int id) const;
    void setMarkerBounds();

    PushButtonCar* m_marker = nullptr;
    int m_centreX = 0;
    int m_centreY = 0;
    bool m_pressed = false;
    float m_delays[DELAY_COUNT] = {};
};

#endif // WIDGETDELAYPIC_H
