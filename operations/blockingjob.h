#pragma once

#include "guithread.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <functional>

// The GUI thread's side of one job on a worker thread: it sends the request,
// serves the GUI thread's events (so the progress windows and the worker's
// hand-overs are served) until the worker reports its result or the watchdog
// fires, and cuts the worker off afterwards. Only those two end the wait: a
// request to quit made meanwhile waits for it (QuitGuard). The context object
// and the watchdog are the contexts of every handler, so a report that arrives
// after the job has returned reaches nothing. Lives on the GUI thread's stack
// for the length of one call. The pedal jobs and the developer operations both
// wait through it.
template <typename Result>
class BlockingJob
{
public:
    explicit BlockingJob(const Result &initial)
        : m_result(initial)
    {
        m_watchdog.setSingleShot(true);
    }

    ~BlockingJob() { disconnectWorker(); }

    BlockingJob(const BlockingJob &) = delete;
    BlockingJob &operator=(const BlockingJob &) = delete;

    // The worker's result signal ends the wait; its single argument is the result.
    template <typename Sender, typename Signal>
    void endOn(const Sender *worker, Signal resultSignal)
    {
        m_connections << QObject::connect(worker, resultSignal, &m_context,
                                          [this](const Result &result) { finish(result); });
    }

    // A result signal that carries a tag beside the result (a request number):
    // only a result whose tag the filter accepts ends the wait, so the late
    // answer to a request given up earlier is dropped.
    template <typename Sender, typename Tag, typename Filter>
    void endOn(const Sender *worker, void (Sender::*resultSignal)(Result, Tag), Filter accepts)
    {
        m_connections << QObject::connect(worker, resultSignal, &m_context,
                                          [this, accepts](const Result &result, const Tag &tag) {
                                              if (accepts(tag))
                                                  finish(result);
                                          });
    }

    // A report handled on the GUI thread in its order with the result; none
    // reaches the handler once the job has ended.
    template <typename Sender, typename Signal, typename Handler>
    void onReport(const Sender *worker, Signal reportSignal, Handler handler)
    {
        m_connections << QObject::connect(worker, reportSignal, &m_context, handler);
    }

    // Every report of the worker restarts the watchdog.
    template <typename Sender, typename Signal>
    void restartOn(const Sender *worker, Signal progressSignal)
    {
        m_connections << QObject::connect(worker, progressSignal, &m_watchdog, [this]() {
            if (!m_wait.isFinished())
                m_watchdog.start(m_intervalMs);
        });
    }

    // Signs of life besides the reports (a pedal that answers): how long the
    // worker has shown none, in ms (negative before its first), read on this
    // thread from the worker's. A watchdog that falls due sooner than an
    // interval after one waits out the rest of that interval.
    void countAsLife(std::function<qint64()> msSinceLife) { m_msSinceLife = std::move(msSinceLife); }

    // True when the watchdog, not the worker, ended the job.
    bool timedOut() const { return m_timedOut; }

    // A report is passed on at once, on the worker's thread, and restarts the watchdog.
    template <typename Sender, typename Signal, typename Receiver, typename Forwarded>
    void forward(const Sender *worker, Signal progressSignal, const Receiver *receiver, Forwarded forwarded)
    {
        m_connections << QObject::connect(worker, progressSignal, receiver, forwarded, Qt::DirectConnection);
        restartOn(worker, progressSignal);
    }

    // Starts the thread, sends the request and waits until the worker's result
    // or the watchdog's timeoutResult ends the job; then nothing of the worker
    // reaches us any more. intervalMs <= 0: no watchdog. The result starts as
    // the initial value given to the constructor, which is never a success.
    Result run(QThread *thread, int intervalMs, const std::function<void()> &request, const Result &timeoutResult)
    {
        m_intervalMs = intervalMs;
        QObject::connect(&m_watchdog, &QTimer::timeout, &m_context, [this, timeoutResult]() { watchdogDue(timeoutResult); });
        if (thread != nullptr)
            thread->start(QThread::InheritPriority);
        request();
        if (!m_wait.isFinished() && m_intervalMs > 0)
            m_watchdog.start(m_intervalMs);
        m_wait.run();
        disconnectWorker();
        return m_result;
    }

private:
    void watchdogDue(const Result &timeoutResult)
    {
        const qint64 quiet = m_msSinceLife ? m_msSinceLife() : -1;
        if (quiet >= 0 && quiet < m_intervalMs) {
            m_watchdog.start(int(m_intervalMs - quiet));
            return;
        }
        if (!m_wait.isFinished())
            m_timedOut = true;
        finish(timeoutResult);
    }

    void finish(const Result &result)
    {
        if (m_wait.isFinished())
            return;
        m_result = result;
        m_watchdog.stop();
        m_wait.finish();
    }

    void disconnectWorker()
    {
        for (const QMetaObject::Connection &connection : qAsConst(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }

    Result m_result;
    GuiThread::Wait m_wait;
    int m_intervalMs = 0;
    std::function<qint64()> m_msSinceLife;
    bool m_timedOut = false;
    QObject m_context;
    QTimer m_watchdog;
    QVector<QMetaObject::Connection> m_connections;
};
