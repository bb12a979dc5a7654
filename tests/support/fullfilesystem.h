#pragma once

// A file system without room for another byte: a small tmpfs mounted on a
// folder of the test's own and filled up, for what a save says on a full
// disk. Mounting needs root's right to mount (the tests' machine has it);
// where it is refused, isValid() is false and the test skips. The mount is
// taken away again when the object goes, also at a failed check.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#endif

class FullFileSystem
{
public:
    // Mounted on `folder` (an existing one, whose files it hides while it
    // lives) or on a temporary folder; `files` (names in the folder, and
    // their contents) are there before it fills up.
    explicit FullFileSystem(const QMap<QString, QByteArray> &files = {}, const QString &folder = QString())
    {
#ifdef Q_OS_LINUX
        m_path = folder.isEmpty() ? m_base.path() : folder;
        if (folder.isEmpty() && !m_base.isValid())
            return;
        if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=64k,mode=0777") != 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_mounted = true;
        for (auto it = files.begin(); it != files.end(); ++it) {
            QFile file(m_path + QLatin1Char('/') + it.key());
            if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size()) {
                m_error = file.errorString();
                return;
            }
        }
        m_valid = fill();
#else
        m_error = QStringLiteral("no tmpfs here");
#endif
    }

    ~FullFileSystem()
    {
#ifdef Q_OS_LINUX
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
#endif
    }

    FullFileSystem(const FullFileSystem &) = delete;
    FullFileSystem &operator=(const FullFileSystem &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_path; }
    // Why it could not be made.
    QString errorString() const { return m_error; }

private:
    // Writes a filler until no byte more fits.
    bool fill()
    {
        QFile filler(m_path + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'x');
        for (int i = 0; i < 1024; ++i) {
            if (filler.write(block) < block.size())
                return filler.write("x", 1) < 1;
        }
        m_error = QStringLiteral("the file system did not fill up");
        return false;
    }

    QTemporaryDir m_base;
    QString m_path;
    QString m_error;
    bool m_mounted = false;
    bool m_valid = false;
};
