/*
 * Builds the strip from a background label and seven name labels, placed by a fixed table that
 * also supplies the source texts when the language changes.
 */
#include "eq/widgetbalanceshow.h"

#include "app/stylesheetregistry.h"
#include "controls/label.h"

namespace {

struct BandName {
    int x;
    const char* text;
};

// The macro only marks the texts for translation and leaves them as they are; tr() looks them up
// at run time, so the context must stay the class name.
const BandName BAND_NAMES[7] = {
    { 63, QT_TRANSLATE_NOOP("WidgetBalanceShow", "超低音") },
    { 234, QT_TRANSLATE_NOOP("WidgetBalanceShow", "低音") },
    { 350, QT_TRANSLATE_NOOP("WidgetBalanceShow", "中低音") },
    { 522, QT_TRANSLATE_NOOP("WidgetBalanceShow", "中音") },
    { 707, QT_TRANSLATE_NOOP("WidgetBalanceShow", "中高音") },
    { 842, QT_TRANSLATE_NOOP("WidgetBalanceShow", "高音") },
    { 911, QT_TRANSLATE_NOOP("WidgetBalanceShow", "超高音") },
};

} // namespace

WidgetBalanceShow::WidgetBalanceShow(QWidget* parent)
    : Widget(parent)
{
    resize(961, 26);
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    m_background = new Label(this);
    // Created before the names, so that they stack above it.
    m_background->init(QString(), 0, 0, 961, 26, styles["WidgetTopBalancePic"]);
    for (int i = 0; i < 7; ++i) {
        m_names[i] = new Label(this);
        m_names[i]->init(tr(BAND_NAMES[i].text), BAND_NAMES[i].x, 6, 65, 16, styles["WidgetCarLabelText"]);
    }
}

void WidgetBalanceShow::retranslateUi()
{
    for (int i = 0; i < 7; ++i)
        m_names[i]->setText(tr(BAND_NAMES[i].text));
}
