#ifndef WIDGETCURVECONFIG_3_H
#define WIDGETCURVECONFIG_3_H

#include "eq/widgetcurveconfigbase.h"

// A fifteen-band EQ editor built from the same rows; no page builds it. Its bypass
// writes firstItemId + 2 and its reset dialog resets nothing.
class WidgetCurveConfig_3 : public WidgetCurveConfigBase
{
    Q_OBJECT

public:
    WidgetCurveConfig_3(int firstItemId, int page, QWidget* parent = nullptr);

    void retranslateUi();
};

#endif // WIDGETCURVECONFIG_3_H
