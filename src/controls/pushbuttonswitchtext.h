#ifndef PUSHBUTTONSWITCHTEXT_H
#define PUSHBUTTONSWITCHTEXT_H

#include "controls/pushbutton.h"
#include "controls/switchattribute.h"

#include <cstdint>

// The same toggle with a text per state, translated in this class's context each
// time a state is shown (so a language change shows after the next state change).
class PushButtonSwitchText : public PushButton
{
    Q_OBJECT

public:
    explicit PushButtonSwitchText(QWidget* parent = nullptr);

    void init(const QString& textOff, const QString& textOn, int x, int y, int w, int h,
              const QString& styleOn, const QString& styleOff, SwitchAttribute attr);

    int value() const { return m_state ? m_onValue : m_offValue; }
    bool isOn() const { return m_state; }
    void setValue(uint8_t value);
    uint16_t attributeId() const { return m_attributeId; }
    int valueType() const { return m_valueType; }

    // Show a look and its text without changing the state.
    void showOn();
    void showOff();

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
    QString m_textOff;
    QString m_textOn;
    uint16_t m_attributeId = 0;
    int m_valueType = 0;
};

#endif // PUSHBUTTONSWITCHTEXT_H
