/*
 * Reads a user's folder of effect modules for either generation into that generation's model and
 * hashes. kindOf picks the settings keys, file patterns and log texts. matchingFiles walks the
 * folder tree, and readFolder reads each file under the decoder's size cap and decodes it. For ZDL
 * files it then applies a side JSON found by sideJsonPath through decodeZdlJson, and it checks
 * that the pedal can take the file name. An accepted Effect goes to the model and has its row
 * recorded in the index and name hashes; a refused one, with its EffectFile, is deleted right
 * there.
 */
#include "effectfolderreader.h"

#include "appglobalvaribles.h"
#include "effect.h"
#include "effectfile.h"
#include "effectfiledecoder.h"
#include "effectmodel.h"
#include "logger.h"
#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

// What tells the two generations' folder reads apart.
struct FolderKind
{
    // Settings key of the folder, stored as a "file:" URL and turned into a path by
    // folderOfSetting.
    QString folderKey;
    // Settings key of the flag that lets a later file take over an effect index that an earlier
    // file already put in the hashes.
    QString preferKey;
    // A reference can be held here because zdlPatterns and zd2Patterns return function-level
    // statics that live as long as the program.
    const QStringList &patterns;
    // True only for the first generation, since only a ZDL file may have a side JSON.
    bool sideJson;
    // The debug-log texts for the start of the read, a missing folder, a folder without matching
    // files, and the end of the read.
    QString startLine;
    QString folderError;
    QString noFiles;
    QString endLine;
};

// Any value other than FirstGeneration gets the ZD2 keys and patterns.
FolderKind kindOf(EffectFolderReader::Generation generation)
{
    if (generation == EffectFolderReader::FirstGeneration)
        return {QStringLiteral("main/effectsZdlFolderPath"), QStringLiteral("main/effectsZdlPreferLoadFromFolder"),
                EffectFolderReader::zdlPatterns(), true,
                QStringLiteral("Start reading effects ZDL from folder"),
                QStringLiteral("Error: folder with ZDL effects not found or access denied\n"),
                QStringLiteral("End reading effects ZDL: effects not found\n"),
                QStringLiteral("Reading ZDL effects from folder complete\n")};
    return {QStringLiteral("main/effectsZd2FolderPath"), QStringLiteral("main/effectsZd2PreferLoadFromFolder"),
            EffectFolderReader::zd2Patterns(), false,
            QStringLiteral("Start reading effects ZD2 from folder"),
            QStringLiteral("Error: folder with zd2 effects not found or access denied\n"),
            QStringLiteral("End reading effects ZD2: effects not found\n"),
            QStringLiteral("Reading ZD2 effects from folder complete\n")};
}

// The only two names a side JSON may list as dependencies. They are compared exactly, so case
// counts.
const QString commonDrive = QStringLiteral("CMN_DRV.ZDL");
const QString commonBass = QStringLiteral("CMN_BASS.ZDL");

bool isCommonFile(const QString &name)
{
    return name == commonDrive || name == commonBass;
}

} // namespace

void EffectFolderReader::log(const QString &text)
{
    Logger::Instance()->writeDebugLog(text);
}

const QStringList &EffectFolderReader::zdlPatterns()
{
    // matchingFiles lists with QDir::CaseSensitive, so each pattern matches only its own spelling.
    // All 8 case mixes of the three letters are therefore written out.
    static const QStringList patterns = {"*.zdl", "*.Zdl", "*.zDl", "*.zdL", "*.ZDl", "*.ZdL", "*.zDL", "*.ZDL"};
    return patterns;
}

const QStringList &EffectFolderReader::zd2Patterns()
{
    // The digit has no case, so two letters give 4 mixes.
    static const QStringList patterns = {"*.zd2", "*.Zd2", "*.zD2", "*.ZD2"};
    return patterns;
}

bool EffectFolderReader::isPedalFileName(const QString &name)
{
    // An empty name is refused, and every UTF-16 unit must lie in 0x20..0x7E. For example "DRIVE
    // 2.ZDL" passes, while "A?.ZDL" and a name holding U+00E9 fail.
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x7F && c != QLatin1Char('*') && c != QLatin1Char('?');
    });
}

QString EffectFolderReader::folderOfSetting(const QString &setting)
{
    return QUrl(setting, QUrl::TolerantMode).toLocalFile();
}

QStringList EffectFolderReader::matchingFiles(const QString &folder, const QStringList &patterns)
{
    // Links to folders are followed. A folder reached again (a link loop, or
    // two links to one folder) is read only the first time, so the walk ends
    // and no effect comes twice.
    QStringList files;
    QSet<QString> seen;
    // Breadth-first: folders are taken from the front and their subfolders appended at the back.
    QStringList pending{folder};
    while (!pending.isEmpty()) {
        const QString current = pending.takeFirst();
        // An empty canonical path means the entry no longer resolves, for instance a broken link,
        // so it is passed over.
        const QString canonical = QFileInfo(current).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        if (seen.contains(canonical)) {
            log(QStringLiteral("Folder already read, skipped: ") + current);
            continue;
        }
        seen.insert(canonical);
        const QDir dir(current);
        // Hidden files are included. NoSort leaves the order to the file system, so the walk order
        // can differ between machines.
        for (const QFileInfo &info : dir.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::CaseSensitive,
                                                       QDir::NoSort))
            files.append(info.filePath());
        // Links to folders are listed too; each one goes back through the canonical-path check
        // above.
        for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort))
            pending.append(info.filePath());
    }
    return files;
}

QString EffectFolderReader::sideJsonPath(const QString &zdlPath)
{
    const QFileInfo info(zdlPath);
    // completeBaseName keeps inner dots, so "a.b.zdl" looks for "a.b.json" and then "a.b.JSON". A
    // mixed case such as ".Json" is not tried.
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    for (const QString &suffix : {QStringLiteral(".json"), QStringLiteral(".JSON")}) {
        if (QFileInfo(base + suffix).isFile())
            return base + suffix;
    }
    return QString();
}

bool EffectFolderReader::readFolder(Generation generation, EffectModel &model,
                                    QHash<uint, int> &indexHash, QHash<QString, int> &nameHash,
                                    const QHash<QString, QString> &zd2TypeNames, uint defaultZicByteSize)
{
    const FolderKind kind = kindOf(generation);
    const QString dashes(42, QLatin1Char('-'));
    log(dashes);
    log(kind.startLine);
    log(dashes);

    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // The folder is read only from the settings; a missing or non-local setting ends the read with
    // false.
    const QString folder = folderOfSetting(globals->settingString(kind.folderKey));
    const bool prefer = globals->settingBool(kind.preferKey, false);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        log(kind.folderError);
        return false;
    }
    // A false result only means no folder or no matching file. A folder whose files all fail still
    // returns true.
    const QStringList files = matchingFiles(folder, kind.patterns);
    if (files.isEmpty()) {
        log(kind.noFiles);
        return false;
    }

    for (const QString &path : files) {
        log(QStringLiteral("Start reading file ") + path);
        QByteArray data;
        // RegularFile::read caps the read at maxFileSize. A larger file is reported as TooLarge
        // and its contents are not loaded.
        const RegularFile::Status status = RegularFile::read(path, EffectFileDecoder::maxFileSize, data);
        if (status == RegularFile::TooLarge) {
            // Refused as the decoder refuses it, without reading it.
            log(QStringLiteral("Error: too big file size"));
            log(QStringLiteral("Effect NOT added"));
            log(QStringLiteral("Completed reading file\n"));
            continue;
        }
        if (status != RegularFile::Ok) {
            EffectFileDecoder::logSkipped(path, status);
            log(QStringLiteral("Error opening file\n"));
            continue;
        }
        // Both records are owned here until model.addEffect takes the effect, and are deleted on
        // every failure path below.
        auto *effect = new Effect();
        auto *effectFile = new EffectFile();
        bool decoded = generation == FirstGeneration
            ? EffectFileDecoder::decodeZdlData(data, path, effect, effectFile)
            : EffectFileDecoder::decodeZd2Data(data, path, zd2TypeNames, defaultZicByteSize, effect, effectFile);
        // The side JSON can replace inDeviceFileName, so it is applied before the pedal-name check
        // and not after it.
        if (decoded && kind.sideJson) {
            const QString jsonPath = sideJsonPath(path);
            if (!jsonPath.isEmpty()) {
                log(QStringLiteral("Json found - ") + jsonPath);
                decodeZdlJson(jsonPath, effect, effectFile);
            } else {
                log(QStringLiteral("Json not found"));
            }
        }
        // A letter outside ASCII cannot go into a message to the pedal, and
        // the pedal's listing reads * and ? as patterns.
        if (decoded && !isPedalFileName(effectFile->inDeviceFileName())) {
            log(QStringLiteral("Error: the pedal cannot take the file name ") + effectFile->inDeviceFileName()
                + QStringLiteral(" (plain ASCII letters, digits and signs only, without * and ?)"));
            decoded = false;
        }
        if (decoded) {
            model.addEffect(effect);
            model.setAllEffectsCount(model.allEffectsCount() + 1);
            // The new effect's row is the count after the increment, minus one; a count of 5
            // becomes 6 and the row is 5.
            const int row = model.allEffectsCount() - 1;
            // Without the prefer flag the first file with an index keeps it, and a later duplicate
            // is still added to the model but is not reachable through either hash. With the flag
            // the last file wins. The name hash changes only together with the index hash.
            if (prefer || !indexHash.contains(effectFile->effectIndex())) {
                indexHash.insert(effectFile->effectIndex(), row);
                nameHash.insert(effectFile->inDeviceFileName(), row);
            }
            log(QStringLiteral("Effect added"));
        } else {
            log(QStringLiteral("Effect NOT added"));
            delete effectFile;
            delete effect;
        }
        log(QStringLiteral("Completed reading file\n"));
    }
    log(kind.endLine);
    return true;
}

void EffectFolderReader::decodeZdlJson(const QString &jsonPath, Effect *effect, EffectFile *file)
{
    QByteArray bytes;
    // The cap of maxSideJsonSize keeps an oversized side file from being loaded.
    const RegularFile::Status status = RegularFile::read(jsonPath, maxSideJsonSize, bytes);
    if (status != RegularFile::Ok) {
        EffectFileDecoder::logSkipped(jsonPath, status);
        log(QStringLiteral("Json file opening error\n"));
        log(QStringLiteral("Json parsing ended"));
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        log(QStringLiteral("Json file parsing error\n"));
        log(QStringLiteral("Json parsing ended"));
        return;
    }
    // A top-level array parses without error but yields an empty object, so every key then counts
    // as absent.
    const QJsonObject json = document.object();
    log(QStringLiteral("Json parsing ..."));
    // A missing key and a JSON null are both treated as absent. A number or another non-text value
    // reads as empty text and is logged as empty.
    auto absent = [&json](const char *key) {
        const QJsonValue value = json.value(QLatin1String(key));
        return value.isUndefined() || value.isNull();
    };
    // The text under a key; empty when there is none, with the reason logged.
    auto textOf = [&](const char *key, const char *missing, const char *empty) {
        if (absent(key)) {
            log(QString::fromLatin1(missing));
            return QString();
        }
        const QString text = json.value(QLatin1String(key)).toString();
        if (text.isEmpty())
            log(QString::fromLatin1(empty));
        return text;
    };

    const QString name = textOf("name", "Name key not exist", "Name from jsonis empty");
    if (!name.isEmpty()) {
        effect->setName(name);
        log(QStringLiteral("Name from json: ") + effect->name());
    }

    const QString inDeviceName =
        textOf("inDeviceFileName", "InDeviceFileName key not exist", "InDeviceFileName  from json is empty");
    if (!inDeviceName.isEmpty()) {
        file->setInDeviceFileName(inDeviceName);
        log(QStringLiteral("InDeviceFileName from json: ") + file->inDeviceFileName());
    }

    if (absent("iconFile")) {
        log(QStringLiteral("IconFile key not exist"));
    } else if (!json.value("iconFile").toString().isEmpty()) {
        // The icon name is always joined to the ZDL file's folder, even when it starts with a
        // slash.
        const QString iconPath = QFileInfo(file->fileName()).absolutePath() + QLatin1Char('/')
                                 + json.value("iconFile").toString();
        // The icon is recorded only if it can be opened; otherwise the icon from the decode stays.
        if (EffectFileDecoder::canOpenPicture(iconPath)) {
            file->setIconFile(iconPath);
            log(QStringLiteral("Icon file from json: ") + iconPath);
        } else {
            log(QStringLiteral("Icon file from json found, no cant read, ") + iconPath);
        }
    }

    // The side file's descriptions become the effect's own ones too, so that
    // the model's recount, which restores the own descriptions, keeps them.
    const QString eng = textOf("descriptionEng", "DescriptionEng key not exist", "DescriptionEng from json is empty");
    if (!eng.isEmpty()) {
        effect->setDescriptionEng(eng);
        effect->setDefaultDescriptionEng(effect->descriptionEng());
        log(QStringLiteral("DescriptionEng  from json: ") + effect->descriptionEng());
    }

    const QString rus = textOf("descriptionRus", "DescriptionRus key not exist", "DescriptionRus  from json is empty");
    if (!rus.isEmpty()) {
        effect->setDescriptionRus(rus);
        effect->setDefaultDescriptionRus(effect->descriptionRus());
        log(QStringLiteral("DescriptionRus from json: ") + effect->descriptionRus());
    }

    const QJsonValue dependencies = json.value("dependencies");
    // In an array only the elements equal to one of the two common names are kept, and others are
    // dropped without a log line. A single text value is checked the same way.
    if (absent("dependencies")) {
        log(QStringLiteral("Dependencies key not exist"));
    } else if (dependencies.isArray()) {
        for (const QJsonValue &element : dependencies.toArray()) {
            const QString name = element.toString();
            if (isCommonFile(name)) {
                file->appendDependencies(name);
                log(QStringLiteral("Dependencies from json: ") + name);
            }
        }
        if (file->dependencies().isEmpty())
            log(QStringLiteral("Dependencies  from json is empty or invalid"));
    } else {
        const QString name = dependencies.toString();
        if (isCommonFile(name)) {
            file->appendDependencies(name);
            log(QStringLiteral("Dependencies from json: ") + name);
        } else {
            log(QStringLiteral("Dependencies  from json is empty or invalid"));
        }
    }

    log(QStringLiteral("Json parsing ended"));
}
