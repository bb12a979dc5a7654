#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "drummanager.h"
#include "drumset.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "flstrecords.h"
#include "pedalconnection.h"
#include "pedaljobtexts.h"
#include "threadmanager.h"
#include "uitest.h"
#include "virtualmidibus.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include <cmath>

using Kind = EmulatedPedal::MessageKind;
using Fault = EmulatedPedal::FaultKind;
using Number = DeviceManager::DeviceNumber;

namespace {

// What the user reads when the pedal stops answering in the middle of a job:
// what to do, then the pedal link's words.
const QString noAnswer = PedalJobTexts::stoppedAnswering + "\nDetails: " + PedalJobTexts::timeout;
const QString writeCut = PedalJobTexts::writeCut + noAnswer;
const QString importCut = PedalJobTexts::readCut + noAnswer;
const QString otherContents = QStringLiteral("The pedal's contents are not what the last import read: import its "
                                             "effects again before you write.");
const QString unknownContents = QStringLiteral("The pedal's contents are unknown until an import of its effects "
                                               "succeeds. Import them first.");

} // namespace

// Import and write from the effects tool bar against emulated pedals in a
// real window: the automatic import, both write flows, the write checks and
// the memory gauge, pedal faults in the middle of a job, and a pedal that
// connects while a write is being started. Each case is a start of its own;
// its functions run in order on the pedals they plug.
class UiEffectsWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    // second generation, normal mode
    void pedalConnectsAndIsImportedAfterTheQuestion();
    void chosenEffectsAreWritten();
    void unchangedListIsNotWritten();
    void pedalConnectingDuringAWrite();
    void pedalConnectingDuringAQuestionWaitsForTheAnswer();

    // first generation, firmware-update mode
    void firmwareUpdateModeWriteStaysOpen();
    void drumFilesCountAgainstTheFileLimit();
    void selectAllUpdatesTheFiguresOnce();

    // the checks before a write
    void eachCheckGivesItsText();
    void memoryGaugeAtTheLimit();
    void noPagesShowsNoNumberAndBlocksTheWrite();

    // faults in the middle of a job
    void writeFaults_data();
    void writeFaults();
    void importFaults_data();
    void importFaults();
    void refusedListEndsTheWrite();
    void cutListIsRewrittenAfterReconnect();
    void choiceChangedWhileThePedalWasAway();
    void otherPedalIsOfferedTheImport();

    // a popup open over the frame
    void writeWithThePropertiesOpen();

private:
    static EffectModel *model() { return EffectManager::Instance()->effectModel(); }
    static AppGlobalVaribles *globals() { return AppGlobalVaribles::Instance(); }
    static QQuickItem *toolBar() { return UiTest::item("effectsTopToolBar"); }
    static QObject *dialog() { return UiTest::singleton("AppDialog"); }
    static QString message() { return UiTest::find("appDialogMessage")->property("text").toString(); }
    static QString title() { return UiTest::find("appDialogTitle")->property("text").toString(); }
    static QVariant gauge(const char *name) { return UiTest::find("memoryGauge")->property(name); }
    static bool enabled(const char *name) { return UiTest::item(name)->isEnabled(); }
    static void setPolicy(int policy)
    {
        UiTest::singleton("AppSettings")->setProperty("saveEffectListFileAtExitProgram", policy);
    }
    // Available rows of the current model with small files, besides those given.
    static QList<int> smallRows(int count, const QList<int> &besides = {}, uint maxBytes = 6000);
    // A choice set through the model, where the test is not about how it is made.
    static void choose(const QList<int> &rows, bool checked = true);
    static bool isChecked(int row) { return model()->data(model()->index(row, 0), EffectModel::CheckedRole).toBool(); }
    static int rowOf(const QString &name);
    // The user's choice of small effects, added to m_written: clicks on their
    // cards in the grouped view, or on their select cells in the table.
    void clickCards(int count);
    void clickTableCells(int count);
    static QStringList inDeviceNames(const QList<int> &rows);
    // Plugs a pedal and waits until the model chooser shows it connected.
    void plug(Number number, bool normalMode, int *handle, std::shared_ptr<EmulatedPedal> *pedal = nullptr);
    // Waits for the import of a newly connected pedal to end.
    // Waits for the import and the notice it leaves (none when empty), which it answers.
    void waitImported(int reads, const QString &notice = QString());
    // Presses Write (or Import) and returns how long the job took.
    qint64 press(const char *button);
    void verifyError(const QString &text);
    void verifyPedalHolds(const EmulatedPedal &pedal, const QStringList &before, const QList<int> &rows);
    // The search scans again: the pedal is asked who it is.
    void verifySearchRuns();
    // Writes the rows into the pedal and takes them out again.
    void verifyWrittenAndRemoved(const QList<int> &rows);
    // What a view shows of the named effects, scrolled through from the top:
    // "<name>: <state icon> <size sign>" (the table's size cell for the sign), sorted.
    static QStringList signsInView(const char *viewButton, const char *flickable, const QStringList &names);
    // A G1 Four in normal mode, imported, without save questions, holding
    // its factory files alone, nothing chosen and no fault pending: whatever
    // a case that failed half-way left behind is undone for the next one.
    void startOnTheFactoryPedal();
    // The same, then `count` small effects chosen and written; returns their rows.
    QList<int> writeOnTheFactoryPedal(int count);

    std::shared_ptr<EmulatedPedal> m_pedal;
    int m_handle = 0;
    int m_secondHandle = 0;
    QList<int> m_written;
    QStringList m_factoryFiles;
    std::unique_ptr<QSignalSpy> m_readWindow;
    std::unique_ptr<QSignalSpy> m_writeWindow;
    std::unique_ptr<QSignalSpy> m_doubleWindow;
};

void UiEffectsWrite::initTestCase()
{
    QVERIFY(UiTest::start());
    m_readWindow.reset(new QSignalSpy(UiTest::singleton("ReadProgressWindow"), SIGNAL(opened())));
    m_writeWindow.reset(new QSignalSpy(UiTest::singleton("WriteProgressWindow"), SIGNAL(opened())));
    m_doubleWindow.reset(new QSignalSpy(UiTest::singleton("WriteDoubleProgressWindow"), SIGNAL(opened())));
}

void UiEffectsWrite::cleanup()
{
    // A hung pedal of a case that failed half-way hangs no other case.
    UiTest::bus()->holdPortClosing(false);
    if (m_pedal)
        m_pedal->setFrozen(false);
    UiTest::closeAllPopups();
    // Whatever happened, the buttons work again.
    QVERIFY(enabled("effectsWriteButton"));
    QCOMPARE(enabled("effectsImportButton"), DeviceManager::Instance()->currentDeviceReadInstalledEffectsSupport());
    QVERIFY(!ThreadManager::Instance()->isPedalBusy());
    // At rest no listener of the tool bar takes a report meant for another caller.
    QCOMPARE(UiTest::listenersNotAtRest({"readProgressConnection", "writeProgressConnection",
                                         "writeDoubleProgressConnection"}),
             QStringList());
}

QList<int> UiEffectsWrite::smallRows(int count, const QList<int> &besides, uint maxBytes)
{
    QList<int> rows;
    for (int row = 0; row < model()->rowCount() && rows.size() < count; ++row) {
        const EffectFile *file = model()->currentEffectFile(row);
        if (model()->data(model()->index(row, 0), EffectModel::AvailableRole).toBool() && file
            && file->byteSize() <= maxBytes && !besides.contains(row))
            rows << row;
    }
    return rows;
}

void UiEffectsWrite::choose(const QList<int> &rows, bool checked)
{
    for (int row : rows) {
        const QModelIndex index = model()->index(row, 0);
        if (model()->data(index, EffectModel::CheckedRole).toBool() != checked)
            QVERIFY(model()->setData(index, checked, EffectModel::CheckedRole));
    }
}

int UiEffectsWrite::rowOf(const QString &name)
{
    for (int row = 0; row < model()->rowCount(); ++row)
        if (model()->data(model()->index(row, 0), EffectModel::NameRole).toString() == name)
            return row;
    return -1;
}

void UiEffectsWrite::clickCards(int count)
{
    for (int row : smallRows(model()->rowCount(), m_written)) {
        if (count == 0)
            break;
        QQuickItem *card = UiTest::item("effectCard_" + model()->data(model()->index(row, 0), EffectModel::NameRole).toString());
        if (card == nullptr || !card->isVisible())
            continue;
        UiTest::scrollIntoView(card);
        QVERIFY(UiTest::click(card));
        QTRY_VERIFY(isChecked(row));
        m_written << row;
        --count;
    }
    QCOMPARE(count, 0);
}

void UiEffectsWrite::clickTableCells(int count)
{
    QVERIFY(UiTest::click("viewButtonTable"));
    QTRY_VERIFY(UiTest::item("tableCell_0_2"));
    // Few of the rows on screen have files as small as the cards' (the table
    // makes no others): a few pages more.
    const QList<int> small = smallRows(model()->rowCount(), m_written, 24000);
    for (int cell = 0; count > 0; ++cell) {
        QQuickItem *name = UiTest::item(QStringLiteral("tableCell_%1_2").arg(cell));
        if (name == nullptr)
            break;
        const int row = rowOf(name->findChild<QQuickItem *>("tableCellText")->property("text").toString());
        if (!small.contains(row))
            continue;
        QVERIFY(UiTest::click(QStringLiteral("tableCell_%1_0").arg(cell)));
        QTRY_VERIFY(isChecked(row));
        m_written << row;
        --count;
    }
    QCOMPARE(count, 0);
    QVERIFY(UiTest::click("viewButtonGroupByType"));
}

QStringList UiEffectsWrite::inDeviceNames(const QList<int> &rows)
{
    QStringList names;
    for (int row : rows)
        names << model()->currentEffectFile(row)->inDeviceFileName();
    names.sort();
    return names;
}

void UiEffectsWrite::plug(Number number, bool normalMode, int *handle, std::shared_ptr<EmulatedPedal> *pedal)
{
    std::shared_ptr<EmulatedPedal> plugged = UiTest::plugPedal(number, normalMode, handle);
    QVERIFY(plugged);
    if (pedal)
        *pedal = plugged;
    QTRY_COMPARE_WITH_TIMEOUT(int(globals()->currentDeviceIndex()), int(number), 8000);
    QTRY_VERIFY(globals()->isDeviceConnected());
}

void UiEffectsWrite::waitImported(int reads, const QString &notice)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_readWindow->count(), reads, 8000);
    QVERIFY(UiTest::waitClosed("ReadProgressWindow", 15000));
    QTRY_VERIFY(enabled("effectsImportButton"));
    if (notice.isEmpty()) {
        QVERIFY2(!dialog()->property("visible").toBool(), qPrintable(message()));
        return;
    }
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(title(), QStringLiteral("Information"));
    QCOMPARE(message(), notice);
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog()));
}

qint64 UiEffectsWrite::press(const char *button)
{
    QElapsedTimer clock;
    clock.start();
    if (!UiTest::click(button))
        return -1;
    return clock.elapsed();
}

void UiEffectsWrite::verifyError(const QString &text)
{
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(title(), QStringLiteral("Error"));
    QCOMPARE(message(), text);
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog()));
}

void UiEffectsWrite::verifyPedalHolds(const EmulatedPedal &pedal, const QStringList &before, const QList<int> &rows)
{
    // What the pedal held besides effects stays; its effects are the chosen ones.
    QStringList expected = inDeviceNames(rows);
    for (const QString &name : before)
        if (!name.endsWith(QLatin1String(".ZD2")))
            expected << name;
    expected.sort();
    QStringList held = pedal.fileNames();
    held.sort();
    QCOMPARE(held, expected);
    QStringList listed;
    for (const FlstRecords::Record &record : FlstRecords::enabledRecords(pedal.file("FLST_SEQ.ZT2")))
        listed << record.name;
    listed.sort();
    QCOMPARE(listed, inDeviceNames(rows));
}

void UiEffectsWrite::verifyWrittenAndRemoved(const QList<int> &rows)
{
    choose(rows);
    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY2(!dialog()->property("visible").toBool(), qPrintable(message()));
    verifyPedalHolds(*m_pedal, m_factoryFiles, rows);
    choose(rows, false);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyPedalHolds(*m_pedal, m_factoryFiles, {});
}

void UiEffectsWrite::verifySearchRuns()
{
    const int asked = m_pedal->messageCount(Kind::Identity);
    QTRY_VERIFY_WITH_TIMEOUT(m_pedal->messageCount(Kind::Identity) > asked, 8000);
}

// ---------------------------------------------------------------------------
// Second generation, normal mode

void UiEffectsWrite::pedalConnectsAndIsImportedAfterTheQuestion()
{
    // The user has chosen the G1 Four and changed its list before connecting it.
    QVERIFY(UiTest::click("comboBoxDevices"));
    QVERIFY(UiTest::click("comboBoxDevicesRow" + QString::number(int(DeviceManager::G1_Four))));
    QTRY_COMPARE(int(globals()->currentEffectGeneration()), 2);
    choose(smallRows(1));
    globals()->setEffectListEditedGen2(true);
    globals()->setCurrentEffectListEdited(true);

    plug(DeviceManager::G1_Four, true, &m_handle, &m_pedal);
    QVERIFY(!QTest::currentTestFailed());
    m_factoryFiles = m_pedal->fileNames();
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save effect list before import installed effects?\nFile name: untitled.kvx\n"
                                       "Effects generation: 2"));
    QCOMPARE(m_readWindow->count(), 0);
    QVERIFY(UiTest::click("appDialogButtonDontSave"));
    waitImported(1);
    QVERIFY(m_pedal->messageCount(Kind::FsUsage) > 0);
    QVERIFY(!dialog()->property("visible").toBool());
    QVERIFY(globals()->isNormalMode());
    // The list now shows what the pedal holds: nothing, and nobody's change.
    QCOMPARE(model()->checkedEffectsCount(), 0);
    QVERIFY(!globals()->currentEffectListEdited());
    QVERIFY(!globals()->effectListEditedGen2());
    QCOMPARE(gauge("value").toDouble(), 0.0);
}

void UiEffectsWrite::chosenEffectsAreWritten()
{
    m_written.clear();
    clickCards(2);
    clickTableCells(1);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(model()->checkedEffectsCount(), 3);
    QObject *window = UiTest::singleton("WriteDoubleProgressWindow");
    QSignalSpy progress(ThreadManager::Instance(), &ThreadManager::writeDoubleProgressSignal);
    QSignalSpy closed(window, SIGNAL(closed()));
    // The tool bar's keys do nothing while the write's window is up. They go
    // in at its first report, at once: the window has the focus already, and
    // no wait for it runs while the write goes on and may end.
    QSignalSpy dialogs(dialog(), SIGNAL(opened()));
    UiTest::activateWindow();
    QObject context;
    bool keysPressed = false;
    bool windowUpForKeys = false;
    connect(ThreadManager::Instance(), &ThreadManager::writeDoubleProgressSignal, &context, [&, window]() {
        if (keysPressed)
            return;
        keysPressed = true;
        windowUpForKeys = window->property("opened").toBool();
        for (Qt::Key key : {Qt::Key_N, Qt::Key_O, Qt::Key_W, Qt::Key_R})
            QTest::keyClick(UiTest::window(), key, Qt::ControlModifier);
        windowUpForKeys = windowUpForKeys && window->property("opened").toBool();
    });
    QVERIFY(press("effectsWriteButton") >= 0);

    QVERIFY(keysPressed);
    QVERIFY(windowUpForKeys);
    QVERIFY(UiTest::waitClosed(window));
    // A key that had been taken would now have its question waiting or on
    // screen, or its file dialog open.
    QCOMPARE(UiTest::questionsNotAtRest().join(", "), QString());
    QCOMPARE(dialogs.count(), 0);
    QVERIFY(!UiTest::find("effectsOpenDialog")->property("isOpen").toBool());
    QCOMPARE(m_readWindow->count(), 1);
    QCOMPARE(model()->checkedEffectsCount(), m_written.size());
    QCOMPARE(m_doubleWindow->count(), 1);
    QCOMPARE(m_writeWindow->count(), 0);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.last().at(3).toFloat(), 1.0f);
    QCOMPARE(UiTest::singleton("WriteDoubleProgressWindow")->property("valueBottom").toDouble(), 1.0);
    QVERIFY(!dialog()->property("visible").toBool());
    verifyPedalHolds(*m_pedal, m_factoryFiles, m_written);

    // The gauge shows the pages the pedal now gives its effects.
    int effectPages = 0, otherPages = 0;
    for (const QString &name : m_pedal->fileNames()) {
        const int pages = int(EmulatedPedal::pagesFor(uint(m_pedal->file(name).size())));
        (name.endsWith(".ZD2") ? effectPages : otherPages) += pages;
    }
    const double capacity = double(m_pedal->totalPages()) - otherPages;
    QVERIFY(effectPages > 0);
    QTRY_COMPARE(gauge("value").toDouble(), std::round(1000.0 * effectPages / capacity) / 10);
    QCOMPARE(UiTest::item("selectedEffectsLabel")->property("text").toString(),
             QStringLiteral("Selected: 3 of %1").arg(model()->allEffectsCount()));
    // And the bottom tool bar, which refreshes at a turn of its own, the
    // pedal's figures: nothing left to change.
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), uint(capacity));
    QTRY_COMPARE(UiTest::item("bottomPages")->property("text").toString(),
                 QStringLiteral("Effects/FS: %1/%2 pages")
                     .arg(model()->checkedEffectsPageSizeOnline())
                     .arg(DeviceManager::Instance()->currentFsPageSizeOnline()));
    QTRY_VERIFY(UiTest::item("bottomPlannedChanges")->property("text").toString().contains("upload 0/0"));
}

void UiEffectsWrite::unchangedListIsNotWritten()
{
    const int parts = m_pedal->messageCount(Kind::WritePart);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("Еhe list of effects has not been changed"));
    QCOMPARE(QStringLiteral("Еhe").at(0).unicode(), ushort(0x0415));
    QCOMPARE(m_doubleWindow->count(), 1);
    QCOMPARE(m_pedal->messageCount(Kind::WritePart), parts);
}

// A second pedal is found by the scan that the write's stop of the search
// waits for: the write goes on to the pedal it was asked for, and the chooser
// switches to the new pedal once it is over; the new pedal's import follows,
// never inside the write.
void UiEffectsWrite::pedalConnectingDuringAWrite()
{
    choose({m_written.first()}, false);
    const QStringList before = m_pedal->fileNames();
    int &handle = m_secondHandle;
    std::shared_ptr<EmulatedPedal> second = UiTest::plugPedal(DeviceManager::B1_Four, true, &handle);
    QVERIFY(second);
    // A slow pedal keeps the scan busy for about two seconds.
    second->setReplyDelay(600);
    bool busyAtConnection = false;
    QObject context;
    connect(DeviceManager::Instance(), &DeviceManager::deviceListChanged, &context, [&]() {
        busyAtConnection = ThreadManager::Instance()->isPedalBusy();
        second->setReplyDelay(0);
    });
    QSignalSpy dialogs(dialog(), SIGNAL(opened()));
    const int reads = m_readWindow->count();
    QTRY_VERIFY_WITH_TIMEOUT(second->messageCount(Kind::Identity) > 0, 5000);
    QVERIFY(press("effectsWriteButton") >= 0);

    QVERIFY(busyAtConnection);
    QCOMPARE(m_doubleWindow->count(), 2);
    QVERIFY(m_pedal->fileNames() != before);
    QCOMPARE(second->messageCount(Kind::WritePart), 0);
    QTRY_COMPARE_WITH_TIMEOUT(int(globals()->currentDeviceIndex()), int(DeviceManager::B1_Four), 8000);
    // The new pedal's import: its save question first (the list is edited).
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save effect list before import installed effects?\nFile name: untitled.kvx\n"
                                       "Effects generation: 2"));
    QVERIFY(UiTest::click("appDialogButtonDontSave"));
    waitImported(reads + 1);
    QVERIFY(second->messageCount(Kind::FsUsage) > 0);
    QCOMPARE(dialogs.count(), 1);
    QVERIFY(!dialog()->property("visible").toBool());

    // The search runs again.
    UiTest::unplugPedal(handle);
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);
}

// The user is being asked whether to save before New when a pedal connects:
// its import waits for the answer instead of asking in its place.
void UiEffectsWrite::pedalConnectingDuringAQuestionWaitsForTheAnswer()
{
    choose(smallRows(1), !isChecked(smallRows(1).first()));
    QVERIFY(globals()->currentEffectListEdited());
    QVERIFY(UiTest::click("effectsNewButton"));
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(message(), QStringLiteral("Save changes in file?"));
    const int reads = m_readWindow->count();
    std::shared_ptr<EmulatedPedal> second = UiTest::bus()->pedal(m_secondHandle);
    const int asked = second->messageCount(Kind::FsUsage);
    UiTest::bus()->replug(m_secondHandle);
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 8000);
    QVERIFY(UiTest::waitQuiet(1));
    QCOMPARE(message(), QStringLiteral("Save changes in file?"));
    QCOMPARE(m_readWindow->count(), reads);

    // The list is cleared as asked, then imported: nothing left to ask.
    QVERIFY(UiTest::click("appDialogButtonDontSave"));
    waitImported(reads + 1);
    QVERIFY(second->messageCount(Kind::FsUsage) > asked);
    QVERIFY(!globals()->currentEffectListEdited());
    QVERIFY(globals()->currentEffectListFile().isEmpty());
    UiTest::unplugPedal(m_secondHandle);
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);
}

// ---------------------------------------------------------------------------
// First generation, firmware-update mode

void UiEffectsWrite::firmwareUpdateModeWriteStaysOpen()
{
    plug(DeviceManager::G1on, false, &m_handle, &m_pedal);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!globals()->isNormalMode());
    // No import for a pedal in firmware-update mode.
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(m_readWindow->count(), 0);
    QVERIFY(UiTest::singleton("AppSettings")->property("writeDrums").toBool());

    m_written = smallRows(2);
    QCOMPARE(m_written.size(), 2);
    choose(m_written);
    QVERIFY(press("effectsWriteButton") >= 0);
    QCOMPARE(m_writeWindow->count(), 1);
    QCOMPARE(m_doubleWindow->count(), 0);
    QObject *window = UiTest::singleton("WriteProgressWindow");
    QVERIFY(window->property("visible").toBool());
    QVERIFY(window->property("closeEnabled").toBool());
    QCOMPARE(window->property("message").toString(), QStringLiteral("Completed, restart your device"));
    QVERIFY(UiTest::item("writeProgressWindowOk")->isEnabled());
    QVERIFY(!dialog()->property("visible").toBool());
    QVERIFY(UiTest::click("writeProgressWindowOk"));
    QVERIFY(UiTest::waitClosed(window));

    m_pedal->restart(EmulatedPedal::Mode::Normal);
    QCOMPARE(m_pedal->imageErrors(), QStringList());
    const QStringList held = m_pedal->fileNames();
    QVERIFY(held.contains("FLST_SEQ.ZDT"));
    for (const QString &name : inDeviceNames(m_written))
        QVERIFY2(held.contains(name), qPrintable(name));
    const Drumset *drums = DrumManager::Instance()->drumset(DeviceManager::Instance()->currentDevice()->drumset());
    QVERIFY(drums && !drums->sampleFiles().isEmpty());
    for (const BaseFile *sample : drums->sampleFiles())
        QVERIFY2(held.contains(sample->inDeviceFileName()), qPrintable(sample->inDeviceFileName()));
}

void UiEffectsWrite::drumFilesCountAgainstTheFileLimit()
{
    m_pedal->restart(EmulatedPedal::Mode::FirmwareUpdate);
    Device *device = DeviceManager::Instance()->currentDevice();
    const uint drums = DrumManager::Instance()->drumsetFileCount(device->drumset());
    QVERIFY(drums > 0);
    // A limit that the chosen effects fit only without the drum samples.
    const uint withoutDrums = uint(model()->checkedEffectsCount()) + device->metadataFilesCount()
                              + model()->dependenciesFilesCount();
    device->setMaxFilesInFs(withoutDrums);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("File limit exceeded"));
    QCOMPARE(UiTest::item("selectedEffectsLabel")->property("color").value<QColor>(),
             UiTest::singleton("AppColors")->property("primary").value<QColor>());
    QCOMPARE(m_writeWindow->count(), 1);

    // Drums off, as the settings frame sets it: the same choice fits.
    UiTest::singleton("AppSettings")->setProperty("writeDrums", false);
    globals()->setWriteDrums(false);
    QTRY_VERIFY(UiTest::item("selectedEffectsLabel")->property("color").value<QColor>()
                != UiTest::singleton("AppColors")->property("primary").value<QColor>());
    QVERIFY(press("effectsWriteButton") >= 0);
    QCOMPARE(m_writeWindow->count(), 2);
    QVERIFY(!dialog()->property("visible").toBool());
    QVERIFY(UiTest::click("writeProgressWindowOk"));
    device->setMaxFilesInFs(255);
    m_pedal->restart(EmulatedPedal::Mode::Normal);
    for (const QString &name : m_pedal->fileNames())
        QVERIFY2(name == "FLST_SEQ.ZDT" || inDeviceNames(m_written).contains(name) || name.startsWith("CMN_"),
                 qPrintable(name));
}

// Select All sets each row on its own: the gauge and the count follow once,
// with the figures of the whole choice.
void UiEffectsWrite::selectAllUpdatesTheFiguresOnce()
{
    EffectManager::Instance()->unselectAllVisibleEffects();
    QTRY_COMPARE(UiTest::item("selectedEffectsLabel")->property("text").toString(),
                 QStringLiteral("Selected: 0 of %1").arg(model()->allEffectsCount()));
    QSignalSpy fill(toolBar(), SIGNAL(memoryFillChanged()));
    QSignalSpy label(UiTest::item("selectedEffectsLabel"), SIGNAL(textChanged(QString)));
    EffectManager::Instance()->selectAllVisibleEffects();
    const int chosen = model()->checkedEffectsCount();
    QVERIFY(chosen > 2);
    QTRY_COMPARE(label.count(), 1);
    QVERIFY(UiTest::waitQuiet());
    QCOMPARE(label.count(), 1);
    QCOMPARE(fill.count(), 1);
    QCOMPARE(UiTest::item("selectedEffectsLabel")->property("text").toString(),
             QStringLiteral("Selected: %1 of %2").arg(chosen).arg(model()->allEffectsCount()));
    const double expected = std::round(1000.0 * model()->checkedEffectsPageSize()
                                       / DeviceManager::Instance()->currentFsPageSize()) / 10;
    QCOMPARE(gauge("value").toDouble(), expected);
    EffectManager::Instance()->unselectAllVisibleEffects();
}

// ---------------------------------------------------------------------------
// The checks before a write

void UiEffectsWrite::eachCheckGivesItsText()
{
    setPolicy(2); // Nothing: no save questions in the way
    // 1: no pedal.
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("Device not connected"));

    // 2: a first-generation pedal and nothing chosen.
    plug(DeviceManager::G1on, false, &m_handle, &m_pedal);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("No effect selected"));

    // 3: no page left for the chosen effects.
    choose(smallRows(1));
    DeviceManager::Instance()->setCurrentFsPageSize(0);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("Memory size exceeded"));
    DeviceManager::Instance()->calculateCurrentFsPageSize();

    // 5: more files than the model holds.
    Device *g1on = DeviceManager::Instance()->currentDevice();
    g1on->setMaxFilesInFs(1);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("File limit exceeded"));
    g1on->setMaxFilesInFs(255);
    QCOMPARE(m_writeWindow->count(), 0);

    // 7: a model without writes in firmware-update mode.
    UiTest::unplugPedal(m_handle);
    int g5n = 0;
    plug(DeviceManager::G5n, false, &g5n);
    QVERIFY(!QTest::currentTestFailed());
    choose(smallRows(1));
    QObject *modeDialog = UiTest::singleton("DeviceModeDialog");
    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY(UiTest::waitOpened(modeDialog));
    QVERIFY(!modeDialog->property("isFWUpdateMode").toBool());
    QVERIFY(enabled("effectsWriteButton"));
    QVERIFY(UiTest::click("deviceModeDialogOk"));
    QVERIFY(UiTest::waitClosed(modeDialog));
    // Gone before the next comes: a disconnection reported after a connection
    // in the same scan clears the normal mode of the new pedal.
    UiTest::unplugPedal(g5n);
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);

    // 4: a second-generation pedal in normal mode, its list unchanged since the import.
    const int reads = m_readWindow->count();
    plug(DeviceManager::G1_Four, true, &m_handle, &m_pedal);
    QVERIFY(!QTest::currentTestFailed());
    waitImported(reads + 1);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("Еhe list of effects has not been changed"));

    // 6: a model without normal-mode writes.
    Device *g1Four = DeviceManager::Instance()->currentDevice();
    g1Four->setNormalModeWriteEffectsSupport(false);
    choose(smallRows(1));
    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY(UiTest::waitOpened(modeDialog));
    QVERIFY(modeDialog->property("isFWUpdateMode").toBool());
    QVERIFY(UiTest::click("deviceModeDialogOk"));
    g1Four->setNormalModeWriteEffectsSupport(true);
    QCOMPARE(m_writeWindow->count(), 0);
    QCOMPARE(m_doubleWindow->count(), 0);
}

void UiEffectsWrite::memoryGaugeAtTheLimit()
{
    // The G1 Four in normal mode: exactly full passes.
    const int pages = model()->checkedEffectsPageSizeOnline();
    QVERIFY(pages > 0);
    DeviceManager::Instance()->setCurrentFsPageSizeOnline(uint(pages));
    QTRY_COMPARE(gauge("value").toDouble(), 100.0);
    QCOMPARE(gauge("progressColor").value<QColor>(), UiTest::singleton("AppColors")->property("primary").value<QColor>());
    QVERIFY(press("effectsWriteButton") >= 0);
    QCOMPARE(m_doubleWindow->count(), 1);
    QVERIFY(!dialog()->property("visible").toBool());

    // One tenth of a percent more does not.
    model()->setCheckedEffectsPageSizeOnline(1001);
    DeviceManager::Instance()->setCurrentFsPageSizeOnline(1000);
    QTRY_COMPARE(gauge("value").toDouble(), 100.1);
    QCOMPARE(gauge("progressColor").value<QColor>(), UiTest::singleton("AppColors")->property("error").value<QColor>());
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("Memory size exceeded"));
    QCOMPARE(m_doubleWindow->count(), 1);
}

// A pedal whose file system leaves no page for effects: the ratio has no value.
void UiEffectsWrite::noPagesShowsNoNumberAndBlocksTheWrite()
{
    // An empty pedal first.
    int reads = m_readWindow->count();
    UiTest::keyClick(Qt::Key_R, Qt::ControlModifier);
    waitImported(++reads);
    QList<int> installed;
    for (int row = 0; row < model()->rowCount(); ++row)
        if (model()->data(model()->index(row, 0), EffectModel::CheckedRole).toBool())
            installed << row;
    if (!installed.isEmpty()) {
        choose(installed, false);
        QVERIFY(press("effectsWriteButton") >= 0);
    }
    int otherPages = 0;
    for (const QString &name : m_pedal->fileNames()) {
        QVERIFY(!name.endsWith(".ZD2"));
        otherPages += int(EmulatedPedal::pagesFor(uint(m_pedal->file(name).size())));
    }
    m_pedal->setTotalPages(uint(otherPages));
    UiTest::keyClick(Qt::Key_R, Qt::ControlModifier);
    waitImported(++reads);
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), 0u);
    // Nothing chosen: an empty gauge.
    QCOMPARE(model()->checkedEffectsCount(), 0);
    QTRY_COMPARE(gauge("value").toDouble(), 0.0);
    QVERIFY(gauge("showText").toBool());

    choose(smallRows(1));
    QTRY_VERIFY(!gauge("showText").toBool());
    QCOMPARE(gauge("suffixText").toString(), QStringLiteral(">100%"));
    QVERIFY(std::isfinite(gauge("value").toDouble()));
    QCOMPARE(gauge("progressColor").value<QColor>(), UiTest::singleton("AppColors")->property("error").value<QColor>());
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("Memory size exceeded"));
}

// ---------------------------------------------------------------------------
// Faults in the middle of a job

void UiEffectsWrite::startOnTheFactoryPedal()
{
    setPolicy(2);
    ThreadManager::Instance()->setWatchdogIntervalForTest(0);
    if (!m_pedal) {
        const int reads = m_readWindow->count();
        plug(DeviceManager::G1_Four, true, &m_handle, &m_pedal);
        QVERIFY(!QTest::currentTestFailed());
        waitImported(reads + 1);
        m_factoryFiles = m_pedal->fileNames();
        return;
    }
    m_pedal->clearFaults();
    UiTest::closeAllPopups();
    QTRY_VERIFY_WITH_TIMEOUT(!ThreadManager::Instance()->isPedalBusy(), 20000);
    if (!UiTest::bus()->isPlugged(m_handle)) {
        QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);
        const int reads = m_readWindow->count();
        UiTest::bus()->replug(m_handle);
        waitImported(reads + 1);
    }
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 8000);
    const auto factoryOnly = [this] {
        QStringList held = m_pedal->fileNames();
        QStringList factory = m_factoryFiles;
        held.sort();
        factory.sort();
        return held == factory && model()->checkedEffectsCount() == 0;
    };
    if (factoryOnly())
        return;
    // The list shows what the pedal holds; a write without any choice empties it.
    const int reads = m_readWindow->count();
    UiTest::keyClick(Qt::Key_R, Qt::ControlModifier);
    waitImported(reads + 1);
    if (factoryOnly())
        return;
    QList<int> checked;
    for (int row = 0; row < model()->rowCount(); ++row)
        if (isChecked(row))
            checked << row;
    choose(checked, false);
    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY2(!dialog()->property("visible").toBool(), qPrintable(message()));
    verifyPedalHolds(*m_pedal, m_factoryFiles, {});
}

QList<int> UiEffectsWrite::writeOnTheFactoryPedal(int count)
{
    startOnTheFactoryPedal();
    if (QTest::currentTestFailed())
        return {};
    const QList<int> rows = smallRows(count);
    choose(rows);
    if (press("effectsWriteButton") < 0)
        return {};
    verifyPedalHolds(*m_pedal, m_factoryFiles, rows);
    return rows;
}

void UiEffectsWrite::writeFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    // The list takes 17 parts; the 20th part belongs to the first effect.
    QTest::newRow("pedal removed") << int(Fault::Disappear) << int(Kind::WritePart) << 20;
    QTest::newRow("pedal silent") << int(Fault::NoReply) << int(Kind::WritePart) << 20;
    // Hung from there on, and its ports take long to close: the error shows meanwhile.
    QTest::newRow("pedal hung") << int(Fault::Freeze) << int(Kind::WritePart) << 20;
}

void UiEffectsWrite::writeFaults()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(int, nth);
    startOnTheFactoryPedal();
    QVERIFY(!QTest::currentTestFailed());
    const QList<int> rows = smallRows(3);
    choose(rows);
    m_pedal->injectFault(Fault(fault), Kind(on), nth);
    const bool hung = Fault(fault) == Fault::Freeze;
    UiTest::bus()->holdPortClosing(hung);
    // Should the job wait for its ports after all: the case still ends.
    if (hung)
        QTimer::singleShot(20000, this, []() { UiTest::bus()->holdPortClosing(false); });
    // The worker's own reply time-out (1.8 s) ends the job; the watchdog, set
    // far longer, only keeps a hanging job from taking its whole 80 s.
    ThreadManager::Instance()->setWatchdogIntervalForTest(20000);
    const qint64 took = press("effectsWriteButton");
    ThreadManager::Instance()->setWatchdogIntervalForTest(0);
    QVERIFY(took >= 0);
    qInfo("write with the pedal %s: %lld ms", QTest::currentDataTag(), took);
    if (hung)
        QTRY_COMPARE(UiTest::bus()->closesWaiting(), 1);
    verifyError(writeCut);
    if (hung) {
        QCOMPARE(UiTest::bus()->closesWaiting(), 1);
        UiTest::bus()->holdPortClosing(false);
        m_pedal->setFrozen(false);
    }
    QVERIFY(!UiTest::singleton("WriteDoubleProgressWindow")->property("visible").toBool());
    QVERIFY(enabled("effectsWriteButton"));
    QVERIFY(enabled("effectsImportButton"));

    // The search runs again: it sees the pedal go, or goes on asking it.
    if (Fault(fault) == Fault::Disappear) {
        QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);
        const int reads = m_readWindow->count();
        UiTest::bus()->replug(m_handle);
        waitImported(reads + 1);
    } else {
        verifySearchRuns();
    }
    // A write after it succeeds; the pedal is empty again for the next row.
    verifyWrittenAndRemoved(rows);
}

void UiEffectsWrite::importFaults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("on");
    QTest::newRow("pedal removed") << int(Fault::Disappear) << int(Kind::ReadPart);
    QTest::newRow("pedal silent") << int(Fault::NoReply) << int(Kind::ReadPart);
}

void UiEffectsWrite::importFaults()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    const QList<int> rows = writeOnTheFactoryPedal(2);
    QVERIFY(!QTest::currentTestFailed() && !rows.isEmpty());

    m_pedal->injectFault(Fault(fault), Kind(on), 1);
    const int reads = m_readWindow->count();
    // The worker's own reply time-out ends the job, long before the watchdog.
    QElapsedTimer clock;
    clock.start();
    UiTest::keyClick(Qt::Key_R, Qt::ControlModifier);
    qInfo("import with the pedal %s: %lld ms", QTest::currentDataTag(), clock.elapsed());
    QCOMPARE(m_readWindow->count(), reads + 1);
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY(!UiTest::singleton("ReadProgressWindow")->property("visible").toBool());
    QCOMPARE(title(), QStringLiteral("Error"));
    QCOMPARE(message(), importCut);
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(enabled("effectsImportButton"));

    // Until an import succeeds the list says nothing of the pedal: a changed
    // choice is refused with that, not as a list without changes, and the
    // pedal keeps what it holds.
    if (Fault(fault) == Fault::NoReply) {
        const QStringList held = m_pedal->fileNames();
        choose({rows.first()});
        QVERIFY(press("effectsWriteButton") >= 0);
        verifyError(QStringLiteral("The pedal's contents are unknown until an import of its effects succeeds. "
                                   "Import them first."));
        QCOMPARE(m_pedal->fileNames(), held);
    }

    if (Fault(fault) == Fault::Disappear) {
        QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);
        UiTest::bus()->replug(m_handle);
        waitImported(reads + 2);
    } else {
        verifySearchRuns();
        UiTest::keyClick(Qt::Key_R, Qt::ControlModifier);
        waitImported(reads + 2);
    }
    QVERIFY(!dialog()->property("visible").toBool());
    // The pedal's effects are read back, and a write after it succeeds.
    QCOMPARE(model()->checkedEffectsCount(), rows.size());
    choose(rows, false);
    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY(!dialog()->property("visible").toBool());
    verifyPedalHolds(*m_pedal, m_factoryFiles, {});
}

// The pedal's list cannot hold the choice (a version too long for its
// field): the write ends before anything in the pedal changes.
void UiEffectsWrite::refusedListEndsTheWrite()
{
    startOnTheFactoryPedal();
    QVERIFY(!QTest::currentTestFailed());
    const QList<int> rows = smallRows(2);
    choose(rows);
    EffectFile *file = model()->currentEffectFile(rows.first());
    const QString version = file->version();
    file->setVersion(QStringLiteral("1.000"));
    const QStringList before = m_pedal->fileNames();
    const QByteArray list = m_pedal->file("FLST_SEQ.ZT2");
    const int writes = m_doubleWindow->count();
    QVERIFY(press("effectsWriteButton") >= 0);
    file->setVersion(version);
    QCOMPARE(m_doubleWindow->count(), writes + 1);
    verifyError(QStringLiteral("The version 1.000 of %1 is longer than 4 characters and cannot be written into the "
                               "pedal.").arg(file->inDeviceFileName()));
    QVERIFY(!UiTest::singleton("WriteDoubleProgressWindow")->property("visible").toBool());
    QCOMPARE(m_pedal->fileNames(), before);
    QCOMPARE(m_pedal->file("FLST_SEQ.ZT2"), list);
    QVERIFY(enabled("effectsWriteButton"));
    verifySearchRuns();

    // With its own version the same choice is written.
    verifyWrittenAndRemoved(rows);
}

// The pedal vanishes in the second part of its list and keeps the list cut
// short. Once it is back and imported, nothing is left to change by the
// choice, yet Write rewrites the list instead of saying it has not changed.
void UiEffectsWrite::cutListIsRewrittenAfterReconnect()
{
    startOnTheFactoryPedal();
    QVERIFY(!QTest::currentTestFailed());
    choose(smallRows(2));
    m_pedal->injectFault(Fault::Disappear, Kind::WritePart, 2);
    // Above the silence of a vanished pedal in the list's upload and its clean-up.
    ThreadManager::Instance()->setWatchdogIntervalForTest(20000);
    const qint64 took = press("effectsWriteButton");
    ThreadManager::Instance()->setWatchdogIntervalForTest(0);
    QVERIFY(took >= 0);
    verifyError(writeCut);
    QCOMPARE(m_pedal->file("FLST_SEQ.ZT2").size(), 512);
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);
    const int reads = m_readWindow->count();
    UiTest::bus()->replug(m_handle);
    // The cut list is told, and nothing is deleted by it.
    waitImported(reads + 1, QStringLiteral("The pedal's effect list is damaged, so the import deleted no effect from "
                                           "the pedal and shows the effects it holds as the catalog knows them. The "
                                           "next write puts the pedal's effect list right."));
    // The import shows what the pedal holds: none of the two, nothing planned.
    QCOMPARE(model()->checkedEffectsCount(), 0);
    QVERIFY(UiTest::item("bottomPlannedChanges")->property("text").toString().contains("upload 0/0"));

    const int writes = m_doubleWindow->count();
    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY2(!dialog()->property("visible").toBool(), qPrintable(message()));
    QCOMPARE(m_doubleWindow->count(), writes + 1);
    QVERIFY(UiTest::waitClosed("WriteDoubleProgressWindow"));
    QCOMPARE(m_pedal->file("FLST_SEQ.ZT2").size(), 8502);
    verifyPedalHolds(*m_pedal, m_factoryFiles, {});
    // Whole again: the next Write has nothing to do.
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(QStringLiteral("Еhe list of effects has not been changed"));
}

QStringList UiEffectsWrite::signsInView(const char *viewButton, const char *flickableName, const QStringList &names)
{
    QMap<QString, QString> signs;
    QQuickItem *flickable = nullptr;
    if (!UiTest::click(viewButton)
        || !QTest::qWaitFor([&]() { return (flickable = UiTest::item(flickableName)) && flickable->isVisible(); }))
        return {};
    const auto sign = [](QQuickItem *stateItem, QQuickItem *sizeItem) {
        return QFileInfo(stateItem->property("stateIcon").toString()).baseName() + " "
            + sizeItem->property("text").toString();
    };
    const auto within = [](QQuickItem *item, const char *name) { return item->findChild<QQuickItem *>(name); };
    for (qreal y = 0;; y += flickable->height() / 2) {
        const qreal highest = qMax<qreal>(0, flickable->property("contentHeight").toReal() - flickable->height());
        flickable->setProperty("contentY", qMin(y, highest));
        UiTest::waitForFrame();
        QHash<QString, QQuickItem *> cells;
        QList<QQuickItem *> items{flickable};
        for (int i = 0; i < items.size(); ++i) {
            QQuickItem *item = items.at(i);
            items << item->childItems();
            const QString name = item->objectName();
            if (name.startsWith("tableCell_") && item->isVisible())
                cells.insert(name, item);
            else if (name.startsWith("effectCard_") && item->isVisible() && names.contains(name.mid(11)))
                signs.insert(name.mid(11), sign(within(item, "effectCardState"), within(item, "effectCardSize")));
        }
        for (auto cell = cells.constBegin(); cell != cells.constEnd(); ++cell) {
            if (!cell.key().endsWith("_2"))
                continue;
            const QString name = within(cell.value(), "tableCellText")->property("text").toString();
            const QString row = cell.key().chopped(1);
            if (names.contains(name) && cells.contains(row + "0") && cells.contains(row + "5"))
                signs.insert(name, sign(within(cells.value(row + "0"), "tableStateIcon"),
                                        within(cells.value(row + "5"), "tableCellText")));
        }
        if (y >= highest)
            break;
    }
    QStringList lines;
    for (auto sign = signs.constBegin(); sign != signs.constEnd(); ++sign)
        lines << sign.key() + ": " + sign.value();
    lines.sort();
    return lines;
}

// The pedal is pulled out in the middle of a write; while it is away the
// user ticks an effect it does not hold and unticks one it holds, and once
// it is back declines the import (Cancel on the save question). The signs
// then tell what the next write does, as the pedal holds it: the new tick is
// an upload of its own file's pages, never a kept effect of no pages, and
// the next write does just that.
void UiEffectsWrite::choiceChangedWhileThePedalWasAway()
{
    const QList<int> held = writeOnTheFactoryPedal(2);
    QVERIFY(!QTest::currentTestFailed() && held.size() == 2);
    const QList<int> added = smallRows(3, held);
    QCOMPARE(added.size(), 3);
    choose({held.first()}, false);
    choose(added.mid(0, 2));
    // The list, then the first new effect go up; the pedal vanishes at the second.
    m_pedal->injectFault(Fault::Disappear, Kind::WriteFileName, 3);
    ThreadManager::Instance()->setWatchdogIntervalForTest(20000);
    QVERIFY(press("effectsWriteButton") >= 0);
    ThreadManager::Instance()->setWatchdogIntervalForTest(0);
    QVERIFY(UiTest::waitOpened(dialog()));
    QCOMPARE(title(), QStringLiteral("Error"));
    QVERIFY(UiTest::click("appDialogButtonOk"));
    QVERIFY(UiTest::waitClosed(dialog()));
    QTRY_VERIFY_WITH_TIMEOUT(!globals()->isDeviceConnected(), 8000);

    choose({added.at(2)});
    choose({held.at(1)}, false);
    setPolicy(1);
    UiTest::bus()->replug(m_handle);
    QTRY_VERIFY_WITH_TIMEOUT(globals()->isDeviceConnected(), 8000);
    QVERIFY(UiTest::waitOpened(dialog()));
    QVERIFY(message().startsWith("Save effect list before import installed effects?"));
    QVERIFY(UiTest::click("appDialogButtonCancel"));
    QVERIFY(UiTest::waitImportEnded());
    QVERIFY(globals()->isNormalMode());

    QStringList names;
    QStringList expected;
    QStringList inTable;
    for (int row : held + added) {
        const QString name = model()->data(model()->index(row, 0), EffectModel::NameRole).toString();
        const EffectFile *file = model()->currentEffectFile(row);
        const bool inPedal = m_pedal->hasFile(file->inDeviceFileName());
        // A sign of the pedal's file tells its pages there, one of the next write's the file's own.
        const uint pages = inPedal ? EmulatedPedal::pagesFor(uint(m_pedal->file(file->inDeviceFileName()).size()))
                                   : file->pageSize();
        const QString icon = isChecked(row) ? (inPedal ? "check_20" : "upload_20") : (inPedal ? "delete_20" : "");
        names << name;
        expected << name + ": " + icon + " S: " + QString::number(pages);
        // The table's size cell is the number alone.
        inTable << name + ": " + icon + " " + QString::number(pages);
    }
    expected.sort();
    inTable.sort();
    QCOMPARE(signsInView("viewButtonFlow", "effectsFlowGrid", names), expected);
    QCOMPARE(signsInView("viewButtonGroupByType", "effectsGroupList", names), expected);
    QCOMPARE(signsInView("viewButtonTable", "effectsTable", names), inTable);
    QVERIFY(UiTest::click("viewButtonGroupByType"));

    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY2(!dialog()->property("visible").toBool(), qPrintable(message()));
    verifyPedalHolds(*m_pedal, m_factoryFiles, added);
}

// The imported pedal's files replaced behind the program's back by those of a
// blank pedal (no file at all), its ports and answers alike, so that no scan
// can tell: the write finds other files than the import read, changes nothing
// and offers the import, the answer Enter gives. The import tells that the
// pedal has no effect list yet; the next write gives it one.
void UiEffectsWrite::otherPedalIsOfferedTheImport()
{
    const QList<int> rows = writeOnTheFactoryPedal(2);
    QVERIFY(!QTest::currentTestFailed() && !rows.isEmpty());
    const auto refusedWrite = [this, &rows]() {
        m_pedal->clearFiles();
        m_pedal->resetCounters();
        choose({rows.first()}, false);
        const int writes = m_doubleWindow->count();
        QVERIFY(press("effectsWriteButton") >= 0);
        QCOMPARE(m_doubleWindow->count(), writes + 1);
        QVERIFY(UiTest::waitOpened(dialog()));
        QCOMPARE(title(), QStringLiteral("Question"));
        QCOMPARE(message(), otherContents + "\n\nImport the pedal's effects now?");
        QVERIFY(!UiTest::singleton("WriteDoubleProgressWindow")->property("visible").toBool());
        QCOMPARE(m_pedal->fileNames(), QStringList());
        QCOMPARE(m_pedal->messageCount(Kind::DeleteFile), 0);
        QCOMPARE(m_pedal->messageCount(Kind::WriteFileName), 0);
        QVERIFY(!PedalConnection::Instance()->pedalContentsKnown());
    };
    refusedWrite();
    QVERIFY(!QTest::currentTestFailed());
    const int reads = m_readWindow->count();
    UiTest::keyClick(Qt::Key_Return);
    waitImported(reads + 1, QStringLiteral("The pedal has no effect list yet, so the import deleted no effect from the "
                                           "pedal and shows the effects it holds as the catalog knows them. The next "
                                           "write gives the pedal its effect list."));
    QCOMPARE(model()->checkedEffectsCount(), 0);
    choose(rows);
    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY2(!dialog()->property("visible").toBool(), qPrintable(message()));
    QCOMPARE(m_pedal->file("FLST_SEQ.ZT2").size(), 8502);
    verifyPedalHolds(*m_pedal, {QStringLiteral("FLST_SEQ.ZT2")}, rows);

    // Declined: the list no longer counts as the pedal's, and Write says so.
    refusedWrite();
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(UiTest::click("appDialogButtonNo"));
    QVERIFY(UiTest::waitClosed(dialog()));
    QCOMPARE(m_readWindow->count(), reads + 1);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyError(unknownContents);
    QCOMPARE(m_pedal->fileNames(), QStringList());
}

// ---------------------------------------------------------------------------
// A popup open over the frame

// The press on Write that closes an effect's properties writes as well.
void UiEffectsWrite::writeWithThePropertiesOpen()
{
    startOnTheFactoryPedal();
    QVERIFY(!QTest::currentTestFailed());
    const QList<int> rows = smallRows(2);
    choose(rows);
    QQuickItem *card = nullptr;
    for (int row = 0; row < model()->rowCount() && card == nullptr; ++row) {
        QQuickItem *found = UiTest::item("effectCard_" + model()->data(model()->index(row, 0), EffectModel::NameRole).toString());
        if (found && found->isVisible() && UiTest::scrollIntoView(found))
            card = found;
    }
    QVERIFY(card);
    QVERIFY(UiTest::click(card->findChild<QQuickItem *>("effectCardProperties")));
    QObject *properties = UiTest::singleton("EffectProperty");
    QVERIFY(UiTest::waitOpened(properties));

    QVERIFY(press("effectsWriteButton") >= 0);
    QVERIFY(UiTest::waitClosed(properties));
    QVERIFY2(!dialog()->property("visible").toBool(), qPrintable(message()));
    verifyPedalHolds(*m_pedal, m_factoryFiles, rows);
    choose(rows, false);
    QVERIFY(press("effectsWriteButton") >= 0);
    verifyPedalHolds(*m_pedal, m_factoryFiles, {});
}

PV_UI_TEST_MAIN(UiEffectsWrite)
#include "ui_effectswrite.moc"
