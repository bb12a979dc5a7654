/*
 * Tests how EffectManager saves and reads effect lists: JSON .kvx documents holding a version, a
 * generation, filter objects and effect objects, and legacy .lst files with an [effects] group
 * keyed by number. Each test builds its own EffectManager from the catalogs that initTestCase
 * writes once, and calls changeEffectModel so the model sets hold the catalog's effects. It then
 * sets checked and locked flags through the model's roles, saves or reads, and compares the answer
 * text, the filterLoadFromFile signal count, takeListNotice and row snapshots. init runs before
 * every test and data row: it resets the globals, drops both folder-reading settings and selects
 * G1on, so no test sees another test's settings.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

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
#include "fullfilesystem.h"
#include "specialfiles.h"
#include "unreadablefile.h"

namespace {

// The manager's save and read calls take file URLs rather than paths, so every test path is
// converted here first.
QString url(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// The result of open is not checked, so a missing or unreadable file gives an empty array. A later
// comparison with validGen1 then fails instead of crashing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// checked/locked of every row, for "nothing changed" comparisons.
QVector<QPair<bool, bool>> states(const EffectModel &model)
{
    // Pairs follow row order, so the snapshot also catches a flag that moved to another row, not
    // just a changed count.
    QVector<QPair<bool, bool>> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << qMakePair(model.effect(row)->checked(), model.effect(row)->locked());
    return result;
}

// The smallest list these tests expect to be accepted for generation 1: version 2.0, all three
// required objects, and one checked effect. Failure tests write it first and then require it back
// byte for byte.
const char *validGen1 = R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {},
                           "Effects": {"Comp": {"Checked": true, "Locked": false}}})";

// A first-generation list whose "Effects" are `effects` (JSON members).
QByteArray gen1List(const QByteArray &effects, const QByteArray &more = QByteArray())
{
    // `more` goes right after the closing brace of Effects, so it must start with a comma, as in
    // `, "EffectsFromFolder": {}`. An empty `effects` gives an empty Effects object.
    return R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {}, "Effects": {)"
        + effects + "}" + more + "}";
}

// Takes a pointer to a const member function such as &Effect::checked, so one helper lists either
// the checked or the locked effects. Sorting makes comparisons independent of row order.
QStringList namesWhere(const EffectModel &model, bool (Effect::*flag)() const)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        if ((model.effect(row)->*flag)())
            names << model.effect(row)->name();
    names.sort();
    return names;
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Pedalvault");
}

} // namespace

// Qt Test runs the slots in the order they are declared and calls init before each one. Each _data
// slot feeds rows to the test slot of the same name.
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
    void saveErrorsNameTheFileAndTheReason_data();
    void saveErrorsNameTheFileAndTheReason();
    void saveRemovesLeftoversOfACutSave();
    void specialListFiles_data();
    void specialListFiles();
    void unreadableListFiles_data();
    void unreadableListFiles();
    void kvxFailures_data();
    void kvxFailures();
    void kvxVersion1();
    void kvxListIsTheFilesList();
    void kvxSkipsNamesTheCatalogLacks_data();
    void kvxSkipsNamesTheCatalogLacks();
    void kvxValuesThatAreNotBool_data();
    void kvxValuesThatAreNotBool();
    void listEqualsTheFileOnlyWhenItDoes_data();
    void listEqualsTheFileOnlyWhenItDoes();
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
    // Holds the catalogs and the list files that several tests overwrite by name, such as bad.kvx
    // and newer.kvx. It lives until the whole test case ends.
    QTemporaryDir m_dir;
    // Where initTestCase wrote the catalogs; every EffectManager in these tests is built from
    // these paths.
    EffectManager::CatalogPaths m_paths;
};

void TstEffectLists::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The catalogs are written once because each test constructs a new manager that reads the same
    // files.
    m_paths = catalogfixture::writeCatalogs(m_dir.path());
}

void TstEffectLists::init()
{
    fixture::resetGlobals();
    // Both folder settings are cleared because savedDocumentLayout and folderEffectsByFileName
    // turn one on, and that would make later saves write an EffectsFromFolder object.
    AppGlobalVaribles::Instance()->settings()->remove("main/readEffectsZdlFromFolder");
    AppGlobalVaribles::Instance()->settings()->remove("main/readEffectsZd2FromFolder");
    // The generation-1 tests assume G1on is the chosen device; tests that need G3n switch to it
    // themselves.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1on);
}

void TstEffectLists::saveAndReadRoundTrip()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    // modelSet(1) holds the generation-1 effects. Rows 0 to 2 get three different mixes: checked
    // only, checked and locked, and locked only.
    EffectModel &model = manager.modelSet(1).effectModel;
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    model.setData(model.index(1), true, EffectModel::CheckedRole);
    model.setData(model.index(1), true, EffectModel::LockedRole);
    model.setData(model.index(2), true, EffectModel::LockedRole);
    const auto saved = states(model);
    const QString path = m_dir.filePath("round.kvx");
    // The answer is the text "Ok" on success and an error text otherwise.
    QCOMPARE(manager.saveEffectListToFile(url(path), 1), QString("Ok"));

    // After clearModel no effect is checked or locked, as the empty Effects object further down
    // shows. So the read below has to restore every flag from the file.
    manager.clearModel();
    // A successful read emits filterLoadFromFile once; the failure tests show that a refused read
    // never emits it.
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(states(model), saved);
    // Two rows are checked, rows 0 and 1. Row 2 is locked only and is not counted.
    QCOMPARE(model.checkedEffectsCount(), 2);

    // Saving again over the file replaces it whole.
    manager.clearModel();
    QCOMPARE(manager.saveEffectListToFile(url(path), 1), QString("Ok"));
    // Only effects that are checked or locked are written. An empty Effects object therefore shows
    // the earlier three entries are gone, not merged with the new save.
    const QJsonObject root = QJsonDocument::fromJson(readAll(path)).object();
    QVERIFY(root.value("Effects").toObject().isEmpty());
}

void TstEffectLists::savedDocumentLayout()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    // Generation 2 this time, with a different catalog from modelSet(1).
    EffectModel &model = manager.modelSet(2).effectModel;
    // The device changes to G3n after the models were picked; the saved FilterDevices below shows
    // G3n as checked.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    model.setData(model.index(1), true, EffectModel::LockedRole); // locked only
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    // Unchecks the first device filter; the file then gives "G1 Four" Checked false.
    manager.modelSet(2).deviceFilters.setData(manager.modelSet(2).deviceFilters.index(0), false,
                                              FilterModel::CheckedRole);
    const QString path = m_dir.filePath("layout.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(path), 2), QString("Ok"));
    const QByteArray data = readAll(path);
    const QJsonObject root = QJsonDocument::fromJson(data).object();
    // QJsonObject::keys returns sorted keys, so this line checks only which members exist. The
    // order as written is checked on the raw bytes below.
    QCOMPARE(root.keys(), QStringList({"EffectGeneration", "Effects", "FileVersion", "FilterDevices", "FilterTypes"}));
    QCOMPARE(root.value("FileVersion").toString(), QString("2.0"));
    QCOMPARE(root.value("EffectGeneration").toInt(), 2);
    const QJsonObject effects = root.value("Effects").toObject();
    // Only the two changed rows appear: row 0 (EG FLTR, checked) and row 1 (Comp Four, locked
    // only).
    QCOMPARE(effects.keys(), QStringList({"Comp Four", "EG FLTR"}));
    // A locked-only effect is still written with an explicit Checked false, not with the member
    // left out.
    QCOMPARE(effects.value("Comp Four").toObject(), (QJsonObject{{"Checked", false}, {"Locked", true}}));
    QCOMPARE(effects.value("EG FLTR").toObject(), (QJsonObject{{"Checked", true}, {"Locked", false}}));
    const QJsonObject devices = root.value("FilterDevices").toObject();
    // All 11 device filters are written whether changed or not; the same holds for the 11 type
    // filters.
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
    // The same path is saved again, so this also shows that a save replaces the file written just
    // above.
    QCOMPARE(manager.saveEffectListToFile(url(path), 2), QString("Ok"));
    QVERIFY(QJsonDocument::fromJson(readAll(path)).object().value("EffectsFromFolder").isObject());
}

void TstEffectLists::saveFailureKeepsOldList()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    // Missing parent folders are not created. The save fails, and the message gives the path and
    // the system's reason.
    const QString missingFolder = m_dir.filePath("no/such/folder/list.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(missingFolder), 1),
             "Error: the effect list could not be saved to " + missingFolder + ": No such file or directory");
    QVERIFY(!QFile::exists(missingFolder));
    // A string that is not a file URL gives a shorter error that names no path.
    QCOMPARE(manager.saveEffectListToFile("not a url", 1), QString("Error: file not open or not created"));

    // A save that fails half-way (here: the file-size limit) leaves the
    // earlier list as it was instead of a truncated one.
    const QString path = m_dir.filePath("kept.kvx");
    catalogfixture::write(path, validGen1);
    EffectModel &model = manager.modelSet(1).effectModel;
    // Locking every row makes the document far larger than the 64-byte limit set below, so the
    // write must break off part way through.
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row), true, EffectModel::LockedRole);
#ifdef Q_OS_UNIX
    // RLIMIT_FSIZE caps how large this process may make a file. SIGXFSZ is ignored so that a write
    // past the cap fails with an error instead of killing the test process.
    struct rlimit saved;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString result = manager.saveEffectListToFile(url(path), 1);
    // The limit is restored at once, so the test's own later writes are not cut off.
    setrlimit(RLIMIT_FSIZE, &saved);
    // "File too large" is the system's text for a write past the size limit.
    QCOMPARE(result, "Error: the effect list could not be saved to " + path + ": File too large");
    QCOMPARE(readAll(path), QByteArray(validGen1));
    // Only kept.kvx matches the pattern, so no temporary file from the failed save is left beside
    // it.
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
    // The forked child has its own copy of the manager and its flags and saves those. Nothing the
    // child does reaches the parent's manager; the result comes back only through the exit code.
    const pid_t child = fork();
    if (child == 0) {
        // Only root can change user. A non-root run stays as itself and depends on the folder
        // being mode 0555.
        if (geteuid() == 0 && (setgid(gid) != 0 || setuid(uid) != 0))
            _exit(2);
        if (rlimitBytes > 0) {
            signal(SIGXFSZ, SIG_IGN);
            // The child sets both the soft and the hard limit; it exits right after the save, so
            // nothing has to be restored.
            struct rlimit small = {rlim_t(rlimitBytes), rlim_t(rlimitBytes)};
            setrlimit(RLIMIT_FSIZE, &small);
        }
        // _exit ends the child without running exit handlers or static destructors, which the
        // child inherited from the parent process.
        _exit(manager.saveEffectListToFile(url(path), 1) == QLatin1String("Ok") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives -1, which no caller expects, so such a run fails its
    // comparison.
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
    // As root, the save runs as nobody, who will own the list but not the folder. Otherwise this
    // user owns both, and the folder loses its write permission below.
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
    // For a non-root run this hands the file to its current owner, which succeeds and changes
    // nothing.
    QCOMPARE(chown(QFile::encodeName(path).constData(), uid, gid), 0);
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0644), 0);
    // The folder stays its owner's (root's, or this user's without write rights).
    QCOMPARE(chmod(QFile::encodeName(locked.path()).constData(), geteuid() == 0 ? 0755 : 0555), 0);

    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row), true, EffectModel::LockedRole);

    // Exit code 0 means the list was saved in place. The folder still holds only list.kvx, so no
    // temporary file was made beside it.
    QCOMPARE(saveAsOtherUser(manager, path, uid, gid, 0), 0);
    const QJsonObject saved = QJsonDocument::fromJson(readAll(path)).object();
    QCOMPARE(saved.value("FileVersion").toString(), QString("2.0"));
    // Every row is locked, so every effect of the catalog is written.
    QCOMPARE(saved.value("Effects").toObject().size(), model.rowCount());
    QCOMPARE(QDir(locked.path()).entryList(QDir::Files), QStringList{"list.kvx"});

    // The write in place breaks off at the file-size limit: the old list comes back.
    catalogfixture::write(path, validGen1);
    // 200 bytes is less than a list with every effect locked, so the in-place write breaks off.
    // The file must hold validGen1 again afterwards.
    QCOMPARE(saveAsOtherUser(manager, path, uid, gid, 200), 1);
    QCOMPARE(readAll(path), QByteArray(validGen1));

    // Neither the list nor its folder writable: nothing changes.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), 0444), 0);
    QCOMPARE(saveAsOtherUser(manager, path, uid, gid, 0), 1);
    QCOMPARE(readAll(path), QByteArray(validGen1));
    // Gives back write permission so that QTemporaryDir can delete the folder.
    chmod(QFile::encodeName(locked.path()).constData(), 0700);
#endif
}

void TstEffectLists::saveRefusesSpecialFile()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    const QString path = m_dir.filePath("pipe.kvx");
    // The list's path is a FIFO. Opening a FIFO for writing can block until a reader appears, so
    // the save must refuse it before opening.
    QVERIFY(SpecialFiles::make(SpecialFiles::Fifo, path));
    SpecialFiles::Watchdog watchdog;
    QCOMPARE(manager.saveEffectListToFile(url(path), 1), path + " is not a regular file");
    // The path is still not a regular file, so the save did not replace the FIFO with a list.
    QVERIFY(!QFileInfo(path).isFile());
    QFile::remove(path);
}

void TstEffectLists::saveErrorsNameTheFileAndTheReason_data()
{
    QTest::addColumn<QString>("place"); // "missing", "full" or "unwritable" (the list's folder)
    QTest::addColumn<bool>("existing"); // a list is there before the save
    QTest::addColumn<QString>("reason");
    // Each row pairs a place and a starting state with the text the system reports for that
    // failure.
    QTest::newRow("folder missing") << "missing" << false << "No such file or directory";
    QTest::newRow("full disk, a new list") << "full" << false << "No space left on device";
    QTest::newRow("full disk, over a list") << "full" << true << "No space left on device";
    QTest::newRow("folder not writable") << "unwritable" << false << "Permission denied";
}

// A save that fails says which file it could not write and why, in the
// system's words; a list that was there stays as it was, with nothing beside it.
void TstEffectLists::saveErrorsNameTheFileAndTheReason()
{
    QFETCH(QString, place);
    QFETCH(bool, existing);
    QFETCH(QString, reason);
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row), true, EffectModel::LockedRole);

    QMap<QString, QByteArray> before;
    if (existing)
        before.insert("list.kvx", validGen1);
    // The full file system is built from `before`, so an existing list is already inside it. Its
    // file list is checked at the end.
    std::unique_ptr<FullFileSystem> full;
    QTemporaryDir dir;
    // The default place is a subfolder that is never created.
    QString folder = dir.filePath("missing");
    if (place == "full") {
        full.reset(new FullFileSystem(before));
        if (!full->isValid())
            QSKIP(qPrintable("no full file system: " + full->errorString()));
        folder = full->path();
    } else if (place == "unwritable") {
        folder = dir.path();
        // Mode 0555 leaves the temporary folder readable but not writable, so a new file cannot be
        // created in it.
        QCOMPARE(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    }
    const QString path = folder + "/list.kvx";
    QString answer;
    {
        // Scoped so that it ends right after the save, before the folder mode is restored and the
        // results are checked.
        UnreadableFile::ObeyFileModes modes;
        answer = manager.saveEffectListToFile(url(path), 1);
    }
    // The mode is restored before the comparisons, because a failing QCOMPARE returns at once and
    // would leave the folder impossible to delete.
    if (place == "unwritable")
        chmod(QFile::encodeName(folder).constData(), 0700);
    // %1 is the path, and %2 is the system's reason from the data row.
    QCOMPARE(answer, QString("Error: the effect list could not be saved to %1: %2").arg(path, reason));
    if (existing)
        QCOMPARE(readAll(path), QByteArray(validGen1));
    else
        QVERIFY(!QFile::exists(path));
    if (full)
        QCOMPARE(QDir(folder).entryList(QDir::Files), existing ? QStringList({"filler", "list.kvx"}) : QStringList{"filler"});
}

// A save killed half-way leaves its temporary file beside the list; the
// list's next save takes such files away, and nothing else: not another
// list's, not one of another pattern, not one that may be a save under way,
// not a whole one of the pattern (the user's own copy).
void TstEffectLists::saveRemovesLeftoversOfACutSave()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    QTemporaryDir dir;
    // Two names made of the list's name, a dot and six letters or digits, written as a cut-off
    // save would leave them. These two are the ones the save must remove.
    const QStringList leftovers = {"big.kvx.dHEBhx", "big.kvx.A1b2C3"};
    // "big.kvx.Recent" is of the pattern but written just now: it may be another instance's save.
    QStringList expected = {"big.kvx", "big.kvx.Recent", "big.kvx.dHEB", "big.kvx.toLong7", "big.kvx.bak",
                            "big.kvx.backup", "other.kvx.dHEBhx", "xbig.kvx.dHEBhx"};
    // mid(1) skips big.kvx itself, which the successful save creates.
    for (const QString &name : leftovers + expected.mid(1)) {
        // The user's own copy of a list, under a name of the pattern, is whole.
        catalogfixture::write(dir.filePath(name), name == "big.kvx.backup" ? "{\"FileVersion\": 1}" : "{\"FileVersion\": ");
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // An hour-old modification time marks a file as not being written now. big.kvx.Recent
        // keeps the current time and so has to survive.
        if (name != "big.kvx.Recent")
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    // One larger than any list is no save of ours: it is not read, and stays.
    {
        QFile huge(dir.filePath("big.kvx.Huge01"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // One byte over maxListFileSize, with a six-character suffix that fits the pattern.
        QVERIFY(huge.resize(EffectManager::maxListFileSize + 1));
        QVERIFY(huge.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        expected << "big.kvx.Huge01";
    }
    expected.sort();

    // A failed save leaves them; the next one that succeeds does not.
    QVERIFY(QDir().mkdir(dir.filePath("big.kvx")));
    QVERIFY(manager.saveEffectListToFile(url(dir.filePath("big.kvx")), 1) != QLatin1String("Ok"));
    // Every file is still there. expected counts big.kvx, which is a folder at this point and is
    // not listed by QDir::Files, hence the minus one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), leftovers.size() + expected.size() - 1);
    QVERIFY(QDir().rmdir(dir.filePath("big.kvx")));
    // With the folder removed the save succeeds, and exactly the two leftovers disappear.
    QCOMPARE(manager.saveEffectListToFile(url(dir.filePath("big.kvx")), 1), QString("Ok"));
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, expected);
}

void TstEffectLists::specialListFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message"); // %1: the path
    // Both formats go through the same checks before any parsing, so each kind of special file is
    // tried with both extensions.
    for (const char *name : {"special.kvx", "special.lst"}) {
        QTest::addRow("%s fifo", name) << name << int(SpecialFiles::Fifo) << "%1 is not a regular file";
        QTest::addRow("%s folder", name) << name << int(SpecialFiles::Folder) << "%1 is not a regular file";
        // SpecialFiles::make receives EffectManager::maxListFileSize, so the number in this
        // message has to match that constant.
        QTest::addRow("%s oversized", name) << name << int(SpecialFiles::Oversized)
                                            << "File %1 is larger than 16777216 bytes";
        // Reading from this device would never reach an end, so the read must refuse it before
        // reading.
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
    // The size argument is used for the oversized kind, to make a file just past the limit.
    QVERIFY(SpecialFiles::make(SpecialFiles::Kind(kind), path, EffectManager::maxListFileSize));
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    // Row 0 is checked, so a read that wrongly cleared the list would show up in the snapshot.
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    const auto before = states(model);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    SpecialFiles::Watchdog watchdog;
    // The message keeps %1 in place of the path, and arg fills it in.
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
        // A precondition for the test: under these file modes the path cannot be read, whether it
        // is missing or has no read permission.
        QVERIFY(!UnreadableFile::ObeyFileModes::canRead(path));
        answer = manager.readEffectListFromFile(url(path), 1);
    }
    // The same text for a missing file and an unreadable one, in both formats.
    QCOMPARE(answer, QString("Error: file not exist or permision denid"));
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(states(model), before);
}

void TstEffectLists::kvxFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("generation");
    QTest::addColumn<QString>("message");
    // Filter and effect objects that are valid, shared by the rows that break only the head.
    const QByteArray objects = R"("FilterDevices": {}, "FilterTypes": {}, "Effects": {"Comp": {"Checked": true}})";
    // doc puts a head of version and generation members in front of the valid objects. An empty
    // head gives a document with no version at all.
    auto doc = [&objects](const QByteArray &head) { return "{" + head + (head.isEmpty() ? "" : ", ") + objects + "}"; };

    // JSON cut off after its first key.
    QTest::newRow("not json") << QByteArray("{\"FileVersion\": ") << 1 << "File json format error";
    QTest::newRow("empty") << QByteArray() << 1 << "File json format error";
    QTest::newRow("no version") << doc("\"EffectGeneration\": 1") << 1 << "File format error: FileVerison not found";
    QTest::newRow("null version") << doc("\"FileVersion\": null, \"EffectGeneration\": 1") << 1
                                  << "File format error: FileVerison not found";
    // A top-level array has no members, so it fails at the first lookup with the version-not-found
    // text.
    QTest::newRow("array document") << QByteArray("[1, 2]") << 1 << "File format error: FileVerison not found";
    // Only the texts "2.0" and "1.0" are accepted as versions. Both "3.0" and the number 2.0 are
    // refused.
    QTest::newRow("version 3") << doc("\"FileVersion\": \"3.0\", \"EffectGeneration\": 1") << 1
                               << "File format error: vesion not supported";
    QTest::newRow("numeric version") << doc("\"FileVersion\": 2.0, \"EffectGeneration\": 1") << 1
                                     << "File format error: vesion not supported";
    // A version 1.0 list needs ZdlVersion, and only the text "1" is accepted; the number 1 and the
    // text "2" are refused.
    QTest::newRow("no zdl version") << doc("\"FileVersion\": \"1.0\"") << 1
                                    << "File format error: ZdlVersion not found";
    QTest::newRow("zdl version number") << doc("\"FileVersion\": \"1.0\", \"ZdlVersion\": 1") << 1
                                        << "File format error: ZdlVersion not supported";
    QTest::newRow("zdl version 2") << doc("\"FileVersion\": \"1.0\", \"ZdlVersion\": \"2\"") << 1
                                   << "File format error: ZdlVersion not supported";
    QTest::newRow("no generation") << doc("\"FileVersion\": \"2.0\"") << 1
                                   << "File format error: EffectGeneration not found";
    // EffectGeneration must be the number 1 or 2; the text "2", 3 and 1.5 are all refused.
    QTest::newRow("generation text") << doc("\"FileVersion\": \"2.0\", \"EffectGeneration\": \"2\"") << 2
                                     << "File format error: EffectGeneration not supported";
    QTest::newRow("generation 3") << doc("\"FileVersion\": \"2.0\", \"EffectGeneration\": 3") << 1
                                  << "File format error: EffectGeneration not supported";
    QTest::newRow("generation 1.5") << doc("\"FileVersion\": \"2.0\", \"EffectGeneration\": 1.5") << 1
                                    << "File format error: EffectGeneration not supported";
    // Each of the three objects is required. These rows leave out one at a time.
    QTest::newRow("no device filters")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterTypes": {}, "Effects": {}})") << 1
        << "File format error: FilterDevices not found";
    QTest::newRow("no type filters")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "Effects": {}})") << 1
        << "File format error: FilterTypes not found";
    QTest::newRow("no effects")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {}})") << 1
        << "File format error: Effects not found";
    // Structures that are not the format, however they would read.
    QTest::newRow("empty object") << QByteArray("{}") << 1 << "File format error: FileVerison not found";
    QTest::newRow("effects as an array")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {},
                         "Effects": [{"Comp": {"Checked": true}}]})")
        << 1 << "File format error: Effects is not an object";
    // One bad entry refuses the whole file, even when the other entries are good.
    QTest::newRow("an entry as a bool") << gen1List(R"("Comp": {"Checked": true}, "Step": true)") << 1
                                        << "File format error: the entry \"Step\" of Effects is not an object";
    QTest::newRow("an entry as null") << gen1List(R"("Comp": null)") << 1
                                      << "File format error: the entry \"Comp\" of Effects is not an object";
    QTest::newRow("an entry as an array") << gen1List(R"("Comp": [true, false])") << 1
                                          << "File format error: the entry \"Comp\" of Effects is not an object";
    // EffectsFromFolder may be left out. When present, it must be an object whose entries are all
    // objects.
    QTest::newRow("folder effects as an array") << gen1List("", R"(, "EffectsFromFolder": [])") << 1
                                                << "File format error: EffectsFromFolder is not an object";
    QTest::newRow("a folder entry as a text") << gen1List("", R"(, "EffectsFromFolder": {"FX.ZDL": "yes"})") << 1
                                              << "File format error: the entry \"FX.ZDL\" of EffectsFromFolder is not an object";
    QTest::newRow("device filters as an array")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": [], "FilterTypes": {},
                         "Effects": {}})")
        << 1 << "File format error: FilterDevices is not an object";
    QTest::newRow("type filters as a number")
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": 1,
                         "Effects": {}})")
        << 1 << "File format error: FilterTypes is not an object";
    // A valid generation-1 list read for generation 2 gives the generation mismatch message. The
    // next row shows that a 1.0 list also counts as generation 1.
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
    // Generation 2 is also snapshotted, because a refused read must change neither model set.
    const auto before2 = states(manager.modelSet(2).effectModel);
    const QString path = m_dir.filePath("bad.kvx");
    catalogfixture::write(path, content);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    // The file read and the in-memory read must give the same message for the same bytes.
    QCOMPARE(manager.readEffectListFromFile(url(path), uchar(generation)), message);
    QCOMPARE(manager.readEffectListFromKvxData(content, uchar(generation)), message);
    // Neither of the two reads may emit filterLoadFromFile.
    QCOMPARE(loaded.count(), 0);
    QCOMPARE(states(model), before);
    QCOMPARE(states(manager.modelSet(2).effectModel), before2);
}

void TstEffectLists::kvxVersion1()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    // A version 1.0 list with a device filter set false and an entry whose Checked is a string.
    const QByteArray content = R"({"FileVersion": "1.0", "ZdlVersion": "1", "FilterDevices": {"G1on": {"Checked": false}},
        "FilterTypes": {}, "Effects": {"TS Drive": {"Checked": true, "Locked": true}, "Comp": {"Checked": "yes"}}})";
    const QString path = m_dir.filePath("old.kvx");
    catalogfixture::write(path, content);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    const EffectModel &model = manager.modelSet(1).effectModel;
    // Row 2 is TS Drive, checked and locked by the file.
    QVERIFY(model.effect(2)->checked());
    QVERIFY(model.effect(2)->locked());
    // A value that is no bool reads as false; the filters keep their states.
    QVERIFY(!model.effect(1)->checked());
    QVERIFY(model.effect(1)->available());
    QVERIFY(manager.modelSet(1).deviceFilters.filters().at(3)->checked());
    // A missing file gives the general open error, not a format error.
    QCOMPARE(manager.readEffectListFromFile(url(m_dir.filePath("none.kvx")), 1),
             QString("Error: file not exist or permision denid"));
}

// Every effect chosen, then a list that names four is opened: the list is
// the file's, with nothing left of what it does not name, and it equals the
// file when saved again.
void TstEffectLists::kvxListIsTheFilesList()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1on);
    EffectModel &model = manager.modelSet(1).effectModel;
    // Every row is checked and row 4 is locked first, so the read must clear anything the file
    // does not name.
    for (int row = 0; row < model.rowCount(); ++row)
        model.setData(model.index(row), true, EffectModel::CheckedRole);
    model.setData(model.index(4), true, EffectModel::LockedRole);
    QVERIFY(model.checkedEffectsCount() > 4);
    // "Strange ranks" is unavailable for every model; a list makes it available first.
    const QByteArray effects = R"("Comp": {"Checked": true}, "TS Drive": {"Checked": true, "Locked": true},
        "Strange ranks": {"Checked": true}, "G1on only": {"Checked": false, "Locked": true})";
    QCOMPARE(manager.readEffectListFromKvxData(gen1List(effects), 1), QString("Ok"));
    // Only the names the file checks are checked; every other row is unchecked, although all of
    // them were checked before the read.
    QCOMPARE(namesWhere(model, &Effect::checked), QStringList({"Comp", "Strange ranks", "TS Drive"}));
    QCOMPARE(namesWhere(model, &Effect::locked), QStringList({"G1on only", "TS Drive"}));
    QVERIFY(model.effect(6)->available());
    QCOMPARE(model.checkedEffectsCount(), 3);
    // What the model kept matches the file exactly, so the list shows as unedited and there is
    // nothing to report.
    QVERIFY(manager.lastReadEqualsFile(1));
    QCOMPARE(manager.takeListNotice(1), QString());

    const QString path = m_dir.filePath("again.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(path), 1), QString("Ok"));
    const QJsonObject saved = QJsonDocument::fromJson(readAll(path)).object().value("Effects").toObject();
    // Locked is written as false where the file left it out, and a locked-only entry is written
    // with Checked false.
    QCOMPARE(saved, (QJsonObject{{"Comp", QJsonObject{{"Checked", true}, {"Locked", false}}},
                                 {"G1on only", QJsonObject{{"Checked", false}, {"Locked", true}}},
                                 {"Strange ranks", QJsonObject{{"Checked", true}, {"Locked", false}}},
                                 {"TS Drive", QJsonObject{{"Checked", true}, {"Locked", true}}}}));
}

void TstEffectLists::kvxSkipsNamesTheCatalogLacks_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("listed"); // the names the notice lists, empty for no notice
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("only unknown names")
        << gen1List(R"("Bogus One": {"Checked": true}, "Not An Effect": {"Checked": true}, "noisegate": {"Checked": true})")
        << "Bogus One, Not An Effect, noisegate" << QStringList();
    // 100,000 unknown names, written from the highest number down, each padded to six digits,
    // after one known name.
    QByteArray many = R"("Comp": {"Checked": true})";
    for (int i = 99999; i >= 0; --i)
        many += QStringLiteral(", \"Name %1\": {\"Checked\": true}").arg(i, 6, 10, QLatin1Char('0')).toLatin1();
    QTest::newRow("100,000 unknown names and one known")
        << gen1List(many)
        << QString::fromUtf8("Name 000000, Name 000001, Name 000002, Name 000003, Name 000004, Name 000005, "
                             "Name 000006, Name 000007, Name 000008, Name 000009, \u2026")
        << QStringList{"Comp"};
    // An unknown entry with both flags false is skipped without a notice, because dropping it
    // loses nothing.
    QTest::newRow("an unknown name that holds nothing")
        << gen1List(R"("Comp": {"Checked": true}, "Bogus": {"Checked": false, "Locked": false})") << QString()
        << QStringList{"Comp"};
    // A lock alone on an unknown name is still reported.
    QTest::newRow("an unknown lock") << gen1List(R"("Bogus": {"Locked": true})") << "Bogus" << QStringList();
    // A folder entry is named by its file name when no folder effect has that name.
    QTest::newRow("a folder effect no folder holds")
        << gen1List(R"("Comp": {"Checked": true})", R"(, "EffectsFromFolder": {"GONE.ZDL": {"Checked": true}})")
        << "GONE.ZDL" << QStringList{"Comp"};
    // A long name is cut to 39 characters plus an ellipsis in the notice.
    QTest::newRow("a very long unknown name")
        << gen1List("\"" + QByteArray(200, 'A') + "\": {\"Checked\": true}")
        << QString(39, QLatin1Char('A')) + QChar(0x2026) << QStringList();
}

// A list of a newer catalog opens with what this one knows, and the user is
// told which names were skipped.
void TstEffectLists::kvxSkipsNamesTheCatalogLacks()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, listed);
    QFETCH(QStringList, checked);
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    // Row 0 is checked before the read. The "only unknown names" row expects nothing checked
    // afterwards, so the read clears it.
    model.setData(model.index(0), true, EffectModel::CheckedRole);
    const QString path = m_dir.filePath("newer.kvx");
    catalogfixture::write(path, content);
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(namesWhere(model, &Effect::checked), checked);
    const QString notice = listed.isEmpty()
        ? QString()
        : "The file names effects that are not in the catalog: " + listed
            + "\nThey have been skipped; the rest of the list has been opened.";
    QCOMPARE(manager.takeListNotice(1), notice);
    // Told once; the other generation has nothing to tell.
    QCOMPARE(manager.takeListNotice(1), QString());
    QCOMPARE(manager.takeListNotice(2), QString());
    // A read that fails after one that had something to tell leaves nothing
    // to tell, as the wrong generation does.
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    catalogfixture::write(path, "{ not json");
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("File json format error"));
    QCOMPARE(manager.takeListNotice(1), QString());
    catalogfixture::write(path, content);
    // Only the start of the generation message is compared; the full text is checked in
    // kvxFailures.
    QCOMPARE(manager.readEffectListFromFile(url(path), 2).left(26), QString("The file contains a effect"));
    QCOMPARE(manager.takeListNotice(2), QString());
}

void TstEffectLists::kvxValuesThatAreNotBool_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QStringList>("checked");
    const QString lead = "The file gives these effects a \"Checked\" or \"Locked\" that is neither true nor false: ";
    const QString tail = "\nThose values have been taken as false.";
    // The text "true" is not a bool: Comp opens unchecked and is named in the notice.
    QTest::newRow("Checked as a text") << gen1List(R"("Comp": {"Checked": "true"}, "160 Comp": {"Checked": true})")
                                       << lead + "Comp" + tail << QStringList{"160 Comp"};
    // Names in the notice are sorted, so 160 Comp comes before Comp.
    QTest::newRow("Locked as a number, Checked null")
        << gen1List(R"("Comp": {"Checked": true, "Locked": 1}, "160 Comp": {"Checked": null})")
        << lead + "160 Comp, Comp" + tail << QStringList{"Comp"};
    // Missing flags simply count as false and give no notice.
    QTest::newRow("both absent") << gen1List(R"("Comp": {})") << QString() << QStringList();
    // When both notices apply, the catalog notice comes first, followed by a newline and then the
    // value notice.
    QTest::newRow("beside an unknown name")
        << gen1List(R"("Comp": {"Checked": "yes"}, "Bogus": {"Checked": true})")
        << "The file names effects that are not in the catalog: Bogus\nThey have been skipped; the rest of the list "
           "has been opened.\n" + lead + "Comp" + tail
        << QStringList();
}

// An entry whose "Checked" or "Locked" is neither true nor false opens as
// false, and the user is told which entries those were.
void TstEffectLists::kvxValuesThatAreNotBool()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, notice);
    QFETCH(QStringList, checked);
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    const QString path = m_dir.filePath("odd.kvx");
    catalogfixture::write(path, content);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(namesWhere(manager.modelSet(1).effectModel, &Effect::checked), checked);
    QCOMPARE(manager.takeListNotice(1), notice);
}

void TstEffectLists::listEqualsTheFileOnlyWhenItDoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("checked"); // "160 Comp" before the read
    QTest::addColumn<bool>("available");
    QTest::addColumn<bool>("equals");
    const QByteArray comp = gen1List(R"("Comp": {"Checked": true})");
    // Row 0 (160 Comp) is checked and available, so the read clears it and the list equals the
    // file.
    QTest::newRow(".kvx") << "list.kvx" << comp << true << true << true;
    // Row 0 is made unavailable while checked. The model keeps it checked through the read, so a
    // save would write more than the file holds.
    QTest::newRow(".kvx, an effect the model keeps checked") << "list.kvx" << comp << true << false << false;
    // When the file itself names the kept effect, the list still equals the file.
    QTest::newRow(".kvx naming that effect") << "list.kvx" << gen1List(R"("160 Comp": {"Checked": true})") << true
                                             << false << true;
    const QByteArray lstComp("[effects]\n2=true\n");
    QTest::newRow(".lst") << "list.lst" << lstComp << true << true << true;
    QTest::newRow(".lst, an effect the model keeps checked") << "list.lst" << lstComp << true << false << false;
    // Key 1 checks 160 Comp, which is unavailable. The model does not take that choice, so the
    // list differs from the file.
    QTest::newRow(".lst checking one the model will not") << "list.lst" << QByteArray("[effects]\n1=true\n") << false
                                                          << false << false;
}

// A list shows as unedited after Open only when it is the file's list: the
// model takes no choice of an effect that is not available for the chosen
// model, and a save would write what it kept.
void TstEffectLists::listEqualsTheFileOnlyWhenItDoes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, checked);
    QFETCH(bool, available);
    QFETCH(bool, equals);
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    // A precondition: row 0 starts out available, so the data row's `available` really changes it.
    QVERIFY(model.effect(0)->available());
    model.setData(model.index(0), checked, EffectModel::CheckedRole);
    model.setData(model.index(0), available, EffectModel::AvailableRole);
    const QString path = m_dir.filePath(name);
    catalogfixture::write(path, content);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(manager.lastReadEqualsFile(1), equals);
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
    // The effect is appended as row 3 of modelSet(2), the row checked below.
    model.addEffect(folder);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    AppGlobalVaribles::Instance()->settings()->setValue("main/readEffectsZd2FromFolder", true);
    model.setData(model.index(3), true, EffectModel::CheckedRole);
    const QString path = m_dir.filePath("folder.kvx");
    QCOMPARE(manager.saveEffectListToFile(url(path), 2), QString("Ok"));
    const QJsonObject root = QJsonDocument::fromJson(readAll(path)).object();
    // Folder effects are keyed by file name under EffectsFromFolder, not by effect name under
    // Effects.
    QCOMPARE(root.value("EffectsFromFolder").toObject().keys(), QStringList{"FX-v1.10.ZD2"});
    QVERIFY(!root.value("Effects").toObject().contains("Folder fx"));

    manager.clearModel();
    QVERIFY(!folder->checked());
    QCOMPARE(manager.readEffectListFromFile(url(path), 2), QString("Ok"));
    // The read finds the folder effect by its file name and checks the same object again.
    QVERIFY(folder->checked());
}

void TstEffectLists::upperCaseLstGoesToJson()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    const QString path = m_dir.filePath("LIST.LST");
    catalogfixture::write(path, "[effects]\n2=true\n");
    // The .lst parser is chosen only for a lowercase extension. LIST.LST goes to the JSON reader
    // and fails there.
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
    // Keys are positions in legacyLstNames counted from 1, so TS Drive, at index 62, is key 63.
    QCOMPARE(manager.legacyLstNames().indexOf("TS Drive") + 1, 63);

    const QString path = m_dir.filePath("list.lst");
    // Key 2 is set true, and key 63 is given 0, which reads as false.
    catalogfixture::write(path, "[effects]\n2=true\n63=0\n");
    QSignalSpy loaded(&manager, &EffectManager::filterLoadFromFile);
    QCOMPARE(manager.readEffectListFromFile(url(path), 1), QString("Ok"));
    QCOMPARE(loaded.count(), 1);
    // Row 0 is named by the table but not listed in the file, so it ends up unchecked and
    // unlocked.
    QVERIFY(!model.effect(0)->checked());
    QVERIFY(!model.effect(0)->locked());
    QVERIFY(model.effect(1)->checked()); // "Comp", key 2
    QVERIFY(!model.effect(2)->checked());
    QVERIFY(!model.effect(3)->checked()); // not in the table: the file does not check it
    // Everything the file sets was taken, so the list equals the file.
    QVERIFY(manager.lastReadEqualsFile(1));
}

void TstEffectLists::lstGoodFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("comp160"); // key 1
    QTest::addColumn<bool>("comp"); // key 2
    QTest::addColumn<bool>("tsDrive"); // key 63
    QTest::addColumn<QString>("notice");
    QTest::newRow("group without entries") << QByteArray("[effects]\n") << false << false << false << QString();
    QTest::newRow("1 and true") << QByteArray("[effects]\n1=1\n2=true\n") << true << true << false << QString();
    // Spaces around the key and the value are trimmed, and TRUE counts in capitals.
    QTest::newRow("TRUE, blanks round the parts") << QByteArray("[effects]\n  2 = TRUE \n") << false << true << false << QString();
    QTest::newRow("false, 0 and empty") << QByteArray("[effects]\n1=false\n2=0\n63=\n") << false << false << false << QString();
    // A key given twice keeps its last value.
    QTest::newRow("the last of a key twice") << QByteArray("[effects]\n2=true\n2=false\n63=true\n") << false
                                             << false << true << QString();
    // Lines before and outside [effects], and lines starting with ; or #, are skipped; CRLF line
    // ends are accepted.
    QTest::newRow("CRLF, byte order mark, comments, another group")
        << QByteArray("\xef\xbb\xbf; list\r\n[General]\r\nname=x\r\n\r\n[effects]\r\n# gates\r\n63=true\r\n")
        << false << false << true << QString();
    // "D Comp" (key 3) is not in this catalog; unchecked it loses nothing.
    QTest::newRow("unknown effect unchecked") << QByteArray("[effects]\n2=true\n3=false\n") << false << true << false
                                              << QString();
    // A value is true unless it is empty, "0" or "false", quoted or not.
    QTest::newRow("yes, and a quoted true") << QByteArray("[effects]\n2=yes\n63=\"true\"\n") << false << true << true
                                            << QString();
    // "tr" is not empty, "0" or "false", so it reads as true.
    QTest::newRow("a value cut short") << QByteArray("[effects]\n2=tr\n") << false << true << false << QString();
    QTest::newRow("quoted false, 0 and empty") << QByteArray("[effects]\n1=\"false\"\n2=\"0\"\n63=\"\"\n") << false
                                               << false << false << QString();
    // Keys outside 1 to 234, and lines without a value, are not read.
    QTest::newRow("keys that number no effect")
        << QByteArray("[effects]\n0=true\n235=true\n250=true\n02=true\nComp=true\n63=true\n") << false << false << true
        << QString();
    // A line without "=" is skipped, whether inside or outside a group.
    QTest::newRow("lines without a value") << QByteArray("[effects]\n2=true\n63\n[other]\nabc\n") << false << true
                                           << false << QString();
    // Keys 3 and 9 name "D Comp" and "NoiseGate", which this catalog lacks:
    // the rest opens, and the notice names what was skipped.
    const QString skipped = "\nThey have been skipped; the rest of the list has been opened.";
    QTest::newRow("checked effects the catalog lacks")
        << QByteArray("[effects]\n2=true\n9=true\n3=true\n") << false << true << false
        << "The file names effects that are not in the catalog: D Comp, NoiseGate" + skipped;
    QByteArray many("[effects]\n63=true\n");
    // Keys 3 to 14 are twelve names this catalog lacks, added after key 63, which it has.
    for (int key = 3; key <= 14; ++key)
        many += QByteArray::number(key) + "=true\n";
    // Only ten of the twelve are named, in sorted order, followed by an ellipsis.
    QTest::newRow("twelve the catalog lacks")
        << many << false << false << true
        << QString::fromUtf8("The file names effects that are not in the catalog: D Comp, DirtyGate, DualComp, GrayComp, "
                             "Limiter, M Comp, NoiseGate, OptComp, OrangeLim, RackComp, \u2026") + skipped;
}

// A file of the format replaces the checked flags of every effect the table
// names (unchecked when the file does not list it) and unlocks them.
void TstEffectLists::lstGoodFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, comp160);
    QFETCH(bool, comp);
    QFETCH(bool, tsDrive);
    QFETCH(QString, notice);
    EffectManager manager(m_paths);
    manager.changeEffectModel();
    EffectModel &model = manager.modelSet(1).effectModel;
    // Rows 0 to 2 are checked and locked first, so every flag the file does not set true must be
    // cleared and every lock removed.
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
    QCOMPARE(manager.takeListNotice(1), notice);
}

void TstEffectLists::lstFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    const QString noGroup = "File format error: group [effects] not found";
    const QString notText = "File format error: not a text file";
    // 4096 bytes from a generator with a fixed seed, so the "binary" row is the same on every run.
    QByteArray binary(4096, Qt::Uninitialized);
    QRandomGenerator random(26);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    QTest::newRow("empty") << QByteArray() << noGroup;
    QTest::newRow("binary") << binary << notText;
    // The explicit length of 18 keeps the zero byte, where the string would otherwise end.
    QTest::newRow("zero byte in a line") << QByteArray("[effects]\n2=true\0\n", 18) << notText;
    QTest::newRow("not UTF-8") << QByteArray("[effects]\n2=\xff\xfe\n") << notText;
    QTest::newRow("no group") << QByteArray("2=true\n") << noGroup;
    QTest::newRow("other group only") << QByteArray("[General]\n2=true\n") << noGroup;
    // A JSON list has no [effects] group, so it gets the group message, not the text message.
    QTest::newRow("a .kvx list") << QByteArray(validGen1) << noGroup;
}

// A file that is not of the format is refused with a message and the list
// stays as it was.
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
    // Only the last extension is dropped, so my.list.v2.kvx gives my.list.v2.
    QCOMPARE(manager.getFileNameFromFullPath("/home/user/lists/my.list.v2.kvx"), QString("my.list.v2"));
    // A percent-encoded URL is decoded: %23 becomes #.
    QCOMPARE(manager.getFileNameFromFullPath("file:///home/user/my%23list.kvx"), QString("my#list"));
    QCOMPARE(manager.getFullFileNameFromUrl("file:///home/user/a.kvx"), QString("/home/user/a.kvx"));
    // getPathFromFullFileName returns this full name unchanged.
    QCOMPARE(manager.getPathFromFullFileName("/home/user/a.kvx"), QString("/home/user/a.kvx"));
    const QString existing = m_dir.filePath("exists.kvx");
    catalogfixture::write(existing, "{}");
    QVERIFY(manager.checkFileExist(url(existing)));
    QVERIFY(!manager.checkFileExist(url(m_dir.filePath("missing.kvx"))));
    // A folder is not counted as an existing file.
    QVERIFY(!manager.checkFileExist(url(m_dir.path())));
}

void TstEffectLists::checkFolderExist()
{
    EffectManager manager(m_paths);
    manager.changeEffectModel(); // picks the files for the chosen model
    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Pedalvault");
    // The folder is removed first, so the call has to create it again.
    QDir(documents).removeRecursively();
    // An empty argument falls back to the documents folder, which is created if missing and
    // returned as a URL.
    QCOMPARE(manager.checkFolderExist(QString()), url(documents));
    QVERIFY(QFileInfo(documents).isDir());
    // "file:///" alone is no folder, though its local path is the root.
    QCOMPARE(manager.checkFolderExist("file:///"), url(documents));
    // A doubled scheme is not a folder either, so it also falls back.
    QCOMPARE(manager.checkFolderExist("file:///file:///"), url(documents));
    // A file inside a missing folder falls back to the documents folder as well.
    QCOMPARE(manager.checkFolderExist(url(m_dir.filePath("gone/x.kvx"))), url(documents));

    const QString existing = m_dir.filePath("exists.kvx");
    catalogfixture::write(existing, "{}");
    // For an existing file the answer is its folder; for an existing folder, it is the folder
    // itself.
    QCOMPARE(manager.checkFolderExist(url(existing)), url(m_dir.path()));
    QCOMPARE(manager.checkFolderExist(url(m_dir.path())), url(m_dir.path()));
}

QTEST_GUILESS_MAIN(TstEffectLists)
#include "tst_effectlists.moc"
