/*
 * Keeps child widgets in proportion to their panel. A child's place is turned into fractions of
 * the panel's size and stored on the child itself, by captureRatios for the whole tree or by
 * placeLateChild for one child; resizeEvent later reads that record and placeChild applies it. A
 * resize does not rewrite an existing record, so rounding does not build up over many resizes. The
 * mark from keepRound is copied when the record is made, so it has to be set first.
 */
#include "controls/widget.h"

#include "app/stylesheetregistry.h"

#include <QFontInfo>
#include <QPainter>
#include <QStyleOption>

#include <cmath>

// Qt 5.14 deprecated the user-data slots for properties; the layout keeps its record
// there so that the record lives and dies with the child.
uint radioUserDataId()
{
    // The static registers the id once, on the first call; a new id on each call would leave the
    // earlier records out of reach.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    static const uint id = QObject::registerUserData();
    QT_WARNING_POP
    return id;
}

RadioUSerData* radioUserData(const QWidget* widget)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return static_cast<RadioUSerData*>(widget->userData(radioUserDataId()));
    QT_WARNING_POP
}

static void attachRadioUserData(QWidget* widget, RadioUSerData* data)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    widget->setUserData(radioUserDataId(), data);
    QT_WARNING_POP
}

namespace {
const char* const KEEP_ROUND = "keepRound";
}

void keepRound(QWidget* control)
{
    control->setProperty(KEEP_ROUND, true);
}

QRect roundRect(const QRect& place)
{
    // A place of 40 x 30 at (10, 5) gives a side of 30 and the square 30 x 30 at (15, 5).
    const int side = qMin(place.width(), place.height());
    return QRect(place.x() + (place.width() - side) / 2, place.y() + (place.height() - side) / 2, side, side);
}

void fitRound(QWidget* control, int designSide)
{
    const int side = qMin(control->width(), control->height());
    StyleSheetRegistry::setRoundRadius(control, side < designSide ? side / 2 : 0);
}

// The children the layout places: widgets that are not windows of their own. A
// top-level dialog with this parent keeps the place the user gave it.
static bool isPlacedChild(const QObject* object)
{
    const QWidget* widget = qobject_cast<const QWidget*>(object);
    return widget && !widget->isWindow();
}

Widget::Widget(QWidget* parent)
    : QWidget(parent)
{
}

namespace {

// Divides by both sides of designSize, so callers rule out an empty size first. In a panel 200
// wide, a child at x 50 and 100 wide gets 0.25 and 0.5.
void designRatios(RadioUSerData* data, const QRect& g, const QSize& designSize)
{
    const double w = designSize.width();
    const double h = designSize.height();
    data->xRatio = g.x() / w;
    data->yRatio = g.y() / h;
    data->widthRatio = g.width() / w;
    data->heightRatio = g.height() / h;
    data->originalWidth = g.width();
    data->originalHeight = g.height();
}

// The child's record of its place within a parent of the given size, with the font
// it is drawn in at that size.
const RadioUSerData* recordRatios(QWidget* child, const QRect& g, const QSize& parentSize)
{
    RadioUSerData* data = radioUserData(child);
    if (!data) {
        data = new RadioUSerData;
        attachRadioUserData(child, data);
    }
    designRatios(data, g, parentSize);
    data->round = child->property(KEEP_ROUND).toBool();
    data->font = child->font();
    data->pixelSize = QFontInfo(data->font).pixelSize();
    return data;
}

} // namespace

void Widget::takeRatios(QWidget* child) const
{
    // Fractions of a zero size would be infinite or undefined; the child gets its
    // record at a later resize instead.
    if (width() <= 0 || height() <= 0)
        return;
    recordRatios(child, child->geometry(), size());
}

QRect Widget::scaledRect(const QRect& designRect, const QSize& designSize) const
{
    if (designSize.isEmpty() || size() == designSize)
        return designRect;
    RadioUSerData data;
    designRatios(&data, designRect, designSize);
    return ratioRect(&data);
}

void Widget::placeLateChild(QWidget* child, const QRect& designRect, const QSize& designSize) const
{
    if (designSize.isEmpty()) {
        child->setGeometry(designRect);
        return;
    }
    const RadioUSerData* data = recordRatios(child, designRect, designSize);
    // At the design size the rectangle is used as it is, without rounding through the fractions,
    // and a round child is neither squared nor given a new radius.
    if (size() == designSize)
        child->setGeometry(designRect);
    else
        placeChild(child, data);
}

void Widget::captureRatios()
{
    const QObjectList objects = children();
    for (QObject* object : objects) {
        if (!isPlacedChild(object))
            continue;
        QWidget* child = static_cast<QWidget*>(object);
        takeRatios(child);
        // Only a Widget puts its children back on a resize, so the descent stops at other kinds of
        // child.
        if (Widget* panel = qobject_cast<Widget*>(child))
            panel->captureRatios();
    }
}

QRect Widget::ratioRect(const RadioUSerData* data) const
{
    const double w = width();
    const double h = height();
    // Adding 0.5 before the cut rounds to the nearest pixel: at a width of 333, a ratio of 0.25
    // gives 83 and one of 0.5 gives 167.
    return QRect(int(std::trunc(w * data->xRatio + 0.5)), int(std::trunc(h * data->yRatio + 0.5)),
                 int(std::trunc(w * data->widthRatio + 0.5)), int(std::trunc(h * data->heightRatio + 0.5)));
}

void Widget::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // A plain QWidget subclass does not paint its style sheet background by itself; drawing
    // PE_Widget does it.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void Widget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_proportional)
        return;
    const QObjectList objects = children();
    for (QObject* object : objects) {
        if (!isPlacedChild(object))
            continue;
        QWidget* child = static_cast<QWidget*>(object);
        // A child without a record stays where it is this time: its present place, against the new
        // size, becomes the one that later resizes keep.
        if (const RadioUSerData* data = radioUserData(child))
            placeChild(child, data);
        else
            takeRatios(child);
    }
}

void Widget::placeChild(QWidget* child, const RadioUSerData* data) const
{
    const QRect place = ratioRect(data);
    if (!data->round) {
        child->setGeometry(place);
        return;
    }
    // The geometry has to be set first, as fitRound reads the control's current size to choose the
    // radius.
    child->setGeometry(roundRect(place));
    fitRound(child, qMin(data->originalWidth, data->originalHeight));
}
