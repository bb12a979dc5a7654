// Effect-list files (.kvx of our own, the older .lst) and the path helpers of
// the file dialogs.

#include "effectmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include "appglobalvaribles.h"
#include "regularfile.h"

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
QString EffectManager::saveEffectListToFile(QString fileName, uchar generation)
{
    const QString error = tr("Error: file not open or not created");
    const QString path = QUrl(fileName).toLocalFile();
    QByteArray previous;
    const RegularFile::Status existing = RegularFile::read(path, maxListFileSize, previous);
    // A FIFO or a folder under the name is never opened for writing.
    if (existing == RegularFile::NotRegular)
        return RegularFile::errorText(existing, path);
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return error;
    const QByteArray data = effectListDocument(generation);
    // commit() alone misses a short write of the buffered tail; flush() sees it.
    bool saved = file.write(data) == data.size() && file.flush();
    if (!saved)
        file.cancelWriting();
    saved = file.commit() && saved;
    if (!saved) {
        if (existing == RegularFile::Ok)
            putBack(path, previous);
        return error;
    }
    return QStringLiteral("Ok");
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
    return readEffectListFromKvxData(data, generation);
}

QString EffectManager::readEffectListFromKvxData(const QByteArray &data, uchar generation)
{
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

    const bool firstGeneration = generation == 1 || version == QLatin1String("1.0");
    EffectModel &model = modelSet(firstGeneration ? 1 : 2).effectModel;
    const QJsonObject effects = root.value(QStringLiteral("Effects")).toObject();
    const QJsonObject effectsFromFolder = root.value(QStringLiteral("EffectsFromFolder")).toObject();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        const bool fromResource = model.data(index, EffectModel::IsFromResourceRole).toBool();
        const QJsonValue entry = fromResource
            ? effects.value(model.data(index, EffectModel::NameRole).toString())
            : effectsFromFolder.value(model.data(index, EffectModel::CurrentEffectFileNameRole).toString());
        if (entry.isUndefined())
            continue;
        const QJsonObject state = entry.toObject();
        model.setData(index, true, EffectModel::AvailableRole);
        model.setData(index, boolOrFalse(state.value(keyChecked)), EffectModel::CheckedRole);
        model.setData(index, boolOrFalse(state.value(keyLocked)), EffectModel::LockedRole);
    }
    emit filterLoadFromFile();
    return QStringLiteral("Ok");
}

QString EffectManager::readEffectListFromFileLst(QString &fileName)
{
    // The settings class would open the file itself, whatever it is: it gets
    // a copy of what was read. A missing or unreadable file is refused as a
    // .kvx file is: read as empty, it would clear the list as if it had opened.
    const QString path = QUrl(fileName).toLocalFile();
    QByteArray data;
    const RegularFile::Status status = RegularFile::read(path, maxListFileSize, data);
    if (status == RegularFile::NotRegular || status == RegularFile::TooLarge)
        return RegularFile::errorText(status, path, maxListFileSize);
    if (status != RegularFile::Ok)
        return tr("Error: file not exist or permision denid");
    QTemporaryFile copy;
    if (!copy.open() || copy.write(data) != data.size() || !copy.flush())
        return tr("Error: file not open or not created");
    QSettings list(copy.fileName(), QSettings::IniFormat);
    EffectModel *model = m_effectModel;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        const int position = m_legacyLstNames.indexOf(model->data(index, EffectModel::NameRole).toString());
        if (position < 0)
            continue;
        const QString text = list.value(QStringLiteral("effects/%1").arg(position + 1)).toString();
        const bool checked = !text.isEmpty() && text != QLatin1String("0") && text != QLatin1String("false");
        model->setData(index, checked, EffectModel::CheckedRole);
        model->setData(index, false, EffectModel::LockedRole);
    }
    emit filterLoadFromFile();
    return QStringLiteral("Ok");
}

QString EffectManager::getFileNameFromFullPath(QString filePath)
{
    return QFileInfo(filePath).baseName();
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
