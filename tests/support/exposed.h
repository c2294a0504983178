#ifndef EXPOSED_H
#define EXPOSED_H

// Showing a widget in a test without QTest::qWaitForWindowExposed/Active, which sleep
// 10 ms between two looks: the offscreen platform exposes and activates a window with
// the next pass of the events, so these handle events until then and never sleep.

class QWidget;

// Shows the widget's window and handles events until the window is exposed.
bool showExposed(QWidget* widget);
// Shows and activates the widget's window and handles events until it is active.
bool showActive(QWidget* widget);

#endif // EXPOSED_H
