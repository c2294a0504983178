#ifndef CONTROLPICTURE_H
#define CONTROLPICTURE_H

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

class QPainter;
class QRect;
class QRegion;
class QWidget;

// Draws control, shown or hidden, with its children, at `at` of the painter's widget as
// the control would paint itself there: for a painter of a widget's paint event, or of
// a picture of one, as QWidget::grab makes.
void drawControl(QPainter* painter, QWidget* control, const QPoint& at);

// Makes window, a child window of its parent, one that is never shown and holds only
// controls to be drawn: QWidget::render lays out and polishes the window of a hidden
// widget first. Its controls take the parent's style sheets, font and palette.
void makePictureWindow(QWidget* window);

// For a panel that paints many alike controls: what a control painted over the pixels
// beneath it, kept, and copied where the same look goes over the same pixels again.
// Only where the panel paints into the window's own image, and where the paint event
// repaints the whole place (so that what lies beneath is fresh).
class ControlPictureCache
{
public:
    explicit ControlPictureCache(int capacity)
        : m_capacity(capacity)
    {
    }

    // Paints control at `at` of the painter's widget, as drawControl does, or copies its
    // earlier painting. look: all that decides how the control paints itself (its
    // kind, value, state and size).
    void draw(QPainter* painter, const QRegion& dirty, QWidget* control, const QRect& at, const QString& look);

private:
    struct Picture {
        QString look;
        QImage beneath;
        QImage painted;
    };

    int m_capacity = 0;
    QList<Picture> m_pictures;  // the latest first
};

#endif // CONTROLPICTURE_H
