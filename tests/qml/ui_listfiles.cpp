#include "appglobalvaribles.h"
#include "demoeffects.h"
#include "devicemanager.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "fullfilesystem.h"
#include "listfiletexts.h"
#include "uitest.h"
#include "unreadablefile.h"
#include "virtualmidibus.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <sys/stat.h>

// Effect-list files in the real window, on the G1 Four's list: Open makes
// the list the file's and tells what it skipped, the untitled list's
// autosave keeps off the user's own files, and a save that fails names the
// file and the system's reason. Functions that start with a store of their
// own are cases of their own; the others share one start.
class UiListFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void openMakesTheListTheFiles();
    void openTellsWhatItSkipped();
    void failedSaveNamesTheFileAndTheReason();
    void saveAsksWhereAnotherProgramChangedTheFile();
    void failedAutosaveAtTheCloseNamesThePath_data();
    void failedAutosaveAtTheCloseNamesThePath();
    void startTellsWhatTheListSkipped();
    void untitledAutosaveKeepsTheUsersFile_data();
    void untitledAutosaveKeepsTheUsersFile();
    void signalAutosavesTheChangedList();

private:
    enum Policy { Autosave = 0, AskSave = 1, Nothing = 2 };

    static bool startOnce(const UiTest::StartOptions &options = UiTest::StartOptions());
    static AppGlobalVaribles *globals() { return AppGlobalVaribles::Instance(); }
    static EffectModel *model() { return EffectManager::Instance()->effectModel(); }
    static QObject *dialog() { return UiTest::singleton("AppDialog"); }
    static QString text(const char *name) { return UiTest::find(name)->property("text").toString(); }
    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault"; }
    static QString url(const QString &path) { return QUrl::fromLocalFile(path).toString(); }
    static QString temporary(const QString &name) { return UiTest::temporaryFolder() + "/" + name; }
    static void setPolicy(Policy policy)
    {
        UiTest::singleton("AppSettings")->setProperty("saveEffectListFileAtExitProgram", int(policy));
    }
    // Names of the first `count` effects available for the chosen model.
    static QStringList availableNames(int count);
    // A second-generation list as the user keeps it, naming `names` checked.
    static QByteArray listOf(const QStringList &names);
    static bool write(const QString &path, const QByteArray &content);
    static QByteArray bytes(const QString &path);
    void chooseTheG1Four();
    // The filter column's "Select All", by mouse.
    void selectAll();
    // New, its question answered Don't Save.
    void newList();
    // Ctrl+O, Don't Save where it asks, and the file chosen in the open dialog.
    void open(const QString &path);
    void answer(const char *button);
};

bool UiListFiles::startOnce(const UiTest::StartOptions &options)
{
    return UiTest::isStarted() || UiTest::start(options);
}

void UiListFiles::cleanup()
{
    if (!UiTest::isStarted())
        return;
    UiTest::closeAllPopups();
    for (const char *name : {"effectsOpenDialog", "effectsSaveAsDialog", "exitCheckerSaveAsDialog"}) {
        QObject *fileDialog = UiTest::find(name);
        if (fileDialog && fileDialog->property("isOpen").toBool())
            QVERIFY(UiTest::rejectFileDialog(name));
    }
    setPolicy(AskSave);
}

QStringList UiListFiles::availableNames(int count)
{
    QStringList names;
    for (int row = 0; row < model()->rowCount() && names.size() < count; ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (model()->data(index, EffectModel::AvailableRole).toBool())
            names << model()->data(index, EffectModel::NameRole).toString();
    }
    names.sort();
    return names;
}

QByteArray UiListFiles::listOf(const QStringList &names)
{
    QJsonObject effects;
    for (const QString &name : names)
        effects.insert(name, QJsonObject{{"Checked", true}, {"Locked", false}});
    return QJsonDocument(QJsonObject{{"FileVersion", "2.0"}, {"EffectGeneration", 2}, {"FilterDevices", QJsonObject()},
                                     {"FilterTypes", QJsonObject()}, {"Effects", effects}})
        .toJson();
}

bool UiListFiles::write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QByteArray UiListFiles::bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

void UiListFiles::chooseTheG1Four()
{
    QVERIFY(UiTest::chooseModel(DeviceManager::G1_Four));
    QTRY_COMPARE(int(globals()->currentEffectGeneration()), 2);
}

void UiListFiles::selectAll()
{
    QQuickItem *button = UiTest::item("selectAllButton");
    QVERIFY(button);
    QVERIFY(UiTest::scrollIntoView(button));
    QVERIFY(UiTest::click(button));
}

void UiListFiles::newList()
{
    const bool edited = globals()->currentEffectListEdited();
    QVERIFY(UiTest::click("effectsNewButton"));
    if (edited)
        answer("DontSave");
    QTRY_VERIFY(UiTest::checkedEffectNames().isEmpty());
}

void UiListFiles::answer(const char *button)
{
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY(UiTest::click(QString("appDialogButton") + button));
    QVERIFY(UiTest::waitClosed(dialog()));
}

void UiListFiles::open(const QString &path)
{
    const bool edited = globals()->currentEffectListEdited();
    UiTest::keyClick(Qt::Key_O, Qt::ControlModifier);
    if (edited) {
        QVERIFY(UiTest::waitOpened(dialog()));
        QCOMPARE(text("appDialogMessage").left(17), QStringLiteral("Save changes in f"));
        answer("DontSave");
    }
    QVERIFY(UiTest::acceptFileDialog("effectsOpenDialog", QUrl(url(path))));
}

// Select All, Ctrl+O, Don't Save, and a list of three: the list is the
// file's, unedited; the next change marks it.
void UiListFiles::openMakesTheListTheFiles()
{
    QVERIFY(startOnce());
    chooseTheG1Four();
    selectAll();
    const int all = model()->allEffectsCount();
    QTRY_VERIFY(model()->checkedEffectsCount() > 3);
    QCOMPARE(text("selectedEffectsLabel"),
             QStringLiteral("Selected: %1 of %2").arg(model()->checkedEffectsCount()).arg(all));
    QTRY_COMPARE(text("bottomFileBox"), QStringLiteral("File:  *untitled"));

    const QStringList three = availableNames(3);
    const QString file = temporary("three.kvx");
    QVERIFY(write(file, listOf(three)));
    open(file);
    QTRY_COMPARE(text("selectedEffectsLabel"), QStringLiteral("Selected: 3 of %1").arg(all));
    QCOMPARE(UiTest::checkedEffectNames(), three);
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  three"));
    QVERIFY(!globals()->currentEffectListEdited());
    // Nothing skipped, nothing to tell.
    QCOMPARE(UiTest::questionsNotAtRest(), QStringList());

    selectAll();
    QTRY_COMPARE(text("bottomFileBox"), QStringLiteral("File:  *three"));
}

// A list of a newer catalog opens with what this one knows and says which
// names it skipped.
void UiListFiles::openTellsWhatItSkipped()
{
    QVERIFY(startOnce());
    chooseTheG1Four();
    const QStringList known = availableNames(1);
    const QString file = temporary("newer.kvx");
    QVERIFY(write(file, listOf(known + QStringList{"Bogus One", "Not An Effect", "noisegate"})));
    open(file);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Information"));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("The file names effects that are not in the catalog: "
                                                      "Bogus One, Not An Effect, noisegate\n"
                                                      "They have been skipped; the rest of the list has been opened."));
    QCOMPARE(UiTest::checkedEffectNames(), known);
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  newer"));
    answer("Ok");
    QCOMPARE(globals()->currentEffectListFile(), url(file));
}

// Two instances with one list: the other one saved it since this one opened
// it. Ctrl+S asks before it writes over that; Escape keeps the other's
// list, Replace (by Enter once it has the focus) writes this one.
void UiListFiles::saveAsksWhereAnotherProgramChangedTheFile()
{
    QVERIFY(startOnce());
    chooseTheG1Four();
    const QString file = temporary("shared.kvx");
    QVERIFY(write(file, listOf(availableNames(2))));
    open(file);
    QTRY_COMPARE(text("bottomFileBox"), QStringLiteral("File:  shared"));
    const QByteArray theirs = listOf(availableNames(1));
    QVERIFY(write(file, theirs));
    selectAll();
    QTRY_VERIFY(globals()->currentEffectListEdited());

    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("The file shared.kvx has been changed by another program since "
                                                      "it was opened. Replace it with this list?"));
    QCOMPARE(text("appDialogButtonYes"), QStringLiteral("Replace"));
    QVERIFY(UiTest::item("appDialogButtonCancel")->isVisible());
    QVERIFY(!UiTest::item("appDialogButtonNo")->isVisible());
    const QString shots = qEnvironmentVariable("PV_SHOT_DIR");
    if (!shots.isEmpty())
        UiTest::grabWindow().save(shots + "/replace-question.png");
    // Enter answers Cancel: nothing is replaced by a key pressed on.
    UiTest::keyClick(Qt::Key_Return);
    QVERIFY(UiTest::waitClosed(dialog()));
    QCOMPARE(bytes(file), theirs);
    QVERIFY(globals()->currentEffectListEdited());

    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    UiTest::keyClick(Qt::Key_Escape);
    QVERIFY(UiTest::waitClosed(dialog()));
    QCOMPARE(bytes(file), theirs);

    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogButtonYes"), QStringLiteral("Replace"));
    answer("Yes");
    QTRY_VERIFY(!globals()->currentEffectListEdited());
    QStringList saved = QJsonDocument::fromJson(bytes(file)).object().value("Effects").toObject().keys();
    saved.sort();
    QCOMPARE(saved, UiTest::checkedEffectNames());
    // Written by this one now: the next Save asks nothing.
    selectAll();
    UiTest::keyClick(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(globals()->currentEffectListEdited());
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!globals()->currentEffectListEdited());
    QVERIFY(!dialog()->property("visible").toBool());
    QCOMPARE(text("appDialogButtonYes"), QStringLiteral("Yes"));
}

// Save as onto a disk that is full: the message names the file and the
// system's reason, and the list keeps its own file and its mark.
void UiListFiles::failedSaveNamesTheFileAndTheReason()
{
    QVERIFY(startOnce());
    chooseTheG1Four();
    FullFileSystem full;
    if (!full.isValid())
        QSKIP(qPrintable("no full file system: " + full.errorString()));
    newList();
    selectAll();
    QTRY_VERIFY(globals()->currentEffectListEdited());
    const QString file = globals()->currentEffectListFile();
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url(full.path() + "/list.kvx"))));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Error"));
    QCOMPARE(text("appDialogMessage"), ListFileTexts::saveError(full.path() + "/list.kvx", "No space left on device"));
    answer("Ok");
    QCOMPARE(globals()->currentEffectListFile(), file);
    QVERIFY(globals()->currentEffectListEdited());
    QVERIFY(!QFile::exists(full.path() + "/list.kvx"));
}

void UiListFiles::failedAutosaveAtTheCloseNamesThePath_data()
{
    QTest::addColumn<bool>("full"); // the documents folder is full, or may not be written
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << true << "No space left on device";
    QTest::newRow("folder not writable") << false << "Permission denied";
}

// With Autosave, the untitled list cannot be written at the close: the
// question names the whole path it tried, with the system's reason.
void UiListFiles::failedAutosaveAtTheCloseNamesThePath()
{
    QFETCH(bool, full);
    QFETCH(QString, reason);
    QVERIFY(startOnce());
    chooseTheG1Four();
    newList();
    selectAll();
    QTRY_VERIFY(globals()->currentEffectListEdited());
    setPolicy(Autosave);
    QVERIFY(QDir().mkpath(documents()));
    std::unique_ptr<FullFileSystem> fullDisk;
    if (full) {
        fullDisk.reset(new FullFileSystem({}, documents()));
        if (!fullDisk->isValid())
            QSKIP(qPrintable("no full file system: " + fullDisk->errorString()));
    } else {
        QCOMPARE(chmod(QFile::encodeName(documents()).constData(), 0555), 0);
    }
    // Writable again however the case ends: the test home outlives the run.
    auto writable = qScopeGuard([]() { chmod(QFile::encodeName(documents()).constData(), 0755); });
    const int quits = UiTest::quitRequests();
    {
        UnreadableFile::ObeyFileModes modes;
        QMetaObject::invokeMethod(UiTest::window(), "close", Qt::QueuedConnection);
        QVERIFY(UiTest::waitOpened(dialog()));
    }
    writable.dismiss();
    chmod(QFile::encodeName(documents()).constData(), 0755);
    const QString tried = documents() + "/autosave_gen2.kvx";
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Error"));
    QCOMPARE(text("appDialogMessage"), ListFileTexts::saveError(tried, reason) + "\nSave effect list before exiting program?\nFile name: "
                                           + tried + "\nEffects generation: 2");
    answer("Cancel");
    QCOMPARE(UiTest::quitRequests(), quits);
    QVERIFY(globals()->effectListEditedGen2());
    QVERIFY(!QFile::exists(tried));
}

// The last list, opened at start, names effects this catalog lacks: the
// user is told once the window is up, and the list stays the last one.
void UiListFiles::startTellsWhatTheListSkipped()
{
    const QString file = temporary("newer.kvx");
    QVERIFY(write(file, listOf({"Bogus One", "Not An Effect"})));
    QVERIFY(UiTest::start({QVariantMap{{"effectFileSaveSettings/lastUsedEffectListFileGen2", url(file)},
                                       {"main/checkUpdatesOnStartup", false}}}));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Information"));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("Effects list file: newer.kvx\n"
                                                      "The file names effects that are not in the catalog: "
                                                      "Bogus One, Not An Effect\n"
                                                      "They have been skipped; the rest of the list has been opened."));
    answer("Ok");
    QCOMPARE(globals()->effectListFileGen2(), url(file));
    QVERIFY(!globals()->effectListEditedGen2());
    QCOMPARE(UiTest::storedValue("effectFileSaveSettings/lastUsedEffectListFileGen2").toString(), url(file));
}

void UiListFiles::untitledAutosaveKeepsTheUsersFile_data()
{
    QTest::addColumn<bool>("atStart"); // the user's file opens at start, or the user saves it there
    QTest::addColumn<bool>("changed"); // the user selects all of the pedal's list before the close
    // Where that list is autosaved: beside the user's file, or (where the
    // user's file holds exactly that list) nowhere new.
    QTest::addColumn<QString>("target");
    QTest::newRow("opened at start") << true << true << "autosave_gen2_1.kvx";
    QTest::newRow("opened at start, the pedal's list unchanged") << true << false << "";
    QTest::newRow("saved by the user") << false << true << "autosave_gen2.kvx";
}

// "Effect list changes:" on Autosave. The user's own autosave_gen2.kvx in
// the documents folder is the G1 Four's list (one the program autosaved in
// an earlier run is a list like any the user opened); the pedal connects,
// its import leaves the list untitled and unchanged, and the window is
// closed: the user's file keeps its bytes; the pedal's list is autosaved
// only once the user has changed it, and beside the user's file.
void UiListFiles::untitledAutosaveKeepsTheUsersFile()
{
    QFETCH(bool, atStart);
    QFETCH(bool, changed);
    QFETCH(QString, target);
    // Nothing of an earlier run: the store starts empty, its record with it.
    QVERIFY(QDir(documents()).removeRecursively());
    const QString users = documents() + "/autosave_gen2.kvx";
    UiTest::StartOptions options{QVariantMap{{"effectFileSaveSettings/saveEffectListFileAtExitProgram", int(Autosave)},
                                             {"main/checkUpdatesOnStartup", false}}};
    if (atStart) {
        QVERIFY(write(users, listOf({})));
        options.settings.insert("effectFileSaveSettings/lastUsedEffectListFileGen2", url(users));
    }
    QVERIFY(UiTest::start(options));
    if (atStart) {
        QCOMPARE(globals()->effectListFileGen2(), url(users));
    } else {
        chooseTheG1Four();
        selectAll();
        QTRY_VERIFY(globals()->currentEffectListEdited());
        QVERIFY(UiTest::click("effectsSaveAsButton"));
        QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url(users))));
        QTRY_COMPARE(globals()->currentEffectListFile(), url(users));
    }
    const QByteArray mine = bytes(users);

    auto pedal = std::make_shared<EmulatedPedal>(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    pedal->seedFactoryFiles();
    QCOMPARE(DemoEffects::install(*pedal), QStringLiteral("ok"));
    const int handle = UiTest::bus()->plugPedal(pedal);
    const auto unplug = qScopeGuard([handle]() { UiTest::unplugPedal(handle); });
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(globals()->effectListFileGen2().isEmpty(), 20000);
    QVERIFY(UiTest::waitImportEnded());
    QVERIFY(!UiTest::checkedEffectNames().isEmpty());
    QVERIFY(!globals()->effectListEditedGen2());
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  untitled"));
    if (changed) {
        selectAll();
        QTRY_VERIFY(globals()->currentEffectListEdited());
        QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  *untitled"));
    }
    const QStringList fromPedal = UiTest::checkedEffectNames();

    const int quits = UiTest::quitRequests();
    UiTest::window()->close();
    QTRY_COMPARE(UiTest::quitRequests(), quits + 1);
    QCOMPARE(bytes(users), mine);
    QStringList files{"autosave_gen2.kvx"};
    if (!target.isEmpty() && !files.contains(target))
        files << target;
    QCOMPARE(QDir(documents()).entryList(QDir::Files), files);
    if (target.isEmpty())
        return;
    const QString beside = documents() + "/" + target;
    QStringList saved = QJsonDocument::fromJson(bytes(beside)).object().value("Effects").toObject().keys();
    saved.sort();
    QCOMPARE(saved, fromPedal);
    QCOMPARE(globals()->effectListFileGen2(), url(beside));
}

// "Effect list changes:" on Autosave, the untitled list changed by Select
// All, and SIGTERM: the program ends without a question, the list autosaved
// as a close would have saved it.
void UiListFiles::signalAutosavesTheChangedList()
{
    QVERIFY(QDir(documents()).removeRecursively());
    QVERIFY(UiTest::start({QVariantMap{{"effectFileSaveSettings/saveEffectListFileAtExitProgram", int(Autosave)},
                                       {"main/checkUpdatesOnStartup", false}}}));
    chooseTheG1Four();
    selectAll();
    QTRY_COMPARE(text("bottomFileBox"), QStringLiteral("File:  *untitled"));
    const QStringList chosen = UiTest::checkedEffectNames();
    QVERIFY(!chosen.isEmpty());

    QTimer::singleShot(0, qApp, []() { ::kill(::getpid(), SIGTERM); });
    QCOMPARE(UiTest::runEventLoop(30000), 0);
    UiTest::finish();
    QStringList inFile = QJsonDocument::fromJson(bytes(documents() + "/autosave_gen2.kvx"))
                             .object()
                             .value("Effects")
                             .toObject()
                             .keys();
    inFile.sort();
    QCOMPARE(inFile, chosen);
}

PV_UI_TEST_MAIN(UiListFiles)
#include "ui_listfiles.moc"
