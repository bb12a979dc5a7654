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
    // Queued: the caller of the wait (a QML handler) finishes first, and a
    // wait it starts right away keeps the request pending.
    if (isPending() && !m_carryOutQueued) {
        m_carryOutQueued = true;
        QMetaObject::invokeMethod(this, &QuitGuard::carryOut, Qt::QueuedConnection);
    }
}

void QuitGuard::requestQuit(int exitCode)
{
    if (!isBusy()) {
        m_exit(exitCode);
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
    if (!isBusy())
        return false;
    if (m_pending == Pending::None) {
        Logger::Instance()->writeDebugLog(
            QStringLiteral("Close asked for during an operation with the pedal: the window closes when it has ended"));
        setPending(Pending::Close);
    }
    return true;
}

void QuitGuard::setExitFunction(std::function<void(int)> exitFunction)
{
    m_exit = std::move(exitFunction);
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
    if (isBusy() || !isPending())
        return;
    const Pending pending = m_pending;
    setPending(Pending::None);
    if (pending == Pending::Quit)
        m_exit(m_exitCode);
    else
        emit closeDue();
}
