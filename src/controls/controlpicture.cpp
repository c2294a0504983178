#include "controls/controlpicture.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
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

void makePictureWindow(QWidget* window)
{
    window->setAttribute(Qt::WA_WindowPropagation);
    window->setAttribute(Qt::WA_DontShowOnScreen);
}

void ControlPictureCache::draw(QPainter* painter, const QRegion& dirty, QWidget* control, const QRect& at,
                               const QString& look)
{
    QPaintDevice* device = painter->paintEngine() ? painter->paintEngine()->paintDevice() : nullptr;
    const QTransform transform = painter->deviceTransform();
    if (!device || device->devType() != QInternal::Image || transform.type() > QTransform::TxTranslate
        || !dirty.contains(at)) {
        drawControl(painter, control, at.topLeft());
        return;
    }
    auto* image = static_cast<QImage*>(device);
    const QRect onImage = at.translated(qRound(transform.dx()), qRound(transform.dy()));
    if (image->devicePixelRatio() != 1.0 || !image->rect().contains(onImage)) {
        drawControl(painter, control, at.topLeft());
        return;
    }
    // The image is the painter's own: read as it stands, nothing of it is buffered.
    const QImage beneath = static_cast<const QImage*>(image)->copy(onImage);
    for (int i = 0; i < m_pictures.size(); ++i) {
        const Picture& picture = m_pictures.at(i);
        if (picture.look == look && picture.beneath == beneath) {
            painter->save();
            painter->setCompositionMode(QPainter::CompositionMode_Source);
            painter->drawImage(at.topLeft(), picture.painted);
            painter->restore();
            if (i > 0)
                m_pictures.move(i, 0);
            return;
        }
    }
    drawControl(painter, control, at.topLeft());
    m_pictures.prepend({ look, beneath, static_cast<const QImage*>(image)->copy(onImage) });
    while (m_pictures.size() > m_capacity)
        m_pictures.removeLast();
}
