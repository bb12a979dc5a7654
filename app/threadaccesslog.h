#pragma once

#include <QAtomicInt>
#include <QStringList>

class QObject;

// Notes reads of the changing state of an object that lives on another thread
// (the effect models, the application state and its settings, the current
// pedal model): workers take copies before they start or read through
// GuiThread::call instead. Off unless a test turns it on; then every such read
// made from a thread other than the object's own is kept for the test to see.
class ThreadAccessLog
{
public:
    static void setEnabled(bool enabled);

    static void note(const QObject *owner, const char *what)
    {
        if (Q_UNLIKELY(s_enabled.loadRelaxed() != 0))
            record(owner, what);
    }

    // The reads noted since the last call, and forgets them.
    static QStringList take();

private:
    static void record(const QObject *owner, const char *what);

    static QAtomicInt s_enabled;
};
