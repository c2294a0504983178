// Settings the device refuses: what the screens show and what the user is told.

#include "mainwindowtest.h"

#include "channels/widgetchannel_2.h"
#include "channels/widgetchannelitem_2.h"
#include "controls/dialogreset.h"
#include "controls/lineeditnum.h"
#include "controls/pushbuttonswitch.h"
#include "mainwindow/widgetbottom_2.h"

using namespace mwtest;

class TestRefusedSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void refusedGainAndMute();
    void refusalAfterASlowAcknowledgement_data();
    void refusalAfterASlowAcknowledgement();
    void refusalReadBackAfterAViewSwitch();
};

// A refused gain and a refused mute are not left on the strip: once the channel's
// module is read again the strip shows what the device holds, and one box tells of
// both.
void TestRefusedSettings::refusedGainAndMute()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    // No record of the connect's reads comes after the edits.
    QVERIFY(settle(program));
    SimulatedProcessor* processor = program.processor();
    processor->script(SimMatch::write(1, CHANNEL_GAIN), SimReaction::refuse(), -1);
    processor->script(SimMatch::write(1, CHANNEL_MUTE), SimReaction::refuse(), -1);
    Dravin_MainWindow* window = program.window.get();
    ScriptedPrompt boxes;
    const int readsBefore = moduleReads(processor).count(1);

    WidgetChannel_2* row = window->bottom()->channelRow();
    auto* gainEdit = row->channelItem(1)->findChild<LineEditNum*>();
    gainEdit->setText(QStringLiteral("-6"));
    gainEdit->on_Enter();
    row->channelItem(1)->muteSwitch()->click();
    QCOMPARE(row->getChannelGain(1), -6.0f);
    QCOMPARE(row->getChannelMute(1), 1);

    CLOCK_TRY_VERIFY(moduleReads(processor).count(1) > readsBefore, 5000);
    QVERIFY(settle(program));
    QCOMPARE(row->getChannelGain(1), 0.0f);
    QCOMPARE(row->getChannelMute(1), 0);
    QVERIFY(boxes.toldOnce(QStringLiteral("设备拒绝了设置,")));
    QCOMPARE(processor->outputChannel(1).gain(), 0.0f);
    QCOMPARE(int(processor->outputChannel(1).mute()), 0);
}

void TestRefusedSettings::refusalAfterASlowAcknowledgement_data()
{
    QTest::addColumn<int>("refused");
    QTest::newRow("CH2 refused") << 2;
    QTest::newRow("CH3 refused") << 3;
}

// CH1's mute is acknowledged three windows late, so it is written more than once and
// answers of it are still on their way while the mutes of CH2 to CH5 follow quickly.
// Those answers are no answer to the later mutes: the refused channel alone shows the
// device's value, one box tells of it, and only CH1 (settled) and it are read again.
void TestRefusedSettings::refusalAfterASlowAcknowledgement()
{
    QFETCH(int, refused);
    Program program(1, TestClock::fastWithRealReplyWindow());
    QVERIFY(connectThroughButton(program));
    QVERIFY(settle(program));
    SimulatedProcessor* processor = program.processor();
    processor->script(SimMatch::write(1, CHANNEL_MUTE), SimReaction::late(300));
    processor->script(SimMatch::write(refused, CHANNEL_MUTE), SimReaction::refuse(), -1);
    ScriptedPrompt boxes;
    const int readsBefore = moduleReads(processor).size();

    WidgetChannel_2* row = program.window->bottom()->channelRow();
    for (int channel = 1; channel <= 5; ++channel)
        row->channelItem(channel)->muteSwitch()->click();
    CLOCK_TRY_VERIFY(moduleReads(processor).mid(readsBefore).contains(refused), 10000);
    QVERIFY(settle(program));
    QVERIFY(heartbeatsPass(program));
    int ch1Writes = 0;
    for (const SimRequest& request : processor->requests())
        ch1Writes += SimMatch::write(1, CHANNEL_MUTE).matches(request) ? 1 : 0;
    // Three on time; fewer windows pass before the answer when a busy machine holds
    // the worker up.
    QVERIFY2(ch1Writes >= 2, qPrintable(QString::number(ch1Writes)));

    for (int channel = 1; channel <= 5; ++channel) {
        const int held = processor->outputChannel(channel).mute();
        QCOMPARE(held, channel == refused ? 0 : 1);
        QCOMPARE(row->getChannelMute(channel), held);
    }
    QVERIFY(boxes.toldOnce(QStringLiteral("设备拒绝了设置,\n已显示设备中的值!")));
    QCOMPARE(moduleReads(processor).mid(readsBefore), (QList<int> { 1, refused }));
}

// The view switched to the inputs before the refused mute of output CH1 was read back:
// the record goes into the output view's cache, not onto input 1's strip, and the
// output view shows it when it is back.
void TestRefusedSettings::refusalReadBackAfterAViewSwitch()
{
    Program program;
    SimulatedProcessor* processor = program.processor();
    ChannelRecord output1 = processor->outputChannel(1);
    output1.setGain(-9.0f);
    processor->setOutputChannel(1, output1);
    QVERIFY(connectThroughButton(program));
    QVERIFY(settle(program));
    processor->script(SimMatch::write(1, CHANNEL_MUTE), SimReaction::refuse(), -1);
    ScriptedPrompt boxes;
    const int readsBefore = moduleReads(processor).size();

    Dravin_MainWindow* window = program.window.get();
    WidgetChannel_2* row = window->bottom()->channelRow();
    row->channelItem(1)->muteSwitch()->click();
    click(window->title()->ioButton());
    CLOCK_TRY_VERIFY(moduleReads(processor).mid(readsBefore).contains(1), 5000);
    QVERIFY(settle(program));
    QVERIFY(inputAndOutputMode.load());
    QCOMPARE(row->getChannelGain(1), processor->inputChannel(1).gain());
    QCOMPARE(row->getChannelMute(1), int(processor->inputChannel(1).mute()));
    ChannelRecord cached;
    cached.load(window->outputCache() + PRESET_OUTPUT_OFFSET);
    QCOMPARE(cached.gain(), -9.0f);
    QCOMPARE(int(cached.mute()), 0);
    QVERIFY(boxes.toldOnce(QStringLiteral("设备拒绝了设置,")));

    click(window->title()->ioButton());
    QVERIFY(settle(program));
    QCOMPARE(row->getChannelGain(1), -9.0f);
    QCOMPARE(row->getChannelMute(1), 0);
    QCOMPARE(int(processor->outputChannel(1).mute()), 0);
}

QTEST_MAIN(TestRefusedSettings)
#include "tst_refusedsettings.moc"
#include "support/skippingclock.h"
