// Reading the device's settings when its replies come late or cut short: what the
// user is told, and what the screens then make of a preset file.

#include "mainwindowtest.h"

#include "channels/widgetchannel_2.h"
#include "device/attributetable.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgettitle_2.h"

using namespace mwtest;

namespace {

constexpr int LINK_TIMEOUT_MS = 20000;

} // namespace

class TestReadFailure : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void lateDeviceTellsOnce();
    void cutRepliesTellOnce();
};

// Replies 150 ms late answer the wrong reads, whose records are all dropped: after one
// more read the user is told, once, and no preset file can be made of the screens.
void TestReadFailure::lateDeviceTellsOnce()
{
    Program program;
    program.processor()->script(SimMatch::any(), SimReaction::late(150), -1);
    ModalWatcher boxes;
    WidgetTitle_2* title = program.window->title();
    title->connectButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 2 * LINK_TIMEOUT_MS);
    QVERIFY(toldOnce(boxes, QStringLiteral("读取设备数据失败!")));
    QVERIFY(!program.window->outputCacheComplete());
    QVERIFY(!title->outputCacheComplete());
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
    program.processor()->script(SimMatch::read(module, address), SimReaction::truncated(100), -1);
    ModalWatcher boxes;
    WidgetTitle_2* title = program.window->title();
    title->connectButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, 2 * LINK_TIMEOUT_MS);
    QVERIFY(toldOnce(boxes, QStringLiteral("读取设备数据失败!")));
    QVERIFY(title->isConnected());
    QCOMPARE(program.window->bottom()->channelRow()->getChannelGain(3), 0.0f);
    QVERIFY(!program.window->outputCacheComplete());
    // Every module was read twice, no more.
    QCOMPARE(moduleReads(program.processor()).count(3), 2);
}

QTEST_MAIN(TestReadFailure)
#include "tst_readfailure.moc"
