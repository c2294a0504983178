#ifndef DIALOGNOISE_H
#define DIALOGNOISE_H

#include "controls/dialog.h"

class Label;
class PushButtonSwitchText;
class PushButtonSystem;

// The noise-gate dialog: an on/off switch and a button that asks for an automatic
// threshold measurement. It sends nothing itself: the switch's value and the button's
// click leave through its two signals, whose receiver does the device traffic.
class DialogNoise : public Dialog
{
    Q_OBJECT

public:
    // value is the noise gate's switch value: 1 off, anything else on.
    explicit DialogNoise(int value, QWidget* parent = nullptr);

    PushButtonSwitchText* noiseSwitch() const { return m_switch; }
    PushButtonSystem* autoButton() const { return m_autoButton; }
    Label* hintLabel() const { return m_hint; }
    // The receiver of evt_noiseAuto reaches it through the sender: it hides the note
    // when the measurement starts and shows it when the measurement fails.
    Label* failureNote() const { return m_failureNote; }

signals:
    // 0 on, 1 off.
    void evt_noiseEnable(int value);
    void evt_noiseAuto();

public slots:
    void on_noiseEnableClick();
    void on_noiseAutoClick();

private:
    void followSwitch(int value);

    PushButtonSwitchText* m_switch = nullptr;
    PushButtonSystem* m_autoButton = nullptr;
    Label* m_hint = nullptr;
    Label* m_failureNote = nullptr;
};

#endif // DIALOGNOISE_H
