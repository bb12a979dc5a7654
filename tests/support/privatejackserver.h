#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A JACK server of a test's own, started by tools/emulator/private-jack.sh
// under a name of a small pool that later runs reuse: a test that is killed
// leaves no JACK server slot taken for good, and tests that run at the same
// time get servers of different names. While it runs, JACK_DEFAULT_SERVER
// names it and JACK_NO_START_SERVER is set; once stopped, JACK_DEFAULT_SERVER
// is as it was (another run may take the name at once). Stopped by its
// destructor.
class PrivateJackServer
{
public:
    PrivateJackServer() = default;
    ~PrivateJackServer();
    PrivateJackServer(const PrivateJackServer &) = delete;
    PrivateJackServer &operator=(const PrivateJackServer &) = delete;

    // "ok", or what the helper says is wrong.
    QString start();
    void stop();
    // What jackd printed so far, for a failing test's report.
    QByteArray output() const;

private:
    QString logFile() const { return m_logDir.filePath(QStringLiteral("jackd.log")); }

    void restoreName();

    QProcess m_helper;
    QTemporaryDir m_logDir;
    bool m_named = false; // JACK_DEFAULT_SERVER names this server
    QByteArray m_nameBefore;
    bool m_hadNameBefore = false;
};
