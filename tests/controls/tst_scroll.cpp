/*
 * Drives two scrolling lists: a vertical one that moves in fixed steps or by the wheel, and a
 * horizontal one that follows its scroll bar. A fresh host with a vertical list of 16 toggles is
 * built before each test function or data row and deleted after it. The checks compare the list's
 * offset, which counts in unscaled units, with the position of the content widget, which is where
 * the items really sit.
 */
#include "controls/controltest.h"
#include "controls/widgetscroll.h"
#include "controls/widgetscroll2.h"

#include "support/exposed.h"

#include <QTest>

#include <QScrollBar>

using controltest::wheel;

class TestScroll : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void itemsStackedInTheContent();
    void stepsStopAtTheEnds();
    void wheelScrolls_data();
    void wheelScrolls();
    void shortContentDoesNotMove();
    void offsetKeptAcrossResize();
    void horizontalListFollowsItsBar();

private:
    QWidget* m_host = nullptr;
    WidgetScroll2* m_list = nullptr;
};

// The main window's channel list: 35 x 160 holding 16 toggles.
void TestScroll::init()
{
    m_host = new QWidget;
    m_list = new WidgetScroll2(m_host);
    m_list->setGeometry(985, 80, 35, 160);
    for (int channel = 1; channel <= 16; ++channel) {
        QWidget* toggle = new QWidget;
        toggle->resize(35, 13);
        m_list->addItem(channel, toggle);
    }
    m_host->resize(1200, 700);
    QVERIFY(showExposed(m_host));
}

void TestScroll::cleanup()
{
    // The lists are children of the host and are deleted with it; init sets m_list anew before the
    // next test.
    delete m_host;
    m_host = nullptr;
}

void TestScroll::itemsStackedInTheContent()
{
    QCOMPARE(m_list->content()->geometry(), QRect(0, 0, 35, 300));
    QCOMPARE(m_list->itemAt(0)->parentWidget(), static_cast<QWidget*>(m_list->content()));
    QCOMPARE(m_list->itemAt(0)->pos(), QPoint(0, 0));
    // Index 15 at 210 means 14 pixels an item: the toggle's height of 13 and a gap of one.
    QCOMPARE(m_list->itemAt(15)->pos(), QPoint(0, 210));
    QVERIFY(!m_list->itemAt(16));
    QVERIFY(!m_list->itemAt(-1));
}

void TestScroll::stepsStopAtTheEnds()
{
    // Up from the top does nothing.
    m_list->scrollUp();
    QCOMPARE(m_list->offset(), 0);
    for (int step = 1; step <= 16; ++step) {
        m_list->scrollDown();
        QCOMPARE(m_list->offset(), -5 * step);
        QCOMPARE(m_list->content()->y(), -5 * step);
    }
    // Sixteen steps of 5 reached the end at -80, so a seventeenth changes neither figure.
    m_list->scrollDown();
    QCOMPARE(m_list->offset(), -80);
    QCOMPARE(m_list->content()->y(), -80);

    m_list->scrollUp();
    QCOMPARE(m_list->offset(), -75);
    QCOMPARE(m_list->content()->y(), -75);
}

void TestScroll::wheelScrolls_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("offset");
    QTest::newRow("down") << -120 << -15;
    QTest::newRow("zero scrolls down") << 0 << -15;
    QTest::newRow("up") << 120 << -5;
}

void TestScroll::wheelScrolls()
{
    QFETCH(int, delta);
    QFETCH(int, offset);
    // Two steps down give -10, which leaves room both ways: one notch down ends at -15, one up at
    // -5.
    m_list->scrollDown();
    m_list->scrollDown();
    wheel(m_list, delta);
    QCOMPARE(m_list->offset(), offset);
    QCOMPARE(m_list->content()->y(), offset);
}

void TestScroll::shortContentDoesNotMove()
{
    WidgetScroll2* list = new WidgetScroll2(m_host);
    list->setGeometry(0, 0, 35, 250);
    list->show();
    list->scrollDown();
    // An empty list still counts the step in its offset, but its content stays at the top.
    QCOMPARE(list->offset(), -5);
    QCOMPARE(list->content()->y(), 0);
}

void TestScroll::offsetKeptAcrossResize()
{
    m_list->scrollDown();
    m_list->scrollDown();
    m_list->scrollDown();
    // Has to come before the resize, while the list is still 160 high; growing to 320 then gives
    // the factor 2 used below.
    m_list->captureRatios();

    // Twice the height: the content is 600 high, 280 more than the list.
    m_list->resize(35, 320);
    QCOMPARE(m_list->offset(), -15);
    QCOMPARE(m_list->content()->height(), 600);
    QCOMPARE(m_list->content()->y(), -15 * 2);
    // A step stays 5 in the offset, from -15 to -10, and moves the doubled content by 10 pixels.
    m_list->scrollUp();
    QCOMPARE(m_list->content()->y(), -10 * 2);
}

void TestScroll::horizontalListFollowsItsBar()
{
    WidgetScroll* list = new WidgetScroll(m_host);
    list->resize(910, 60);
    QWidget* content = new QWidget;
    content->resize(1510, 50);
    list->setContentWidget(content);
    QCOMPARE(content->parentWidget(), static_cast<QWidget*>(list));
    QCOMPARE(content->pos(), QPoint(0, 10));
    QCOMPARE(list->scrollBar()->geometry(), QRect(0, 0, 910, 10));

    list->scrollBar()->setValue(50);
    QCOMPARE(list->offset(), -50);
    // The content is 1510 - 910 = 600 wider than the list, so a bar value of 50 shifts it by half
    // of that, 300. The offset is the bar's value negated, not the pixels moved.
    QCOMPARE(content->pos(), QPoint(-300, 10));
}

QTEST_MAIN(TestScroll)
#include "tst_scroll.moc"
