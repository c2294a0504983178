#ifndef STANDIN_H
#define STANDIN_H

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QEvent;

// The controls a stand-in made: those that take the keyboard focus, in tab order, and
// the editors among them that take the stand-in's places in the focus chains of
// UIGlobalConfig, in the order of those places.
struct StandInControls {
    QList<QWidget*> tabStops;
    QList<QWidget*> editors;
};

// For a panel of many alike controls that makes them when they are first needed (a
// page holds hundreds, few of which a user ever touches): until then the panel paints
// pictures of them and takes their place for the mouse and the keyboard. The mouse
// entering the panel, a click or a wheel turn on it, or the keyboard focus reaching it
// (by Tab, or through a focus chain) makes the controls; the click or the turn then
// goes on to the control under it, and the focus to the control it was meant for.
class StandIn
{
public:
    StandIn(QWidget* panel, std::function<StandInControls()> make);

    bool isLive() const { return m_live; }
    void makeLive();

    // First thing in the panel's event(): true when the event was handled here.
    bool event(QEvent* event);

private:
    bool forwardMouse(QEvent* event, QWidget* target);
    void focusControl(Qt::FocusReason reason);

    QWidget* m_panel = nullptr;
    std::function<StandInControls()> m_make;
    bool m_live = false;
    QList<QPointer<QWidget>> m_tabStops;
    // The control a forwarded press went to: the moves and the release, which Qt gives
    // the panel the press reached, follow it there.
    QPointer<QWidget> m_pressTarget;
};

#endif // STANDIN_H
