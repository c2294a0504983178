/*
 * Checks how a Widget panel re-places its direct children when it is resized. A test sets up the
 * geometry, calls captureRatios() to record each child's place as fractions of the panel's current
 * size, then resizes the panel and compares whole-pixel rectangles. Order matters: the panel's
 * size and the children's geometry must be set before the capture, since the fractions refer to
 * that moment. Further tests cover children without a record, child windows, fonts and the painted
 * background.
 */
#include "controls/dialog.h"
#include "controls/widget.h"

#include "support/exposed.h"

#include <QTest>

#include <QFont>
#include <QFontInfo>

// The proportional re-layout of the panel base. Panels sit inside a shown host, so
// that every resize reaches them at once.
class TestWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after every test function, and for each data row
    // too, so a test starts with a new host.
    void init();
    void cleanup();
    void childFollowsFractions_data();
    void childFollowsFractions();
    void sameSizeRestoresMovedChild();
    void lateChildKeepsPlaceThenFollows();
    void grandchildrenOfPlainContainerStay();
    void childPanelsFollowTheirOwnParent();
    void topLevelChildKeepsItsPlace();
    void zeroSizeTakesNoRatios();
    void fontsKeepTheirSize();
    void styleSheetPaintsThePanel();

private:
    Widget* makePanel(const QSize& size);

    // Owns the panels through the parent relation, so the tests delete nothing themselves.
    QWidget* m_host = nullptr;
};

void TestWidget::init()
{
    m_host = new QWidget;
    m_host->resize(1400, 900);
    QVERIFY(showExposed(m_host));
}

void TestWidget::cleanup()
{
    delete m_host;
    m_host = nullptr;
}

Widget* TestWidget::makePanel(const QSize& size)
{
    Widget* panel = new Widget(m_host);
    panel->resize(size);
    // A child added to a parent that is already visible stays hidden until shown, and a hidden
    // widget gets its resize event only on show.
    panel->show();
    return panel;
}

void TestWidget::childFollowsFractions_data()
{
    QTest::addColumn<QSize>("newSize");
    QTest::addColumn<QRect>("expected");
    // The child's fractions are 1/4 and 1/10 for its position, 1/2 and 1/20 for its size.
    QTest::newRow("same size") << QSize(1200, 700) << QRect(300, 70, 600, 35);
    QTest::newRow("half, 17.5 rounds up") << QSize(600, 350) << QRect(150, 35, 300, 18);
    QTest::newRow("wider") << QSize(1500, 700) << QRect(375, 70, 750, 35);
    // 1001 wide gives 250.25 and 500.5, so 250 and 501; 333 high gives 33.3 and 16.65, so 33 and
    // 17.
    QTest::newRow("odd") << QSize(1001, 333) << QRect(250, 33, 501, 17);
}

void TestWidget::childFollowsFractions()
{
    QFETCH(QSize, newSize);
    QFETCH(QRect, expected);

    Widget* panel = makePanel(QSize(1200, 700));
    QWidget* child = new QWidget(panel);
    child->setGeometry(300, 70, 600, 35);
    panel->captureRatios();

    panel->resize(newSize);
    QCOMPARE(child->geometry(), expected);
    // Back at the first size, the child is where it started.
    panel->resize(1200, 700);
    // Rounding must not add up. Fractions retaken from the rounded 501 of 1001 would give a width
    // of 601 here, so the first ones have to be kept.
    QCOMPARE(child->geometry(), QRect(300, 70, 600, 35));
}

void TestWidget::sameSizeRestoresMovedChild()
{
    Widget* panel = makePanel(QSize(1200, 700));
    QWidget* child = new QWidget(panel);
    child->setGeometry(300, 70, 600, 35);
    panel->captureRatios();

    child->setGeometry(10, 10, 50, 50);
    // A resize that changes nothing still re-places the children.
    QResizeEvent event(panel->size(), panel->size());
    // Sent by hand, because resize() to the current size produces no event.
    QCoreApplication::sendEvent(panel, &event);
    QCOMPARE(child->geometry(), QRect(300, 70, 600, 35));
}

void TestWidget::lateChildKeepsPlaceThenFollows()
{
    Widget* panel = makePanel(QSize(1200, 700));
    panel->captureRatios();
    QWidget* late = new QWidget(panel);
    late->setGeometry(100, 100, 200, 100);

    panel->resize(1000, 500);
    // The child had no fractions when this resize came, so it is left in place and recorded
    // against the new size.
    QCOMPARE(late->geometry(), QRect(100, 100, 200, 100));
    // Its fractions were taken against 1000 x 500.
    panel->resize(500, 250);
    // Halved from there: 100 of 1000 is 1/10, so x is 50, and 100 of 500 is 1/5, so y is 50.
    QCOMPARE(late->geometry(), QRect(50, 50, 100, 50));
}

void TestWidget::grandchildrenOfPlainContainerStay()
{
    Widget* panel = makePanel(QSize(1200, 700));
    QWidget* container = new QWidget(panel);
    container->setGeometry(0, 0, 600, 350);
    QWidget* grandchild = new QWidget(container);
    grandchild->setGeometry(100, 100, 100, 50);
    panel->captureRatios();

    panel->resize(600, 350);
    QCOMPARE(container->geometry(), QRect(0, 0, 300, 175));
    // The container has shrunk, but a plain QWidget does not re-lay its own children.
    QCOMPARE(grandchild->geometry(), QRect(100, 100, 100, 50));
}

void TestWidget::childPanelsFollowTheirOwnParent()
{
    Widget* panel = makePanel(QSize(1200, 700));
    Widget* inner = new Widget(panel);
    inner->setGeometry(0, 0, 600, 350);
    QWidget* grandchild = new QWidget(inner);
    grandchild->setGeometry(100, 100, 100, 50);
    // Shown, as it would be with its window; a hidden panel gets its resize on show.
    inner->show();
    panel->captureRatios();

    panel->resize(600, 350);
    QCOMPARE(inner->geometry(), QRect(0, 0, 300, 175));
    // The inner panel re-places its child on its own resize: 100 of 600 becomes 50 of 300.
    QCOMPARE(grandchild->geometry(), QRect(50, 50, 50, 25));
}

void TestWidget::topLevelChildKeepsItsPlace()
{
    Widget* panel = makePanel(QSize(1200, 700));
    Dialog* dialog = new Dialog(panel);
    dialog->setGeometry(400, 300, 315, 130);
    QWidget* child = new QWidget(panel);
    child->setGeometry(300, 70, 600, 35);
    panel->captureRatios();
    // The dialog is a child of the panel but also a window with a screen position, so it gets no
    // record.
    QVERIFY(!radioUserData(dialog));

    panel->resize(600, 350);
    QCOMPARE(dialog->geometry(), QRect(400, 300, 315, 130));
    QCOMPARE(child->geometry(), QRect(150, 35, 300, 18));
}

void TestWidget::zeroSizeTakesNoRatios()
{
    Widget* panel = makePanel(QSize(0, 700));
    QWidget* child = new QWidget(panel);
    child->setGeometry(30, 40, 50, 60);
    // With a width of zero, fractions would mean a division by zero.
    panel->captureRatios();
    QVERIFY(!radioUserData(child));

    // Still no size to take fractions of: the child keeps its geometry and no record.
    panel->resize(1200, 0);
    QVERIFY(!radioUserData(child));
    QCOMPARE(child->geometry(), QRect(30, 40, 50, 60));

    // The first real size gives the child its fractions.
    panel->resize(300, 400);
    QVERIFY(radioUserData(child));
    QCOMPARE(child->geometry(), QRect(30, 40, 50, 60));
    // Twice the 300 x 400 at which the fractions were taken, so each number doubles.
    panel->resize(600, 800);
    QCOMPARE(child->geometry(), QRect(60, 80, 100, 120));
}

void TestWidget::fontsKeepTheirSize()
{
    Widget* panel = makePanel(QSize(1200, 700));
    QWidget* child = new QWidget(panel);
    QFont font = child->font();
    font.setPixelSize(14);
    child->setFont(font);
    child->setGeometry(300, 70, 600, 35);
    panel->captureRatios();
    QCOMPARE(radioUserData(child)->pixelSize, 14);
    QCOMPARE(radioUserData(child)->originalWidth, 600);

    panel->resize(600, 350);
    // The panel is at half size, yet the font keeps the recorded 14 pixels.
    QCOMPARE(QFontInfo(child->font()).pixelSize(), 14);
}

void TestWidget::styleSheetPaintsThePanel()
{
    Widget* panel = makePanel(QSize(40, 30));
    panel->setStyleSheet("Widget{background-color:#c83214;}");
    const QImage image = panel->grab().toImage();
    // A plain QWidget subclass does not draw a style sheet's background unless it is made to, so
    // the centre pixel proves that the panel does.
    QCOMPARE(image.pixelColor(20, 15), QColor(0xc8, 0x32, 0x14));
}

QTEST_MAIN(TestWidget)
#include "tst_widget.moc"
