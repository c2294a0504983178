#ifndef BENCHSUPPORT_H
#define BENCHSUPPORT_H

// What the benchmarks share: the platform, the program's own settings, and the median
// of a run.

#include "app/globalxmlconfiguration.h"
#include "app/stylesheetregistry.h"

#include <QLoggingCategory>

#include <algorithm>
#include <vector>

namespace bench {

// Widgets are drawn offscreen unless the environment names a platform.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The configuration and style sheets the program loads at start, with its debug
// output off (it would be timed too).
inline void loadProgramSettings()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    xmlConfig.XMLInit1(QStringLiteral(":/res/xml/Fenlow.xml"));
    StyleSheetRegistry::load();
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace bench

#endif // BENCHSUPPORT_H
