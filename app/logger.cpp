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
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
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
    m_file.write(header.toLocal8Bit());
    m_file.flush();
}

void Logger::writeDebugLog(const QString &message)
{
    if (!m_enabled || !m_file.isOpen())
        return;
    QMutexLocker locker(&m_mutex);
    const QString line = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))
                         + QStringLiteral(" - ") + message + QLatin1Char('\n');
    m_file.write(line.toLocal8Bit());
    m_file.flush();
}
