#ifndef WIDGETONPAINTING_H
#define WIDGETONPAINTING_H

#include "controls/widget.h"
#include "eq/curvedata.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QVector>

class CurveData;
class EQPointInfo;
class InfoShowGroup;
class PushButtonEQ;

// Pen colours of the channels' curves, index 0 standing for no channel; the same
// colours as the main window's channel toggles.
extern const QColor channelCurveColours[17];

// The drawing area of a channel page's response plot: the grid, the page's summed
// response, the overlay channels' curves and the bypass banner, with one handle per
// point and the readout of the selected band. A drag writes the point into the curve
// model and announces its key; the plot itself never builds a device request.
class WidgetOnPainting : public Widget
{
    Q_OBJECT

public:
    // The page's curve model must exist: the handles are made for its points.
    WidgetOnPainting(int page, QWidget* parent = nullptr);
    ~WidgetOnPainting() override;

    void setCurveColours(QColor fill, QColor second);
    void setGridColours(QColor first, QColor gridLine);
    void setBypassed(bool on);
    bool isBypassed() const { return m_bypassed; }
    // Ticks, geometry, plot points, drag areas and handle places for the current size.
    void layoutAxes();
    // Graphic-EQ view: band handles drag vertically only and the Q arrows are off.
    void setBalanceMode(bool on);
    // The input view hides the handles of bands 11 to 31.
    void setInputAndOutput(bool input);

    PushButtonEQ* handle(int key) const { return m_handles.value(key); }
    InfoShowGroup* infoShowGroup() const { return m_infoShowGroup; }
    PushButtonEQ* currentHandle() const { return m_currentHandle; }
    CurveData* curveData() const { return m_curve; }
    // Where the grid writes its axis labels at the current size.
    const QVector<QRect>& axisLabelRects() const { return m_axisLabels; }

signals:
    void evt_CurveChanged(int num);
    void evt_CurvePFChanged(int num);
    void evt_PEQPASSChanged(int value);
    void evt_EQButtonClick(int num);

public slots:
    void on_buttonClick();
    void on_buttonMoved(int x, int y);
    void on_QButtonMoved(PushButtonEQ* pEQPointInfo, float Q);
    void on_QButtonClick(EQPointInfo* pEQPointInfo);
    void on_buttonPFMoved(int x, int y);
    // A band changed through its row: its handle moves and the band is selected. 9999:
    // every band was read again; the handles move and nothing is selected.
    void on_ConfigChanged(int num);
    // A band re-read from the model or the device: its handle moves, nothing is
    // selected; a readout on that band follows it.
    void on_ConfigRefreshed(int num);
    void on_ConfigPFChanged(int num);
    void on_ConfigLightChanged(int num, bool flag);
    void on_PEQPASSChanged(int value);
    void on_hideShowInfoWidget();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The ticks, the geometry and the plot points, unless laid out for this size; the
    // handles' ranges.
    void layOutPlot();
    PushButtonEQ* senderHandle() const;
    // The band's readout shown, and the numbers arranged around it.
    void selectBand(PushButtonEQ* handle);
    void placeHandle(PushButtonEQ* handle);
    // The top-left corner that centres the handle on freq and dB.
    QPoint handleCorner(const PushButtonEQ* handle, float freq, float dB) const;

    // After the pair rule, a dragged crossover handle takes its channel's own limits.
    void applyChannelLimits(PushButtonEQ* handle);
    PushButtonEQ* writeDraggedPoint(int x, int y);

    // Numbers that would touch are stood a row above or below their point: the
    // selected band first, then left to right, each in the first row free of those
    // before it, of the selected band's Q arrows and of the axis labels. A handle
    // being dragged keeps its row.
    void arrangeHandles();
    int freeNumberOffset(const PushButtonEQ* handle, const QVector<QRect>& taken) const;
    bool arrowsCoverANumber() const;
    QFont gridFont() const;
    // Repaints where the curves drawn here have changed since they were drawn.
    void updateCurves();
    // The grid's lines, and the axis labels that reach into dirty.
    void drawGrid(const QRect& dirty);

    int m_page = 0;
    CurveData* m_curve = nullptr;  // owned by the curve manager
    int m_pointCount = 0;
    QColor m_curveFill;
    QColor m_curveSecond;
    QColor m_gridFirst;
    QColor m_gridLine;
    bool m_bypassed = false;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    // The size the ticks, the geometry and the plot points were laid out for.
    QSize m_plotLaidOutFor;
    QMap<int, PushButtonEQ*> m_handles;  // children of this widget
    InfoShowGroup* m_infoShowGroup = nullptr;  // kept by the curve model
    PushButtonEQ* m_currentHandle = nullptr;
    // The centre the dragged handle stood on before its last step: a drag changes
    // only the coordinates that moved.
    QPoint m_dragCentre;
    QVector<QRect> m_axisLabels;
    // The grid's lines as drawn for the current layout, size and colour; its labels
    // where they go in the grid font.
    QImage m_gridLines;
    bool m_gridStale = true;
    QVector<CurveData::AxisLabel> m_gridLabels;
};

#endif // WIDGETONPAINTING_H
