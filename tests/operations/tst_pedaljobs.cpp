// The pedal jobs run through ThreadManager against emulated pedals on the
// in-process MIDI bus: connection and mode checks, the image-file writes with
// their size limits, injected faults, the watchdog on a real job, the reader's
// clearing of the list, and the ports released after every job. The firmware
// change has a file of its own (tst_pedaljobs_firmware), being long.
#include "appglobalvaribles.h"
#include "device.h"
#include "devicemanager.h"
#include "devicesearch.h"
#include "effectfile.h"
#include "effectmanager.h"
#include "effectmodel.h"
#include "emulatedpedal.h"
#include "logger.h"
#include "midi.h"
#include "patchbackuptestutil.h"
#include "pedalcodec.h"
#include "pedaljobtexts.h"
#include "pedalpatchbackup.h"
#include "pedalstatestore.h"
#include "testbytes.h"
#include "threadaccesslog.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using Mode = EmulatedPedal::Mode;
using Kind = EmulatedPedal::MessageKind;
using Fault = EmulatedPedal::FaultKind;
using Number = DeviceManager::DeviceNumber;

namespace {

using PedalJobTexts::ok;
// A read that fails in its course tells what was cut first.
using PedalJobTexts::readCut;
const QString interruptedReadText = readCut + PedalJobTexts::timeout + '\n' + PedalJobTexts::restoreLater;
// Set in the environment of a child run of this program: the folder of the
// emulated pedal's state, for a read interrupted in one run of the program.
const char *const childStateVariable = "PV_INTERRUPTED_READ_STATE";

enum Job { ReadJob, FsJob, FwJob, FwChangeJob };

// A first-generation read through ThreadManager that loses the pedal at its
// third patch request, after the first test patch has gone over the user's.
QString interruptedRead(const std::shared_ptr<EmulatedPedal> &pedal)
{
    pedal->injectFault(EmulatedPedal::FaultKind::Disappear, EmulatedPedal::MessageKind::RequestPatch, 3);
    return ThreadManager::Instance()->readInstalledEffects();
}

// The child run: one interrupted read, and the program ends.
int runInterruptedReadChild(const QString &stateFolder)
{
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::MS_50G);
    EffectManager::Instance();
    std::shared_ptr<VirtualMidiBus> bus = VirtualMidiBus::create();
    bus->install();
    std::shared_ptr<EmulatedPedal> pedal = bus->addPedal(PedalProfile::fromCatalog(DeviceManager::MS_50G));
    if (PedalStateStore(stateFolder).load(*pedal) != ok)
        return 2;
    const QString result = interruptedRead(pedal);
    VirtualMidiBus::uninstall();
    if (PedalStateStore(stateFolder).save(*pedal, false) != ok)
        return 3;
    return result == interruptedReadText ? 0 : 4;
}

} // namespace

class TestPedalJobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectionAndMode_data();
    void connectionAndMode();
    void identityAskedAgainAtTheStart_data();
    void identityAskedAgainAtTheStart();
    void imageFileWrites_data();
    void imageFileWrites();
    void faultsEndTheJob_data();
    void faultsEndTheJob();
    void watchdogOnARealJob_data();
    void watchdogOnARealJob();
    void secondGenerationReadClearsListFirst();
    void firstGenerationRead_data();
    void firstGenerationRead();
    void firstGenerationReadInterrupted_data();
    void firstGenerationReadInterrupted();
    void firstGenerationRestoreRecords_data();
    void firstGenerationRestoreRecords();
    void secondGenerationDamagedListNotice();
    void firmwarePartOfWrongSize_data();
    void firmwarePartOfWrongSize();

private:
    std::shared_ptr<EmulatedPedal> plug(Number model, Mode mode)
    {
        AppGlobalVaribles::Instance()->setCurrentDeviceIndex(model);
        m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(model), mode, &m_handle);
        return m_pedal;
    }
    QString imageFile(const QString &name, qint64 size, int seed = 3);
    // One scan of a pedal search of its own, on its own thread, as the program
    // runs it; true when it reported the pedal connected.
    bool connectThroughSearch();
    QString run(Job job, const QString &url = QString(), uint offset = 0, Number target = DeviceManager::G1_Four);

    ThreadManager *m_manager = nullptr;
    std::shared_ptr<VirtualMidiBus> m_bus;
    std::shared_ptr<EmulatedPedal> m_pedal;
    int m_handle = 0;
    QTemporaryDir m_dir;
};

void TestPedalJobs::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_manager = ThreadManager::Instance();
    EffectManager::Instance();
    // The jobs take the pedal's model on this thread: reads from a job thread are noted.
    ThreadAccessLog::setEnabled(true);
    Logger::Instance();
}

void TestPedalJobs::init()
{
    m_bus = VirtualMidiBus::create();
    m_bus->install();
    m_manager->setWatchdogIntervalForTest(0);
}

void TestPedalJobs::cleanup()
{
    // Every job closes what it opened.
    QCOMPARE(m_bus->openInputs(), 0);
    QCOMPARE(m_bus->openOutputs(), 0);
    QVERIFY(!m_manager->isPedalJobRunning());
    VirtualMidiBus::uninstall();
    m_pedal.reset();
    m_bus.reset();
    m_manager->setWatchdogIntervalForTest(0);
    // No pedal is left to be put back once a test is over.
    QDir backups(PedalPatchBackup::folder());
    const QStringList left = backups.entryList(QDir::Files);
    backups.removeRecursively();
    QCOMPARE(left, QStringList());
    // Last, so that a failure here leaves nothing of the test behind.
    QCOMPARE(ThreadAccessLog::take().join(QLatin1Char('\n')), QString());
}

QString TestPedalJobs::imageFile(const QString &name, qint64 size, int seed)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    if (size > 1000000)
        file.resize(size); // sparse: its size alone refuses it
    else
        file.write(TestBytes::pattern(int(size), seed));
    return QUrl::fromLocalFile(path).toString();
}

QString TestPedalJobs::run(Job job, const QString &url, uint offset, Number target)
{
    switch (job) {
    case ReadJob: return m_manager->readInstalledEffects();
    case FsJob: return m_manager->writeFs(url);
    case FwJob: return m_manager->writeFw(url, offset);
    case FwChangeJob: return m_manager->changeFirmware(target);
    }
    return QString();
}

void TestPedalJobs::connectionAndMode_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<bool>("pedalPlugged");
    QTest::addColumn<QString>("result");
    QTest::newRow("reader, no pedal") << int(ReadJob) << false << PedalJobTexts::importNotFound;
    QTest::newRow("reader, update mode") << int(ReadJob) << true << "SwitchToNormalMode";
    QTest::newRow("fs writer, no pedal") << int(FsJob) << false << "Device not found";
    QTest::newRow("fs writer, normal mode") << int(FsJob) << true << "SwitchToUpdateMode";
    QTest::newRow("fw writer, no pedal") << int(FwJob) << false << "Device not found";
    QTest::newRow("fw writer, normal mode") << int(FwJob) << true << "SwitchToUpdateMode";
    QTest::newRow("fw changer, no pedal") << int(FwChangeJob) << false << "Device not found";
    QTest::newRow("fw changer, normal mode") << int(FwChangeJob) << true << "SwitchToUpdateMode";
}

void TestPedalJobs::connectionAndMode()
{
    QFETCH(int, job);
    QFETCH(bool, pedalPlugged);
    QFETCH(QString, result);
    // The pedal is in the mode the job does not accept.
    const Mode wrongMode = job == ReadJob ? Mode::FirmwareUpdate : Mode::Normal;
    if (pedalPlugged)
        plug(DeviceManager::G1_Four, wrongMode);
    else
        AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    // A checked row shows whether the reader cleared the list.
    EffectModel *model = EffectManager::Instance()->effectModel();
    QVERIFY(model->rowCount() > 0);
    model->setData(model->index(0), true, EffectModel::CheckedRole);

    const QString url = imageFile("mode.bin", 45056);
    QSignalSpy progress(m_manager, job == ReadJob ? &ThreadManager::readProgressSignal
                                    : job == FsJob ? &ThreadManager::writeFsProgressSignal
                                    : job == FwJob ? &ThreadManager::writeFwProgressSignal
                                                   : &ThreadManager::fwChangeProgressSignal);
    QCOMPARE(run(Job(job), url, 0x40000), result);
    QCOMPARE(progress.count(), 1);
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Preparation"));
    QCOMPARE(model->index(0).data(EffectModel::CheckedRole).toBool(), true);
    model->setData(model->index(0), false, EffectModel::CheckedRole);
    if (!pedalPlugged)
        return;
    QCOMPARE(m_pedal->messageCount(Kind::ModeQuery), 1);
    QCOMPARE(m_pedal->eraseCount(), 0);
    QCOMPARE(m_pedal->writeCompletedCount(), 0);
}

void TestPedalJobs::identityAskedAgainAtTheStart_data()
{
    QTest::addColumn<int>("job");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("faults"); // on the first identity requests of the job
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("identityRequests");
    const int lost = int(Fault::NoReply);
    QTest::newRow("reader, reply lost") << int(ReadJob) << lost << 1 << ok << 2;
    QTest::newRow("reader, two replies lost") << int(ReadJob) << lost << 2 << ok << 3;
    QTest::newRow("reader, short reply") << int(ReadJob) << int(Fault::ShortReply) << 1 << ok << 2;
    QTest::newRow("fs writer, reply lost") << int(FsJob) << lost << 1 << ok << 2;
    QTest::newRow("reader, three replies lost") << int(ReadJob) << lost << 3 << PedalJobTexts::importNotFound << 3;
    QTest::newRow("fs writer, three replies lost") << int(FsJob) << lost << 3 << "Device not found" << 3;
    // A reply naming another model for once is asked for again too; one that
    // never names the model shown as connected says so.
    QTest::newRow("reader, another model answers once") << int(ReadJob) << int(Fault::WrongIdentity) << 1 << ok << 2;
    QTest::newRow("reader, another model answers every time")
        << int(ReadJob) << int(Fault::WrongIdentity) << 3 << PedalJobTexts::importNotFound << 3;
}

// The job's own connection: an identity reply lost or cut on a busy machine
// is asked for again before the job gives up.
void TestPedalJobs::identityAskedAgainAtTheStart()
{
    QFETCH(int, job);
    QFETCH(int, fault);
    QFETCH(int, faults);
    QFETCH(QString, result);
    QFETCH(int, identityRequests);
    plug(DeviceManager::G1_Four, job == ReadJob ? Mode::Normal : Mode::FirmwareUpdate);
    m_pedal->seedFactoryFiles();
    for (int nth = 1; nth <= faults; ++nth)
        m_pedal->injectFault(Fault(fault), Kind::Identity, nth);
    // The job's own watchdog, as the program runs it.
    QCOMPARE(run(Job(job), imageFile("identity.bin", 45056)), result);
    QCOMPARE(m_pedal->pendingFaults(), 0);
    QCOMPARE(m_pedal->messageCount(Kind::Identity), identityRequests);
    QCOMPARE(m_pedal->messageCount(Kind::ModeQuery), result == ok ? 1 : 0);
    if (result != ok)
        return;
    if (job == FsJob)
        QCOMPARE(m_pedal->writeCompletedCount(), 1);
    else
        QCOMPARE(m_pedal->messageCount(Kind::FsUsage), 1);
}

void TestPedalJobs::imageFileWrites_data()
{
    QTest::addColumn<bool>("fs");
    QTest::addColumn<qint64>("size"); // -1: no such file
    QTest::addColumn<uint>("offset");
    QTest::addColumn<QString>("result");
    QTest::newRow("fs smallest") << true << qint64(45056) << 0u << ok;
    QTest::newRow("fs too small") << true << qint64(45055) << 0u << "FS file size too small";
    QTest::newRow("fs too large") << true << qint64(134217729) << 0u << "FS file size too large";
    QTest::newRow("fw part page, own offset") << false << qint64(45057) << 0x200000u << ok;
    QTest::newRow("fw too small") << false << qint64(45055) << 0x200000u << "Fw file size too small";
    QTest::newRow("fw too large") << false << qint64(134217729) << 0x200000u << "Fw file size too large";
    QTest::newRow("fw missing file") << false << qint64(-1) << 0x200000u << "Error open file %1";
}

void TestPedalJobs::imageFileWrites()
{
    QFETCH(bool, fs);
    QFETCH(qint64, size);
    QFETCH(uint, offset);
    QFETCH(QString, result);
    plug(DeviceManager::G1_Four, Mode::FirmwareUpdate);
    const QString url = size >= 0 ? imageFile("image.bin", size)
                                  : QUrl::fromLocalFile(m_dir.filePath("missing.bin")).toString();
    if (result.contains("%1"))
        result = result.arg(m_dir.filePath("missing.bin"));
    const unsigned address = fs ? unsigned(DeviceManager::Instance()->currentDevice()->fwFsOffset()) : offset;

    QSignalSpy progress(m_manager, fs ? &ThreadManager::writeFsProgressSignal : &ThreadManager::writeFwProgressSignal);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(fs ? m_manager->writeFs(url) : m_manager->writeFw(url, offset), result);
    if (result != ok) {
        // Nothing erased, no end command.
        QCOMPARE(m_pedal->eraseCount(), 0);
        QCOMPARE(m_pedal->writeCompletedCount(), 0);
        return;
    }
    // The pause after the start and after each of the four steps.
    QVERIFY(timer.elapsed() >= 600);
    QCOMPARE(m_pedal->flash(address, unsigned(size)), TestBytes::pattern(int(size), 3));
    QCOMPARE(m_pedal->writeCompletedCount(), 1);
    // The Midi progress passed on unchanged, the end command's report last.
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Preparation"));
    QCOMPARE(progress.at(1).at(0).toString(), fs ? QStringLiteral("Start writing FS") : QStringLiteral("Start writing FW"));
    QCOMPARE(progress.last().at(0).toString(), QStringLiteral("Completed, reboot your device"));
    QCOMPARE(progress.last().at(1).toFloat(), 1.f);
}

void TestPedalJobs::faultsEndTheJob_data()
{
    QTest::addColumn<int>("fault"); // -1: a pedal slow on every reply
    QTest::addColumn<int>("on");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("param");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("erased");
    QTest::addColumn<bool>("endCommandTaken");
    QTest::addColumn<bool>("cut"); // failed once the erase was sent: the user is told to write again

    const QString lost = QStringLiteral("Data transmit: response time from the device has expired");
    QTest::newRow("lost block reply") << int(Fault::NoReply) << int(Kind::WriteBlock) << 5 << 0 << lost << true << false
                                      << true;
    QTest::newRow("bad checksum of a reply") << int(Fault::CorruptReplyCrc) << int(Kind::WriteBlock) << 3 << 0
                                             << "Write error" << true << false << true;
    QTest::newRow("block corrupted on the way") << int(Fault::CorruptIncoming) << int(Kind::WriteBlock) << 2 << 0
                                                << "Write error" << true << false << true;
    QTest::newRow("pedal gone mid-write") << int(Fault::Disappear) << int(Kind::WriteBlock) << 4 << 0 << lost << true
                                          << false << true;
    QTest::newRow("lost erase reply") << int(Fault::NoReply) << int(Kind::EraseFlash) << 1 << 0
                                      << "Erase Flash: response time from the device has expired" << false << false
                                      << true;
    QTest::newRow("lost end reply") << int(Fault::NoReply) << int(Kind::WriteCompleted) << 1 << 0
                                    << "The response time from the device has expired" << true << false << true;
    QTest::newRow("bad end reply") << int(Fault::CorruptReplyCrc) << int(Kind::WriteCompleted) << 1 << 0
                                   << "Exit fs write error" << true << true << true;
    QTest::newRow("lost mode reply") << int(Fault::NoReply) << int(Kind::ModeQuery) << 1 << 0
                                     << "" << false << false << false; // the mode query's own text
    QTest::newRow("pedal too slow to identify") << -1 << int(Kind::Any) << 1 << 2500 << "Device not found" << false
                                                << false << false;
    QTest::newRow("slow pedal, in time") << -1 << int(Kind::Any) << 1 << 60 << ok << true << true << false;
}

void TestPedalJobs::faultsEndTheJob()
{
    QFETCH(int, fault);
    QFETCH(int, on);
    QFETCH(int, nth);
    QFETCH(int, param);
    QFETCH(QString, result);
    QFETCH(bool, erased);
    QFETCH(bool, endCommandTaken);
    QFETCH(bool, cut);
    if (cut)
        result = QStringLiteral("The file system image was written only in part. Write it again before you use the "
                                "pedal.\n")
            + result;
    plug(DeviceManager::G1_Four, Mode::FirmwareUpdate);
    const QString url = imageFile("fault.bin", 45056);
    if (fault < 0)
        m_pedal->setReplyDelay(param);
    else
        m_pedal->injectFault(Fault(fault), Kind(on), nth, param);

    const QString got = m_manager->writeFs(url);
    // Ended by the failing step, not by the watchdog.
    QVERIFY(got != QStringLiteral("Timeout expired"));
    if (result.isEmpty())
        QVERIFY(got != ok);
    else
        QCOMPARE(got, result);
    QCOMPARE(m_pedal->eraseCount() > 0, erased);
    QCOMPARE(m_pedal->writeCompletedCount() > 0, endCommandTaken);

    // The ports are free again: the next job reaches the pedal.
    m_pedal->clearFaults();
    m_pedal->setReplyDelay(0);
    if (!m_bus->isPlugged(m_handle))
        m_bus->replug(m_handle);
    QCOMPARE(m_manager->writeFw(imageFile("small.bin", 100), 0x200000), QStringLiteral("Fw file size too small"));
}

void TestPedalJobs::watchdogOnARealJob_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<QString>("result");
    // The erase of 11 pages keeps the worker silent for 1150 ms; the block
    // writes after it report every few tens of milliseconds.
    QTest::newRow("silent longer than the interval") << 500 << "Timeout expired";
    QTest::newRow("reports keep a longer job alive") << 1600 << ok;
}

void TestPedalJobs::watchdogOnARealJob()
{
    QFETCH(int, intervalMs);
    QFETCH(QString, result);
    plug(DeviceManager::G1_Four, Mode::FirmwareUpdate);
    m_manager->setWatchdogIntervalForTest(intervalMs);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(m_manager->writeFs(imageFile("slow.bin", 45056)), result);
    QVERIFY(timer.elapsed() > intervalMs);
    // The worker was not interrupted, and the job returned only after it had finished.
    QCOMPARE(m_pedal->writeCompletedCount(), 1);
    QCOMPARE(m_pedal->flash(unsigned(DeviceManager::Instance()->currentDevice()->fwFsOffset()), 45056),
             TestBytes::pattern(45056, 3));
    // The next job starts afresh.
    m_manager->setWatchdogIntervalForTest(0);
    QCOMPARE(m_manager->writeFs(imageFile("small.bin", 100)), QStringLiteral("FS file size too small"));
}

void TestPedalJobs::secondGenerationReadClearsListFirst()
{
    plug(DeviceManager::G1_Four, Mode::Normal);
    m_pedal->seedFactoryFiles();
    EffectModel *model = EffectManager::Instance()->effectModel();
    const int rows = model->rowCount();
    QVERIFY(rows > 2);
    for (int row = 0; row < 2; ++row)
        model->setData(model->index(row), true, EffectModel::CheckedRole);
    QSignalSpy progress(m_manager, &ThreadManager::readProgressSignal);
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    // The factory files hold no effect: nothing is checked afterwards.
    for (int row = 0; row < rows; ++row)
        QVERIFY2(!model->index(row).data(EffectModel::CheckedRole).toBool(), qPrintable(QString::number(row)));
    QCOMPARE(m_pedal->messageCount(Kind::ModeQuery), 1);
    QCOMPARE(progress.first().at(0).toString(), QStringLiteral("Preparation"));
    QCOMPARE(progress.last().at(1).toFloat(), 100.f);
}

void TestPedalJobs::firstGenerationRead_data()
{
    QTest::addColumn<int>("lostPatchReply"); // 0: none
    QTest::addColumn<QString>("result");
    QTest::newRow("marks the installed effects") << 0 << ok;
    QTest::newRow("reply lost half way") << 4 << readCut + "The response time from the device has expired";
}

void TestPedalJobs::firstGenerationRead()
{
    QFETCH(int, lostPatchReply);
    QFETCH(QString, result);
    plug(DeviceManager::MS_50G, Mode::Normal);
    EffectModel *model = EffectManager::Instance()->effectModel();
    QList<int> available;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row).data(EffectModel::AvailableRole).toBool())
            available << row;
    }
    QVERIFY(available.size() > 3);
    const QList<int> installed{available.at(0), available.at(3)};
    QSet<quint32> indexes;
    for (int row : installed)
        indexes << model->currentEffectFile(row)->effectIndex();
    m_pedal->setInstalledEffects(indexes);
    m_pedal->setCurrentProgram(12);
    const QByteArray lastPatch = m_pedal->patch(49);
    if (lostPatchReply > 0)
        m_pedal->injectFault(Fault::NoReply, Kind::RequestPatch, lostPatchReply);

    QSignalSpy progress(m_manager, &ThreadManager::readProgressSignal);
    QCOMPARE(m_manager->readInstalledEffects(), result);
    // The pedal is put back as it was on every path.
    QCOMPARE(m_pedal->currentProgram(), 12);
    QCOMPARE(m_pedal->patch(49), lastPatch);
    QCOMPARE(progress.last().at(1).toFloat() == 100.f, result == ok);
    if (result != ok)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        QVERIFY2(model->index(row).data(EffectModel::CheckedRole).toBool() == installed.contains(row),
                 qPrintable(QString::number(row)));
    }
}

void TestPedalJobs::firstGenerationReadInterrupted_data()
{
    QTest::addColumn<QString>("restoredBy");
    QTest::newRow("the next read") << "read";
    QTest::newRow("the next connection") << "search";
    QTest::newRow("the next read, after a restart of the program") << "restart";
}

// Unplugged during a first-generation read, the pedal stays on its last program
// with a test patch over the user's: the user's program and patch wait on disk
// and go back when the pedal is next seen.
void TestPedalJobs::firstGenerationReadInterrupted()
{
    QFETCH(QString, restoredBy);
    plug(DeviceManager::MS_50G, Mode::Normal);
    EffectModel *model = EffectManager::Instance()->effectModel();
    QList<quint32> installed;
    for (int row = 0; row < model->rowCount() && installed.size() < 2; ++row) {
        if (model->index(row).data(EffectModel::AvailableRole).toBool())
            installed << model->currentEffectFile(row)->effectIndex();
    }
    QCOMPARE(installed.size(), 2);
    m_pedal->setInstalledEffects({installed.at(0), installed.at(1)});
    m_pedal->setCurrentProgram(12);
    // The user's own patch on the last program: two effects and a name of its own.
    QByteArray own = m_pedal->patch(49);
    for (int i = 0; i < 4; ++i) {
        own[i] = char(((installed.at(0) * 2) >> (8 * i)) & 0xFF);
        own[2 * 18 + i] = char(((installed.at(1) * 2) >> (8 * i)) & 0xFF);
    }
    own.replace(own.size() - 10, 10, "Own tone 1");
    m_pedal->setPatch(49, own);
    QCOMPARE(m_pedal->patch(49), own);
    const PedalPatchBackup backup(QStringLiteral("MS-50G"));

    if (restoredBy == "restart") {
        // The read runs in a program of its own, which ends; this one starts after it.
        QTemporaryDir state;
        QVERIFY(state.isValid());
        QCOMPARE(PedalStateStore(state.path()).save(*m_pedal, false), ok);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(childStateVariable, state.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        m_bus->unplug(m_handle);
        m_pedal = m_bus->addPedal(PedalProfile::fromCatalog(DeviceManager::MS_50G), Mode::Normal, &m_handle);
        QCOMPARE(PedalStateStore(state.path()).load(*m_pedal), ok);
    } else {
        QCOMPARE(interruptedRead(m_pedal), interruptedReadText);
        QVERIFY(!m_bus->isPlugged(m_handle));
        m_bus->replug(m_handle);
    }
    // Left changed, and what it was is on disk.
    QCOMPARE(m_pedal->currentProgram(), 49);
    QVERIFY(m_pedal->patch(49) != own);
    QVERIFY2(backup.exists(), qPrintable(backup.filePath()));
    PedalPatchBackup::State kept;
    const Device *device = DeviceManager::Instance()->currentDevice();
    QVERIFY(backup.load({device->id(), Midi::patchMessageSize(*device), int(device->numberPatches())}, kept));
    QCOMPARE(kept.program, 12);
    QCOMPARE(PedalCodec::unpack(kept.patch, 5, kept.patch.size() - 2), own);

    if (restoredBy == "search") {
        QVERIFY(connectThroughSearch());
    } else {
        QCOMPARE(m_manager->readInstalledEffects(), ok);
    }
    QCOMPARE(m_pedal->currentProgram(), 12);
    QCOMPARE(m_pedal->patch(49), own);
    QVERIFY(!m_pedal->parameterEdit());
    QVERIFY(!backup.exists());
}

bool TestPedalJobs::connectThroughSearch()
{
    DeviceSearch search;
    QThread thread;
    search.moveToThread(&thread);
    thread.start();
    const auto stop = qScopeGuard([&thread]() {
        thread.quit();
        thread.wait();
    });
    QSignalSpy connected(&search, &DeviceSearch::deviceConnected);
    QMetaObject::invokeMethod(&search, "searchDevice", Qt::QueuedConnection);
    return connected.wait(20000)
        && connected.first().first().value<DeviceManager::DeviceNumber>() == AppGlobalVaribles::Instance()->currentDeviceIndex();
}

void TestPedalJobs::firstGenerationRestoreRecords_data()
{
    QTest::addColumn<QByteArray>("record"); // the file as it is found; "good" and "program only" are written
    QTest::addColumn<QString>("restoredBy"); // "search" or "read"
    QTest::addColumn<bool>("earlierKept");   // a damaged record of an earlier connection waits beside it

    const auto json = [](int program, const QByteArray &patch, const char *model = "MS-50G") {
        return QByteArray("{\"model\": \"") + model + "\", \"program\": " + QByteArray::number(program)
            + ", \"patch\": \"" + patch.toHex() + "\"}";
    };
    // The MS-50G's patch message: 146 bytes, of which 121 bytes of patch.
    const unsigned char ms50g = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::MS_50G)->id();
    const auto frame = [ms50g](int bodySize, unsigned char command = 0x28, int id = -1) {
        const Midi::Bytes bytes = PatchBackupTest::patchMessage(id < 0 ? ms50g : id, QByteArray(bodySize, '\x05'));
        QByteArray message(reinterpret_cast<const char *>(bytes.data()), int(bytes.size()));
        message[4] = char(command);
        return message;
    };
    QCOMPARE(frame(121).size(), 146);
    QTest::newRow("good, at the connection") << QByteArray("good") << "search" << false;
    QTest::newRow("good, at the start of a read") << QByteArray("good") << "read" << false;
    QTest::newRow("program only, at the connection") << QByteArray("program only") << "search" << false;
    QTest::newRow("well framed, 299 bytes") << json(12, frame(255)) << "search" << false;
    QTest::newRow("well framed, one byte short") << json(12, frame(121).remove(140, 1)) << "search" << false;
    QTest::newRow("another command") << json(12, frame(121, 0x29)) << "search" << false;
    QTest::newRow("another model's id") << json(12, frame(121, 0x28, ms50g + 1)) << "search" << false;
    QTest::newRow("no end byte") << json(12, frame(121).replace(145, 1, QByteArray(1, '\0'))) << "search" << false;
    QTest::newRow("a status byte inside") << json(12, frame(121).replace(20, 1, "\x90")) << "search" << false;
    QTest::newRow("a patch that is no hexadecimal text")
        << QByteArray("{\"model\": \"MS-50G\", \"program\": 12, \"patch\": \"zz\"}") << "search" << false;
    QTest::newRow("program 50") << json(50, frame(121)) << "search" << false;
    QTest::newRow("program -1") << json(-1, frame(121)) << "search" << false;
    QTest::newRow("another model's record") << json(12, frame(121), "MS-60B") << "search" << false;
    QTest::newRow("not JSON") << QByteArray("{\"model\": \"MS-50G\", \"prog") << "search" << false;
    QTest::newRow("empty") << QByteArray() << "search" << false;
    QTest::newRow("not JSON, at the start of a read") << QByteArray("][") << "read" << false;
    QTest::newRow("not JSON, an earlier one kept") << QByteArray("][") << "search" << true;
}

// What an interrupted read kept of a first-generation pedal goes back to it
// only when it is a patch and program of that model; anything else is never
// sent, kept aside and told, and a pedal put back is told so too.
void TestPedalJobs::firstGenerationRestoreRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, restoredBy);
    QFETCH(bool, earlierKept);
    plug(DeviceManager::MS_50G, Mode::Normal);
    const Device *device = DeviceManager::Instance()->currentDevice();
    // As an interrupted read leaves it: program 50 selected, a test patch in it.
    const QByteArray own = m_pedal->patch(49);
    QByteArray test = own;
    test.replace(test.size() - 10, 10, "Temp KVX  ");
    m_pedal->setPatch(49, test);
    m_pedal->setCurrentProgram(49);
    const PedalPatchBackup backup(QStringLiteral("MS-50G"));
    const bool good = record == "good" || record == "program only";
    if (good) {
        PedalPatchBackup::State state{12, {}};
        if (record == "good")
            state.patch = PatchBackupTest::patchMessage(device->id(), own);
        QVERIFY(backup.save(state));
    } else {
        QVERIFY(PatchBackupTest::plantRecord(backup, record));
    }
    const QString firstAside = backup.filePath() + ".damaged";
    if (earlierKept) {
        QFile earlier(firstAside);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    QSignalSpy reported(DeviceManager::Instance(), &DeviceManager::pedalRestoreReported);

    if (restoredBy == "search")
        QVERIFY(connectThroughSearch());
    else
        QCOMPARE(m_manager->readInstalledEffects(), ok);

    QCOMPARE(reported.count(), 1);
    QVERIFY(!backup.exists());
    if (good) {
        QCOMPARE(reported.first().first().toString(),
                 QStringLiteral("The MS-50G is put back as it was before the import that was cut short: its own "
                                "patch and program are restored."));
        QCOMPARE(m_pedal->patch(49), record == "good" ? own : test);
        QCOMPARE(m_pedal->currentProgram(), 12);
        return;
    }
    const QString aside = earlierKept ? firstAside + "-2" : firstAside;
    QCOMPARE(reported.first().first().toString(),
             QStringLiteral("The MS-50G could not be put back as it was: what was kept of its own patch and program "
                            "is damaged, so program 50 still holds a test patch. The damaged record is kept as %1.")
                 .arg(QDir::toNativeSeparators(aside)));
    QFile kept(aside);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), record);
    if (earlierKept) {
        QFile earlier(firstAside);
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }
    // Nothing of it reached the pedal: the read, if one ran, put back what it found.
    QCOMPARE(m_pedal->patch(49), test);
    QCOMPARE(m_pedal->currentProgram(), 49);
    if (restoredBy == "search") {
        QCOMPARE(m_pedal->messageCount(Kind::PatchWrite), 0);
        QCOMPARE(m_pedal->messageCount(Kind::ProgramChange), 0);
    }
    QVERIFY(QFile::remove(aside));
    QVERIFY(!earlierKept || QFile::remove(firstAside));
}

// The reading job hands the read's notice to the QML: a damaged list is told
// after an "ok", and the notice goes with the next read.
void TestPedalJobs::secondGenerationDamagedListNotice()
{
    plug(DeviceManager::G1_Four, Mode::Normal);
    m_pedal->seedFactoryFiles();
    m_pedal->setFile("FX.ZD2", QByteArray(5000, 'x'));
    const QByteArray whole = m_pedal->file("FLST_SEQ.ZT2");
    m_pedal->setFile("FLST_SEQ.ZT2", QByteArray(8502, '\0'));
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    QCOMPARE(m_manager->readNotice(), Midi::damagedListText());
    QVERIFY(m_pedal->hasFile("FX.ZD2"));

    m_pedal->setFile("FLST_SEQ.ZT2", whole);
    QCOMPARE(m_manager->readInstalledEffects(), ok);
    QCOMPARE(m_manager->readNotice(), QString());
    QVERIFY(!m_pedal->hasFile("FX.ZD2"));
}

void TestPedalJobs::firmwarePartOfWrongSize_data()
{
    QTest::addColumn<int>("mainDelta"); // bytes more than the pages the model entry gives the part
    QTest::addColumn<QString>("result");
    const QString refused = QStringLiteral("Firmware part Main.bin has %1 bytes, which does not fit the %2 pages "
                                           "(%3 bytes) of its area; nothing was written to the pedal.");
    QTest::newRow("8192 bytes too long") << 8192 << refused;
    QTest::newRow("10000 bytes too short") << -10000 << refused;
}

// A bundle of our own with the target's firmware parts, the main part not of
// the size its area has: refused before anything is erased.
void TestPedalJobs::firmwarePartOfWrongSize()
{
    QFETCH(int, mainDelta);
    QFETCH(QString, result);
    plug(DeviceManager::G1_Four, Mode::FirmwareUpdate);
    const Device *device = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::B1_Four);
    QVERIFY(device->fwMainInfoPageSize() > 0 && device->fwMainPageSize() > 3 && device->fwPresetPageSize() > 0);
    const int mainSize = device->fwMainPageSize() * 4096 + mainDelta;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">");
    const QList<QPair<QString, int>> parts{{device->fwMainInfoFile(), device->fwMainInfoPageSize() * 4096},
                                           {device->fwMainFile(), mainSize},
                                           {device->fwPresetFile(), device->fwPresetPageSize() * 4096}};
    for (const auto &part : parts) {
        QVERIFY(QDir(folder.path()).mkpath(QFileInfo(part.first).path()));
        QFile file(folder.filePath(part.first));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TestBytes::pattern(part.second, part.second));
        qrc += QStringLiteral("<file>%1</file>").arg(part.first);
    }
    qrc += QStringLiteral("</qresource></RCC>");
    QFile qrcFile(folder.filePath("firmware.qrc"));
    QVERIFY(qrcFile.open(QIODevice::WriteOnly));
    qrcFile.write(qrc.toUtf8());
    qrcFile.close();
    QString rcc = QLibraryInfo::location(QLibraryInfo::BinariesPath) + "/rcc";
    if (!QFile::exists(rcc))
        rcc = QStandardPaths::findExecutable("rcc");
    QVERIFY2(!rcc.isEmpty(), "rcc not found");
    const QString bundle = folder.filePath("firmware.dat");
    QCOMPARE(QProcess::execute(rcc, {"-binary", "-no-compress", qrcFile.fileName(), "-o", bundle}), 0);
    QVERIFY(QResource::registerResource(bundle));
    auto unregister = qScopeGuard([&bundle]() { QResource::unregisterResource(bundle); });
    QCOMPARE(QFileInfo(":/" + device->fwMainFile()).size(), qint64(mainSize));

    QCOMPARE(m_manager->changeFirmware(DeviceManager::B1_Four),
             result.arg(mainSize).arg(device->fwMainPageSize()).arg(device->fwMainPageSize() * 4096));
    QCOMPARE(m_pedal->eraseCount(), 0);
    QCOMPARE(m_pedal->blockWriteCount(), 0);
    QCOMPARE(m_pedal->writeCompletedCount(), 0);
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(childStateVariable))
        return runInterruptedReadChild(qEnvironmentVariable(childStateVariable));
    TestPedalJobs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pedaljobs.moc"
