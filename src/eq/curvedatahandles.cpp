// The curve model's handles and readout on the plot: the operations of CurveData that
// make them and keep their drag areas in step with the plot.

#include "eq/curvedata.h"

#include "app/stylesheetregistry.h"
#include "eq/eqvalues.h"
#include "eq/infoshowgroup.h"
#include "eq/plotticks.h"
#include "eq/pushbuttoneq.h"

InfoShowGroup* CurveData::createInfoShowGroup(QWidget* plot)
{
    m_infoShowGroup = new InfoShowGroup(plot, this);
    return m_infoShowGroup;
}

PushButtonEQ* CurveData::handle(int key) const
{
    // A key that has no handle gives null.
    return m_buttons.value(key);
}

// Makes the button for one point and files it in m_buttons, where the range methods below find it.
// The point has to be in the curve data already: without its point info the result is null and
// nothing is stored.
PushButtonEQ* CurveData::createHandle(int key, QWidget* plot)
{
    EQPointInfo* point = pointInfo(key);
    if (!point)
        return nullptr;
    auto* handle = new PushButtonEQ(key, m_widgetNum, point, plot);
    QString text = QString::number(key);
    if (key == LOW_PASS_POINT_KEY)
        text = QStringLiteral("L");
    else if (key == HIGH_PASS_POINT_KEY)
        text = QStringLiteral("H");
    StyleSheetRegistry& styles = StyleSheetRegistry::instance();
    handle->init(text, 0, 0, 16, 16, styles["WidgetTopButtonEQ"], styles["WidgetTopButtonEQ_ON"]);
    m_buttons.insert(key, handle);
    return handle;
}

void CurveData::createAllHandles(QWidget* plot)
{
    for (auto it = m_points.cbegin(); it != m_points.cend(); ++it) {
        if (PushButtonEQ* handle = createHandle(it.key(), plot))
            handle->setText(QString::number(it.key()));
    }
}

void CurveData::updateHandleRanges()
{
    const CurveInfo* lowPass = getPoint(LOW_PASS_POINT_KEY);
    const CurveInfo* highPass = getPoint(HIGH_PASS_POINT_KEY);
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        PushButtonEQ* handle = it.value();
        if (!handle)
            continue;
        // Half the handle's size comes off each limit so that the button's centre, not its corner,
        // lies on the point: at a width of 16, hw is 8, and a frequency at x 100 gives 92.
        const int hw = handle->width() / 2;
        const int hh = handle->height() / 2;
        if (it.key() == LOW_PASS_POINT_KEY || it.key() == HIGH_PASS_POINT_KEY) {
            // Without both crossover points their handles keep the range they had, while the band
            // handles are still updated.
            if (!lowPass || !highPass)
                continue;
            // The same y for both vertical limits pins a crossover handle to the
            // CROSSOVER_HANDLE_DB line.
            const int y = truncated(dbToY(CROSSOVER_HANDLE_DB) - hh);
            handle->setRange(truncated(hzToX(highPass->freq) - hw), truncated(hzToX(lowPass->freq) - hw + 1), y, y);
        } else {
            handle->setRange(truncated(hzToX(BAND_FREQ_MIN_HZ) - hw), truncated(hzToX(BAND_FREQ_MAX_HZ) - hw + 1),
                             m_top - hh, m_top + m_height - hh);
        }
    }
}

// Each crossover handle may go from its own end of the frequency range up to the other one's
// point. The limits come from the current frequencies, so they have to be set again after either
// point moves or the plot's scale changes.
void CurveData::updatePassHandleRanges()
{
    const CurveInfo* lowPass = getPoint(LOW_PASS_POINT_KEY);
    const CurveInfo* highPass = getPoint(HIGH_PASS_POINT_KEY);
    if (!lowPass || !highPass)
        return;
    if (PushButtonEQ* handle = m_buttons.value(HIGH_PASS_POINT_KEY)) {
        const int hw = handle->width() / 2;
        const int y = truncated(dbToY(CROSSOVER_HANDLE_DB) - handle->height() / 2);
        handle->setRange(truncated(hzToX(BAND_FREQ_MIN_HZ) - hw), truncated(hzToX(lowPass->freq) - hw), y, y);
    }
    if (PushButtonEQ* handle = m_buttons.value(LOW_PASS_POINT_KEY)) {
        const int hw = handle->width() / 2;
        const int y = truncated(dbToY(CROSSOVER_HANDLE_DB) - handle->height() / 2);
        handle->setRange(truncated(hzToX(highPass->freq) - hw), truncated(hzToX(BAND_FREQ_MAX_HZ) - hw + 1), y, y);
    }
}

void CurveData::setHandlesVerticalOnly(bool on)
{
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        // The loop ends at the first crossover key it meets, so only handles that come before it
        // in the map are switched.
        if (it.key() == LOW_PASS_POINT_KEY || it.key() == HIGH_PASS_POINT_KEY)
            break;
        if (it.value())
            it.value()->setVerticalOnly(on);
    }
}
