#include "logger.h"

#include "appglobalvaribles.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>
#include <QStandardPaths>

Logger *Logger::Instance()
{
    static Logger *instance = new Logger();
    return instance;
}

QString Logger::logFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Pedalvault/logs");
}

QString Logger::logFilePath()
{
    return logFolderPath() + QStringLiteral("/debug.log");
}

Logger::Logger(QObject *parent)
    : QObject(parent)
{
    m_enabled = AppGlobalVaribles::Instance()->settingBool(QStringLiteral("main/enableDebugLog"), false);
    if (!m_enabled)
        return;
    const QString folder = logFolderPath();
    if (!QDir().mkpath(folder))
        return;
    m_file.setFileName(logFilePath());
    // Read back too: dropping the older lines moves the newer ones up.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return;
    writeHeader();
}

void Logger::writeHeader()
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const QString rule(53, QLatin1Char('='));
    const QString header = rule + QLatin1Char('\n')
                           + globals->appName() + QLatin1Char(' ') + globals->appVersionLong() + QLatin1Char('\n')
                           + rule + QLatin1Char('\n')
                           + QLatin1Char('\n')
                           + QStringLiteral("Start - ")
                           + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy - hh:mm:ss"))
                           + QLatin1Char('\n')
                           + QLatin1Char('\n');
    m_headerBytes = m_file.write(header.toLocal8Bit());
    m_size = m_headerBytes;
    m_file.flush();
}

QByteArray Logger::line(const QString &message)
{
    return (QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(" - ") + message
            + QLatin1Char('\n'))
        .toLocal8Bit();
}

void Logger::setMaxBytes(qint64 bytes)
{
    QMutexLocker locker(&m_mutex);
    m_maxBytes = bytes;
}

void Logger::writeDebugLog(const QString &message)
{
    if (!m_enabled || !m_file.isOpen())
        return;
    QMutexLocker locker(&m_mutex);
    const qint64 written = m_file.write(line(message));
    if (written > 0)
        m_size += written;
    if (m_size > m_maxBytes)
        dropOlderLines(written);
    m_file.flush();
}

// The whole lines of the newer half, and at least the newest line, move up
// under the header after a line that says older ones were dropped. A line
// that alone does not fit the bound goes too.
void Logger::dropOlderLines(qint64 newestLineBytes)
{
    const QByteArray note = line(QStringLiteral("(older lines dropped: the log keeps its newest lines, at most %1 bytes)")
                                     .arg(m_maxBytes));
    const qint64 room = m_maxBytes - m_headerBytes - note.size();
    const qint64 keep = newestLineBytes > room ? 0 : qMin(qMax(m_maxBytes / 2, newestLineBytes), room);
    // From the byte before: where a line starts right there, that byte is the
    // line feed that ends the line before.
    const qint64 from = qMax(m_headerBytes, m_size - keep) - 1;
    m_file.flush();
    if (!m_file.seek(from))
        return;
    QByteArray newer = m_file.readAll();
    const int start = newer.indexOf('\n');
    newer = start < 0 ? QByteArray() : newer.mid(start + 1);
    m_file.seek(m_headerBytes);
    m_file.write(note);
    m_file.write(newer);
    m_size = m_headerBytes + note.size() + newer.size();
    m_file.resize(m_size);
    m_file.seek(m_size);
}
