/*
 * Opens, sizes and reads files only when they are regular files, and gives a Status for every
 * other case instead of blocking or following a link. Reading goes through three steps: inspect()
 * checks the type and size by path before anything is opened, openForReading() opens and checks
 * again on the opened descriptor, and read() copies the file in pieces up to the bound.
 * openForWriting() refuses Qt resources and symbolic links, and empties a file only once it is
 * known to be regular. errorText() and logText() turn a Status into a message for the user or a
 * short word for the log.
 */
#include "regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool isResource(const QString &path)
{
    // Qt resource paths start with ':' and are looked at through QFileInfo, never through system
    // calls.
    return path.startsWith(QLatin1Char(':'));
}

RegularFile::Status sizeStatus(qint64 size, qint64 maxSize, qint64 *sizeOut)
{
    // The size is reported even when it is too large: for size 2000 and maxSize 1000 the result is
    // TooLarge with *sizeOut set to 2000.
    if (sizeOut)
        *sizeOut = size;
    return size > maxSize ? RegularFile::TooLarge : RegularFile::Ok;
}

#ifdef Q_OS_UNIX
RegularFile::Status statusOf(const struct stat &info, qint64 maxSize, qint64 *size)
{
    // A folder, FIFO or device is NotRegular before its size is looked at.
    if (!S_ISREG(info.st_mode))
        return RegularFile::NotRegular;
    return sizeStatus(qint64(info.st_size), maxSize, size);
}

// ELOOP from a write that does not follow links: the path is a link.
RegularFile::Status openErrorStatus(int error, bool writing = false)
{
    if (error == ENOENT || error == ENOTDIR)
        return RegularFile::Missing;
    if (error == ELOOP && writing)
        return RegularFile::SymbolicLink;
    if (error == ENXIO || error == EISDIR)
        return RegularFile::NotRegular; // a FIFO without a reader, a folder
    // Any other error, such as a refused permission, is OpenFailed.
    return RegularFile::OpenFailed;
}

// Hands an open descriptor to the QFile, which closes it from then on.
RegularFile::Status adopt(QFile &file, int fd, QIODevice::OpenMode mode)
{
    // O_NONBLOCK only keeps the open itself from waiting. It is cleared here so that the QFile
    // reads and writes as on a blocking descriptor.
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // On failure the QFile does not own the descriptor, so it is closed here.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return RegularFile::OpenFailed;
    }
    return RegularFile::Ok;
}
#endif

} // namespace

RegularFile::Status RegularFile::inspect(const QString &path, qint64 maxSize, qint64 *size)
{
    // The size stays -1 for every result that found no file size.
    if (size)
        *size = -1;
    if (path.isEmpty())
        return Missing;
#ifdef Q_OS_UNIX
    if (!isResource(path)) {
        struct stat info;
        // stat follows symbolic links, so a link to a regular file counts as that file.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return openErrorStatus(errno);
        return statusOf(info, maxSize, size);
    }
#endif
    const QFileInfo info(path);
    if (!info.exists())
        return Missing;
    if (!info.isFile())
        return NotRegular;
    return sizeStatus(info.size(), maxSize, size);
}

RegularFile::Status RegularFile::openForReading(QFile &file, const QString &path, qint64 maxSize)
{
    // Checked before opening, so that no device or FIFO is ever opened.
    const Status before = inspect(path, maxSize);
    if (before != Ok)
        return before;
#ifdef Q_OS_UNIX
    if (!isResource(path)) {
        // Non-blocking, and checked again on what was opened: the path may
        // have been replaced in between.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return openErrorStatus(errno);
        struct stat info;
        const Status opened = ::fstat(fd, &info) == 0 ? statusOf(info, maxSize, nullptr) : OpenFailed;
        if (opened != Ok) {
            ::close(fd);
            return opened;
        }
        return adopt(file, fd, QIODevice::ReadOnly);
    }
#endif
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? Ok : OpenFailed;
}

RegularFile::Status RegularFile::read(const QString &path, qint64 maxSize, QByteArray &data)
{
    QFile file;
    const Status status = openForReading(file, path, maxSize);
    if (status != Ok)
        return status;
    // Read in pieces: a buffer of maxSize bytes is never set aside for a
    // small file, and a file that grew since it was checked stops at the bound.
    QByteArray bytes;
    // The reservation is capped by maxSize: a 10 KB file with a bound of 1 MB reserves 10 KB.
    bytes.reserve(int(qMin(file.size(), maxSize)));
    char piece[64 * 1024];
    for (;;) {
        const qint64 count = file.read(piece, sizeof piece);
        if (count < 0)
            return ReadFailed;
        if (count == 0)
            break;
        // With maxSize 100000, the first 65536-byte piece fits, but a second would make 131072, so
        // the result is TooLarge. data is left untouched.
        if (bytes.size() + count > maxSize)
            return TooLarge;
        bytes.append(piece, int(count));
    }
    // data changes only on Ok.
    data = bytes;
    return Ok;
}

RegularFile::Status RegularFile::openForWriting(QFile &file, const QString &path)
{
    // Resources cannot be written, and an empty path names nothing.
    if (path.isEmpty() || isResource(path))
        return OpenFailed;
#ifdef Q_OS_UNIX
    // Not truncated on opening: only a regular file found behind the path is emptied.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return openErrorStatus(errno, true);
    struct stat info;
    // Writing has no size bound, only the type check.
    Status status = ::fstat(fd, &info) == 0 ? statusOf(info, std::numeric_limits<qint64>::max(), nullptr)
                                            : OpenFailed;
    // Truncation comes after the check, so a FIFO or device behind the path is never emptied.
    if (status == Ok && ::ftruncate(fd, 0) != 0)
        status = OpenFailed;
    if (status != Ok) {
        ::close(fd);
        return status;
    }
    return adopt(file, fd, QIODevice::WriteOnly);
#else
    // Without Unix calls, the check and the open are separate steps on the path.
    const QFileInfo info(path);
    if (info.isSymLink())
        return SymbolicLink;
    if (info.exists() && !info.isFile())
        return NotRegular;
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) ? Ok : OpenFailed;
#endif
}

QString RegularFile::errorText(Status status, const QString &path, qint64 maxSize)
{
    switch (status) {
    case Ok:
        return QString();
    case Missing:
        return tr("File %1 not found").arg(path);
    case NotRegular:
        return tr("%1 is not a regular file").arg(path);
    case SymbolicLink:
        return tr("%1 is a symbolic link, it is not written through").arg(path);
    case TooLarge:
        // The plural count of tr is an int, so a bound beyond its range is shown as the largest
        // int.
        return tr("File %1 is larger than %n bytes", nullptr, int(qMin<qint64>(maxSize, std::numeric_limits<int>::max()))).arg(path);
    case OpenFailed:
        // Falls out of the switch to the general message below.
        break;
    case ReadFailed:
        return tr("Error reading file %1").arg(path);
    }
    return tr("Cannot open file: %1").arg(path);
}

QString RegularFile::logText(Status status)
{
    switch (status) {
    case Ok: return QStringLiteral("ok");
    case Missing: return QStringLiteral("not found");
    case NotRegular: return QStringLiteral("not a regular file");
    case SymbolicLink: return QStringLiteral("a symbolic link");
    case TooLarge: return QStringLiteral("too large");
    case OpenFailed: return QStringLiteral("cannot be opened");
    case ReadFailed: return QStringLiteral("read error");
    }
    return QString();
}
