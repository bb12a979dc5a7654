#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

class QFile;

// Opens the files that the user names or keeps in a folder. For reading, only
// a regular file (or a link to one) of at most maxSize bytes is opened, and
// never in a way that waits: a FIFO, a device or a folder under a file's name
// is refused before anything is read from it. For writing, a symbolic link in
// the last part of the path is refused, so a planted link cannot send the
// data elsewhere. Resource paths (":/...") are opened as they are.
class RegularFile
{
    Q_DECLARE_TR_FUNCTIONS(RegularFile)

public:
    enum Status { Ok, Missing, NotRegular, SymbolicLink, TooLarge, OpenFailed, ReadFailed };

    // Status of path as a regular file to read, with its size; nothing is opened.
    static Status inspect(const QString &path, qint64 maxSize, qint64 *size = nullptr);
    // Opens path read-only under the rules above. The opened file does not
    // keep its name: callers that need the path keep it themselves.
    static Status openForReading(QFile &file, const QString &path, qint64 maxSize);
    // Reads the whole file; a file that grew past maxSize since it was checked is TooLarge.
    static Status read(const QString &path, qint64 maxSize, QByteArray &data);
    // Opens path write-only, created when missing and emptied once it has been
    // found to be a regular file that is no symbolic link.
    static Status openForWriting(QFile &file, const QString &path);

    // Why path cannot be used, translated for the user.
    static QString errorText(Status status, const QString &path, qint64 maxSize = 0);
    // The same in a few words for the debug log.
    static QString logText(Status status);
};
