/*
 * Lays out, draws and edits one page's response plot. Layout runs from the plot geometry to the
 * handles, the axis labels and last the numbers, since each step needs the places found before it;
 * a paint at a new size starts it. A drag goes from the handle's signal through writeDraggedPoint
 * into the curve model, then out as a signal carrying the key, then to updateCurves. Changes made
 * elsewhere arrive at the on_Config slots, which move or select handles and write no point.
 * Without curve data there are no handles and no readout, so the slots test for them.
 */
#include "eq/widgetonpainting.h"

#include "controls/palette.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqglobals.h"
#include "eq/eqpointinfo.h"
#include "eq/eqvalues.h"
#include "eq/infoshowgroup.h"
#include "eq/plotticks.h"
#include "eq/pointdrag.h"
#include "eq/pushbuttoneq.h"
#include "eq/pushbuttonq.h"

#include <QDebug>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

const QColor channelCurveColours[17] = {
    QColor(0xFF, 0xFF, 0xFF), QColor(0x5F, 0xC9, 0x00), QColor(0xDC, 0xAE, 0x4C), QColor(0x10, 0xA5, 0x95),
    QColor(0x2E, 0x64, 0xE0), QColor(0xA3, 0x2E, 0xE0), QColor(0xD2, 0x28, 0x74), QColor(0x6F, 0x65, 0xF5),
    QColor(0x18, 0xD8, 0xDB), QColor(0xFF, 0x84, 0x00), QColor(0x44, 0xAA, 0xFA), QColor(0x17, 0x83, 0x20),
    QColor(0x6B, 0x27, 0x0D), QColor(0xFF, 0x76, 0x71), QColor(0xFF, 0xBD, 0x77), QColor(0xC1, 0x7C, 0x00),
    QColor(0xD6, 0x88, 0xFF),
};

namespace {

// The highest index of channelCurveColours; checks against it keep every lookup by channel number
// inside the table.
constexpr int LAST_CHANNEL = 16;
// The plot's margins as shares of its design size, so that the bypass banner stays centred in the
// plot area at any widget size.
constexpr double LEFT_RATIO = PLOT_DESIGN_LEFT / PLOT_DESIGN_WIDTH;
constexpr double TOP_RATIO = PLOT_DESIGN_TOP / PLOT_DESIGN_HEIGHT;
constexpr double BOTTOM_RATIO = PLOT_DESIGN_BOTTOM / PLOT_DESIGN_HEIGHT;
// Pixels between the readout's text and an axis label.
constexpr int READOUT_GAP = 3;
// How far an axis label's glyphs may reach beyond its metrics.
constexpr int LABEL_INK_MARGIN = 4;

// Crossover handles share m_handles with the band handles but sit at a fixed level and have a move
// slot of their own, so loops over the map tell them apart with this.
bool isCrossoverKey(int key)
{
    return key == LOW_PASS_POINT_KEY || key == HIGH_PASS_POINT_KEY;
}

} // namespace

WidgetOnPainting::WidgetOnPainting(int page, QWidget* parent)
    : Widget(parent)
    , m_page(page)
    , m_curveFill(0, 0, 0, 255)
    , m_curveSecond(0, 0, 0, 255)
    , m_gridFirst(0, 0, 0, 255)
    , m_gridLine(0, 0, 0, 255)
{
    // The first layout reads width() and height(), so the widget needs a size before it.
    resize(970, 173);
    m_curve = CurveDataManager::instance()->curveData(page);

    // The handles take their places and ranges from the plot's geometry.
    layOutPlot();

    if (!m_curve) {
        qWarning() << "WidgetOnPainting: no curve data for page" << page;
        return;
    }
    // The count includes two points that get no handle in this loop; the crossover handles are
    // made in the next one. With 33 points the band keys run from 1 to 31.
    m_pointCount = m_curve->pointCount();
    for (int key = 1; key <= m_pointCount - 2; ++key) {
        // A key for which no handle is made stays out of the map, and looking it up later gives
        // null.
        if (PushButtonEQ* handle = m_curve->createHandle(key, this)) {
            connect(handle, &PushButtonEQ::evt_buttonMoved, this, &WidgetOnPainting::on_buttonMoved);
            connect(handle, &PushButtonEQ::evt_buttonClicked, this, &WidgetOnPainting::on_buttonClick);
            connect(handle, &PushButtonEQ::evt_buttonReleased, this, &WidgetOnPainting::arrangeHandles);
            m_handles.insert(key, handle);
        }
    }
    // The crossover pair has its own move slot because a step of one handle changes the range the
    // other may move in.
    for (int key : { LOW_PASS_POINT_KEY, HIGH_PASS_POINT_KEY }) {
        if (PushButtonEQ* handle = m_curve->createHandle(key, this)) {
            connect(handle, &PushButtonEQ::evt_buttonMoved, this, &WidgetOnPainting::on_buttonPFMoved);
            connect(handle, &PushButtonEQ::evt_buttonClicked, this, &WidgetOnPainting::on_buttonClick);
            connect(handle, &PushButtonEQ::evt_buttonReleased, this, &WidgetOnPainting::arrangeHandles);
            m_handles.insert(key, handle);
        }
    }
    m_infoShowGroup = m_curve->createInfoShowGroup(this);
    connect(m_infoShowGroup, &InfoShowGroup::evt_QButtonMoved, this, &WidgetOnPainting::on_QButtonMoved);
    connect(m_infoShowGroup, &InfoShowGroup::evt_QButtonClick, this, &WidgetOnPainting::on_QButtonClick);
    // After the readout has moved both arrows for the new Q.
    for (PushButtonQ* arrow : { m_infoShowGroup->leftButton(), m_infoShowGroup->rightButton() }) {
        // The numbers are arranged again only when an arrow has landed on one, so they keep their
        // rows during the rest of a Q drag.
        connect(arrow, &PushButtonQ::evt_buttonMoved, this, [this] {
            if (arrowsCoverANumber())
                arrangeHandles();
        });
    }
    m_infoShowGroup->hideAll();
    layoutAxes();
}

WidgetOnPainting::~WidgetOnPainting() = default;

void WidgetOnPainting::setCurveColours(QColor fill, QColor second)
{
    m_curveFill = fill;
    m_curveSecond = second;
}

void WidgetOnPainting::setGridColours(QColor first, QColor gridLine)
{
    m_gridFirst = first;
    m_gridLine = gridLine;
    // The grid's lines are kept as an image in the old colour; without this the next paint would
    // show them unchanged.
    m_gridStale = true;
    update();
}

void WidgetOnPainting::setBypassed(bool on)
{
    m_bypassed = on;
    update();
}

void WidgetOnPainting::layOutPlot()
{
    if (!m_curve)
        return;
    // m_plotLaidOutFor starts as an invalid size, which no widget has, so the first call lays the
    // axes out. Later calls at the same size skip this step.
    if (m_plotLaidOutFor != size()) {
        layOutPlotAxes(*m_curve, width(), height());
        m_plotLaidOutFor = size();
    }
    // Ranges are set even at an unchanged size: the constructor makes the handles after its first
    // call, and they get their ranges from the second.
    m_curve->updateHandleRanges();
    m_gridStale = true;
}

// Safe to repeat at the same size. The handles are placed before their numbers are arranged,
// because a number's row is searched for from the handle's point, and the label rectangles must be
// the new ones by then.
void WidgetOnPainting::layoutAxes()
{
    if (!m_curve)
        return;
    layOutPlot();

    for (PushButtonEQ* handle : qAsConst(m_handles))
        placeHandle(handle);
    m_axisLabels = m_curve->axisLabelRects(gridFont());
    if (m_infoShowGroup) {
        // The readout's text keeps clear of the axis labels: touching, the two read as one.
        QVector<QRect> reserved;
        // A label of 20 by 12 pixels reserves 26 by 18. The numbers are tested against the plain
        // rectangles in m_axisLabels, without this gap.
        for (const QRect& label : qAsConst(m_axisLabels))
            reserved.append(label.adjusted(-READOUT_GAP, -READOUT_GAP, READOUT_GAP, READOUT_GAP));
        m_infoShowGroup->setReservedRects(reserved);
    }
    arrangeHandles();

    // m_currentHandle is set by a click on a band handle, so a layout before the first such click
    // moves no keyboard focus.
    if (m_infoShowGroup && m_currentHandle) {
        m_currentHandle->setFocus(Qt::OtherFocusReason);
        m_infoShowGroup->relayout();
    }
}

// The size is 8 points at a width of 996, scaled in whole numbers: 970 pixels give 7760 / 996 = 7
// points, and below 125 pixels the quotient is 0 and is raised to 1.
QFont WidgetOnPainting::gridFont() const
{
    // A point size below 1 is not a font: a collapsed plot still draws.
    return QFont(QStringLiteral("Arial"), qMax(1, 8 * width() / 996), 50, false);
}

// Works in three passes: the shown handles are put in order, the places already fixed are
// collected in taken, then each handle picks a row and adds its own number to taken for those
// after it.
void WidgetOnPainting::arrangeHandles()
{
    QVector<PushButtonEQ*> shown;
    for (PushButtonEQ* handle : qAsConst(m_handles)) {
        if (!handle->isHidden())
            shown.append(handle);
    }
    // The map yields the handles in key order and the sort is stable, so handles at the same x
    // take their rows in key order.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const PushButtonEQ* a, const PushButtonEQ* b) { return a->x() < b->x(); });
    // The selected band stands on its point, the others make way.
    if (m_infoShowGroup && m_infoShowGroup->isShown()) {
        // The index is -1 when the selected handle is hidden and 0 when it is first already;
        // neither needs a move. Otherwise A B C D with C selected becomes C A B D, and the others
        // stay in left to right order.
        const int selected = shown.indexOf(m_infoShowGroup->currentHandle());
        if (selected > 0)
            std::rotate(shown.begin(), shown.begin() + selected, shown.begin() + selected + 1);
    }
    // A dragged number keeps its row, so it is reserved before any other number is placed, even
    // one that comes earlier in the order.
    QVector<QRect> taken = m_axisLabels;
    for (const PushButtonEQ* handle : qAsConst(shown)) {
        if (handle->isDragging())
            taken.append(handle->numberRect());
    }
    const PushButtonEQ* selected = m_infoShowGroup && m_infoShowGroup->isShown() ? m_infoShowGroup->currentHandle()
                                                                                  : nullptr;
    for (PushButtonEQ* handle : qAsConst(shown)) {
        if (!handle->isDragging())
            handle->setNumberOffset(freeNumberOffset(handle, taken));
        // A dragged handle is in taken already. The selected one goes on all the same, because its
        // arrows still have to be added; its number standing in the list twice changes no result.
        if (handle->isDragging() && handle != selected)
            continue;
        taken.append(handle->numberRect());
        // The Q arrows stand beside the selected band: the other numbers keep off them.
        if (handle == selected) {
            // The arrows are asked for their places only after the relayout, since the number
            // beside them may just have changed rows.
            m_infoShowGroup->relayout();
            taken += m_infoShowGroup->arrowRects();
        }
    }
    // Numbers placed after the selected band have moved since the relayout in the loop, so the
    // readout is laid out once more against their final rows.
    if (m_infoShowGroup && m_infoShowGroup->isShown())
        m_infoShowGroup->relayout();
}

// A quick test that spares a full arrangement on each drag step. The selected band's own number is
// left out, because the arrows belong beside it.
bool WidgetOnPainting::arrowsCoverANumber() const
{
    if (!m_infoShowGroup || !m_infoShowGroup->isShown())
        return false;
    const QVector<QRect> arrows = m_infoShowGroup->arrowRects();
    for (const PushButtonEQ* handle : m_handles) {
        if (handle->isHidden() || handle == m_infoShowGroup->currentHandle())
            continue;
        const QRect number = handle->numberRect();
        if (std::any_of(arrows.cbegin(), arrows.cend(), [&](const QRect& arrow) { return arrow.intersects(number); }))
            return true;
    }
    return false;
}

// Nearest rows first, above before below; on its point when no row is free.
int WidgetOnPainting::freeNumberOffset(const PushButtonEQ* handle, const QVector<QRect>& taken) const
{
    // The present offset is taken off first, so the search starts at the point and not at the last
    // row found: a number at y = 60 with offset -20 has its home at 80.
    const QRect home = handle->numberRect().translated(0, -handle->numberOffset());
    const int row = qMax(1, handle->height());
    // With a row of 20 and a height of 173, k runs from 0 to 8 and the offsets tried are 0, -20,
    // 20, -40, 40 and so on to 160. The minimum row of 1 keeps the division valid for a handle
    // without height.
    for (int k = 0; k <= height() / row; ++k) {
        for (const int dy : { -k * row, k * row }) {
            const QRect place = home.translated(0, dy);
            // Only moved places must lie inside the widget. On its own point a number may reach
            // over the edge, as the point itself may stand there.
            if (k > 0 && (place.top() < 0 || place.bottom() >= height()))
                continue;
            if (std::none_of(taken.cbegin(), taken.cend(), [&](const QRect& r) { return r.intersects(place); }))
                return dy;
        }
    }
    return 0;
}

// Centres the handle on its point; crossover handles ride on the -3 dB line.
void WidgetOnPainting::placeHandle(PushButtonEQ* handle)
{
    const CurveInfo* point = CurveDataManager::instance()->getPoint(m_page, handle->key());
    if (!point)
        return;
    // The stored gain cannot place a crossover handle: the crossover panel stores 0 dB for these
    // points.
    const float dB = isCrossoverKey(handle->key()) ? CROSSOVER_HANDLE_DB : point->gain;
    handle->moveAnchor(handleCorner(handle, point->freq, dB));
}

// Needs m_curve, which any handle implies, since handles are made only from it. The halves are
// whole-number divisions, so a handle 21 wide is shifted left by 10.
QPoint WidgetOnPainting::handleCorner(const PushButtonEQ* handle, float freq, float dB) const
{
    return { truncated(m_curve->hzToX(freq) - handle->width() / 2),
             truncated(m_curve->dbToY(dB) - handle->height() / 2) };
}

void WidgetOnPainting::setBalanceMode(bool on)
{
    if (m_curve)
        m_curve->setHandlesVerticalOnly(on);
    if (m_infoShowGroup)
        m_infoShowGroup->setQHandlesDisabled(on);
}

// The counter is 0 at the 11th handle and 20 at the 31st, so a 32nd and 33rd handle stay visible
// in the input view. Numbers are arranged afterwards because hidden handles give up their rows.
void WidgetOnPainting::setInputAndOutput(bool input)
{
    // The input view has ten bands: the 11th to 31st handles in key order go.
    int counter = -10;
    for (PushButtonEQ* handle : qAsConst(m_handles)) {
        if (!input)
            handle->show();
        else if (counter >= 0 && counter <= 20)
            handle->hide();
        ++counter;
    }
    arrangeHandles();
    if (m_infoShowGroup)
        m_infoShowGroup->updateVisibility();
}

void WidgetOnPainting::paintEvent(QPaintEvent* event)
{
    const int W = width();
    const int H = height();
    // Resizing is noticed here, not in a resize handler. The last size starts at 0 by 0, so the
    // first paint of a visible plot lays it out before anything is drawn.
    if (W != m_lastWidth || H != m_lastHeight)
        layoutAxes();
    m_lastWidth = W;
    m_lastHeight = H;
    CurveDataManager* manager = CurveDataManager::instance();

    // The banner is drawn first, so the grid and the curves lie over it.
    if (m_bypassed) {
        qDebug() << "wid" << W;
        // A point size below 1 is not a font: a collapsed plot still draws.
        QFont font(QStringLiteral("宋体"), qMax(1, W * 70 / 996), 75, false);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 10);
        // The centre of the area inside the margins: with W = 1000 and a left share of 0.05, x is
        // 50 + 950 * 0.5 = 525.
        const int x = truncated(W * LEFT_RATIO + W * (1 - LEFT_RATIO) * 0.5);
        const int y = truncated(H * TOP_RATIO + H * (1 - BOTTOM_RATIO - TOP_RATIO) * 0.5);
        CurveDataManager::drawCenteredText(this, font, PaletteRed, x, y, tr("直通"));
    }

    drawGrid(event->rect());

    const auto colourOf = [](int channel) {
        return channel >= 1 && channel <= LAST_CHANNEL ? channelCurveColours[channel] : channelCurveColours[0];
    };
    // Each channel's curve is kept as an image and stroked again only when it changes,
    // so a drag strokes only the curves it moves. The fill colour goes unused: no
    // curve is filled.
    manager->drawCachedCurve(this, m_page, colourOf(m_page));
    for (int channel : qAsConst(overlayCurveChannels)) {
        // Only channel numbers have a colour and a curve.
        if (channel >= 1 && channel <= LAST_CHANNEL)
            manager->drawCachedCurve(this, channel, colourOf(channel));
    }
}

// The pixels of CurveDataManager::drawGrid: its lines are kept as drawn, opaque, so
// that they stand in the picture as drawn straight onto the plot.
void WidgetOnPainting::drawGrid(const QRect& dirty)
{
    const qreal ratio = devicePixelRatioF();
    // The size test also catches a move to a screen with another pixel ratio, which leaves the
    // widget's size and m_gridStale alone. At 970 by 173 and a ratio of 1.5 the image must be 1455
    // by 260 pixels.
    if (m_gridStale || m_gridLines.size() != size() * ratio)
        m_gridLines = m_curve->gridLinesImage(size(), ratio, m_gridLine);
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_gridLines);
    painter.setFont(gridFont());
    painter.setPen(QColor(201, 201, 201));
    if (m_gridStale)
        m_gridLabels = m_curve->axisLabels(painter.font());
    // Cleared only now, because the lines and the labels are both rebuilt on this flag.
    m_gridStale = false;
    for (const CurveData::AxisLabel& label : qAsConst(m_gridLabels)) {
        // A label away from the repainted part draws nothing there; glyphs may reach a
        // little beyond their metrics.
        if (label.rect.adjusted(-LABEL_INK_MARGIN, -LABEL_INK_MARGIN, LABEL_INK_MARGIN, LABEL_INK_MARGIN)
                .intersects(dirty))
            painter.drawText(label.baseline, label.text);
    }
}

void WidgetOnPainting::updateCurves()
{
    // Each curve's new image is made now, and only the pixels that changed are painted.
    CurveDataManager* manager = CurveDataManager::instance();
    const qreal ratio = devicePixelRatioF();
    QRect changed;
    // The changes of the page's curve and of the overlays are joined into one bounding rectangle,
    // so a step that moves several linked curves asks for a single repaint.
    for (int channel : QList<int> { m_page } + overlayCurveChannels) {
        const CurveData* data = channel >= 1 && channel <= LAST_CHANNEL ? manager->curveData(channel) : nullptr;
        if (data)
            changed |= data->updateCurveImage(channelCurveColours[channel], ratio);
    }
    if (!changed.isEmpty())
        update(changed);
}

// sender() is set only while a slot runs for a signal, so this gives null when a slot is called
// directly.
PushButtonEQ* WidgetOnPainting::senderHandle() const
{
    return qobject_cast<PushButtonEQ*>(sender());
}

void WidgetOnPainting::on_buttonClick()
{
    qDebug() << "on_buttonClick";
    PushButtonEQ* handle = senderHandle();
    if (!handle)
        return;
    // The reference for the drag that may follow. Without it the first step would be measured from
    // the place where the previous drag ended, perhaps that of another handle.
    m_dragCentre = handle->anchorPos() + QPoint(handle->width() / 2, handle->height() / 2);
    emit evt_EQButtonClick(handle->key());
    // A crossover click leaves m_currentHandle on the band clicked last.
    if (!isCrossoverKey(handle->key()) && m_infoShowGroup) {
        selectBand(handle);
        m_currentHandle = handle;
    }
}

void WidgetOnPainting::selectBand(PushButtonEQ* handle)
{
    // The readout must know its band first: arrangeHandles asks it which handle is selected and
    // whether it is shown.
    m_infoShowGroup->selectPoint(handle, true);
    arrangeHandles();
}

// Writes the point that the sender's drag to (x, y) stands for; the handle, or null
// when nothing was written.
PushButtonEQ* WidgetOnPainting::writeDraggedPoint(int x, int y)
{
    PushButtonEQ* handle = senderHandle();
    if (!handle || !m_curve)
        return nullptr;
    CurveDataManager* manager = CurveDataManager::instance();
    const CurveInfo* stored = manager->getPoint(m_page, handle->key());
    if (!stored)
        return nullptr;
    // The copy carries over the fields a drag does not touch, such as family and slope, when the
    // whole point is written back.
    CurveInfo point = *stored;
    // A refused step leaves the model and m_dragCentre as they were, so the next step is still
    // measured from the last accepted centre.
    if (!dragPoint(*m_curve, handle->key(), m_dragCentre, { x, y }, &point))
        return nullptr;
    m_dragCentre = { x, y };
    manager->setPoint(m_page, handle->key(), point);
    return handle;
}

void WidgetOnPainting::on_buttonMoved(int x, int y)
{
    PushButtonEQ* handle = writeDraggedPoint(x, y);
    if (!handle)
        return;
    // The model is written by now, so a receiver can read the new point from it. The curves follow
    // after the signal and so include what directly connected slots changed.
    emit evt_CurveChanged(handle->key());
    updateCurves();
    if (m_infoShowGroup) {
        // The readout follows each step, but selectBand is not used, since it would arrange all
        // the numbers each time.
        m_infoShowGroup->selectPoint(handle, true);
        if (arrowsCoverANumber())
            arrangeHandles();
    }
}

void WidgetOnPainting::on_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q)
{
    qDebug() << "on_QButtonMoved";
    if (!pEQPointInfo)
        return;
    CurveDataManager* manager = CurveDataManager::instance();
    const CurveInfo* stored = manager->getPoint(m_page, pEQPointInfo->key());
    if (!stored)
        return;
    CurveInfo point = *stored;
    // Q is rounded to its steps before it is stored, so the model, the curve and the receivers of
    // the signal work with the same value.
    point.Q = quantisedBandQ(Q);
    manager->setPoint(m_page, pEQPointInfo->key(), point);
    emit evt_CurveChanged(pEQPointInfo->key());
    updateCurves();
}

void WidgetOnPainting::on_QButtonClick(EQPointInfo* pEQPointInfo)
{
    if (pEQPointInfo)
        emit evt_EQButtonClick(pEQPointInfo->key());
}

// The range is that of the handle's left edge, so half its width is taken off: for a handle 20
// wide, limits at x = 100 and x = 500 give 90 and 491. A side without a limit keeps its present
// range.
void WidgetOnPainting::applyChannelLimits(PushButtonEQ* handle)
{
    const int hw = handle->width() / 2;
    const CrossoverDragLimits limits = crossoverDragLimits(m_page, handle->key());
    if (limits.hasLow)
        handle->setXMin(truncated(m_curve->hzToX(limits.low) - hw));
    if (limits.hasHigh)
        handle->setXMax(truncated(m_curve->hzToX(limits.high) - hw + 1));
}

void WidgetOnPainting::on_buttonPFMoved(int x, int y)
{
    PushButtonEQ* handle = writeDraggedPoint(x, y);
    if (!handle)
        return;
    // The pair's ranges come first and the channel's limits second; the other way round the pair
    // rule could replace them.
    m_curve->updatePassHandleRanges();
    applyChannelLimits(handle);
    emit evt_CurvePFChanged(handle->key());
    updateCurves();
}

void WidgetOnPainting::on_ConfigChanged(int num)
{
    if (num == 9999) {
        // Every band was read again: the handles go to their points and the readout
        // stays on the band the user selected, if any, in its new place.
        for (PushButtonEQ* handle : qAsConst(m_handles)) {
            // Crossover handles are moved by on_ConfigPFChanged, which also renews their ranges.
            if (!isCrossoverKey(handle->key()))
                placeHandle(handle);
        }
        arrangeHandles();
        return;
    }
    PushButtonEQ* handle = m_handles.value(num);
    if (!handle)
        return;
    placeHandle(handle);
    if (m_infoShowGroup)
        selectBand(handle);
    else
        arrangeHandles();
}

void WidgetOnPainting::on_ConfigRefreshed(int num)
{
    PushButtonEQ* handle = m_handles.value(num);
    if (!handle)
        return;
    placeHandle(handle);
    arrangeHandles();
}

void WidgetOnPainting::on_ConfigPFChanged(int num)
{
    PushButtonEQ* handle = m_handles.value(num);
    if (!handle)
        return;
    const CurveInfo* point = CurveDataManager::instance()->getPoint(m_page, num);
    if (!point)
        return;
    m_curve->updatePassHandleRanges();
    handle->moveAnchor(handleCorner(handle, point->freq, CROSSOVER_HANDLE_DB));
    // The low-pass handle takes its channel's limits only when it is dragged, in on_buttonPFMoved.
    if (num == HIGH_PASS_POINT_KEY)
        applyChannelLimits(handle);
    arrangeHandles();
}

void WidgetOnPainting::on_ConfigLightChanged(int num, bool flag)
{
    PushButtonEQ* handle = m_handles.value(num);
    if (!handle)
        return;
    // The flag goes no further than this handle: selectBand or hideAll below runs for either
    // value.
    handle->setSelected(flag);
    if (!m_infoShowGroup)
        return;
    if (isCrossoverKey(num))
        m_infoShowGroup->hideAll();
    else
        selectBand(handle);
}

// Values other than 0 and 1 leave the bypass state as it is and only cause a repaint.
void WidgetOnPainting::on_PEQPASSChanged(int value)
{
    if (value == 1) {
        m_bypassed = true;
        qDebug() << "绘制直通";
    } else if (value == 0) {
        m_bypassed = false;
        qDebug() << "不绘制直通";
    }
    update();
}

void WidgetOnPainting::on_hideShowInfoWidget()
{
    if (m_infoShowGroup)
        m_infoShowGroup->hideAll();
}
