#ifndef DIALOGBRIDGE_H
#define DIALOGBRIDGE_H

#include "channels/channelglobals.h"
#include "controls/dialog.h"

class PushButtonSwitch;

// Chooses which of the pairs CH1/CH2, CH3/CH4, CH5/CH6, CH7/CH8 are bridged: at most
// one at a time, and only a pair whose two channels have the same frequency type. It
// sends nothing and writes no shared value; its opener reads the four states when the
// dialog is accepted.
class DialogBridge : public Dialog
{
    Q_OBJECT

public:
    // Takes the first states from the process-wide bridge pair flags.
    explicit DialogBridge(QWidget* parent = nullptr);

    // x and y are not used.
    void init(const QString& title, int x, int y, int w, int h);

    int ch1Bridge() const { return m_states[0]; }
    int ch3Bridge() const { return m_states[1]; }
    int ch5Bridge() const { return m_states[2]; }
    int ch7Bridge() const { return m_states[3]; }
    // Pair 0 .. 3.
    PushButtonSwitch* pairSwitch(int pair) const;

public slots:
    void on_Ch1SwitchChanged();
    void on_Ch3SwitchChanged();
    void on_Ch5SwitchChanged();
    void on_Ch7SwitchChanged();

private:
    void pairSwitchChanged(int pair);

    PushButtonSwitch* m_switches[BRIDGE_PAIR_COUNT] = {};
    int m_states[BRIDGE_PAIR_COUNT] = {};
};

#endif // DIALOGBRIDGE_H
