/*
 * Fills a style template with the font size, colour and weight configured for a widget name.
 */
#include "routing/labelstyle.h"

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"

QString configuredLabelStyle(const QString& templateKey, const QString& widgetName)
{
    const QString sheet = StyleSheetRegistry::instance()[templateKey];
    // A template without placeholders would make arg() complain on every label.
    if (!sheet.contains("%1"))
        return sheet;
    const UIWidgetAttributes attributes = xmlConfig.GetUIWidgetAttributes(widgetName);
    // One arg() call fills all three places in a single pass, so a percent sign within a value is
    // not taken for a placeholder.
    return sheet.arg(attributes.qss.value("fontSize"), attributes.qss.value("color"),
                     attributes.qss.value("fontWeight"));
}
