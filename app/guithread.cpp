#include "guithread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

bool GuiThread::isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void GuiThread::serveUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void GuiThread::wakeServing()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->interrupt();
}
