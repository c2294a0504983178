#ifndef WIDGETCURVE_H
#define WIDGETCURVE_H

#include "controls/widget.h"

#include <cstdint>

class WidgetOnPainting;

// Room for a picture behind the response plots: the marker "BGSLOT", a 32-bit
// little-endian length and that many bytes of an encoded image. The program ships it
// empty (length 0); a picture can be patched into the built program.
constexpr int CURVE_BACKGROUND_SLOT_SIZE = 64 * 1024;
constexpr int CURVE_BACKGROUND_HEADER_SIZE = 10;
extern uint8_t curveBackgroundSlot[CURVE_BACKGROUND_HEADER_SIZE + CURVE_BACKGROUND_SLOT_SIZE];

// The frame of a channel page's response plot; the drawing area fills it.
class WidgetCurve : public Widget
{
    Q_OBJECT

public:
    WidgetCurve(int page, QWidget* parent = nullptr);
    ~WidgetCurve() override;

    WidgetOnPainting* onPainting() const { return m_painting; }
    // The slot's picture, scaled to the frame; nothing when the slot holds none.
    void applyBackground();

signals:
    void evt_EQButtonClick(int num);
    void evt_CurveChanged(int num);
    void evt_CurvePFChanged(int num);
    void evt_ConfigChanged(int num);
    void evt_ConfigRefreshed(int num);
    void evt_ConfigPFChanged(int num);
    void evt_PEQPASSChanged(int value);
    void evt_ConfigLightChanged(int num, bool flag);

public slots:
    void on_drawOnPainting();
    void setInputAndOutput(bool flag);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_page = 0;
    WidgetOnPainting* m_painting = nullptr;
};

#endif // WIDGETCURVE_H
