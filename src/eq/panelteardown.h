#ifndef PANELTEARDOWN_H
#define PANELTEARDOWN_H

#include <QApplication>
#include <QSignalBlocker>
#include <QWidget>

// A panel going away takes the keyboard focus from its editor first, silently: the
// focus-out that the base destructor would cause commits and reports the edit through
// slots of this panel, which no longer exists as such by then.
inline void releaseFocusSilently(QWidget* panel)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !panel->isAncestorOf(focused))
        return;
    const QSignalBlocker blocker(focused);
    focused->clearFocus();
}

#endif // PANELTEARDOWN_H
