#include "jobrelease.h"

#include "guithread.h"

#include <QTimer>

void JobRelease::waitForThread(QThread *thread)
{
    waitForThread(thread, -1);
}

bool JobRelease::waitForThread(QThread *thread, int timeoutMs)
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
    thread->quit();
    ended.run([thread]() { return !thread->isRunning(); });
    // What is left after finished is the thread's own tidying up.
    const bool late = timeoutMs >= 0 && !deadline.isActive();
    return thread->wait(late ? 0 : ULONG_MAX);
}
