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
        // Admitted in one step with the look at the serving: an end of the
        // serving that comes after it waits until this call has been carried out.
        const InFlight inFlight;
        if (!inFlight.admitted)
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

    // The waiting side of the hand-over: one wait of the GUI thread for
    // another thread (a job's result, a thread's end, a stop of the search).
    // run() serves the GUI thread's events until finish(), so a worker waiting
    // in a hand-over is always served. Unlike a local QEventLoop it is not
    // ended by a request to quit (which ends every running loop, and makes
    // every later one return at once, until the application's loop is over);
    // a request to end the program made meanwhile is kept until it is over
    // (QuitGuard). Lives on the GUI thread's stack for the length of the wait.
    class Wait
    {
    public:
        Wait() = default;
        Wait(const Wait &) = delete;
        Wait &operator=(const Wait &) = delete;

        // Ends the wait; on the GUI thread.
        void finish();
        // Ends it when the signal, emitted on any thread, reaches the GUI
        // thread (queued); once the wait is gone, it reaches nothing.
        template <typename Sender, typename Signal>
        void finishOn(const Sender *sender, Signal signal)
        {
            QObject::connect(sender, signal, &m_context, [this]() { finish(); }, Qt::QueuedConnection);
        }
        // Ends it from another thread, queued to the GUI thread; only while
        // nothing else can end the wait, so that it still exists.
        void finishQueued();
        bool isFinished() const { return m_finished; }

        // Serves until finish(), or until alsoDone (looked at after every
        // turn of the events) holds.
        void run(const std::function<bool()> &alsoDone = {});

    private:
        QObject m_context;
        bool m_finished = false;
    };

    // Whether hand-overs from other threads are still carried out.
    static bool isServing();
    // Tests only: the calls from other threads admitted and not yet carried out
    // (a thread waiting in a hand-over, or about to).
    static int callsInFlightForTest();
    // On the GUI thread. Ending the serving first serves the calls already
    // admitted until they have been carried out: once it returns, no thread
    // waits for the GUI thread in a hand-over, and none will.
    static void setServing(bool serving);

private:
    // A call from another thread between its admission and its end.
    struct InFlight
    {
        InFlight();
        ~InFlight();
        InFlight(const InFlight &) = delete;
        InFlight &operator=(const InFlight &) = delete;
        const bool admitted;
    };

    template <typename Result>
    static Result refused()
    {
        logRefusal();
        if constexpr (!std::is_void_v<Result>)
            return Result{};
    }
    static void logRefusal();
};
