/*
 * Keeps the record of autosaved list files as a string list in the settings, one "digest path"
 * entry per file, with paths always made absolute and cleaned so that different spellings of one
 * file compare equal. Every method reads the list afresh through entries() and writes it back
 * through store(), so nothing is cached between calls. note() adds or refreshes an entry, forget()
 * drops one, isOwn() rereads the file and compares its SHA-256 with the recorded one, and target()
 * uses isOwn() to pick a name an autosave may use.
 */
#include "autosaverecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#include "effectmanager.h"
#include "regularfile.h"

namespace {

// An entry is "<digest in hex> <absolute path>"; a digest has no blank.
QString entryOf(const QString &path, const QByteArray &digest)
{
    return QString::fromLatin1(digest.toHex()) + QLatin1Char(' ') + path;
}

QString pathOf(const QString &entry)
{
    // Splits at the first blank, so a path that itself holds blanks comes back whole; the digest
    // part never has one.
    return entry.mid(entry.indexOf(QLatin1Char(' ')) + 1);
}

QString digestOf(const QString &entry)
{
    return entry.left(entry.indexOf(QLatin1Char(' ')));
}

QString absolute(const QString &path)
{
    // Cleaning turns "dir/./list.kvx" and "dir/sub/../list.kvx" into "dir/list.kvx", so the same
    // file always yields the same entry.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace

const QString AutosaveRecord::settingsKey = QStringLiteral("effectFileSaveSettings/autosavedFiles");

AutosaveRecord::AutosaveRecord(QSettings *settings)
    : m_settings(settings)
{
}

QStringList AutosaveRecord::entries() const
{
    return m_settings->value(settingsKey).toStringList();
}

void AutosaveRecord::store(const QStringList &entries)
{
    // An empty list removes the key rather than storing an empty value.
    if (entries.isEmpty())
        m_settings->remove(settingsKey);
    else
        m_settings->setValue(settingsKey, entries);
}

bool AutosaveRecord::isOwn(const QString &path) const
{
    const QString wanted = absolute(path);
    // The first entry with this path decides; note() keeps at most one entry per path.
    for (const QString &entry : entries()) {
        if (pathOf(entry) != wanted)
            continue;
        QByteArray data;
        // A file that cannot be read with an Ok result, for instance a missing one, counts as not
        // the program's own.
        if (RegularFile::read(wanted, EffectManager::maxListFileSize, data) != RegularFile::Ok)
            return false;
        return QString::fromLatin1(sha256(data).toHex()) == digestOf(entry);
    }
    return false;
}

void AutosaveRecord::note(const QString &path, const QByteArray &written)
{
    const QString noted = absolute(path);
    QStringList kept;
    // Files gone since are dropped on the way.
    for (const QString &entry : entries())
        if (pathOf(entry) != noted && QFileInfo::exists(pathOf(entry)))
            kept << entry;
    // The new entry goes last, so noting a path again also makes it the newest.
    kept << entryOf(noted, sha256(written));
    // With 32 entries kept plus the new one, 33 - 32 = 1 and mid(1) drops the oldest.
    store(kept.mid(qMax(0, kept.size() - maxEntries)));
}

void AutosaveRecord::forget(const QString &path)
{
    const QString forgotten = absolute(path);
    QStringList kept = entries();
    const int before = kept.size();
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&forgotten](const QString &entry) { return pathOf(entry) == forgotten; }),
               kept.end());
    // Settings are written only when an entry was removed, so forgetting an unrecorded path
    // changes nothing.
    if (kept.size() != before)
        store(kept);
}

// A dangling link takes its name as a file does.
bool AutosaveRecord::isFree(const QString &path) const
{
    const QFileInfo info(path);
    // exists() follows the link and reports false for a dangling one, so isSymLink() is needed to
    // keep that name taken.
    return !info.exists() && !info.isSymLink();
}

QString AutosaveRecord::target(const QString &folder, const QString &base) const
{
    const QString suffix = QStringLiteral(".kvx");
    QString path = folder + QLatin1Char('/') + base + suffix;
    // For base "list": list.kvx, then list_1.kvx, list_2.kvx and so on, stopping at the first name
    // that is free or the program's own.
    for (int number = 1; !isFree(path) && !isOwn(path); ++number)
        path = folder + QLatin1Char('/') + base + QLatin1Char('_') + QString::number(number) + suffix;
    // Returned absolute, the same form note() records.
    return absolute(path);
}
