#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class Effect;
class EffectFile;
class EffectModel;

// Reads the effect modules of a user's own folder (ZDL files for the first
// generation, ZD2 files for the second) into that generation's effect model
// and lookup hashes. Runs once at start-up on the GUI thread; every step goes
// to the debug log, and no failure stops the start-up.
class EffectFolderReader
{
public:
    enum Generation { FirstGeneration = 1, SecondGeneration = 2 };
    // A side JSON holds a few short texts.
    static constexpr qint64 maxSideJsonSize = 1024 * 1024;

    // The effect model and hashes of the generation's set, and the ZD2 tables
    // of the catalog manager. True when the folder exists and holds at least
    // one file that matches the generation's patterns.
    static bool readFolder(Generation generation, EffectModel &model,
                           QHash<uint, int> &indexHash, QHash<QString, int> &nameHash,
                           const QHash<QString, QString> &zd2TypeNames, uint defaultZicByteSize);

    // Applies the side JSON of a decoded ZDL file to its records.
    static void decodeZdlJson(const QString &jsonPath, Effect *effect, EffectFile *file);

    // The local folder of a "file:" URL setting; empty for any other text.
    static QString folderOfSetting(const QString &setting);
    // Full paths of the matching files in the folder and its subfolders, in walk order.
    static QStringList matchingFiles(const QString &folder, const QStringList &patterns);
    // The side JSON path of a ZDL file, or empty when there is none.
    static QString sideJsonPath(const QString &zdlPath);

    // A name the pedal can take for a file: plain printable ASCII, without the
    // listing's wildcards * and ?.
    static bool isPedalFileName(const QString &name);

    static const QStringList &zdlPatterns();
    static const QStringList &zd2Patterns();

private:
    static void log(const QString &text);
};
