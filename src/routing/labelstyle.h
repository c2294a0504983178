#ifndef LABELSTYLE_H
#define LABELSTYLE_H

#include <QString>

// A label style from a template of the style-sheet registry (placeholders %1 font
// size, %2 colour, %3 font weight) filled with what the configuration's GUI section
// holds for the widget name; a missing tag fills in as the empty text.
QString configuredLabelStyle(const QString& templateKey, const QString& widgetName);

#endif // LABELSTYLE_H
