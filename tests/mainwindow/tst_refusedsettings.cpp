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

    QTRY_VERIFY_WITH_TIMEOUT(moduleReads(processor).count(1) > readsBefore, 5000);
    QVERIFY(settle(program));
    QCOMPARE(row->getChannelGain(1), 0.0f);
    QCOMPARE(row->getChannelMute(1), 0);
    QVERIFY(boxes.toldOnce(QStringLiteral("设备拒绝了设置,")));
    QCOMPARE(processor->outputChannel(1).gain(), 0.0f);
    QCOMPARE(int(processor->outputChannel(1).mute()), 0);
}

QTEST_MAIN(TestRefusedSettings)
#include "tst_refusedsettings.moc"
