// The whole program as start-up runs it: closing the window while linked ends it.

#include "app/startup.h"
#include "controls/pushbuttonconnect.h"
#include "mainwindow/dravin_mainwindow.h"
#include "mainwindow/widgettitle_2.h"
#include "support/simulatedhidbus.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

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

// Polls until the condition holds, then runs the step; ends the program with 99 when
// the time is up.
void when(std::function<bool()> condition, std::function<void()> step, int timeoutMs = 20000)
{
    auto* timer = new QTimer(qApp);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, [timer, condition, step, deadline] {
        if (condition()) {
            timer->deleteLater();
            step();
        } else if (deadline.hasExpired()) {
            timer->deleteLater();
            qApp->exit(99);
        }
    });
    timer->start(20);
}

int runProgram()
{
    char name[] = "cobrin";
    char* argv[] = { name, nullptr };
    return runCobrin(1, argv);
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qAddPreRoutine(runScenario); }
    void closingTheWindowWhileLinkedEndsTheProgram();
};

void TestProgram::closingTheWindowWhileLinkedEndsTheProgram()
{
    SimulatedHidBus bus;
    SimulatedProcessor* processor = bus.addProcessor();
    bool closed = false;
    scenario = [&] {
        Dravin_MainWindow* window = mainWindow();
        WidgetTitle_2* title = window->title();
        when([title] { return title->connectButton()->isEnabled(); }, [&, window, title] {
            title->connectButton()->click();
            when([&, window, title] { return title->isConnected() && window->outputCacheComplete(); },
                 [&, window, title] {
                     // An editor holds the focus as the window goes.
                     window->findChild<QLineEdit*>()->setFocus();
                     title->closeButton()->click();
                     closed = !window->isVisible();
                 });
        });
    };
    QCOMPARE(runProgram(), 0);
    QVERIFY(closed);
    // The link command, the version, the device information and the 17 module reads.
    QVERIFY(processor->requests().size() >= 20);
}

QTEST_APPLESS_MAIN(TestProgram)
#include "tst_program.moc"
