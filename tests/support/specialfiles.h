#pragma once

// Files that are not what their names say, for the tests of every reader of
// user files: a FIFO (opening it for reading waits for a writer), a folder
// and a sparse file just over a size limit. A watchdog ends a test that
// would otherwise wait forever on a FIFO.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace SpecialFiles {

enum Kind { Fifo, Folder, Oversized, Device };

inline const char *kindName(Kind kind)
{
    switch (kind) {
    case Fifo: return "fifo";
    case Folder: return "folder";
    case Oversized: return "oversized";
    case Device: return "device";
    }
    return "";
}

// Makes path a FIFO, a folder, a sparse file of limit + 1 bytes, or a link to /dev/zero.
inline bool make(Kind kind, const QString &path, qint64 limit = 0)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    switch (kind) {
    case Fifo:
#ifdef Q_OS_UNIX
        return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
#else
        return false;
#endif
    case Folder:
        return QDir().mkpath(path);
    case Oversized: {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.resize(limit + 1);
    }
    case Device:
        return QFile::link(QStringLiteral("/dev/zero"), path);
    }
    return false;
}

// Ends the process after seconds unless disarmed: a reader that blocks on a
// FIFO fails the test instead of hanging until the suite's time-out.
class Watchdog
{
public:
    explicit Watchdog(unsigned seconds = 60)
    {
#ifdef Q_OS_UNIX
        ::alarm(seconds);
#endif
    }
    ~Watchdog()
    {
#ifdef Q_OS_UNIX
        ::alarm(0);
#endif
    }
};

} // namespace SpecialFiles
