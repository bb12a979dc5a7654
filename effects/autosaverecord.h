#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSettings;

// The list files this program wrote as autosaves, kept in the settings as
// the file's path with the SHA-256 of the bytes written. Such a file may be
// autosaved over again; any other file may not: one the user opened or saved
// as a list of theirs, one changed since, one the program never wrote.
class AutosaveRecord
{
public:
    static const QString settingsKey;
    // Entries kept at most; the oldest go first.
    static constexpr int maxEntries = 32;

    explicit AutosaveRecord(QSettings *settings);

    // True when path holds, unchanged, what an autosave wrote there.
    bool isOwn(const QString &path) const;
    // Notes what an autosave has just written to path.
    void note(const QString &path, const QByteArray &written);
    // The user has opened or saved path as a list of theirs.
    void forget(const QString &path);
    // Where an autosave of an untitled list goes: folder/base.kvx when it
    // is free or the program's own, else the first base_N.kvx that is.
    QString target(const QString &folder, const QString &base) const;

private:
    QStringList entries() const;
    void store(const QStringList &entries);
    bool isFree(const QString &path) const;

    QSettings *m_settings;
};
