// Losing the link, or never getting it: what the user is told.

#include "mainwindowtest.h"
#include "app/stylesheetregistry.h"

#include "app/uiglobalconfig.h"
#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/pushbuttonconnect.h"
#include "controls/pushbuttonswitch.h"
#include "device/attributetable.h"
#include "device/presetfile.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgettitle_2.h"

using namespace mwtest;

namespace {

// Both source lamps dark, as they are while nothing is known to play.
bool lampsDark(const WidgetTitle_2* title)
{
    const QString dark = StyleSheetRegistry::instance()["WidgetTitleLabel_OFF"];
    return StyleSheetRegistry::applied(title->mainLamp()) == dark && StyleSheetRegistry::applied(title->mixerLamp()) == dark;
}

// The processor stops answering the heartbeat.
void silenceHeartbeat(SimulatedProcessor* processor)
{
    uint8_t module = 0;
    uint8_t address = 0;
    attributeTableRow(Melkar_System_HeartBeat, &module, &address);
    processor->script(SimMatch::read(module, address), SimReaction::silent(), -1);
}

} // namespace

class TestLinkLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void cleanup() { UIGlobalConfig::instance()->setUpgradeMode(false); }
    void heartbeatTimeoutShowsTheMessage();
    void heartbeatTimeoutInUpgradeModeShowsNoMessage();
    void failedConnectShowsTheMessage();
    void deviceFallsSilentMidSession();
    void editAfterTheLossIsNotSent();
    void linkCommandAnsweredEmpty();
};

void TestLinkLoss::heartbeatTimeoutShowsTheMessage()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    ScriptedPrompt boxes;
    silenceHeartbeat(program.processor());

    WidgetTitle_2* title = program.window->title();
    CLOCK_TRY_COMPARE(boxes.count(), 1, WAIT_LIMIT_MS);
    QCOMPARE(boxes.text(), QStringLiteral("连接超时!"));
    QCOMPARE(title->connectButton()->state(), int(PushButtonConnect::STATE_DISCONNECTED));
    QCOMPARE(title->connectButton()->text(), QStringLiteral("未连接"));
}

void TestLinkLoss::heartbeatTimeoutInUpgradeModeShowsNoMessage()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    ScriptedPrompt boxes;
    UIGlobalConfig::instance()->setUpgradeMode(true);
    silenceHeartbeat(program.processor());

    // The box would come as the button shows the loss.
    WidgetTitle_2* title = program.window->title();
    CLOCK_TRY_VERIFY(title->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED,
                             WAIT_LIMIT_MS);
    QVERIFY(settle(program));
    QCOMPARE(boxes.count(), 0);
}

void TestLinkLoss::failedConnectShowsTheMessage()
{
    // The processor vanishes between the scan and the click.
    Program program;
    program.bus.setOpenFails(0, true);
    ScriptedPrompt boxes;
    program.window->title()->connectButton()->click();
    CLOCK_TRY_COMPARE(boxes.count(), 1, WAIT_LIMIT_MS);
    QCOMPARE(boxes.text(), QStringLiteral("连接设备失败!"));
    QVERIFY(!program.window->title()->isConnected());
}

// A device that goes silent is noticed at the first request left unanswered: one
// box, the screens shown not connected, and the edit made meanwhile never shown as
// the device's: once the device is back, the screens show what it holds.
void TestLinkLoss::deviceFallsSilentMidSession()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    ScriptedPrompt boxes;
    SimulatedProcessor* processor = program.processor();
    WidgetTitle_2* title = program.window->title();
    processor->script(SimMatch::any(), SimReaction::silent(), -1);

    WidgetChannel_2* row = program.window->bottom()->channelRow();
    row->channelItem(2)->muteSwitch()->click();
    QCOMPARE(row->getChannelMute(2), 1);
    CLOCK_TRY_COMPARE(boxes.count(), 1, WAIT_LIMIT_MS);
    CLOCK_TRY_VERIFY(title->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED, 5000);
    QVERIFY(lampsDark(title));
    QVERIFY(settle(program));
    // The edit never reached the device: the strip shows the device's value again, and
    // the user is told of it and of the loss.
    QCOMPARE(boxes.allTexts(), QStringList({ QStringLiteral("设备未连接,设置未发送,\n已恢复原来的值!"),
                                             QStringLiteral("连接超时!") }));
    QCOMPARE(row->getChannelMute(2), 0);
    QVERIFY(lastWriteOf(processor, channelAttributeId(2, CHANNEL_MUTE)).isEmpty());

    // Back again, the device answers: the view read of the new link shows what it
    // holds, on the strip and in what a preset file is made of, and nothing sends the
    // lost edit after all.
    processor->clearScripts();
    const int readsBefore = moduleReads(processor).size();
    QVERIFY(connectThroughButton(program));
    CLOCK_TRY_VERIFY(moduleReads(processor).size() >= readsBefore + 17, WAIT_LIMIT_MS);
    CLOCK_TRY_COMPARE(row->getChannelMute(2), 0, 5000);
    QVERIFY(title->isConnected());
    const auto cachedMute = [&] {
        ChannelRecord cached;
        cached.load(program.window->outputCache() + PRESET_OUTPUT_OFFSET + ChannelRecord::SIZE);
        return int(cached.mute());
    };
    QVERIFY(program.window->outputCacheComplete());
    QCOMPARE(cachedMute(), 0);
    QVERIFY(heartbeatsPass(program, 2));
    QCOMPARE(row->getChannelMute(2), 0);
    QVERIFY(lastWriteOf(processor, channelAttributeId(2, CHANNEL_MUTE)).isEmpty());
}

// From the loss of the link on nothing reaches the device, also while the connect
// button still waits its second before it shows the loss.
void TestLinkLoss::editAfterTheLossIsNotSent()
{
    TestClock clock = TestClock::fast();
    clock.statusDelayMs = TestClock::real().statusDelayMs;
    Program program(1, clock);
    QVERIFY(connectThroughButton(program));
    ScriptedPrompt boxes;
    SimulatedProcessor* processor = program.processor();
    silenceHeartbeat(processor);
    CLOCK_TRY_VERIFY(!UIGlobalConfig::instance()->isLinkUp(), WAIT_LIMIT_MS);
    const int written = processor->requests().size();

    WidgetChannel_2* row = program.window->bottom()->channelRow();
    row->channelItem(3)->muteSwitch()->click();
    CLOCK_TRY_COMPARE(boxes.count(), 1, 5000);
    QVERIFY(settle(program));
    // The strip shows the device's value again, and the user is told.
    QCOMPARE(boxes.text(), QStringLiteral("设备未连接,设置未发送,\n已恢复原来的值!"));
    QCOMPARE(row->getChannelMute(3), 0);
    QCOMPARE(processor->requests().size(), written);
    QVERIFY(lastWriteOf(processor, channelAttributeId(3, CHANNEL_MUTE)).isEmpty());
}

// A link command answered by an empty report is not answered: its four sends end in
// the link timeout, and the button does not stay at "连接中".
void TestLinkLoss::linkCommandAnsweredEmpty()
{
    Program program;
    uint8_t module = 0;
    uint8_t address = 0;
    attributeTableRow(Melkar_System_Connect_Status, &module, &address);
    program.processor()->script(SimMatch::write(module, address), SimReaction::empty(), -1);
    ScriptedPrompt boxes;
    WidgetTitle_2* title = program.window->title();
    title->connectButton()->click();
    CLOCK_TRY_COMPARE(boxes.count(), 1, WAIT_LIMIT_MS);
    CLOCK_TRY_VERIFY(title->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED, 5000);
    QVERIFY(settle(program));
    QVERIFY(boxes.toldOnce(QStringLiteral("连接超时!")));
}

QTEST_MAIN(TestLinkLoss)
#include "tst_linkloss.moc"
#include "support/skippingclock.h"
