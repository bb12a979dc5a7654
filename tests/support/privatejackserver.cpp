#include "privatejackserver.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

PrivateJackServer::~PrivateJackServer()
{
    stop();
}

QString PrivateJackServer::start()
{
    m_helper.start(QStringLiteral("bash"), {QStringLiteral(PV_SOURCE_DIR "/tools/emulator/private-jack.sh"),
                                            QStringLiteral("--log"), logFile()});
    if (!m_helper.waitForStarted(10000))
        return QStringLiteral("cannot start private-jack.sh: ") + m_helper.errorString();
    // It may wait for a free name or server slot while other runs hold them all.
    QElapsedTimer timer;
    timer.start();
    while (!m_helper.canReadLine() && m_helper.state() == QProcess::Running && timer.elapsed() < 400000)
        m_helper.waitForReadyRead(1000);
    const QByteArray line = m_helper.readLine().trimmed();
    if (!line.startsWith("ready: ")) {
        m_helper.waitForFinished(10000);
        const QString said = QString::fromLocal8Bit(line + m_helper.readAllStandardError()).trimmed();
        stop();
        return said.isEmpty() ? QStringLiteral("private-jack.sh said nothing") : said;
    }
    if (!m_named) {
        m_hadNameBefore = qEnvironmentVariableIsSet("JACK_DEFAULT_SERVER");
        m_nameBefore = qgetenv("JACK_DEFAULT_SERVER");
    }
    qputenv("JACK_DEFAULT_SERVER", line.mid(7));
    qputenv("JACK_NO_START_SERVER", "1");
    m_named = true;
    return QStringLiteral("ok");
}

// Clients opened after the stop must not reach the next server of that name,
// another run's.
void PrivateJackServer::restoreName()
{
    if (!m_named)
        return;
    if (m_hadNameBefore)
        qputenv("JACK_DEFAULT_SERVER", m_nameBefore);
    else
        qunsetenv("JACK_DEFAULT_SERVER");
    m_named = false;
}

void PrivateJackServer::stop()
{
    restoreName();
    if (m_helper.state() == QProcess::NotRunning)
        return;
    m_helper.terminate(); // by its process id; it stops its jackd
    if (!m_helper.waitForFinished(20000))
        m_helper.kill();
    m_helper.waitForFinished(5000);
    // Servers that killed runs had left, stopped on the way.
    const QByteArray said = m_helper.readAllStandardError().trimmed();
    if (!said.isEmpty())
        qInfo().noquote() << said;
}

QByteArray PrivateJackServer::output() const
{
    QFile log(logFile());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}
