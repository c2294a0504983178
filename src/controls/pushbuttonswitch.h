#ifndef PUSHBUTTONSWITCH_H
#define PUSHBUTTONSWITCH_H

#include "controls/pushbutton.h"
#include "controls/switchattribute.h"

#include <cstdint>

// Two-state toggle standing for a device value (mute, bypass, on/off switches). A
// click toggles and reports evt_valueChanged; setValue shows a device value silently.
class PushButtonSwitch : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonSwitch(QWidget* parent = nullptr);

    void init(const QString& text, int x, int y, int w, int h, const QString& styleOn,
              const QString& styleOff, SwitchAttribute attr);

    // The on value while on, else the off value.
    int value() const { return m_state ? m_onValue : m_offValue; }
    bool isOn() const { return m_state; }
    // Goes on for the on value (tested first), off for the off value; any other
    // value changes nothing. Never emits.
    void setValue(uint8_t value);
    uint16_t attributeId() const { return m_attributeId; }
    int valueType() const { return m_valueType; }

    // Show a look without changing the state.
    void applyOnStyle();
    void applyOffStyle();

signals:
    void evt_valueChanged();

public slots:
    void on_click();

private:
    void showState(bool on);

    bool m_state = false;
    QString m_styleOn;
    QString m_styleOff;
    int m_onValue = 0;
    int m_offValue = 0;
    uint16_t m_attributeId = 0;
    int m_valueType = 0;
};

#endif // PUSHBUTTONSWITCH_H
