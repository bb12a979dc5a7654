#pragma once

#include "pedalstatestore.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class EmulatedPedal;

// Saves an emulated pedal's state on a thread of its own. Writing every file
// and syncing it to disk took well over a second on a busy machine; done
// between one reply and the next request, that time came on top of the
// pedal's reply delay and a reply missed the program's wait. The state is
// taken at once on the caller's thread; a newer state waiting to be written
// replaces an older one (keeping its flash when the newer has none).
class StateSaver
{
public:
    explicit StateSaver(const QString &folder);
    ~StateSaver();
    StateSaver(const StateSaver &) = delete;
    StateSaver &operator=(const StateSaver &) = delete;

    void save(const EmulatedPedal &pedal, bool withFlash);
    // Returns once everything handed over is written. What fails to be
    // written is said on the error output.
    void flush();

private:
    void run();

    PedalStateStore m_store;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    PedalStateStore::Snapshot m_pending;
    bool m_hasPending = false;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
