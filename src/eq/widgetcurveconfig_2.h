#ifndef WIDGETCURVECONFIG_2_H
#define WIDGETCURVECONFIG_2_H

#include "eq/widgetcurveconfigbase.h"

// A ten-band EQ editor built from the same rows; no page builds it. Its bypass
// writes firstItemId + 2 and its reset dialog resets nothing.
class WidgetCurveConfig_2 : public WidgetCurveConfigBase
{
    Q_OBJECT

public:
    WidgetCurveConfig_2(int firstItemId, int page, QWidget* parent = nullptr);

    void retranslateUi();
};

#endif // WIDGETCURVECONFIG_2_H
