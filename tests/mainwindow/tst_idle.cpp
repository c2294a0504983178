// The window while the user does nothing: no control holds the keyboard focus that the
// user did not give it, and nothing is drawn again while no value changes. Counted, not
// timed.

#include "mainwindowtest.h"

#include "app/uiglobalconfig.h"
#include "channels/widgetchannel_2.h"
#include "controls/lineeditnum.h"
#include "eq/widgettop_2.h"
#include "mainwindow/widgetbottom_2.h"
#include "mainwindow/widgettitle_2.h"

#include <QApplication>
#include <QWidget>

using namespace mwtest;

namespace {

// The paints of every widget, by class name.
class PaintCounter : public QObject
{
public:
    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

    QStringList painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType())
            painted.append(QString::fromLatin1(watched->metaObject()->className()));
        return QObject::eventFilter(watched, event);
    }
};

// A control of the window with the keyboard focus, or none.
QWidget* focusedControl(const QWidget* window)
{
    QWidget* focused = QApplication::focusWidget();
    return focused && focused != window ? focused : nullptr;
}

// Until everything shown is drawn.
void drawnThrough(QWidget* window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestIdle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { loadResources(); }
    void noControlTakesTheFocusUnasked();
    void startRefreshWithoutPictureDrawsNothing();
    void nothingRepaintsWhileNothingChanges_data();
    void nothingRepaintsWhileNothingChanges();
};

void TestIdle::noControlTakesTheFocusUnasked()
{
    Program program;
    Dravin_MainWindow* window = program.window.get();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    drawnThrough(window);
    CLOCK_TRY_VERIFY(window->deferredStartDone(), 5000);
    QCOMPARE(focusedControl(window), nullptr);

    // Another page, the routing page and back: still none.
    WidgetChannel_2* row = window->bottom()->channelRow();
    row->selectChannel(2);
    QCOMPARE(window->currentChannel(), 2);
    QCOMPARE(focusedControl(window), nullptr);
    window->on_routeSwitch(true);
    window->on_routeSwitch(false);
    QCOMPARE(focusedControl(window), nullptr);

    // Once the user has put the focus in an editor, a page shown takes it to its first
    // editor.
    auto* volume = window->bottom()->findChild<LineEditNum*>();
    QVERIFY(volume);
    volume->setFocus(Qt::MouseFocusReason);
    QCOMPARE(focusedControl(window), volume);
    // A page built out of sight leaves the focus, and its place in the chain, alone.
    QVERIFY(window->page(9));
    QCOMPARE(focusedControl(window), volume);
    QCOMPARE(UIGlobalConfig::instance()->currentFocusTarget(), volume);
    row->selectChannel(3);
    QWidget* first = focusedControl(window);
    QVERIFY(first);
    QVERIFY(window->page(3)->isAncestorOf(first));
}

// Drawing just after the first frame waits for the display server to take that frame.
void TestIdle::startRefreshWithoutPictureDrawsNothing()
{
    WidgetTitle_2 title;
    title.show();
    drawnThrough(&title);
    PaintCounter counter;
    title.paintTitlePicture();
    drawnThrough(&title);
    QCOMPARE(counter.painted, QStringList());
}

void TestIdle::nothingRepaintsWhileNothingChanges_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<bool>("routing");
    // The routing page follows the mixer source while the priority is 1 or 2.
    QTest::newRow("main source") << 0 << false;
    QTest::newRow("mixer source, routing page") << 1 << true;
    QTest::newRow("main source 2, routing page") << 2 << true;
}

void TestIdle::nothingRepaintsWhileNothingChanges()
{
    QFETCH(int, source);
    QFETCH(bool, routing);
    Program program;
    program.processor()->setActiveSource(uint8_t(source));
    Dravin_MainWindow* window = program.window.get();
    if (routing)
        window->on_routeSwitch(true);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(connectThroughButton(program));
    QVERIFY(heartbeatsPass(program, 1));
    CLOCK_TRY_VERIFY(window->deferredStartDone(), 5000);
    drawnThrough(window);

    // Linked and idle: the heartbeats repeat what the screens show.
    PaintCounter counter;
    QVERIFY(heartbeatsPass(program, 3));
    drawnThrough(window);
    QCOMPARE(counter.painted, QStringList());
}

QTEST_MAIN(TestIdle)
#include "tst_idle.moc"
#include "support/skippingclock.h"
