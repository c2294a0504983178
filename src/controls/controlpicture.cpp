#include "controls/controlpicture.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

void drawControl(QPainter* painter, QWidget* control, const QPoint& at)
{
    // With a painter of a paint event, QWidget::render paints on the painter's device
    // (the window's backing store, or the picture being grabbed) at offsets of that
    // device, not of the painter's widget.
    const QTransform device = painter->deviceTransform();
    if (device.type() <= QTransform::TxTranslate) {
        control->render(painter, at + QPoint(qRound(device.dx()), qRound(device.dy())), QRegion(),
                        QWidget::DrawChildren);
        return;
    }
    // Scaled: through a picture of the control's own.
    const qreal ratio = painter->device()->devicePixelRatioF();
    QPixmap picture(control->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    control->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawPixmap(at, picture);
}
