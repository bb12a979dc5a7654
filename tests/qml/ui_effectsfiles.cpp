/*
 * Drives the running application's effects tool bar through its buttons, shortcuts and dialogs,
 * and checks the effect list files it writes and reads, the settings keys and the on-screen state.
 * The test functions share one application, its model and the files left in the temporary folder,
 * so each relies on the state the one before it leaves: the current file, whether the list is
 * edited, and which files exist. edit() stands in for the user's choice of effects, savedNames()
 * reads back what a file holds, and answer() clicks a button of the shared question dialog.
 * cleanup() runs after every function and fails it if a file dialog or question is still pending.
 */
#include "appglobalvaribles.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "listfiletexts.h"
#include "uitest.h"
#include "unreadablefile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSet>

#include <memory>

// The effect list files of the effects tool bar: New, Open, Save and Save as
// through their buttons, shortcuts and file dialogs, the save questions and
// their answers, the suffix rule, the last-used keys, and lists that cannot
// be written or read. One start; the functions run in order on the
// first-generation list of the model chosen at start.
class UiEffectsFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void toolTipsShowTheShortcuts();
    void saveOnAnUnchangedListDoesNothing();
    void saveAsAddsTheSuffixOnlyWhenMissing();
    void saveWritesTheCurrentFile();
    void saveWithoutAFileAsks();
    void newOnAnEditedUntitledList();
    void newOnAnEditedListWithAFile();
    void openOnAnEditedList_data();
    void openOnAnEditedList();
    void openOnAnEditedUntitledListSavesFirst();
    void lstListIsSavedUnderItsNameWithTheSuffix();
    void listThatCannotBeReadChangesNothing_data();
    void listThatCannotBeReadChangesNothing();
    void listThatCannotBeWrittenChangesNothing();
    void dottedNameIsShownWhole();
    void shortcutsActOnlyInTheEffectsFrame();
    void secondGenerationKeepsItsOwnKeys();
    void labelsStayInsideTheBar_data();
    void labelsStayInsideTheBar();

private:
    // Rows of this model carry the Available, Checked and Name roles that edit() and the
    // legacy-list test read.
    static EffectModel *model() { return EffectManager::Instance()->effectModel(); }
    static AppGlobalVaribles *globals() { return AppGlobalVaribles::Instance(); }
    // The application keeps its list files as URLs, so comparisons use this form, while QFile
    // calls use path() for the same name.
    static QString url(const QString &name) { return QUrl::fromLocalFile(UiTest::temporaryFolder() + "/" + name).toString(); }
    static QString path(const QString &name) { return UiTest::temporaryFolder() + "/" + name; }
    // Text of the bottom bar, e.g. "File:  toOpen" for toOpen.kvx, with an asterisk before the
    // name while the list is edited.
    static QString fileBoxText() { return UiTest::item("bottomFileBox")->property("text").toString(); }
    static QString message() { return UiTest::find("appDialogMessage")->property("text").toString(); }
    static QString title() { return UiTest::find("appDialogTitle")->property("text").toString(); }
    // The one question and error dialog; its visible property shows whether a question is up.
    static QObject *dialog() { return UiTest::singleton("AppDialog"); }
    // Used to check that a file dialog did not appear, and by cleanup() to find dialogs left open.
    static bool isOpen(const QString &fileDialog) { return UiTest::find(fileDialog)->property("isOpen").toBool(); }
    // Generation 1 reads the Gen1 key; any other value reads the Gen2 key.
    static QString lastUsed(int generation)
    {
        return UiTest::singleton("AppSettings")->property(generation == 1 ? "lastUsedEffectListFileGen1"
                                                                         : "lastUsedEffectListFileGen2").toString();
    }
    // URL of the folder that holds a file URL, e.g. url("first.kvx") gives the temporary folder's
    // URL; compared with a file dialog's folder property.
    static QString folderOf(const QString &fileUrl)
    {
        return QUrl::fromLocalFile(QFileInfo(QUrl(fileUrl).toLocalFile()).absolutePath()).toString();
    }
    static QStringList checkedNames() { return UiTest::checkedEffectNames(); }
    // The user's choice of one more effect, and the frame's edited mark.
    void edit();
    // Checked effect names in a saved list.
    static QStringList savedNames(const QString &fileUrl);
    // Waits for the dialog, clicks the button whose name is "appDialogButton" plus the suffix, so
    // "Save" clicks appDialogButtonSave, and waits for the dialog to close.
    void answer(const char *button);

    // Counts edit() calls over the whole run, so each edit toggles the next of the twelve rows and
    // successive edits change different effects.
    int m_edits = 0;
};

void UiEffectsFiles::initTestCase()
{
    QVERIFY(UiTest::start());
    // Every function up to the device switch assumes the first generation's list and keys.
    QCOMPARE(int(globals()->currentEffectGeneration()), 1);
}

void UiEffectsFiles::cleanup()
{
    // Closing every popup and rejecting any file dialog still open means the next function, run in
    // order on the same state, starts with none of them open.
    UiTest::closeAllPopups();
    for (const char *name : {"effectsOpenDialog", "effectsSaveAsDialog", "effectsSaveAsThenOpenDialog",
                             "effectsSaveAsThenClearDialog"}) {
        if (isOpen(name))
            QVERIFY(UiTest::rejectFileDialog(name));
    }
    // Every question was answered and none waits.
    QCOMPARE(UiTest::questionsNotAtRest(), QStringList());
}

void UiEffectsFiles::edit()
{
    // The first twelve rows the model marks available; a model with fewer fails the test.
    QList<int> rows;
    for (int row = 0; row < model()->rowCount() && rows.size() < 12; ++row)
        if (model()->data(model()->index(row, 0), EffectModel::AvailableRole).toBool())
            rows << row;
    QCOMPARE(rows.size(), 12);
    // The row is m_edits modulo 12: the 1st call toggles rows[0], the 12th rows[11], and the 13th
    // rows[0] again.
    const QModelIndex index = model()->index(rows.at(m_edits++ % rows.size()), 0);
    // Toggling rather than setting means an edit can also uncheck an effect an earlier edit
    // checked, so every call changes the list.
    QVERIFY(model()->setData(index, !model()->data(index, EffectModel::CheckedRole).toBool(), EffectModel::CheckedRole));
    // Both the current flag and the current generation's own flag are set, as the save tests check
    // each of them.
    globals()->setCurrentEffectListEdited(true);
    if (globals()->currentEffectGeneration() == 1)
        globals()->setEffectListEditedGen1(true);
    else
        globals()->setEffectListEditedGen2(true);
}

QStringList UiEffectsFiles::savedNames(const QString &fileUrl)
{
    QFile file(QUrl(fileUrl).toLocalFile());
    // A missing file gives the one-entry list "(no file)" rather than an empty list, so it does
    // not match a list with nothing checked.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no file)")};
    // Bad JSON or a missing Effects object yields an empty object, and so no names.
    const QJsonObject effects = QJsonDocument::fromJson(file.readAll()).object().value("Effects").toObject();
    QStringList names;
    for (auto it = effects.begin(); it != effects.end(); ++it)
        if (it.value().toObject().value("Checked").toBool())
            names << it.key();
    // Sorted, so the result does not depend on the order of the file's entries.
    names.sort();
    return names;
}

void UiEffectsFiles::answer(const char *button)
{
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY(UiTest::click(QString("appDialogButton") + button));
    QVERIFY(UiTest::waitClosed(dialog()));
}

void UiEffectsFiles::toolTipsShowTheShortcuts()
{
    // Object name of each tool bar button and the tooltip it must show.
    const QList<QPair<QString, QString>> expected{
        {"effectsNewButton", "New (Ctrl+N)"},
        {"effectsOpenButton", "Open (Ctrl+O)"},
        {"effectsSaveButton", "Save (Ctrl+S)"},
        {"effectsSaveAsButton", "Save as (Ctrl+Shift+S)"},
        {"effectsImportButton", "Import list of installed effects from device (Ctrl+R)"},
        {"effectsWriteButton", "Write effects to device (Ctrl+W)"}};
    for (const auto &button : expected)
        QCOMPARE(UiTest::item(button.first)->property("toolTipText").toString(), button.second);
    // MS-50G reads its installed effects; the G1on does not.
    QVERIFY(UiTest::item("effectsImportButton")->isEnabled());
}

void UiEffectsFiles::saveOnAnUnchangedListDoesNothing()
{
    // First function after start: the list has not been edited yet.
    QVERIFY(!globals()->currentEffectListEdited());
    // Neither the shortcut nor the button may open the Save as dialog or a question, and no file
    // is set.
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(UiTest::click("effectsSaveButton"));
    // Lets pending events run before checking that nothing appeared.
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!isOpen("effectsSaveAsDialog"));
    QVERIFY(!dialog()->property("visible").toBool());
    QVERIFY(globals()->currentEffectListFile().isEmpty());
}

void UiEffectsFiles::saveAsAddsTheSuffixOnlyWhenMissing()
{
    // Save as asks for a name even for a list without changes.
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    // A name without the suffix is written as "first.kvx".
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("first"))));
    QVERIFY(QFile::exists(path("first.kvx")));
    QCOMPARE(globals()->currentEffectListFile(), url("first.kvx"));
    QCOMPARE(globals()->effectListFileGen1(), url("first.kvx"));
    // The last-used key is checked by waiting until the stored value matches.
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen1", url("first.kvx")));

    edit();
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(UiTest::waitFileDialogOpened("effectsSaveAsDialog"));
    // The dialog opens in the folder of the last file.
    QCOMPARE(UiTest::find("effectsSaveAsDialog")->property("folder").toUrl().toString(), folderOf(url("first.kvx")));
    // A name that already ends in the suffix gets no second one, which the next check on
    // "second.kvx.kvx" confirms.
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("second.kvx"))));
    QVERIFY(QFile::exists(path("second.kvx")));
    QVERIFY(!QFile::exists(path("second.kvx.kvx")));
    QCOMPARE(globals()->currentEffectListFile(), url("second.kvx"));
    QVERIFY(!globals()->currentEffectListEdited());
    QVERIFY(!globals()->effectListEditedGen1());
    // The file holds exactly the effects checked in the model.
    QCOMPARE(savedNames(url("second.kvx")), checkedNames());
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen1", url("second.kvx")));
}

void UiEffectsFiles::saveWritesTheCurrentFile()
{
    // The current file is second.kvx, left by the function before; one edit toggles one effect, so
    // the file must change.
    edit();
    const QStringList before = savedNames(url("second.kvx"));
    QVERIFY(UiTest::click("effectsSaveButton"));
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!isOpen("effectsSaveAsDialog"));
    QVERIFY(savedNames(url("second.kvx")) != before);
    // Save writes straight to the current file, with no dialog.
    QCOMPARE(savedNames(url("second.kvx")), checkedNames());
    QVERIFY(!globals()->currentEffectListEdited());
    QCOMPARE(globals()->currentEffectListFile(), url("second.kvx"));
}

void UiEffectsFiles::saveWithoutAFileAsks()
{
    // New on a saved list clears it at once.
    UiTest::keyClick(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!dialog()->property("visible").toBool());
    QVERIFY(checkedNames().isEmpty());
    QVERIFY(globals()->currentEffectListFile().isEmpty());
    // Clearing the list also empties the generation's last-used key.
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen1", QString()));

    edit();
    // An untitled list has no file to write, so Save opens the Save as dialog; rejecting it leaves
    // the list edited and untitled, the state the next function starts from.
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(UiTest::rejectFileDialog("effectsSaveAsDialog"));
    QVERIFY(globals()->currentEffectListEdited());
    QVERIFY(globals()->currentEffectListFile().isEmpty());
}

void UiEffectsFiles::newOnAnEditedUntitledList()
{
    // The edited untitled list left by the function before.
    const QStringList chosen = checkedNames();
    QVERIFY(!chosen.isEmpty());
    QVERIFY(globals()->currentEffectListEdited());

    // Cancel: nothing happens.
    QVERIFY(UiTest::click("effectsNewButton"));
    QVERIFY(UiTest::waitOpened(dialog()));
    // Without a file the question names none; with one it names the file, as in the next function.
    QCOMPARE(title(), QStringLiteral("Save file"));
    QCOMPARE(message(), QStringLiteral("Save changes in file?"));
    for (const char *button : {"Save", "DontSave", "Cancel"})
        QVERIFY(UiTest::item(QString("appDialogButton") + button)->isVisible());
    answer("Cancel");
    QCOMPARE(checkedNames(), chosen);
    QVERIFY(globals()->currentEffectListEdited());

    // Save, then the dialog cancelled: the list stays as it was.
    QVERIFY(UiTest::click("effectsNewButton"));
    answer("Save");
    // Rejecting this dialog stops the whole New, not just the save.
    QVERIFY(UiTest::rejectFileDialog("effectsSaveAsThenClearDialog"));
    QCOMPARE(checkedNames(), chosen);
    QVERIFY(globals()->currentEffectListEdited());

    // Save, then a name: saved, then cleared.
    QVERIFY(UiTest::click("effectsNewButton"));
    answer("Save");
    // The suffix is added here too, so the list lands in beforeNew.kvx, and the list is cleared
    // only after it is saved.
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsThenClearDialog", QUrl(url("beforeNew"))));
    QCOMPARE(savedNames(url("beforeNew.kvx")), chosen);
    QVERIFY(checkedNames().isEmpty());
    QVERIFY(!globals()->currentEffectListEdited());
    // New leaves no current file even though the list was just saved.
    QVERIFY(globals()->currentEffectListFile().isEmpty());

    // Don't Save: cleared without a file.
    edit();
    QVERIFY(UiTest::click("effectsNewButton"));
    answer("DontSave");
    QVERIFY(checkedNames().isEmpty());
    QVERIFY(!globals()->currentEffectListEdited());
    QVERIFY(!isOpen("effectsSaveAsThenClearDialog"));
}

void UiEffectsFiles::newOnAnEditedListWithAFile()
{
    edit();
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("named.kvx"))));
    edit();
    const QStringList chosen = checkedNames();
    UiTest::keyClick(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save changes in file: \"named.kvx\"?"));
    answer("Save");
    // With a file of its own, Save writes it directly and the save-then-clear dialog never opens.
    QVERIFY(!isOpen("effectsSaveAsThenClearDialog"));
    QCOMPARE(savedNames(url("named.kvx")), chosen);
    QVERIFY(checkedNames().isEmpty());
    QVERIFY(globals()->currentEffectListFile().isEmpty());
    QVERIFY(!globals()->effectListEditedGen1());
}

void UiEffectsFiles::openOnAnEditedList_data()
{
    // The suffix of the button answer() clicks for each row.
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancel") << "Cancel";
    QTest::newRow("don't save") << "DontSave";
    QTest::newRow("save") << "Save";
}

void UiEffectsFiles::openOnAnEditedList()
{
    // QFETCH declares a local named answer that hides the member function, so the call below needs
    // this->.
    QFETCH(QString, answer);
    // A list to open, and an edited list with a file of its own.
    edit();
    edit();
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("toOpen.kvx"))));
    const QStringList inFile = checkedNames();
    edit();
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("current.kvx"))));
    edit();
    const QStringList edited = checkedNames();
    // If the lists were equal, the open below could not be told apart from no open.
    QVERIFY(edited != inFile);

    UiTest::keyClick(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save changes in file: \"current.kvx\"?"));
    // this-> reaches the member function that the fetched string hides.
    this->answer(answer.toLatin1().constData());
    // Cancel stops the open: no open dialog, and the edited list stays.
    if (answer == "Cancel") {
        QVERIFY(UiTest::waitQuiet());
        QVERIFY(!isOpen("effectsOpenDialog"));
        QCOMPARE(checkedNames(), edited);
        QVERIFY(globals()->currentEffectListEdited());
        return;
    }
    QVERIFY(UiTest::waitFileDialogOpened("effectsOpenDialog"));
    QCOMPARE(UiTest::find("effectsOpenDialog")->property("folder").toUrl().toString(), folderOf(url("current.kvx")));
    // current.kvx holds the edited list only after Save; after DontSave it still holds the list
    // saved before the last edit.
    QCOMPARE(savedNames(url("current.kvx")) == edited, answer == "Save");
    QVERIFY(UiTest::acceptFileDialog("effectsOpenDialog", QUrl(url("toOpen.kvx"))));
    // The list is the file's: what the file does not name is unchecked.
    QCOMPARE(checkedNames(), inFile);
    QCOMPARE(globals()->currentEffectListFile(), url("toOpen.kvx"));
    QVERIFY(!globals()->currentEffectListEdited());
    // The bottom bar shows the name without its suffix.
    QCOMPARE(fileBoxText(), QStringLiteral("File:  toOpen"));
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen1", url("toOpen.kvx")));
}

void UiEffectsFiles::openOnAnEditedUntitledListSavesFirst()
{
    QVERIFY(UiTest::click("effectsNewButton"));
    // New either clears at once or asks; waiting at most 300 ms for the question covers both, and
    // DontSave leaves an unedited empty list.
    if (UiTest::waitOpened(dialog(), 300))
        answer("DontSave");
    edit();
    const QStringList chosen = checkedNames();
    QVERIFY(UiTest::click("effectsOpenButton"));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save changes in file?"));
    answer("Save");
    // Untitled, so Save opens its own dialog, which also adds the suffix.
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsThenOpenDialog", QUrl(url("untitledSaved"))));
    QCOMPARE(savedNames(url("untitledSaved.kvx")), chosen);
    // Then the open dialog, in the folder of the file just saved.
    QVERIFY(UiTest::waitFileDialogOpened("effectsOpenDialog"));
    QCOMPARE(UiTest::find("effectsOpenDialog")->property("folder").toUrl().toString(),
             folderOf(url("untitledSaved.kvx")));
    // Rejecting the open keeps the just-saved file as the current one.
    QVERIFY(UiTest::rejectFileDialog("effectsOpenDialog"));
    QCOMPARE(globals()->currentEffectListFile(), url("untitledSaved.kvx"));
}

void UiEffectsFiles::lstListIsSavedUnderItsNameWithTheSuffix()
{
    // An effect the old list format knows, available for the chosen model.
    const QList<QString> &legacy = EffectManager::Instance()->legacyLstNames();
    // key is the name's position in the legacy list plus one, so the first legacy name is key 1
    // and a name not in it gives 0, which the test below rejects.
    int row = -1, key = -1;
    // Stops at the first row that has a key and is available; e.g. a name third in the legacy list
    // gives key 3 and the line "3=true".
    for (int r = 0; r < model()->rowCount() && row < 0; ++r) {
        const QModelIndex index = model()->index(r, 0);
        key = legacy.indexOf(model()->data(index, EffectModel::NameRole).toString()) + 1;
        if (key > 0 && model()->data(index, EffectModel::AvailableRole).toBool())
            row = r;
    }
    QVERIFY(row >= 0);
    QFile lst(path("OLD.lst"));
    QVERIFY(lst.open(QIODevice::WriteOnly));
    lst.write(QStringLiteral("[effects]\n%1=true\n").arg(key).toLatin1());
    lst.close();

    QVERIFY(UiTest::click("effectsNewButton"));
    if (UiTest::waitOpened(dialog(), 300))
        answer("DontSave");
    QVERIFY(UiTest::click("effectsOpenButton"));
    // One filter accepts both the current and the old suffix.
    QCOMPARE(UiTest::find("effectsOpenDialog")->property("nameFilters").toStringList(),
             QStringList{"Pedalvault, effects list (*.kvx *.lst)"});
    QVERIFY(UiTest::acceptFileDialog("effectsOpenDialog", QUrl(url("OLD.lst"))));
    const QString name = model()->data(model()->index(row, 0), EffectModel::NameRole).toString();
    // Only the effect the old file names is checked.
    QCOMPARE(checkedNames(), QStringList{name});
    QCOMPARE(globals()->currentEffectListFile(), url("OLD.lst"));
    QCOMPARE(fileBoxText(), QStringLiteral("File:  OLD"));

    // The save question names the file that Save writes.
    edit();
    UiTest::keyClick(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    // The question shows the file Save will write: the whole old name with the new suffix added.
    QCOMPARE(message(), QStringLiteral("Save changes in file: \"OLD.lst.kvx\"?"));
    answer("Cancel");
    // The list now has a file, so the shortcut saves without a dialog; QTRY polls until the file
    // appears.
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(QFile::exists(path("OLD.lst.kvx")));
    QCOMPARE(savedNames(url("OLD.lst.kvx")), checkedNames());
    QCOMPARE(globals()->currentEffectListFile(), url("OLD.lst.kvx"));
    // The old file is left as it was.
    QVERIFY(lst.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLatin1(lst.readAll()), QStringLiteral("[effects]\n%1=true\n").arg(key));
}

void UiEffectsFiles::listThatCannotBeReadChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("text");
    QTest::newRow("no json") << "broken.kvx" << QByteArray("{ not json") << true << "File json format error";
    QTest::newRow("an entry that is not an object")
        << "step.kvx"
        << QByteArray(R"({"FileVersion": "2.0", "EffectGeneration": 1, "FilterDevices": {}, "FilterTypes": {},
                         "Effects": {"Step": true}})")
        << true << "File format error: the entry \"Step\" of Effects is not an object";
    // The text both unreadable rows expect.
    const QString denied = QStringLiteral("Error: file not exist or permision denid");
    // readable false makes the test create the file through UnreadableFile instead of plain
    // writing.
    QTest::newRow("old format, may not be read") << "noread.lst" << QByteArray("[effects]\n2=true\n") << false << denied;
    QTest::newRow("may not be read") << "noread.kvx" << QByteArray("{}") << false << denied;
    // Old lists that are not of the format.
    QTest::newRow("old format, empty") << "empty.lst" << QByteArray() << true
                                       << "File format error: group [effects] not found";
    // 4096 bytes from a generator with a fixed seed, so every run writes the same bytes.
    QByteArray binary(4096, Qt::Uninitialized);
    QRandomGenerator random(4096);
    for (char &byte : binary)
        byte = char(random.bounded(256));
    QTest::newRow("old format, binary") << "binary.lst" << binary << true << "File format error: not a text file";
    // A list in the new format but named .lst is read as the old format, so its group is not
    // found.
    QTest::newRow("old format, a list of the new one") << "new.lst"
                                                       << QByteArray(R"({"FileVersion": "2.0", "Effects": {}})") << true
                                                       << "File format error: group [effects] not found";
}

void UiEffectsFiles::listThatCannotBeReadChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QFETCH(QString, text);
    // Readable rows are written plainly; the others go through UnreadableFile::make.
    if (readable) {
        QFile broken(path(name));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(content);
        broken.close();
    } else {
        QVERIFY(UnreadableFile::make(path(name), content));
    }
    // An edit makes Open ask, and DontSave then goes on to the open dialog while the list stays
    // edited.
    edit();
    const QStringList chosen = checkedNames();
    // Everything the failed open must leave unchanged is recorded first.
    const QString file = globals()->currentEffectListFile();
    const QString stored = lastUsed(1);
    const QString shown = fileBoxText();
    const QString planned = UiTest::item("bottomPlannedChanges")->property("text").toString();

    QVERIFY(UiTest::click("effectsOpenButton"));
    answer("DontSave");
    QVERIFY(UiTest::waitFileDialogOpened("effectsOpenDialog"));
    {
        // The file is read while the dialog is answered.
        std::unique_ptr<UnreadableFile::ObeyFileModes> reader;
        if (!readable) {
            reader.reset(new UnreadableFile::ObeyFileModes);
            QVERIFY(!UnreadableFile::ObeyFileModes::canRead(path(name)));
        }
        QVERIFY(UiTest::acceptFileDialog("effectsOpenDialog", QUrl(url(name))));
    }
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(title(), QStringLiteral("Error"));
    QCOMPARE(message(), text);
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog()));
    // After the error the list, file, key, bottom bar and planned changes are all as recorded, and
    // the list is still edited.
    QCOMPARE(checkedNames(), chosen);
    QCOMPARE(globals()->currentEffectListFile(), file);
    QVERIFY(globals()->currentEffectListEdited());
    QCOMPARE(lastUsed(1), stored);
    QCOMPARE(fileBoxText(), shown);
    QCOMPARE(UiTest::item("bottomPlannedChanges")->property("text").toString(), planned);
}

void UiEffectsFiles::listThatCannotBeWrittenChangesNothing()
{
    const QString file = globals()->currentEffectListFile();
    // Runs on the edited list left by the function before.
    QVERIFY(globals()->currentEffectListEdited());
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    // The folder does not exist, so the write fails.
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("no such folder/list.kvx"))));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(title(), QStringLiteral("Error"));
    // The expected text is built by ListFileTexts::saveError from the local path and the system's
    // error text.
    QCOMPARE(message(), ListFileTexts::saveError(path("no such folder/list.kvx"), "No such file or directory"));
    QCOMPARE(globals()->currentEffectListFile(), file);
    QVERIFY(globals()->currentEffectListEdited());
    QVERIFY(globals()->effectListEditedGen1());

    // New answered Save, where the list's own file cannot be written (a folder
    // has taken its name): the error, and the list is not cleared.
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog()));
    QVERIFY(!file.isEmpty());
    // The current file is replaced by a folder of the same path, so writing it fails.
    const QString local = QUrl(file).toLocalFile();
    QVERIFY(QFile::remove(local));
    QVERIFY(QDir().mkpath(local));
    const QStringList chosen = checkedNames();
    QVERIFY(UiTest::click("effectsNewButton"));
    QVERIFY(UiTest::waitOpened(dialog()));
    // The button is clicked directly, not through answer(), since the same dialog turns into the
    // error and does not close.
    QVERIFY(UiTest::click("appDialogButtonSave"));
    // QTRY waits for the message to change from the question to the error.
    QTRY_COMPARE(message(), QStringLiteral("%1 is not a regular file").arg(local));
    QCOMPARE(title(), QStringLiteral("Error"));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(checkedNames(), chosen);
    QVERIFY(globals()->currentEffectListEdited());
    QCOMPARE(globals()->currentEffectListFile(), file);
    // Removes the folder; the current file URL now names a path that no longer exists.
    QVERIFY(QDir().rmdir(local));
}

// A name with dots before its suffix is shown up to its last dot: in the
// bottom bar, in the save question of New and in the question at the close.
void UiEffectsFiles::dottedNameIsShownWhole()
{
    edit();
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("my.list.v2.kvx"))));
    QCOMPARE(globals()->currentEffectListFile(), url("my.list.v2.kvx"));
    QCOMPARE(fileBoxText(), QStringLiteral("File:  my.list.v2"));
    edit();
    // The asterisk marks the list as edited.
    QCOMPARE(fileBoxText(), QStringLiteral("File:  *my.list.v2"));

    UiTest::keyClick(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save changes in file: \"my.list.v2.kvx\"?"));
    answer("Cancel");

    // The close question appears only with this setting.
    UiTest::singleton("AppSettings")->setProperty("saveEffectListFileAtExitProgram", 1); // AskSave
    // The quit count is recorded so an unchanged count after Cancel shows the application did not
    // quit.
    const int quits = UiTest::quitRequests();
    // Queued, so the close runs from the event loop while the test waits for the question.
    QMetaObject::invokeMethod(UiTest::window(), "close", Qt::QueuedConnection);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save effect list before exiting program?\nFile name: my.list.v2.kvx\n"
                                       "Effects generation: 1"));
    answer("Cancel");
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(UiTest::quitRequests(), quits);
    QCOMPARE(globals()->currentEffectListFile(), url("my.list.v2.kvx"));
    QVERIFY(globals()->currentEffectListEdited());
}

void UiEffectsFiles::shortcutsActOnlyInTheEffectsFrame()
{
    QVERIFY(globals()->currentEffectListEdited());
    // The settings frame hides the effects bar; in it the shortcuts must open neither a question
    // nor a dialog.
    QVERIFY(UiTest::click("sideButtonSettings"));
    QTRY_VERIFY(!UiTest::item("effectsTopToolBar")->isVisible());
    UiTest::keyClick(Qt::Key_N, Qt::ControlModifier);
    UiTest::keyClick(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!dialog()->property("visible").toBool());
    QVERIFY(!isOpen("effectsOpenDialog"));
    QVERIFY(UiTest::click("sideButtonEffects"));
    QTRY_VERIFY(UiTest::item("effectsTopToolBar")->isVisible());
    // Back in the effects frame the list is still edited, so New asks again.
    UiTest::keyClick(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    answer("Cancel");
}

void UiEffectsFiles::secondGenerationKeepsItsOwnKeys()
{
    const QString gen1File = globals()->effectListFileGen1();
    const QString gen1Stored = lastUsed(1);
    QVERIFY(UiTest::click("comboBoxDevices"));
    // The combo box row number is the DeviceManager value, and this device switches the list to
    // generation 2.
    QVERIFY(UiTest::click("comboBoxDevicesRow" + QString::number(int(DeviceManager::G1_Four))));
    QTRY_COMPARE(int(globals()->currentEffectGeneration()), 2);
    // The G1 Four reads its effects too.
    QVERIFY(UiTest::item("effectsImportButton")->isEnabled());
    edit();
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("gen2"))));
    // Save as sets only the second generation's file and key; the first generation's stay as
    // recorded.
    QCOMPARE(globals()->effectListFileGen2(), url("gen2.kvx"));
    QVERIFY(UiTest::waitStored("effectFileSaveSettings/lastUsedEffectListFileGen2", url("gen2.kvx")));
    QCOMPARE(globals()->effectListFileGen1(), gen1File);
    QCOMPARE(lastUsed(1), gen1Stored);
    QFile saved(path("gen2.kvx"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved file records its generation.
    QCOMPARE(QJsonDocument::fromJson(saved.readAll()).object().value("EffectGeneration").toInt(), 2);

    // And the G1on reads nothing: its import button is off.
    QVERIFY(UiTest::click("comboBoxDevices"));
    QVERIFY(UiTest::click("comboBoxDevicesRow" + QString::number(int(DeviceManager::G1on))));
    QTRY_VERIFY(!UiTest::item("effectsImportButton")->isEnabled());
}

void UiEffectsFiles::labelsStayInsideTheBar_data()
{
    QTest::addColumn<int>("language"); // the row of the settings' language box
    QTest::addColumn<int>("windowWidth"); // 0: the window's narrowest
    QTest::addColumn<bool>("oneLine");
    // Only English at 1280 wide fits each label on one line; the other rows allow two.
    QTest::newRow("english") << 0 << 1280 << true;
    QTest::newRow("english, narrow") << 0 << 1100 << false;
    QTest::newRow("russian") << 1 << 1280 << false;
    QTest::newRow("russian, narrow") << 1 << 1150 << false;
    QTest::newRow("english, narrowest") << 0 << 0 << false;
    QTest::newRow("russian, narrowest") << 1 << 0 << false;
}

// The labels give way to two lines before anything leaves the bar's room; the
// counts alone ("14 of 52"), the narrowest form, are never broken.
void UiEffectsFiles::labelsStayInsideTheBar()
{
    QFETCH(int, language);
    QFETCH(int, windowWidth);
    QFETCH(bool, oneLine);
    QVERIFY(UiTest::click("sideButtonSettings"));
    QVERIFY(UiTest::chooseComboBoxItem("settingsLanguageCombo", language));
    QVERIFY(UiTest::waitStored("main/translatorIndex", language));
    QVERIFY(UiTest::click("sideButtonEffects"));
    // A width of 0 sets the window to its minimum width.
    UiTest::window()->setWidth(windowWidth > 0 ? windowWidth : UiTest::window()->minimumWidth());
    UiTest::waitGeometrySettled();
    QQuickItem *bar = UiTest::item("effectsTopToolBar");
    QTRY_VERIFY(bar->isVisible());
    QQuickItem *selected = UiTest::item("selectedEffectsLabel");
    // The 0.5 allows for fractional layout positions.
    QVERIFY2(selected->x() + selected->width() <= bar->width() + 0.5,
             qPrintable(QStringLiteral("%1 + %2 > %3").arg(selected->x()).arg(selected->width()).arg(bar->width())));
    for (const char *name : {"memoryFillLabel", "selectedEffectsLabel"}) {
        QQuickItem *label = UiTest::item(name);
        QVERIFY2(!label->property("truncated").toBool(), name);
        QVERIFY2(label->property("lineCount").toInt() <= (oneLine ? 1 : 2), name);
    }
    // A label text without a colon is the counts-only form, which must stay on one line.
    if (!selected->property("text").toString().contains(':'))
        QCOMPARE(selected->property("lineCount").toInt(), 1);
    for (const char *name : {"effectsNewButton", "effectsOpenButton", "effectsSaveButton", "effectsSaveAsButton",
                             "effectsImportButton", "effectsWriteButton"}) {
        const qreal width = UiTest::item(name)->width();
        // Each tool bar button must stay between 36 and 48 wide in every language and width.
        QVERIFY2(width >= 36 && width <= 48, name);
    }
}

PV_UI_TEST_MAIN(UiEffectsFiles)
#include "ui_effectsfiles.moc"
