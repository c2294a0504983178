// Losing the link, or never getting it: what the user is told.

#include "mainwindowtest.h"

#include "app/uiglobalconfig.h"
#include "controls/pushbuttonconnect.h"
#include "device/attributetable.h"
#include "mainwindow/widgettitle_2.h"

using namespace mwtest;

namespace {

constexpr int LINK_TIMEOUT_MS = 20000;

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
};

void TestLinkLoss::heartbeatTimeoutShowsTheMessage()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    ModalWatcher boxes;
    silenceHeartbeat(program.processor());

    WidgetTitle_2* title = program.window->title();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, LINK_TIMEOUT_MS);
    QVERIFY(boxes.allTexts().contains(QStringLiteral("连接超时!")));
    QCOMPARE(title->connectButton()->state(), int(PushButtonConnect::STATE_DISCONNECTED));
    QCOMPARE(title->connectButton()->text(), QStringLiteral("未连接"));
}

void TestLinkLoss::heartbeatTimeoutInUpgradeModeShowsNoMessage()
{
    Program program;
    QVERIFY(connectThroughButton(program));
    ModalWatcher boxes;
    UIGlobalConfig::instance()->setUpgradeMode(true);
    silenceHeartbeat(program.processor());

    WidgetTitle_2* title = program.window->title();
    QTRY_VERIFY_WITH_TIMEOUT(title->connectButton()->state() == PushButtonConnect::STATE_DISCONNECTED,
                             LINK_TIMEOUT_MS);
    QTest::qWait(300);
    QCOMPARE(boxes.count(), 0);
}

void TestLinkLoss::failedConnectShowsTheMessage()
{
    // The processor vanishes between the scan and the click.
    Program program;
    program.bus.setOpenFails(0, true);
    ModalWatcher boxes;
    program.window->title()->connectButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.count(), 1, LINK_TIMEOUT_MS);
    QVERIFY(boxes.allTexts().contains(QStringLiteral("连接设备失败!")));
    QVERIFY(!program.window->title()->isConnected());
}

QTEST_MAIN(TestLinkLoss)
#include "tst_linkloss.moc"
