#include "jobrelease.h"

#include "guithread.h"
#include "quitguard.h"

void JobRelease::waitForThread(QThread *thread)
{
    if (thread == nullptr)
        return;
    const QuitGuard::Hold hold;
    QObject context;
    bool ended = false;
    // Queued: finished comes from the ending thread. Connected before the
    // quit, so an end between the quit and the wait still wakes the wait.
    QObject::connect(
        thread, &QThread::finished, &context,
        [&ended]() {
            ended = true;
            GuiThread::wakeServing();
        },
        Qt::QueuedConnection);
    thread->quit();
    GuiThread::serveUntil([thread, &ended]() { return ended || !thread->isRunning(); });
    // What is left after finished is the thread's own tidying up.
    thread->wait();
}
