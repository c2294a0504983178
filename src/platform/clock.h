#ifndef CLOCK_H
#define CLOCK_H

// The time the device layer's waits are measured on: its timers, the transport's
// reply windows and pauses. By default the system's monotonic clock; a test may put a
// clock of its own behind it, one that skips ahead while nothing is running.

#include <QObject>
#include <QtGlobal>

class QSemaphore;
class QTimer;

class ClockBackend
{
public:
    virtual ~ClockBackend();

    virtual qint64 nowMs() = 0;
    // The whole time passes.
    virtual void sleepMs(int ms) = 0;
    // A loop's pause: after it the loop looks at what it waits for, before it pauses
    // again.
    virtual void pauseMs(int ms) = 0;
    virtual void acquire(QSemaphore& semaphore) = 0;
    // Something another thread may be waiting for has changed.
    virtual void changed() {}
    // A loop that waits on the clock is about to start in a thread of its own: until
    // its loopStarts() it counts as running.
    virtual void loopComing() {}
    // The calling thread runs a loop that waits on the clock, until loopEnds().
    virtual void loopStarts() {}
    virtual void loopEnds() {}
};

namespace Clock {

qint64 nowMs();
void sleepMs(int ms);
void pauseMs(int ms);
// A semaphore that one loop waits on and another releases.
void acquire(QSemaphore& semaphore);
void release(QSemaphore& semaphore);
// Something a loop may be waiting for has changed.
void changed();
// Before a loop's task is handed to a thread: the loop counts as running until its
// LoopScope begins.
void loopComing();

// An end some way ahead on the clock, which a clock that skips ahead stops at.
class Deadline
{
public:
    explicit Deadline(int ms);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    qint64 atMs() const { return m_atMs; }
    qint64 leftMs() const;

private:
    qint64 m_atMs;
};

// For the life of a loop that waits on the clock (in the loop's thread).
class LoopScope
{
public:
    LoopScope();
    ~LoopScope();
    LoopScope(const LoopScope&) = delete;
    LoopScope& operator=(const LoopScope&) = delete;
};

// Puts a clock in place of the system's (null puts it back) and returns the previous
// one. The caller keeps ownership; nothing may wait on the clock while it changes.
ClockBackend* setBackend(ClockBackend* backend);

// For a clock that skips ahead: the earliest end of a running ClockTimer or of a
// Deadline (-1 for none), and the notice that the time moved, on which the running
// timers look again.
qint64 nextDeadline();
void timersLookAgain();

} // namespace Clock

// A QTimer on the clock: it times out when the clock has reached its end.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    void setInterval(int ms);
    int interval() const { return m_intervalMs; }
    bool isActive() const { return m_active; }
    qint64 deadlineMs() const { return m_deadlineMs; }

    void start();
    void start(int ms);
    void stop();

    // QTimer::singleShot on the clock: calls once after ms, or not at all once the
    // context is gone. Each call has a timer of its own.
    template <typename Functor>
    static void singleShot(int ms, QObject* context, Functor call)
    {
        auto* timer = new ClockTimer(context);
        timer->setSingleShot(true);
        QObject::connect(timer, &ClockTimer::timeout, context, [timer, call] {
            timer->deleteLater();
            call();
        });
        timer->start(ms);
    }

signals:
    void timeout();

private:
    void arm();
    void onTimer();
    void lookAgain();
    friend void Clock::timersLookAgain();

    QTimer* m_timer;
    int m_intervalMs = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_deadlineMs = 0;
};

#endif // CLOCK_H
