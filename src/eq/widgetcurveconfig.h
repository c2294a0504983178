#ifndef WIDGETCURVECONFIG_H
#define WIDGETCURVECONFIG_H

#include "eq/widgetcurveconfigbase.h"

// The parametric EQ editor of a channel page, below the response plot: one row per
// band, the bypass switch and the reset of the current or of every channel's EQ.
// Band n writes attribute firstItemId + n - 1, the bypass firstItemId - 1.
class WidgetCurveConfig : public WidgetCurveConfigBase
{
    Q_OBJECT

public:
    // bandCount 1 .. 31 (the page asks for 31); below 1 builds no rows.
    WidgetCurveConfig(int firstItemId, int page, int bandCount, QWidget* parent = nullptr);

    void retranslateUi();
    // Switches every switched-off band back on, without sending.
    void clearZT();
    // Graphic EQ locks frequency and Q; the input view disables rows 11 on.
    void setBalanceMode(bool on);
    void setInputAndOutput(bool input);
    bool isBalanceMode() const { return m_balanceMode; }

signals:
    void sigClearZT();

public slots:
    void on_resetCurrent();
    void on_resetAll();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_bandCount = 0;
    bool m_balanceMode = false;
};

#endif // WIDGETCURVECONFIG_H
