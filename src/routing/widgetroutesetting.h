#ifndef WIDGETROUTESETTING_H
#define WIDGETROUTESETTING_H

#include "controls/widget.h"

#include <cstdint>

class PushButtonSystem;
class WidgetRouteInput;

// The routing page: the matrix over its background picture and the reset button,
// which asks whether the device is to clear its routing or restore the default.
class WidgetRouteSetting : public Widget
{
    Q_OBJECT

public:
    explicit WidgetRouteSetting(QWidget* parent = nullptr);

    // The main window feeds rows and the mixer source through the matrix.
    WidgetRouteInput* routeInput() const { return m_routeInput; }
    PushButtonSystem* resetButton() const { return m_resetButton; }

    void retranslateUi();

public slots:
    void on_resetClick();
    void on_resetClear();
    void on_resetDefault();
    // True is the input view: the background greys CH15 and CH16 and their rows lock.
    void setInputAndOutput(bool flag);

private:
    void sendReset(uint8_t value);

    WidgetRouteInput* m_routeInput = nullptr;
    PushButtonSystem* m_resetButton = nullptr;
};

#endif // WIDGETROUTESETTING_H
