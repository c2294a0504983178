#ifndef WIDGETTOP_2_H
#define WIDGETTOP_2_H

#include "controls/widget.h"

class Label;
class PushButtonSwitchText;
class WidgetBalanceShow;
class WidgetCurve;
class WidgetCurveConfig;
class WidgetPass_2;

// The EQ page of one channel: its response plot, its parametric EQ editor, its
// crossover panel and the toggle between the parametric and the graphic EQ view. The
// page builds the channel's curve data first, wires its children to each other and
// passes their requests and system commands up; it sends nothing itself.
class WidgetTop_2 : public Widget
{
    Q_OBJECT

public:
    // idBase is the first attribute id of the channel's block (40n + 7 for channel n):
    // the crossover panel gets idBase + 5, the EQ editor idBase + 8 as its first band.
    WidgetTop_2(int idBase, int page, int bandCount, QWidget* parent = nullptr);
    ~WidgetTop_2() override;

    int page() const { return m_page; }
    WidgetPass_2* passPanel() const { return m_pass; }
    WidgetCurveConfig* curveConfig() const { return m_curveConfig; }
    WidgetCurve* curve() const { return m_curve; }
    PushButtonSwitchText* balanceSwitch() const { return m_balanceSwitch; }
    WidgetBalanceShow* balanceShow() const { return m_balanceShow; }
    Label* balanceLine() const { return m_balanceLine; }

    // Graphic (true) or parametric (false) EQ view; the main window sets every page.
    void setBalanceMode(bool on);
    // The input (true) or output (false) view, for the EQ editor.
    void setInputAndOutput(bool flag);
    // Switches every switched-off band back on, without sending.
    void clearZT();

signals:
    void evt_balanceClicked(bool flag);
    // In: a channel's frequency type changed on its strip (channel 1..16, type 1..6).
    void evt_freqTypeChanged(int index, int value);
    void sigClearZT();

public slots:
    void on_balanceClicked();

protected:
    // Becoming visible brings the page up to date with its curve model.
    void showEvent(QShowEvent* event) override;

private:
    int m_page = 0;
    WidgetPass_2* m_pass = nullptr;
    WidgetCurveConfig* m_curveConfig = nullptr;
    WidgetCurve* m_curve = nullptr;
    PushButtonSwitchText* m_balanceSwitch = nullptr;
    WidgetBalanceShow* m_balanceShow = nullptr;
    Label* m_balanceLine = nullptr;
};

#endif // WIDGETTOP_2_H
