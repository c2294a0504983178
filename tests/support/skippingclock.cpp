#include "support/skippingclock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <vector>

namespace {

constexpr auto DRIVER_PAUSE = std::chrono::microseconds(500);
// A thread that takes longer than this for its probe is busy: no skip this time.
constexpr auto PROBE_LIMIT = std::chrono::milliseconds(20);

struct Loop {
    enum State { Running, Sleeping, Pausing, Acquiring, Watching } state = Running;
    qint64 untilMs = 0;               // Sleeping, Pausing, Watching
    quint64 seen = 0;                 // the news when the loop last came out of a pause
                                      // (Watching: the activity when it began)
    QSemaphore* semaphore = nullptr;  // Acquiring
};

class Probe;

thread_local bool t_watched = false;
thread_local quint64 t_handled = 0;  // events handled in this thread
thread_local quint64 t_handledAtProbe = 0;

struct State {
    std::atomic<bool> installed { false };
    std::atomic<bool> stopping { false };
    std::atomic<bool> skips { true };
    std::atomic<qint64> offsetMs { 0 };
    // Counts every event handled anywhere in the program but the probes, every change a
    // waiting loop is told of, and every skip.
    std::atomic<quint64> activity { 0 };
    // The activity but the skips to a loop's own end and the timers' looking again
    // after a skip: what a loop in a pause has to look at when it changed since the
    // loop last looked.
    std::atomic<quint64> news { 0 };
    int testWaits = 0;  // under the mutex
    int comingLoops = 0;  // under the mutex: loops handed to a thread, not begun yet
    bool mainSleeps = false;  // under the mutex: the main thread is in a sleep on the clock
    int mainBlocked = 0;  // under the mutex: the main thread waits for other threads to end

    std::mutex mutex;  // guards everything below
    std::condition_variable moved;  // the time moved or something changed
    std::condition_variable answered;
    std::map<std::thread::id, Loop> loops;
    std::map<const void*, std::function<qint64()>> deadlines;
    std::vector<Probe*> probes;
    Probe* mainProbe = nullptr;
    quint64 round = 0;
};

// The installed clock, for the waits that start its driver again.
SkippingClock* s_clock = nullptr;

State& state()
{
    static State s;
    return s;
}

// Under the mutex: the main thread asleep on the clock or waiting for other threads
// handles nothing until that ends.
bool mainHandlesNothing(const State& s)
{
    return s.mainSleeps || s.mainBlocked > 0;
}

int probeEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

class ProbeEvent : public QEvent
{
public:
    explicit ProbeEvent(quint64 round)
        : QEvent(QEvent::Type(probeEventType()))
        , round(round)
    {
    }
    const quint64 round;
};

// Answers the clock's probes in the thread it lives in.
class Probe : public QObject
{
public:
    Probe()
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.probes.push_back(this);
    }
    ~Probe() override
    {
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        s.probes.erase(std::remove(s.probes.begin(), s.probes.end(), this), s.probes.end());
        if (s.mainProbe == this)
            s.mainProbe = nullptr;
    }

    quint64 answered = 0;  // under the state's mutex

    bool event(QEvent* event) override
    {
        if (event->type() != probeEventType())
            return QObject::event(event);
        State& s = state();
        std::lock_guard<std::mutex> lock(s.mutex);
        answered = static_cast<ProbeEvent*>(event)->round;
        // What this thread handled since its last probe has ended by now: a loop that
        // looked while it ran may have seen it half done.
        if (t_handled != t_handledAtProbe) {
            t_handledAtProbe = t_handled;
            s.activity.fetch_add(1);
            s.news.fetch_add(1);
        }
        s.answered.notify_all();
        return true;
    }
};

// The timer of a waitFor() in this thread, whose ticks are no activity.
thread_local const QObject* t_ticker = nullptr;

qint64 systemMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A thread that runs an event loop gets a probe with its first event.
void watchThisThread()
{
    QThread* thread = QThread::currentThread();
    if (thread->loopLevel() == 0)
        return;
    t_watched = true;
    auto* probe = new Probe;
    QObject::connect(thread, &QThread::finished, probe, [probe] { delete probe; }, Qt::DirectConnection);
}

bool onEvent(void** data)
{
    State& s = state();
    if (!s.installed.load(std::memory_order_relaxed))
        return false;
    const auto* event = static_cast<const QEvent*>(data[1]);
    if (event->type() == probeEventType() || (t_ticker && data[0] == t_ticker))
        return false;
    s.activity.fetch_add(1);
    if (!t_watched)
        watchThisThread();
    // A timer that looks again after a skip: nothing a loop looks at.
    if (event->type() == QEvent::MetaCall && qobject_cast<const ClockTimer*>(static_cast<QObject*>(data[0])))
        return false;
    s.news.fetch_add(1);
    ++t_handled;
    return false;
}

Loop* thisLoop(State& s)
{
    const auto found = s.loops.find(std::this_thread::get_id());
    return found == s.loops.end() ? nullptr : &found->second;
}

void wakeUp(Loop* loop)
{
    if (loop)
        loop->state = Loop::Running;
}

// Every loop waits on the clock: one whose semaphore holds something, or that waits for
// a change that came, is about to run.
bool loopsWait(State& s)
{
    std::lock_guard<std::mutex> lock(s.mutex);
    // A loop handed to a thread that has not begun yet is about to run.
    if (s.comingLoops > 0)
        return false;
    for (const auto& entry : s.loops) {
        const Loop& loop = entry.second;
        switch (loop.state) {
        case Loop::Running:
            return false;
        case Loop::Sleeping:
        case Loop::Pausing:
            break;
        case Loop::Acquiring:
            if (loop.semaphore->available() > 0)
                return false;
            break;
        case Loop::Watching:
            if (loop.seen != s.activity.load())
                return false;
            break;
        }
    }
    return true;
}

// Posts a probe to each and waits until all have come back.
bool probe(State& s, bool mainThread)
{
    std::unique_lock<std::mutex> lock(s.mutex);
    const quint64 round = ++s.round;
    std::vector<Probe*> asked;
    for (Probe* probe : s.probes) {
        if ((probe == s.mainProbe) == mainThread && !(mainThread && mainHandlesNothing(s)))
            asked.push_back(probe);
    }
    for (Probe* probe : asked)
        QCoreApplication::postEvent(probe, new ProbeEvent(round));
    return s.answered.wait_for(lock, PROBE_LIMIT, [&] {
        // A probe deleted meanwhile went with its thread.
        return std::all_of(asked.begin(), asked.end(), [&](Probe* probe) {
            return std::find(s.probes.begin(), s.probes.end(), probe) == s.probes.end() || probe->answered == round;
        });
    });
}

// The main thread first: what a test posted before it came to wait is then ahead of
// the other threads' probes.
bool probeThreads(State& s)
{
    return probe(s, true) && probe(s, false);
}

// The next end, and whether something other than a loop's pause or sleep ends there: a
// timer, a deadline, a late reply, which the loops have to look at once it is reached.
qint64 nextEnd(State& s, bool* newsThere)
{
    qint64 next = Clock::nextDeadline();
    const auto earlier = [&next](qint64 at) {
        if (at >= 0 && (next < 0 || at < next))
            next = at;
    };
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const auto& entry : s.deadlines)
        earlier(entry.second());
    const qint64 other = next;
    const quint64 news = s.news.load();
    for (const auto& entry : s.loops) {
        const Loop& loop = entry.second;
        // A loop looks at the end of its pause: there is something to look at when
        // anything happened since it last did.
        if (loop.state == Loop::Sleeping || loop.state == Loop::Watching
            || (loop.state == Loop::Pausing && loop.seen != news))
            earlier(loop.untilMs);
    }
    *newsThere = other >= 0 && other == next;
    return next;
}

bool testWaits(State& s)
{
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.testWaits > 0 || mainHandlesNothing(s);
}

void trySkip(State& s)
{
    if (!s.skips.load() || !testWaits(s) || !loopsWait(s))
        return;
    const quint64 before = s.activity.load();
    for (int round = 0; round < 2; ++round) {
        if (!probeThreads(s) || s.activity.load() != before || !loopsWait(s))
            return;
    }
    bool newsThere = false;
    const qint64 end = nextEnd(s, &newsThere);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const qint64 now = systemMs() + s.offsetMs.load();
        if (end <= now || (s.testWaits == 0 && !mainHandlesNothing(s)) || s.activity.load() != before)
            return;
        s.offsetMs.fetch_add(end - now);
        s.activity.fetch_add(1);
        if (newsThere)
            s.news.fetch_add(1);
    }
    s.moved.notify_all();
    Clock::timersLookAgain();
}

} // namespace

SkippingClock& SkippingClock::install()
{
    static SkippingClock clock;
    return clock;
}

SkippingClock::SkippingClock()
{
    State& s = state();
    probeEventType();
    t_watched = true;
    QInternal::registerCallback(QInternal::EventNotifyCallback, onEvent);
    Clock::setBackend(this);
    s.installed = true;
    s_clock = this;
    startDriving();
}

SkippingClock::~SkippingClock()
{
    stop();
    s_clock = nullptr;
}

// The driver posts to the threads' event queues: it stops when the application ends,
// and the first wait in the main thread of a later one starts it again. The time it
// skipped stays skipped.
void SkippingClock::startDriving()
{
    State& s = state();
    auto* mainProbe = new Probe;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.mainProbe = mainProbe;
    }
    s.stopping = false;
    m_driver = std::thread([this] { drive(); });
    qAddPostRoutine([] {
        if (s_clock)
            s_clock->stop();
    });
}

void SkippingClock::driveAgain()
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (s_clock && application && QThread::currentThread() == application->thread()
        && !s_clock->m_driver.joinable())
        s_clock->startDriving();
}

void SkippingClock::stop()
{
    State& s = state();
    if (!m_driver.joinable())
        return;
    s.stopping = true;
    m_driver.join();
    Probe* mainProbe = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        mainProbe = s.mainProbe;
    }
    delete mainProbe;
}

void SkippingClock::drive()
{
    State& s = state();
    while (!s.stopping.load()) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            s.moved.wait_for(lock, DRIVER_PAUSE);
        }
        trySkip(s);
    }
}

SkippingClock::Wait::Wait()
{
    driveAgain();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.testWaits;
    // The driver looks at once instead of after its pause.
    s.moved.notify_all();
}

SkippingClock::Wait::~Wait()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.testWaits;
}

SkippingClock::Blocked::Blocked()
{
    driveAgain();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.mainBlocked;
}

SkippingClock::Blocked::~Blocked()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.mainBlocked;
}

bool SkippingClock::waitFor(const std::function<bool()>& done, int limitMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer tick;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool met = false;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!met && done()) {
            met = true;
            loop.quit();
        }
    });
    const QObject* outer = t_ticker;
    t_ticker = &tick;
    tick.start(1);
    limit.start(limitMs);
    {
        const Wait waiting;
        loop.exec();
    }
    t_ticker = outer;
    return met || done();
}

void SkippingClock::letPass(int ms)
{
    QEventLoop loop;
    ClockTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &ClockTimer::timeout, &loop, &QEventLoop::quit);
    end.start(ms);
    const Wait waiting;
    loop.exec();
}

void SkippingClock::setSkips(bool skips)
{
    state().skips = skips;
}

void SkippingClock::addDeadlines(const void* owner, std::function<qint64()> next)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.deadlines[owner] = std::move(next);
}

void SkippingClock::removeDeadlines(const void* owner)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.deadlines.erase(owner);
}

qint64 SkippingClock::nowMs()
{
    return systemMs() + state().offsetMs.load();
}

void SkippingClock::sleepMs(int ms)
{
    wait(ms, false);
}

// After each pause the loop looks at what it waits for, before it pauses again.
void SkippingClock::pauseMs(int ms)
{
    wait(ms, true);
}

void SkippingClock::wait(int ms, bool pause)
{
    driveAgain();
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    const qint64 until = nowMs() + ms;
    Loop* loop = thisLoop(s);
    // The main thread asleep (the program's own short waits) waits as the test's
    // thread does in a Wait: it hands nothing to anyone meanwhile.
    const bool mainSleeps = !loop && QCoreApplication::instance()
        && QThread::currentThread() == QCoreApplication::instance()->thread() && !s.mainSleeps;
    if (mainSleeps) {
        s.mainSleeps = true;
        loop = &s.loops[std::this_thread::get_id()];
        *loop = Loop();
    }
    if (loop) {
        loop->state = pause ? Loop::Pausing : Loop::Sleeping;
        loop->untilMs = until;
        s.moved.notify_all();
    }
    for (qint64 left = until - nowMs(); left > 0; left = until - nowMs())
        s.moved.wait_for(lock, std::chrono::milliseconds(left));
    if (loop && pause)
        loop->seen = s.news.load();
    wakeUp(loop);
    if (mainSleeps) {
        s.loops.erase(std::this_thread::get_id());
        s.mainSleeps = false;
    }
}

void SkippingClock::waitForChange(int ms)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    const qint64 until = nowMs() + ms;
    const quint64 seen = s.activity.load();
    Loop* loop = thisLoop(s);
    Loop saved;
    if (loop) {
        saved = *loop;
        loop->state = Loop::Watching;
        loop->untilMs = until;
        loop->seen = seen;
    }
    for (qint64 left = until - nowMs(); left > 0 && s.activity.load() == seen; left = until - nowMs())
        s.moved.wait_for(lock, std::chrono::milliseconds(qMin<qint64>(left, 1)));
    if (loop)
        *loop = saved;
}

void SkippingClock::acquire(QSemaphore& semaphore)
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    Loop* loop = thisLoop(s);
    if (loop) {
        loop->state = Loop::Acquiring;
        loop->semaphore = &semaphore;
        s.moved.notify_all();
    }
    while (!semaphore.tryAcquire(1))
        s.moved.wait_for(lock, std::chrono::milliseconds(1));
    wakeUp(loop);
}

void SkippingClock::changed()
{
    State& s = state();
    s.activity.fetch_add(1);
    s.news.fetch_add(1);
    s.moved.notify_all();
}

void SkippingClock::loopComing()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    ++s.comingLoops;
}

void SkippingClock::loopStarts()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.comingLoops > 0)
        --s.comingLoops;
    Loop& loop = s.loops[std::this_thread::get_id()];
    loop = Loop();
    loop.seen = s.news.load();
}

void SkippingClock::loopEnds()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.loops.erase(std::this_thread::get_id());
}
