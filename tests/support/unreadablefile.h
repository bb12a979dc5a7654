#pragma once

// A file that the program cannot read, also where the tests run as root, whom
// a mode of 000 does not stop: while a ReadsAsNobody lives, the file accesses
// of the thread that made it are checked as the user "nobody" (Linux keeps a
// file-system user per thread), so the mode counts again. Keep it around the
// one call that reads, on the thread that reads.

#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_LINUX
#include <pwd.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace UnreadableFile {

// Writes content to path with mode 000 in a folder anybody may pass through,
// so that only the file's own mode refuses the read.
inline bool make(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    return ::chmod(folder.constData(), 0755) == 0 && ::chmod(QFile::encodeName(path).constData(), 0) == 0;
#else
    return file.setPermissions(QFileDevice::Permissions());
#endif
}

class ReadsAsNobody
{
public:
    ReadsAsNobody()
    {
#ifdef Q_OS_LINUX
        if (::geteuid() != 0)
            return;
        const struct passwd *nobody = ::getpwnam("nobody");
        if (nobody == nullptr)
            return;
        ::setfsuid(nobody->pw_uid);
        m_active = int(::setfsuid(uid_t(-1))) == int(nobody->pw_uid);
#endif
    }
    ~ReadsAsNobody()
    {
#ifdef Q_OS_LINUX
        if (m_active)
            ::setfsuid(0);
#endif
    }
    ReadsAsNobody(const ReadsAsNobody &) = delete;
    ReadsAsNobody &operator=(const ReadsAsNobody &) = delete;

    // Whether the file can now be read by this thread at all (false is what a test wants).
    static bool canRead(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly);
    }

private:
    bool m_active = false;
};

} // namespace UnreadableFile
