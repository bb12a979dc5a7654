// Which file each effect list belongs to and where its saves and autosaves
// go, without a window: the list files live in temporary folders and the
// documents folder of the test's own home; an import is what the window does
// around one (importStarting, the reader's row changes, importEnded).
#include "../effects/catalogfixture.h"
#include "../effects/effectfixture.h"
#include "appglobalvaribles.h"
#include "effectlistowner.h"
#include "effectmanager.h"
#include "quitguard.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

QString url(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

// Puts a file's time of change a day back, so that a write shows.
bool ageFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
}

QString documents()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Pedalvault");
}

// What the policies of "Effect list changes:" do with an edited list before
// an import or the end replaces it.
enum Policy { Autosave, AskSaveAnsweredSave, AskSaveAnsweredDontSave, Nothing };

} // namespace

class TestEffectListOwner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void importLeavesTheUsersFile_data();
    void importLeavesTheUsersFile();
    void importOnConnection_data();
    void importOnConnection();
    void autosaveNeverWritesOverAnotherList_data();
    void autosaveNeverWritesOverAnotherList();
    void autosavesOfOneListInOneRun();
    void listAutosavedYesterdayIsKept();
    void saveAsksWhereTheFileChanged_data();
    void saveAsksWhereTheFileChanged();
    void autosaveBesideAFileAnotherProgramChanged();
    void oneFileHoldsOneGenerationsList_data();
    void oneFileHoldsOneGenerationsList();
    void openNewAndModelSwitch();
    void endWithoutQuestionsAutosaves_data();
    void endWithoutQuestionsAutosaves();

private:
    EffectModel &model() { return m_manager->modelSet(2).effectModel; }
    // The user checks or locks rows: EG FLTR and Comp Four are available for the G3n.
    void check(int row, bool checked = true)
    {
        QVERIFY(model().setData(model().index(row), checked, EffectModel::CheckedRole));
    }
    void lock(int row) { QVERIFY(model().setData(model().index(row), true, EffectModel::LockedRole)); }
    // The pedal's list as an import leaves it: cleared, then its effects checked.
    void importRows(const QList<int> &installed)
    {
        m_manager->clearEffectList(2, EffectManager::UndefinedAction);
        for (int row : installed)
            model().setData(model().index(row), true, EffectModel::CheckedRole);
    }
    // A file of the user's with the list of the rows given, opened as the list shown.
    QString openUsersList(const QString &name, const QList<int> &rows)
    {
        for (int row : rows)
            model().setData(model().index(row), true, EffectModel::LockedRole);
        const QString path = m_dir->filePath(name);
        if (m_owner->save(2, url(path)) != QLatin1String("Ok") || m_owner->open(2, url(path)) != QLatin1String("Ok"))
            return QString();
        return path;
    }
    // A new run: the program starts again with the same home folder.
    void restart()
    {
        m_owner.reset();
        m_manager.reset(new EffectManager(m_paths));
        m_manager->changeEffectModel();
        m_owner.reset(new EffectListOwner(m_manager.get()));
        resetLists();
    }
    static void resetLists()
    {
        AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
        for (const char *name : {"effectListFileGen1", "effectListFileGen2", "currentEffectListFile"})
            globals->setProperty(name, QString());
        for (const char *name : {"effectListEditedGen1", "effectListEditedGen2", "currentEffectListEdited"})
            globals->setProperty(name, false);
    }
    static QStringList documentsFiles() { return QDir(documents()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir m_catalogs;
    EffectManager::CatalogPaths m_paths;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<EffectManager> m_manager;
    std::unique_ptr<EffectListOwner> m_owner;
};

void TestEffectListOwner::initTestCase()
{
    QVERIFY(m_catalogs.isValid());
    m_paths = catalogfixture::writeCatalogs(m_catalogs.path());
}

void TestEffectListOwner::init()
{
    fixture::resetGlobals(); // the G3n: a second-generation model
    QDir(documents()).removeRecursively();
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
    restart();
}

void TestEffectListOwner::cleanup()
{
    m_owner.reset();
    m_manager.reset();
    m_dir.reset();
}

// ---------------------------------------------------------------------------

void TestEffectListOwner::importLeavesTheUsersFile_data()
{
    QTest::addColumn<bool>("editedBefore");
    QTest::addColumn<bool>("changesRows"); // the import got as far as the list
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("keepsTheFile"); // the list still belongs to mine.kvx after
    QTest::newRow("read whole") << false << true << true << false;
    QTest::newRow("cut short") << false << true << false << false;
    QTest::newRow("cut short, an edited list") << true << true << false << false;
    QTest::newRow("failed before the read") << false << false << false << true;
    QTest::newRow("failed before the read, an edited list") << true << false << false << true;
}

// Whatever an import leaves, the list of the user's file keeps its bytes: a
// list the import changed belongs to no file (Save asks for a name, autosave
// takes a name of its own) and is not the user's change; one it did not
// change stays as it was.
void TestEffectListOwner::importLeavesTheUsersFile()
{
    QFETCH(bool, editedBefore);
    QFETCH(bool, changesRows);
    QFETCH(bool, ok);
    QFETCH(bool, keepsTheFile);
    const QString mine = openUsersList("mine.kvx", {0, 1});
    QVERIFY(!mine.isEmpty());
    const QByteArray bytes = readAll(mine);
    if (editedBefore)
        check(0);
    QCOMPARE(m_owner->isEdited(2), editedBefore);

    m_owner->importStarting(2);
    if (changesRows)
        importRows({});
    m_owner->importEnded(2, ok);

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(m_owner->fileOf(2), keepsTheFile ? url(mine) : QString());
    QCOMPARE(globals->currentEffectListFile(), m_owner->fileOf(2));
    QCOMPARE(m_owner->isEdited(2), keepsTheFile && editedBefore);
    QCOMPARE(globals->currentEffectListEdited(), m_owner->isEdited(2));
    QCOMPARE(m_owner->saveStep(2), int(keepsTheFile && editedBefore ? EffectListOwner::WriteFile
                                                                     : EffectListOwner::NothingToSave));

    // The user's change after it is theirs; its autosave keeps off mine.kvx
    // where the list is no longer its list.
    check(1, !model().data(model().index(1), EffectModel::CheckedRole).toBool());
    QVERIFY(m_owner->isEdited(2));
    QCOMPARE(m_owner->saveStep(2), int(keepsTheFile ? EffectListOwner::WriteFile : EffectListOwner::AskForName));
    const QVariantMap autosaved = m_owner->autosave(2);
    QCOMPARE(autosaved.value("answer").toString(), QStringLiteral("Ok"));
    if (keepsTheFile) {
        QCOMPARE(autosaved.value("file").toString(), url(mine));
    } else {
        QCOMPARE(autosaved.value("file").toString(), url(documents() + "/autosave_gen2.kvx"));
        QCOMPARE(readAll(mine), bytes);
    }
}

void TestEffectListOwner::importOnConnection_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("titled"); // the edited list belongs to mine.kvx
    QTest::addColumn<QString>("saved"); // where the edit went before the import; "" nowhere
    QTest::newRow("Autosave, mine.kvx") << int(Autosave) << true << "mine.kvx";
    QTest::newRow("Autosave, untitled") << int(Autosave) << false << "autosave_gen2.kvx";
    QTest::newRow("Ask save, Save, mine.kvx") << int(AskSaveAnsweredSave) << true << "mine.kvx";
    QTest::newRow("Ask save, Don't Save, mine.kvx") << int(AskSaveAnsweredDontSave) << true << "";
    QTest::newRow("Don't save, untitled") << int(Nothing) << false << "";
}

// An edited list, then a pedal connects: the list is dealt with as the
// setting says, the pedal's list replaces it and shows as untitled and
// unchanged, and at the end nothing is written over what the edit left.
void TestEffectListOwner::importOnConnection()
{
    QFETCH(int, policy);
    QFETCH(bool, titled);
    QFETCH(QString, saved);
    const QString mine = titled ? openUsersList("mine.kvx", {1}) : QString();
    check(0);
    const QByteArray edit = m_manager->effectListDocument(2);

    // The import's save question, as CheckerSave carries it out.
    QCOMPARE(m_owner->nextEdited(1, 2), 2);
    if (policy == Autosave)
        QCOMPARE(m_owner->autosave(2).value("answer").toString(), QStringLiteral("Ok"));
    else if (policy == AskSaveAnsweredSave)
        QCOMPARE(m_owner->save(2, m_owner->fileOf(2)), QStringLiteral("Ok"));
    m_owner->dropEdits(2);
    m_owner->importStarting(2);
    importRows({1});
    m_owner->importEnded(2, true);
    QCOMPARE(m_owner->fileOf(2), QString());
    QVERIFY(!m_owner->isEdited(2));
    QVERIFY(!AppGlobalVaribles::Instance()->currentEffectListEdited());

    const QString savedPath = saved == "mine.kvx" ? mine : documents() + "/" + saved;
    if (!saved.isEmpty())
        QCOMPARE(readAll(savedPath), edit);
    const QByteArray mineBefore = titled ? readAll(mine) : QByteArray();
    const QStringList filesBefore = documentsFiles();

    // The end of the program: the imported list is nobody's change; once
    // the user changes it, its autosave goes beside what is there.
    QCOMPARE(m_owner->nextEdited(1, 0), 0);
    check(0);
    QCOMPARE(m_owner->nextEdited(1, 0), 2);
    const QString target = m_owner->autosave(2).value("file").toString();
    QCOMPARE(target, url(documents() + (saved == "autosave_gen2.kvx" ? "/autosave_gen2_1.kvx" : "/autosave_gen2.kvx")));
    if (!saved.isEmpty())
        QCOMPARE(readAll(savedPath), edit);
    if (titled)
        QCOMPARE(readAll(mine), mineBefore);
    for (const QString &name : filesBefore)
        QVERIFY2(url(documents() + "/" + name) != target, qPrintable(name));
}

void TestEffectListOwner::autosaveNeverWritesOverAnotherList_data()
{
    // What autosave_gen2.kvx and autosave_gen2_1.kvx hold before: "" nothing,
    // "other" another list, "this" exactly the list to autosave, "odd" a
    // file that is no list of ours
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing there") << "" << "" << "autosave_gen2.kvx" << true;
    QTest::newRow("another list") << "other" << "" << "autosave_gen2_1.kvx" << true;
    QTest::newRow("not a list") << "odd" << "" << "autosave_gen2_1.kvx" << true;
    QTest::newRow("two other lists") << "other" << "odd" << "autosave_gen2_2.kvx" << true;
    QTest::newRow("this very list") << "this" << "" << "autosave_gen2.kvx" << false;
    QTest::newRow("this very list beside another") << "other" << "this" << "autosave_gen2_1.kvx" << false;
}

// An untitled list's autosave takes autosave_gen2.kvx only where it is free,
// else the first free autosave_gen2_<k>.kvx; a file on the way that holds
// exactly this list is taken, and nothing is written. The list belongs to
// where it went.
void TestEffectListOwner::autosaveNeverWritesOverAnotherList()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, target);
    QFETCH(bool, written);
    lock(0);
    check(1);
    const QByteArray list = m_manager->effectListDocument(2);
    QVERIFY(QDir().mkpath(documents()));
    const QMap<QString, QByteArray> contents{
        {"other", R"({"FileVersion": "2.0", "EffectGeneration": 2, "FilterDevices": {}, "FilterTypes": {}, "Effects": {}})"},
        {"odd", "notes of mine"},
        {"this", list}};
    QMap<QString, QByteArray> before;
    for (const auto &file : {qMakePair(first, QStringLiteral("autosave_gen2.kvx")),
                             qMakePair(second, QStringLiteral("autosave_gen2_1.kvx"))}) {
        if (file.first.isEmpty())
            continue;
        catalogfixture::write(documents() + "/" + file.second, contents.value(file.first));
        before.insert(file.second, contents.value(file.first));
    }
    if (!written)
        QVERIFY(ageFile(documents() + "/" + target));
    const QDateTime stamp = QFileInfo(documents() + "/" + target).lastModified();

    const QVariantMap result = m_owner->autosave(2);
    QCOMPARE(result.value("answer").toString(), QStringLiteral("Ok"));
    QCOMPARE(result.value("file").toString(), url(documents() + "/" + target));
    QCOMPARE(readAll(documents() + "/" + target), list);
    for (auto it = before.begin(); it != before.end(); ++it)
        QCOMPARE(readAll(documents() + "/" + it.key()), it.value());
    if (!written)
        QCOMPARE(QFileInfo(documents() + "/" + target).lastModified(), stamp);
    QCOMPARE(m_owner->fileOf(2), url(documents() + "/" + target));
    QVERIFY(!m_owner->isEdited(2));
}

// One list autosaved twice in a run writes its own file again; a new list
// (New) is another list, and its autosave goes beside the first one's.
void TestEffectListOwner::autosavesOfOneListInOneRun()
{
    check(0);
    const QString first = m_owner->autosave(2).value("file").toString();
    QCOMPARE(first, url(documents() + "/autosave_gen2.kvx"));
    check(1);
    QCOMPARE(m_owner->autosave(2).value("file").toString(), first);
    const QByteArray kept = readAll(QUrl(first).toLocalFile());
    QVERIFY(kept.contains("\"Comp Four\"") && kept.contains("\"EG FLTR\""));

    m_owner->clear(2);
    QCOMPARE(m_owner->fileOf(2), QString());
    check(1);
    QCOMPARE(m_owner->autosave(2).value("file").toString(), url(documents() + "/autosave_gen2_1.kvx"));
    QCOMPARE(readAll(QUrl(first).toLocalFile()), kept);
}

// Day 1 the untitled list is autosaved; day 2 it opens at start, the pedal's
// list replaces it (nothing asked: it is not edited) and the user changes
// that: its autosave keeps off day 1's file. Day 3 the same list comes
// again: no new file.
void TestEffectListOwner::listAutosavedYesterdayIsKept()
{
    lock(0);
    check(1);
    const QString day1 = documents() + "/autosave_gen2.kvx";
    QCOMPARE(m_owner->autosave(2).value("file").toString(), url(day1));
    const QByteArray day1List = readAll(day1);

    for (int day = 2; day <= 3; ++day) {
        restart();
        m_manager->clearEffectList(2, EffectManager::NoneAction);
        QCOMPARE(m_owner->open(2, url(day1)), QStringLiteral("Ok"));
        QVERIFY(!m_owner->isEdited(2));
        m_owner->importStarting(2);
        importRows({});
        m_owner->importEnded(2, true);
        lock(0);
        const QVariantMap result = m_owner->autosave(2);
        QCOMPARE(result.value("answer").toString(), QStringLiteral("Ok"));
        QCOMPARE(result.value("file").toString(), url(documents() + "/autosave_gen2_1.kvx"));
        QCOMPARE(readAll(day1), day1List);
        QCOMPARE(documentsFiles(), QStringList({"autosave_gen2.kvx", "autosave_gen2_1.kvx"}));
    }
}

void TestEffectListOwner::saveAsksWhereTheFileChanged_data()
{
    // "unchanged", "another program" (other bytes), "deleted", "old list"
    // (read from old.lst: Save writes old.lst.kvx, which is there), "no file", "not edited"
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("step");
    QTest::newRow("unchanged") << "unchanged" << int(EffectListOwner::WriteFile);
    QTest::newRow("changed by another program") << "another program" << int(EffectListOwner::AskToReplace);
    QTest::newRow("deleted since") << "deleted" << int(EffectListOwner::WriteFile);
    QTest::newRow("an old list beside its .kvx name") << "old list" << int(EffectListOwner::AskToReplace);
    QTest::newRow("no file") << "no file" << int(EffectListOwner::AskForName);
    QTest::newRow("not edited") << "not edited" << int(EffectListOwner::NothingToSave);
}

// Save writes over the list's file only as the program left it; a file
// another program (a second instance) wrote since is asked about first.
void TestEffectListOwner::saveAsksWhereTheFileChanged()
{
    QFETCH(QString, how);
    QFETCH(int, step);
    QString path = m_dir->filePath("mine.kvx");
    if (how == "old list") {
        catalogfixture::write(m_dir->filePath("old.lst"), "[effects]\n");
        catalogfixture::write(m_dir->filePath("old.lst.kvx"), "{}");
        path = m_dir->filePath("old.lst");
        QCOMPARE(m_owner->open(2, url(path)), QStringLiteral("Ok"));
    } else if (how != "no file") {
        path = openUsersList("mine.kvx", {0});
    }
    if (how == "another program")
        catalogfixture::write(path, readAll(path).replace("true", "false"));
    else if (how == "deleted")
        QVERIFY(QFile::remove(path));
    if (how != "not edited")
        check(1);

    QCOMPARE(m_owner->saveStep(2), step);
    QCOMPARE(m_owner->changedOnDisk(2), step == EffectListOwner::AskToReplace);
    if (step == EffectListOwner::AskToReplace)
        QCOMPARE(m_owner->replaceQuestion(2),
                 QStringLiteral("The file %1 has been changed by another program since it was opened. "
                                "Replace it with this list?")
                     .arg(how == "old list" ? "old.lst.kvx" : "mine.kvx"));
    // Once written (the user said Replace), the file is as the program left it.
    if (step == EffectListOwner::AskToReplace || step == EffectListOwner::WriteFile) {
        QCOMPARE(m_owner->save(2, m_owner->fileOf(2)), QStringLiteral("Ok"));
        check(1, false);
        QCOMPARE(m_owner->saveStep(2), int(EffectListOwner::WriteFile));
    }
}

// An autosave of a list whose file another program has written since keeps
// that file and goes to an autosave name.
void TestEffectListOwner::autosaveBesideAFileAnotherProgramChanged()
{
    const QString mine = openUsersList("mine.kvx", {0});
    const QByteArray theirs = readAll(mine).replace("true", "false");
    catalogfixture::write(mine, theirs);
    check(1);
    QCOMPARE(m_owner->autosave(2).value("file").toString(), url(documents() + "/autosave_gen2.kvx"));
    QCOMPARE(readAll(mine), theirs);
    QCOMPARE(m_owner->fileOf(2), url(documents() + "/autosave_gen2.kvx"));
}

void TestEffectListOwner::oneFileHoldsOneGenerationsList_data()
{
    // How the second generation's list comes to the file the first
    // generation's list belongs to: "save" (Save as over it), "open" (another
    // program wrote a second-generation list there, which is opened), "old
    // list" (the first list was read from old.lst: its saves go to
    // old.lst.kvx, which the second list is saved as), "another file" (no
    // meeting at all)
    QTest::addColumn<QString>("how");
    QTest::newRow("saved over it") << "save";
    QTest::newRow("opened after another program wrote it") << "open";
    QTest::newRow("saved as the old list's .kvx name") << "old list";
    QTest::newRow("another file") << "another file";
}

// Both generations' lists once belonged to one file: the first generation's
// list was in it, then the second's went there. The first list no longer is
// what the file holds: it belongs to no file and its choice is in none, so
// neither its Save nor its autosave writes over the second list.
void TestEffectListOwner::oneFileHoldsOneGenerationsList()
{
    QFETCH(QString, how);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    EffectModel &first = m_manager->modelSet(1).effectModel;
    const QString both = m_dir->filePath("both.kvx");
    QString firstFile = both;
    globals->setCurrentDeviceIndex(DeviceManager::G1on);
    m_manager->changeEffectModel();
    QVERIFY(first.setData(first.index(0), true, EffectModel::LockedRole));
    if (how == "old list") {
        catalogfixture::write(m_dir->filePath("old.lst"), "[effects]\n");
        firstFile = m_dir->filePath("old.lst");
        QCOMPARE(m_owner->open(1, url(firstFile)), QStringLiteral("Ok"));
    } else {
        QCOMPARE(m_owner->save(1, url(both)), QStringLiteral("Ok"));
    }
    QVERIFY(first.setData(first.index(1), true, EffectModel::LockedRole));
    const QByteArray firstList = m_manager->effectListDocument(1);
    globals->setCurrentDeviceIndex(DeviceManager::G3n);
    m_manager->changeEffectModel();

    lock(0);
    const QString secondFile = how == "old list" ? firstFile + ".kvx"
                             : how == "another file" ? m_dir->filePath("other.kvx") : both;
    if (how == "open") {
        catalogfixture::write(both, m_manager->effectListDocument(2));
        QCOMPARE(m_owner->open(2, url(both)), QStringLiteral("Ok"));
    } else {
        QCOMPARE(m_owner->save(2, url(secondFile)), QStringLiteral("Ok"));
    }
    const QByteArray secondBytes = readAll(secondFile);
    QCOMPARE(m_owner->fileOf(2), url(secondFile));

    const bool met = how != "another file";
    QCOMPARE(m_owner->fileOf(1), met ? QString() : url(firstFile));
    QCOMPARE(m_owner->isEdited(1), true);
    QCOMPARE(m_owner->saveStep(1), int(met ? EffectListOwner::AskForName : EffectListOwner::WriteFile));
    const QString autosaved = m_owner->autosave(1).value("file").toString();
    QCOMPARE(autosaved, url(met ? documents() + "/autosave_gen1.kvx" : both));
    QCOMPARE(readAll(QUrl(autosaved).toLocalFile()), firstList);
    QCOMPARE(readAll(secondFile), secondBytes);
    QCOMPARE(m_owner->fileOf(2), url(secondFile));
}

// Open makes the list the file's; New makes an empty untitled one; neither is the
// user's change. The list shown follows the chosen model's generation.
void TestEffectListOwner::openNewAndModelSwitch()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    const QString mine = openUsersList("mine.kvx", {0, 1});
    QCOMPARE(globals->currentEffectListFile(), url(mine));
    QVERIFY(!globals->currentEffectListEdited());
    check(0);
    QVERIFY(m_owner->isEdited(2));
    // A file that does not open changes nothing.
    QCOMPARE(m_owner->open(2, url(m_dir->filePath("missing.kvx"))),
             QStringLiteral("Error: file not exist or permision denid"));
    QCOMPARE(m_owner->fileOf(2), url(mine));
    QVERIFY(m_owner->isEdited(2));

    m_manager->modelSet(2).typeFilters.setData(m_manager->modelSet(2).typeFilters.index(0), false,
                                               FilterModel::CheckedRole);
    m_owner->clear(2);
    QCOMPARE(m_owner->fileOf(2), QString());
    QVERIFY(!m_owner->isEdited(2));
    // A filter switched is the user's change.
    m_manager->modelSet(2).typeFilters.setData(m_manager->modelSet(2).typeFilters.index(0), true,
                                               FilterModel::CheckedRole);
    QVERIFY(m_owner->isEdited(2));

    // The first generation's list shows once its model is chosen, and back.
    QCOMPARE(m_owner->open(2, url(mine)), QStringLiteral("Ok"));
    globals->setCurrentDeviceIndex(DeviceManager::G1on);
    m_manager->changeEffectModel();
    QCOMPARE(globals->currentEffectListFile(), QString());
    QVERIFY(!globals->currentEffectListEdited());
    m_manager->modelSet(1).effectModel.setData(m_manager->modelSet(1).effectModel.index(0), true,
                                               EffectModel::LockedRole);
    QVERIFY(globals->currentEffectListEdited());
    QVERIFY(!m_owner->isEdited(2));
    globals->setCurrentDeviceIndex(DeviceManager::G3n);
    m_manager->changeEffectModel();
    QCOMPARE(globals->currentEffectListFile(), url(mine));
    QVERIFY(!globals->currentEffectListEdited());
    QCOMPARE(m_owner->nextEdited(1, 0), 1);
    QCOMPARE(m_owner->nextEdited(2, 0), 0);
    QCOMPARE(m_owner->nextEdited(1, 2), 0);
}

void TestEffectListOwner::endWithoutQuestionsAutosaves_data()
{
    QTest::addColumn<bool>("autosaving"); // "Effect list changes:" on Autosave
    QTest::addColumn<bool>("titled");     // the list belongs to mine.kvx
    QTest::addColumn<bool>("edited");
    QTest::newRow("Autosave, untitled") << true << false << true;
    QTest::newRow("Autosave, mine.kvx") << true << true << true;
    QTest::newRow("Autosave, nothing changed") << true << true << false;
    QTest::newRow("Ask save or Don't save") << false << true << true;
}

// An end that asks nothing (SIGTERM, SIGINT) still autosaves the changed
// lists where "Effect list changes:" says Autosave, as the close does; it
// writes nothing else.
void TestEffectListOwner::endWithoutQuestionsAutosaves()
{
    QFETCH(bool, autosaving);
    QFETCH(bool, titled);
    QFETCH(bool, edited);
    QuitGuard *guard = QuitGuard::Instance();
    int exits = 0;
    guard->setExitFunction([&exits](int) { ++exits; });
    auto resume = qScopeGuard([guard]() {
        guard->resumeForTest();
        guard->setExitFunction([](int) {});
    });
    m_owner->setProperty("autosaveAtEnd", autosaving);
    const QString mine = titled ? openUsersList("mine.kvx", {0}) : QString();
    const QByteArray mineBefore = titled ? readAll(mine) : QByteArray();
    if (edited)
        check(1);
    const QByteArray list = m_manager->effectListDocument(2);

    guard->requestQuit(0);
    QCOMPARE(exits, 1);
    const bool saved = autosaving && edited;
    if (titled)
        QCOMPARE(readAll(mine), saved ? list : mineBefore);
    else
        QCOMPARE(readAll(documents() + "/autosave_gen2.kvx"), saved ? list : QByteArray("<missing>"));
    QCOMPARE(documentsFiles(), QStringList(saved && !titled ? QStringList{"autosave_gen2.kvx"} : QStringList{}));
    QCOMPARE(m_owner->isEdited(2), edited && !saved);
}

QTEST_GUILESS_MAIN(TestEffectListOwner)
#include "tst_effectlistowner.moc"
