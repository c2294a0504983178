#include "startup/startup.h"
#include "device/attributetable.h"
#include "device/requestbuilders.h"
#include "controls/pushbuttonconnect.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgettitle_2.h"
#include "support/simulatedhidbus.h"
#include "support/skippingclock.h"
#include "support/testrequests.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QTest>

#include <csignal>
#include <functional>

namespace {

// What a test does once the program's application object exists; it runs inside the
// program's event loop and ends it.
std::function<void()> scenario;

void runScenario()
{
    if (scenario)
        QTimer::singleShot(0, scenario);
}

Dravin_MainWindow* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<Dravin_MainWindow*>(widget))
            return window;
    }
    return nullptr;
}

// Waits on the device layer's clock until the condition holds; past the limit, ends
// the program with 99.
bool reached(const std::function<bool()>& condition, int limitMs = 20000)
{
    if (SkippingClock::waitFor(condition, limitMs))
        return true;
    qApp->exit(99);
    return false;
}

int runProgram()
{
    char name[] = "cobrin";
    char* argv[] = { name, nullptr };
    return runCobrin(1, argv);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qAddPreRoutine(runScenario); }
    void cleanup() { scenario = nullptr; inputAndOutputMode = false; }
    void startsAndQuitsWithTheLoopsResult();
    void quitsWhileLinked();
    void closingTheWindowWhileLinkedEndsTheProgram();
    void sigtermWhileLinkedEndsTheProgram();
};

void TestStartup::startsAndQuitsWithTheLoopsResult()
{
    SimulatedHidBus bus;
    bool shown = false;
    QSize size;
    QRect room;
    bool maximised = false;
    bool frameless = false;
    QList<QSize> iconSizes;
    QString desktopEntry;
    // A maximised window takes its screen's room as soon as the window system says so.
    const auto settled = [] {
        Dravin_MainWindow* window = mainWindow();
        return window && window->isVisible()
               && (!window->isMaximized() || window->size() == window->screen()->availableGeometry().size());
    };
    scenario = [&] {
        if (!reached(settled))
            return;
        Dravin_MainWindow* window = mainWindow();
        shown = true;
        size = window->size();
        room = window->screen()->availableGeometry();
        maximised = window->isMaximized();
        frameless = window->windowFlags().testFlag(Qt::FramelessWindowHint);
        iconSizes = window->windowIcon().availableSizes();
        desktopEntry = QGuiApplication::desktopFileName();
        qApp->exit(3);
    };
    QCOMPARE(runProgram(), 3);
    QVERIFY(shown);
    QVERIFY(frameless);
    // At its design size where that fits the screen's room for windows, else
    // maximised: the offscreen screen is 800 x 600.
    QCOMPARE(maximised, QSize(1200, 700).boundedTo(room.size()) != QSize(1200, 700));
    QCOMPARE(size, maximised ? room.size() : QSize(1200, 700));
    QVERIFY(iconSizes.contains(QSize(16, 16)));
    QVERIFY(iconSizes.contains(QSize(256, 256)));
    QCOMPARE(desktopEntry, QStringLiteral("cobrin"));
}

void TestStartup::quitsWhileLinked()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    scenario = [&] {
        Dravin_MainWindow* window = mainWindow();
        auto* connect = new SystemData;
        connect->function = SYSTEM_FUNCTION_CONNECT;
        setSystemInt(connect, 0);
        emit window->evt_systemFunc(connect, false);
        if (!reached([&] { return processor->linked() && processor->requests().size() >= 20; }))
            return;
        // A change made in the input view goes to the input modules, from the first one.
        inputAndOutputMode = true;
        emit window->evt_dataChanged(newFloatWrite(50, -7.5f));
        if (reached([&] { return !processor->lastWrite(0x80, 3).isEmpty(); }))
            qApp->exit(5);
    };
    QCOMPARE(runProgram(), 5);
    QCOMPARE(processor->lastWrite(0x80, 3), floatBytes(-7.5f));
    QVERIFY(processor->lastWrite(1, 3).isEmpty());
}

void TestStartup::closingTheWindowWhileLinkedEndsTheProgram()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    bool closed = false;
    scenario = [&] {
        Dravin_MainWindow* window = mainWindow();
        WidgetTitle_2* title = window->title();
        if (!reached([title] { return title->connectButton()->isEnabled(); }))
            return;
        title->connectButton()->click();
        if (!reached([window, title] { return title->isConnected() && window->outputCacheComplete(); }))
            return;
        // An editor holds the focus as the window goes.
        window->findChild<QLineEdit*>()->setFocus();
        title->closeButton()->click();
        closed = !window->isVisible();
    };
    QCOMPARE(runProgram(), 0);
    QVERIFY(closed);
    // The link command, the version, the device information and the 17 module reads.
    QVERIFY(processor->requests().size() >= 20);
}

void TestStartup::sigtermWhileLinkedEndsTheProgram()
{
    struct sigaction before = {};
    QCOMPARE(sigaction(SIGTERM, nullptr, &before), 0);
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    scenario = [&] {
        WidgetTitle_2* title = mainWindow()->title();
        if (!reached([title] { return title->connectButton()->isEnabled(); }))
            return;
        title->connectButton()->click();
        if (reached([title] { return title->isConnected(); }))
            std::raise(SIGTERM);
    };
    QCOMPARE(runProgram(), 0);
    QVERIFY(processor->linked());

    // The handler that was there before the program is back once it has ended.
    struct sigaction after = {};
    QCOMPARE(sigaction(SIGTERM, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
}

QTEST_APPLESS_MAIN(TestStartup)
#include "tst_startup.moc"
