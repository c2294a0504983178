/*
 * Sends time queries, sleeps and semaphore waits to one atomically swapped backend, the system's
 * steady clock unless setBackend() installs another. Running ClockTimers and live Deadlines are
 * registered in two containers under one mutex, so nextDeadline() can tell a skipping clock where
 * to stop and timersLookAgain() can wake the timers after the jump. A ClockTimer uses its QTimer
 * only as a wake-up: onTimer() compares the clock with the stored end and arms again if it came
 * early.
 */
#include "platform/clock.h"

#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <climits>
#include <chrono>
#include <mutex>
#include <set>

namespace {

class SystemClock : public ClockBackend
{
public:
    qint64 nowMs() override
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void sleepMs(int ms) override
    {
        if (ms > 0)
            QThread::msleep(unsigned(ms));
    }
    void pauseMs(int ms) override { sleepMs(ms); }
    void acquire(QSemaphore& semaphore) override { semaphore.acquire(); }
};

SystemClock s_system;
std::atomic<ClockBackend*> s_backend { &s_system };

ClockBackend* currentClock()
{
    return s_backend.load(std::memory_order_acquire);
}

// The running timers and the deadlines, for a clock that skips ahead.
std::mutex s_timersMutex;
std::set<ClockTimer*> s_timers;
// A multiset, because two deadlines may end in the same millisecond and each needs an entry of its
// own.
std::multiset<qint64> s_deadlines;

} // namespace

ClockBackend::~ClockBackend() = default;

namespace Clock {

qint64 nowMs()
{
    return currentClock()->nowMs();
}

void sleepMs(int ms)
{
    currentClock()->sleepMs(ms);
}

void pauseMs(int ms)
{
    currentClock()->pauseMs(ms);
}

void acquire(QSemaphore& semaphore)
{
    currentClock()->acquire(semaphore);
}

void release(QSemaphore& semaphore)
{
    // Released before the notice, so a waiter that looks again on changed() finds the semaphore
    // already available.
    semaphore.release();
    changed();
}

void changed()
{
    currentClock()->changed();
}

Deadline::Deadline(int ms)
    : m_atMs(nowMs() + qMax(0, ms))
{
    std::lock_guard<std::mutex> lock(s_timersMutex);
    s_deadlines.insert(m_atMs);
}

Deadline::~Deadline()
{
    std::lock_guard<std::mutex> lock(s_timersMutex);
    // Erasing by iterator removes one entry; erasing by value would also drop other deadlines with
    // the same end.
    s_deadlines.erase(s_deadlines.find(m_atMs));
}

qint64 Deadline::leftMs() const
{
    return m_atMs - nowMs();
}

void loopComing()
{
    currentClock()->loopComing();
}

LoopScope::LoopScope()
{
    currentClock()->loopStarts();
}

LoopScope::~LoopScope()
{
    currentClock()->loopEnds();
}

ClockBackend* setBackend(ClockBackend* clock)
{
    return s_backend.exchange(clock ? clock : &s_system);
}

qint64 nextDeadline()
{
    std::lock_guard<std::mutex> lock(s_timersMutex);
    qint64 next = s_deadlines.empty() ? -1 : *s_deadlines.begin();
    for (const ClockTimer* timer : s_timers) {
        if (next < 0 || timer->deadlineMs() < next)
            next = timer->deadlineMs();
    }
    return next;
}

void timersLookAgain()
{
    std::lock_guard<std::mutex> lock(s_timersMutex);
    // Queued, so arm() touches the QTimer in the timer's own thread. Holding the lock keeps the
    // pointers valid, since a destructor must take it in stop().
    for (ClockTimer* timer : s_timers)
        QMetaObject::invokeMethod(timer, [timer] { timer->lookAgain(); }, Qt::QueuedConnection);
}

} // namespace Clock

ClockTimer::ClockTimer(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ClockTimer::onTimer);
}

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::setInterval(int ms)
{
    m_intervalMs = ms;
    if (m_active)
        start();
}

void ClockTimer::start(int ms)
{
    m_intervalMs = ms;
    start();
}

void ClockTimer::start()
{
    {
        std::lock_guard<std::mutex> lock(s_timersMutex);
        m_deadlineMs = Clock::nowMs() + qMax(0, m_intervalMs);
        m_active = true;
        s_timers.insert(this);
    }
    arm();
}

void ClockTimer::stop()
{
    {
        std::lock_guard<std::mutex> lock(s_timersMutex);
        m_active = false;
        s_timers.erase(this);
    }
    m_timer->stop();
}

void ClockTimer::arm()
{
    // An end already past gives 0; one beyond INT_MAX is reached in several rounds through
    // onTimer().
    m_timer->start(int(qBound<qint64>(0, m_deadlineMs - Clock::nowMs(), INT_MAX)));
}

void ClockTimer::lookAgain()
{
    if (m_active)
        arm();
}

void ClockTimer::onTimer()
{
    if (!m_active)
        return;
    const qint64 now = Clock::nowMs();
    if (now < m_deadlineMs) {
        arm();
        return;
    }
    if (m_singleShot) {
        stop();
    } else {
        std::lock_guard<std::mutex> lock(s_timersMutex);
        // Counting from the old end keeps lateness from adding up: with interval 1000 and end
        // 5000, firing at 5030 gives 6000. Firing at 6200 gives 7200, so missed ticks are skipped.
        m_deadlineMs += qMax(1, m_intervalMs);
        if (m_deadlineMs <= now)
            m_deadlineMs = now + qMax(1, m_intervalMs);
    }
    if (!m_singleShot)
        arm();
    // Emitted last and without the lock, so a slot may stop or restart the timer.
    emit timeout();
}
