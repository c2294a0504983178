// The reply and result dispatch over the panels it is given, without a window: what
// each reply writes into which panel, and what it tells the window by its signals.

#include "helperpanels.h"

#include "controls/combobox.h"
#include "controls/dialogreset.h"
#include "routing/routeglobals.h"
#include "support/skippingclock.h"

#include <QtEndian>

using namespace mwtest;

namespace {

SystemData* result(int function)
{
    auto* data = new SystemData;
    data->function = function;
    return data;
}

RequestData* reply(int attrId, const QByteArray& payload)
{
    auto* data = new RequestData;
    data->attrId = attrId;
    std::memcpy(data->payload, payload.constData(), size_t(payload.size()));
    return data;
}

SystemData* notSent(int channel, float acknowledgedGain)
{
    SystemData* data = result(SYSTEM_FUNCTION_NOT_SENT);
    qToLittleEndian<int32_t>(channelAttributeId(channel, CHANNEL_GAIN), data->param + NOT_SENT_ATTRIBUTE_OFFSET);
    data->param[NOT_SENT_LENGTH_OFFSET] = sizeof(float);
    std::memcpy(data->param + NOT_SENT_VALUE_OFFSET, &acknowledgedGain, sizeof(float));
    return data;
}

QString messageText(const QSignalSpy& spy, int i)
{
    return spy.at(i).at(0).toString();
}

} // namespace

class TestScreenDispatch : public QObject
{
    Q_OBJECT

private slots:
    void systemRecordOntoItsPanels();
    void channelRecordOfTheRead();
    void recordOfTheOtherView();
    void deviceStateReplies();
    void valuesTakenInToldWhenTheReadEnds();
    void settingsRefusedAndNotSent();
    void notSentToldOncePerBurst();
    void busyBoxWhileLinked();
};

void TestScreenDispatch::systemRecordOntoItsPanels()
{
    HelperPanels panels;
    SystemRecord system;
    LinkMatrix links {};
    links[0] = 0x03;  // CH1 leads CH2
    // One channel a row: no bridge pair.
    BridgeMatrix bridges {};
    bridges[3] = 0x08;
    system.setLinkMatrixOutput(links);
    system.setBridgeMatrix(bridges);
    system.setMasterVolume(-12.0f);
    system.setMasterMute(1);
    system.setDelayUnit(UNIT_CM);
    system.setMainSource(2);
    system.setMixerSource(1);
    system.setCurrentPreset(4);
    panels.dispatch.on_updateUi(moduleReply(0, system.bytes, system.length()));

    QCOMPARE(panels.volume.getVolume(), -12.0f);
    QCOMPARE(panels.volume.getMute(), 1);
    QCOMPARE(panels.car.unit(), int(UNIT_CM));
    QCOMPARE(panels.row.linkMatrix(), links);
    QCOMPARE(panels.row.bridgeMatrix(), bridges);
    QCOMPARE(panels.title.mainCombo()->index(), 2);
    QCOMPARE(panels.title.mixerCombo()->index(), 1);
    QCOMPARE(panels.title.currentPreset(), 4);
    QCOMPARE(panels.dispatchMessages.count(), 0);
    CurveDataManager::instance()->clearAllLinks();
}

// The window redraws the curves over its page once the record is on the screens; the
// record of the last channel of the view completes the view's cache after that.
void TestScreenDispatch::channelRecordOfTheRead()
{
    HelperPanels panels;
    ChannelRecord record = SimulatedProcessor().outputChannel(16);
    record.setGain(-4.0f);
    QList<float> gainWhenShown;
    QList<bool> cacheWhenShown;
    connect(&panels.dispatch, &ScreenDispatch::evt_channelRecordShown, this, [&](int channel) {
        gainWhenShown << panels.row.getChannelGain(channel);
        cacheWhenShown << panels.image.outputCacheComplete();
    });
    panels.dispatch.on_updateUi(moduleReply(16, record.bytes, ChannelRecord::SIZE));
    QCOMPARE(gainWhenShown, QList<float> { -4.0f });
    QCOMPARE(cacheWhenShown, QList<bool> { false });
    QVERIFY(panels.image.outputCacheComplete());
    QVERIFY(panels.title.outputCacheComplete());

    // A module the window has no channel of shows nothing.
    panels.dispatch.on_updateUi(moduleReply(17, record.bytes, ChannelRecord::SIZE));
    QCOMPARE(gainWhenShown.size(), 1);
}

// A channel record of the view not shown, a refused setting read back after a switch,
// goes into that view's half of the image, not onto the strips.
void TestScreenDispatch::recordOfTheOtherView()
{
    HelperPanels panels;
    QSignalSpy shown(&panels.dispatch, &ScreenDispatch::evt_channelRecordShown);
    ChannelRecord record = SimulatedProcessor().inputChannel(3);
    record.setGain(-9.0f);
    const float gain = panels.row.getChannelGain(3);
    RequestData* data = moduleReply(3, record.bytes, ChannelRecord::SIZE);
    data->module = uint8_t(3 + INPUT_MODULE_SHIFT);
    panels.dispatch.on_updateUi(data);
    QCOMPARE(panels.row.getChannelGain(3), gain);
    QCOMPARE(shown.count(), 0);
    QCOMPARE(panels.image.cachedRecord(true, 3).gain(), -9.0f);
    QVERIFY(panels.pages.isEmpty());
}

void TestScreenDispatch::deviceStateReplies()
{
    HelperPanels panels;
    QSignalSpy dsp(&panels.dispatch, &ScreenDispatch::evt_DSPSwitch);
    panels.dispatch.on_updateUi(reply(Melkar_System_DSPEnable, QByteArray(1, 0)));
    QCOMPARE(dsp.count(), 1);
    QCOMPARE(dsp.at(0).at(0).toInt(), 0);

    QByteArray source(2, 0);
    qToLittleEndian<quint16>(2, source.data());
    panels.dispatch.on_updateUi(reply(Melkar_System_MixerSource, source));
    QCOMPARE(panels.title.mixerCombo()->index(), 2);

    HeartbeatStatus status;
    status.setActiveSource(1);
    status.setSourceIndex(2);
    status.setMasterVolume(-20.0f);
    panels.dispatch.on_updateUi(reply(Melkar_System_HeartBeat, QByteArray(reinterpret_cast<const char*>(status.bytes),
                                                                          HEARTBEAT_STATUS_SIZE)));
    QCOMPARE(sourcePriority, 1);
    QCOMPARE(panels.volume.getVolume(), -20.0f);
    sourcePriority = 2;
}

// Values a read brings that had to be taken in are told in one message once the read
// is over; a record on its own tells them at once.
void TestScreenDispatch::valuesTakenInToldWhenTheReadEnds()
{
    HelperPanels panels;
    auto* read = result(SYSTEM_FUNCTION_READ_OUTPUT_MODULES);
    panels.dispatch.commandSent(read, false);
    delete read;
    ChannelRecord record = SimulatedProcessor().outputChannel(2);
    record.setGain(50.0f);
    panels.dispatch.on_updateUi(moduleReply(2, record.bytes, ChannelRecord::SIZE));
    panels.dispatch.on_updateUi(moduleReply(5, record.bytes, ChannelRecord::SIZE));
    QCOMPARE(panels.dispatchMessages.count(), 0);
    panels.dispatch.on_systemResult(result(SYSTEM_FUNCTION_BUSY_END));
    QCOMPARE(panels.dispatchMessages.count(), 1);
    QCOMPARE(messageText(panels.dispatchMessages, 0),
             QStringLiteral("设备中的值超出范围,按范围显示:\nCH2 增益: 50 dB\nCH5 增益: 50 dB"));

    panels.dispatch.on_updateUi(moduleReply(7, record.bytes, ChannelRecord::SIZE));
    QCOMPARE(panels.dispatchMessages.count(), 2);
    QCOMPARE(messageText(panels.dispatchMessages, 1), QStringLiteral("设备中的值超出范围,按范围显示:\nCH7 增益: 50 dB"));
}

// A setting not sent goes back to what the device acknowledged, on the strip and in
// the image, and is told; refusals that come while the refusal's message is open are
// the same news.
void TestScreenDispatch::settingsRefusedAndNotSent()
{
    HelperPanels panels;
    int nested = 0;
    connect(&panels.dispatch, &ScreenDispatch::evt_message, this, [&] {
        if (nested++ > 0)
            return;
        panels.dispatch.on_systemResult(result(SYSTEM_FUNCTION_WRITE_REFUSED));
        panels.dispatch.on_systemResult(notSent(4, -2.0f));
    });
    panels.dispatch.on_systemResult(result(SYSTEM_FUNCTION_WRITE_REFUSED));
    QCOMPARE(panels.dispatchMessages.count(), 2);
    QCOMPARE(messageText(panels.dispatchMessages, 0), QStringLiteral("设备拒绝了设置,\n已显示设备中的值!"));
    QCOMPARE(messageText(panels.dispatchMessages, 1), QStringLiteral("设备未连接,设置未发送,\n已恢复原来的值!"));
    QCOMPARE(panels.row.getChannelGain(4), -2.0f);
    QCOMPARE(panels.image.cachedRecord(false, 4).gain(), -2.0f);

    // Once the refusal's box is closed, the next refusal is news again.
    panels.dispatch.on_systemResult(result(SYSTEM_FUNCTION_WRITE_REFUSED));
    QCOMPARE(panels.dispatchMessages.count(), 3);
    QCOMPARE(messageText(panels.dispatchMessages, 2), QStringLiteral("设备拒绝了设置,\n已显示设备中的值!"));
}

// Settings not sent less than a second and a half apart are one burst, however long it
// goes on, timed on the clock.
void TestScreenDispatch::notSentToldOncePerBurst()
{
    SkippingClock::install();
    HelperPanels panels;
    panels.dispatch.on_systemResult(notSent(4, -2.0f));
    panels.dispatch.on_systemResult(notSent(5, -3.0f));
    QCOMPARE(panels.dispatchMessages.count(), 1);
    for (int i = 0; i < 2; ++i) {
        SkippingClock::letPass(1400);
        panels.dispatch.on_systemResult(notSent(4, -2.0f));
    }
    QCOMPARE(panels.dispatchMessages.count(), 1);
    SkippingClock::letPass(1500);
    panels.dispatch.on_systemResult(notSent(4, -2.0f));
    QCOMPARE(panels.dispatchMessages.count(), 2);
}

void TestScreenDispatch::busyBoxWhileLinked()
{
    HelperPanels panels;
    panels.showLink(true);
    panels.dispatch.on_systemResult(result(SYSTEM_FUNCTION_BUSY_BEGIN));
    QVERIFY(panels.boxes.busyDialog()->isVisible());
    QVERIFY(panels.boxes.busyTimer()->isActive());
    panels.dispatch.on_systemResult(result(SYSTEM_FUNCTION_BUSY_END));
    QVERIFY(!panels.boxes.busyDialog()->isVisible());
    QVERIFY(!panels.boxes.busyTimer()->isActive());
}

QTEST_MAIN(TestScreenDispatch)
#include "tst_screendispatch.moc"
