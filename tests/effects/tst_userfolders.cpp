/*
 * Tests reading effect files from the user's own folders, driven through the global settings. The
 * folder is stored as a file URL under a per-generation key, and readFolder walks it, decodes each
 * matching file, appends accepted effects to the model and records their rows in an index hash and
 * a name hash. The tests check which files the walk takes or passes over, the side JSON beside ZDL
 * files, how folder effects may take over catalog entries in the hashes, the log lines written,
 * and how EffectManager uses the read settings. Because settings are global, init clears the
 * folder keys before each test.
 */
#include "effectfilefixtures.h"
#include "effectfiledecoder.h"
#include "effectfolderreader.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "specialfiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace fixtures;

namespace {

QSettings *settings()
{
    // Every setting below goes through the application-wide instance, so values persist from test
    // to test until init removes them.
    return AppGlobalVaribles::Instance()->settings();
}

void useFolder(const QString &key, const QString &value)
{
    // A null value removes the key, which the no-setting row uses to leave the folder unset. An
    // empty but non-null string would be stored as a value instead.
    if (value.isNull())
        settings()->remove(key);
    else
        settings()->setValue(key, value);
}

QString urlOf(const QString &path)
{
    // The reader takes the folder as a file URL. The plain-path row shows that a bare path is
    // refused with the folder error.
    return QUrl::fromLocalFile(path).toString();
}

// Hash from the type texts the tests give their ZD2 files to filter type names. It is passed
// unchanged to every read here.
const QHash<QString, QString> zd2Types = {{"FILTER", "Filter"}, {"DYNAMICS", "Dynamics"}};

bool readZdl(EffectModel &model, QHash<uint, int> &indexHash, QHash<QString, int> &nameHash)
{
    // Reads with the first generation, the ZDL pass. The last argument, 2600, is also the ZIC byte
    // size the specialFiles test expects when a ZIC file is skipped.
    return EffectFolderReader::readFolder(EffectFolderReader::FirstGeneration, model, indexHash, nameHash,
                                          zd2Types, 2600);
}

QStringList namesOf(const EffectModel &model)
{
    QStringList names;
    // Names are read through role 257 and sorted, so comparisons do not depend on the order in
    // which the walk visits files.
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row, 0), 257).toString());
    names.sort();
    return names;
}

} // namespace

// Effects from the user's own folders: the walk, the patterns, the side JSON,
// the prefer rules of the two lookup hashes and every log line on the way.
class TestUserFolders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void nestedFoldersAndMixedCase();
    void zd2FolderPatterns();
    void folderResults_data();
    void folderResults();
    void preferRules_data();
    void preferRules();
    void sideJson_data();
    void sideJson();
    void sideJsonFailures_data();
    void sideJsonFailures();
    void sideJsonRenamesHashEntry();
    void managerAddsFromFolderFilter();
    void specialFiles_data();
    void specialFiles();
    void linkedFolders();
    void typedReadSettings_data();
    void typedReadSettings();
    void namesThePedalCannotTake_data();
    void namesThePedalCannotTake();
};

void TestUserFolders::initTestCase()
{
    // Turns on debug logging once, before any test, since most tests check the reader's log lines.
    enableDebugLog();
}

void TestUserFolders::init()
{
    // Clears both folder paths, both prefer flags and both read flags, so a test that sets none of
    // them sees no folder and the default flags.
    for (const char *key : {"main/effectsZdlFolderPath", "main/effectsZd2FolderPath",
                            "main/effectsZdlPreferLoadFromFolder", "main/effectsZd2PreferLoadFromFolder",
                            "main/readEffectsZdlFromFolder", "main/readEffectsZd2FromFolder"})
        settings()->remove(key);
}

void TestUserFolders::nestedFoldersAndMixedCase()
{
    QTemporaryDir dir;
    // The extensions vary in case to show that matching ignores case, and the hidden .cache folder
    // is walked too. The .zd2, .txt, extension-less zdl file and the folder named folder.zdl are
    // not taken as ZDL effects, which leaves four.
    QVERIFY(writeFile(dir.path() + "/TOP.zdl", zdl(1, 101)));
    QVERIFY(writeFile(dir.path() + "/a/MIDDLE.ZdL", zdl(2, 102)));
    QVERIFY(writeFile(dir.path() + "/a/b/c/d/DEEP.zDL", zdl(3, 103)));
    QVERIFY(writeFile(dir.path() + "/.cache/HIDDEN.zdl", zdl(4, 104)));
    QVERIFY(writeFile(dir.path() + "/a/NOTFX.zd2", zd2()));
    QVERIFY(writeFile(dir.path() + "/a/readme.txt", "text"));
    QVERIFY(writeFile(dir.path() + "/a/zdl", zdl()));
    QVERIFY(QDir().mkpath(dir.path() + "/folder.zdl"));
    // A link back to the top must not make the walk go round.
    QVERIFY(QFile::link(dir.path(), dir.path() + "/a/loop"));
    useFolder("main/effectsZdlFolderPath", urlOf(dir.path()));

    EffectModel model;
    // allEffectsCount starts at 0, so its final value of 4 counts only the effects this read
    // added.
    model.setAllEffectsCount(0);
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    QVERIFY(readZdl(model, indexHash, nameHash));
    QCOMPARE(namesOf(model), (QStringList{"DEEP", "HIDDEN", "MIDDLE", "TOP"}));
    QCOMPARE(model.allEffectsCount(), 4);
    QCOMPARE(indexHash.size(), 4);
    // Each hash entry names the row of its own effect.
    for (uint index : {101u, 102u, 103u, 104u}) {
        // A missing entry yields -1, which fails the range check.
        const int row = indexHash.value(index, -1);
        QVERIFY(row >= 0 && row < 4);
        QCOMPARE(model.currentEffectFile(row)->effectIndex(), index);
        QCOMPARE(nameHash.value(model.currentEffectFile(row)->inDeviceFileName(), -1), row);
    }
    const QStringList lines = log.lines();
    // The log opens with a title between two lines of 42 dashes. Each added effect logs Effect
    // added and, lacking a side JSON, Json not found, so both lines appear four times.
    QCOMPARE(lines.at(0), QString(42, '-'));
    QCOMPARE(lines.at(1), QString("Start reading effects ZDL from folder"));
    QCOMPARE(lines.at(2), QString(42, '-'));
    QCOMPARE(lines.count("Effect added"), 4);
    QCOMPARE(lines.count("Json not found"), 4);
    QVERIFY(lines.contains("Start reading file " + dir.path() + "/a/b/c/d/DEEP.zDL"));
    QVERIFY(log.contains("Reading ZDL effects from folder complete"));
}

void TestUserFolders::zd2FolderPatterns()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/ONE.zd2", zd2("ONE", "FILTER", 2, 201)));
    QVERIFY(writeFile(dir.path() + "/sub/TWO.Zd2", zd2("TWO", "DYNAMICS", 1, 202)));
    QVERIFY(writeFile(dir.path() + "/sub/THREE.zD2", zd2("THREE", "FILTER", 2, 203)));
    QVERIFY(writeFile(dir.path() + "/sub/FOUR.ZD2", zd2("FOUR", "FILTER", 2, 204)));
    QVERIFY(writeFile(dir.path() + "/sub/OLD.zdl", zdl()));
    useFolder("main/effectsZd2FolderPath", urlOf(dir.path()));

    EffectModel model;
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    // The second-generation pass takes .zd2 in any case and skips OLD.zdl. Its log holds no Json
    // not found line.
    QVERIFY(EffectFolderReader::readFolder(EffectFolderReader::SecondGeneration, model, indexHash, nameHash,
                                           zd2Types, 2600));
    QCOMPARE(namesOf(model), (QStringList{"FOUR", "ONE", "THREE", "TWO"}));
    QVERIFY(log.contains("Start reading effects ZD2 from folder"));
    QVERIFY(!log.contains("Json not found"));
    QVERIFY(log.contains("Reading ZD2 effects from folder complete"));
}

void TestUserFolders::folderResults_data()
{
    QTest::addColumn<QString>("setting"); // "<dir>" stands for the test folder
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("logLine");
    // The read returns false when the folder setting is missing, is not a URL, points nowhere or
    // points at a file, and when no file matches. Once any file matches it returns true, even if
    // every file is refused and zero rows remain.
    const QString folderError = "Error: folder with ZDL effects not found or access denied";
    const QString noFiles = "End reading effects ZDL: effects not found";
    QTest::newRow("no setting") << QString() << QStringList() << false << 0 << folderError;
    QTest::newRow("plain path instead of URL") << "<plain>" << QStringList{"A.ZDL"} << false << 0 << folderError;
    QTest::newRow("missing folder") << "<dir>/gone" << QStringList() << false << 0 << folderError;
    QTest::newRow("a file, not a folder") << "<dir>/A.ZDL" << QStringList{"A.ZDL"} << false << 0 << folderError;
    QTest::newRow("empty folder") << "<dir>" << QStringList() << false << 0 << noFiles;
    QTest::newRow("no matching file") << "<dir>" << QStringList{"A.txt", "B.zd2"} << false << 0 << noFiles;
    QTest::newRow("every file refused") << "<dir>" << QStringList{"BAD1.ZDL", "sub/BAD2.zdl"} << true << 0
                                        << "Effect NOT added";
    QTest::newRow("one good, one bad") << "<dir>" << QStringList{"GOOD.ZDL", "BAD.ZDL"} << true << 1
                                       << "Effect NOT added";
}

void TestUserFolders::folderResults()
{
    QFETCH(QString, setting);
    QFETCH(QStringList, files);
    QFETCH(bool, result);
    QFETCH(int, rows);
    QFETCH(QString, logLine);
    QTemporaryDir dir;
    // Files whose names contain BAD get zdl(10), which the reader refuses. The rest get the
    // default zdl(), which it accepts.
    for (const QString &name : files)
        QVERIFY(writeFile(dir.path() + '/' + name, name.contains("BAD") ? zdl(10) : zdl()));
    // The <plain> row becomes the bare folder path without URL form. A null setting stays null, so
    // useFolder removes the key.
    if (setting == "<plain>")
        setting = dir.path();
    else if (!setting.isNull())
        setting = urlOf(setting.replace("<dir>", dir.path()));
    useFolder("main/effectsZdlFolderPath", setting);

    EffectModel model;
    model.setAllEffectsCount(0);
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    QCOMPARE(readZdl(model, indexHash, nameHash), result);
    QCOMPARE(model.rowCount(), rows);
    // allEffectsCount must track the rows added, so refused files leave it unchanged.
    QCOMPARE(model.allEffectsCount(), rows);
    QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('|')));
}

void TestUserFolders::preferRules_data()
{
    // The catalog holds one effect at row 0: index 500, file CAT.ZDL.
    QTest::addColumn<bool>("prefer");
    // Tracing the rows: with prefer and the catalog's index 500, the folder effect at row 1 takes
    // over index 500 and enters its own name. Without prefer, the catalog keeps 500 and the
    // folder's name is not entered. A new index 600 is always entered at row 1, and so is its file
    // name, even CAT.ZDL, which then moves from row 0 to row 1.
    QTest::addColumn<uint>("index");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("indexRow");     // row for index 500 afterwards
    QTest::addColumn<int>("newIndexRow");  // row for the folder file's index (-1: none)
    QTest::addColumn<int>("catNameRow");   // row for "CAT.ZDL"
    QTest::addColumn<int>("newNameRow");   // row for the folder file's name (-1: none)
    QTest::newRow("prefer, same index") << true << 500u << "OTHER.ZDL" << 1 << 1 << 0 << 1;
    QTest::newRow("no prefer, same index") << false << 500u << "OTHER.ZDL" << 0 << 0 << 0 << -1;
    QTest::newRow("no prefer, new index, catalog's name") << false << 600u << "CAT.ZDL" << 0 << 1 << 1 << 1;
    QTest::newRow("no prefer, new index, new name") << false << 600u << "OTHER.ZDL" << 0 << 1 << 0 << 1;
    QTest::newRow("prefer, new index") << true << 600u << "OTHER.ZDL" << 0 << 1 << 0 << 1;
}

void TestUserFolders::preferRules()
{
    QFETCH(bool, prefer);
    QFETCH(uint, index);
    QFETCH(QString, fileName);
    QFETCH(int, indexRow);
    QFETCH(int, newIndexRow);
    QFETCH(int, catNameRow);
    QFETCH(int, newNameRow);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + '/' + fileName, zdl(1, index)));
    useFolder("main/effectsZdlFolderPath", urlOf(dir.path()));
    settings()->setValue("main/effectsZdlPreferLoadFromFolder", prefer);

    EffectModel model;
    // Row 0 is an empty Effect that the hand-filled hashes tie to index 500 and CAT.ZDL.
    model.addEffect(new Effect());
    model.setAllEffectsCount(1);
    QHash<uint, int> indexHash{{500, 0}};
    QHash<QString, int> nameHash{{"CAT.ZDL", 0}};
    QVERIFY(readZdl(model, indexHash, nameHash));
    QCOMPARE(model.rowCount(), 2); // the catalog's row stays
    QCOMPARE(indexHash.value(500, -1), indexRow);
    QCOMPARE(indexHash.value(index, -1), newIndexRow);
    QCOMPARE(nameHash.value("CAT.ZDL", -1), catNameRow);
    // When the folder file is itself CAT.ZDL, its name row was already checked as catNameRow.
    if (fileName != "CAT.ZDL")
        QCOMPARE(nameHash.value(fileName, -1), newNameRow);
}

void TestUserFolders::sideJson_data()
{
    // Each row puts a JSON with the same complete base name beside a ZDL file. Of the dependency
    // names, only CMN_DRV.ZDL and CMN_BASS.ZDL are kept, with case, so OTHER.ZDL, cmn_drv.zdl and
    // X.ZDL are dropped. A single string counts as a one-name list. Empty, null or non-text values
    // leave the decoded values, and an array document logs like an object without keys. The log
    // texts must keep their exact spacing.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("descriptionEng");
    QTest::addColumn<QStringList>("dependencies");
    QTest::addColumn<QStringList>("logLines");
    QTest::newRow("all keys")
        << QByteArray(R"({"name":"Big Comp","inDeviceFileName":"BIGCOMP.ZDL","descriptionEng":"Squeezes",
                         "descriptionRus":"Сжимает","dependencies":["CMN_DRV.ZDL","CMN_BASS.ZDL"]})")
        << "Big Comp" << "Squeezes" << QStringList{"CMN_DRV.ZDL", "CMN_BASS.ZDL"}
        << QStringList{"Json parsing ...", "Name from json: Big Comp", "InDeviceFileName from json: BIGCOMP.ZDL",
                       "IconFile key not exist", "DescriptionEng  from json: Squeezes",
                       "DescriptionRus from json: Сжимает", "Dependencies from json: CMN_DRV.ZDL",
                       "Dependencies from json: CMN_BASS.ZDL", "Json parsing ended"};
    QTest::newRow("no keys") << QByteArray("{}") << "COMP-v1" << QString() << QStringList()
        << QStringList{"Name key not exist", "InDeviceFileName key not exist", "IconFile key not exist",
                       "DescriptionEng key not exist", "DescriptionRus key not exist",
                       "Dependencies key not exist", "Json parsing ended"};
    QTest::newRow("empty and null values")
        << QByteArray(R"({"name":"","inDeviceFileName":"","iconFile":"","descriptionEng":"",
                         "descriptionRus":"","dependencies":null})")
        << "COMP-v1" << QString() << QStringList()
        << QStringList{"Name from jsonis empty", "InDeviceFileName  from json is empty",
                       "DescriptionEng from json is empty", "DescriptionRus  from json is empty",
                       "Dependencies key not exist"};
    QTest::newRow("values of other types") << QByteArray(R"({"name":5,"dependencies":7})")
        << "COMP-v1" << QString() << QStringList()
        << QStringList{"Name from jsonis empty", "Dependencies  from json is empty or invalid"};
    QTest::newRow("one dependency as a string") << QByteArray(R"({"dependencies":"CMN_DRV.ZDL"})")
        << "COMP-v1" << QString() << QStringList{"CMN_DRV.ZDL"} << QStringList{"Dependencies from json: CMN_DRV.ZDL"};
    QTest::newRow("other names passed over") << QByteArray(R"({"dependencies":["CMN_DRV.ZDL","OTHER.ZDL"]})")
        << "COMP-v1" << QString() << QStringList{"CMN_DRV.ZDL"} << QStringList{"Dependencies from json: CMN_DRV.ZDL"};
    QTest::newRow("only other names") << QByteArray(R"({"dependencies":["cmn_drv.zdl"]})")
        << "COMP-v1" << QString() << QStringList() << QStringList{"Dependencies  from json is empty or invalid"};
    QTest::newRow("unknown single name") << QByteArray(R"({"dependencies":"X.ZDL"})")
        << "COMP-v1" << QString() << QStringList() << QStringList{"Dependencies  from json is empty or invalid"};
    QTest::newRow("an array document") << QByteArray("[1,2]") << "COMP-v1" << QString() << QStringList()
        << QStringList{"Json parsing ...", "Name key not exist"};
}

void TestUserFolders::sideJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, name);
    QFETCH(QString, descriptionEng);
    QFETCH(QStringList, dependencies);
    QFETCH(QStringList, logLines);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/COMP-v1.01.ZDL", zdl(1, 700)));
    QVERIFY(writeFile(dir.path() + "/COMP-v1.01.json", json));
    useFolder("main/effectsZdlFolderPath", urlOf(dir.path()));

    EffectModel model;
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    QVERIFY(readZdl(model, indexHash, nameHash));
    QCOMPARE(model.rowCount(), 1);
    Effect *effect = model.effect(0);
    EffectFile *file = model.currentEffectFile(0);
    QCOMPARE(effect->name(), name);
    QCOMPARE(effect->descriptionEng(), descriptionEng);
    // The English description from the JSON is expected to set the default description as well.
    QCOMPARE(effect->defaultDescriptionEng(), descriptionEng);
    QCOMPARE(file->dependencies().toList(), dependencies);
    // The side file is found by the ZDL file's full base name, with the version dots included.
    QVERIFY(log.contains("Json found - " + dir.path() + "/COMP-v1.01.json"));
    for (const QString &line : logLines)
        QVERIFY2(log.contains(line), qPrintable(line + " not in " + log.lines().join('|')));
}

void TestUserFolders::sideJsonFailures_data()
{
    QTest::addColumn<QString>("jsonName");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("iconFile"); // relative to the folder; empty: the decoder's choice stays
    QTest::addColumn<QString>("logLine");
    // A parse error still adds the effect under its decoded name FX. An upper-case .JSON extension
    // is still found. The icon path is joined to the folder, and an icon that cannot be opened
    // leaves the default icon.
    QTest::newRow("parse error") << "FX.json" << QByteArray("{\"name\": ") << QString()
                                 << "Json file parsing error";
    QTest::newRow("upper-case extension") << "FX.JSON" << QByteArray(R"({"iconFile":"pics/fx.png"})")
                                          << "pics/fx.png" << "Icon file from json: <dir>/pics/fx.png";
    QTest::newRow("icon that cannot be opened") << "FX.json" << QByteArray(R"({"iconFile":"missing.png"})")
                                                << QString()
                                                << "Icon file from json found, no cant read, <dir>/missing.png";
}

void TestUserFolders::sideJsonFailures()
{
    QFETCH(QString, jsonName);
    QFETCH(QByteArray, json);
    QFETCH(QString, iconFile);
    QFETCH(QString, logLine);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/FX.zdl", zdl()));
    QVERIFY(writeFile(dir.path() + '/' + jsonName, json));
    // pics/fx.png exists in every row, so only the row whose JSON names it gets a readable icon.
    QVERIFY(writeFile(dir.path() + "/pics/fx.png", "png"));
    useFolder("main/effectsZdlFolderPath", urlOf(dir.path()));

    EffectModel model;
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    QVERIFY(readZdl(model, indexHash, nameHash));
    QCOMPARE(model.rowCount(), 1); // the effect is added whatever the side file holds
    QCOMPARE(model.currentEffectFile(0)->iconFile(),
             iconFile.isEmpty() ? QString("effects_zdl/icons/default.png") : dir.path() + '/' + iconFile);
    QCOMPARE(model.effect(0)->name(), QString("FX"));
    logLine.replace("<dir>", dir.path());
    QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('|')));
    QVERIFY(log.contains("Json parsing ended"));
}

void TestUserFolders::sideJsonRenamesHashEntry()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/FX.zdl", zdl(1, 900)));
    // The name hash is keyed by the inDeviceFileName from the side file rather than by the file's
    // own name, while the index hash holds 900 at row 0.
    QVERIFY(writeFile(dir.path() + "/FX.json", R"({"inDeviceFileName":"RENAMED.ZDL"})"));
    useFolder("main/effectsZdlFolderPath", urlOf(dir.path()));
    EffectModel model;
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    QVERIFY(readZdl(model, indexHash, nameHash));
    QCOMPARE(nameHash, (QHash<QString, int>{{"RENAMED.ZDL", 0}}));
    QCOMPARE(indexHash, (QHash<uint, int>{{900u, 0}}));
}

void TestUserFolders::managerAddsFromFolderFilter()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + "/BAD.zdl", zdl(10)));   // refused, yet the folder counts
    QVERIFY(writeFile(dir.path() + "/ONLY.zd2", zd2("ONLY", "FILTER")));
    useFolder("main/effectsZdlFolderPath", urlOf(dir.path()));
    useFolder("main/effectsZd2FolderPath", urlOf(dir.path()));
    settings()->setValue("main/readEffectsZdlFromFolder", true);
    settings()->setValue("main/readEffectsZd2FromFolder", false);

    // With these catalog paths both model sets end empty. In set 1, the ZDL read is on and a file
    // matched, though it was refused, so From folder is expected as the last device filter. The
    // ZD2 read is off, so set 2 gets neither that filter nor ONLY.zd2.
    const EffectManager::CatalogPaths none{":/none/a.json", ":/none/b.json", ":/none/c.json", ":/none/d.json"};
    EffectManager manager(none);
    auto filterNames = [](FilterModel &filters) {
        QStringList names;
        for (int row = 0; row < filters.rowCount(); ++row)
            names.append(filters.data(filters.index(row, 0), 257).toString());
        return names;
    };
    QCOMPARE(filterNames(manager.modelSet(1).deviceFilters).last(), QString("From folder"));
    QCOMPARE(manager.modelSet(1).effectModel.rowCount(), 0);
    QVERIFY(!filterNames(manager.modelSet(2).deviceFilters).contains("From folder"));
    QCOMPARE(manager.modelSet(2).effectModel.rowCount(), 0);
}

void TestUserFolders::specialFiles_data()
{
    // A FIFO, a folder or an oversized file where the reader expects a file:
    // skipped with a log line, never waited on, never taken for a file.
    QTest::addColumn<QString>("module");  // the effect file in the folder
    QTest::addColumn<QString>("special"); // the name that is not a file
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("check");   // what must show the special file was passed over
    QTest::addColumn<QString>("logLine");
    // Each case passes its size limit to SpecialFiles::make: the companion limit for ZIC and ZIR,
    // the picture limit for icons, the side JSON limit, and the module's own maximum.
    const qint64 companion = EffectFileDecoder::maxCompanionSize;
    const qint64 picture = EffectFileDecoder::maxPictureSize;
    const qint64 json = EffectFolderReader::maxSideJsonSize;
    struct Case {
        const char *module;
        const char *special;
        qint64 limit;
        const char *check;
        const char *logLine[3]; // per kind: FIFO, folder, oversized
    };
    const Case cases[] = {
        {"FX.zd2", "FX.ZIC", companion, "zic",
         {"Skipped <dir>/FX.ZIC: not a regular file", "Skipped <dir>/FX.ZIC: not a regular file",
          "Skipped <dir>/FX.ZIC: too large"}},
        {"FX.zd2", "FX.zir", companion, "zir",
         {"Skipped <dir>/FX.zir: not a regular file", "Skipped <dir>/FX.zir: not a regular file",
          "Skipped <dir>/FX.zir: too large"}},
        {"FX.zdl", "FX.png", picture, "icon",
         {"Skipped <dir>/FX.png: not a regular file", "Skipped <dir>/FX.png: not a regular file",
          "Skipped <dir>/FX.png: too large"}},
        {"FX.zdl", "pic.png", picture, "json icon",
         {"Icon file from json found, no cant read, <dir>/pic.png",
          "Icon file from json found, no cant read, <dir>/pic.png",
          "Icon file from json found, no cant read, <dir>/pic.png"}},
        {"FX.zdl", "FX.json", json, "side json",
         {"Json not found", "Json not found", "Json file opening error"}},
        {"FX.zd2", "FX.zd2", EffectFileDecoder::maxFileSize, "module",
         {"End reading effects ZD2: effects not found", "End reading effects ZD2: effects not found",
          "Error: too big file size"}},
    };
    // Each case yields three rows, one per kind. logLine[kind] relies on Fifo, Folder and
    // Oversized being 0, 1 and 2, in the order of the per-kind log lines.
    for (const Case &c : cases) {
        for (int kind : {SpecialFiles::Fifo, SpecialFiles::Folder, SpecialFiles::Oversized}) {
            QTest::addRow("%s %s", c.special, SpecialFiles::kindName(SpecialFiles::Kind(kind)))
                << c.module << c.special << kind << c.limit << c.check << c.logLine[kind];
        }
    }
}

void TestUserFolders::specialFiles()
{
    QFETCH(QString, module);
    QFETCH(QString, special);
    QFETCH(int, kind);
    QFETCH(qint64, limit);
    QFETCH(QString, check);
    QFETCH(QString, logLine);
    QTemporaryDir dir;
    const bool zd2File = module.endsWith("zd2");
    // When the module itself is the special file, no ordinary module is written. The json icon
    // case adds a side JSON naming pic.png, so the icon is read through the JSON path.
    if (check != "module")
        QVERIFY(writeFile(dir.filePath(module), zd2File ? zd2("FX", "FILTER") : zdl()));
    if (check == "json icon")
        QVERIFY(writeFile(dir.filePath("FX.json"), R"({"iconFile":"pic.png"})"));
    QVERIFY(SpecialFiles::make(SpecialFiles::Kind(kind), dir.filePath(special), limit));
    useFolder(zd2File ? "main/effectsZd2FolderPath" : "main/effectsZdlFolderPath", urlOf(dir.path()));

    EffectModel model;
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    SpecialFiles::Watchdog watchdog;
    const bool result = EffectFolderReader::readFolder(
        zd2File ? EffectFolderReader::SecondGeneration : EffectFolderReader::FirstGeneration, model, indexHash,
        nameHash, zd2Types, 2600);
    logLine.replace("<dir>", dir.path());
    QVERIFY2(log.contains(logLine), qPrintable(log.lines().join('|')));
    // With the module replaced, nothing is added. A FIFO or a folder leaves no file to match, so
    // the read finds no effects and returns false. An oversized file matches and is refused, so
    // the read returns true.
    if (check == "module") {
        QCOMPARE(result, kind == SpecialFiles::Oversized);
        QCOMPARE(model.rowCount(), 0);
        return;
    }
    QVERIFY(result);
    QCOMPARE(model.rowCount(), 1);
    const EffectFile *file = model.currentEffectFile(0);
    // A skipped ZIC falls back to the built-in default ZIC, with the same 2600 bytes passed to
    // readFolder. A skipped ZIR leaves none needed. A skipped side JSON keeps the decoded name FX.
    // Every icon case keeps the default icon.
    if (check == "zic") {
        QCOMPARE(file->zicFile(), QString(":/effects_zd2/zic/default.ZIC"));
        QCOMPARE(file->zicByteSize(), 2600u);
    } else if (check == "zir") {
        QVERIFY(!file->needZir());
        QVERIFY(file->zirFile().isEmpty());
        QCOMPARE(file->zirByteSize(), 0u);
    } else if (check == "side json") {
        QCOMPARE(model.effect(0)->name(), QString("FX"));
    } else {
        QCOMPARE(file->iconFile(), QString("effects_zdl/icons/default.png"));
    }
}

void TestUserFolders::linkedFolders()
{
    // The user's folder links to folders kept elsewhere: their effects are
    // read; a link back up and a second link to the same folder read nothing twice.
    QTemporaryDir user;
    // Tracing the layout: user holds OWN and two links to elsewhere, which holds LINKED and
    // deeper/DEEPER, and deeper/up links back to user. The walk reads elsewhere through one link,
    // skips the other and skips up. That gives three effects and two skip lines.
    QTemporaryDir elsewhere;
    QVERIFY(writeFile(user.filePath("OWN.zdl"), zdl(1, 301)));
    QVERIFY(writeFile(elsewhere.filePath("LINKED.zdl"), zdl(2, 302)));
    QVERIFY(writeFile(elsewhere.filePath("deeper/DEEPER.zdl"), zdl(3, 303)));
    QVERIFY(QFile::link(elsewhere.path(), user.filePath("linked")));
    QVERIFY(QFile::link(elsewhere.path(), user.filePath("again")));
    QVERIFY(QFile::link(user.path(), elsewhere.filePath("deeper/up")));
    useFolder("main/effectsZdlFolderPath", urlOf(user.path()));

    EffectModel model;
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    SpecialFiles::Watchdog watchdog;
    QVERIFY(readZdl(model, indexHash, nameHash));
    QCOMPARE(namesOf(model), (QStringList{"DEEPER", "LINKED", "OWN"}));
    QCOMPARE(indexHash.size(), 3);
    const QStringList skipped = log.lines().filter(QRegularExpression("^Folder already read, skipped: "));
    QCOMPARE(skipped.size(), 2); // the second link, and the link back up

}

void TestUserFolders::typedReadSettings_data()
{
    // The list saver reads the same keys as typed booleans: a value it takes
    // for "off" must not load folder effects that a saved list then leaves out.
    QTest::addColumn<QVariant>("value");
    // Each value is written to both read flags. true, "true" and "1" read the folders, so each
    // generation loads one effect. "yes", "on" and false read nothing, and settingBool must give
    // the same answer.
    QTest::addColumn<bool>("read");
    QTest::newRow("bool true") << QVariant(true) << true;
    QTest::newRow("text true") << QVariant("true") << true;
    QTest::newRow("text 1") << QVariant("1") << true;
    QTest::newRow("text yes") << QVariant("yes") << false;
    QTest::newRow("text on") << QVariant("on") << false;
    QTest::newRow("bool false") << QVariant(false) << false;
}

void TestUserFolders::typedReadSettings()
{
    QFETCH(QVariant, value);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("ONE.zdl"), zdl()));
    QVERIFY(writeFile(dir.filePath("TWO.zd2"), zd2("TWO", "FILTER")));
    useFolder("main/effectsZdlFolderPath", urlOf(dir.path()));
    useFolder("main/effectsZd2FolderPath", urlOf(dir.path()));
    settings()->setValue("main/readEffectsZdlFromFolder", value);
    settings()->setValue("main/readEffectsZd2FromFolder", value);

    const EffectManager::CatalogPaths none{":/none/a.json", ":/none/b.json", ":/none/c.json", ":/none/d.json"};
    EffectManager manager(none);
    QCOMPARE(manager.modelSet(1).effectModel.rowCount(), read ? 1 : 0);
    QCOMPARE(manager.modelSet(2).effectModel.rowCount(), read ? 1 : 0);
    QCOMPARE(AppGlobalVaribles::Instance()->settingBool("main/readEffectsZd2FromFolder"), read);
}

void TestUserFolders::namesThePedalCannotTake_data()
{
    // inDeviceName is the name looked up in the hashes and in the error line. Names with letters
    // outside plain ASCII, a star, a question mark or a tab are refused, whether they come from
    // the file name or from the side file's inDeviceFileName.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("sideJson"); // a ZDL file's side JSON, when not empty
    QTest::addColumn<QString>("inDeviceName");
    QTest::addColumn<bool>("added");
    QTest::newRow("Überkomp") << "Überkomp.ZD2" << QByteArray() << "ÜBERKOMP.ZD2" << false;
    QTest::newRow("Эхо") << "Эхо.ZD2" << QByteArray() << "ЭХО.ZD2" << false;
    QTest::newRow("wildcards") << "a b*?.zd2" << QByteArray() << "A B*?.ZD2" << false;
    QTest::newRow("a star") << "Star*.zd2" << QByteArray() << "STAR*.ZD2" << false;
    QTest::newRow("a question mark") << "Why?.zd2" << QByteArray() << "WHY?.ZD2" << false;
    QTest::newRow("a tab") << "T\tFx.zd2" << QByteArray() << "T\tFX.ZD2" << false;
    QTest::newRow("a wide letter") << "日本.zd2" << QByteArray() << "日本.ZD2" << false;
    QTest::newRow("renamed by its side file") << "Plain.ZDL" << QByteArray(R"({"inDeviceFileName":"ÉCHO.ZDL"})")
                                              << "ÉCHO.ZDL" << false;
    QTest::newRow("plain ASCII with signs") << "a b-1_(x).zd2" << QByteArray() << "A B-1_(X.ZD2" << true;
    QTest::newRow("plain ASCII from its side file") << "Plain.ZDL" << QByteArray(R"({"inDeviceFileName":"ECHO.ZDL"})")
                                                    << "ECHO.ZDL" << true;
}

// An effect of the user's folder whose name the pedal cannot take is skipped
// as the other refused files are, and the rest are read.
void TestUserFolders::namesThePedalCannotTake()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, sideJson);
    QFETCH(QString, inDeviceName);
    QFETCH(bool, added);
    // Both ZDL rows end in upper-case .ZDL, so this case-sensitive test selects the first
    // generation and the ZDL folder key for them, and the second generation for every .ZD2 or .zd2
    // row.
    const bool zdlFile = fileName.endsWith(".ZDL");
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.path() + '/' + fileName, zdlFile ? zdl(1, 801) : zd2("NAMED", "FILTER", 2, 801)));
    // The side file is named Plain.json to sit beside Plain.ZDL, the only file the side-JSON rows
    // use.
    if (!sideJson.isEmpty())
        QVERIFY(writeFile(dir.path() + "/Plain.json", sideJson));
    const QString kept = zdlFile ? "KEPT.ZDL" : "KEPT.ZD2";
    // A second, acceptable effect with index 802 shows that refusing one name does not stop the
    // rest of the read.
    QVERIFY(writeFile(dir.path() + '/' + kept, zdlFile ? zdl(2, 802) : zd2("KEPT", "FILTER", 2, 802)));
    useFolder(zdlFile ? "main/effectsZdlFolderPath" : "main/effectsZd2FolderPath", urlOf(dir.path()));

    EffectModel model;
    model.setAllEffectsCount(0);
    QHash<uint, int> indexHash;
    QHash<QString, int> nameHash;
    LogTail log;
    QVERIFY(EffectFolderReader::readFolder(zdlFile ? EffectFolderReader::FirstGeneration
                                                   : EffectFolderReader::SecondGeneration,
                                           model, indexHash, nameHash, zd2Types, 2600));
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.currentEffectFile(row)->inDeviceFileName();
    names.sort();
    // After sorting, an accepted name comes before KEPT: A B-1_(X.ZD2 sorts ahead of KEPT.ZD2 and
    // ECHO.ZDL ahead of KEPT.ZDL, so prepending matches the sorted list.
    QStringList expected{kept};
    if (added)
        expected.prepend(inDeviceName);
    QCOMPARE(names, expected);
    // A refused file adds to neither the count nor the hashes, so index 801 and its in-device name
    // appear only when the file is added.
    QCOMPARE(model.allEffectsCount(), names.size());
    QCOMPARE(indexHash.contains(801), added);
    QCOMPARE(nameHash.contains(inDeviceName), added);
    const QStringList lines = log.lines();
    // A refusal logs exactly one Effect NOT added, plus the error line that states the naming
    // rule.
    QCOMPARE(lines.count("Effect NOT added"), added ? 0 : 1);
    QCOMPARE(lines.contains("Error: the pedal cannot take the file name " + inDeviceName
                            + " (plain ASCII letters, digits and signs only, without * and ?)"),
             !added);
}

QTEST_GUILESS_MAIN(TestUserFolders)
#include "tst_userfolders.moc"
