#include "guithread.h"

#include "logger.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>

#include <atomic>

namespace {
std::atomic<bool> g_serving{true};
} // namespace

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

bool GuiThread::isServing()
{
    return g_serving.load();
}

void GuiThread::setServing(bool serving)
{
    g_serving.store(serving);
}

void GuiThread::logRefusal()
{
    Logger::Instance()->writeDebugLog(QStringLiteral("A change for the GUI thread was refused: the program is ending"));
}
