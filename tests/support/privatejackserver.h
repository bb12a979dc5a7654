#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

// A JACK server of a test's own, which no other test or user session shares,
// for the program's RtMidi ports and the pedal-emulator process to meet on.
// Synchronous mode (-S): the default asynchronous mode was measured to lose
// about one large MIDI message in a thousand when the machine is busy.
class PrivateJackServer
{
public:
    static bool isInstalled()
    {
        return !QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty()
            && !QStandardPaths::findExecutable(QStringLiteral("jack_wait")).isEmpty();
    }

    ~PrivateJackServer() { stop(); }

    // Starts the server under a name made of `prefix` and the test's process
    // id and waits until it runs; empty on success, else what it printed.
    QString start(const QByteArray &prefix)
    {
        qputenv("JACK_DEFAULT_SERVER", prefix + QByteArray::number(QCoreApplication::applicationPid()));
        qputenv("JACK_NO_START_SERVER", "1");
        m_jackd.setProcessChannelMode(QProcess::MergedChannels);
        m_jackd.start(QStringLiteral("jackd"), {"-S", "-d", "dummy", "-r", "48000", "-p", "256"});
        if (!m_jackd.waitForStarted(5000))
            return QStringLiteral("jackd did not start");
        QElapsedTimer clock;
        clock.start();
        while (!isRunning() && clock.elapsed() < 10000)
            QThread::msleep(100);
        return isRunning() ? QString() : QString::fromLocal8Bit(m_jackd.readAll());
    }

    void stop()
    {
        if (m_jackd.state() == QProcess::NotRunning)
            return;
        m_jackd.terminate(); // by its process id
        if (!m_jackd.waitForFinished(5000))
            m_jackd.kill();
    }

    bool isRunning() const
    {
        QProcess wait;
        wait.start(QStringLiteral("jack_wait"), {QStringLiteral("-c")});
        // Its exit code says nothing; its one line does.
        return wait.waitForFinished(3000) && wait.readAllStandardOutput().trimmed() == "running";
    }

    QByteArray output() { return m_jackd.readAll(); }

private:
    QProcess m_jackd;
};
