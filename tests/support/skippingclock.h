#ifndef SKIPPINGCLOCK_H
#define SKIPPINGCLOCK_H

// The device layer's clock as the tests run it: the system's time, plus what it skipped.
// Whenever everything that could act is waiting (the transport's loops on the clock,
// each thread with an event loop idle with nothing posted to it), it moves ahead to the
// next end it knows of: a timer, a reply window or other Clock::Deadline, the pause of
// a loop that has something new to look at, a late reply of the simulated device. So a
// test waits for a period only as long as its work takes, and what happens in between
// is the same as on the system's clock. It stops skipping when the application ends,
// and skips again from the first wait in a later application of the same process.
//
// The clock skips only while the test's thread waits in waitFor() or in a Wait of its
// own, or sleeps on the clock (the program's short waits in the main thread): test
// code between two waits may hand the device layer something at any moment.
// "Everything waits" is made sure of by asking each thread: a probe is posted to each
// and must come back, twice in a row, with no event handled meanwhile anywhere in the
// program and every loop still waiting. A thread that does not answer soon (busy, or
// waiting on something else) holds the clock at the system's pace.

#include "platform/clock.h"

#include <QTest>

#include <functional>
#include <thread>
#include <type_traits>

class SkippingClock : public ClockBackend
{
public:
    // Puts the clock behind the device layer's, from now until the program ends (the
    // time must not go back for what was timed on it). Call it in the main thread.
    static SkippingClock& install();

    // While the test's thread waits in an event loop for what the device layer does.
    class Wait
    {
    public:
        Wait();
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;
    };
    // While the main thread waits for other threads to end and handles nothing
    // meanwhile, as the program's shutdown does: a wait of the test's, its probe not asked.
    class Blocked
    {
    public:
        Blocked();
        ~Blocked();
        Blocked(const Blocked&) = delete;
        Blocked& operator=(const Blocked&) = delete;
    };
    // Processes events until done() holds, at most limitMs of the system's time
    // (which the clock may skip well past). Looks at done() after every event of this
    // thread and every millisecond.
    static bool waitFor(const std::function<bool()>& done, int limitMs);
    // Lets ms pass on the clock with the events flowing.
    static void letPass(int ms);

    // Off, the clock keeps the system's pace: for a suite whose runs are to meet the
    // device layer as the program does, UI timers (on the system's time) alike.
    void setSkips(bool skips);

    // Further ends the clock must stop at, as their owner tells them (-1 for none).
    void addDeadlines(const void* owner, std::function<qint64()> next);
    void removeDeadlines(const void* owner);

    // Waits for a change (Clock::changed(), an event anywhere), at most ms on the
    // clock: for a simulated device that waits for data.
    void waitForChange(int ms);

    // ClockBackend
    qint64 nowMs() override;
    void sleepMs(int ms) override;
    void pauseMs(int ms) override;
    void acquire(QSemaphore& semaphore) override;
    void changed() override;
    void loopComing() override;
    void loopStarts() override;
    void loopEnds() override;

private:
    SkippingClock();
    ~SkippingClock() override;
    void startDriving();
    // In the main thread of an application, once a wait starts.
    static void driveAgain();
    void stop();
    void drive();
    void wait(int ms, bool pause);

    std::thread m_driver;
};

// QTRY_VERIFY_WITH_TIMEOUT and QTRY_COMPARE_WITH_TIMEOUT on the skipping clock: the
// limit is the system's time, the clock moves on meanwhile.
#define CLOCK_TRY_VERIFY(expr, limitMs) \
    QVERIFY2(SkippingClock::waitFor([&] { return bool(expr); }, limitMs), #expr)
#define CLOCK_TRY_COMPARE(actual, expected, limitMs) \
    do { \
        SkippingClock::waitFor([&] { return clockTrySame((actual), (expected)); }, limitMs); \
        QCOMPARE(actual, expected); \
    } while (false)

// Whether QCOMPARE would take the two as equal.
template <typename A, typename B>
bool clockTrySame(const A& actual, const B& expected)
{
    if constexpr (std::is_floating_point_v<A> && std::is_floating_point_v<B>)
        return actual == expected || qFuzzyCompare(actual, expected);
    else
        return actual == expected;
}

#endif // SKIPPINGCLOCK_H
