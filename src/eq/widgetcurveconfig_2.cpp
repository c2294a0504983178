#include "eq/widgetcurveconfig_2.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"

namespace {

const WidgetCurveConfigBase::BandPlace TEN_BANDS[10] = {
    { 20, 38 },  { 25, 141 }, { 31.5, 244 }, { 40, 347 },  { 50, 450 },
    { 63, 553 }, { 80, 656 }, { 100, 759 },  { 125, 862 }, { 160, 965 },
};

// The "Label" template filled like the universal label template; the resources hold
// no such template, so the captions keep the look they inherit.
QString captionStyle()
{
    const QString style = StyleSheetRegistry::instance()["Label"];
    if (!style.contains(QLatin1Char('%')))
        return style;
    const UIWidgetAttributes look = xmlConfig.GetUIWidgetAttributes("WidgetCurveConfig2LabelNQGF");
    return style.arg(look.qss.value("fontSize"), look.qss.value("color"), look.qss.value("fontWeight"));
}

} // namespace

WidgetCurveConfig_2::WidgetCurveConfig_2(int firstItemId, int page, QWidget* parent)
    : WidgetCurveConfigBase(firstItemId, page, parent)
{
    m_dialogLabelStyle = StyleSheetRegistry::instance()["WidgetDlgResetLabel"];
    buildFixedEditor(TEN_BANDS, 10, captionStyle());
}

void WidgetCurveConfig_2::retranslateUi()
{
    retranslateFixedEditor();
}
