#include "quitguard.h"

#include "logger.h"

#include <QCoreApplication>
#include <QMetaObject>

QuitGuard *QuitGuard::m_instance = nullptr;

QuitGuard *QuitGuard::Instance()
{
    if (m_instance == nullptr)
        m_instance = new QuitGuard;
    return m_instance;
}

QuitGuard::QuitGuard(QObject *parent)
    : QObject(parent)
    , m_exit([](int exitCode) { QCoreApplication::exit(exitCode); })
{
}

QuitGuard::Hold::Hold()
{
    QuitGuard::Instance()->hold();
}

QuitGuard::Hold::~Hold()
{
    QuitGuard::Instance()->release();
}

void QuitGuard::hold()
{
    if (++m_holds == 1)
        emit busyChanged();
}

void QuitGuard::release()
{
    if (--m_holds > 0)
        return;
    emit busyChanged();
    carryOutLater();
}

void QuitGuard::setMessagesOnScreen(bool shown)
{
    if (shown == m_messagesOnScreen)
        return;
    m_messagesOnScreen = shown;
    emit messagesOnScreenChanged();
    carryOutLater();
}

void QuitGuard::carryOutLater()
{
    // Queued: the caller of the wait (a QML handler) finishes first and shows
    // the job's result, and a wait it starts right away keeps the request.
    if (!isPending() || isBusy() || m_messagesOnScreen || m_carryOutQueued)
        return;
    m_carryOutQueued = true;
    QMetaObject::invokeMethod(this, &QuitGuard::carryOut, Qt::QueuedConnection);
}

void QuitGuard::requestQuit(int exitCode)
{
    if (m_ending)
        return;
    // A second request while a kept one waits for the user ends at once.
    if (!isBusy()) {
        end(exitCode);
        return;
    }
    if (m_pending != Pending::Quit)
        Logger::Instance()->writeDebugLog(
            QStringLiteral("Quit asked for during an operation with the pedal: the program ends when it has ended"));
    m_exitCode = exitCode;
    setPending(Pending::Quit);
}

bool QuitGuard::deferClose()
{
    if (m_ending || isPending())
        return true;
    if (!isBusy())
        return false;
    Logger::Instance()->writeDebugLog(
        QStringLiteral("Close asked for during an operation with the pedal: the window closes when it has ended"));
    setPending(Pending::Close);
    return true;
}

void QuitGuard::dropPending()
{
    if (!isPending())
        return;
    Logger::Instance()->writeDebugLog(
        QStringLiteral("The operation with the pedal failed: the program stays open with its error"));
    setPending(Pending::None);
}

void QuitGuard::setExitFunction(std::function<void(int)> exitFunction)
{
    m_exit = std::move(exitFunction);
}

void QuitGuard::resumeForTest()
{
    if (!m_ending)
        return;
    m_ending = false;
    emit endingChanged();
}

void QuitGuard::setPending(Pending pending)
{
    if (pending == m_pending)
        return;
    m_pending = pending;
    emit pendingChanged();
}

void QuitGuard::carryOut()
{
    m_carryOutQueued = false;
    if (isBusy() || !isPending() || m_messagesOnScreen || m_ending)
        return;
    const Pending pending = m_pending;
    setPending(Pending::None);
    if (pending == Pending::Quit)
        end(m_exitCode);
    else
        emit closeDue();
}

void QuitGuard::end(int exitCode)
{
    // Set before the loop is asked to end: whatever the loop still serves
    // (a held import, a search report) starts nothing with the pedal.
    setPending(Pending::None);
    if (!m_ending) {
        m_ending = true;
        emit endingChanged();
    }
    m_exit(exitCode);
}
