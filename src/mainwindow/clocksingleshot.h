#ifndef CLOCKSINGLESHOT_H
#define CLOCKSINGLESHOT_H

#include "platform/clock.h"

#include <QObject>

// QTimer::singleShot on the clock: calls once after ms, or not at all once the context
// is gone. Each call has a timer of its own.
template <typename Functor>
void clockSingleShot(int ms, QObject* context, Functor call)
{
    auto* timer = new ClockTimer(context);
    timer->setSingleShot(true);
    QObject::connect(timer, &ClockTimer::timeout, context, [timer, call] {
        timer->deleteLater();
        call();
    });
    timer->start(ms);
}

#endif // CLOCKSINGLESHOT_H
