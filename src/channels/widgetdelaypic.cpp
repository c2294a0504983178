/*
 * Turns the position of a draggable marker into one delay per speaker. Moving the marker only
 * stores its centre and asks for a repaint; paintEvent then draws the lines, computes the delays
 * into m_delays and reports them as provisional. Releasing the marker reports the stored values as
 * final, so what it sends is what painting last computed.
 */
#include "channels/widgetdelaypic.h"

#include "app/stylesheetregistry.h"
#include "channels/channelcontrols.h"
#include "channels/pushbuttoncar.h"

#include <QDebug>
#include <QPainter>

#include <cmath>

// Speakers in the order the lines are drawn: left side front to back, then right.
static const int DRAW_ORDER[WidgetDelayPic::SPEAKER_COUNT] = { 1, 3, 5, 2, 4, 6 };

WidgetDelayPic::WidgetDelayPic(QWidget* parent)
    : Widget(parent)
{
    resize(94, 147);
    const QString style = channelSheet("WidgetCarDelayPic");
    StyleSheetRegistry::apply(this, style);
    m_marker = new PushButtonCar(this);
    m_marker->init(0, 0, 14, 14, style);
    setMarkerBounds();
    m_centreX = width() / 2;
    m_centreY = height() / 2;
    m_marker->move(m_centreX - m_marker->width() / 2, m_centreY - m_marker->height() / 2);
    connect(m_marker, &PushButtonCar::evt_buttonMoved, this, &WidgetDelayPic::on_buttonMoved);
    connect(m_marker, &PushButtonCar::evt_buttonClicked, this, &WidgetDelayPic::on_buttonDown);
    connect(m_marker, &PushButtonCar::evt_buttonRelease, this, &WidgetDelayPic::on_buttonUp);
    update();
}

// The marker's centre may reach every point of the picture and no further.
void WidgetDelayPic::setMarkerBounds()
{
    // For the 14 pixel marker in the initial 94 pixel width the left edge may run from -7 to 87,
    // which puts its centre between 0 and 94.
    const int minX = -(m_marker->width() / 2);
    const int minY = -(m_marker->height() / 2);
    m_marker->setBounds(minX, minX + width(), minY, minY + height());
}

// Odd ids lie on the left edge, even ids on the right, in rows of two: id 4 gives row (4 - 1) / 2
// = 1, the middle of the right edge.
QPoint WidgetDelayPic::speakerPoint(int id) const
{
    const int x = id % 2 == 1 ? 0 : width();
    const int row = (id - 1) / 2;
    const int y = row == 0 ? 0 : row == 1 ? height() / 2 : height();
    return QPoint(x, y);
}

void WidgetDelayPic::centreMarker()
{
    setMarkerBounds();
    m_centreX = width() / 2;
    m_centreY = height() / 2;
    m_marker->move(m_centreX - m_marker->width() / 2, m_centreY - m_marker->height() / 2);
    update();
}

// Forgets a press, so that the release that follows reports no final values.
void WidgetDelayPic::clearPressed(bool unused)
{
    Q_UNUSED(unused)
    m_pressed = false;
}

void WidgetDelayPic::on_buttonMoved(int x, int y)
{
    m_centreX = x;
    m_centreY = y;
    update();
}

void WidgetDelayPic::on_buttonDown()
{
    qDebug() << "WidgetDelayPic::on_buttonDown";
    m_pressed = true;
    for (float& value : m_delays)
        value = 0.0f;
}

void WidgetDelayPic::on_buttonUp()
{
    if (!m_pressed)
        return;
    qDebug() << "WidgetDelayPic::on_buttonUp";
    // Id 7 is reported as well, with 0, since painting fills only ids 1 to 6.
    for (int id = 1; id <= DELAY_COUNT; ++id)
        emit evt_delayMoveChanged(id, m_delays[id - 1], true);
    m_pressed = false;
}

void WidgetDelayPic::paintEvent(QPaintEvent* event)
{
    Widget::paintEvent(event);
    const double diagonal = std::sqrt(double(width()) * width() + double(height()) * height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(0, 183, 238), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const QPoint centre(m_centreX, m_centreY);
    for (int id : DRAW_ORDER) {
        const QPoint point = speakerPoint(id);
        painter.drawLine(centre, point);
        const int dx = point.x() - centre.x();
        const int dy = point.y() - centre.y();
        const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
        // A marker on the speaker gives 20, one in the opposite corner 0. At 94 x 147 the diagonal
        // is about 174.5; from the centre (47, 73) speaker 1 is about 86.8 away and gets about
        // 10.05.
        const float value = float(MAX_DELAY - distance / diagonal * MAX_DELAY);
        m_delays[id - 1] = value;
        // Directly connected slots run in the middle of painting; one that always calls update()
        // on this widget would cause endless repaints.
        emit evt_delayMoveChanged(id, value, false);
    }
}

void WidgetDelayPic::resizeEvent(QResizeEvent* event)
{
    Widget::resizeEvent(event);
    setMarkerBounds();
    m_centreX = width() / 2;
    m_centreY = height() / 2;
    update();
}
