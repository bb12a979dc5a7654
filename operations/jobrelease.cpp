#include "jobrelease.h"

#include "guithread.h"

#include <QDeadlineTimer>
#include <QTimer>

void JobRelease::waitForThread(QThread *thread)
{
    waitForThread(thread, -1);
}

bool JobRelease::waitForThread(QThread *thread, int timeoutMs)
{
    return waitFor(thread, timeoutMs, true);
}

bool JobRelease::waitForEnd(QThread *thread, int timeoutMs)
{
    return waitFor(thread, timeoutMs, false);
}

bool JobRelease::waitFor(QThread *thread, int timeoutMs, bool quit)
{
    if (thread == nullptr)
        return true;
    GuiThread::Wait ended;
    // Connected before the quit, so an end between the quit and the wait
    // still ends the wait.
    ended.finishOn(thread, &QThread::finished);
    QTimer deadline;
    if (timeoutMs >= 0) {
        deadline.setSingleShot(true);
        ended.finishOn(&deadline, &QTimer::timeout);
        deadline.start(timeoutMs);
    }
    if (quit)
        thread->quit();
    ended.run([thread]() { return !thread->isRunning(); });
    // What is left after finished is the thread's own tidying up, the
    // deletion of a worker deleted later among it: within the time left,
    // when there is a limit.
    if (timeoutMs < 0)
        return thread->wait(ULONG_MAX);
    return thread->wait(QDeadlineTimer(deadline.isActive() ? deadline.remainingTime() : 0));
}
