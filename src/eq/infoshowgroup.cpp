/*
 * Shows the selected band's frequency, gain and Q beside its handle and turns drags of the two
 * arrows into new Q values. selectPoint places the arrows before the text, because the text has to
 * avoid them. A dragged arrow's position is converted to a Q and emitted; only then do the other
 * arrow and the text follow. The text is read back from the point, so a receiver has to store the
 * new Q there during the signal for it to show.
 */
#include "eq/infoshowgroup.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"
#include "controls/label.h"
#include "eq/eqpointinfo.h"
#include "eq/plotticks.h"
#include "eq/pushbuttoneq.h"
#include "eq/pushbuttonq.h"

#include <QDebug>

#include <algorithm>

namespace {

constexpr int W = InfoShowGroup::ARROW_WIDTH;
// 65 pixels for the whole Q span.
constexpr int ARROW_TRAVEL = 5 * W;
// How far apart the places tried for the text lie, away from the handle.
constexpr int LABEL_SEARCH_STEP = 2;

QString oneDecimal(float value)
{
    return QString::number(double(value), 'f', 1);
}

} // namespace

InfoShowGroup::InfoShowGroup(QWidget* plot, QObject* parent)
    : QObject(parent)
{
    m_label = new Label(plot);
    // Clicks on the text reach the handles and the plot under it.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_leftButton = new PushButtonQ(plot);
    m_rightButton = new PushButtonQ(plot);
    // An explicit hide keeps the three widgets from appearing along with the plot; they wait for a
    // selection.
    hideAll();

    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_leftButton->init(0, 0, ARROW_WIDTH, ARROW_HEIGHT, styles["WidgetTopButtonQL"]);
    m_rightButton->init(0, 0, ARROW_WIDTH, ARROW_HEIGHT, styles["WidgetTopButtonQR"]);

    // On the dark backing of the selected band's number: the curves run under the text.
    const UIWidgetAttributes look = xmlConfig.GetUIWidgetAttributes("InfoShowGroupLabel");
    const QString style = styles["QLabelUniversal"].arg(look.qss.value("fontSize"), look.qss.value("color"),
                                                         look.qss.value("fontWeight"))
        + styles["WidgetTopReadout"];
    m_label->init(tr("F: Q: G:"), 0, 0, 164, 12, style);

    connect(m_leftButton, &PushButtonQ::evt_buttonMoved, this, &InfoShowGroup::on_leftButtonMoved);
    connect(m_rightButton, &PushButtonQ::evt_buttonMoved, this, &InfoShowGroup::on_rightButtonMoved);
    connect(m_leftButton, &PushButtonQ::evt_buttonClicked, this, &InfoShowGroup::on_leftButtonClick);
    connect(m_rightButton, &PushButtonQ::evt_buttonClicked, this, &InfoShowGroup::on_rightButtonClick);
}

Label* InfoShowGroup::label() const
{
    return m_label;
}

PushButtonQ* InfoShowGroup::leftButton() const
{
    return m_leftButton;
}

PushButtonQ* InfoShowGroup::rightButton() const
{
    return m_rightButton;
}

PushButtonEQ* InfoShowGroup::currentHandle() const
{
    return m_currentHandle;
}

int InfoShowGroup::leftOuter() const
{
    // With the handle at x 200 this is 200 - 13 - 6 - 65 = 116. At full travel the arrow stands at
    // 181 and ends at 194, which leaves a gap of 6 pixels to the handle.
    return m_currentHandle->x() - W - W / 2 - ARROW_TRAVEL;
}

int InfoShowGroup::rightOuter() const
{
    // The mirror image, measured to the right arrow's left edge: a handle at x 200 and 20 wide
    // gives 291, and full travel inwards gives 226, again 6 pixels clear.
    return m_currentHandle->x() + m_currentHandle->width() + W / 2 + ARROW_TRAVEL;
}

float InfoShowGroup::qFromOffset(int offset) const
{
    // Offset 0 gives Q 0.4, 13 gives 0.4 + 14.6 * 13 / 65 = 3.32, and 65 gives 15.
    return Q_MIN + Q_SPAN * float(offset) / float(ARROW_TRAVEL);
}

// The arrows stand for the Q as the text shows it, to one decimal.
void InfoShowGroup::placeArrows()
{
    if (!m_leftButton || !m_rightButton)
        return;
    const int hy = m_currentHandle->y();
    // Going through the text drops the hidden decimals: a Q of 3.32 counts as 3.3, so the travel
    // is 2.9 / 14.6 * 65, about 12.9 pixels.
    const double shownQ = oneDecimal(m_currentPoint->info()->Q).toDouble();
    const double travel = (shownQ - 0.4) / 14.6 * ARROW_TRAVEL;
    // Both ranges depend on where the handle is, so they are set anew at each placement. Equal y
    // limits hold the arrows to the handle's row.
    m_leftButton->setRange(leftOuter(), leftOuter() + ARROW_TRAVEL, hy, hy);
    m_rightButton->setRange(rightOuter() - ARROW_TRAVEL, rightOuter(), hy, hy);
    m_leftButton->move(truncated(leftOuter() + travel), hy);
    m_rightButton->move(truncated(rightOuter() - travel), hy);
    m_leftButton->setVisible(handleShown());
    m_rightButton->setVisible(handleShown());
}

bool InfoShowGroup::handleShown() const
{
    // isHidden is true only for a handle hidden itself, so one on a plot that is not on screen at
    // the moment still counts as shown.
    return m_currentHandle && !m_currentHandle->isHidden();
}

// When show is false or the handle has no point, only the current handle changes; the point, the
// key and the marked handle stay as they were.
void InfoShowGroup::selectPoint(PushButtonEQ* handle, bool show)
{
    m_currentHandle = handle;
    if (!handle || !handle->pointInfo() || !show)
        return;
    m_currentPoint = handle->pointInfo();
    m_currentKey = m_currentPoint->key();
    m_shown = true;
    markHandle(handle);
    placeArrows();
    updateReadout();
}

void InfoShowGroup::updateVisibility()
{
    const bool visible = m_shown && handleShown();
    for (QWidget* widget : { static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_leftButton),
                             static_cast<QWidget*>(m_rightButton) }) {
        if (widget)
            widget->setVisible(visible);
    }
}

// Selects the current band again so that arrows and text follow its handle. Because hideAll keeps
// the current handle, this also brings back a readout hidden that way.
void InfoShowGroup::relayout()
{
    if (m_currentHandle && m_currentHandle->pointInfo())
        selectPoint(m_currentHandle, true);
}

void InfoShowGroup::updateReadout()
{
    if (!m_currentHandle || !m_currentPoint || !m_label)
        return;
    const CurveInfo* info = m_currentPoint->info();
    // The rounded gain also chooses the side of the text: 0.04 dB reads as 0.0 and does not count
    // as raised.
    const QString gain = oneDecimal(info->gain);
    // The placeholders are numbered in the order of the arg calls, not of the text: %2 is the Q
    // and %3 the gain.
    m_label->setText(QString("F:%1Hz. G:%3dB. Q:%2").arg(oneDecimal(info->freq)).arg(oneDecimal(info->Q)).arg(gain));
    // The size must be final before labelPlace runs, since it fits the label's current size
    // between the obstacles.
    m_label->adjustSize();

    // Above a raised band the text goes below its handle, else above it, where there
    // is room.
    m_label->move(labelPlace(gain.toDouble() > 0.0));
    m_label->setVisible(handleShown());
}

// Searches twice. The first search tries three alignments per gap and takes the first free place;
// the second also slides the text sideways and keeps the cheapest free place. If both fail, the
// text may overlap something.
QPoint InfoShowGroup::labelPlace(bool below) const
{
    const QWidget* plot = m_label->parentWidget();
    const QRect bounds = plot ? plot->rect() : QRect();
    const QRect handle = m_currentHandle->geometry();
    const QSize size = m_label->size();

    QVector<QRect> taken = m_reserved;
    if (plot) {
        // The current handle is among these too, so the text also keeps off its own band's number.
        for (const PushButtonEQ* other : plot->findChildren<PushButtonEQ*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!other->isHidden())
                taken.append(other->numberRect());
        }
    }
    taken += arrowRects();
    const auto isFree = [&](const QRect& place) {
        if (!bounds.contains(place))
            return false;
        return std::none_of(taken.cbegin(), taken.cend(), [&](const QRect& r) { return r.intersects(place); });
    };
    // QRect::right() is the last pixel inside, hence the + 1. Text near an edge slides inwards
    // instead of being cut off.
    const auto inside = [&](int x) { return qBound(bounds.left(), x, bounds.right() + 1 - size.width()); };

    // At gap 0 the text touches the handle: above a handle whose top is 100, text 12 high starts
    // at 88 and fills rows 88 to 99.
    const auto yAt = [&](bool side, int gap) {
        return side ? handle.bottom() + 1 + gap : handle.top() - size.height() - gap;
    };
    const auto fitsVertically = [&](int y) { return y >= bounds.top() && y + size.height() <= bounds.bottom() + 1; };

    // Centred on the handle, then flush with either of its sides; nearest first.
    const int centred = handle.x() + handle.width() / 2 - size.width() / 2;
    const int xs[] = { centred, handle.x(), handle.right() + 1 - size.width() };
    for (const bool side : { below, !below }) {
        // The growing gap ends the loop once the text would leave the plot; a side without room
        // for it is not tried at all.
        for (int gap = 0; fitsVertically(yAt(side, gap)); gap += LABEL_SEARCH_STEP) {
            for (const int x : xs) {
                const QRect place(QPoint(inside(x), yAt(side, gap)), size);
                if (isFree(place))
                    return place.topLeft();
            }
        }
    }
    // Numbers stacked over and under the handle: the free place nearest to it, to
    // either side, the preferred side counting a little nearer.
    QPoint best;
    // -1 means that no free place has been found yet, as a real cost is never negative.
    int bestCost = -1;
    for (const bool side : { below, !below }) {
        for (int gap = 0; fitsVertically(yAt(side, gap)); gap += LABEL_SEARCH_STEP) {
            for (int shift = -size.width(); shift <= size.width(); shift += 2 * LABEL_SEARCH_STEP) {
                // Two pixels sideways count as much as one up or down. A gap of 4 with a shift of
                // 20 costs 4 + 10 = 14 on the preferred side, and the handle's height more on the
                // other.
                const int cost = gap + qAbs(shift) / 2 + (side == below ? 0 : handle.height());
                // Skips the overlap test for places that cannot win; on a tie the earlier one
                // stays.
                if (bestCost >= 0 && cost >= bestCost)
                    continue;
                const QRect place(QPoint(inside(centred + shift), yAt(side, gap)), size);
                if (isFree(place)) {
                    best = place.topLeft();
                    bestCost = cost;
                }
            }
        }
    }
    if (bestCost >= 0)
        return best;
    // No free place: next to the handle after all, inside the plot.
    return { inside(centred), yAt(below, 0) };
}

void InfoShowGroup::markHandle(PushButtonEQ* handle)
{
    if (m_markedHandle == handle)
        return;
    // The old handle loses the look first, so no two handles carry it at once. A handle deleted
    // meanwhile reads as null here and is passed over.
    if (m_markedHandle)
        m_markedHandle->setInReadout(false);
    m_markedHandle = handle;
    if (handle)
        handle->setInReadout(true);
}

void InfoShowGroup::hideAll()
{
    m_shown = false;
    markHandle(nullptr);
    for (QWidget* widget : { static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_leftButton),
                             static_cast<QWidget*>(m_rightButton) }) {
        if (widget)
            widget->hide();
    }
}

void InfoShowGroup::showAll()
{
    if (m_shown)
        markHandle(m_currentHandle);
    for (QWidget* widget : { static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_leftButton),
                             static_cast<QWidget*>(m_rightButton) }) {
        if (widget)
            widget->show();
    }
}

QVector<QRect> InfoShowGroup::arrowRects() const
{
    QVector<QRect> rects;
    for (const PushButtonQ* arrow : { m_leftButton.data(), m_rightButton.data() }) {
        // A hidden arrow keeps its geometry but must not block the text.
        if (arrow && !arrow->isHidden())
            rects.append(arrow->geometry());
    }
    return rects;
}

void InfoShowGroup::setQHandlesDisabled(bool on)
{
    if (m_leftButton)
        m_leftButton->setEnabled(!on);
    if (m_rightButton)
        m_rightButton->setEnabled(!on);
}

void InfoShowGroup::EQButtonClicked(PushButtonEQ* handle)
{
    qDebug() << "InfoShowGroup::EQButtonClicked";
    selectPoint(handle, true);
}

void InfoShowGroup::on_leftButtonMoved(int x, int y)
{
    Q_UNUSED(y)
    qDebug() << "on_leftButtonMoved";
    if (!m_currentHandle)
        return;
    // The distance from the Q 0.4 position. At 13 pixels the Q is 3.32, and the right arrow goes
    // 13 pixels in from its own outer position.
    const int offset = x - leftOuter();
    emit evt_QButtonMoved(m_currentHandle, qFromOffset(offset));
    // A slot of the signal may have deleted the handle or the arrow, so both are tested again.
    if (m_currentHandle && m_rightButton)
        m_rightButton->move(rightOuter() - offset, m_currentHandle->y());
    updateReadout();
}

void InfoShowGroup::on_rightButtonMoved(int x, int y)
{
    Q_UNUSED(y)
    qDebug() << "on_rightButtonMoved";
    if (!m_currentHandle)
        return;
    // Counted inwards from the right, so equal offsets on either side mean the same Q.
    const int offset = rightOuter() - x;
    emit evt_QButtonMoved(m_currentHandle, qFromOffset(offset));
    if (m_currentHandle && m_leftButton)
        m_leftButton->move(leftOuter() + offset, m_currentHandle->y());
    updateReadout();
}

void InfoShowGroup::on_leftButtonClick()
{
    qDebug() << "on_leftButtonClick";
    emit evt_QButtonClick(m_currentPoint);
}

void InfoShowGroup::on_rightButtonClick()
{
    qDebug() << "on_rightButtonClick";
    emit evt_QButtonClick(m_currentPoint);
}
