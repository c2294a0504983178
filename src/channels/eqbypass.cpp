/*
 * Sets a bypass value on a switch and has the switch's parent send it, for one page or for each
 * page linked to a given one.
 */
#include "channels/eqbypass.h"

#include "controls/pushbuttonswitch.h"
#include "eq/curvedatamanager.h"
#include "platform/clock.h"

#include <QDebug>
#include <QMetaObject>

#include <cstdint>

void copyEqBypassToLinkedPages(int current, int value, const std::function<PushButtonSwitch*(int page)>& switchOf)
{
    for (int page : CurveDataManager::instance()->linkedPages(current)) {
        PushButtonSwitch* passSwitch = page == current ? nullptr : switchOf(page);
        if (!passSwitch)
            continue;
        sendEqBypass(passSwitch, value);
        Clock::sleepMs(EQ_BYPASS_COPY_PAUSE_MS);
    }
}

void sendEqBypass(PushButtonSwitch* passSwitch, int value)
{
    passSwitch->setValue(uint8_t(value));
    // The slot is found by name at run time, so renaming it shows up just as this warning.
    QObject* editor = passSwitch->parent();
    if (!editor || !QMetaObject::invokeMethod(editor, "on_valuePEQPASSChanged", Qt::DirectConnection))
        qWarning() << "sendEqBypass: bypass switch without EQ editor";
}
