#include "channels/eqbypass.h"

#include "controls/pushbuttonswitch.h"

#include <QDebug>
#include <QMetaObject>

#include <cstdint>

void sendEqBypass(PushButtonSwitch* passSwitch, int value)
{
    passSwitch->setValue(uint8_t(value));
    QObject* editor = passSwitch->parent();
    if (!editor || !QMetaObject::invokeMethod(editor, "on_valuePEQPASSChanged", Qt::DirectConnection))
        qWarning() << "sendEqBypass: bypass switch without EQ editor";
}
