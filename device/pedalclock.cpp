/*
 * Routes time queries and waits to a clock a test installed, or else to the steady clock and
 * QThread::msleep. The installed clock sits in an atomic pointer, so any thread sees it. steadyNow
 * measures from a timer started on its first call.
 */
#include "pedalclock.h"

#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace {

std::atomic<PedalClock *> installedClock{nullptr};

} // namespace

PedalClock::~PedalClock() = default;

qint64 PedalClock::steadyNow()
{
    static const QElapsedTimer reference = []() {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return reference.elapsed();
}

qint64 PedalClock::now()
{
    PedalClock *clock = installedClock.load();
    return clock != nullptr ? clock->nowMs() : steadyNow();
}

void PedalClock::sleep(qint64 ms)
{
    // Zero or negative waits return at once, without reaching the installed clock.
    if (ms <= 0)
        return;
    PedalClock *clock = installedClock.load();
    if (clock != nullptr)
        clock->sleepMs(ms);
    else
        QThread::msleep(ulong(ms));
}

void PedalClock::install(PedalClock *clock)
{
    installedClock.store(clock);
}
