#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>

// Optional plain-text debug log in the user's Documents folder. Switched by the
// setting main/enableDebugLog, read once at creation. Any thread may write;
// every line is written whole under a lock and flushed at once. The log keeps
// its newest lines within a bound: once it passes it, the lines before the
// newer half are dropped (the header stays).
class Logger : public QObject
{
    Q_OBJECT

public:
    static Logger *Instance();

    explicit Logger(QObject *parent = nullptr);

    void writeDebugLog(const QString &message);

    static constexpr qint64 defaultMaxBytes = 10 * 1024 * 1024;
    // Tests only: another bound for this logger.
    void setMaxBytes(qint64 bytes);

    // Folder and full path of the log file.
    static QString logFolderPath();
    static QString logFilePath();

private:
    static QByteArray line(const QString &message);
    void writeHeader();
    void dropOlderLines(qint64 newestLineBytes);

    bool m_enabled = false;
    QFile m_file;
    QMutex m_mutex;
    qint64 m_maxBytes = defaultMaxBytes;
    qint64 m_headerBytes = 0;
    qint64 m_size = 0;
};
