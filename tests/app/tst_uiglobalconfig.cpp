#include "app/uiglobalconfig.h"

#include "support/exposed.h"
#include "support/skippingclock.h"

#include <QTest>

#include <QApplication>
#include <QLineEdit>

// Focus chains over line edits in one shown, active window.
class TestUIGlobalConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase()
    {
        delete m_config;
        delete m_window;
    }
    void init();

    void rightWrapsLeftWrapsBack();
    void emptyChainDoesNothing();
    void focusInOutsideChainRestartsAtZero();
    void rowsAreChainedColumnByColumn();
    void routeChainFollowsMixerSourceType();
    void routeChainGetsBottomEditorsOnlyWhenSelectedAgain();
    void appendToUnknownPageCreatesNoPage();
    void standInGivesItsPlacesToItsEditors();
    void upgradeModeHoldEndsWithLinkNewsOrTime();

private:
    QWidget* focused() const { return QApplication::focusWidget(); }
    QList<QWidget*> edits(int from, int count) const { return m_edits.mid(from, count); }

    QWidget* m_window = nullptr;
    QList<QWidget*> m_edits;
    QWidget* m_outside = nullptr;
    UIGlobalConfig* m_config = nullptr;
};

void TestUIGlobalConfig::initTestCase()
{
    m_window = new QWidget;
    for (int i = 0; i < 12; ++i) {
        auto* edit = new QLineEdit(m_window);
        edit->setObjectName(QString("edit%1").arg(i));
        edit->move(0, 24 * i);
        m_edits.append(edit);
    }
    m_outside = new QLineEdit(m_window);
    m_outside->setObjectName("outside");
    QVERIFY(showActive(m_window));
}

void TestUIGlobalConfig::init()
{
    delete m_config;
    m_config = new UIGlobalConfig;
    m_outside->setFocus();
    QCOMPARE(focused(), m_outside);
}

void TestUIGlobalConfig::rightWrapsLeftWrapsBack()
{
    m_config->setFocusPage(1, edits(0, 3));
    m_config->activateFocusPage(1);
    QCOMPARE(focused(), m_edits[0]);

    m_config->focusNext();
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[2]);
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[0]);
    m_config->focusPrevious();
    QCOMPARE(focused(), m_edits[2]);
    m_config->focusPrevious();
    QCOMPARE(focused(), m_edits[1]);
}

void TestUIGlobalConfig::emptyChainDoesNothing()
{
    m_config->setFocusPage(1, edits(0, 3));
    m_config->activateFocusPage(7);   // never registered
    QCOMPARE(focused(), m_outside);
    m_config->focusNext();
    m_config->focusPrevious();
    QCOMPARE(focused(), m_outside);

    // The activation registered page 7 with an empty chain.
    m_config->appendToAllFocusPages({m_edits[5]});
    m_config->activateFocusPage(7);
    QCOMPARE(focused(), m_edits[5]);
}

void TestUIGlobalConfig::focusInOutsideChainRestartsAtZero()
{
    m_config->setFocusPage(2, edits(0, 3));
    m_config->activateFocusPage(2);
    m_config->setCurrentFocusWidget(m_edits[2]);
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[0]);

    m_config->setCurrentFocusWidget(m_outside);
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[1]);
}

void TestUIGlobalConfig::rowsAreChainedColumnByColumn()
{
    m_config->appendFocusRow(edits(0, 3), false);
    m_config->appendFocusRow(edits(3, 3), true);
    m_config->storeFocusPage(4);
    m_config->appendToFocusPage(4, {m_edits[9]});

    // A second page built after the store starts from empty columns.
    m_config->appendFocusRow(edits(6, 3), true);
    m_config->storeFocusPage(5);

    m_config->activateFocusPage(4);
    QList<QWidget*> order{focused()};
    for (int i = 0; i < 6; ++i) {
        m_config->focusNext();
        order.append(focused());
    }
    QCOMPARE(order, QList<QWidget*>({m_edits[0], m_edits[3], m_edits[1], m_edits[4], m_edits[2], m_edits[5],
                                     m_edits[9]}));

    m_config->activateFocusPage(5);
    QCOMPARE(focused(), m_edits[6]);
    m_config->focusPrevious();
    QCOMPARE(focused(), m_edits[8]);
}

void TestUIGlobalConfig::routeChainFollowsMixerSourceType()
{
    m_config->setFocusPage(1, edits(0, 2));
    m_config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE, edits(2, 2));
    m_config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE_2, edits(4, 2));
    m_config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE_3, edits(6, 2));
    m_config->selectRouteFocusPage(0);

    // Selecting while a channel page is current leaves its chain current.
    m_config->activateFocusPage(1);
    m_config->selectRouteFocusPage(2);
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[1]);

    m_config->activateFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE);
    QCOMPARE(focused(), m_edits[6]);

    // While the routing page is shown a new type becomes current at position 0,
    // the focus itself staying where it is.
    m_config->selectRouteFocusPage(1);
    QCOMPARE(focused(), m_edits[6]);
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[5]);

    // Another type keeps the chain but still restarts it.
    m_config->selectRouteFocusPage(3);
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[5]);

    // Hiding the routing page goes back to the channel page's chain.
    m_config->activateFocusPage(1);
    QCOMPARE(focused(), m_edits[0]);
}

void TestUIGlobalConfig::routeChainGetsBottomEditorsOnlyWhenSelectedAgain()
{
    QWidget* bottom = m_edits[11];
    m_config->setFocusPage(1, edits(0, 2));
    m_config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE, edits(2, 2));
    m_config->selectRouteFocusPage(0);
    m_config->appendToAllFocusPages({bottom});

    m_config->activateFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE);
    m_config->focusPrevious();
    QCOMPARE(focused(), m_edits[3]);

    m_config->selectRouteFocusPage(0);
    m_config->focusPrevious();
    QCOMPARE(focused(), bottom);

    m_config->activateFocusPage(1);
    m_config->focusPrevious();
    QCOMPARE(focused(), bottom);
}

void TestUIGlobalConfig::appendToUnknownPageCreatesNoPage()
{
    m_config->appendToFocusPage(9, {m_edits[0]});
    m_config->appendToAllFocusPages({m_edits[1]});
    m_config->activateFocusPage(9);
    QCOMPARE(focused(), m_outside);
}

// A panel stands in the chains for its three editors until it makes them: rows still
// being collected, chains stored, the current one and the routing one.
void TestUIGlobalConfig::standInGivesItsPlacesToItsEditors()
{
    QWidget* standIn = m_edits[11];
    m_config->appendFocusRow(edits(0, 3), false);
    m_config->appendFocusRow({ standIn, standIn, standIn }, false);
    m_config->replaceFocusStandIn(standIn, edits(3, 3));
    m_config->appendFocusRow({ m_edits[6], standIn, m_edits[8] }, true);
    m_config->storeFocusPage(4);
    m_config->setFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE, { m_edits[9], standIn });
    m_config->selectRouteFocusPage(0);
    m_config->replaceFocusStandIn(standIn, { m_edits[7], m_edits[10] });

    m_config->activateFocusPage(4);
    QList<QWidget*> order{ focused() };
    for (int i = 0; i < 8; ++i) {
        m_config->focusNext();
        order.append(focused());
    }
    QCOMPARE(order, QList<QWidget*>({ m_edits[0], m_edits[3], m_edits[6], m_edits[1], m_edits[4], m_edits[7],
                                      m_edits[2], m_edits[5], m_edits[8] }));
    m_config->activateFocusPage(UIGlobalConfig::ROUTE_FOCUS_PAGE);
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[7]);
    // Nothing is left of the stand-in, and an empty list changes nothing.
    m_config->replaceFocusStandIn(m_edits[7], {});
    m_config->focusNext();
    QCOMPARE(focused(), m_edits[9]);
}

// After an upgrade of the linked processor the mode outlasts the upgrade until the
// main window hears of the link, or the hold's time is up.
void TestUIGlobalConfig::upgradeModeHoldEndsWithLinkNewsOrTime()
{
    m_config->setLinkUp(true);
    m_config->setUpgradeMode(true);
    m_config->holdUpgradeModeUntilLinkLoss(60000);
    m_config->setUpgradeMode(false);
    QVERIFY(m_config->isUpgradeMode());
    m_config->setLinkUp(false);
    QVERIFY(!m_config->isUpgradeMode());
    QVERIFY(!m_config->isLinkUp());

    SkippingClock::install();
    m_config->holdUpgradeModeUntilLinkLoss(500);
    SkippingClock::letPass(400);
    QVERIFY(m_config->isUpgradeMode());
    SkippingClock::letPass(100);
    QVERIFY(!m_config->isUpgradeMode());
}

QTEST_MAIN(TestUIGlobalConfig)
#include "tst_uiglobalconfig.moc"
