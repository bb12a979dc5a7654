#include "jobrelease.h"

#include "guithread.h"

void JobRelease::waitForThread(QThread *thread)
{
    if (thread == nullptr)
        return;
    GuiThread::Wait ended;
    // Connected before the quit, so an end between the quit and the wait
    // still ends the wait.
    ended.finishOn(thread, &QThread::finished);
    thread->quit();
    ended.run([thread]() { return !thread->isRunning(); });
    // What is left after finished is the thread's own tidying up.
    thread->wait();
}
