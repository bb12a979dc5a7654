/*
 * Keeps the notes in one list behind a single mutex, so record may run on any thread while the
 * test calls take.
 */
#include "threadaccesslog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThread>

namespace {

QMutex notesMutex;
QStringList notes;

} // namespace

QAtomicInt ThreadAccessLog::s_enabled;

void ThreadAccessLog::setEnabled(bool enabled)
{
    // Relaxed is enough, since the flag only switches recording and the list has its own lock.
    s_enabled.storeRelaxed(enabled ? 1 : 0);
}

void ThreadAccessLog::record(const QObject *owner, const char *what)
{
    // A read made with no owner, or made on the owner's own thread, is not noted.
    if (owner == nullptr || QThread::currentThread() == owner->thread())
        return;
    const QString thread = QThread::currentThread()->objectName();
    QMutexLocker locker(&notesMutex);
    // The thread is named by its object name, or else by its id in hex.
    notes.append(QLatin1String(what) + QStringLiteral(" on thread ")
                 + (thread.isEmpty() ? QString::number(quintptr(QThread::currentThreadId()), 16) : thread));
}

QStringList ThreadAccessLog::take()
{
    QMutexLocker locker(&notesMutex);
    const QStringList taken = notes;
    notes.clear();
    return taken;
}
