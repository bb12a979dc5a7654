#include "quitonsignal.h"

#include "quitguard.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_sockets[2] = {-1, -1};

void handleSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the GUI thread does the rest.
    [[maybe_unused]] const ssize_t written = ::write(g_sockets[0], &byte, 1);
}
} // namespace
#endif

void QuitOnSignal::catchSignals()
{
#ifdef Q_OS_UNIX
    if (g_sockets[0] < 0) {
        // Not inherited by started programs; a full socket drops a byte rather
        // than blocking the handler (one byte is enough to quit).
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sockets) != 0)
            return;
        ::fcntl(g_sockets[0], F_SETFL, O_NONBLOCK);
    }
    struct sigaction action = {};
    action.sa_handler = handleSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
#endif
}

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    catchSignals();
    if (g_sockets[1] < 0)
        return;
    // A byte written before the loop ran is read as soon as it runs.
    m_notifier = new QSocketNotifier(g_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignal::onSignal);
#endif
}

QuitOnSignal::~QuitOnSignal()
{
#ifdef Q_OS_UNIX
    if (m_notifier == nullptr)
        return;
    // Back to the default: a signal after the event loop ends the process.
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
#endif
}

void QuitOnSignal::onSignal()
{
#ifdef Q_OS_UNIX
    char byte = 0;
    [[maybe_unused]] const ssize_t count = ::read(g_sockets[1], &byte, 1);
#endif
    // During a pedal operation the program ends when it has ended.
    QuitGuard::Instance()->requestQuit(0);
}
