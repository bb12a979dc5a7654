#pragma once

// A file that the program may not read, also where the tests run as root,
// whom a mode of 000 does not stop: while an ObeyFileModes lives, the thread
// that made it is without the capabilities that let root read and pass
// anything (Linux keeps them per thread), so a file's mode counts for it as
// for its owner. Keep it around the one call that reads, on the thread that
// reads; everything else the thread does as root goes on as before.

#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace UnreadableFile {

// Writes content to path and takes every permission from it.
inline bool make(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    file.close();
#ifdef Q_OS_UNIX
    return ::chmod(QFile::encodeName(path).constData(), 0) == 0;
#else
    return file.setPermissions(QFileDevice::Permissions());
#endif
}

class ObeyFileModes
{
public:
    ObeyFileModes()
    {
#ifdef Q_OS_LINUX
        if (::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_active = ::syscall(SYS_capset, &m_header, reduced) == 0;
#endif
    }
    ~ObeyFileModes()
    {
#ifdef Q_OS_LINUX
        if (m_active)
            ::syscall(SYS_capset, &m_header, m_saved);
#endif
    }
    ObeyFileModes(const ObeyFileModes &) = delete;
    ObeyFileModes &operator=(const ObeyFileModes &) = delete;

    // Whether this thread can open the file for reading now.
    static bool canRead(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly);
    }

private:
#ifdef Q_OS_LINUX
    __user_cap_header_struct m_header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
#endif
    bool m_active = false;
};

} // namespace UnreadableFile
