#include "support/exposed.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

// A window that never comes ends the wait after this long.
constexpr int LIMIT_MS = 5000;

template <typename Ready>
bool handleEventsUntil(QWidget* widget, Ready ready)
{
    const auto met = [&] {
        const QWindow* window = widget->window()->windowHandle();
        return window && ready(window);
    };
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(LIMIT_MS);
    while (!met() && limit.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // As QTest's waits do: what was deleted later meanwhile is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return met();
}

} // namespace

bool showExposed(QWidget* widget)
{
    widget->show();
    return handleEventsUntil(widget, [](const QWindow* window) { return window->isExposed(); });
}

bool showActive(QWidget* widget)
{
    widget->show();
    widget->activateWindow();
    return handleEventsUntil(widget, [](const QWindow* window) { return window->isActive(); });
}
