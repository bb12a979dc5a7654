// Pedal jobs through ThreadManager against a slow or hanging emulated pedal:
// an import and a write at 300 ms and 1500 ms a reply end with the right
// figures, a reply that really comes too late ends them with an error and no
// wrong figure, a job's error is back within 2 s of the failure on a pedal
// that has stopped answering, and a failed job whose ports take long to close
// reports at once while nothing else uses the ports. The pedal's waits run on
// a clock of the test's own where the test is about them.
#include "appglobalvaribles.h"
#include "demoeffects.h"
#include "devicemanager.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "logger.h"
#include "manualpedalclock.h"
#include "midi.h"
#include "pedaljobtexts.h"
#include "pedalpatchbackup.h"
#include "quitguard.h"
#include "startupresources.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QSignalSpy>
#include <QtTest>

using Mode = EmulatedPedal::Mode;
using Kind = EmulatedPedal::MessageKind;
using Fault = EmulatedPedal::FaultKind;
using Number = DeviceManager::DeviceNumber;

namespace {

using PedalJobTexts::ok;
using PedalJobTexts::readCut;
using PedalJobTexts::restoreLater;
using PedalJobTexts::timeout;
using PedalJobTexts::writeCut;
// Not a page count of any pedal: a figure the failed import must leave alone.
const uint untouchedPages = 12345;

EffectModel *model()
{
    return EffectManager::Instance()->effectModel();
}

QVariant role(int row, int r)
{
    return model()->data(model()->index(row, 0), r);
}

void setChecked(int row, bool checked)
{
    model()->setData(model()->index(row, 0), checked, EffectModel::CheckedRole);
}

unsigned pagesOf(int bytes)
{
    return unsigned((bytes + 4089) / 4090);
}

} // namespace

class TestPedalJobsReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void slowPedal_data();
    void slowPedal();
    void errorSoonAfterThePedalHangs_data();
    void errorSoonAfterThePedalHangs();
    void failedJobReportsBeforeItsPortsClose();
    void quitWaitsForTheEndingJob();

private:
    void plug(Number number, Mode mode);
    // The rows the pedal holds a file of, by the catalog's in-device names.
    QList<int> rowsOnThePedal() const;
    // The pedal's pages less those of its files that are no effects.
    uint freePagesOfThePedal() const;
    // Available rows with small files that the pedal does not hold.
    QList<int> smallRowsBesides(int count, const QList<int> &besides) const;

    ThreadManager *m_manager = nullptr;
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    int m_handle = 0;
};

void TestPedalJobsReplies::initTestCase()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QVERIFY(StartupResources::registerDataBundles(globals).isEmpty());
    Logger::Instance();
    m_manager = ThreadManager::Instance();
    EffectManager::Instance();
    globals->setWriteShrinkedEffects(true);
    globals->setCheckForNewerVersionOfEffects(false);
    globals->setCheckForSmallerSizeEffects(false);
}

void TestPedalJobsReplies::cleanupTestCase()
{
    m_manager->endDeviceSearch();
}

void TestPedalJobsReplies::plug(Number number, Mode mode)
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setCurrentDeviceIndex(number);
    globals->setIsNormalMode(mode == Mode::Normal && globals->currentEffectGeneration() == 2);
    EffectManager::Instance()->clearEffectList(globals->currentEffectGeneration(), EffectManager::NoneAction);
    m_bus = VirtualMidiBus::create();
    m_bus->install();
    m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(number), mode, &m_handle);
    m_pedal->seedFactoryFiles();
    QCOMPARE(DemoEffects::install(*m_pedal), ok);
    DeviceManager::Instance()->setCurrentFsPageSizeOnline(untouchedPages);
}

void TestPedalJobsReplies::cleanup()
{
    // Every job closes what it opened, in its own time.
    if (m_bus) {
        m_bus->holdPortClosing(false);
        QTRY_VERIFY(!m_manager->isPedalJobRunning());
        QCOMPARE(m_bus->openInputs(), 0);
        QCOMPARE(m_bus->openOutputs(), 0);
    }
    m_manager->stopDeviceSearch();
    m_manager->setWatchdogIntervalForTest(0);
    VirtualMidiBus::uninstall();
    m_pedal.reset();
    m_bus.reset();
    QDir(PedalPatchBackup::folder()).removeRecursively();
    for (int generation : {1, 2})
        EffectManager::Instance()->clearEffectList(generation, EffectManager::NoneAction);
}

QList<int> TestPedalJobsReplies::rowsOnThePedal() const
{
    QList<int> rows;
    for (int row = 0; row < model()->rowCount(); ++row) {
        const EffectFile *file = model()->currentEffectFile(row);
        for (const EffectFile *any : model()->effect(row)->effectFiles()) {
            if (file && m_pedal->hasFile(any->inDeviceFileName())) {
                rows << row;
                break;
            }
        }
    }
    return rows;
}

uint TestPedalJobsReplies::freePagesOfThePedal() const
{
    uint others = 0;
    for (const QString &name : m_pedal->fileNames()) {
        if (!name.endsWith(QLatin1String(".ZD2")))
            others += pagesOf(m_pedal->file(name).size());
    }
    return m_pedal->totalPages() - others;
}

QList<int> TestPedalJobsReplies::smallRowsBesides(int count, const QList<int> &besides) const
{
    QList<int> rows;
    for (int row = 0; row < model()->rowCount() && rows.size() < count; ++row) {
        const EffectFile *file = model()->currentEffectFile(row);
        if (role(row, EffectModel::AvailableRole).toBool() && file && file->byteSize() <= 4000
            && !besides.contains(row))
            rows << row;
    }
    return rows;
}

void TestPedalJobsReplies::slowPedal_data()
{
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<int>("lateKind"); // -1: no reply later than the others
    QTest::addColumn<int>("lateNth");
    QTest::addColumn<QString>("importResult");
    QTest::addColumn<QString>("writeResult"); // empty: no write

    QTest::newRow("300 ms a reply") << 300 << -1 << 0 << ok << ok;
    QTest::newRow("1500 ms a reply") << 1500 << -1 << 0 << ok << ok;
    // Past the reply wait: that request fails, and no figure comes from its answer.
    QTest::newRow("a listing reply too late") << 300 << int(Kind::NextFileName) << 4
                                              << readCut + "No answer Get File List" << QString();
    QTest::newRow("the usage reply too late") << 300 << int(Kind::FsUsage) << 1 << readCut + "No answer getFsUsage()"
                                              << QString();
    // The list takes 17 parts: the 19th belongs to the first effect.
    QTest::newRow("an upload reply too late") << 1500 << int(Kind::WritePart) << 19 << ok << writeCut + timeout;
}

void TestPedalJobsReplies::slowPedal()
{
    QFETCH(int, delayMs);
    QFETCH(int, lateKind);
    QFETCH(int, lateNth);
    QFETCH(QString, importResult);
    QFETCH(QString, writeResult);
    const ManualPedalClock clock;
    plug(DeviceManager::G1_Four, Mode::Normal);
    m_pedal->setReplyDelay(delayMs);
    const auto late = [&](Kind kind) {
        if (lateKind == int(kind))
            m_pedal->injectFault(Fault::Delay, kind, lateNth, Midi::replyWaitMs);
    };
    late(Kind::NextFileName);
    late(Kind::FsUsage);

    QCOMPARE(m_manager->readInstalledEffects(), importResult);
    const QList<int> installed = rowsOnThePedal();
    QCOMPARE(installed.size(), DemoEffects::defaultCount);
    if (importResult != ok) {
        // What was marked before the failure is so; the pages are not known.
        for (int row = 0; row < model()->rowCount(); ++row) {
            if (role(row, EffectModel::CheckedRole).toBool())
                QVERIFY2(installed.contains(row), qPrintable(QString::number(row)));
        }
        QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), untouchedPages);
        return;
    }
    // "Selected: 8 of ...", and the pages the effects may take.
    QCOMPARE(model()->checkedEffectsCount(), installed.size());
    for (int row : installed)
        QVERIFY2(role(row, EffectModel::CheckedRole).toBool(), qPrintable(QString::number(row)));
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), freePagesOfThePedal());

    // One effect out, two in.
    const QList<int> added = smallRowsBesides(2, installed);
    QCOMPARE(added.size(), 2);
    setChecked(installed.first(), false);
    for (int row : added)
        setChecked(row, true);
    late(Kind::WritePart);
    QCOMPARE(m_manager->writeEffects(), writeResult);
    if (writeResult != ok) {
        // The model claims no upload that did not end.
        QCOMPARE(role(added.first(), EffectModel::ActionRole).toInt(), int(EffectManager::UploadAction));
        m_pedal->clearFaults();
        QCOMPARE(m_manager->writeEffects(), ok);
    }
    QList<int> expected = installed.mid(1) + added;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(rowsOnThePedal(), expected);
    for (int row : expected)
        QCOMPARE(role(row, EffectModel::ActionRole).toInt(), int(EffectManager::NoneAction));
    QCOMPARE(model()->checkedEffectsCount(), expected.size());
    QCOMPARE(model()->forUploadEffectsCountOnline() + model()->forDeleteEffectsCountOnline(), 0);

    // Read back, still slow: the same figures.
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    QCOMPARE(model()->checkedEffectsCount(), expected.size());
    QCOMPARE(DeviceManager::Instance()->currentFsPageSizeOnline(), freePagesOfThePedal());
}

void TestPedalJobsReplies::errorSoonAfterThePedalHangs_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<QString>("result");
    // The first delete is the list's own.
    QTest::newRow("write, at a delete") << int(DeviceManager::G1_Four) << true << int(Kind::DeleteFile) << 2
                                        << writeCut + "Delete file, no answer from device";
    QTest::newRow("write, in an effect's upload") << int(DeviceManager::G1_Four) << true << int(Kind::WritePart) << 19
                                                  << writeCut + timeout;
    QTest::newRow("write, at the list's name")
        << int(DeviceManager::G1_Four) << true << int(Kind::WriteFileName) << 1
        << writeCut + "Write file, set file name. The response time from the device has expired";
    QTest::newRow("import, in the list") << int(DeviceManager::G1_Four) << false << int(Kind::ReadPart) << 3
                                         << readCut + timeout;
    // The first patch asked for is the pedal's own, before the first test patch.
    QTest::newRow("first-generation import, at a test patch")
        << int(DeviceManager::MS_50G) << false << int(Kind::RequestPatch) << 2
        << readCut + timeout + "\n" + restoreLater;
}

// Once the pedal hangs, what the job still does (closing the transfer,
// deleting a cut file, leaving PC mode, putting a first-generation pedal
// back) waits out no reply after reply: the error is back within 2 s of the
// failure, measured on the clock the waits run by, whatever closing the
// pedal's ports takes.
void TestPedalJobsReplies::errorSoonAfterThePedalHangs()
{
    QFETCH(int, model);
    QFETCH(bool, write);
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(QString, result);
    ManualPedalClock clock;
    plug(Number(model), Mode::Normal);
    if (write) {
        QCOMPARE(m_manager->readInstalledEffects(), ok);
        const QList<int> installed = rowsOnThePedal();
        setChecked(installed.first(), false);
        for (int row : smallRowsBesides(2, installed))
            setChecked(row, true);
    }
    m_pedal->injectFault(Fault::Freeze, Kind(on), nth);
    // Closing a hung pedal's ports can take long: the error comes first.
    m_bus->holdPortClosing(true);
    QTimer::singleShot(20000, this, [bus = m_bus]() { bus->holdPortClosing(false); });

    QCOMPARE(write ? m_manager->writeEffects() : m_manager->readInstalledEffects(), result);
    QTRY_COMPARE(m_bus->closesWaiting(), 1);
    QVERIFY(m_pedal->frozenAt() >= 0);
    // The request the pedal hung at waited out its reply wait: that is the failure.
    const qint64 sinceFailure = clock.nowMs() - (m_pedal->frozenAt() + Midi::replyWaitMs);
    QVERIFY2(sinceFailure >= 0 && sinceFailure < 2000, qPrintable(QString::number(sinceFailure)));
}

// A failed job whose ports take long to close (a hung pedal over a sound
// server) reports at once. Until its thread has ended nobody else uses the
// pedal's ports: the search starts only then, and a job asked for meanwhile
// waits for it.
void TestPedalJobsReplies::failedJobReportsBeforeItsPortsClose()
{
    plug(DeviceManager::G1_Four, Mode::Normal);
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    m_pedal->injectFault(Fault::NoReply, Kind::FsUsage);
    m_bus->holdPortClosing(true);
    // Should the job not come back by itself: the test must still end.
    QTimer::singleShot(20000, this, [bus = m_bus]() { bus->holdPortClosing(false); });

    QCOMPARE(m_manager->readInstalledEffects(), readCut + "No answer getFsUsage()");
    QTRY_COMPARE(m_bus->closesWaiting(), 1);
    // No job runs, so the window shows the error; but the ports are still the job's.
    QVERIFY(!m_manager->isPedalBusy());
    QVERIFY(m_manager->isPedalJobRunning());
    QSignalSpy searchStarts(m_manager, &ThreadManager::startDeviceSearchThreadSignal);
    m_manager->startDeviceSearch();
    QCOMPARE(searchStarts.count(), 0);

    // The next job waits for the thread, which ends meanwhile.
    QTimer::singleShot(0, this, [bus = m_bus]() { bus->holdPortClosing(false); });
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    QCOMPARE(m_bus->closesWaiting(), 0);
    QCOMPARE(searchStarts.count(), 0);

    // Once a failed job's thread has ended, a start asked for meanwhile follows.
    m_pedal->injectFault(Fault::NoReply, Kind::FsUsage);
    m_bus->holdPortClosing(true);
    QVERIFY(m_manager->readInstalledEffects() != ok);
    m_manager->startDeviceSearch();
    QCOMPARE(searchStarts.count(), 0);
    m_bus->holdPortClosing(false);
    QTRY_COMPARE(searchStarts.count(), 1);
    QVERIFY(!m_manager->isPedalJobRunning());
}

// A request to end the program made while a failed job's thread ends waits for it.
void TestPedalJobsReplies::quitWaitsForTheEndingJob()
{
    plug(DeviceManager::G1_Four, Mode::Normal);
    QuitGuard *guard = QuitGuard::Instance();
    int exits = 0;
    guard->setExitFunction([&exits](int) { ++exits; });
    m_pedal->injectFault(Fault::NoReply, Kind::FsUsage);
    m_bus->holdPortClosing(true);
    QTimer::singleShot(20000, this, [bus = m_bus]() { bus->holdPortClosing(false); });
    QVERIFY(m_manager->readInstalledEffects() != ok);
    QTRY_COMPARE(m_bus->closesWaiting(), 1);

    guard->requestQuit(0);
    QVERIFY(guard->isPending());
    QCOMPARE(exits, 0);
    m_bus->holdPortClosing(false);
    QTRY_COMPARE(exits, 1);
    QVERIFY(!m_manager->isPedalJobRunning());
    guard->resumeForTest();
    guard->setExitFunction([](int exitCode) { QCoreApplication::exit(exitCode); });
}

QTEST_GUILESS_MAIN(TestPedalJobsReplies)
#include "tst_pedaljobs_replies.moc"
