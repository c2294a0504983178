// A channel record onto the screens and the screens back into a channel record, over
// the strips, the delays, the routing matrix and the channel pages alone.

#include "helperpanels.h"

#include "channels/channelglobals.h"
#include "routing/routeglobals.h"

using namespace mwtest;

namespace {

// A record of the processor's start values for the channel with the bands on the
// screens' steps and every other field away from what the screens start with.
ChannelRecord editedRecord(int channel, uint8_t mute = 1, uint8_t phase = 1)
{
    SimulatedProcessor processor;
    bandsOnStep(&processor);
    ChannelRecord record = processor.outputChannel(channel);
    record.setGain(-6.5f);
    record.setDelay(delayStep[DELAY_STEP_MS] * 46);
    record.setMute(mute);
    record.setPhase(phase);
    record.setEqBypass(1);
    record.setFreqType(FREQ_TYPE_MID);
    record.setRouting(2, uint8_t(ROUTE_ROUTED_BIT | 40));
    EqBandSettings band = record.band(4);
    band.setGainCode(uint8_t(band.gainCode() + 30));
    record.setBand(4, band);
    return record;
}

QByteArray bytesOf(const ChannelRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(record.bytes), ChannelRecord::SIZE);
}

QByteArray shown(const HelperPanels& panels, int channel)
{
    ChannelRecord record;
    panels.channels.serializeChannelRecord(channel, panels.channels.eqBypass(channel), record.bytes);
    return bytesOf(record);
}

} // namespace

class TestChannelScreens : public QObject
{
    Q_OBJECT

private slots:
    void recordBothWays_data();
    void recordBothWays();
    void valuesTakenIn_data();
    void valuesTakenIn();
    void pagesNotBuiltForARecordOfTheScreens();
};

void TestChannelScreens::recordBothWays_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("neighbour");
    QTest::addColumn<int>("mute");
    QTest::addColumn<int>("phase");
    QTest::newRow("CH1 muted") << 1 << 2 << 1 << 0;
    QTest::newRow("CH16 inverted") << 16 << 15 << 0 << 1;
}

// Every field that goes onto the screens comes back from them as it came, and onto
// its own channel's only.
void TestChannelScreens::recordBothWays()
{
    QFETCH(int, channel);
    QFETCH(int, neighbour);
    QFETCH(int, mute);
    QFETCH(int, phase);
    HelperPanels panels;
    const QByteArray neighbourBefore = shown(panels, neighbour);
    const ChannelRecord record = editedRecord(channel, uint8_t(mute), uint8_t(phase));
    QVERIFY(shown(panels, channel) != bytesOf(record));

    QStringList takenIn;
    panels.channels.apply(channel, record, &takenIn);
    QVERIFY2(takenIn.isEmpty(), qPrintable(takenIn.join(QLatin1Char('\n'))));
    QCOMPARE(shown(panels, channel), bytesOf(record));
    QCOMPARE(shown(panels, neighbour), neighbourBefore);
    QCOMPARE(panels.row.getChannelGain(channel), -6.5f);
    QCOMPARE(int(panels.channels.eqBypass(channel)), 1);
    QCOMPARE(int(routeTable[size_t(channel - 1)][2]), ROUTE_ROUTED_BIT | 40);
}

void TestChannelScreens::valuesTakenIn_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("told");
    const auto floatBytes = [](float value) {
        return QByteArray(reinterpret_cast<const char*>(&value), sizeof(value));
    };
    QTest::newRow("gain") << int(ChannelRecord::GAIN) << floatBytes(30.0f) << QStringLiteral("CH3 增益: 30 dB");
    QTest::newRow("delay") << int(ChannelRecord::DELAY) << floatBytes(1.0e6f)
                           << QStringLiteral("CH3 延时: 1e+06 ms");
    QTest::newRow("routing level") << int(ChannelRecord::ROUTING) + 5 << QByteArray(1, char(120))
                                   << QStringLiteral("CH3 路由电平: 120");
    QTest::newRow("in range") << int(ChannelRecord::GAIN) << floatBytes(-3.0f) << QString();
}

// What lies beyond a control's range is told with the channel and the device's value;
// the screens show it bounded.
void TestChannelScreens::valuesTakenIn()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, value);
    QFETCH(QString, told);
    HelperPanels panels;
    ChannelRecord record = editedRecord(3);
    std::memcpy(record.bytes + offset, value.constData(), size_t(value.size()));
    QStringList takenIn;
    panels.channels.apply(3, record, &takenIn);
    QCOMPARE(takenIn, told.isEmpty() ? QStringList() : QStringList { told });
    if (told.isEmpty())
        return;
    ChannelRecord back;
    panels.channels.serializeChannelRecord(3, 1, back.bytes);
    QVERIFY(std::memcmp(back.bytes + offset, value.constData(), size_t(value.size())) != 0);
}

// The record of the screens is what the window makes a cache of at every fill: pages
// not built count as active and are not built for it. A record for a channel without a
// page changes nothing.
void TestChannelScreens::pagesNotBuiltForARecordOfTheScreens()
{
    HelperPanels panels;
    uint8_t out[ChannelRecord::SIZE];
    for (int channel = 1; channel <= OUTPUT_CHANNEL_COUNT; ++channel) {
        QCOMPARE(panels.channels.eqBypass(channel), uint8_t(0));
        QCOMPARE(panels.channels.serializeChannelRecord(channel, 0, out), int(ChannelRecord::SIZE));
    }
    QVERIFY(panels.pages.isEmpty());

    std::memset(out, 0xA5, sizeof(out));
    QCOMPARE(panels.channels.serializeChannelRecord(17, 0, out), 0);
    QCOMPARE(panels.channels.serializeChannelRecord(0, 0, out), 0);
    QVERIFY(std::all_of(out, out + sizeof(out), [](uint8_t b) { return b == 0xA5; }));
    const float gain = panels.row.getChannelGain(1);
    panels.channels.apply(17, editedRecord(1));
    QCOMPARE(panels.row.getChannelGain(1), gain);
    QVERIFY(panels.pages.isEmpty());

    panels.channels.apply(5, editedRecord(5));
    QCOMPARE(panels.pages.keys(), QList<int> { 5 });
    QCOMPARE(panels.channels.eqBypass(5), uint8_t(1));
}

QTEST_MAIN(TestChannelScreens)
#include "tst_channelscreens.moc"
