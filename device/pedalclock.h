#pragma once

#include <QtGlobal>

// The monotonic time the pedal link waits by: how long a reply may take and
// the pauses the pedal is given. The program runs on the system's steady
// clock. A test may put a clock of its own in its place, one that moves only
// when a wait moves it, so that a wait lasts what it says however busy the
// machine is; the in-process pedal of the tests answers by the same clock.
class PedalClock
{
public:
    virtual ~PedalClock();
    virtual qint64 nowMs() = 0;
    virtual void sleepMs(qint64 ms) = 0;

    // The clock in use, from any thread.
    static qint64 now();
    static void sleep(qint64 ms);
    // Milliseconds on the system's steady clock, whatever clock is in use:
    // what a job's watchdog measures silence by.
    static qint64 steadyNow();

    // Tests only: the clock to use instead of the steady one (nullptr: the
    // steady one again). The caller keeps it alive while it is in use.
    static void install(PedalClock *clock);
};
