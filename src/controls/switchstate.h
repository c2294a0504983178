#ifndef SWITCHSTATE_H
#define SWITCHSTATE_H

#include "controls/switchattribute.h"

#include <cstdint>

// The device side of a two-state button: its state, the device values of the two
// states and the parameter it stands for. The button shows a state in showState.
class SwitchState
{
public:
    virtual ~SwitchState() = default;

    // The on value while on, else the off value.
    int value() const { return m_state ? m_onValue : m_offValue; }
    bool isOn() const { return m_state; }
    // Goes on for the on value (tested first), off for the off value; any other
    // value changes nothing. Never emits.
    void setValue(uint8_t value)
    {
        if (int(value) == m_onValue)
            showState(true);
        else if (int(value) == m_offValue)
            showState(false);
    }
    uint16_t attributeId() const { return m_attributeId; }
    int valueType() const { return m_valueType; }

protected:
    void takeAttribute(const SwitchAttribute& attr)
    {
        m_onValue = attr.onValue;
        m_offValue = attr.offValue;
        m_attributeId = attr.attributeId;
        m_valueType = attr.valueType;
    }
    // Sets m_state and shows it.
    virtual void showState(bool on) = 0;

    bool m_state = false;

private:
    int m_onValue = 0;
    int m_offValue = 0;
    uint16_t m_attributeId = 0;
    int m_valueType = 0;
};

#endif // SWITCHSTATE_H
