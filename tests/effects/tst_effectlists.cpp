#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "catalogfixture.h"
#include "effectfixture.h"
#include "effectmanager.h"
#include "specialfiles.h"
#include "unreadablefile.h"

namespace {

QString url(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// checked/locked of every row, for "nothing changed" comparisons.
QVector<QPair<bool, bool>> states(const EffectModel &model)
{
    QVector<QPair<bool, bool>> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << qMakePair(model.effect(row)->checked(), model.effect(row)->locked());
    return result;
}

const char *validGen1 = R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {},
                           "Effects": {"Comp": {"Checked": true, "Locked": false}}})";

} // namespace

class TstEffectLists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void saveAndReadRoundTrip();
    void savedDocumentLayout();
    void saveFailureKeepsOldList();
    void saveInPlaceWhereNoTemporaryFile();
    void saveRefusesSpecialFile();
    void specialListFiles_data();
    void specialListFiles();
    void unreadableListFiles_data();
    void unreadableListFiles();
    void kvxFailures_data();
    void kvxFailures();
    void kvxVersion1();
    void kvxLeavesUnnamedEffects();
    void folderEffectsByFileName();
    void upperCaseLstGoesToJson();
    void lstReading();
    void lstGoodFiles_data();
    void lstGoodFiles();
    void lstFailures_data();
    void lstFailures();
    void pathHelpers();
    void checkFolderExist();

private:
    QTemporaryDir m_dir;
    EffectManager::CatalogPaths m_paths;
};

void TstEffectLists::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_paths = catalogfixture::writeCatalogs(m_dir.path());
}

void TstEffectLists::init()
{
    fixture::resetGlobals();
    AppGlobalVaribles::Instance()->settings()->remove("main/readEffectsZdlFromFolder");
    AppGlobalVaribles::Instance()->settings()->remove("main/readEffectsZd2FromFolder");
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1on);
}

void TstEffectLists::saveAndReadRoundTrip()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    EffectModel &model = manager.modelSet(1).effectModel;
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    model.setData(model.index(1), true, EffectModel::CheckedRole);
    model.setData(model.index(1), true, EffectModel::LockedRole);
    model.setData(model.index(2), true, EffectModel::LockedRole);
    const auto saved = states(model);
    const QString path = m_dir.filePath("round.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(path), 1), QString("Ok"));

    manager.clearModel();
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(states(model), saved);
    QCOMPARE(model.checkedEffectsCount(), 2);

    // Saving again over the file replaces it whole.
    manager.clearModel();
    QCOMPARE(manager.saveEffectListToFile(url(path), 1), QString("Ok"));
    const QJsonObject root = QJsonDocument::fromJson(readAll(path)).object();
    QVERIFY(root.value("Effects").toObject().isEmpty());
}

void TstEffectLists::savedDocumentLayout()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    EffectModel &model = manager.modelSet(2).effectModel;
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    model.setData(model.index(1), true, EffectModel::LockedRole); // locked only
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    manager.modelSet(2).deviceFilters.setData(manager.modelSet(2).deviceFilters.index(0), false,
                                              FilterModel::CheckedRole);
    const QString path = m_dir.filePath("layout.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(path), 2), QString("Ok"));
    const QByteArray data = readAll(path);
    const QJsonObject root = QJsonDocument::fromJson(data).object();
    QCOMPARE(root.keys(), QStringList({"EffectGeneration", "Effects", "FileVersion", "FilterDevices", "FilterTypes"}));
    QCOMPARE(root.value("FileVersion").toString(), QString("2.0"));
    QCOMPARE(root.value("EffectGeneration").toInt(), 2);
    const QJsonObject effects = root.value("Effects").toObject();
    QCOMPARE(effects.keys(), QStringList({"Comp Four", "EG FLTR"}));
    QCOMPARE(effects.value("Comp Four").toObject(), (QJsonObject{{"Checked", false}, {"Locked", true}}));
    QCOMPARE(effects.value("EG FLTR").toObject(), (QJsonObject{{"Checked", true}, {"Locked", false}}));
    const QJsonObject devices = root.value("FilterDevices").toObject();
    QCOMPARE(devices.size(), 11);
    QCOMPARE(devices.value("G1 Four").toObject(), (QJsonObject{{"Checked", false}}));
    QCOMPARE(devices.value("G3n").toObject(), (QJsonObject{{"Checked", true}}));
    QCOMPARE(root.value("FilterTypes").toObject().size(), 11);
    // Indented, members in ascending key order as written.
    QVERIFY(data.contains("\n    \"EffectGeneration\": 2,\n"));
    QVERIFY(data.indexOf("\"EffectGeneration\"") < data.indexOf("\"Effects\""));
    QVERIFY(data.indexOf("\"FilterDevices\"") < data.indexOf("\"FilterTypes\""));

    // With the folder setting on, the folder object is written (empty here).
    AppGlobalVaribles::Instance()->settings()->setValue("main/readEffectsZd2FromFolder", true);
    QCOMPARE(manager.saveEffectListToFile(url(path), 2), QString("Ok"));
    QVERIFY(QJsonDocument::fromJson(readAll(path)).object().value("EffectsFromFolder").isObject());
}

void TstEffectLists::saveFailureKeepsOldList()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    const QString missingFolder = m_dir.filePath("no/such/folder/list.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(missingFolder), 1), QString("Error: file not open or not created"));
    QVERIFY(!QFile::exists(missingFolder));
    QCOMPARE(manager.saveEffectListToFile("not a url", 1), QString("Error: file not open or not created"));

    // A save that fails half-way (here: the file-size limit) leaves the
    // earlier list as it was instead of a truncated one.
    const QString path = m_dir.filePath("kept.kvx");
    catalogfixture::write(path, validGen1);
    EffectModel &model = manager.modelSet(1).effectModel;
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row), true, EffectModel::LockedRole);
#ifdef Q_OS_UNIX
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString result = manager.saveEffectListToFile(url(path), 1);
    setrlimit(RLIMIT_FSIZE, &saved);
    QCOMPARE(result, QString("Error: file not open or not created"));
    QCOMPARE(readAll(path), QByteArray(validGen1));
    QCOMPARE(QDir(m_dir.path()).entryList({"kept.kvx*"}, QDir::Files), QStringList{"kept.kvx"});
#endif
}

#ifdef Q_OS_UNIX
namespace {

// Runs the save in a child process as a user who may write the list but not
// its folder (root may write anywhere, so it becomes "nobody"); the child's
// exit code tells the result: 0 "Ok", 1 an error, 2 no such user.
int saveAsOtherUser(EffectManager &manager, const QString &path, uid_t uid, gid_t gid, int rlimitBytes)
{
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0))
            _exit(2);
        if (rlimitBytes > 0) {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = {rlim_t(rlimitBytes), rlim_t(rlimitBytes)};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        _exit(manager.saveEffectListToFile(url(path), 1) == QLatin1String("Ok") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace
#endif

// A list that may be written in a folder that may not: no temporary file can
// be made beside it, so it is written in place; and a write in place that
// breaks off puts the old list back.
void TstEffectLists::saveInPlaceWhereNoTemporaryFile()
{
#ifndef Q_OS_UNIX
    QSKIP("needs a second user");
#else
    uid_t uid = geteuid();
    gid_t gid = getegid();
    if (uid == 0) {
        const struct passwd *nobody = getpwnam("nobody");
        if (nobody == nullptr)
            QSKIP("no user nobody");
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    QTemporaryDir locked;
    const QString path = locked.filePath("list.kvx");
    catalogfixture::write(path, validGen1);
    QCOMPARE(chown(QFile::encodeName(path).constData(), uid, gid), 0);
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The folder stays its owner's (root's, or this user's without write rights).
    QCOMPARE(chmod(QFile::encodeName(locked.path()).constData(), geteuid() == 0 ? 0755 : 0555), 0);

    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row), true, EffectModel::LockedRole);

    QCOMPARE(saveAsOtherUser(manager, path, uid, gid, 0), 0);
    const QJsonObject saved = QJsonDocument::fromJson(readAll(path)).object();
    QCOMPARE(saved.value("FileVersion").toString(), QString("2.0"));
    QCOMPARE(saved.value("Effects").toObject().size(), model.rowCount());
    QCOMPARE(QDir(locked.path()).entryList(QDir::Files), QStringList{"list.kvx"});

    // The write in place breaks off at the file-size limit: the old list comes back.
    catalogfixture::write(path, validGen1);
    QCOMPARE(saveAsOtherUser(manager, path, uid, gid, 200), 1);
    QCOMPARE(readAll(path), QByteArray(validGen1));

    // Neither the list nor its folder writable: nothing changes.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
    QCOMPARE(saveAsOtherUser(manager, path, uid, gid, 0), 1);
    QCOMPARE(readAll(path), QByteArray(validGen1));
    chmod(QFile::encodeName(locked.path()).constData(), 0700);
#endif
}

void TstEffectLists::saveRefusesSpecialFile()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    const QString path = m_dir.filePath("pipe.kvx");
    QVERIFY(SpecialFiles::make(SpecialFiles::Fifo, path));
    SpecialFiles::Watchdog watchdog;
    QCOMPARE(manager.saveEffectListToFile(url(path), 1), path + " is not a regular file");
    QVERIFY(!QFileInfo(path).isFile());
    QFile::remove(path);
}

void TstEffectLists::specialListFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message"); // %1: the path
    for (const char *name : {"special.kvx", "special.lst"}) {
        QTest::addRow("%s fifo", name) << name << int(SpecialFiles::Fifo) << "%1 is not a regular file";
        QTest::addRow("%s folder", name) << name << int(SpecialFiles::Folder) << "%1 is not a regular file";
        QTest::addRow("%s oversized", name) << name << int(SpecialFiles::Oversized)
                                            << "File %1 is larger than 16777216 bytes";
        QTest::addRow("%s link to /dev/zero", name) << name << int(SpecialFiles::Device) << "%1 is not a regular file";
    }
}

// A list file that is no file, or far too big for one, is refused with a
// message and changes nothing; it never blocks the window.
void TstEffectLists::specialListFiles()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(SpecialFiles::make(SpecialFiles::Kind(kind), path, EffectManager::maxListFileSize));
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    const auto before = states(model);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    SpecialFiles::Watchdog watchdog;
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), message.arg(path));
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(states(model), before);
}

void TstEffectLists::unreadableListFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    for (const char *name : {"list.kvx", "list.lst"}) {
        QTest::addRow("%s missing", name) << name << false;
        QTest::addRow("%s without read permission", name) << name << true;
    }
}

// A list file that is not there or may not be read is refused with the same
// message in both formats, and the list stays as it was.
void TstEffectLists::unreadableListFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (exists)
        QVERIFY(UnreadableFile::make(path, name.endsWith(".lst") ? QByteArray("[effects]\n2=true\n") : QByteArray(validGen1)));
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    model.setData(model.index(3), true, EffectModel::CheckedRole);
    const auto before = states(model);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QString answer;
    {
        UnreadableFile::ObeyFileModes reader;
        QVERIFY(!UnreadableFile::ObeyFileModes::canRead(path));
        answer = manager.readEffectListFromFile(url(path), 1);
    }
    QCOMPARE(answer, QString("Error: file not exist or permision denid"));
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(states(model), before);
}

void TstEffectLists::kvxFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("message");
    const QByteArray objects = R"("FilterDevices": {}, "FilterTypes": {}, "Effects": {"Comp": {"Checked": true}})";
    auto doc = [&objects](const QByteArray &head) { return "{" + head + (head.isEmpty() ? "" : ", ") + objects + "}"; };

    QTest::newRow("not json") << QByteArray("{\"FileVersion\": ") << 1 << "File json format error";
    QTest::newRow("empty") << QByteArray() << 1 << "File json format error";
    QTest::newRow("no version") << doc("\"EffectGeneration\": 1") << 1 << "File format error: FileVerison not found";
    QTest::newRow("null version") << doc("\"FileVersion\": null, \"EffectGeneration\": 1") << 1
                                  << "File format error: FileVerison not found";
    QTest::newRow("array document") << QByteArray("[1, 2]") << 1 << "File format error: FileVerison not found";
    QTest::newRow("version 3") << doc("\"FileVersion\": \"3.0\", \"EffectGeneration\": 1") << 1
                               << "File format error: vesion not supported";
    QTest::newRow("numeric version") << doc("\"FileVersion\": 2.0, \"EffectGeneration\": 1") << 1
                                     << "File format error: vesion not supported";
    QTest::newRow("no zdl version") << doc("\"FileVersion\": \"1.0\"") << 1
                                    << "File format error: ZdlVersion not found";
    QTest::newRow("zdl version number") << doc("\"FileVersion\": \"1.0\", \"ZdlVersion\": 1") << 1
                                        << "File format error: ZdlVersion not supported";
    QTest::newRow("zdl version 2") << doc("\"FileVersion\": \"1.0\", \"ZdlVersion\": \"2\"") << 1
                                   << "File format error: ZdlVersion not supported";
    QTest::newRow("no generation") << doc("\"FileVersion\": \"2.0\"") << 1
                                   << "File format error: EffectGeneration not found";
    QTest::newRow("generation text") << doc("\"FileVersion\": \"2.0\", \"EffectGeneration\": \"2\"") << 2
                                     << "File format error: EffectGeneration not supported";
    QTest::newRow("generation 3") << doc("\"FileVersion\": \"2.0\", \"EffectGeneration\": 3") << 1
                                  << "File format error: EffectGeneration not supported";
    QTest::newRow("generation 1.5") << doc("\"FileVersion\": \"2.0\", \"EffectGeneration\": 1.5") << 1
                                    << "File format error: EffectGeneration not supported";
    QTest::newRow("no device filters")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterTypes": {}, "Effects": {}})") << 1
        << "File format error: FilterDevices not found";
    QTest::newRow("no type filters")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "Effects": {}})") << 1
        << "File format error: FilterTypes not found";
    QTest::newRow("no effects")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {}})") << 1
        << "File format error: Effects not found";
    QTest::newRow("other generation") << QByteArray(validGen1) << 2
                                      << "The file contains a effect list of 1 generation effects, but the selected "
                                         "device is with 2 generation of effects";
    QTest::newRow("version 1 for generation 2") << doc("\"FileVersion\": \"1.0\", \"ZdlVersion\": \"1\"") << 2
                                                << "The file contains a effect list of 1 generation effects, but the "
                                                   "selected device is with 2 generation of effects";
}

void TstEffectLists::kvxFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(int, generation);
    QFETCH(QString, message);
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    EffectModel &model = manager.modelSet(1).effectModel;
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    model.setData(model.index(2), true, EffectModel::LockedRole);
    const auto before = states(model);
    const auto before2 = states(manager.modelSet(2).effectModel);
    const QString path = m_dir.filePath("bad.kvx");
    catalogfixture::write(path, content);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), uchar(generation)), message);
    QCOMPARE(manager.readEffectListFromKvxData(content, uchar(generation)), message);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(states(model), before);
    QCOMPARE(states(manager.modelSet(2).effectModel), before2);
}

void TstEffectLists::kvxVersion1()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    const QByteArray content = R"({"FileVersion": "1.0", "ZdlVersion": "1", "FilterDevices": {"G1on": {"Checked": false}},
        "FilterTypes": {}, "Effects": {"TS Drive": {"Checked": true, "Locked": true}, "Comp": {"Checked": "yes"}}})";
    const QString path = m_dir.filePath("old.kvx");
    catalogfixture::write(path, content);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    const EffectModel &model = manager.modelSet(1).effectModel;
    QVERIFY(model.effect(2)->checked());
    QVERIFY(model.effect(2)->locked());
    // A value that is no bool reads as false; the filters keep their states.
    QVERIFY(!model.effect(1)->checked());
    QVERIFY(model.effect(1)->available());
    QVERIFY(manager.modelSet(1).deviceFilters.filters().at(3)->checked());
    QCOMPARE(manager.readEffectListFromFile(url(m_dir.filePath("none.kvx")), 1),
             QString("Error: file not exist or permision denid"));
}

void TstEffectLists::kvxLeavesUnnamedEffects()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1on);
    EffectModel &model = manager.modelSet(1).effectModel;
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    // "Strange ranks" is unavailable for every model; a list makes it available first.
    const QByteArray content = R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {},
        "Effects": {"Strange ranks": {"Checked": true}, "Unknown effect": {"Checked": true}}})";
    QCOMPARE(manager.readEffectListFromKvxData(content, 1), QString("Ok"));
    QVERIFY(model.effect(0)->checked());
    QVERIFY(model.effect(6)->available());
    QVERIFY(model.effect(6)->checked());
    QVERIFY(!model.effect(6)->locked());
}

void TstEffectLists::folderEffectsByFileName()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    EffectModel &model = manager.modelSet(2).effectModel;
    // A folder effect added the way the folder readers do.
    Effect *folder = fixture::simpleEffect("Folder fx", 3);
    folder->setIsFromResource(false);
    folder->setDevicesContain({"From folder"});
    model.addEffect(folder);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    AppGlobalVaribles::Instance()->settings()->setValue("main/readEffectsZd2FromFolder", true);
    model.setData(model.index(3), true, EffectModel::CheckedRole);
    const QString path = m_dir.filePath("folder.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(path), 2), QString("Ok"));
    const QJsonObject root = QJsonDocument::fromJson(readAll(path)).object();
    QCOMPARE(root.value("EffectsFromFolder").toObject().keys(), QStringList{"FX-v1.10.ZD2"});
    QVERIFY(!root.value("Effects").toObject().contains("Folder fx"));

    manager.clearModel();
    QVERIFY(!folder->checked());
    QCOMPARE(manager.readEffectListFromFile(url(path), 2), QString("Ok"));
    QVERIFY(folder->checked());
}

void TstEffectLists::upperCaseLstGoesToJson()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    const QString path = m_dir.filePath("LIST.LST");
    catalogfixture::write(path, "[effects]\n2=true\n");
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("File json format error"));
}

void TstEffectLists::lstReading()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1on);
    EffectModel &model = manager.modelSet(1).effectModel;
    // 160 Comp (key 1) checked and locked, TS Drive (key 63) checked, "Same index" (not in the table) checked.
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    model.setData(model.index(0), true, EffectModel::LockedRole);
    model.setData(model.index(2), true, EffectModel::CheckedRole);
    model.setData(model.index(3), true, EffectModel::CheckedRole);
    QCOMPARE(manager.legacyLstNames().indexOf("TS Drive") + 1, 63);

    const QString path = m_dir.filePath("list.lst");
    catalogfixture::write(path, "[effects]\n2=true\n63=0\n");
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(loaded.count(), 1);
    QVERIFY(!model.effect(0)->checked());
    QVERIFY(!model.effect(0)->locked());
    QVERIFY(model.effect(1)->checked()); // "Comp", key 2
    QVERIFY(!model.effect(2)->checked());
    QVERIFY(model.effect(3)->checked()); // not in the table: kept
}

void TstEffectLists::lstGoodFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("comp160"); // key 1
    QTest::addColumn<bool>("comp"); // key 2
    QTest::addColumn<bool>("tsDrive"); // key 63
    QTest::newRow("group without entries") << QByteArray("[effects]\n") << false << false << false;
    QTest::newRow("1 and true") << QByteArray("[effects]\n1=1\n2=true\n") << true << true << false;
    QTest::newRow("TRUE, blanks round the parts") << QByteArray("[effects]\n  2 = TRUE \n") << false << true << false;
    QTest::newRow("false, 0 and empty") << QByteArray("[effects]\n1=false\n2=0\n63=\n") << false << false << false;
    QTest::newRow("the last of a key twice") << QByteArray("[effects]\n2=true\n2=false\n63=true\n") << false
                                             << false << true;
    QTest::newRow("CRLF, byte order mark, comments, another group")
        << QByteArray("\xef\xbb\xbf; list\r\n[General]\r\nname=x\r\n\r\n[effects]\r\n# gates\r\n63=true\r\n")
        << false << false << true;
    // "D Comp" (key 3) is not in this catalog; unchecked it loses nothing.
    QTest::newRow("unknown effect unchecked") << QByteArray("[effects]\n2=true\n3=false\n") << false << true << false;
}

// A file of the format replaces the checked flags of every effect the table
// names (unchecked when the file does not list it) and unlocks them.
void TstEffectLists::lstGoodFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, comp160);
    QFETCH(bool, comp);
    QFETCH(bool, tsDrive);
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    for (int row : {0, 1, 2}) {
        model.setData(model.index(row), true, EffectModel::CheckedRole);
        model.setData(model.index(row), true, EffectModel::LockedRole);
    }
    const QString path = m_dir.filePath("good.lst");
    catalogfixture::write(path, content);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(model.effect(0)->checked(), comp160);
    QCOMPARE(model.effect(1)->checked(), comp);
    QCOMPARE(model.effect(2)->checked(), tsDrive);
    for (int row : {0, 1, 2})
        QVERIFY(!model.effect(row)->locked());
}

void TstEffectLists::lstFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString noGroup = "File format error: group [effects] not found";
    const QString notText = "File format error: not a text file";
    QByteArray binary(4096, Qt::Uninitialized);
    QRandomGenerator random(26);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    QTest::newRow("empty") << QByteArray() << noGroup;
    QTest::newRow("binary") << binary << notText;
    QTest::newRow("zero byte in a line") << QByteArray("[effects]\n2=true\0\n", 18) << notText;
    QTest::newRow("not UTF-8") << QByteArray("[effects]\n2=\xff\xfe\n") << notText;
    QTest::newRow("no group") << QByteArray("2=true\n") << noGroup;
    QTest::newRow("other group only") << QByteArray("[General]\n2=true\n") << noGroup;
    QTest::newRow("a .kvx list") << QByteArray(validGen1) << "File format error: line 1 does not parse";
    QTest::newRow("value cut short") << QByteArray("[effects]\n2=tr\n") << "File format error: line 2 does not parse";
    QTest::newRow("value yes") << QByteArray("[effects]\n2=yes\n") << "File format error: line 2 does not parse";
    QTest::newRow("no equals sign") << QByteArray("[effects]\n2=true\n63\n") << "File format error: line 3 does not parse";
    QTest::newRow("stray text in another group") << QByteArray("[effects]\n[other]\nabc\n")
                                                 << "File format error: line 3 does not parse";
    QTest::newRow("number 0") << QByteArray("[effects]\n0=true\n") << "File format error: line 2: no effect has the number 0";
    QTest::newRow("number 235") << QByteArray("[effects]\n235=true\n")
                                << "File format error: line 2: no effect has the number 235";
    QTest::newRow("number 02") << QByteArray("[effects]\n02=true\n") << "File format error: line 2: no effect has the number 02";
    QTest::newRow("a name for a number") << QByteArray("[effects]\nComp=true\n")
                                         << "File format error: line 2: no effect has the number Comp";
    // Keys 3 and 9 name "D Comp" and "NoiseGate", which this catalog lacks.
    QTest::newRow("checked effects the catalog lacks") << QByteArray("[effects]\n2=true\n9=true\n3=true\n")
                                                       << "The file names effects that are not in the catalog: D Comp, NoiseGate";
    QByteArray many("[effects]\n");
    for (int key = 3; key <= 14; ++key)
        many += QByteArray::number(key) + "=true\n";
    QTest::newRow("twelve the catalog lacks") << many
        << QString::fromUtf8("The file names effects that are not in the catalog: D Comp, DirtyGate, DualComp, GrayComp, "
                             "Limiter, M Comp, NoiseGate, OptComp, OrangeLim, RackComp, \u2026");
}

// A file that is not of the format, or checks effects the catalog lacks, is
// refused with a message and the list stays as it was.
void TstEffectLists::lstFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    model.setData(model.index(0), true, EffectModel::LockedRole);
    model.setData(model.index(2), true, EffectModel::CheckedRole);
    const auto before = states(model);
    const QString path = m_dir.filePath("bad.lst");
    catalogfixture::write(path, content);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), message);
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(states(model), before);
}

void TstEffectLists::pathHelpers()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    QCOMPARE(manager.getFileNameFromFullPath("/home/user/lists/my.list.v2.kvx"), QString("my.list.v2"));
    QCOMPARE(manager.getFileNameFromFullPath("file:///home/user/my%23list.kvx"), QString("my#list"));
    QCOMPARE(manager.getFullFileNameFromUrl("file:///home/user/a.kvx"), QString("/home/user/a.kvx"));
    QCOMPARE(manager.getPathFromFullFileName("/home/user/a.kvx"), QString("/home/user/a.kvx"));
    const QString existing = m_dir.filePath("exists.kvx");
    catalogfixture::write(existing, "{}");
    QVERIFY(manager.checkFileExist(url(existing)));
    QVERIFY(!manager.checkFileExist(url(m_dir.filePath("missing.kvx"))));
    QVERIFY(!manager.checkFileExist(url(m_dir.path())));
}

void TstEffectLists::checkFolderExist()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Pedalvault");
    QDir(documents).removeRecursively();
    QCOMPARE(manager.checkFolderExist(QString()), url(documents));
    QVERIFY(QFileInfo(documents).isDir());
    // "file:///" alone is no folder, though its local path is the root.
    QCOMPARE(manager.checkFolderExist("file:///"), url(documents));
    QCOMPARE(manager.checkFolderExist("file:///file:///"), url(documents));
    QCOMPARE(manager.checkFolderExist(url(m_dir.filePath("gone/x.kvx"))), url(documents));

    const QString existing = m_dir.filePath("exists.kvx");
    catalogfixture::write(existing, "{}");
    QCOMPARE(manager.checkFolderExist(url(existing)), url(m_dir.path()));
    QCOMPARE(manager.checkFolderExist(url(m_dir.path())), url(m_dir.path()));
}

QTEST_GUILESS_MAIN(TstEffectLists)
#include "tst_effectlists.moc"
