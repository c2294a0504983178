// Reading the device's settings when its replies come late or cut short: what the
// user is told, and what the screens then make of a preset file.

#include "mainwindowtest.h"

#include "channels/widgetchannel_2.h"
#include "controls/dialogreset.h"
#include "device/attributetable.h"
#include "device/transport/communicationworker.h"
#include "eq/curvedatamanager.h"
#include "eq/curveinfo.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgettitle_2.h"

using namespace mwtest;

namespace {

} // namespace

class TestReadFailure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void cleanup() { inputAndOutputMode = false; }
    void lateDeviceReadsWhole();
    void cutRepliesTellOnce();
    void switchedViewKeepsItsOwnChannels_data();
    void switchedViewKeepsItsOwnChannels();
};

// Replies one and a half reply windows late: each request is sent again and taken by
// its own reply, the replies of the resends by none (a settle read follows each). Both
// views read whole, nothing to tell, and a preset file can be made of the screens.
void TestReadFailure::lateDeviceReadsWhole()
{
    // A heartbeat, sent twice and settled, within one link period.
    Program program;
    program.processor()->script(SimMatch::any(), SimReaction::late(3 * TestClock::fast().replyWindowMs / 2), -1);
    Dravin_MainWindow* window = program.window.get();
    ScriptedPrompt boxes;
    QVERIFY(connectThroughButton(program, 2 * WAIT_LIMIT_MS));
    window->title()->ioButton()->click();
    CLOCK_TRY_VERIFY(window->inputCacheComplete(), 2 * WAIT_LIMIT_MS);
    QVERIFY(settle(program));
    QCOMPARE(boxes.count(), 0);
    QVERIFY(window->outputCacheComplete());
    QVERIFY(window->title()->inputCacheComplete() && window->title()->outputCacheComplete());
}

// Module records cut short: read once more, then the user is told once; the screens
// of the missing channels keep no device values and make no preset file.
void TestReadFailure::cutRepliesTellOnce()
{
    Program program;
    uint8_t module = 0;
    uint8_t address = 0;
    attributeTableRow(Melkar_System_ReadModule, &module, &address);
    ChannelRecord record = program.processor()->outputChannel(3);
    record.setGain(-7.0f);
    program.processor()->setOutputChannel(3, record);
    // Past the system record's fixed part, short of every channel record.
    program.processor()->script(SimMatch::read(module, address), SimReaction::truncated(150), -1);
    ScriptedPrompt boxes;
    WidgetTitle_2* title = program.window->title();
    title->connectButton()->click();
    CLOCK_TRY_COMPARE(boxes.count(), 1, 2 * WAIT_LIMIT_MS);
    QVERIFY(settle(program));
    QVERIFY(boxes.toldOnce(QStringLiteral("读取设备数据失败!")));
    QCOMPARE(boxes.text(), QStringLiteral("读取设备数据失败!\n未读取: 系统, CH1~CH16"));
    // The link holds; the button shows it once its second is over.
    CLOCK_TRY_VERIFY(title->isConnected(), 5000);
    QCOMPARE(program.window->bottom()->channelRow()->getChannelGain(3), 0.0f);
    QVERIFY(!program.window->outputCacheComplete());
    // Every module was read twice, no more: each read with its four sends.
    QCOMPARE(moduleReads(program.processor()).count(3), 2 * MAX_SENDS);
}

void TestReadFailure::switchedViewKeepsItsOwnChannels_data()
{
    QTest::addColumn<bool>("backToOutputs");
    QTest::addColumn<bool>("linkLost");  // the device falls silent at the channel

    QTest::newRow("back to the outputs, read before") << true << false;
    QTest::newRow("to the inputs, never read") << false << false;
    QTest::newRow("back to the outputs, link lost") << true << true;
}

// A channel whose record a view switch could not get does not go on showing the other
// view's settings: it shows what it showed in this view before (as the screens started,
// in a view never read), and the box names it. A link lost in the read leaves the
// channels not read so too, and its own box tells of it.
void TestReadFailure::switchedViewKeepsItsOwnChannels()
{
    QFETCH(bool, backToOutputs);
    QFETCH(bool, linkLost);

    Program program;
    SimulatedProcessor* processor = program.processor();
    ChannelRecord output = processor->outputChannel(9);
    output.setGain(-9.5f);
    processor->setOutputChannel(9, output);
    ChannelRecord input = processor->inputChannel(9);
    input.setGain(-9.3f);
    CrossoverSettings crossover = input.crossover();
    crossover.setHighPass({ 120.0f, 1, 0 });
    input.setCrossover(crossover);
    processor->setInputChannel(9, input);

    Dravin_MainWindow* window = program.window.get();
    WidgetTitle_2* title = window->title();
    WidgetChannel_2* row = window->bottom()->channelRow();
    QVERIFY(connectThroughButton(program));
    QCOMPARE(row->getChannelGain(9), -9.5f);
    if (backToOutputs) {
        title->ioButton()->click();
        CLOCK_TRY_VERIFY(window->inputCacheComplete(), WAIT_LIMIT_MS);
        QCOMPARE(row->getChannelGain(9), -9.3f);
    }
    // Every read of the channel is cut short, or left unanswered, from here on.
    processor->script(SimMatch::moduleRead(backToOutputs ? 9 : 0x88),
                      linkLost ? SimReaction::silent() : SimReaction::truncated(100), -1);
    ScriptedPrompt boxes;
    title->ioButton()->click();
    CLOCK_TRY_COMPARE(boxes.count(), 1, WAIT_LIMIT_MS);
    QVERIFY(settle(program));

    if (linkLost) {
        QVERIFY(boxes.toldOnce(QStringLiteral("连接超时!")));
    } else {
        QVERIFY(boxes.toldOnce(QStringLiteral("读取设备数据失败!")));
        QCOMPARE(boxes.text(), QStringLiteral("读取设备数据失败!\n未读取: ")
                                               + (backToOutputs ? QStringLiteral("CH9") : QStringLiteral("Low-1")));
    }
    const float shownGain = backToOutputs ? -9.5f : 0.0f;
    QCOMPARE(row->getChannelGain(9), shownGain);
    QCOMPARE(CurveDataManager::instance()->getPoint(9, HIGH_PASS_POINT_KEY)->freq, 19.6f);
    QCOMPARE(title->isConnected(), !linkLost);
}

QTEST_MAIN(TestReadFailure)
#include "tst_readfailure.moc"
#include "support/skippingclock.h"
