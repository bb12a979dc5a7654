#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <functional>
#include <type_traits>
#include <utility>

// Hands a change over to the thread an object lives on (the GUI thread for
// everything the QML binds to). From another thread the call is queued and the
// caller blocks until it has run, so it reads its own change back; on the
// object's own thread the call runs directly, never as a blocking post to itself.
// Once the program has stopped serving its events (after the event loop and
// the pedal search have ended), a call from another thread is refused: it does
// not run and gives a default-made result, so no thread waits for ever.
class GuiThread
{
public:
    template <typename Func>
    static auto call(QObject *target, Func &&func) -> decltype(func())
    {
        using Result = decltype(func());
        if (target == nullptr || QThread::currentThread() == target->thread())
            return func();
        if (!isServing())
            return refused<Result>();
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(target, std::forward<Func>(func), Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(target, std::forward<Func>(func), Qt::BlockingQueuedConnection, &result);
            return result;
        }
    }

    // True when the caller runs on the thread of the application object.
    static bool isGuiThread();

    // The waiting side of the hand-over: the GUI thread serves its events until
    // done() holds. Unlike a local QEventLoop it is not ended by a request to
    // quit (which ends every running loop, and makes every later one return at
    // once, until the application's loop is over), so a worker waiting in a
    // hand-over is always served and the wait never returns early. Whatever
    // makes done() true runs on the GUI thread and calls wakeServing().
    static void serveUntil(const std::function<bool()> &done);
    // Lets a serveUntil() that is about to wait for more events look at done() again.
    static void wakeServing();

    // Whether hand-overs from other threads are still carried out.
    static bool isServing();
    static void setServing(bool serving);

private:
    template <typename Result>
    static Result refused()
    {
        logRefusal();
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
    static void logRefusal();
};
