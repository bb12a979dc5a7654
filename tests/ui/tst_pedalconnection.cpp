// What happens when a pedal connects or goes, without a window: the model
// chosen, the connection and mode shown, the import that follows and what
// holds it back (a dialog, a request waiting, a job, a "No" and its hold, the
// end of the program), and whether the list shows what the pedal holds. The
// pedal's reports reach DeviceManager as the search's do; the questions and
// the import are answered as the window would.
#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "effectlistowner.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "pedalconnection.h"
#include "quitguard.h"

#include <QtTest>

#include <memory>

using DN = DeviceManager::DeviceNumber;

// How long a "No" holds for a pedal that went: 10 s, written out here so that
// a change of the program's own constant shows.
constexpr qint64 declineHoldMs = 10000;

class TestPedalConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void userIsBusyWhileADialogIsOpenOrWaits();
    void modeShownIsTheChosenPedals_data();
    void modeShownIsTheChosenPedals();
    void pedalConnectingWhileBusyIsChosenAfter_data();
    void pedalConnectingWhileBusyIsChosenAfter();
    void connectionOfTheChosenModelIsImported();
    void heldImportAsksBeforeReplacingAList_data();
    void heldImportAsksBeforeReplacingAList();
    void declinedPedalReturns_data();
    void declinedPedalReturns();
    void twoPedalsKeepTheChosenOne();
    void dropDuringAQuestion_data();
    void dropDuringAQuestion();
    void contentsKnownAfterImportsAndWrites_data();
    void contentsKnownAfterImportsAndWrites();
    void otherPedalsMarksGoWithoutAnEdit_data();
    void otherPedalsMarksGoWithoutAnEdit();
    void updateModeWriteThenRestart();
    void quitWhileAnImportIsHeld();
    void restoreReportIsToldBeforeTheImport();

private:
    static AppGlobalVaribles *globals() { return AppGlobalVaribles::Instance(); }
    static DeviceManager *devices() { return DeviceManager::Instance(); }
    static Device *record(DN model) { return devices()->getDeviceByNumber(model); }
    // As the search reports it: the scan writes the mode, then the report comes.
    static void plug(DN model, bool normalMode = true)
    {
        record(model)->setIsNormalMode(normalMode);
        devices()->deviceConnected(model);
    }
    static void unplug(DN model) { devices()->deviceDisconnected(model); }
    // The window's import after importDue: it reads the pedal and its save
    // question chain ends.
    void runImport(DN model, bool ok = true)
    {
        m_connection->importEnded(int(model), ok);
        m_connection->importOver();
    }
    // Lets the queued turn of the connection run.
    static void settle() { QCoreApplication::processEvents(); }

    std::unique_ptr<PedalConnection> m_connection;
    std::unique_ptr<QSignalSpy> m_imports;
    std::unique_ptr<QSignalSpy> m_replaceQuestions;
    qint64 m_now = 0;
    QList<int> m_exits;
};

void TestPedalConnection::initTestCase()
{
    QuitGuard::Instance()->setExitFunction([this](int exitCode) { m_exits << exitCode; });
}

void TestPedalConnection::init()
{
    devices()->resetAllDevices();
    globals()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    globals()->setIsDeviceConnected(false);
    globals()->setIsNormalMode(false);
    for (const char *name : {"effectListFileGen1", "effectListFileGen2", "currentEffectListFile"})
        globals()->setProperty(name, QString());
    for (const char *name : {"effectListEditedGen1", "effectListEditedGen2", "currentEffectListEdited"})
        globals()->setProperty(name, false);
    QuitGuard::Instance()->resumeForTest();
    m_exits.clear();
    m_now = 1000;
    m_connection.reset(new PedalConnection);
    m_connection->setClockForTest([this]() { return m_now; });
    m_imports.reset(new QSignalSpy(m_connection.get(), &PedalConnection::importDue));
    m_replaceQuestions.reset(new QSignalSpy(m_connection.get(), &PedalConnection::replaceQuestionDue));
}

void TestPedalConnection::cleanup()
{
    m_imports.reset();
    m_replaceQuestions.reset();
    m_connection.reset();
    QuitGuard::Instance()->setMessagesOnScreen(false);
    settle();
}

// ---------------------------------------------------------------------------

void TestPedalConnection::userIsBusyWhileADialogIsOpenOrWaits()
{
    QSignalSpy busy(m_connection.get(), &PedalConnection::userBusyChanged);
    QVERIFY(!m_connection->isUserBusy());
    m_connection->dialogOpened();
    m_connection->dialogOpened();
    QVERIFY(m_connection->isUserBusy());
    QVERIFY(QuitGuard::Instance()->hasMessagesOnScreen());
    m_connection->dialogClosed();
    QVERIFY(m_connection->isUserBusy());
    m_connection->setWaitingRequests(1);
    m_connection->dialogClosed();
    QCOMPARE(m_connection->openDialogs(), 0);
    QVERIFY(m_connection->isUserBusy()); // a request waits for its turn
    m_connection->setWaitingRequests(0);
    QVERIFY(!m_connection->isUserBusy());
    QVERIFY(!QuitGuard::Instance()->hasMessagesOnScreen());
    QCOMPARE(busy.count(), 2);
    // A close more than opened counts nothing below zero.
    m_connection->dialogClosed();
    QCOMPARE(m_connection->openDialogs(), 0);
}

void TestPedalConnection::modeShownIsTheChosenPedals_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("pedalNormalMode");
    QTest::addColumn<bool>("shownNormalMode");
    QTest::newRow("G1 Four, normal mode") << int(DeviceManager::G1_Four) << true << true;
    QTest::newRow("G1 Four, update mode") << int(DeviceManager::G1_Four) << false << false;
    // A first-generation pedal is always written in update mode, but its own mode shows.
    QTest::newRow("MS-50G, normal mode") << int(DeviceManager::MS_50G) << true << false;
    QTest::newRow("MS-50G, update mode") << int(DeviceManager::MS_50G) << false << false;
    QTest::newRow("G5n, normal mode") << int(DeviceManager::G5n) << true << true;
}

// The connection and mode shown are the chosen pedal's, as its connection
// reported them; another model's going changes neither.
void TestPedalConnection::modeShownIsTheChosenPedals()
{
    QFETCH(int, model);
    QFETCH(bool, pedalNormalMode);
    QFETCH(bool, shownNormalMode);
    QSignalSpy updateModeChanged(m_connection.get(), &PedalConnection::connectedInUpdateModeChanged);
    plug(DN(model), pedalNormalMode);
    QCOMPARE(int(globals()->currentDeviceIndex()), model);
    QVERIFY(globals()->isDeviceConnected());
    QCOMPARE(globals()->isNormalMode(), shownNormalMode);
    QCOMPARE(m_connection->connectedInUpdateMode(), !pedalNormalMode);
    QCOMPARE(updateModeChanged.count(), pedalNormalMode ? 0 : 1);
    unplug(DeviceManager::B3n);
    QVERIFY(globals()->isDeviceConnected());
    QCOMPARE(globals()->isNormalMode(), shownNormalMode);
    // A scan that misses the mode's reply writes it off in the record only.
    record(DN(model))->setIsNormalMode(false);
    QCOMPARE(globals()->isNormalMode(), shownNormalMode);
    QCOMPARE(m_connection->connectedInUpdateMode(), !pedalNormalMode);
    unplug(DN(model));
    QVERIFY(!globals()->isDeviceConnected());
    QVERIFY(!globals()->isNormalMode());
    QVERIFY(!m_connection->connectedInUpdateMode());
    QCOMPARE(updateModeChanged.count(), pedalNormalMode ? 0 : 2);
}

void TestPedalConnection::pedalConnectingWhileBusyIsChosenAfter_data()
{
    QTest::addColumn<QString>("busyWith");
    QTest::newRow("a dialog open") << "dialog";
    QTest::newRow("a request waiting") << "request";
    QTest::newRow("a pedal job") << "job";
}

// The chosen model's pedal, a G1 Four, connects while the user or a job is
// busy, then a G3n. The model chosen and the list under the dialog stay
// until it is over, and so does the G1 Four's import; then the G3n, the
// latest to connect, is chosen, shows connected, and its own import follows.
void TestPedalConnection::pedalConnectingWhileBusyIsChosenAfter()
{
    QFETCH(QString, busyWith);
    auto setBusy = [this, busyWith](bool busy) {
        if (busyWith == "dialog")
            busy ? m_connection->dialogOpened() : m_connection->dialogClosed();
        else if (busyWith == "request")
            m_connection->setWaitingRequests(busy ? 1 : 0);
        else
            m_connection->setPedalBusyForTest(busy);
    };
    setBusy(true);
    plug(DeviceManager::G1_Four);
    QVERIFY(globals()->isDeviceConnected());
    QCOMPARE(m_connection->importState(), PedalConnection::ImportHeld);
    QSignalSpy chosen(globals(), &AppGlobalVaribles::currentDeviceIndexChanged);
    plug(DeviceManager::G3n);
    settle();
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::G1_Four);
    QCOMPARE(m_connection->importState(), PedalConnection::ImportHeld);
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(m_imports->count(), 0);

    setBusy(false);
    QTRY_COMPARE(globals()->currentDeviceIndex(), DeviceManager::G3n);
    QVERIFY(globals()->isDeviceConnected());
    QVERIFY(globals()->isNormalMode());
    QTRY_COMPARE(m_imports->count(), 1);
    QCOMPARE(m_imports->at(0).at(0).toInt(), int(DeviceManager::G3n));
    QCOMPARE(m_connection->importState(), PedalConnection::ImportUnderWay);
    runImport(DeviceManager::G3n);
    QCOMPARE(m_connection->importState(), PedalConnection::NoImport);
    QVERIFY(m_connection->pedalContentsKnown());
    settle();
    QCOMPARE(m_imports->count(), 1);
    QCOMPARE(m_replaceQuestions->count(), 0);
}

// The chosen model's pedal connects: the import is due at once (before the
// window shows it connected), begins a turn later and asks nothing more when
// the same pedal is reported again while it asks.
void TestPedalConnection::connectionOfTheChosenModelIsImported()
{
    QSignalSpy state(m_connection.get(), &PedalConnection::importStateChanged);
    PedalConnection::ImportState whenShown = PedalConnection::NoImport;
    connect(globals(), &AppGlobalVaribles::isDeviceConnectedChanged, m_connection.get(),
            [this, &whenShown]() { whenShown = m_connection->importState(); });
    plug(DeviceManager::G1_Four);
    QCOMPARE(whenShown, PedalConnection::ImportHeld);
    QCOMPARE(m_imports->count(), 0);
    QTRY_COMPARE(m_imports->count(), 1);
    plug(DeviceManager::G1_Four);
    settle();
    QCOMPARE(m_imports->count(), 1);
    runImport(DeviceManager::G1_Four);
    QCOMPARE(m_connection->importState(), PedalConnection::NoImport);
    QCOMPARE(state.count(), 3); // held, under way, over

    // In firmware-update mode, or a model that cannot be read: no import.
    unplug(DeviceManager::G1_Four);
    plug(DeviceManager::G1_Four, false);
    QVERIFY(globals()->isDeviceConnected());
    QVERIFY(!globals()->isNormalMode());
    settle();
    QCOMPARE(m_connection->importState(), PedalConnection::NoImport);
    QCOMPARE(m_imports->count(), 1);
}

void TestPedalConnection::heldImportAsksBeforeReplacingAList_data()
{
    QTest::addColumn<QString>("meanwhile"); // what the user does while the import is held
    QTest::addColumn<bool>("saveQuestion"); // "Effect list changes:" asks
    QTest::addColumn<bool>("asks");         // "Pedal connected" comes before the import
    QTest::newRow("nothing") << "" << true << false;
    QTest::newRow("a list opened") << "open" << true << true;
    QTest::newRow("the list changed, the save question asks") << "edit" << true << false;
    QTest::newRow("the list changed, no save question") << "edit" << false << true;
    QTest::newRow("a new empty list") << "new" << true << false;
}

// The pedal connects while a file dialog is open; what the user does in it
// decides whether the import asks first.
void TestPedalConnection::heldImportAsksBeforeReplacingAList()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, saveQuestion);
    QFETCH(bool, asks);
    m_connection->setSaveQuestionAsked(saveQuestion);
    globals()->setEffectListFileGen2("file:///lists/before.kvx");
    globals()->setCurrentEffectListFile("file:///lists/before.kvx");
    m_connection->dialogOpened();
    plug(DeviceManager::G1_Four);
    QCOMPARE(m_connection->importState(), PedalConnection::ImportHeld);
    if (meanwhile == "open") {
        globals()->setEffectListFileGen2("file:///lists/opened.kvx");
        globals()->setCurrentEffectListFile("file:///lists/opened.kvx");
    } else if (meanwhile == "edit") {
        globals()->setEffectListEditedGen2(true);
        globals()->setCurrentEffectListEdited(true);
    } else if (meanwhile == "new") {
        globals()->setEffectListFileGen2(QString());
        globals()->setCurrentEffectListFile(QString());
    }
    settle();
    QCOMPARE(m_imports->count() + m_replaceQuestions->count(), 0);
    m_connection->dialogClosed();
    QTRY_COMPARE(m_imports->count() + m_replaceQuestions->count(), 1);
    QCOMPARE(m_replaceQuestions->count(), asks ? 1 : 0);
    QCOMPARE(m_connection->importState(), PedalConnection::ImportUnderWay);
    if (!asks)
        return;
    QCOMPARE(m_replaceQuestions->at(0).at(0).toInt(), int(DeviceManager::G1_Four));
    // Yes: the import follows, its save question included.
    m_connection->replaceAnswered(DeviceManager::G1_Four, true);
    QCOMPARE(m_imports->count(), 1);
}

void TestPedalConnection::declinedPedalReturns_data()
{
    QTest::addColumn<qint64>("goneMs");
    QTest::addColumn<bool>("asksAgain");
    QTest::newRow("back at once") << qint64(0) << false;
    QTest::newRow("back within the hold") << declineHoldMs - 1 << false;
    QTest::newRow("back after the hold") << declineHoldMs << true;
}

// "No" to replacing an opened list holds for that pedal while it is there
// and while it is back within the hold; a later return asks again, and a
// "No" again holds again. It is measured on the clock, not by waiting.
void TestPedalConnection::declinedPedalReturns()
{
    QFETCH(qint64, goneMs);
    QFETCH(bool, asksAgain);
    globals()->setEffectListFileGen2("file:///lists/mine.kvx");
    globals()->setCurrentEffectListFile("file:///lists/mine.kvx");
    m_connection->dialogOpened(); // the open dialog: the list came while the import waited
    plug(DeviceManager::G1_Four);
    globals()->setEffectListFileGen2("file:///lists/opened.kvx");
    globals()->setCurrentEffectListFile("file:///lists/opened.kvx");
    m_connection->dialogClosed();
    QTRY_COMPARE(m_replaceQuestions->count(), 1);
    m_connection->replaceAnswered(DeviceManager::G1_Four, false);
    QCOMPARE(m_connection->importState(), PedalConnection::NoImport);

    unplug(DeviceManager::G1_Four);
    m_now += goneMs;
    plug(DeviceManager::G1_Four);
    settle();
    QCOMPARE(m_imports->count(), 0);
    QCOMPARE(m_replaceQuestions->count(), asksAgain ? 2 : 1);
    if (asksAgain) {
        m_connection->replaceAnswered(DeviceManager::G1_Four, false);
        unplug(DeviceManager::G1_Four);
        m_now += declineHoldMs - 1;
    }
    // Still the same "No": gone and back once more, nothing.
    unplug(DeviceManager::G1_Four);
    plug(DeviceManager::G1_Four);
    settle();
    QCOMPARE(m_replaceQuestions->count(), asksAgain ? 2 : 1);
    QCOMPARE(m_imports->count(), 0);
    QVERIFY(!m_connection->pedalContentsKnown());

    // An import the user asks for ends the "No": the next return imports.
    m_connection->importEnded(DeviceManager::G1_Four, true);
    unplug(DeviceManager::G1_Four);
    plug(DeviceManager::G1_Four);
    QTRY_COMPARE(m_imports->count(), 1);
}

// A G1 Four in normal mode, then an MS-50G: the MS-50G becomes the chosen
// model as it connects, and what shows is its own: connected, and not in
// normal mode (a first-generation pedal never is). It stays chosen while the
// G1 Four stays or goes; choosing the G1 Four again shows its mode and its
// list as its import left it; when the chosen pedal goes, nothing else is chosen.
void TestPedalConnection::twoPedalsKeepTheChosenOne()
{
    plug(DeviceManager::G1_Four);
    QTRY_COMPARE(m_imports->count(), 1);
    runImport(DeviceManager::G1_Four);
    QVERIFY(globals()->isNormalMode());

    plug(DeviceManager::MS_50G);
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::MS_50G);
    QVERIFY(globals()->isDeviceConnected());
    QVERIFY(!globals()->isNormalMode());
    QTRY_COMPARE(m_imports->count(), 2);
    QCOMPARE(m_imports->at(1).at(0).toInt(), int(DeviceManager::MS_50G));
    runImport(DeviceManager::MS_50G);

    QSignalSpy chosen(globals(), &AppGlobalVaribles::currentDeviceIndexChanged);
    unplug(DeviceManager::G1_Four);
    plug(DeviceManager::G1_Four); // back while the other is chosen: chosen again, as any connection
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::G1_Four);
    QVERIFY(globals()->isNormalMode());
    QTRY_COMPARE(m_imports->count(), 3);
    runImport(DeviceManager::G1_Four);

    // The user chooses the MS-50G; the G1 Four's going leaves it as it is.
    globals()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    QVERIFY(!globals()->isNormalMode());
    QVERIFY(m_connection->pedalContentsKnown());
    QTRY_COMPARE(m_imports->count(), 4);
    runImport(DeviceManager::MS_50G);
    unplug(DeviceManager::G1_Four);
    settle();
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::MS_50G);
    QVERIFY(globals()->isDeviceConnected());
    QCOMPARE(m_imports->count(), 4);

    // Back to the G1 Four by the user: in normal mode, as its import left it.
    plug(DeviceManager::G1_Four); // chosen as it connects
    QTRY_COMPARE(m_imports->count(), 5);
    runImport(DeviceManager::G1_Four);
    globals()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    QTRY_COMPARE(m_imports->count(), 6);
    runImport(DeviceManager::MS_50G);
    globals()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    QVERIFY(globals()->isNormalMode());
    QVERIFY(m_connection->pedalContentsKnown());
    QTRY_COMPARE(m_imports->count(), 7);
    runImport(DeviceManager::G1_Four);

    // The chosen one goes: the other is not chosen in its place.
    unplug(DeviceManager::G1_Four);
    settle();
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::G1_Four);
    QVERIFY(!globals()->isDeviceConnected());
    QVERIFY(!globals()->isNormalMode());
    QVERIFY(!m_connection->pedalContentsKnown());
    QCOMPARE(m_imports->count(), 7);
    QCOMPARE(chosen.count(), 5);
}

void TestPedalConnection::dropDuringAQuestion_data()
{
    QTest::addColumn<bool>("replaceQuestion"); // "Pedal connected", else the import's save question
    QTest::addColumn<bool>("back");            // the pedal is back before the answer
    QTest::newRow("save question, back") << false << true;
    QTest::newRow("replace question, back") << true << true;
    QTest::newRow("replace question, still gone") << true << false;
}

// The pedal drops while its question is open: no second question; the
// answer acts on the pedal it named only where it is there again.
void TestPedalConnection::dropDuringAQuestion()
{
    QFETCH(bool, replaceQuestion);
    QFETCH(bool, back);
    if (replaceQuestion) {
        m_connection->dialogOpened();
        plug(DeviceManager::G1_Four);
        globals()->setEffectListFileGen2("file:///lists/opened.kvx");
        globals()->setCurrentEffectListFile("file:///lists/opened.kvx");
        m_connection->dialogClosed();
        QTRY_COMPARE(m_replaceQuestions->count(), 1);
    } else {
        plug(DeviceManager::G1_Four);
        QTRY_COMPARE(m_imports->count(), 1);
    }
    unplug(DeviceManager::G1_Four);
    QVERIFY(!globals()->isDeviceConnected());
    QCOMPARE(m_connection->importState(), PedalConnection::ImportUnderWay);
    if (back)
        plug(DeviceManager::G1_Four);
    settle();
    QCOMPARE(m_imports->count() + m_replaceQuestions->count(), 1);
    if (replaceQuestion)
        m_connection->replaceAnswered(DeviceManager::G1_Four, true);
    QCOMPARE(m_imports->count(), replaceQuestion && !back ? 0 : 1);
    if (m_imports->count() == 1)
        runImport(DeviceManager::G1_Four);
    QCOMPARE(m_connection->importState(), PedalConnection::NoImport);
    settle();
    QCOMPARE(m_imports->count() + m_replaceQuestions->count(), replaceQuestion && back ? 2 : 1);
}

void TestPedalConnection::contentsKnownAfterImportsAndWrites_data()
{
    QTest::addColumn<QString>("job"); // what ran after a whole import
    QTest::addColumn<bool>("fromUnknown"); // a failed import came first
    QTest::addColumn<bool>("known");
    QTest::newRow("failed import") << "import failed" << false << false;
    QTest::newRow("normal-mode write") << "write" << true << true;
    QTest::newRow("normal-mode write cut") << "write failed" << false << true;
    QTest::newRow("image write") << "image" << true << true;
    QTest::newRow("image write cut") << "image failed" << false << false;
    QTest::newRow("import of another model") << "other" << false << false;
}

// Whether the list shows what the chosen pedal holds: an import that failed
// cleared it, a cut image write left a memory nobody knows; the import of
// another model of the same generation replaced it.
void TestPedalConnection::contentsKnownAfterImportsAndWrites()
{
    QFETCH(QString, job);
    QFETCH(bool, fromUnknown);
    QFETCH(bool, known);
    QVERIFY(!m_connection->pedalContentsKnown());
    plug(DeviceManager::G1_Four);
    QTRY_COMPARE(m_imports->count(), 1);
    runImport(DeviceManager::G1_Four);
    QVERIFY(m_connection->pedalContentsKnown());
    const int model = DeviceManager::G1_Four;
    // A write that ends well makes the contents known, whatever they were.
    if (fromUnknown)
        m_connection->importEnded(model, false);
    QCOMPARE(m_connection->pedalContentsKnown(), !fromUnknown);
    QSignalSpy changed(m_connection.get(), &PedalConnection::pedalContentsKnownChanged);
    if (job == "import failed")
        m_connection->importEnded(model, false);
    else if (job.startsWith("write"))
        m_connection->writeEnded(model, job == "write", false);
    else if (job.startsWith("image"))
        m_connection->writeEnded(model, job == "image", true);
    else
        m_connection->importEnded(DeviceManager::G3n, true);
    QCOMPARE(m_connection->pedalContentsKnown(), known);
    QCOMPARE(changed.count(), known == fromUnknown ? 1 : 0);
    // Gone and back, it is the same pedal's list.
    unplug(DeviceManager::G1_Four);
    QVERIFY(!m_connection->pedalContentsKnown());
    plug(DeviceManager::G1_Four);
    QCOMPARE(m_connection->pedalContentsKnown(), known);
}

void TestPedalConnection::otherPedalsMarksGoWithoutAnEdit_data()
{
    QTest::addColumn<bool>("edited");
    QTest::newRow("list as its file holds it") << false;
    QTest::newRow("list edited") << true;
}

// Choosing the B1 Four after the G1 Four's import drops the G1 Four's files
// from the list they share. The user's ticks and locks stay as they were, and
// a list as its file holds it is no more edited than before, so nothing asks
// for a save or autosaves it for that.
void TestPedalConnection::otherPedalsMarksGoWithoutAnEdit()
{
    QFETCH(bool, edited);
    EffectListOwner::Instance(); // watches the lists, as in the window
    EffectModel &list = EffectManager::Instance()->modelSet(2).effectModel;
    QVERIFY(list.rowCount() > 2);
    plug(DeviceManager::G1_Four);
    QTRY_COMPARE(m_imports->count(), 1);
    list.setData(list.index(0, 0), true, EffectModel::CheckedRole);
    list.setData(list.index(1, 0), true, EffectModel::LockedRole);
    list.setData(list.index(2, 0), QStringLiteral("ZNR.ZDL"), EffectModel::FileNameInDeviceRole);
    runImport(DeviceManager::G1_Four);
    const QString file = QStringLiteral("file:///nowhere/list.kvx");
    globals()->setEffectListFileGen2(file);
    globals()->setEffectListEditedGen2(edited);

    globals()->setCurrentDeviceIndex(DeviceManager::B1_Four);
    QVERIFY(!m_connection->pedalContentsKnown());
    QVERIFY(list.data(list.index(2, 0), EffectModel::FileNameInDeviceRole).toString().isEmpty());
    QVERIFY(list.data(list.index(0, 0), EffectModel::CheckedRole).toBool());
    QVERIFY(list.data(list.index(1, 0), EffectModel::LockedRole).toBool());
    QCOMPARE(globals()->effectListFileGen2(), file);
    QCOMPARE(globals()->effectListEditedGen2(), edited);
    for (int row : {0, 1}) {
        list.setData(list.index(row, 0), false, EffectModel::CheckedRole);
        list.setData(list.index(row, 0), false, EffectModel::LockedRole);
    }
}

// A G1 Four in firmware-update mode is written as a whole image, then
// restarts in normal mode; the user declines the import's save question.
// The list counts as the pedal's (the write recorded what it left), so a
// next write is checked against it.
void TestPedalConnection::updateModeWriteThenRestart()
{
    plug(DeviceManager::G1_Four, false);
    QVERIFY(globals()->isDeviceConnected());
    QVERIFY(!globals()->isNormalMode());
    settle();
    QCOMPARE(m_imports->count(), 0);
    m_connection->setPedalBusyForTest(true);
    m_connection->writeEnded(DeviceManager::G1_Four, true, true);
    m_connection->setPedalBusyForTest(false);
    // The restart: its ports go and come back, in the other mode.
    unplug(DeviceManager::G1_Four);
    plug(DeviceManager::G1_Four, true);
    QVERIFY(globals()->isNormalMode());
    QVERIFY(m_connection->pedalContentsKnown());
    QTRY_COMPARE(m_imports->count(), 1);
    m_connection->importOver(); // Cancel on the save question: no import
    QCOMPARE(m_connection->importState(), PedalConnection::NoImport);
    QVERIFY(m_connection->pedalContentsKnown());
}

// The pedal connects while the exit question is open; the user ends the
// program. Nothing starts with the pedal once the end is under way.
void TestPedalConnection::quitWhileAnImportIsHeld()
{
    m_connection->dialogOpened();
    plug(DeviceManager::G1_Four);
    QCOMPARE(m_connection->importState(), PedalConnection::ImportHeld);
    {
        // A job runs: the request to end is kept, and the held import waits for it too.
        QuitGuard::Hold job;
        QuitGuard::Instance()->requestQuit(0);
        QVERIFY(QuitGuard::Instance()->isPending());
        m_connection->dialogClosed();
        settle();
        QCOMPARE(m_imports->count(), 0);
    }
    QTRY_COMPARE(m_exits, QList<int>{0});
    QVERIFY(QuitGuard::Instance()->isEnding());
    settle();
    QCOMPARE(m_imports->count() + m_replaceQuestions->count(), 0);
    QCOMPARE(m_connection->importState(), PedalConnection::NoImport);
}

// An MS-50G that an interrupted import left changed is put back by the scan
// that finds it, before its connection is reported: the report is told, and
// while the window shows it, the pedal's switch and import wait.
void TestPedalConnection::restoreReportIsToldBeforeTheImport()
{
    QSignalSpy notices(m_connection.get(), &PedalConnection::noticeDue);
    devices()->reportPedalRestore(QStringLiteral("The MS-50G is put back"));
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("The MS-50G is put back"));
    QCOMPARE(notices.at(0).at(1).toBool(), false);
    m_connection->dialogOpened(); // the notice on screen
    plug(DeviceManager::MS_50G);
    settle();
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::G1_Four);
    m_connection->dialogClosed();
    QTRY_COMPARE(m_imports->count(), 1);
    QCOMPARE(globals()->currentDeviceIndex(), DeviceManager::MS_50G);
    runImport(DeviceManager::MS_50G);
    QCOMPARE(notices.count(), 1); // a read with nothing to tell adds nothing
}

QTEST_GUILESS_MAIN(TestPedalConnection)
#include "tst_pedalconnection.moc"
