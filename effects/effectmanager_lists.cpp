// Effect-list files (.kvx of our own, the older .lst) and the path helpers of
// the file dialogs.

#include "effectmanager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QTextCodec>
#include <QUrl>

#include "appglobalvaribles.h"
#include "logger.h"
#include "regularfile.h"

#include <algorithm>
#include <cerrno>

namespace {

const QString keyChecked = QStringLiteral("Checked");
const QString keyLocked = QStringLiteral("Locked");

bool isAbsent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool boolOrFalse(const QJsonValue &value)
{
    return value.isBool() && value.toBool();
}

// An entry's "Checked" or "Locked" given, but as something else than true or false.
bool hasNonBool(const QJsonObject &state)
{
    for (const QString &key : {keyChecked, keyLocked}) {
        const QJsonValue value = state.value(key);
        if (!value.isUndefined() && !value.isBool())
            return true;
    }
    return false;
}

// A name out of a file, as a message shows it: a very long one is cut.
QString shownName(const QString &name)
{
    const int longest = 40;
    return name.size() <= longest ? name : name.left(longest - 1) + QChar(0x2026);
}

// Sets an effect's choice as a list gives it; false when the model did not take it.
bool setListState(EffectModel &model, const QModelIndex &index, bool checked, bool locked)
{
    model.setData(index, checked, EffectModel::CheckedRole);
    model.setData(index, locked, EffectModel::LockedRole);
    return model.data(index, EffectModel::CheckedRole).toBool() == checked
        && model.data(index, EffectModel::LockedRole).toBool() == locked;
}

// The names of `entries` that hold a choice (checked or locked) for no row
// of `rowNames`.
QStringList namesNotIn(const QJsonObject &entries, const QSet<QString> &rowNames)
{
    QStringList names;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const QJsonObject state = it.value().toObject();
        const bool holdsChoice = boolOrFalse(state.value(keyChecked)) || boolOrFalse(state.value(keyLocked));
        if (holdsChoice && !rowNames.contains(it.key()))
            names << it.key();
    }
    return names;
}

// After a failed save: a list written in place (no temporary file could be
// made beside it) gets its old content back.
void putBack(const QString &path, const QByteArray &previous)
{
    QByteArray now;
    if (RegularFile::read(path, EffectManager::maxListFileSize, now) == RegularFile::Ok && now == previous)
        return;
    QFile file;
    if (RegularFile::openForWriting(file, path) == RegularFile::Ok)
        file.write(previous);
}

// A save cut off (the program killed while it wrote) leaves its temporary
// file "<list's name>.XXXXXX" beside the list for good; the list's next save
// takes such files away. One changed within the last minute may be another
// instance's save under way, and stays. The name alone could be the user's
// own ("mine.kvx.backup"): only a file that is no whole document, as a cut
// save's is, goes; one larger than any list was never a save of ours. A save
// killed between its last write and its rename leaves a whole document,
// which stays as the user's could.
bool isCutSave(const QString &path)
{
    QByteArray content;
    if (RegularFile::read(path, EffectManager::maxListFileSize, content) != RegularFile::Ok)
        return false;
    QJsonParseError error;
    QJsonDocument::fromJson(content, &error);
    return error.error != QJsonParseError::NoError;
}

void removeSaveLeftovers(const QString &path)
{
    const QFileInfo list(path);
    const QRegularExpression pattern(
        QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(list.fileName())));
    const QDateTime recent = QDateTime::currentDateTime().addSecs(-60);
    const QFileInfoList entries = list.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!pattern.match(entry.fileName()).hasMatch() || entry.isSymLink() || !entry.isFile()
            || entry.lastModified() > recent || !isCutSave(entry.absoluteFilePath()))
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            Logger::Instance()->writeDebugLog(
                QStringLiteral("Removed %1, left by a save that was cut off").arg(entry.absoluteFilePath()));
    }
}

} // namespace

QJsonObject EffectManager::filtersObject(const FilterModel &filters)
{
    QJsonObject object;
    for (int row = 0; row < filters.rowCount(); ++row) {
        const QModelIndex index = filters.index(row);
        const QString name = filters.data(index, FilterModel::NameRole).toString();
        object.insert(name, QJsonObject{{keyChecked, filters.data(index, FilterModel::CheckedRole).toBool()}});
    }
    return object;
}

QByteArray EffectManager::effectListDocument(uchar generation)
{
    ModelSet &set = modelSet(generation);
    const EffectModel &model = set.effectModel;
    QJsonObject effects;
    QJsonObject effectsFromFolder;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const bool checked = model.data(index, EffectModel::CheckedRole).toBool();
        const bool locked = model.data(index, EffectModel::LockedRole).toBool();
        if (!checked && !locked)
            continue;
        const QJsonObject state{{keyChecked, checked}, {keyLocked, locked}};
        if (model.data(index, EffectModel::IsFromResourceRole).toBool())
            effects.insert(model.data(index, EffectModel::NameRole).toString(), state);
        else
            effectsFromFolder.insert(model.data(index, EffectModel::CurrentEffectFileNameRole).toString(), state);
    }

    QJsonObject document;
    document.insert(QStringLiteral("FileVersion"), QStringLiteral("2.0"));
    document.insert(QStringLiteral("EffectGeneration"), int(generation));
    document.insert(QStringLiteral("FilterDevices"), filtersObject(set.deviceFilters));
    document.insert(QStringLiteral("FilterTypes"), filtersObject(set.typeFilters));
    document.insert(QStringLiteral("Effects"), effects);
    // Folder effects are listed when the generation's own folder setting is on.
    const QString folderKey = generation == 1 ? QStringLiteral("main/readEffectsZdlFromFolder")
                                              : QStringLiteral("main/readEffectsZd2FromFolder");
    if (AppGlobalVaribles::Instance()->settingBool(folderKey, false))
        document.insert(QStringLiteral("EffectsFromFolder"), effectsFromFolder);
    // QJsonObject keeps its members in ascending key order.
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

// Written through a temporary file that replaces the old list only when
// complete, so a failed save never leaves a truncated list behind. Where the
// folder takes no temporary file but the list itself may be written, it is
// written in place, and put back as it was should that write break off.
// A failure names the file and the system's reason.
QString EffectManager::writeEffectList(const QString &path, uchar generation, QByteArray &written)
{
    if (path.isEmpty())
        return tr("Error: file not open or not created");
    auto failed = [&path](const QString &reason) {
        return tr("Error: the effect list could not be saved to %1: %2").arg(QDir::toNativeSeparators(path), reason);
    };
    QByteArray previous;
    const RegularFile::Status existing = RegularFile::read(path, maxListFileSize, previous);
    // A FIFO or a folder under the name is never opened for writing.
    if (existing == RegularFile::NotRegular)
        return RegularFile::errorText(existing, path);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    const QByteArray data = effectListDocument(generation);
    // commit() alone misses a short write of the buffered tail; flush() sees
    // it. A write cut short after some bytes leaves the file no reason, so
    // the system's is taken as the failed call left it.
    errno = 0;
    const bool writtenWhole = file.write(data) == data.size() && file.flush();
    const int writeError = errno;
    QString reason;
    if (!writtenWhole) {
        reason = writeError != 0 ? qt_error_string(writeError) : file.errorString();
        file.cancelWriting();
    }
    if (!file.commit() || !writtenWhole) {
        if (reason.isEmpty())
            reason = file.errorString();
        if (existing == RegularFile::Ok)
            putBack(path, previous);
        return failed(reason);
    }
    written = data;
    removeSaveLeftovers(path);
    emit listFileKnown(path, data);
    return QStringLiteral("Ok");
}

QString EffectManager::saveEffectListToFile(QString fileName, uchar generation)
{
    QByteArray written;
    return writeEffectList(QUrl(fileName).toLocalFile(), generation, written);
}

bool EffectManager::lastReadEqualsFile(uchar generation) const
{
    return lastRead(generation).equalsFile;
}

QString EffectManager::takeListNotice(uchar generation)
{
    QString notice;
    notice.swap(lastRead(generation).notice);
    return notice;
}

QString EffectManager::readEffectListFromFile(QString fileName, uchar generation)
{
    QString path = QUrl(fileName).toLocalFile();
    if (QFileInfo(path).suffix() == QLatin1String("lst"))
        return readEffectListFromFileLst(fileName);
    return readEffectListFromFileKvx(fileName, generation);
}

QString EffectManager::readEffectListFromFileKvx(QString &fileName, uchar generation)
{
    const QString path = QUrl(fileName).toLocalFile();
    QByteArray data;
    const RegularFile::Status status = RegularFile::read(path, maxListFileSize, data);
    if (status == RegularFile::NotRegular || status == RegularFile::TooLarge)
        return RegularFile::errorText(status, path, maxListFileSize);
    if (status != RegularFile::Ok)
        return tr("Error: file not exist or permision denid");
    const QString answer = readEffectListFromKvxData(data, generation);
    if (answer == QLatin1String("Ok"))
        emit listFileKnown(path, data);
    return answer;
}

QString EffectManager::readEffectListFromKvxData(const QByteArray &data, uchar generation)
{
    lastRead(generation).notice.clear();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return tr("File json format error");
    const QJsonObject root = document.object();

    const QJsonValue fileVersion = root.value(QStringLiteral("FileVersion"));
    if (isAbsent(fileVersion))
        return tr("File format error: FileVerison not found");
    const QString version = fileVersion.toString();
    if (version != QLatin1String("1.0") && version != QLatin1String("2.0"))
        return tr("File format error: vesion not supported");

    int fileGeneration = 1;
    if (version == QLatin1String("1.0")) {
        const QJsonValue zdlVersion = root.value(QStringLiteral("ZdlVersion"));
        if (isAbsent(zdlVersion))
            return tr("File format error: ZdlVersion not found");
        if (zdlVersion.toString() != QLatin1String("1"))
            return tr("File format error: ZdlVersion not supported");
    } else {
        const QJsonValue effectGeneration = root.value(QStringLiteral("EffectGeneration"));
        if (isAbsent(effectGeneration))
            return tr("File format error: EffectGeneration not found");
        fileGeneration = effectGeneration.toInt();
        if (!effectGeneration.isDouble() || (fileGeneration != 1 && fileGeneration != 2))
            return tr("File format error: EffectGeneration not supported");
    }
    if (isAbsent(root.value(QStringLiteral("FilterDevices"))))
        return tr("File format error: FilterDevices not found");
    if (isAbsent(root.value(QStringLiteral("FilterTypes"))))
        return tr("File format error: FilterTypes not found");
    if (isAbsent(root.value(QStringLiteral("Effects"))))
        return tr("File format error: Effects not found");
    if (fileGeneration != generation)
        return tr("The file contains a effect list of %1 generation effects, but the selected device is with %2 "
                  "generation of effects")
            .arg(fileGeneration)
            .arg(int(generation));

    const QString structureError = kvxStructureError(root);
    if (!structureError.isEmpty())
        return structureError;

    // The list becomes the file's: an effect it does not name is neither
    // checked nor locked, as the saver leaves such an effect out. Names of a
    // newer catalog are skipped, and the user told which.
    EffectModel &model = modelSet(generation).effectModel;
    const QJsonObject effects = root.value(QStringLiteral("Effects")).toObject();
    const QJsonObject effectsFromFolder = root.value(QStringLiteral("EffectsFromFolder")).toObject();
    QSet<QString> resourceNames;
    QSet<QString> folderNames;
    QStringList notBool;
    bool equalsFile = true;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const bool fromResource = model.data(index, EffectModel::IsFromResourceRole).toBool();
        const QString key = fromResource ? model.data(index, EffectModel::NameRole).toString()
                                         : model.data(index, EffectModel::CurrentEffectFileNameRole).toString();
        (fromResource ? resourceNames : folderNames).insert(key);
        const QJsonValue entry = (fromResource ? effects : effectsFromFolder).value(key);
        const QJsonObject state = entry.toObject();
        if (!entry.isUndefined())
            model.setData(index, true, EffectModel::AvailableRole);
        if (hasNonBool(state))
            notBool << key;
        equalsFile = setListState(model, index, boolOrFalse(state.value(keyChecked)), boolOrFalse(state.value(keyLocked)))
            && equalsFile;
    }
    const QStringList skipped = namesNotIn(effects, resourceNames) + namesNotIn(effectsFromFolder, folderNames);
    ListRead &read = lastRead(generation);
    read.equalsFile = equalsFile;
    QStringList notices;
    if (!skipped.isEmpty())
        notices << skippedNamesNotice(skipped);
    if (!notBool.isEmpty())
        notices << tr("The file gives these effects a \"Checked\" or \"Locked\" that is neither true nor false: %1")
                       .arg(firstNames(notBool))
                + QLatin1Char('\n') + tr("Those values have been taken as false.");
    read.notice = notices.join(QLatin1Char('\n'));
    emit filterLoadFromFile();
    return QStringLiteral("Ok");
}

// Every part the reader takes apart must be an object: anything else is
// not a list of this format, however it would read.
QString EffectManager::kvxStructureError(const QJsonObject &root)
{
    for (const char *key : {"FilterDevices", "FilterTypes", "Effects", "EffectsFromFolder"}) {
        const QJsonValue value = root.value(QLatin1String(key));
        if (!isAbsent(value) && !value.isObject())
            return tr("File format error: %1 is not an object").arg(QLatin1String(key));
    }
    for (const char *key : {"Effects", "EffectsFromFolder"}) {
        const QJsonObject entries = root.value(QLatin1String(key)).toObject();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (!it.value().isObject())
                return tr("File format error: the entry \"%1\" of %2 is not an object")
                    .arg(shownName(it.key()), QLatin1String(key));
    }
    return QString();
}

QString EffectManager::skippedNamesNotice(const QStringList &names)
{
    return tr("The file names effects that are not in the catalog: %1").arg(firstNames(names)) + QLatin1Char('\n')
        + tr("They have been skipped; the rest of the list has been opened.");
}

// A long list of another catalog's names would fill the screen: the first
// ten in order tell enough.
QString EffectManager::firstNames(QStringList names)
{
    const int shown = 10;
    const auto last = names.begin() + qMin(shown, names.size());
    std::partial_sort(names.begin(), last, names.end());
    QStringList first;
    for (auto it = names.begin(); it != last; ++it)
        first << shownName(*it);
    QString listed = first.join(QStringLiteral(", "));
    if (names.size() > shown)
        listed += QStringLiteral(", \u2026");
    return listed;
}

QString EffectManager::readEffectListFromFileLst(QString &fileName)
{
    // A missing or unreadable file is refused as a .kvx file is: read as
    // empty, it would clear the list as if it had opened.
    const QString path = QUrl(fileName).toLocalFile();
    QByteArray data;
    const RegularFile::Status status = RegularFile::read(path, maxListFileSize, data);
    if (status == RegularFile::NotRegular || status == RegularFile::TooLarge)
        return RegularFile::errorText(status, path, maxListFileSize);
    if (status != RegularFile::Ok)
        return tr("Error: file not exist or permision denid");
    const QString answer = readEffectListFromLstData(data);
    if (answer == QLatin1String("Ok"))
        emit listFileKnown(path, data);
    return answer;
}

// The whole file is checked before the list is touched, so a file of another
// kind (not text, or without the group [effects]) is refused rather than read
// as a list that clears every effect. Lines are "key=value" under "[group]"
// headers; blank lines, comments (";" or "#") and lines without a value are
// skipped, and so are keys that number no effect, as the settings class
// reads such a file. A value counts as true unless it is empty, "0" or
// "false" (in any case, quoted or not).
QString EffectManager::parseLstData(const QByteArray &data, QHash<int, bool> &checkedByPosition) const
{
    QTextCodec::ConverterState state;
    QString text = QTextCodec::codecForName("UTF-8")->toUnicode(data.constData(), data.size(), &state);
    const bool control = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
    });
    if (state.invalidChars > 0 || control)
        return tr("File format error: not a text file");
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);

    bool hasGroup = false;
    bool inGroup = false;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &whole : lines) {
        const QString line = whole.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inGroup = line.mid(1, line.size() - 2).trimmed() == QLatin1String("effects");
            hasGroup = hasGroup || inGroup;
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || !inGroup)
            continue;
        const QString key = line.left(equals).trimmed();
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        value = value.toLower();
        bool isNumber = false;
        const int position = key.toInt(&isNumber);
        if (!isNumber || key != QString::number(position) || position < 1 || position > m_legacyLstNames.size())
            continue;
        checkedByPosition.insert(position, !(value.isEmpty() || value == QLatin1String("0")
                                             || value == QLatin1String("false")));
    }
    if (!hasGroup)
        return tr("File format error: group [effects] not found");
    return QString();
}

QString EffectManager::readEffectListFromLstData(const QByteArray &data)
{
    lastRead(currentGeneration()).notice.clear();
    QHash<int, bool> checkedByPosition;
    const QString error = parseLstData(data, checkedByPosition);
    if (!error.isEmpty())
        return error;

    // A checked effect that the catalog lacks is told, not dropped unseen.
    EffectModel *model = m_effectModel;
    QSet<QString> names;
    for (int row = 0; row < model->rowCount(); ++row)
        names.insert(model->data(model->index(row), EffectModel::NameRole).toString());
    QStringList unknown;
    for (auto it = checkedByPosition.cbegin(); it != checkedByPosition.cend(); ++it) {
        const QString &name = m_legacyLstNames.at(it.key() - 1);
        if (it.value() && !names.contains(name))
            unknown << name;
    }
    if (!unknown.isEmpty())
        lastRead(currentGeneration()).notice = skippedNamesNotice(unknown);

    // The list becomes the file's: what it does not check is unchecked, and
    // the format knows no locks.
    bool equalsFile = true;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        const int position = m_legacyLstNames.indexOf(model->data(index, EffectModel::NameRole).toString());
        const bool checked = position >= 0 && checkedByPosition.value(position + 1, false);
        equalsFile = setListState(*model, index, checked, false) && equalsFile;
    }
    lastRead(currentGeneration()).equalsFile = equalsFile;
    emit filterLoadFromFile();
    return QStringLiteral("Ok");
}

// The name up to its last dot: "my.list.v2.kvx" is "my.list.v2", not "my".
QString EffectManager::getFileNameFromFullPath(QString filePath)
{
    const QString path = filePath.startsWith(QLatin1String("file:")) ? QUrl(filePath).toLocalFile() : filePath;
    return QFileInfo(path).completeBaseName();
}

QString EffectManager::getFullFileNameFromUrl(QString filePath)
{
    return QUrl(filePath).toLocalFile();
}

QString EffectManager::getPathFromFullFileName(QString fileName)
{
    return QDir::fromNativeSeparators(fileName);
}

// A folder URL for a file dialog: the folder of the given file when it exists,
// else the program's folder under Documents (created when missing).
QString EffectManager::checkFolderExist(QString filePath)
{
    // A file URL becomes a local path; on Windows that is the text without
    // "file:///", elsewhere the leading "/" of the path stays.
    QString path = filePath.startsWith(QLatin1String("file:")) ? QUrl(filePath).toLocalFile() : filePath;
    path.remove(QStringLiteral("file:///"));
    // "file:///" alone names no folder, though its local path is the root.
    const bool named = !QString(filePath).remove(QStringLiteral("file:///")).isEmpty();
    QString folder = path;
    const QFileInfo info(path);
    if (info.isFile())
        folder = info.absolutePath();
    if (named && !path.isEmpty() && QFileInfo(folder).isDir())
        return QUrl::fromLocalFile(QDir(folder).absolutePath()).toString();

    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Pedalvault");
    QDir().mkpath(documents);
    return QUrl::fromLocalFile(documents).toString();
}

bool EffectManager::checkFileExist(QString filePath)
{
    const QString path = QUrl(filePath).toLocalFile();
    return !path.isEmpty() && QFileInfo(path).isFile();
}
