#ifndef CONTROLPICTURE_H
#define CONTROLPICTURE_H

#include <QPoint>

class QPainter;
class QWidget;

// Draws control, shown or hidden, with its children, at `at` of the painter's widget as
// the control would paint itself there: for a painter of a widget's paint event, or of
// a picture of one, as QWidget::grab makes.
void drawControl(QPainter* painter, QWidget* control, const QPoint& at);

#endif // CONTROLPICTURE_H
