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

} // namespace

class TestSkippingClock : public QObject
{
    Q_OBJECT

private slots:
    void timersAndDeadlinesOnAClockThatJumps();
    void skipsWhileEverythingWaits();
};

void TestSkippingClock::timersAndDeadlinesOnAClockThatJumps()
{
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
    SkippingClock::install();
    const qint64 start = Clock::nowMs();

    ClockTimer timer;
    timer.setSingleShot(true);
    qint64 firedAt = -1;
    connect(&timer, &ClockTimer::timeout, this, [&] { firedAt = Clock::nowMs(); });
    timer.start(60000);
    QVERIFY(SkippingClock::waitFor([&] { return firedAt >= 0; }, 50000));
    QVERIFY(firedAt >= start + 60000);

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
    // in its place meanwhile.
    QThread other;
    other.start();
    ClockTimer inOther;
    inOther.setSingleShot(true);
    inOther.moveToThread(&other);
    std::atomic<qint64> otherFiredAt { -1 };
    connect(&inOther, &ClockTimer::timeout, &inOther, [&] { otherFiredAt = Clock::nowMs(); }, Qt::DirectConnection);
    // Taken before the timer starts: the clock lands on the timer's end exactly, and a
    // millisecond between the start and this look would put that end before the bound.
    const qint64 asleep = Clock::nowMs();
    QMetaObject::invokeMethod(&inOther, [&] { inOther.start(30000); }, Qt::BlockingQueuedConnection);
    Clock::sleepMs(60000);
    QVERIFY(Clock::nowMs() - asleep >= 60000);
    QVERIFY(otherFiredAt >= asleep + 30000 && otherFiredAt < asleep + 60000);
    QMetaObject::invokeMethod(&inOther, [&] { inOther.moveToThread(QCoreApplication::instance()->thread()); }, Qt::BlockingQueuedConnection);
    other.quit();
    other.wait();
}

QTEST_GUILESS_MAIN(TestSkippingClock)
#include "tst_skippingclock.moc"
