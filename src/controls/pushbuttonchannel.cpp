/*
 * Switches a button between three stored style sheets and remembers whether it is on. init must
 * come before setOn, setOff and setLink, which apply the sheets it stores.
 */
#include "controls/pushbuttonchannel.h"

#include "app/stylesheetregistry.h"

PushButtonChannel::PushButtonChannel(QWidget* parent)
    : PushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &PushButtonChannel::on_click);
}

void PushButtonChannel::init(const QString& text, int x, int y, int w, int h, const QString& styleOn,
                             const QString& styleOff, const QString& styleLink, void* data)
{
    PushButton::init(text, x, y, w, h);
    m_styleOn = styleOn;
    m_styleOff = styleOff;
    m_styleLink = styleLink;
    // Applied directly and not through setOff, so a lock does not stop it.
    StyleSheetRegistry::apply(this, styleOff);
    // Only stored and handed back by data(); this class never deletes it.
    m_data = data;
}

void PushButtonChannel::setOn()
{
    if (m_locked)
        return;
    m_state = true;
    StyleSheetRegistry::apply(this, m_styleOn);
}

void PushButtonChannel::setOff()
{
    if (m_locked)
        return;
    StyleSheetRegistry::apply(this, m_styleOff);
    m_state = false;
}

void PushButtonChannel::setLink()
{
    if (m_locked)
        return;
    // A linked button counts as on: isOn() does not tell the two apart.
    m_state = true;
    StyleSheetRegistry::apply(this, m_styleLink);
}

void PushButtonChannel::on_click()
{
    emit evt_click();
}
