/*
 * Keeps, per model, the program and patch a read will change as a small JSON file in the data
 * folder, with the patch stored as hexadecimal text. save writes the whole file through QSaveFile.
 * load reads it back and rejects it unless the model matches and the hex and fits checks pass.
 * keepAside and remove take a file out of use. Every file access holds one shared mutex, so these
 * calls never overlap.
 */
#include "pedalpatchbackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// The reading job and the pedal search never run at once, but nothing here
// relies on it.
QMutex &fileLock()
{
    // A function-local static, made on first use and shared by exists, save, load, keepAside and
    // remove.
    static QMutex lock;
    return lock;
}

// A patch message is a few hundred bytes; a backup far larger was not written here.
const qint64 maxFileSize = 64 * 1024;

QString safeName(const QString &modelName)
{
    // Any character other than a letter, digit, '-' or '_' becomes '_', so "MS-50G+" gives
    // "MS-50G_"; an empty result falls back to "pedal".
    QString name;
    for (const QChar c : modelName)
        name += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') ? c : QLatin1Char('_');
    return name.isEmpty() ? QStringLiteral("pedal") : name;
}

bool isPatchFor(const PedalPatchBackup::Bytes &patch, const PedalPatchBackup::Expected &expected)
{
    // At least 7 bytes, because the header checks read patch[0] to patch[4] and the last byte.
    if (patch.size() != expected.patchSize || patch.size() < 7)
        return false;
    const unsigned char deviceId = expected.deviceId;
    if (patch[0] != 0xF0 || patch[1] != 0x52 || patch[2] != 0x00 || patch[3] != deviceId || patch[4] != 0x28
        || patch.back() != 0xF7)
        return false;
    // Only the bytes between F0 and F7 are checked, and each must be a 7-bit data byte.
    for (std::size_t i = 1; i + 1 < patch.size(); ++i) {
        if (patch[i] >= 0x80)
            return false;
    }
    return true;
}

} // namespace

PedalPatchBackup::PedalPatchBackup(const QString &modelName)
    : m_modelName(modelName)
{
}

QString PedalPatchBackup::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/pedal-restore");
}

QString PedalPatchBackup::filePath() const
{
    return folder() + QLatin1Char('/') + safeName(m_modelName) + QStringLiteral(".json");
}

bool PedalPatchBackup::exists() const
{
    QMutexLocker locker(&fileLock());
    return QFileInfo(filePath()).isFile();
}

bool PedalPatchBackup::save(const State &state) const
{
    QMutexLocker locker(&fileLock());
    // mkpath also succeeds when the folder is already there.
    if (!QDir().mkpath(folder()))
        return false;
    QJsonObject object;
    object.insert(QStringLiteral("model"), m_modelName);
    object.insert(QStringLiteral("program"), state.program);
    const QByteArray patch(reinterpret_cast<const char *>(state.patch.data()), int(state.patch.size()));
    object.insert(QStringLiteral("patch"), QString::fromLatin1(patch.toHex()));
    QSaveFile file(filePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = QJsonDocument(object).toJson();
    // Without commit, QSaveFile discards what it wrote, so a short write leaves any earlier file
    // unchanged.
    return file.write(text) == text.size() && file.commit();
}

bool PedalPatchBackup::load(const Expected &expected, State &state) const
{
    QMutexLocker locker(&fileLock());
    const QFileInfo info(filePath());
    // The size is checked before reading, and read() is capped at the same limit.
    if (!info.isFile() || info.size() > maxFileSize)
        return false;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Text that is not a JSON object gives an empty object, whose empty model never matches.
    const QJsonObject object = QJsonDocument::fromJson(file.read(maxFileSize)).object();
    if (object.value(QStringLiteral("model")).toString() != m_modelName)
        return false;
    // A missing program becomes -1, which fits then refuses.
    const int program = object.value(QStringLiteral("program")).toInt(-1);
    const QByteArray patchText = object.value(QStringLiteral("patch")).toString().toLatin1();
    const QByteArray patch = QByteArray::fromHex(patchText);
    // fromHex passes over what is no hexadecimal digit: such a text is no patch.
    if (patch.toHex() != patchText.toLower())
        return false;
    // The state is built in a local copy, so the caller's state changes only on success.
    State read;
    read.program = program;
    read.patch.assign(patch.begin(), patch.end());
    if (!fits(read, expected))
        return false;
    state = read;
    return true;
}

bool PedalPatchBackup::fits(const State &state, const Expected &expected)
{
    // Empty when the read was cut off before it had the patch: the program alone goes back.
    return state.program >= 0 && state.program < expected.programCount
        && (state.patch.empty() || isPatchFor(state.patch, expected));
}

QString PedalPatchBackup::keepAside() const
{
    QMutexLocker locker(&fileLock());
    // A rename never replaces a file: an earlier damaged record stays as it is.
    const QString first = filePath() + QStringLiteral(".damaged");
    // The names tried are .damaged, then .damaged-2 up to .damaged-1000; a failed rename moves on
    // to the next number.
    for (int number = 1; number <= 1000; ++number) {
        const QString target = number == 1 ? first : first + QLatin1Char('-') + QString::number(number);
        if (QFileInfo::exists(target))
            continue;
        if (QFile::rename(filePath(), target))
            return target;
    }
    return QString();
}

bool PedalPatchBackup::remove() const
{
    QMutexLocker locker(&fileLock());
    // Also true when there was no file to remove.
    return QFile::remove(filePath()) || !QFileInfo::exists(filePath());
}
