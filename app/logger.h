#pragma once

#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>

// Optional plain-text debug log in the user's Documents folder. Switched by the
// setting main/enableDebugLog, read once at creation. Any thread may write;
// every line is written whole under a lock and flushed at once.
class Logger : public QObject
{
    Q_OBJECT

public:
    static Logger *Instance();

    explicit Logger(QObject *parent = nullptr);

    void writeDebugLog(const QString &message);

    // Folder and full path of the log file.
    static QString logFolderPath();
    static QString logFilePath();

private:
    void writeHeader();

    bool m_enabled = false;
    QFile m_file;
    QMutex m_mutex;
};
