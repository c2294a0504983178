#ifndef CONTROLTEST_H
#define CONTROLTEST_H

// Helpers shared by the control tests.

#include "controls/valueattribute.h"

#include <QCoreApplication>
#include <QList>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace controltest {

// The float first arguments a spy recorded.
inline QList<float> values(const QSignalSpy& spy)
{
    QList<float> list;
    for (const QList<QVariant>& arguments : spy)
        list.append(arguments.at(0).toFloat());
    return list;
}

// One wheel notch (120 per notch) as the window system sends it, so that an event
// the widget ignores travels on to its parent.
inline void wheel(QWidget* widget, int delta)
{
    QWheelEvent event(QPointF(5, 5), widget->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QCoreApplication::instance()->notify(widget, &event);
}

// The crossover panel's high-pass edit: 19.6 .. 20600 Hz, one decimal, "OFF" at
// the bottom, limits at the ends of the range.
inline ValueAttribute highPassAttribute(float value)
{
    ValueAttribute attr;
    attr.unit = "Hz";
    attr.max = 20600.0f;
    attr.min = 19.6f;
    attr.value = value;
    attr.step = 0.1f;
    attr.decimals = 1;
    attr.minText = "OFF";
    attr.limitsOn = true;
    attr.limitMin = 19.6f;
    attr.limitMax = 20600.0f;
    return attr;
}

// 0 .. 200 limited to 50 .. 100, "OFF" at the top.
inline ValueAttribute limitedAttribute()
{
    ValueAttribute attr;
    attr.max = 200.0f;
    attr.min = 0.0f;
    attr.value = 60.0f;
    attr.step = 1.0f;
    attr.decimals = 1;
    attr.maxText = "OFF";
    attr.limitsOn = true;
    attr.limitMin = 50.0f;
    attr.limitMax = 100.0f;
    return attr;
}

} // namespace controltest

#endif // CONTROLTEST_H
