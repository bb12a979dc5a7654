#include "guithread.h"

#include "logger.h"
#include "quitguard.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>

namespace {

// The serving flag and the calls admitted under it change together.
QMutex g_servingMutex;
bool g_serving = true;
int g_callsInFlight = 0;

void serveUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Lets a serveUntil() on that thread that waits for more events look at done() again.
void wakeServing(QThread *thread)
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread))
        dispatcher->wakeUp();
}

} // namespace

bool GuiThread::isGuiThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void GuiThread::Wait::finish()
{
    m_finished = true;
    wakeServing(QThread::currentThread());
}

void GuiThread::Wait::finishQueued()
{
    QMetaObject::invokeMethod(&m_context, [this]() { finish(); }, Qt::QueuedConnection);
}

void GuiThread::Wait::run(const std::function<bool()> &alsoDone)
{
    const QuitGuard::Hold hold;
    serveUntil([this, &alsoDone]() { return m_finished || (alsoDone && alsoDone()); });
}

GuiThread::InFlight::InFlight()
    : admitted([]() {
        const QMutexLocker lock(&g_servingMutex);
        if (g_serving)
            ++g_callsInFlight;
        return g_serving;
    }())
{
}

GuiThread::InFlight::~InFlight()
{
    if (!admitted)
        return;
    // The wake under the lock: the end of the serving returns only after it,
    // so the GUI thread and its dispatcher still exist.
    const QMutexLocker lock(&g_servingMutex);
    const QCoreApplication *app = QCoreApplication::instance();
    if (--g_callsInFlight == 0 && !g_serving && app != nullptr)
        wakeServing(app->thread());
}

bool GuiThread::isServing()
{
    const QMutexLocker lock(&g_servingMutex);
    return g_serving;
}

int GuiThread::callsInFlightForTest()
{
    const QMutexLocker lock(&g_servingMutex);
    return g_callsInFlight;
}

void GuiThread::setServing(bool serving)
{
    {
        const QMutexLocker lock(&g_servingMutex);
        g_serving = serving;
    }
    if (serving)
        return;
    // A call admitted before has posted, or is about to post, to this thread.
    serveUntil([]() {
        const QMutexLocker lock(&g_servingMutex);
        return g_callsInFlight == 0;
    });
}

void GuiThread::logRefusal()
{
    Logger::Instance()->writeDebugLog(QStringLiteral("A change for the GUI thread was refused: the program is ending"));
}
