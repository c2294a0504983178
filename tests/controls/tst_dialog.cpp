/*
 * Checks the program's dialogs against a live event loop: window flags and styles, the title bar
 * that init builds, dragging, the result of exec and the placing over a parent. The styles are
 * loaded once, before the first test, and read back from the shared registry. Drags go through the
 * mouse helper, which hands events straight to the title label, while the exec tests queue their
 * click first, since exec returns only when the dialog has ended.
 */
#include "app/stylesheetregistry.h"
#include "controls/dialogreset.h"
#include "controls/label.h"
#include "controls/pushbutton.h"

#include "support/exposed.h"

#include <QTest>

#include <QPointer>
#include <QTimer>

namespace {

// Sends a mouse event to the title label as the window system would, at a global
// position.
void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button, const QPoint& global)
{
    // Qt lists in the held buttons the state after the event, so a release of the one button holds
    // none, while a press and a move carry it. A move names no button of its own.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    // The local point is worked out anew from the global one at each call, because a drag moves
    // the label along with its window between two events.
    QMouseEvent event(type, target->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class TestDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framelessAndStyled();
    void titleBarAcrossTheWidth();
    void dragMovesByCursorTravel_data();
    void dragMovesByCursorTravel();
    void closeButtonEndsExecWithZero();
    void confirmButtonEndsExecWithOne();
    void opensCentredOverParent();
};

void TestDialog::initTestCase()
{
    StyleSheetRegistry::instance().clear();
    StyleSheetRegistry::load();
}

void TestDialog::framelessAndStyled()
{
    Dialog dialog;
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::Dialog);
    QCOMPARE(StyleSheetRegistry::applied(&dialog), StyleSheetRegistry::instance()["WidgetDlgMain"]);
    QVERIFY(!dialog.closeButton());
}

void TestDialog::titleBarAcrossTheWidth()
{
    DialogReset dialog;
    dialog.init("  提示", 354, 166, 315, 130);
    QCOMPARE(dialog.size(), QSize(315, 130));
    QCOMPARE(dialog.titleLabel()->geometry(), QRect(0, 0, 315, 37));
    QCOMPARE(dialog.titleLabel()->text(), QString("  提示"));
    QCOMPARE(StyleSheetRegistry::applied(dialog.titleLabel()), StyleSheetRegistry::instance()["WidgetDlgTitle"]);
    PushButtonTitle* close = dialog.closeButton();
    QCOMPARE(close->geometry(), QRect(279, 9, 22, 22));
    // right() is the last column inside the button, 279 + 22 - 1 = 300, so 315 - 1 - 300 leaves 14
    // free columns.
    QCOMPARE(dialog.width() - 1 - close->geometry().right(), 14);
    QCOMPARE(StyleSheetRegistry::applied(close), StyleSheetRegistry::instance()["WidgetDlgClose"]);
    QVERIFY(close->text().isEmpty());

    // The bar does not follow a later size.
    dialog.resize(400, 200);
    QCOMPARE(dialog.titleLabel()->width(), 315);
}

void TestDialog::dragMovesByCursorTravel_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void TestDialog::dragMovesByCursorTravel()
{
    QFETCH(int, buttonValue);
    const Qt::MouseButton button = Qt::MouseButton(buttonValue);
    DialogReset dialog;
    dialog.init("  提示", 0, 0, 315, 130);
    dialog.move(100, 100);
    QVERIFY(showExposed(&dialog));
    // Read back after showing instead of assuming 100, 100, as a window system may place the
    // window elsewhere.
    const QPoint start = dialog.pos();
    Label* title = dialog.titleLabel();

    QPoint cursor = title->mapToGlobal(QPoint(50, 10));
    mouse(title, QEvent::MouseButtonPress, button, cursor);
    cursor += QPoint(30, 20);
    mouse(title, QEvent::MouseMove, button, cursor);
    QCOMPARE(dialog.pos(), start + QPoint(30, 20));
    // Far outside the label: the moves still go to it, and the window follows.
    cursor += QPoint(-200, 300);
    mouse(title, QEvent::MouseMove, button, cursor);
    // The travel counts from the press: 30 - 200 = -170 across and 20 + 300 = 320 down.
    QCOMPARE(dialog.pos(), start + QPoint(-170, 320));
    mouse(title, QEvent::MouseButtonRelease, button, cursor);

    // After the release a move changes nothing.
    mouse(title, QEvent::MouseMove, button, cursor + QPoint(40, 40));
    QCOMPARE(dialog.pos(), start + QPoint(-170, 320));
}

void TestDialog::closeButtonEndsExecWithZero()
{
    DialogReset* dialog = new DialogReset;
    dialog->init("  提示", 0, 0, 315, 130);
    // A zero timer fires once the loop inside exec runs; a click written after exec would not be
    // reached.
    QTimer::singleShot(0, dialog, [dialog] { dialog->closeButton()->click(); });
    QCOMPARE(dialog->exec(), 0);
    QVERIFY(!dialog->isVisible());
    delete dialog;
}

void TestDialog::confirmButtonEndsExecWithOne()
{
    QPointer<DialogReset> dialog = new DialogReset;
    PushButtonSystem* confirm = new PushButtonSystem(dialog);
    confirm->init("确认", 40, 140, 100, 30, StyleSheetRegistry::instance()["WidgetDlgButton"]);
    connect(confirm, &QPushButton::clicked, dialog.data(), &QDialog::accept);
    dialog->init("  提示", 0, 0, 315, 194);
    QTimer::singleShot(0, confirm, [confirm] { QTest::mouseClick(confirm, Qt::LeftButton); });
    QCOMPARE(dialog->exec(), 1);
    dialog->deleteLater();
    // deleteLater acts only when an event loop gets control, so the macro runs one for up to five
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), 5000);
}

void TestDialog::opensCentredOverParent()
{
    QWidget window;
    // Inside the offscreen screen, which a dialog is kept within.
    window.setGeometry(60, 40, 640, 480);
    QVERIFY(showExposed(&window));

    DialogReset* dialog = new DialogReset(&window);
    dialog->init("  提示", 354, 166, 315, 130);
    QVERIFY(showExposed(dialog));
    const QPoint offset = dialog->geometry().center() - window.geometry().center();
    // Centres are rounded to whole pixels, so a few pixels of difference pass.
    QVERIFY2(qAbs(offset.x()) <= 3 && qAbs(offset.y()) <= 3, qPrintable(QString("off by %1, %2").arg(offset.x()).arg(offset.y())));
    QVERIFY(dialog->pos() != QPoint(354, 166));
}

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
