/*
 * Sets up a fifteen-row editor by passing a fixed table of start frequencies and x positions to
 * the base class, which builds and wires everything; only style names and one log switch are
 * chosen here.
 */
#include "eq/widgetcurveconfig_3.h"

#include "app/stylesheetregistry.h"

namespace {

// The x positions advance by 66 or 67 pixels.
const WidgetCurveConfigBase::BandPlace FIFTEEN_BANDS[15] = {
    { 20, 38 },    { 63, 105 },   { 100, 171 },   { 125, 238 },  { 200, 304 },
    { 400, 370 },  { 800, 437 },  { 1000, 504 },  { 2000, 570 }, { 4000, 637 },
    { 6300, 703 }, { 8000, 770 }, { 10000, 836 }, { 12500, 903 }, { 16000, 969 },
};

} // namespace

WidgetCurveConfig_3::WidgetCurveConfig_3(int firstItemId, int page, QWidget* parent)
    : WidgetCurveConfigBase(firstItemId, page, parent)
{
    m_logEQButtonClick = false;
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_dialogLabelStyle = styles["LabelReset"];
    buildFixedEditor(FIFTEEN_BANDS, 15, styles["LabelText"]);
}

void WidgetCurveConfig_3::retranslateUi()
{
    retranslateFixedEditor();
}
