/*
 * Tests what the program does when its window is closed while effect lists for generation 1 and 2
 * are marked edited, under each exit policy stored in AppSettings. Each case sets the policy,
 * fakes the edited lists through AppGlobalVaribles, queues a close, then answers the AppDialog
 * questions and the "Save as" file dialog by object name. The number of quit requests seen by
 * UiTest is the main outcome: a case expects it either unchanged or exactly one higher than the
 * baseline taken in cleanup(). Files on disk and the edited flags afterwards confirm which saves
 * really happened.
 */
#include "appglobalvaribles.h"
#include "listfiletexts.h"
#include "uitest.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

// Closing the window with unsaved effect lists, under each of the three
// "Effect list changes" choices. The program's request to end is counted
// (UiTest::quitRequests) so each case can look at what followed.
class UiCheckerSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void askSaveUntitledFirstThenCancelSecond();
    void askSaveCancelOrEscapeAtTheFirstQuestion_data();
    void askSaveCancelOrEscapeAtTheFirstQuestion();
    void askSaveCancelledSaveAsEndsTheChain();
    void askSaveWithFilesSavesAndEnds();
    void askSaveDontSaveBothEnds();
    void askSaveFailedSaveKeepsTheListAndTheProgram();
    void autosaveUntitledListsIntoDocuments();
    void autosaveThatFailsKeepsTheProgramOpen_data();
    void autosaveThatFailsKeepsTheProgramOpen();
    void nothingDropsTheChangesAndEnds();

private:
    // The setting is shared by all cases and is not reset in cleanup(), so every case writes it
    // first.
    static void setPolicy(int policy) { UiTest::singleton("AppSettings")->setProperty("saveEffectListFileAtExitProgram", policy); }
    static void editLists(bool gen1, bool gen2, const QString &file1 = QString(), const QString &file2 = QString())
    {
        // File names are set before the edited flags, so any reaction to an edited flag already
        // sees the matching file; an empty name makes the question say "untitled".
        AppGlobalVaribles *g = AppGlobalVaribles::Instance();
        g->setEffectListFileGen1(file1);
        g->setEffectListFileGen2(file2);
        g->setEffectListEditedGen1(gen1);
        g->setEffectListEditedGen2(gen2);
        // The current list's flag follows generation 1 only.
        g->setCurrentEffectListEdited(gen1);
    }
    // Asks the window to close, as the system's close does.
    static void requestClose() { QMetaObject::invokeMethod(UiTest::window(), "close", Qt::QueuedConnection); }
    // Reads the text shown in the dialog, which each case compares with the exact expected string.
    static QString dialogMessage() { return UiTest::find("appDialogMessage")->property("text").toString(); }
    static QString question(int generation, const QString &name)
    {
        // Builds the exact question text; the name is given without extension, e.g. question(2,
        // "second") names "second.kvx" and "Effects generation: 2".
        return QStringLiteral("Save effect list before exiting program?\nFile name: %1.kvx\nEffects generation: %2")
            .arg(name)
            .arg(generation);
    }
    // Gives a file URL in the test's temporary folder, e.g. fileUrl("mine.kvx") is the URL of
    // <temporary folder>/mine.kvx.
    static QString fileUrl(const QString &name) { return QUrl::fromLocalFile(UiTest::temporaryFolder() + "/" + name).toString(); }
    // The message of a save that failed, with the file and the system's reason.
    static QString saveError(const QString &fileUrl, const QString &reason)
    {
        // The expected error text uses the local path, so the URL is converted back first.
        return ListFileTexts::saveError(QUrl(fileUrl).toLocalFile(), reason);
    }

    // Quit requests counted before the running case; each case compares against it rather than
    // against zero.
    int m_quits = 0;
};

void UiCheckerSave::initTestCase()
{
    QVERIFY(UiTest::start());
}

void UiCheckerSave::cleanup()
{
    UiTest::closeAllPopups();
    // Taking the baseline after every case keeps a quit requested by one case from being counted
    // in the next.
    m_quits = UiTest::quitRequests();
    // Clears both lists and their files so that leftover edits do not raise questions in the next
    // case.
    editLists(false, false);
}

void UiCheckerSave::askSaveUntitledFirstThenCancelSecond()
{
    setPolicy(1);
    editLists(true, true);
    requestClose();
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(dialogMessage(), question(1, "untitled"));
    QCOMPARE(UiTest::find("appDialogTitle")->property("text").toString(), QStringLiteral("Question"));
    QVERIFY(UiTest::click("appDialogButtonSave"));

    // No file yet: "Save as", then the second generation's question.
    QObject *saveAs = UiTest::find("exitCheckerSaveAsDialog");
    QVERIFY(saveAs);
    QVERIFY(UiTest::acceptFileDialog("exitCheckerSaveAsDialog", QUrl(fileUrl("first"))));
    QCOMPARE(saveAs->property("title").toString(), QStringLiteral("Save as"));
    QCOMPARE(saveAs->property("nameFilters").toStringList(), QStringList{"Pedalvault, effects list (*.kvx)"});
    QVERIFY(QFile::exists(UiTest::temporaryFolder() + "/first.kvx"));
    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    QCOMPARE(g->effectListFileGen1(), fileUrl("first.kvx"));
    // Only generation 1 is saved at this point, so only its flag is cleared.
    QVERIFY(!g->effectListEditedGen1());

    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(dialogMessage(), question(2, "untitled"));
    // Cancelling at the second question ends the exit without a quit, while the save already made
    // stays.
    QVERIFY(UiTest::click("appDialogButtonCancel"));
    QVERIFY(UiTest::waitClosed(dialog));
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(UiTest::quitRequests(), m_quits);
    // The list not saved stays marked.
    QVERIFY(g->effectListEditedGen2());
}

void UiCheckerSave::askSaveCancelOrEscapeAtTheFirstQuestion_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void UiCheckerSave::askSaveCancelOrEscapeAtTheFirstQuestion()
{
    QFETCH(bool, escape);
    setPolicy(1);
    editLists(true, true, fileUrl("mine.kvx"));
    requestClose();
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(dialogMessage(), question(1, "mine"));
    if (escape)
        UiTest::keyClick(Qt::Key_Escape);
    else
        QVERIFY(UiTest::click("appDialogButtonCancel"));
    QVERIFY(UiTest::waitClosed(dialog));
    QVERIFY(UiTest::waitQuiet());
    // Checked after waitQuiet, so no further question may reopen the dialog after Cancel or
    // Escape.
    QVERIFY(!dialog->property("visible").toBool());
    QCOMPARE(UiTest::quitRequests(), m_quits);
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen1());
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen2());
    QVERIFY(!QFile::exists(UiTest::temporaryFolder() + "/mine.kvx"));
}

void UiCheckerSave::askSaveCancelledSaveAsEndsTheChain()
{
    setPolicy(1);
    editLists(true, true);
    requestClose();
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QVERIFY(UiTest::click("appDialogButtonSave"));
    // Cancelling "Save as" ends the whole chain, so generation 2's question never comes.
    QVERIFY(UiTest::rejectFileDialog("exitCheckerSaveAsDialog"));
    QVERIFY(UiTest::waitQuiet());
    QVERIFY(!dialog->property("visible").toBool());
    QCOMPARE(UiTest::quitRequests(), m_quits);
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen1());
}

void UiCheckerSave::askSaveWithFilesSavesAndEnds()
{
    setPolicy(1);
    // Only generation 2 is edited and it already has a file, so one Save writes it with no file
    // dialog.
    editLists(false, true, QString(), fileUrl("second.kvx"));
    requestClose();
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    // Generation 1 has nothing to save: the first question is the second generation's.
    QCOMPARE(dialogMessage(), question(2, "second"));
    QVERIFY(UiTest::click("appDialogButtonSave"));
    // The quit arrives later through the event loop, so the count is polled until it rises by one.
    QTRY_COMPARE(UiTest::quitRequests(), m_quits + 1);
    QVERIFY(QFile::exists(UiTest::temporaryFolder() + "/second.kvx"));
    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    QVERIFY(!g->effectListEditedGen1() && !g->effectListEditedGen2() && !g->currentEffectListEdited());
}

void UiCheckerSave::askSaveDontSaveBothEnds()
{
    setPolicy(1);
    editLists(true, true);
    requestClose();
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    // "Don't Save" goes on to the next edited generation instead of ending.
    QVERIFY(UiTest::click("appDialogButtonDontSave"));
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(dialogMessage(), question(2, "untitled"));
    QVERIFY(UiTest::click("appDialogButtonDontSave"));
    QTRY_COMPARE(UiTest::quitRequests(), m_quits + 1);
    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    // The changes are dropped, so both flags are cleared even though nothing was written.
    QVERIFY(!g->effectListEditedGen1() && !g->effectListEditedGen2());
}

// A save that fails stops there: its error stays on screen, the list stays
// marked edited and the program keeps running.
void UiCheckerSave::askSaveFailedSaveKeepsTheListAndTheProgram()
{
    setPolicy(1);
    // The folder does not exist, so writing the list fails with the system's "No such file or
    // directory".
    const QString unwritable = QUrl::fromLocalFile(UiTest::temporaryFolder() + "/no such folder/list.kvx").toString();
    editLists(true, true, unwritable);
    requestClose();
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QVERIFY(UiTest::click("appDialogButtonSave"));
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(UiTest::find("appDialogTitle")->property("text").toString(), QStringLiteral("Error"));
    QCOMPARE(dialogMessage(), saveError(unwritable, "No such file or directory"));
    // The error must stay open with no quit, even after waiting.
    QVERIFY(UiTest::waitQuiet(1));
    QCOMPARE(UiTest::quitRequests(), m_quits);
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen1());
    QVERIFY(AppGlobalVaribles::Instance()->effectListEditedGen2());
}

void UiCheckerSave::autosaveUntitledListsIntoDocuments()
{
    setPolicy(0);
    // Old autosave files are removed first, so their presence afterwards shows that this exit
    // wrote them.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Pedalvault";
    QFile::remove(folder + "/autosave_gen1.kvx");
    QFile::remove(folder + "/autosave_gen2.kvx");
    editLists(true, true);
    requestClose();
    QTRY_COMPARE(UiTest::quitRequests(), m_quits + 1);
    // This policy saves untitled lists without asking, so no dialog is shown.
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    QVERIFY(QFile::exists(folder + "/autosave_gen1.kvx"));
    QVERIFY(QFile::exists(folder + "/autosave_gen2.kvx"));
    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    QVERIFY(!g->effectListEditedGen1() && !g->effectListEditedGen2() && !g->currentEffectListEdited());
}

void UiCheckerSave::autosaveThatFailsKeepsTheProgramOpen_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("saveAs"); // the file chosen after Save
    QTest::addColumn<bool>("ends");
    // Cancel and Escape keep the program open and the list edited.
    QTest::newRow("Cancel") << "Cancel" << QString() << false;
    QTest::newRow("Escape") << "Escape" << QString() << false;
    // "Don't Save" and a completed "Save as" both end the program; a cancelled "Save as" does not.
    QTest::newRow("Don't Save") << "DontSave" << QString() << true;
    QTest::newRow("Save elsewhere") << "Save" << "elsewhere.kvx" << true;
    QTest::newRow("Save elsewhere, dialog cancelled") << "Save" << QString() << false;
}

// The list's own file cannot be written at exit: the error stays with the
// question what to do, and the program ends only by the user's choice.
void UiCheckerSave::autosaveThatFailsKeepsTheProgramOpen()
{
    QFETCH(QString, answer);
    QFETCH(QString, saveAs);
    QFETCH(bool, ends);
    setPolicy(0);
    const QString unwritable = QUrl::fromLocalFile(UiTest::temporaryFolder() + "/removed folder/list.kvx").toString();
    // Only generation 2 is edited and its file sits in a missing folder, so the exit save under
    // this policy fails.
    editLists(false, true, QString(), unwritable);
    requestClose();
    QObject *dialog = UiTest::singleton("AppDialog");
    QVERIFY(UiTest::waitOpened(dialog));
    QCOMPARE(UiTest::find("appDialogTitle")->property("text").toString(), QStringLiteral("Error"));
    // The question names the whole path the save tried.
    QCOMPARE(dialogMessage(), saveError(unwritable, "No such file or directory") + "\n"
                                  + question(2, QUrl(unwritable).toLocalFile().chopped(4)));
    QCOMPARE(UiTest::quitRequests(), m_quits);
    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    QVERIFY(g->effectListEditedGen2());

    // The button's object name is built from the answer, e.g. "DontSave" gives
    // "appDialogButtonDontSave".
    if (answer == "Escape")
        UiTest::keyClick(Qt::Key_Escape);
    else
        QVERIFY(UiTest::click("appDialogButton" + answer));
    QVERIFY(UiTest::waitClosed(dialog));
    // Only the Save answer opens the file dialog, which each row either rejects or accepts.
    if (answer == "Save") {
        if (saveAs.isEmpty())
            QVERIFY(UiTest::rejectFileDialog("exitCheckerSaveAsDialog"));
        else
            QVERIFY(UiTest::acceptFileDialog("exitCheckerSaveAsDialog", QUrl(fileUrl(saveAs))));
    }
    // A row that ends the program must show the quit, a cleared flag and the new file when one was
    // chosen.
    if (ends) {
        QTRY_COMPARE(UiTest::quitRequests(), m_quits + 1);
        QVERIFY(!g->effectListEditedGen2());
        if (!saveAs.isEmpty())
            QVERIFY(QFile::exists(UiTest::temporaryFolder() + "/" + saveAs));
        return;
    }
    // The exit's question chain is over: nothing is pending.
    QCOMPARE(UiTest::questionsNotAtRest(), QStringList());
    // A cancelled "Save as" must leave its file dialog closed as well as the question.
    QVERIFY(!UiTest::find("exitCheckerSaveAsDialog")->property("isOpen").toBool());
    QVERIFY(!dialog->property("visible").toBool());
    QCOMPARE(UiTest::quitRequests(), m_quits);
    QVERIFY(g->effectListEditedGen2());
    // A failed save does not change the list's file.
    QCOMPARE(g->effectListFileGen2(), unwritable);
    QVERIFY(UiTest::window()->isVisible());
}

void UiCheckerSave::nothingDropsTheChangesAndEnds()
{
    // Under this policy no question is shown and no file is expected; the changes are discarded
    // and the program quits.
    setPolicy(2);
    editLists(true, true);
    requestClose();
    QTRY_COMPARE(UiTest::quitRequests(), m_quits + 1);
    QVERIFY(!UiTest::singleton("AppDialog")->property("visible").toBool());
    AppGlobalVaribles *g = AppGlobalVaribles::Instance();
    QVERIFY(!g->effectListEditedGen1() && !g->effectListEditedGen2() && !g->currentEffectListEdited());
    // The window stays open until the event loop ends.
    QVERIFY(UiTest::window()->isVisible());
}

PV_UI_TEST_MAIN(UiCheckerSave)
#include "ui_checkersave.moc"
