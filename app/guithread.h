#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>
#include <utility>

// Hands a change over to the thread an object lives on (the GUI thread for
// everything the QML binds to). From another thread the call is queued and the
// caller blocks until it has run, so it reads its own change back; on the
// object's own thread the call runs directly, never as a blocking post to itself.
class GuiThread
{
public:
    template <typename Func>
    static auto call(QObject *target, Func &&func) -> decltype(func())
    {
        using Result = decltype(func());
        if (target == nullptr || QThread::currentThread() == target->thread())
            return func();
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
};
