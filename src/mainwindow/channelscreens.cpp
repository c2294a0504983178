/*
 * Carries a channel record between the device's bytes and the screens, in both directions.
 * Applying one hands its parts to the channel's EQ page, the routing view, the channel row and the
 * delay view, and gathers a message for each value that was out of range. Serializing reads mute,
 * phase, gain and delay back from the controls, routing from the shared route table, and the bands
 * and crossover from the channel's curve model.
 */
#include "mainwindow/channelscreens.h"

#include "channels/channelglobals.h"
#include "channels/widgetcar.h"
#include "channels/widgetchannel_2.h"
#include "device/attributetable.h"
#include "device/channelrecords.h"
#include "eq/curvedata.h"
#include "eq/curvedatamanager.h"
#include "eq/eqpointinfo.h"
#include "eq/widgetcurveconfig.h"
#include "eq/widgetpass_2.h"
#include "eq/widgettop_2.h"
#include "mainwindow/windowtext.h"
#include "routing/routeglobals.h"
#include "routing/widgetrouteinput.h"

#include <QDebug>

#include <utility>

ChannelScreens::ChannelScreens(ChannelHolders holders)
    : m_holders(std::move(holders))
{
}

// Does nothing for a channel without a page. takenIn may be null; the messages are then only
// logged.
void ChannelScreens::apply(int channel, const ChannelRecord& record, QStringList* takenIn)
{
    WidgetTop_2* page = m_holders.page(channel);
    if (!page)
        return;
    WidgetChannel_2* row = m_holders.row;
    EqBandSettings bands[EQ_BAND_COUNT];
    for (int b = 0; b < EQ_BAND_COUNT; ++b)
        bands[b] = record.band(b);
    // Each field with the device's own value.
    QStringList fields;
    // The editor returns the numbers of the bands it had to correct, counted from 1, while the
    // array counts from 0: band 3 is bands[2].
    for (int band : page->curveConfig()->updateFromDevice(bands, record.eqBypass())) {
        const EqBandSettings& settings = bands[band - 1];
        fields << WindowText::tr("EQ频段%1: %2 Hz, %3 dB, Q %4")
                      .arg(band)
                      .arg(messageNumber(settings.frequency()))
                      .arg(messageNumber(bandGainFromCode(settings.gainCode())))
                      .arg(messageNumber(bandQFromCode(settings.qCode())));
    }
    // The row as a whole is reported, so the slots are gone through again to name the levels
    // concerned. The mask takes the level out of the slot's value before it is compared with the
    // maximum.
    if (m_holders.routing()->updateRow(channel, record.bytes + ChannelRecord::ROUTING)) {
        QStringList levels;
        for (int slot = 0; slot < ROUTE_INPUT_SLOTS; ++slot) {
            const int level = record.routing(slot) & ROUTE_LEVEL_MASK;
            if (level > ROUTE_LEVEL_MAX)
                levels << QString::number(level);
        }
        fields << WindowText::tr("路由电平: %1").arg(levels.join(QStringLiteral(", ")));
    }
    row->setChannelFreqType(channel, record.freqType());
    row->setChannelMute(channel, record.mute());
    row->setChannelPhase(channel, record.phase());
    // The result tells two cases apart: outOfRange adds a message for the user, while takenIn
    // alone leads just to the log entry below.
    const ValueEntry gain = row->setChannelGain(channel, record.gain());
    if (gain.outOfRange)
        fields << WindowText::tr("增益: %1 dB").arg(messageNumber(record.gain()));
    const ValueEntry delay = m_holders.car->setDelay(channel, record.delay(), false);
    if (delay.outOfRange)
        fields << WindowText::tr("延时: %1 ms").arg(messageNumber(record.delay()));
    const CrossoverSettings crossover = record.crossover();
    if (page->passPanel()->updateFromDevice(crossover))
        fields << WindowText::tr("分频: %1 Hz / %2 Hz")
                      .arg(messageNumber(crossover.highPass().frequency), messageNumber(crossover.lowPass().frequency));
    // A value merely put onto a step is logged, not told.
    if (fields.isEmpty() && !gain.takenIn && !delay.takenIn)
        return;
    // The label depends on whether the input or the output view is current, so it is made at the
    // moment of reporting.
    const QString name = channelLabelText(channel, inputAndOutputMode.load());
    qWarning() << "Channel record: values out of range or between steps taken in," << name << fields
               << "gain" << record.gain() << "delay" << record.delay();
    // When a gain or delay was merely moved onto a step, fields is empty and nothing is appended.
    // Otherwise each message gets the channel's name in front, since the list can collect several
    // channels.
    if (takenIn) {
        for (const QString& field : qAsConst(fields))
            takenIn->append(name + QLatin1Char(' ') + field);
    }
}

// Returns the record's size, or 0 with out left untouched when the channel has no curve data or is
// out of range. The buffer must have room for ChannelRecord::SIZE bytes.
int ChannelScreens::serializeChannelRecord(int channel, uint8_t bypass, uint8_t* out) const
{
    CurveData* curve = CurveDataManager::instance()->curveData(channel);
    if (!curve || channel < 1 || channel > OUTPUT_CHANNEL_COUNT)
        return 0;
    ChannelRecord record;
    const WidgetChannel_2* row = m_holders.row;
    record.setFreqType(uint8_t(row->getChannelFreqType(channel)));
    record.setMute(uint8_t(row->getChannelMute(channel)));
    record.setPhase(uint8_t(row->getChannelPhase(channel)));
    record.setGain(row->getChannelGain(channel));
    record.setDelay(m_holders.car->getDelay(channel));
    record.setEqBypass(bypass);
    // Channels count from 1 and table rows from 0, so channel 1 reads row 0. The range check above
    // keeps this index inside the table.
    record.setRoutingRow(routeTable[size_t(channel - 1)]);

    // The curve's band points are numbered from 1, the record's bands from 0. A band without a
    // point is skipped and keeps what a new ChannelRecord holds.
    for (int b = 1; b <= EQ_BAND_COUNT; ++b) {
        EQPointInfo* point = curve->pointInfo(b);
        if (!point)
            continue;
        const CurveInfo* info = point->info();
        record.setBand(b - 1, bandSettings(info->freq, info->gain, info->Q));
    }

    CrossoverSettings crossover;
    // Each filter is looked up by its own key. If its point is missing, that half of the crossover
    // stays as CrossoverSettings was constructed.
    if (const CurveInfo* high = curve->getPoint(HIGH_PASS_POINT_KEY))
        crossover.setHighPass({ high->freq, uint8_t(high->slope), uint8_t(high->family) });
    if (const CurveInfo* low = curve->getPoint(LOW_PASS_POINT_KEY))
        crossover.setLowPass({ low->freq, uint8_t(low->slope), uint8_t(low->family) });
    record.setCrossover(crossover);

    record.store(out);
    return ChannelRecord::SIZE;
}

// Read from the page's band editor, and 0 if there is no built page. serializeChannelRecord takes
// the bypass as an argument and does not call this itself.
uint8_t ChannelScreens::eqBypass(int channel) const
{
    const WidgetTop_2* page = m_holders.builtPage(channel);
    return page ? uint8_t(page->curveConfig()->passValue()) : 0;
}
