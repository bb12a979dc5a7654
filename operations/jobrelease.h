#pragma once

#include <QThread>

// Releasing a job's worker and thread without blocking the GUI thread's event loop.
class JobRelease
{
public:
    // Quits the thread and waits until it has finished, serving the GUI
    // thread's events meanwhile, so a worker waiting in a hand-over can finish.
    static void waitForThread(QThread *thread);
    // The same for at most timeoutMs: false when the thread still runs then.
    static bool waitForThread(QThread *thread, int timeoutMs);

    // Deletes the worker on its own thread, ends the thread, deletes it later
    // and nulls both pointers.
    template <typename Worker>
    static void releasePair(QThread *&thread, Worker *&worker)
    {
        if (worker != nullptr) {
            worker->deleteLater();
            worker = nullptr;
        }
        if (thread != nullptr) {
            waitForThread(thread);
            thread->deleteLater();
            thread = nullptr;
        }
    }
};
