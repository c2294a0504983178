#ifndef CURVEDATA_H
#define CURVEDATA_H

#include "eq/coordinatepointinfo.h"
#include "eq/curveimage.h"
#include "eq/curveinfo.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVector>

#include <array>

class EQPointInfo;
class InfoShowGroup;
class PushButtonEQ;
class QFontMetrics;
class QPaintDevice;
class QWidget;

// The page's summed response as drawCurve draws it: sample x positions and the sums,
// clamped to the gain range.
struct CurveSamples {
    std::array<float, PLOT_POINT_COUNT> x {};
    std::array<float, PLOT_POINT_COUNT> dB {};
};

// The curve model of one channel page: its 31 EQ bands and two crossover points with
// their responses, the geometry and ticks of the page's plot, the mappings between
// values and plot pixels, and the drawing of the grid and the summed curve.
class CurveData : public QObject
{
    Q_OBJECT

public:
    explicit CurveData(int page, QObject* parent = nullptr);

    // A key is added once; adding it again keeps the point that is there.
    void addPoint(int key, int pointClass);
    int pointCount() const { return m_points.size(); }
    EQPointInfo* pointInfo(int key) const;
    CurveInfo* getPoint(int key) const;
    // Words 1 to 7 of info; nothing for a key without a point or a frozen point.
    void updatePoint(int key, const CurveInfo& info);
    void freezePoint(int key);
    void unfreezePoint(int key);

    void setLinkGroup(int group) { m_linkGroup = group; }
    int linkGroup() const { return m_linkGroup; }
    int widgetNum() const { return m_widgetNum; }
    void setType(int type);
    int type() const { return m_type; }

    void setGeometry(int top, int bottom, int left, int right, int width, int height,
                     int xMin, int xMax, int yMin, int yMax);
    void clearTicks();
    void addTick(const AxisTick& tick);

    // Pixels to values are not a number outside the ticks. Values to pixels outside
    // the ranges give the edge positions; a value that is not a number gives the
    // position below the range, so a caller can always truncate the result.
    double pixelToHz(int xOffset) const;
    double hzToX(float hz) const;
    double xToHz(int x) const;
    double dbToY(float dB) const;
    double yToDb(int y) const;

    // Builds the 512 samples of every point not built yet (at the frequencies of this
    // layout) and moves the samples of every point to the current width.
    void buildPlotPoints();

    // The page's readout on the plot, freed with this model.
    InfoShowGroup* createInfoShowGroup(QWidget* plot);
    InfoShowGroup* infoShowGroup() const { return m_infoShowGroup; }
    // The handle of one point ("L" for 2049, "H" for 2050, else the key), a child of
    // the plot; null when the key has no point.
    PushButtonEQ* createHandle(int key, QWidget* plot);
    PushButtonEQ* handle(int key) const;
    // Drag areas after a re-layout: bands over 19.7 .. 20600 Hz and the whole gain
    // height, both crossover handles on the -3 dB line between the two crossovers.
    void updateHandleRanges();
    // After a crossover change: the high-pass handle from 19.7 Hz up to the low-pass,
    // the low-pass handle from the high-pass up to 20600 Hz.
    void updatePassHandleRanges();
    void setHandlesVerticalOnly(bool on);
    void createAllHandles(QWidget* plot);

    CurveSamples summedCurve() const;
    void drawGrid(QPaintDevice* device, QColor lineColour, QFont font, QColor textColour) const;
    // The two halves of drawGrid: its lines, and its axis labels where they go in a font.
    void drawGridLines(QPainter* painter, QColor lineColour) const;
    // The grid lines alone on a transparent picture of the plot's size, shared with
    // every plot laid out alike.
    QImage gridLinesImage(QSize size, qreal ratio, QColor lineColour) const;
    struct AxisLabel {
        QPoint baseline;
        QString text;
        QRect rect;
    };
    QVector<AxisLabel> axisLabels(const QFont& font) const;
    // Where drawGrid writes the axis labels in that font.
    QVector<QRect> axisLabelRects(const QFont& font) const;
    void drawCurve(QPaintDevice* device, QColor penColour, QColor fillColour, bool fill) const;
    // The same pixels as drawCurve without fill, from an image of the curve that is
    // stroked again only when the curve, the plot's layout or the colour change.
    void drawCachedCurve(QPaintDevice* device, QColor penColour) const;
    // Makes the image of the curve for drawCachedCurve ahead of it, and returns where
    // its pixels changed since the last one; empty while the curve stays as it was.
    QRect updateCurveImage(QColor penColour, qreal ratio) const;

public slots:
    void on_dataChanged(int changeType, int changeNum, CurveInfo info);

private:
    // The summed curve in plot pixels, and the plot area it is clipped to.
    QVector<QPointF> curvePoints() const;
    // curvePoints as it was last made, while no point, the layout or the view changed.
    const QVector<QPointF>& keptCurvePoints() const;
    QRect curveClip() const;
    QPoint labelBaseline(const CoordinatePointInfo* tick, bool frequency, const QFontMetrics& metrics) const;

    int m_linkGroup = 0;
    int m_widgetNum = 0;
    int m_type = 5;
    int m_top = 0;
    int m_bottom = 0;
    int m_left = 0;
    int m_right = 0;
    int m_width = 0;
    int m_height = 0;
    int m_xMin = 0;
    int m_yMin = 0;
    int m_xMax = 0;
    int m_yMax = 0;
    QMap<int, EQPointInfo*> m_points;           // children of this object
    // Children of the plot, which may go before the model.
    QMap<int, QPointer<PushButtonEQ>> m_buttons;
    QList<CoordinatePointInfo*> m_xCoordinates; // children of this object
    QList<CoordinatePointInfo*> m_yCoordinates;
    InfoShowGroup* m_infoShowGroup = nullptr;  // child of this object
    mutable CurveImage m_curveImage;
    quint64 m_layoutRevision = 0;
    mutable QVector<QPointF> m_keptPoints;
    // What they were made from: the layout, the view and each point's samples.
    mutable QVector<quint64> m_keptPointsSource;
};

#endif // CURVEDATA_H
