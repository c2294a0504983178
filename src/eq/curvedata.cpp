/*
 * Interpolates between neighbouring axis ticks to turn plot pixels into Hz or dB and back, sums
 * the samples of a page's points into one clamped curve, and paints that curve and its grid. A
 * layout goes in through setGeometry, clearTicks and addTick; buildPlotPoints comes after them, as
 * it needs the width and the ticks. Changes to the layout or the set of points raise
 * m_layoutRevision, which together with the points' own revisions tells keptCurvePoints when to
 * sum again.
 */
#include "eq/curvedata.h"

#include "device/attributetable.h"
#include "eq/eqpointinfo.h"

#include <QDataStream>
#include <QDebug>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QSet>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// The input view has only ten EQ bands: its curve leaves these out.
constexpr int INPUT_VIEW_FIRST_HIDDEN_BAND = 11;
constexpr int INPUT_VIEW_LAST_HIDDEN_BAND = 31;

// Linear interpolation over the first pair of consecutive ticks whose pixels bracket a
// (pA <= a < pB, or pA <= a <= pB when closed); not a number when no pair does.
double valueAtPixel(const QList<CoordinatePointInfo*>& ticks, int a, bool closed)
{
    // The pixels must rise along the list. With no tick or a single one there is no pair, and the
    // result is not a number.
    for (int i = 1; i < ticks.size(); ++i) {
        const CoordinatePointInfo* first = ticks[i - 1];
        const CoordinatePointInfo* second = ticks[i];
        const int pA = first->m_pixel;
        const int pB = second->m_pixel;
        // With ticks at 0, 100 and 200, pixel 100 falls in the second pair when half-open and in
        // the first when closed, with the same result. Only the closed form answers for pixel 200.
        if (pA <= a && (a < pB || (closed && a == pB))) {
            // Two ticks on one pixel (a very narrow plot) must not divide by zero.
            if (pA == pB)
                return first->m_value;
            // Ticks of 200 Hz at pixel 100 and 300 Hz at pixel 150 give 200 + 100 * 25 / 50 = 250
            // Hz for pixel 125.
            return first->m_value + (double(second->m_value) - first->m_value) * (a - pA) / (pB - pA);
        }
    }
    return NOT_A_NUMBER;
}

// The pixel offset of v over the first pair of ticks whose values bracket it.
bool pixelAtValue(const QList<CoordinatePointInfo*>& ticks, double v, double* pixel)
{
    for (int i = 1; i < ticks.size(); ++i) {
        const CoordinatePointInfo* first = ticks[i - 1];
        const CoordinatePointInfo* second = ticks[i];
        const double vA = first->m_value;
        const double vB = second->m_value;
        // A value that is not a number fails these comparisons for each pair, so the caller gets
        // false and picks an edge.
        if (vA <= v && v <= vB) {
            *pixel = vA == vB ? first->m_pixel
                              : first->m_pixel + (second->m_pixel - first->m_pixel) * (v - vA) / (vB - vA);
            return true;
        }
    }
    return false;
}

} // namespace

CurveData::CurveData(int page, QObject* parent)
    : QObject(parent)
    , m_widgetNum(page)
{
}

void CurveData::addPoint(int key, int pointClass)
{
    // Handles and readouts keep pointers to the point: never replace it.
    if (m_points.contains(key))
        return;
    m_points.insert(key, new EQPointInfo(key, pointClass, this));
    ++m_layoutRevision;
}

EQPointInfo* CurveData::pointInfo(int key) const
{
    return m_points.value(key, nullptr);
}

CurveInfo* CurveData::getPoint(int key) const
{
    EQPointInfo* point = pointInfo(key);
    return point ? point->info() : nullptr;
}

void CurveData::updatePoint(int key, const CurveInfo& info)
{
    if (EQPointInfo* point = pointInfo(key))
        point->setInfo(info.drawType, info.Q, info.gain, info.freq, info.spare, info.family, info.slope);
}

void CurveData::freezePoint(int key)
{
    if (EQPointInfo* point = pointInfo(key))
        point->freeze();
}

void CurveData::unfreezePoint(int key)
{
    if (EQPointInfo* point = pointInfo(key))
        point->unfreeze();
}

void CurveData::setType(int type)
{
    m_type = type;
    qDebug() << "m_widgetNum" << m_widgetNum << "type" << type;
}

void CurveData::setGeometry(int top, int bottom, int left, int right, int width, int height,
                            int xMin, int xMax, int yMin, int yMax)
{
    // Raised even when the numbers stay the same: that costs one more summing, while a missed
    // change would leave an outdated curve.
    ++m_layoutRevision;
    m_top = top;
    m_bottom = bottom;
    m_left = left;
    m_right = right;
    m_width = width;
    m_height = height;
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
}

// Call it before adding the ticks of a new layout: addTick appends, and old ticks in front would
// still answer the lookups.
void CurveData::clearTicks()
{
    ++m_layoutRevision;
    // A tick of both axes stands in both lists.
    QSet<CoordinatePointInfo*> ticks;
    for (CoordinatePointInfo* tick : qAsConst(m_xCoordinates))
        ticks.insert(tick);
    for (CoordinatePointInfo* tick : qAsConst(m_yCoordinates))
        ticks.insert(tick);
    qDeleteAll(ticks);
    m_xCoordinates.clear();
    m_yCoordinates.clear();
}

// Ticks must arrive in rising pixel and value order on each axis, because the lookups compare only
// neighbours in the list.
void CurveData::addTick(const AxisTick& tick)
{
    ++m_layoutRevision;
    auto* info = new CoordinatePointInfo(tick, this);
    if (tick.kind == TICK_KIND_GAIN || tick.kind == TICK_KIND_BOTH)
        m_yCoordinates.append(info);
    if (tick.kind != TICK_KIND_GAIN)
        m_xCoordinates.append(info);
}

// Takes an offset from the plot's left edge, where xToHz takes an x that still includes m_left.
// The last tick's own pixel gives not a number here, but its value there.
double CurveData::pixelToHz(int xOffset) const
{
    return valueAtPixel(m_xCoordinates, xOffset, false);
}

double CurveData::xToHz(int x) const
{
    return valueAtPixel(m_xCoordinates, x - m_left, true);
}

double CurveData::yToDb(int y) const
{
    // Gain ticks count upwards from the bottom edge while y grows downwards: with m_top 10 and
    // m_height 200, y 60 becomes offset 150.
    return valueAtPixel(m_yCoordinates, m_top + m_height - y, true);
}

double CurveData::hzToX(float hz) const
{
    double pixel = 0.0;
    if (pixelAtValue(m_xCoordinates, hz, &pixel))
        return m_left + pixel;
    // Not a number fails this comparison too and so ends at the left edge.
    if (hz > m_xMax)
        return m_left + m_width;
    return m_left;
}

double CurveData::dbToY(float dB) const
{
    double pixel = 0.0;
    if (pixelAtValue(m_yCoordinates, dB, &pixel))
        return m_top + m_height - pixel;
    // Both edge positions lie one pixel beyond the plot and outside curveClip.
    if (dB > m_yMax)
        return m_top - 1;
    return m_top + m_height + 1;
}

void CurveData::buildPlotPoints()
{
    ++m_layoutRevision;
    // 512 samples leave 511 gaps, so the first lands on m_left and the last on m_left + m_width.
    // With m_width 1022 the step is 2, and sample 100 lies at m_left + 200.
    const float step = float(m_width) / 511.0f;
    // Every point samples the same frequencies.
    std::vector<float> frequencies;
    for (EQPointInfo* point : qAsConst(m_points)) {
        if (point->plotPointsBuilt())
            continue;
        if (frequencies.empty()) {
            frequencies.resize(PLOT_POINT_COUNT);
            for (int i = 0; i < PLOT_POINT_COUNT; ++i)
                frequencies[size_t(i)] = float(pixelToHz(int(i * step)));
        }
        for (int i = 0; i < PLOT_POINT_COUNT; ++i) {
            PlotPoint sample;
            sample.freq = frequencies[size_t(i)];
            point->appendPlotPoint(sample);
        }
    }
    // Points built earlier are included: after a resize their samples keep frequency and level and
    // are only spread over the new width.
    for (EQPointInfo* point : qAsConst(m_points)) {
        for (int i = 0; i < point->plotPointCount(); ++i) {
            PlotPoint* sample = point->plotPoint(i);
            sample->x = m_left + i * step;
            sample->y = 0.0f;
        }
    }
}

CurveSamples CurveData::summedCurve() const
{
    CurveSamples curve;
    // Read once, so that a change of view during the loop cannot leave some of the hidden bands in
    // the sum.
    const bool inputView = inputAndOutputMode.load();
    for (auto it = m_points.cbegin(); it != m_points.cend(); ++it) {
        if (inputView && it.key() >= INPUT_VIEW_FIRST_HIDDEN_BAND && it.key() <= INPUT_VIEW_LAST_HIDDEN_BAND)
            continue;
        const EQPointInfo* point = it.value();
        const int count = qMin(point->plotPointCount(), PLOT_POINT_COUNT);
        for (int i = 0; i < count; ++i) {
            const PlotPoint* sample = point->plotPoint(i);
            // Sample i has the same x in each point, so overwriting it is harmless, while the
            // levels add up: +6 and -2 dB make 4 dB.
            curve.x[size_t(i)] = sample->x;
            curve.dB[size_t(i)] += sample->dB;
        }
    }
    // An infinite sum ends at a range limit like any other large one; not a number fails both
    // comparisons and reaches the last branch.
    for (float& sum : curve.dB) {
        if (sum > m_yMax)
            sum = float(m_yMax);
        else if (sum < m_yMin)
            sum = float(m_yMin);
        else if (std::isnan(sum))
            sum = 0.0f;  // opposite infinities of two points
    }
    return curve;
}

QVector<QPointF> CurveData::curvePoints() const
{
    const CurveSamples curve = summedCurve();
    QVector<QPointF> points;
    points.reserve(int(curve.x.size()));
    for (size_t i = 0; i < curve.x.size(); ++i)
        points.append(QPointF(curve.x[i], dbToY(curve.dB[i])));
    return points;
}

// Leaves out the top and bottom pixel rows of the plot: m_top 10 and m_height 200 give rows 11 to
// 208.
QRect CurveData::curveClip() const
{
    return QRect(m_left, m_top + 1, m_width, m_height - 2);
}

void CurveData::drawCurve(QPaintDevice* device, QColor penColour, QColor fillColour, bool fill) const
{
    const QVector<QPointF> points = curvePoints();
    QPainterPath path = curvePath(points);
    QPainter painter(device);
    strokeCurve(&painter, path, curveClip(), penColour);

    if (!fill)
        return;
    // Runs from the last sample down to the floor, back to the left and up to the first sample,
    // closing the area for the brush. The path is extended only after strokeCurve has had the open
    // curve.
    const double floor = dbToY(float(m_yMin)) - 1;
    path.lineTo(points.last().x(), floor);
    path.lineTo(points.first().x(), floor);
    path.lineTo(points.first());
    painter.setPen(QPen(QBrush(penColour), 1));
    painter.setBrush(QBrush(fillColour));
    painter.drawPath(path);
}

// Compares revisions instead of samples, which is cheap enough for each repaint. The reference is
// to the kept member, so a later call that sums again changes what it shows.
const QVector<QPointF>& CurveData::keptCurvePoints() const
{
    QVector<quint64> source;
    source.reserve(m_points.size() + 2);
    source << m_layoutRevision << quint64(inputAndOutputMode.load());
    for (const EQPointInfo* point : m_points)
        source << point->revision();
    if (source != m_keptPointsSource) {
        m_keptPoints = curvePoints();
        m_keptPointsSource = source;
    }
    return m_keptPoints;
}

void CurveData::drawCachedCurve(QPaintDevice* device, QColor penColour) const
{
    m_curveImage.draw(device, keptCurvePoints(), curveClip(), penColour);
}

QRect CurveData::updateCurveImage(QColor penColour, qreal ratio) const
{
    return m_curveImage.update(keptCurvePoints(), curveClip(), penColour, ratio);
}

void CurveData::drawGridLines(QPainter* painter, QColor lineColour) const
{
    painter->setPen(QPen(QBrush(lineColour), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    const int bottom = m_top + m_height;
    for (const CoordinatePointInfo* tick : m_xCoordinates)
        painter->drawLine(m_left + tick->m_pixel, m_top, m_left + tick->m_pixel, bottom);
    for (const CoordinatePointInfo* tick : m_yCoordinates)
        painter->drawLine(m_left, bottom - tick->m_pixel, m_left + m_width, bottom - tick->m_pixel);
}

namespace {

// The pictures of grid lines made last, each with what it was drawn from. Every page's
// plot is laid out alike: the pages share one picture.
struct GridImage {
    QByteArray key;
    QImage image;
};
constexpr int KEPT_GRID_IMAGES = 4;

// Made at the first call and shared by all CurveData objects. The list has no lock, so callers
// must keep to one thread.
QList<GridImage>& gridImages()
{
    static QList<GridImage> images;
    return images;
}

} // namespace

QImage CurveData::gridLinesImage(QSize size, qreal ratio, QColor lineColour) const
{
    QByteArray key;
    {
        QDataStream out(&key, QIODevice::WriteOnly);
        out << size << ratio << lineColour.rgba() << m_left << m_top << m_width << m_height;
        // The count keeps the two lists apart: without it, x ticks 10 and 20 with y tick 30 would
        // give the same key as x tick 10 with y ticks 20 and 30.
        out << qint32(m_xCoordinates.size());
        for (const CoordinatePointInfo* tick : m_xCoordinates)
            out << qint32(tick->m_pixel);
        for (const CoordinatePointInfo* tick : m_yCoordinates)
            out << qint32(tick->m_pixel);
    }
    QList<GridImage>& images = gridImages();
    for (const GridImage& kept : qAsConst(images)) {
        if (kept.key == key)
            return kept.image;
    }
    // Sized in device pixels: 400 x 200 at ratio 2 makes 800 x 400. The ratio set on the image
    // lets drawGridLines go on using logical coordinates.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is copied into the list.
        QPainter lines(&image);
        drawGridLines(&lines, lineColour);
    }
    images.prepend({ key, image });
    // Drops the picture made longest ago, whatever its use, as a hit does not move its entry.
    if (images.size() > KEPT_GRID_IMAGES)
        images.removeLast();
    return image;
}

void CurveData::drawGrid(QPaintDevice* device, QColor lineColour, QFont font, QColor textColour) const
{
    QPainter painter(device);
    drawGridLines(&painter, lineColour);
    painter.setFont(font);
    painter.setPen(textColour);
    // The font is read back from the painter, so the labels are measured in the font they are
    // drawn in.
    for (const AxisLabel& label : axisLabels(painter.font()))
        painter.drawText(label.baseline, label.text);
}

// Frequency labels centred under their line, gain labels left of the plot, centred on
// their line.
QPoint CurveData::labelBaseline(const CoordinatePointInfo* tick, bool frequency, const QFontMetrics& metrics) const
{
    const int w = metrics.horizontalAdvance(tick->m_label);
    const int bottom = m_top + m_height;
    if (frequency)
        return { m_left + tick->m_pixel - w / 2, bottom + metrics.height() };
    // With bottom 300, a tick at 100 and ascent 12 the baseline is 206, so the text reaches from
    // 194 to 206 around the line at 200.
    return { m_left - w - 2, bottom - tick->m_pixel + metrics.ascent() / 2 };
}

QVector<CurveData::AxisLabel> CurveData::axisLabels(const QFont& font) const
{
    const QFontMetrics metrics(font);
    QVector<AxisLabel> labels;
    for (const bool frequency : { true, false }) {
        for (const CoordinatePointInfo* tick : frequency ? m_xCoordinates : m_yCoordinates) {
            if (tick->m_label.isEmpty())
                continue;
            const QPoint baseline = labelBaseline(tick, frequency, metrics);
            // Text is drawn from its baseline, so the rectangle starts one ascent above it; the
            // metrics' height then takes in the descent below.
            labels.append({ baseline, tick->m_label,
                            QRect(baseline.x(), baseline.y() - metrics.ascent(),
                                  metrics.horizontalAdvance(tick->m_label), metrics.height()) });
        }
    }
    return labels;
}

QVector<QRect> CurveData::axisLabelRects(const QFont& font) const
{
    QVector<QRect> rects;
    for (const AxisLabel& label : axisLabels(font))
        rects.append(label.rect);
    return rects;
}

void CurveData::on_dataChanged(int, int, CurveInfo)
{
}
