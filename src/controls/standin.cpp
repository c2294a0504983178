/*
 * Builds a panel's controls on first use and passes on the input that caused it. The panel hands
 * its events to event() first; an enter, press, wheel turn or focus runs makeLive once, and then
 * forwardMouse or focusControl brings the input to the right control. After that the panel's
 * events are left alone, except the mouse events that follow a forwarded press. m_live guards the
 * building and m_pressTarget remembers where that press went.
 */
#include "controls/standin.h"

#include "app/uiglobalconfig.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QWheelEvent>

StandIn::StandIn(QWidget* panel, std::function<StandInControls()> make)
    : m_panel(panel)
    , m_make(std::move(make))
{
    // In the tab chain where its controls will be.
    m_panel->setFocusPolicy(Qt::TabFocus);
}

void StandIn::makeLive()
{
    if (m_live)
        return;
    // Set before the controls are made, so that an event reaching the panel while they are being
    // built cannot start a second build.
    m_live = true;
    const StandInControls controls = m_make();
    QWidget* previous = m_panel;
    for (QWidget* control : controls.tabStops) {
        // Chaining from the panel onwards puts the controls at the panel's own place in the tab
        // order, in the order of the list.
        QWidget::setTabOrder(previous, control);
        previous = control;
        m_tabStops.append(control);
    }
    // The panel leaves the tab order now, or Tab would stop on it as well as on its controls.
    m_panel->setFocusPolicy(Qt::NoFocus);
    UIGlobalConfig::instance()->replaceFocusStandIn(m_panel, controls.editors);
    m_panel->update();
}

void StandIn::focusControl(Qt::FocusReason reason)
{
    QWidget* target = nullptr;
    if (reason == Qt::BacktabFocusReason) {
        // Going backwards enters at the last control. With an empty list value() gives a null
        // pointer, as does the fallback below, and no focus is set.
        target = m_tabStops.value(m_tabStops.size() - 1);
    } else if (reason == Qt::OtherFocusReason) {
        // A focus chain gave the panel the focus for the editor now in its place.
        QWidget* chained = UIGlobalConfig::instance()->currentFocusTarget();
        if (chained && m_panel->isAncestorOf(chained))
            target = chained;
    }
    if (!target)
        target = m_tabStops.value(0);
    if (target)
        target->setFocus(reason);
}

bool StandIn::forwardMouse(QEvent* event, QWidget* target)
{
    // Qt gives the focus by a click or a turn of the wheel before it delivers them, and
    // only for the window system's own events, which the copy is not.
    const Qt::FocusPolicy wanted = event->type() == QEvent::Wheel ? Qt::WheelFocus : Qt::ClickFocus;
    if (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress) {
        for (QWidget* w = target; w && w != m_panel; w = w->parentWidget()) {
            // Focus policies are sets of bits, so all the wanted ones must be present:
            // Qt::StrongFocus takes a click but not a wheel turn.
            if (w->isEnabled() && (w->focusPolicy() & wanted) == wanted) {
                w->setFocus(Qt::MouseFocusReason);
                break;
            }
        }
    }
    // The control's corner in panel coordinates: for a control at (40, 10), a press at (45, 12) on
    // the panel becomes (5, 2) in the copy. Window and screen positions stay as they are.
    const QPointF offset = target->mapTo(m_panel, QPoint(0, 0));
    if (event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QWheelEvent copy(wheel->position() - offset, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        // The constructor takes no timestamp, so it is carried over separately.
        copy.setTimestamp(wheel->timestamp());
        QCoreApplication::sendEvent(target, &copy);
    } else {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        QMouseEvent copy(mouse->type(), mouse->localPos() - offset, mouse->windowPos(), mouse->screenPos(),
                         mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->source());
        copy.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(target, &copy);
    }
    // The copy went up to the panel's ancestors if the control left it; the event
    // itself goes no further.
    event->accept();
    return true;
}

bool StandIn::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (m_live) {
        if (!m_pressTarget
            || (type != QEvent::MouseMove && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick))
            return false;
        // Kept in a local because m_pressTarget may be cleared before the forwarding. As a
        // QPointer it turns null if the control is deleted, and the test above then lets the event
        // pass.
        QWidget* target = m_pressTarget;
        // On a release, buttons() holds those still down. With two buttons pressed, the first
        // release keeps the target and the second lets it go.
        if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            m_pressTarget = nullptr;
        return forwardMouse(event, target);
    }
    switch (type) {
    case QEvent::Enter:
        makeLive();
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        makeLive();
        const QPoint at = type == QEvent::Wheel ? static_cast<QWheelEvent*>(event)->position().toPoint()
                                                : static_cast<QMouseEvent*>(event)->pos();
        // Looked up after makeLive, as there is no control to find before it. A point between the
        // controls gives null and the event stays with the panel.
        QWidget* target = m_panel->childAt(at);
        if (!target)
            return false;
        // A wheel turn has no later moves or release to follow it.
        if (type != QEvent::Wheel)
            m_pressTarget = target;
        return forwardMouse(event, target);
    }
    case QEvent::FocusIn:
        makeLive();
        focusControl(static_cast<QFocusEvent*>(event)->reason());
        return true;
    default:
        return false;
    }
}
