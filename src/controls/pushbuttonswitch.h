#ifndef PUSHBUTTONSWITCH_H
#define PUSHBUTTONSWITCH_H

#include "controls/pushbutton.h"
#include "controls/switchstate.h"

// Two-state toggle standing for a device value (mute, bypass, on/off switches). A
// click toggles and reports evt_valueChanged; setValue shows a device value silently.
class PushButtonSwitch : public PushButton, public SwitchState
{
    Q_OBJECT

public:
    explicit PushButtonSwitch(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& styleOn,
              const QString& styleOff, SwitchAttribute attr);

    // Show a look without changing the state.
    void applyOnStyle();
    void applyOffStyle();

signals:
    void evt_valueChanged();

public slots:
    void on_click();

protected:
    void showState(bool on) override;

private:
    QString m_styleOn;
    QString m_styleOff;
};

#endif // PUSHBUTTONSWITCH_H
