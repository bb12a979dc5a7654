#pragma once

#include <QMetaObject>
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
    // Waits as waitForThread does for a thread that was told to end already.
    static bool waitForEnd(QThread *thread, int timeoutMs);

    // Deletes the worker on its own thread, ends the thread, deletes it later
    // and nulls both pointers. A thread that does not run (never started or
    // already ended) would never serve the worker's deletion: that worker
    // goes at once, as nothing runs it.
    template <typename Worker>
    static void releasePair(QThread *&thread, Worker *&worker)
    {
        if (worker != nullptr) {
            if (thread != nullptr && !thread->isRunning())
                delete worker;
            else
                worker->deleteLater();
            worker = nullptr;
        }
        if (thread != nullptr) {
            waitForThread(thread);
            thread->deleteLater();
            thread = nullptr;
        }
    }

    // Deletes the worker on its running thread, then ends that thread from
    // there: its finished signal comes once the worker, and what the worker
    // held (a pedal's ports), is gone. A worker deleted later would go only
    // in the thread's last tidying up, after that signal.
    template <typename Worker>
    static void endOnItsThread(Worker *worker)
    {
        QMetaObject::invokeMethod(
            worker,
            [worker]() {
                delete worker;
                QThread::currentThread()->quit();
            },
            Qt::QueuedConnection);
    }

private:
    static bool waitFor(QThread *thread, int timeoutMs, bool quit);
};
