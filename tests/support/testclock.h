#ifndef TESTCLOCK_H
#define TESTCLOCK_H

// The waits of the device layer, of the USB transport and of the connect button as a
// test runs them: the program's own, or shortened in proportion for tests that are not
// about the real periods (a link period still well above four reply windows). The
// thinning window and the stream backends' timers keep theirs.

class CommunicationManager;
class VirtualDeviceMelkarExecutor;

struct TestClock {
    int linkPeriodMs;
    int disconnectFallbackMs;
    int refusalBurstMs;
    int replyWindowMs;
    int loopPauseMs;
    int closeGraceMs;
    int statusDelayMs;  // before the connect button shows an outcome

    static TestClock real();
    static TestClock fast();
    // The fast clock with the device's reply window, for replies timed against it.
    static TestClock fastWithRealReplyWindow();
};

// In the executor's thread.
void applyClock(VirtualDeviceMelkarExecutor& executor, const TestClock& clock);
// To the USB worker of the transport, when it has one; any thread.
void applyClock(CommunicationManager& transport, const TestClock& clock);

#endif // TESTCLOCK_H
