#include "appglobalvaribles.h"
#include "demoeffects.h"
#include "device.h"
#include "devicemanager.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "listfiletexts.h"
#include "patchbackuptestutil.h"
#include "pedaljobtexts.h"
#include "pedalconnection.h"
#include "quitguard.h"
#include "threadmanager.h"
#include "uitest.h"
#include "virtualmidibus.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>

#include <atomic>

using Kind = EmulatedPedal::MessageKind;

// The import that follows a pedal's connection, in a real window against an
// emulated G1 Four: a pedal that misses a few identity replies stays
// connected, and its import asks again for one it misses; an import held back while the user was busy waits for every
// dialog and message, never replaces a list opened or saved meanwhile without
// asking, asks once per connection; an autosave that fails before it keeps the
// list. Each function connects the pedal itself and leaves it unplugged.
class UiAutoImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void missedIdentityRepliesKeepThePedal_data();
    void missedIdentityRepliesKeepThePedal();
    void importAsksAgainForAnUnfitIdentityReply_data();
    void importAsksAgainForAnUnfitIdentityReply();
    void dialogActsOnTheListItWasOpenedFor();
    void heldImportAsksBeforeReplacingAList_data();
    void heldImportAsksBeforeReplacingAList();
    void importWaitsForEveryMessage_data();
    void importWaitsForEveryMessage();
    void importWaitsForTheSaveAsOfAQuestion();
    void oneConnectionOneQuestion();
    void failedAutosaveKeepsTheList_data();
    void failedAutosaveKeepsTheList();
    void importedListStaysOutOfTheUsersFile_data();
    void importedListStaysOutOfTheUsersFile();
    void importCutShortKeepsTheUsersFile_data();
    void importCutShortKeepsTheUsersFile();
    void editAutosavedBeforeAnImportIsKept();
    void declinedPedalReturns_data();
    void declinedPedalReturns();
    void secondPedalWaitsForTheQuestion();
    void twoPedalsShowTheChosenOnesFigures();
    void updateModeWriteThenRestart();
    void restartInTheOtherModeIsANewConnection();
    void anotherModelsMarksGoWithTheChoice();
    void damagedPedalListIsTold();
    void pedalRestoreIsTold_data();
    void pedalRestoreIsTold();

private:
    enum Policy { Autosave = 0, AskSave = 1, Nothing = 2 };

    static EffectModel *model() { return EffectManager::Instance()->effectModel(); }
    static AppGlobalVaribles *globals() { return AppGlobalVaribles::Instance(); }
    static QObject *dialog() { return UiTest::singleton("AppDialog"); }
    static bool dialogShown() { return dialog()->property("visible").toBool(); }
    static QString text(const char *name) { return UiTest::find(name)->property("text").toString(); }
    static QString url(const QString &name) { return QUrl::fromLocalFile(UiTest::temporaryFolder() + "/" + name).toString(); }
    static void setPolicy(Policy policy)
    {
        UiTest::singleton("AppSettings")->setProperty("saveEffectListFileAtExitProgram", int(policy));
    }
    static bool isOpen(const char *fileDialog) { return UiTest::find(fileDialog)->property("isOpen").toBool(); }
    static QStringList checkedNames() { return UiTest::checkedEffectNames(); }
    // The user's choice of `count` more effects; the frame marks the list edited.
    static void choose(int count);
    // A second-generation list file that checks `count` effects.
    static QStringList writeList(const QString &name, int count);

    // Plugs the G1 Four (again) and waits until the window shows it connected.
    void connectPedal();
    // The same, while the window is busy: waits until the pedal's row is
    // connected; the chosen model stays as it was.
    void connectPedalBehind();
    void plug();
    // The same, and its import with the list unedited: no question.
    void connectImported();
    void disconnectPedal();
    // Waits until the search has asked the pedal who it is in `scans` more scans.
    void waitScans(int scans);
    void waitImported(int reads);
    // A pedal just plugged in: shown connected, then imported.
    void waitConnectedAndImported(int reads);
    // A G1 Four as from the factory with the demonstration effects; null
    // when they could not be installed.
    static std::shared_ptr<EmulatedPedal> demoPedal();
    // Plugs a demonstration pedal (m_demoHandle, unplugged at the cleanup)
    // and waits until it is connected and imported.
    std::shared_ptr<EmulatedPedal> plugImportedDemoPedal();
    // Nothing was read from the pedal since `reads` imports and `usage` reads of its memory.
    void verifyNoImport(int reads, int usage);
    void answer(const char *button);
    // Ctrl+S on a list of no file (changed first where nobody has) asks for
    // one; the dialog is closed unused.
    void saveAsksForAFile();
    static QByteArray bytes(const QString &fileUrl);
    // Ctrl+O, the pedal connects while the dialog is open, ghosts.kvx opens
    // and "Pedal connected" asks; `reply` answers it.
    void openDuringAConnection(const char *reply);

    std::shared_ptr<EmulatedPedal> m_pedal;
    int m_handle = 0;
    bool m_plugged = false;
    int m_demoHandle = -1;
    std::unique_ptr<QSignalSpy> m_readWindow;
};

void UiAutoImport::initTestCase()
{
    QVERIFY(UiTest::start());
    m_readWindow.reset(new QSignalSpy(UiTest::singleton("ReadProgressWindow"), SIGNAL(opened())));
}

void UiAutoImport::init()
{
    setPolicy(AskSave);
    if (globals()->currentDeviceIndex() != DeviceManager::G1_Four)
        QVERIFY(UiTest::chooseModel(DeviceManager::G1_Four));
    QTRY_COMPARE(int(globals()->currentEffectGeneration()), 2);
    // Each case starts without a "No" of an earlier one.
    PedalConnection::Instance()->forgetDeclinesForTest();
    UiTest::resetEffectLists();
    for (int generation : {1, 2}) {
        globals()->setProperty(qPrintable(QStringLiteral("effectListFileGen%1").arg(generation)), QString());
        globals()->setProperty(qPrintable(QStringLiteral("effectListEditedGen%1").arg(generation)), false);
    }
    globals()->setCurrentEffectListFile(QString());
    globals()->setCurrentEffectListEdited(false);
}

void UiAutoImport::cleanup()
{
    UiTest::closeAllPopups();
    for (const char *name : {"effectsOpenDialog", "effectsSaveAsDialog", "exitCheckerSaveAsDialog",
                             "importCheckerSaveAsDialog"}) {
        if (isOpen(name))
            QVERIFY(UiTest::rejectFileDialog(name));
    }
    QVERIFY(UiTest::waitImportEnded());
    UiTest::closeAllPopups();
    if (m_demoHandle >= 0)
        UiTest::unplugPedal(m_demoHandle);
    m_demoHandle = -1;
    disconnectPedal();
    QCOMPARE(UiTest::questionsNotAtRest(), QStringList());
}

void UiAutoImport::choose(int count)
{
    for (int row = 0; row < model()->rowCount() && count > 0; ++row) {
        const QModelIndex index = model()->index(row, 0);
        if (model()->data(index, EffectModel::AvailableRole).toBool() && !model()->data(index, EffectModel::CheckedRole).toBool()) {
            QVERIFY(model()->setData(index, true, EffectModel::CheckedRole));
            --count;
        }
    }
    QCOMPARE(count, 0);
    QTRY_VERIFY(globals()->currentEffectListEdited());
}

QStringList UiAutoImport::writeList(const QString &name, int count)
{
    const bool edited = globals()->currentEffectListEdited();
    const QStringList before = checkedNames();
    choose(count);
    const QStringList names = checkedNames();
    if (EffectManager::Instance()->saveEffectListToFile(url(name), 2) != QLatin1String("Ok"))
        return {};
    // Back to the list as it was.
    UiTest::resetEffectLists();
    for (int row = 0; row < model()->rowCount(); ++row)
        if (before.contains(model()->data(model()->index(row, 0), EffectModel::NameRole).toString()))
            model()->setData(model()->index(row, 0), true, EffectModel::CheckedRole);
    globals()->setEffectListEditedGen2(edited);
    globals()->setCurrentEffectListEdited(edited);
    return names;
}

void UiAutoImport::plug()
{
    if (!m_pedal)
        m_pedal = UiTest::plugPedal(DeviceManager::G1_Four, true, &m_handle);
    else if (!m_plugged)
        UiTest::bus()->replug(m_handle);
    QVERIFY(m_pedal);
    m_plugged = true;
}

void UiAutoImport::connectPedal()
{
    plug();
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 10000);
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::G1_Four);
}

void UiAutoImport::connectPedalBehind()
{
    const int chosen = globals()->currentDeviceIndex();
    plug();
    Device *pedal = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four);
    QTRY_VERIFY_WITH_TIMEOUT(pedal->isConnected(), 10000);
    waitScans(1);
    QCOMPARE(globals()->currentDeviceIndex(), chosen);
}

void UiAutoImport::connectImported()
{
    QVERIFY(!globals()->currentEffectListEdited());
    const int reads = m_readWindow->count();
    connectPedal();
    waitImported(reads + 1);
    // The list now shows what the pedal holds.
    globals()->setEffectListEditedGen2(false);
    globals()->setCurrentEffectListEdited(false);
}

void UiAutoImport::disconnectPedal()
{
    if (m_plugged)
        UiTest::unplugPedal(m_handle);
    m_plugged = false;
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 10000);
}

void UiAutoImport::waitScans(int scans)
{
    const int asked = m_pedal->messageCount(Kind::Identity);
    QTRY_VERIFY_WITH_TIMEOUT(m_pedal->messageCount(Kind::Identity) >= asked + 2 * scans, 10000 * scans);
}

void UiAutoImport::waitImported(int reads)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_readWindow->count(), reads, 10000);
    QVERIFY(UiTest::waitImportEnded());
    QVERIFY2(!dialogShown(), qPrintable(text("appDialogMessage")));
}

void UiAutoImport::waitConnectedAndImported(int reads)
{
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 10000);
    waitImported(reads);
}

std::shared_ptr<EmulatedPedal> UiAutoImport::demoPedal()
{
    auto pedal = std::make_shared<EmulatedPedal>(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    pedal->seedFactoryFiles();
    if (DemoEffects::install(*pedal) != QLatin1String("ok"))
        return nullptr;
    return pedal;
}

std::shared_ptr<EmulatedPedal> UiAutoImport::plugImportedDemoPedal()
{
    const std::shared_ptr<EmulatedPedal> pedal = demoPedal();
    if (!pedal)
        return nullptr;
    const int reads = m_readWindow->count();
    m_demoHandle = UiTest::bus()->plugPedal(pedal);
    waitConnectedAndImported(reads + 1);
    return pedal;
}

void UiAutoImport::verifyNoImport(int reads, int usage)
{
    QCOMPARE(m_readWindow->count(), reads);
    QCOMPARE(m_pedal->messageCount(Kind::FsUsage), usage);
}

void UiAutoImport::answer(const char *button)
{
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY(UiTest::click(QString("appDialogButton") + button));
    QVERIFY(UiTest::waitClosed(dialog()));
}

void UiAutoImport::saveAsksForAFile()
{
    // Save does nothing for a list nobody has changed: the user changes it first.
    if (!globals()->currentEffectListEdited())
        UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
    if (!globals()->currentEffectListEdited())
        UiTest::keyClick(Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(globals()->currentEffectListEdited());
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(UiTest::waitFileDialogOpened("effectsSaveAsDialog"));
    QVERIFY(UiTest::rejectFileDialog("effectsSaveAsDialog"));
}

QByteArray UiAutoImport::bytes(const QString &fileUrl)
{
    QFile file(QUrl(fileUrl).toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void UiAutoImport::openDuringAConnection(const char *reply)
{
    UiTest::keyClick(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(UiTest::waitFileDialogOpened("effectsOpenDialog"));
    connectPedal();
    // Held behind the dialog, so that the list it opens is one the import must ask about.
    QCOMPARE(PedalConnection::Instance()->importState(), PedalConnection::ImportHeld);
    QVERIFY(UiTest::acceptFileDialog("effectsOpenDialog", QUrl(url("ghosts.kvx"))));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Pedal connected"));
    answer(reply);
}

// ---------------------------------------------------------------------------

void UiAutoImport::missedIdentityRepliesKeepThePedal_data()
{
    QTest::addColumn<int>("misses");
    QTest::addColumn<bool>("stays");
    QTest::newRow("one scan") << 1 << true;
    QTest::newRow("two scans in a row") << 2 << true;
    QTest::newRow("three scans in a row") << 3 << false;
}

// The search asks the pedal who it is every scan; a busy machine makes it
// miss the reply now and then. An edited list: a new connection would ask
// before its import.
void UiAutoImport::missedIdentityRepliesKeepThePedal()
{
    QFETCH(int, misses);
    QFETCH(bool, stays);
    connectImported();
    choose(2);
    QSignalSpy connection(globals(), &AppGlobalVaribles::isDeviceConnectedChanged);
    QSignalSpy dialogs(dialog(), SIGNAL(opened()));
    const int reads = m_readWindow->count();
    const int usage = m_pedal->messageCount(Kind::FsUsage);

    for (int nth = 1; nth <= misses; ++nth)
        m_pedal->injectFault(EmulatedPedal::FaultKind::NoReply, Kind::Identity, nth);
    QTRY_VERIFY_WITH_TIMEOUT(m_pedal->pendingFaults() == 0, 8000 * misses);
    if (stays) {
        // A scan answered after the silence.
        waitScans(1);
        QCOMPARE(connection.count(), 0);
        QCOMPARE(dialogs.count(), 0);
        verifyNoImport(reads, usage);
        QCOMPARE(text("connectionLabel"), QStringLiteral("Connected"));
        QCOMPARE(checkedNames().size(), 2);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 10000);
    // Back as a new connection: asked about the edited list, then imported.
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 10000);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("Save effect list before import installed effects?\n"
                                                      "File name: untitled.kvx\nEffects generation: 2"));
    answer("DontSave");
    waitImported(reads + 1);
    QCOMPARE(dialogs.count(), 1);
}

// The import's own connection loses the pedal's identity reply (the search,
// stopped around the import, asks no more meanwhile): it asks again, and the
// list shows the effects the pedal holds.
void UiAutoImport::importAsksAgainForAnUnfitIdentityReply_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("reply lost") << int(EmulatedPedal::FaultKind::NoReply);
    QTest::newRow("another model's reply") << int(EmulatedPedal::FaultKind::WrongIdentity);
}

// The import's own question for the pedal's identity meets a reply lost, or
// one naming another model: asked again, it reads the pedal as the bar shows.
void UiAutoImport::importAsksAgainForAnUnfitIdentityReply()
{
    QFETCH(int, fault);
    const std::shared_ptr<EmulatedPedal> pedal = demoPedal();
    QVERIFY(pedal);
    // Armed on the worker's thread when the import reports its start, before it connects.
    std::atomic<bool> armed{false};
    QObject context;
    connect(ThreadManager::Instance(), &ThreadManager::readProgressSignal, &context,
            [&armed, pedal, fault](const QString &message, float) {
                if (message == QLatin1String("Preparation") && !armed.exchange(true))
                    pedal->injectFault(EmulatedPedal::FaultKind(fault), Kind::Identity, 1);
            },
            Qt::DirectConnection);
    const int reads = m_readWindow->count();
    const int handle = UiTest::bus()->plugPedal(pedal);
    const auto unplug = qScopeGuard([handle]() { UiTest::unplugPedal(handle); });
    waitConnectedAndImported(reads + 1);
    QVERIFY(armed);
    QCOMPARE(pedal->pendingFaults(), 0);
    QCOMPARE(text("connectionLabel"), QStringLiteral("Connected"));
    QCOMPARE(checkedNames().size(), DemoEffects::defaultCount);
}

// A save-as dialog of the first generation's list stays that list's while a
// pedal of the second generation connects; the pedal becomes the chosen
// model once the dialog is over, and its import follows.
void UiAutoImport::dialogActsOnTheListItWasOpenedFor()
{
    QVERIFY(UiTest::chooseModel(DeviceManager::MS_50G));
    QTRY_COMPARE(int(globals()->currentEffectGeneration()), 1);
    choose(1);
    const QStringList firstGeneration = checkedNames();
    UiTest::keyClick(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(UiTest::waitFileDialogOpened("effectsSaveAsDialog"));
    const int reads = m_readWindow->count();
    connectPedalBehind();
    QCOMPARE(int(globals()->currentEffectGeneration()), 1);
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(url("first.kvx"))));
    QTRY_COMPARE(globals()->currentDeviceIndex(), DeviceManager::G1_Four);
    QVERIFY(globals()->isDeviceConnected());

    QFile saved(QUrl(url("first.kvx")).toLocalFile());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(saved.readAll()).object();
    QCOMPARE(root.value("EffectGeneration").toInt(), 1);
    QStringList names = root.value("Effects").toObject().keys();
    names.sort();
    QCOMPARE(names, firstGeneration);
    QCOMPARE(globals()->effectListFileGen1(), url("first.kvx"));
    QVERIFY(!globals()->effectListEditedGen1());
    // The list shown is the pedal's, under no name of another list.
    waitImported(reads + 1);
    QVERIFY(globals()->effectListFileGen2().isEmpty());
    QVERIFY(globals()->currentEffectListFile().isEmpty());
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  untitled"));
}

void UiAutoImport::heldImportAsksBeforeReplacingAList_data()
{
    QTest::addColumn<QString>("action"); // what the user does in the dialog the pedal connects during
    QTest::addColumn<QString>("reply");  // to the question before the import; empty: no question
    QTest::newRow("list opened, kept") << "open" << "No";
    QTest::newRow("list opened, replaced") << "open" << "Yes";
    QTest::newRow("list saved, kept") << "save as" << "No";
    QTest::newRow("dialog cancelled") << "cancel" << "";
}

// Ctrl+O or Ctrl+Shift+S, the pedal connects while the dialog is open, then
// the dialog is answered.
void UiAutoImport::heldImportAsksBeforeReplacingAList()
{
    QFETCH(QString, action);
    QFETCH(QString, reply);
    const QStringList inFile = writeList("ghosts.kvx", 3);
    QCOMPARE(inFile.size(), 3);
    if (action == "save as")
        choose(2);
    const QStringList shown = checkedNames();
    const char *fileDialog = action == "save as" ? "effectsSaveAsDialog" : "effectsOpenDialog";
    UiTest::keyClick(action == "save as" ? Qt::Key_S : Qt::Key_O,
                     action == "save as" ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QVERIFY(UiTest::waitFileDialogOpened(fileDialog));
    const int reads = m_readWindow->count();
    connectPedal();
    const int usage = m_pedal->messageCount(Kind::FsUsage);
    waitScans(1);
    verifyNoImport(reads, usage);
    QVERIFY(!dialogShown());

    if (action == "cancel") {
        QVERIFY(UiTest::rejectFileDialog(fileDialog));
        // Nothing changed meanwhile: the import runs as on any connection.
        waitImported(reads + 1);
        return;
    }
    const QString file = action == "open" ? "ghosts.kvx" : "saved.kvx";
    QVERIFY(UiTest::acceptFileDialog(fileDialog, QUrl(url(file))));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Pedal connected"));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("G1 Four has connected. Replace the effect list \"%1\" with the "
                                                      "effects installed in the pedal?").arg(file));
    QVERIFY(UiTest::item("appDialogButtonYes")->isVisible());
    QVERIFY(UiTest::item("appDialogButtonNo")->isVisible());
    verifyNoImport(reads, usage);
    answer(reply.toLatin1().constData());
    if (reply == "Yes") {
        const QByteArray before = bytes(url(file));
        waitImported(reads + 1);
        QVERIFY(checkedNames().isEmpty()); // what the pedal holds
        QVERIFY(!globals()->currentEffectListEdited());
        saveAsksForAFile();
        QCOMPARE(bytes(url(file)), before);
        return;
    }
    waitScans(1);
    verifyNoImport(reads, usage);
    QVERIFY(!dialogShown());
    QCOMPARE(checkedNames(), action == "open" ? inFile : shown);
    QCOMPARE(globals()->currentEffectListFile(), url(file));
    QVERIFY(!globals()->currentEffectListEdited());
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  ") + QFileInfo(file).baseName());
}

void UiAutoImport::importWaitsForEveryMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::newRow("a list that cannot be read") << "File json format error";
    QTest::newRow("a write check") << "Еhe list of effects has not been changed";
}

// A message with only an Ok button is open when the pedal connects: it stays
// until the user closes it, then the import asks its own question.
void UiAutoImport::importWaitsForEveryMessage()
{
    QFETCH(QString, message);
    const bool listError = message.startsWith("File");
    if (listError) {
        choose(1);
        QFile empty(QUrl(url("empty.kvx")).toLocalFile());
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        UiTest::keyClick(Qt::Key_O, Qt::ControlModifier);
        answer("DontSave");
        QVERIFY(UiTest::waitFileDialogOpened("effectsOpenDialog"));
        connectPedal();
        QVERIFY(UiTest::acceptFileDialog("effectsOpenDialog", QUrl(url("empty.kvx"))));
    } else {
        // Marked edited, yet the choice is what the pedal holds: nothing to write.
        connectImported();
        globals()->setEffectListEditedGen2(true);
        globals()->setCurrentEffectListEdited(true);
        QVERIFY(UiTest::click("effectsWriteButton"));
        QVERIFY(UiTest::waitOpened(dialog()));
        disconnectPedal();
        connectPedal();
    }
    const int reads = m_readWindow->count();
    const int usage = m_pedal->messageCount(Kind::FsUsage);
    QVERIFY(UiTest::waitOpened(dialog()));
    waitScans(2);
    QVERIFY(dialogShown());
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Error"));
    QCOMPARE(text("appDialogMessage"), message);
    verifyNoImport(reads, usage);

    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Question"));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("Save effect list before import installed effects?\n"
                                                      "File name: untitled.kvx\nEffects generation: 2"));
    answer("DontSave");
    waitImported(reads + 1);
}

// The save-as dialog of the exit's save question holds the import back too.
void UiAutoImport::importWaitsForTheSaveAsOfAQuestion()
{
    choose(1);
    const int quits = UiTest::quitRequests();
    QMetaObject::invokeMethod(UiTest::window(), "close", Qt::QueuedConnection);
    answer("Save");
    QVERIFY(UiTest::waitFileDialogOpened("exitCheckerSaveAsDialog"));
    const int reads = m_readWindow->count();
    connectPedal();
    const int usage = m_pedal->messageCount(Kind::FsUsage);
    waitScans(2);
    QVERIFY(isOpen("exitCheckerSaveAsDialog"));
    QVERIFY(!dialogShown());
    verifyNoImport(reads, usage);

    QVERIFY(UiTest::rejectFileDialog("exitCheckerSaveAsDialog"));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("Save effect list before import installed effects?\n"
                                                      "File name: untitled.kvx\nEffects generation: 2"));
    answer("DontSave");
    waitImported(reads + 1);
    QCOMPARE(UiTest::quitRequests(), quits);
}

// The pedal is pulled out and plugged in again while its import's question
// is open: one question, one import.
void UiAutoImport::oneConnectionOneQuestion()
{
    choose(1);
    QSignalSpy dialogs(dialog(), SIGNAL(opened()));
    const int reads = m_readWindow->count();
    connectPedal();
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("Save effect list before import installed effects?\n"
                                                      "File name: untitled.kvx\nEffects generation: 2"));
    disconnectPedal();
    connectPedal();
    answer("DontSave");
    waitImported(reads + 1);
    waitScans(2);
    QCOMPARE(dialogs.count(), 1);
    QCOMPARE(m_readWindow->count(), reads + 1);
    QVERIFY(!dialogShown());
}

void UiAutoImport::failedAutosaveKeepsTheList_data()
{
    QTest::addColumn<bool>("byButton"); // the Import button, or the pedal connecting
    QTest::newRow("import button") << true;
    QTest::newRow("pedal connecting") << false;
}

// "Effect list changes:" on Autosave; the list's file cannot be written (its
// folder is gone) when the import wants it saved first.
void UiAutoImport::failedAutosaveKeepsTheList()
{
    QFETCH(bool, byButton);
    setPolicy(Autosave);
    if (byButton)
        connectImported();
    const QString folder = UiTest::temporaryFolder() + "/gone";
    QVERIFY(QDir().mkpath(folder));
    const QString file = QUrl::fromLocalFile(folder + "/list.kvx").toString();
    QCOMPARE(EffectManager::Instance()->saveEffectListToFile(file, 2), QStringLiteral("Ok"));
    globals()->setEffectListFileGen2(file);
    globals()->setCurrentEffectListFile(file);
    QVERIFY(QDir(folder).removeRecursively());
    choose(3);
    const QStringList chosen = checkedNames();
    const int reads = m_readWindow->count();
    if (byButton)
        QVERIFY(UiTest::click("effectsImportButton"));
    else
        connectPedal();
    const int usage = m_pedal->messageCount(Kind::FsUsage);

    QVERIFY(UiTest::waitOpened(dialog()));
    waitScans(1);
    QVERIFY(dialogShown());
    QCOMPARE(text("appDialogTitle"), QStringLiteral("Error"));
    QCOMPARE(text("appDialogMessage"), ListFileTexts::saveError(folder + "/list.kvx", "No such file or directory")
                                           + QStringLiteral("\nSave effect list before import installed effects?\n"
                                                            "File name: %1/list.kvx\nEffects generation: 2")
                                                 .arg(folder));
    for (const char *button : {"Save", "DontSave", "Cancel"})
        QVERIFY(UiTest::item(QString("appDialogButton") + button)->isVisible());
    verifyNoImport(reads, usage);
    QCOMPARE(checkedNames(), chosen);
    QVERIFY(globals()->currentEffectListEdited());
    QCOMPARE(globals()->currentEffectListFile(), file);
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  *list"));

    // Cancel keeps it all; the next connection asks again.
    answer("Cancel");
    QCOMPARE(checkedNames(), chosen);
    QVERIFY(globals()->currentEffectListEdited());
    verifyNoImport(reads, usage);
    QVERIFY(!QFile::exists(folder));
}

void UiAutoImport::importedListStaysOutOfTheUsersFile_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("changed"); // the user changes the list after saving it
    // "save": Ctrl+S; "back": dropped, back, and the save question answered Save;
    // "close": dropped, back, and the window closed
    QTest::addColumn<QString>("after");
    QTest::newRow("saved, then Ctrl+S") << int(AskSave) << false << "save";
    QTest::newRow("saved, back, Save answered") << int(AskSave) << false << "back";
    QTest::newRow("changed, Save answered, then Ctrl+S") << int(AskSave) << true << "save";
    QTest::newRow("changed, autosaved, back, closed") << int(Autosave) << true << "close";
}

// A list the user saved as a file, perhaps changed since, is replaced by the
// pedal's when the pedal connects. No later save writes the pedal's list into
// the user's file: neither Ctrl+S, nor the autosave before the next import,
// nor the one at the close; what autosave keeps goes beside it.
void UiAutoImport::importedListStaysOutOfTheUsersFile()
{
    QFETCH(int, policy);
    QFETCH(bool, changed);
    QFETCH(QString, after);
    setPolicy(Policy(policy));
    choose(2);
    const QString file = url("mine.kvx");
    QVERIFY(UiTest::click("effectsSaveAsButton"));
    QVERIFY(UiTest::acceptFileDialog("effectsSaveAsDialog", QUrl(file)));
    QTRY_COMPARE(globals()->currentEffectListFile(), file);
    QVERIFY(!globals()->currentEffectListEdited());
    if (changed)
        choose(1);
    const QStringList myEffects = checkedNames();

    int reads = m_readWindow->count();
    if (changed && policy == AskSave) {
        connectPedal();
        QVERIFY(UiTest::waitOpened(dialog()));
        QVERIFY(text("appDialogMessage").startsWith("Save effect list before import installed effects?"));
        answer("Save");
    } else {
        connectPedal();
    }
    waitImported(++reads);
    QVERIFY(checkedNames() != myEffects);
    // The pedal's list, which nobody has changed.
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  untitled"));
    // The user's list as the save before the import left it.
    const QByteArray mine = bytes(file);
    QStringList inFile = QJsonDocument::fromJson(mine).object().value("Effects").toObject().keys();
    inFile.sort();
    QStringList expected = myEffects;
    expected.sort();
    QCOMPARE(inFile, expected);

    if (after == "save") {
        saveAsksForAFile();
    } else if (after == "back") {
        choose(1);
        disconnectPedal();
        connectPedal();
        QVERIFY(UiTest::waitOpened(dialog()));
        QCOMPARE(text("appDialogMessage"), QStringLiteral("Save effect list before import installed effects?\n"
                                                          "File name: untitled.kvx\nEffects generation: 2"));
        answer("Save");
        QVERIFY(UiTest::waitFileDialogOpened("importCheckerSaveAsDialog"));
        QVERIFY(UiTest::rejectFileDialog("importCheckerSaveAsDialog"));
    } else {
        disconnectPedal();
        connectPedal();
        waitImported(++reads);
        choose(1);
        const int quits = UiTest::quitRequests();
        UiTest::window()->close();
        QTRY_COMPARE(UiTest::quitRequests(), quits + 1);
        const QString autosaved = globals()->effectListFileGen2();
        QVERIFY(autosaved.startsWith(EffectManager::Instance()->checkFolderExist(QString()) + "/autosave_gen2"));
        QVERIFY2(QFile::exists(QUrl(autosaved).toLocalFile()), qPrintable(autosaved));
    }
    QCOMPARE(bytes(file), mine);
}

void UiAutoImport::importCutShortKeepsTheUsersFile_data()
{
    QTest::addColumn<int>("policy");
    QTest::newRow("Autosave") << int(Autosave);
    QTest::newRow("Ask save") << int(AskSave);
}

// The user's mine.kvx is the list shown; the pedal connects and vanishes at
// the first file part of its import. What the import left belongs to no file
// and is nobody's change: the close writes nothing and asks nothing, and once
// the user changes the list, neither Ctrl+S nor the close puts it into mine.kvx.
void UiAutoImport::importCutShortKeepsTheUsersFile()
{
    QFETCH(int, policy);
    setPolicy(Policy(policy));
    writeList("mine.kvx", 3);
    const QString mine = url("mine.kvx");
    const QByteArray before = bytes(mine);
    UiTest::keyClick(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(UiTest::waitFileDialogOpened("effectsOpenDialog"));
    QVERIFY(UiTest::acceptFileDialog("effectsOpenDialog", QUrl(mine)));
    QTRY_COMPARE(text("bottomFileBox"), QStringLiteral("File:  mine"));

    plug();
    m_pedal->injectFault(EmulatedPedal::FaultKind::Disappear, Kind::ReadPart);
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY2(text("appDialogMessage").startsWith(PedalJobTexts::readCut.chopped(1)), qPrintable(text("appDialogMessage")));
    UiTest::keyClick(Qt::Key_Return);
    QVERIFY(UiTest::waitClosed(dialog()));
    QVERIFY(UiTest::waitImportEnded());
    QCOMPARE(globals()->currentEffectListFile(), QString());
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  untitled"));

    int quits = UiTest::quitRequests();
    QVERIFY2(UiTest::waitQuiet(), qPrintable(UiTest::notQuiet().join(", ")));
    UiTest::window()->close();
    QTRY_VERIFY2(UiTest::quitRequests() == quits + 1, qPrintable(UiTest::notQuiet().join(", ") + " " + text("appDialogMessage")));
    QVERIFY(!dialogShown());
    QCOMPARE(bytes(mine), before);
    // The test goes on, as the program does after its end here.
    QTRY_VERIFY(!QuitGuard::Instance()->isEnding());

    UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(text("bottomFileBox"), QStringLiteral("File:  *untitled"));
    saveAsksForAFile();
    quits = UiTest::quitRequests();
    UiTest::window()->close();
    if (policy == AskSave) {
        QVERIFY(UiTest::waitOpened(dialog()));
        QCOMPARE(text("appDialogMessage"), QStringLiteral("Save effect list before exiting program?\n"
                                                          "File name: untitled.kvx\nEffects generation: 2"));
        UiTest::keyClick(Qt::Key_Return);
        QVERIFY(UiTest::waitFileDialogOpened("exitCheckerSaveAsDialog"));
        QVERIFY(UiTest::rejectFileDialog("exitCheckerSaveAsDialog"));
    } else {
        QTRY_COMPARE(UiTest::quitRequests(), quits + 1);
        QVERIFY(!globals()->effectListFileGen2().isEmpty());
        QVERIFY(globals()->effectListFileGen2() != mine);
        QVERIFY(QFile::exists(QUrl(globals()->effectListFileGen2()).toLocalFile()));
    }
    QCOMPARE(bytes(mine), before);
}

// "Effect list changes:" on Autosave; the untitled list is edited when the
// pedal connects: the edit is autosaved, the pedal's list replaces it,
// untitled and unchanged, and once the user changes that (Ctrl+A) the close
// autosaves it elsewhere: the edit keeps its file.
void UiAutoImport::editAutosavedBeforeAnImportIsKept()
{
    setPolicy(Autosave);
    choose(3);
    QStringList edit = checkedNames();
    edit.sort();
    QStringList files;
    QObject context;
    connect(globals(), &AppGlobalVaribles::effectListFileGen2Changed, &context, [&files]() {
        if (!globals()->effectListFileGen2().isEmpty())
            files << globals()->effectListFileGen2();
    });
    const int reads = m_readWindow->count();
    connectPedal();
    waitImported(reads + 1);
    QCOMPARE(files.size(), 1);
    const QByteArray autosaved = bytes(files.first());
    QStringList inFile = QJsonDocument::fromJson(autosaved).object().value("Effects").toObject().keys();
    inFile.sort();
    QCOMPARE(inFile, edit);
    QCOMPARE(text("bottomFileBox"), QStringLiteral("File:  untitled"));

    UiTest::keyClick(Qt::Key_A, Qt::ControlModifier);
    QTRY_COMPARE(text("bottomFileBox"), QStringLiteral("File:  *untitled"));
    QStringList all = checkedNames();
    all.sort();
    const int quits = UiTest::quitRequests();
    UiTest::window()->close();
    QTRY_COMPARE(UiTest::quitRequests(), quits + 1);
    QCOMPARE(files.size(), 2);
    QVERIFY(files.at(1) != files.at(0));
    QCOMPARE(bytes(files.first()), autosaved);
    inFile = QJsonDocument::fromJson(bytes(files.at(1))).object().value("Effects").toObject().keys();
    inFile.sort();
    QCOMPARE(inFile, all);
}

void UiAutoImport::declinedPedalReturns_data()
{
    QTest::addColumn<bool>("holdLapses");
    QTest::newRow("back at once") << false;
    QTest::newRow("back after the hold") << true;
}

// "No" to replacing the opened list holds for that pedal while it drops and
// comes back soon: nothing is read and nothing asked. A return after longer
// is a new connection, which asks again; it never imports over the list.
void UiAutoImport::declinedPedalReturns()
{
    QFETCH(bool, holdLapses);
    const QStringList inFile = writeList("ghosts.kvx", 3);
    const QByteArray before = bytes(url("ghosts.kvx"));
    openDuringAConnection("No");
    const int reads = m_readWindow->count();
    const int usage = m_pedal->messageCount(Kind::FsUsage);
    // The hold is measured on a clock of the test's own, put forward by hand.
    qint64 now = 0;
    PedalConnection::Instance()->setClockForTest([&now]() { return now; });
    auto clock = qScopeGuard([] { PedalConnection::Instance()->setClockForTest({}); });
    disconnectPedal();
    if (holdLapses)
        now += 10000; // the hold of a "No": 10 s
    connectPedal();
    if (holdLapses) {
        QVERIFY(PedalConnection::Instance()->importState() != PedalConnection::NoImport);
        QVERIFY(UiTest::waitOpened(dialog()));
        QCOMPARE(text("appDialogTitle"), QStringLiteral("Pedal connected"));
        answer("No");
    }
    waitScans(2);
    verifyNoImport(reads, usage);
    QVERIFY(!dialogShown());
    QCOMPARE(checkedNames(), inFile);
    QCOMPARE(globals()->currentEffectListFile(), url("ghosts.kvx"));
    QCOMPARE(bytes(url("ghosts.kvx")), before);
}

// A second pedal connects while the first one's save question is open: the
// chosen model stays; the answer imports the pedal it was asked for, and the
// second pedal's turn comes after.
void UiAutoImport::secondPedalWaitsForTheQuestion()
{
    choose(1);
    const int imports = m_readWindow->count();
    connectPedal();
    QVERIFY(UiTest::waitOpened(dialog()));
    const QString question = text("appDialogMessage");
    QVERIFY(question.startsWith("Save effect list before import installed effects?"));
    int second = 0;
    std::shared_ptr<EmulatedPedal> other = UiTest::plugPedal(DeviceManager::MS_50G, true, &second);
    QVERIFY(other);
    auto unplug = qScopeGuard([second] { UiTest::unplugPedal(second); });
    QTRY_VERIFY_WITH_TIMEOUT(DeviceManager::Instance()->getDeviceByNumber(DeviceManager::MS_50G)->isConnected(), 10000);
    waitScans(1);
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::G1_Four);
    QCOMPARE(int(globals()->currentEffectGeneration()), 2);
    QVERIFY(dialogShown());
    QCOMPARE(text("appDialogMessage"), question);
    // What a pedal was asked besides who it is and its mode: an import's reads.
    auto reads = [](const std::shared_ptr<EmulatedPedal> &pedal) {
        return pedal->messageCount(Kind::Any) - pedal->messageCount(Kind::Identity)
                - pedal->messageCount(Kind::ModeQuery);
    };
    const int otherRead = reads(other);
    const int read = reads(m_pedal);

    // What each pedal had been asked when the MS-50G became the chosen model.
    int readAtSwitch = -1;
    int otherReadAtSwitch = -1;
    QObject context;
    connect(globals(), &AppGlobalVaribles::currentDeviceIndexChanged, &context, [&]() {
        if (globals()->currentDeviceIndex() == DeviceManager::MS_50G && readAtSwitch < 0) {
            readAtSwitch = reads(m_pedal);
            otherReadAtSwitch = reads(other);
        }
    });
    QSignalSpy questions(dialog(), SIGNAL(opened()));
    answer("DontSave");
    // The G1 Four's import, then the MS-50G's. That one replaces the first
    // generation's list, which holds nothing to save: it asks nothing, and
    // the list the first import left stays as it is.
    QTRY_COMPARE_WITH_TIMEOUT(globals()->currentDeviceIndex(), DeviceManager::MS_50G, 10000);
    QVERIFY(readAtSwitch > read);
    QCOMPARE(otherReadAtSwitch, otherRead);
    waitImported(imports + 2);
    QVERIFY(reads(other) > otherRead);
    QCOMPARE(int(globals()->currentEffectGeneration()), 1);
    QCOMPARE(questions.count(), 0);
    QVERIFY(!globals()->effectListEditedGen2());
    QVERIFY(globals()->effectListFileGen2().isEmpty());
}

// A G1 Four connected and imported, then an MS-50G: the MS-50G is chosen as
// it connects and stays chosen while the G1 Four stays, and every figure is
// its own: not in normal mode, the gauge and the pages of its first-generation
// list against its own memory.
void UiAutoImport::twoPedalsShowTheChosenOnesFigures()
{
    connectImported();
    QVERIFY(globals()->isNormalMode());
    int second = 0;
    std::shared_ptr<EmulatedPedal> other = UiTest::plugPedal(DeviceManager::MS_50G, true, &second);
    QVERIFY(other);
    auto unplug = qScopeGuard([second] { UiTest::unplugPedal(second); });
    QTRY_COMPARE_WITH_TIMEOUT(globals()->currentDeviceIndex(), DeviceManager::MS_50G, 10000);
    QVERIFY(UiTest::waitImportEnded());
    QVERIFY(!dialogShown());
    QVERIFY(globals()->isDeviceConnected());
    QVERIFY(!globals()->isNormalMode());
    choose(3);
    // The figures as the bars show them, and what they must be for the MS-50G.
    auto shown = []() {
        return QStringList{UiTest::find("memoryGauge")->property("value").toString(), text("bottomPages"),
                           text("connectionLabel")};
    };
    auto own = []() {
        const double pages = model()->checkedEffectsPageSize();
        const double capacity = DeviceManager::Instance()->currentFsPageSize();
        return QString::number(qRound(1000 * pages / capacity) / 10.0);
    };
    QTRY_COMPARE(shown().at(0), own());
    QTRY_VERIFY2(text("bottomPages").contains(QString::number(model()->checkedEffectsPageSize()) + "/"
                                          + QString::number(DeviceManager::Instance()->currentFsPageSize())),
             qPrintable(text("bottomPages")));
    const QStringList together = shown();
    // Several scans later, with both still there, nothing has moved.
    waitScans(2);
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::MS_50G);
    QCOMPARE(shown(), together);

    // The G1 Four goes: the MS-50G's figures stay as they were.
    UiTest::unplugPedal(m_handle);
    m_plugged = false;
    QTRY_VERIFY_WITH_TIMEOUT(!DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four)->isConnected(), 10000);
    QVERIFY(globals()->isDeviceConnected());
    QVERIFY(!globals()->isNormalMode());
    QTRY_COMPARE(shown(), together);
}

// A G1 Four imported with updates offered restarts in firmware-update mode
// and is written as a whole image; it restarts in normal mode, and the user
// cancels the import's save question. The view shows what the write left:
// the effects written, nothing offered for update, their pages counted; a
// write then finds nothing to change and asks nothing of the pedal.
void UiAutoImport::updateModeWriteThenRestart()
{
    const int reads = m_readWindow->count();
    const std::shared_ptr<EmulatedPedal> pedal = plugImportedDemoPedal();
    QVERIFY(pedal && !QTest::currentTestFailed());
    const int handle = m_demoHandle;
    QVERIFY(model()->forUpdateEffectsCountOnline() > 0);
    // A power cycle in the other mode, each long enough for the search to see it.
    auto restart = [&](EmulatedPedal::Mode mode) {
        UiTest::unplugPedal(handle);
        QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 10000);
        pedal->restart(mode);
        UiTest::bus()->replug(handle);
        QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 10000);
    };
    restart(EmulatedPedal::Mode::FirmwareUpdate);
    QVERIFY(!globals()->isNormalMode());
    choose(2);
    const QStringList written = checkedNames();
    UiTest::keyClick(Qt::Key_W, Qt::ControlModifier);
    QObject *window = UiTest::singleton("WriteProgressWindow");
    QTRY_COMPARE(window->property("message").toString(), QStringLiteral("Completed, restart your device"));
    QVERIFY(UiTest::click("writeProgressWindowOk"));
    QVERIFY(UiTest::waitClosed(window));

    restart(EmulatedPedal::Mode::Normal);
    QVERIFY(globals()->isNormalMode());
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY(text("appDialogMessage").startsWith("Save effect list before import installed effects?"));
    answer("Cancel");
    QVERIFY(UiTest::waitImportEnded());
    QCOMPARE(m_readWindow->count(), reads + 1);
    QCOMPARE(checkedNames(), written);
    QCOMPARE(model()->forUpdateEffectsCountOnline(), 0);
    QCOMPARE(model()->forUploadEffectsCountOnline(), 0);
    QCOMPARE(model()->forDeleteEffectsCountOnline(), 0);
    int pages = 0;
    for (int row = 0; row < model()->rowCount(); ++row)
        if (model()->data(model()->index(row, 0), EffectModel::CheckedRole).toBool())
            pages += int(model()->currentEffectFile(row)->pageSize());
    QCOMPARE(model()->checkedEffectsPageSizeOnline(), pages);
    QTRY_VERIFY2(text("bottomPages").contains(QStringLiteral("%1/%2").arg(pages).arg(
                     DeviceManager::Instance()->currentFsPageSizeOnline())),
                 qPrintable(text("bottomPages")));

    // What the pedal was asked besides the search's questions.
    auto commands = [&pedal]() {
        return pedal->messageCount(Kind::Any) - pedal->messageCount(Kind::Identity)
                - pedal->messageCount(Kind::ModeQuery);
    };
    const int asked = commands();
    UiTest::keyClick(Qt::Key_W, Qt::ControlModifier);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogMessage"), QStringLiteral("Еhe list of effects has not been changed"));
    answer("Ok");
    QCOMPARE(commands(), asked);
}

// The imported pedal restarts in the other mode with its ports away too
// briefly for a scan to see: the changed mode shows that it went and came
// back. The window follows its mode, and back in normal mode the pedal is
// imported again, as at any connection.
void UiAutoImport::restartInTheOtherModeIsANewConnection()
{
    connectImported();
    QVERIFY(globals()->isNormalMode());
    const int reads = m_readWindow->count();
    QSignalSpy disconnections(DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four),
                              SIGNAL(isConnectedChanged()));
    m_pedal->restart(EmulatedPedal::Mode::FirmwareUpdate);
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isNormalMode(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 10000);
    QVERIFY(disconnections.count() >= 2);
    QVERIFY(UiTest::waitImportEnded());
    QCOMPARE(m_readWindow->count(), reads);

    m_pedal->restart(EmulatedPedal::Mode::Normal);
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isNormalMode(), 10000);
    waitImported(reads + 1);
    QVERIFY(globals()->isDeviceConnected());
    QCOMPARE(text("connectionLabel"), QStringLiteral("Connected"));
}

// A G1 Four imported, the user's choice added, then a B1 Four (the same
// generation's list) connects and is chosen; its import's save question is
// cancelled. The list shows no mark of the G1 Four's pedal under the B1 Four:
// the choice stays, every effect counts as not in the pedal, and the pedal's
// contents count as unknown.
void UiAutoImport::anotherModelsMarksGoWithTheChoice()
{
    const int reads = m_readWindow->count();
    QVERIFY(plugImportedDemoPedal() && !QTest::currentTestFailed());
    QVERIFY(PedalConnection::Instance()->pedalContentsKnown());
    choose(1);
    const QStringList chosen = checkedNames();
    QCOMPARE(chosen.size(), DemoEffects::defaultCount + 1);
    const auto marked = []() {
        QStringList rows;
        for (int row = 0; row < model()->rowCount(); ++row) {
            const QModelIndex index = model()->index(row, 0);
            if (!model()->data(index, EffectModel::FileNameInDeviceRole).toString().isEmpty()
                || !model()->data(index, EffectModel::VersionInDeviceRole).toString().isEmpty()
                || model()->data(index, EffectModel::VersionUpdateAvailableRole).toBool())
                rows << model()->data(index, EffectModel::NameRole).toString();
        }
        return rows;
    };
    QCOMPARE(marked().size(), DemoEffects::defaultCount);

    int second = 0;
    std::shared_ptr<EmulatedPedal> other = UiTest::plugPedal(DeviceManager::B1_Four, true, &second);
    QVERIFY(other);
    auto unplugOther = qScopeGuard([second] { UiTest::unplugPedal(second); });
    QTRY_COMPARE_WITH_TIMEOUT(globals()->currentDeviceIndex(), DeviceManager::B1_Four, 10000);
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY(text("appDialogMessage").startsWith("Save effect list before import installed effects?"));
    answer("Cancel");
    QVERIFY(UiTest::waitImportEnded());
    QCOMPARE(m_readWindow->count(), reads + 1);
    QCOMPARE(int(globals()->currentEffectGeneration()), 2);
    QCOMPARE(marked(), QStringList());
    QCOMPARE(checkedNames(), chosen);
    QCOMPARE(model()->forUpdateEffectsCountOnline(), 0);
    QCOMPARE(model()->forDeleteEffectsCountOnline(), 0);
    QVERIFY(!PedalConnection::Instance()->pedalContentsKnown());
}

// A pedal whose effect list is all zero bytes: its import deletes nothing,
// shows the effects it holds and says so.
void UiAutoImport::damagedPedalListIsTold()
{
    const std::shared_ptr<EmulatedPedal> pedal = demoPedal();
    QVERIFY(pedal);
    pedal->setFile("FLST_SEQ.ZT2", QByteArray(8502, '\0'));
    const QStringList files = pedal->fileNames();
    const int reads = m_readWindow->count();
    const int handle = UiTest::bus()->plugPedal(pedal);
    const auto unplug = qScopeGuard([handle]() { UiTest::unplugPedal(handle); });
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_readWindow->count(), reads + 1, 10000);
    QVERIFY(UiTest::waitImportEnded());
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogMessage"),
             QStringLiteral("The pedal's effect list is damaged, so the import deleted no effect from the pedal and "
                            "shows the effects it holds as the catalog knows them. The next write puts the pedal's "
                            "effect list right."));
    answer("Ok");
    QCOMPARE(pedal->messageCount(Kind::DeleteFile), 0);
    QCOMPARE(pedal->fileNames(), files);
    QCOMPARE(checkedNames().size(), DemoEffects::defaultCount);
    QVERIFY(model()->pedalListFileNeedsRewrite());
}

void UiAutoImport::pedalRestoreIsTold_data()
{
    QTest::addColumn<bool>("good");
    QTest::newRow("a record of the pedal") << true;
    QTest::newRow("a damaged record") << false;
}

// An MS-50G that an interrupted import left changed connects: the user is told
// whether it was put back before its import.
void UiAutoImport::pedalRestoreIsTold()
{
    QFETCH(bool, good);
    auto pedal = std::make_shared<EmulatedPedal>(PedalProfile::fromCatalog(DeviceManager::MS_50G));
    const QByteArray own = pedal->patch(49);
    pedal->setCurrentProgram(49);
    const PedalPatchBackup backup(QStringLiteral("MS-50G"));
    const auto removeKept = qScopeGuard([]() { QDir(PedalPatchBackup::folder()).removeRecursively(); });
    if (good)
        QVERIFY(backup.save({12, PatchBackupTest::patchMessage(pedal->profile().id, own)}));
    else
        QVERIFY(PatchBackupTest::plantRecord(backup, "{\"model\": \"MS-50G\", \"program\": 12, \"patch\": \"f0\"}"));
    const int reads = m_readWindow->count();
    const int handle = UiTest::bus()->plugPedal(pedal);
    const auto unplug = qScopeGuard([handle]() { UiTest::unplugPedal(handle); });
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(text("appDialogMessage"),
             good ? QStringLiteral("The MS-50G is put back as it was before the import that was cut short: its own "
                                   "patch and program are restored.")
                  : QStringLiteral("The MS-50G could not be put back as it was: what was kept of its own patch and "
                                   "program is damaged, so program 50 still holds a test patch. The damaged record "
                                   "is kept as %1.")
                        .arg(QDir::toNativeSeparators(backup.filePath() + ".damaged")));
    QCOMPARE(pedal->currentProgram(), good ? 12 : 49);
    answer("Ok");
    // Its import follows once the message is read.
    waitImported(reads + 1);
    QVERIFY(!backup.exists());
}

PV_UI_TEST_MAIN(UiAutoImport)
#include "ui_autoimport.moc"
