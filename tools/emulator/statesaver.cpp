/*
 * Runs PedalStateStore::write on a worker thread started in the constructor. save() takes a
 * snapshot on the caller's thread and leaves it as the single pending state. run() takes that
 * state under the mutex and writes it with the mutex released. One condition variable wakes both
 * the worker and flush().
 */
#include "statesaver.h"

#include <cstdio>

StateSaver::StateSaver(const QString &folder)
    : m_store(folder)
    , m_thread(&StateSaver::run, this)
{
}

StateSaver::~StateSaver()
{
    // Flushing first means a pending state is written, because run() returns only once nothing is
    // pending.
    flush();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StateSaver::save(const EmulatedPedal &pedal, bool withFlash)
{
    PedalStateStore::Snapshot next = m_store.snapshot(pedal, withFlash);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The replaced snapshot may be the only one carrying flash bytes, so the newer one takes
        // them over and flash.bin still gets written.
        if (m_hasPending && m_pending.hasFlash && !next.hasFlash) {
            next.hasFlash = true;
            next.flash = m_pending.flash;
        }
        m_pending = std::move(next);
        m_hasPending = true;
    }
    m_changed.notify_all();
}

void StateSaver::flush()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_hasPending && !m_writing; });
}

void StateSaver::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_hasPending || m_stopping; });
        if (!m_hasPending)
            return;
        const PedalStateStore::Snapshot snapshot = std::move(m_pending);
        m_hasPending = false;
        m_writing = true;
        // Writing without the lock lets save() queue a newer state meanwhile.
        lock.unlock();
        const QString result = m_store.write(snapshot);
        lock.lock();
        m_writing = false;
        if (result != QLatin1String("ok"))
            std::fprintf(stderr, "%s\n", qPrintable(result));
        // Wakes flush(), which waits for m_writing to be false.
        m_changed.notify_all();
    }
}
