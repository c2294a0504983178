#ifndef WIDGETONPAINTING_H
#define WIDGETONPAINTING_H

#include "controls/widget.h"

#include <QColor>
#include <QMap>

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
    void on_ConfigChanged(int num);
    void on_ConfigPFChanged(int num);
    void on_ConfigLightChanged(int num, bool flag);
    void on_PEQPASSChanged(int value);
    void on_hideShowInfoWidget();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PushButtonEQ* senderHandle() const;
    void placeHandle(PushButtonEQ* handle);
    // The top-left corner that centres the handle on freq and dB.
    QPoint handleCorner(const PushButtonEQ* handle, float freq, float dB) const;
    // After the pair rule: the channel's own limits for the handle being moved.
    void applyChannelLimits(PushButtonEQ* handle);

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
    double m_widthRatio = 0.0;
    double m_heightRatio = 0.0;
    double m_topRatio = 0.0;
    double m_bottomRatio = 0.0;
    double m_leftRatio = 0.0;
    double m_rightRatio = 0.0;
    QMap<int, PushButtonEQ*> m_handles;  // children of this widget
    InfoShowGroup* m_infoShowGroup = nullptr;  // kept by the curve model
    PushButtonEQ* m_currentHandle = nullptr;
};

#endif // WIDGETONPAINTING_H
