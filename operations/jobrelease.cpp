#include "jobrelease.h"

#include <QEventLoop>

void JobRelease::waitForThread(QThread *thread)
{
    if (thread == nullptr)
        return;
    QEventLoop loop;
    // Queued: finished comes from the ending thread. Connected before the
    // check, so an end between the check and exec still quits the loop.
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    thread->quit();
    if (thread->isRunning())
        loop.exec(QEventLoop::AllEvents);
    thread->wait();
}
