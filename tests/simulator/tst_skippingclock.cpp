// The device layer's clock: its timers and deadlines on a clock that jumps, and the
// tests' clock that skips ahead while everything waits.

#include "platform/clock.h"
#include "support/skippingclock.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// Stands still until the test moves it.
class ManualClock : public ClockBackend
{
public:
    qint64 nowMs() override { return now; }
    void sleepMs(int) override {}
    void pauseMs(int) override {}
    void acquire(QSemaphore&) override {}

    std::atomic<qint64> now { 1000000 };
};

// Each case runs in an application of its own, as the program's start-up tests do.
class TestApplication
{
public:
    TestApplication()
        : m_application(m_argc, m_argv)
    {
    }

private:
    char m_name[20] = "tst_skippingclock";
    char* m_argv[2] = { m_name, nullptr };
    int m_argc = 1;
    QCoreApplication m_application;
};

// A minute's timer goes off long before a minute of the system's time.
bool aMinutePasses()
{
    const qint64 start = Clock::nowMs();
    ClockTimer timer;
    timer.setSingleShot(true);
    qint64 firedAt = -1;
    QObject::connect(&timer, &ClockTimer::timeout, [&] { firedAt = Clock::nowMs(); });
    timer.start(60000);
    return SkippingClock::waitFor([&] { return firedAt >= 0; }, 50000) && firedAt >= start + 60000;
}

} // namespace

class TestSkippingClock : public QObject
{
    Q_OBJECT

private slots:
    void timersAndDeadlinesOnAClockThatJumps();
    void skipsWhileEverythingWaits();
    void skipsInEachApplication();
};

void TestSkippingClock::timersAndDeadlinesOnAClockThatJumps()
{
    const TestApplication application;
    ManualClock clock;
    ClockBackend* previous = Clock::setBackend(&clock);
    const qint64 start = clock.now;

    ClockTimer once;
    once.setSingleShot(true);
    QSignalSpy fired(&once, &ClockTimer::timeout);
    once.start(1000);
    QCOMPARE(Clock::nextDeadline(), start + 1000);
    {
        const Clock::Deadline sooner(500);
        QCOMPARE(Clock::nextDeadline(), start + 500);
        QCOMPARE(sooner.leftMs(), qint64(500));
    }
    QCOMPARE(Clock::nextDeadline(), start + 1000);

    // Its end reached, the timer goes off as soon as it looks again.
    clock.now = start + 1000;
    Clock::timersLookAgain();
    QVERIFY(fired.wait(5000));
    QVERIFY(!once.isActive());
    QCOMPARE(Clock::nextDeadline(), qint64(-1));

    // A repeating one goes on from the end it reached.
    ClockTimer repeating;
    QSignalSpy ticks(&repeating, &ClockTimer::timeout);
    repeating.start(100);
    clock.now = start + 1100;
    Clock::timersLookAgain();
    QVERIFY(ticks.wait(5000));
    QVERIFY(repeating.isActive());
    QCOMPARE(Clock::nextDeadline(), start + 1200);
    repeating.stop();
    QCOMPARE(Clock::nextDeadline(), qint64(-1));

    Clock::setBackend(previous);
}

// A minute of timers and of a loop's sleep pass long before a minute of the system's
// time, and each end comes in its place.
void TestSkippingClock::skipsWhileEverythingWaits()
{
    const TestApplication application;
    SkippingClock::install();
    QVERIFY(aMinutePasses());

    std::atomic<qint64> wokeAt { -1 };
    std::thread loop([&] {
        const Clock::LoopScope onTheClock;
        const qint64 from = Clock::nowMs();
        Clock::sleepMs(60000);
        wokeAt = Clock::nowMs() - from;
    });
    QVERIFY(SkippingClock::waitFor([&] { return wokeAt >= 0; }, 50000));
    loop.join();
    QVERIFY(wokeAt >= 60000);

    // What the test lets pass, passes on the clock.
    const qint64 before = Clock::nowMs();
    SkippingClock::letPass(60000);
    QVERIFY(Clock::nowMs() - before >= 60000);

    // So does a sleep of the main thread, a timer of another thread's loop going off
    // in its place meanwhile. Short enough that where a busy machine holds the clock
    // at the system's pace, the sleep still ends soon.
    QThread other;
    other.start();
    ClockTimer inOther;
    inOther.setSingleShot(true);
    inOther.moveToThread(&other);
    std::atomic<qint64> otherStartedAt { -1 };
    std::atomic<qint64> otherFiredAt { -1 };
    connect(&inOther, &ClockTimer::timeout, &inOther, [&] { otherFiredAt = Clock::nowMs(); }, Qt::DirectConnection);
    QMetaObject::invokeMethod(&inOther, [&] {
        otherStartedAt = Clock::nowMs();
        inOther.start(1500);
    }, Qt::BlockingQueuedConnection);
    const qint64 asleep = Clock::nowMs();
    Clock::sleepMs(3000);
    const qint64 slept = Clock::nowMs() - asleep;
    QMetaObject::invokeMethod(&inOther, [&] { inOther.moveToThread(QCoreApplication::instance()->thread()); }, Qt::BlockingQueuedConnection);
    other.quit();
    other.wait();
    QVERIFY(slept >= 3000);
    QVERIFY(otherFiredAt >= otherStartedAt + 1500);
    QVERIFY(otherFiredAt < asleep + 3000);
}

// The clock stops with the application it was installed in and skips again in the
// next one, on from where it was.
void TestSkippingClock::skipsInEachApplication()
{
    qint64 end = 0;
    {
        const TestApplication first;
        SkippingClock::install();
        QVERIFY(aMinutePasses());
        end = Clock::nowMs();
    }
    QVERIFY(Clock::nowMs() >= end);
    const TestApplication second;
    QVERIFY(Clock::nowMs() >= end);
    QVERIFY(aMinutePasses());
}

QTEST_APPLESS_MAIN(TestSkippingClock)
#include "tst_skippingclock.moc"
