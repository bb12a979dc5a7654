// Stand-in for the program's debug log in the fuzz builds: the log is off in
// a fuzz run anyway, and this keeps the settings store and the model catalog
// out of the decoder targets.
#include "logger.h"

Logger *Logger::Instance()
{
    static Logger *instance = new Logger();
    return instance;
}

Logger::Logger(QObject *parent)
    : QObject(parent)
{
}

void Logger::writeDebugLog(const QString &message)
{
    // Touch the text as the real logger would format it.
    volatile int length = message.size();
    (void)length;
}

QString Logger::logFolderPath()
{
    return QString();
}

QString Logger::logFilePath()
{
    return QString();
}
