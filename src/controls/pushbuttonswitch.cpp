/*
 * Toggles a two-state button: init, setValue and clicks lead to showState, which sets the state
 * and applies the matching style. Only on_click emits, after the state has changed, so receivers
 * read the new one.
 */
#include "controls/pushbuttonswitch.h"

#include "app/stylesheetregistry.h"

PushButtonSwitch::PushButtonSwitch(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonSwitch::on_click);
}

void PushButtonSwitch::init(const QString& text, int x, int y, int w, int h, const QString& styleOn,
                            const QString& styleOff, SwitchAttribute attr)
{
    takeAttribute(attr);
    PushButton::init(text, x, y, w, h);
    m_styleOn = styleOn;
    m_styleOff = styleOff;
    // Comes last because it applies one of the styles stored above.
    showState(attr.initiallyOn);
}

void PushButtonSwitch::showState(bool on)
{
    m_state = on;
    StyleSheetRegistry::apply(this, on ? m_styleOn : m_styleOff);
}

void PushButtonSwitch::applyOnStyle()
{
    StyleSheetRegistry::apply(this, m_styleOn);
}

void PushButtonSwitch::applyOffStyle()
{
    StyleSheetRegistry::apply(this, m_styleOff);
}

void PushButtonSwitch::on_click()
{
    showState(!m_state);
    emit evt_valueChanged();
}
