#pragma once

#include "pedalclock.h"

#include <QThread>

#include <atomic>

// A pedal clock that moves only when a wait of the pedal link moves it: by
// what the wait asks, plus lagMs on a "busy machine", where every wait lasts
// longer than it says. Installed for as long as it lives, so a test decides
// what the waits come to, whatever the machine does meanwhile. Install it
// before the bus carries anything: a message queued on another clock comes
// at a time of that clock.
class ManualPedalClock : public PedalClock
{
public:
    explicit ManualPedalClock(qint64 lagMs = 0)
        : m_lagMs(lagMs)
    {
        PedalClock::install(this);
    }
    ~ManualPedalClock() override { PedalClock::install(nullptr); }
    ManualPedalClock(const ManualPedalClock &) = delete;
    ManualPedalClock &operator=(const ManualPedalClock &) = delete;

    qint64 nowMs() override { return m_now; }
    void sleepMs(qint64 ms) override
    {
        m_now += ms + m_lagMs;
        QThread::yieldCurrentThread();
    }

private:
    std::atomic<qint64> m_now{0};
    const qint64 m_lagMs;
};
