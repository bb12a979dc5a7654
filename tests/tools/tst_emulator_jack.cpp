// End to end over real MIDI: a private JACK server, the pedal-emulator
// process on JACK ports, and the program's Midi and DeviceSearch over RtMidi.

#include "emulatorready.h"
#include "emulatortestutil.h"

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "devicesearch.h"
#include "midi.h"
#include "midiport.h"
#include "privatejackserver.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace EmulatorTest;

class TestEmulatorJack : public QObject
{
    Q_OBJECT

private:
    PrivateJackServer m_jack;
    QTemporaryDir m_states;
    QString m_emulator;
    std::vector<std::unique_ptr<QProcess>> m_running; // emulators of the test that runs
    QByteArray m_transcript; // what the emulators printed, shown when a test fails

    static QByteArray jackPorts()
    {
        QProcess lsp;
        lsp.start(QStringLiteral("jack_lsp"), {QStringLiteral("-c")});
        lsp.waitForFinished(3000);
        return lsp.readAllStandardOutput();
    }

    // Starts an emulator and waits until its ports are up.
    QProcess *startEmulator(const QString &model, const QString &state, const QStringList &extra = {})
    {
        // The process joins m_running before it starts, so cleanup still stops it when startup
        // fails and this returns nullptr.
        m_running.push_back(std::make_unique<QProcess>());
        QProcess *p = m_running.back().get();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        // The state file lives under m_states, keyed by the name given. Tests that pass the same
        // name share one pedal's saved files across separate emulator runs.
        p->start(m_emulator, QStringList{"--verbose", "--model", model, "--state", m_states.filePath(state)} + extra);
        if (!p->waitForStarted(5000))
            return nullptr;
        QByteArray seen;
        QElapsedTimer t;
        t.start();
        // Output is gathered across reads because the "ready:" marker can arrive split over
        // chunks. The loop also ends early if the process exits, which is then reported as a
        // failure below.
        while (!seen.contains("ready:") && t.elapsed() < kEmulatorReadyMs && p->state() == QProcess::Running) {
            p->waitForReadyRead(200);
            seen += p->readAllStandardOutput();
        }
        m_transcript += model.toUtf8() + ": " + seen;
        // The port listing is taken whether or not startup worked, so a failing test shows what
        // JACK held at that moment.
        m_transcript += "ports at start:\n" + jackPorts();
        if (!seen.contains("ready:")) {
            qWarning() << "emulator did not come up:" << seen << p->readAllStandardError();
            return nullptr;
        }
        return p;
    }
    void stop(QProcess *p)
    {
        // This accepts a null pointer from a failed start and a process already stopped. cleanup
        // can therefore call it again on emulators a test stopped itself.
        if (p == nullptr || p->state() == QProcess::NotRunning)
            return;
        p->terminate(); // saves its state on the way out
        // kill is only the fallback after five seconds. A killed emulator does not take the save
        // path that terminate triggers.
        if (!p->waitForFinished(5000))
            p->kill();
        m_transcript += p->readAllStandardOutput();
    }
    // JACK applies a new connection at a later process cycle; on a busy machine
    // the first message after opening a pair was seen to get lost. One retry,
    // reported, keeps the test about the protocol rather than about scheduling.
    static QString connect(Midi &midi)
    {
        const QString first = midi.connectToDevice();
        if (first == QLatin1String("ok"))
            return first;
        qWarning() << "first connect over JACK failed:" << first << "- retrying once";
        // The failed attempt's ports are closed before the second try, so the retry starts from
        // the same state as the first.
        midi.cleanup();
        return midi.connectToDevice();
    }
    bool waitForLine(QProcess &p, const QByteArray &text)
    {
        QByteArray seen;
        QElapsedTimer t;
        t.start();
        // This uses a fixed 20-second limit, separate from kEmulatorReadyMs. Only stdout is
        // searched, and what was seen goes to the transcript whether or not the text appeared.
        while (!seen.contains(text) && t.elapsed() < 20000) {
            p.waitForReadyRead(200);
            seen += p.readAllStandardOutput();
        }
        m_transcript += seen;
        return seen.contains(text);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Each test starts with an empty transcript, so a failure prints only its own emulators'
    // output.
    void init() { m_transcript.clear(); }
    void cleanup()
    {
        // This runs even after a QVERIFY or QCOMPARE has returned early from a test, so no
        // emulator outlives its test.
        for (auto &p : m_running)
            stop(p.get());
        m_running.clear();
        if (QTest::currentTestFailed()) {
            // The ports are listed after every emulator has stopped, so ports still held at this
            // point are not the stopped emulators'.
            m_transcript += "\nports now:\n" + jackPorts();
        }
        if (QTest::currentTestFailed())
            qWarning().noquote() << "emulator transcript:\n" << m_transcript << "\njackd:\n" << m_jack.output();
    }
    void identifyReadAndUpload();
    void stateSurvivesARestart();
    void twoPedalsPairByOrder();
    void imageWriteThenRestart();
    void searchReportsConnectAndDisconnect();
    void faultsFromTheCommandLine();
};

void TestEmulatorJack::initTestCase()
{
    m_emulator = QStringLiteral(PV_BINARY_DIR "/tools/emulator/pedal-emulator");
    QVERIFY2(QFile::exists(m_emulator), "pedal-emulator is not built");
    // The test is skipped rather than failed when the JACK tools are absent; only the emulator
    // binary is required.
    if (QStandardPaths::findExecutable("jackd").isEmpty() || QStandardPaths::findExecutable("jack_wait").isEmpty())
        QSKIP("jackd2 is not installed (scripts/install-deps.sh installs it)");
    // Every state file is created in this directory, so it must exist before any emulator starts.
    QVERIFY(m_states.isValid());
    // A server of our own, which no other test or user session shares.
    const QString started = m_jack.start();
    QVERIFY2(started == QLatin1String("ok"), qPrintable(started));
    MidiPort::resetFactory();
}

void TestEmulatorJack::cleanupTestCase()
{
    m_jack.stop();
}

void TestEmulatorJack::identifyReadAndUpload()
{
    // State "g1" is reused by stateSurvivesARestart. QtTest runs these slots in declaration order,
    // so that test depends on this one.
    QProcess *pedal = startEmulator("G1 Four", "g1");
    QVERIFY(pedal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    Midi midi;
    QCOMPARE(connect(midi), QStringLiteral("ok"));
    QCOMPARE(midi.isDeviceInNormalMode(), QStringLiteral("ok"));

    QByteArray list;
    QCOMPARE(midi.readFile("FLST_SEQ.ZT2", list), QStringLiteral("ok"));
    QCOMPARE(list.size(), 8502);
    // The bytes from offset 26 are the name field of the second 26-byte record, the layout that
    // putRecord in the in-process test writes.
    QCOMPARE(list.mid(26, 10), QByteArray("BYPASS.ZD2"));

    const QByteArray data = pattern(3000, 21);
    QCOMPARE(midi.uploadFile("E2E.ZD2", data), QStringLiteral("ok"));
    QByteArray back;
    QCOMPARE(midi.readFile("E2E.ZD2", back), QStringLiteral("ok"));
    QCOMPARE(back, data);
    const QVariantMap files = midi.getFileList();
    // The list comes back in creation order: the existing list file, then the upload.
    QCOMPARE(files.value("fileList").toStringList(), QStringList({"FLST_SEQ.ZT2", "E2E.ZD2"}));
    midi.cleanup();
    // Stopping sends terminate, which has the emulator save E2E.ZD2 into the "g1" state.
    stop(pedal);
}

void TestEmulatorJack::stateSurvivesARestart()
{
    // This is the same state file, so the 3000-byte E2E.ZD2 must come back from disk after the
    // previous test's restart. Deleting it returns the state to how this test found it.
    QProcess *pedal = startEmulator("G1 Four", "g1");
    QVERIFY(pedal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    Midi midi;
    QCOMPARE(connect(midi), QStringLiteral("ok"));
    int size = 0;
    int pages = 0;
    QCOMPARE(midi.getFileSize("E2E.ZD2", size, pages), QStringLiteral("ok"));
    QCOMPARE(size, 3000);
    QCOMPARE(midi.deleteFile("E2E.ZD2"), QStringLiteral("ok"));
    midi.cleanup();
    stop(pedal);
}

void TestEmulatorJack::twoPedalsPairByOrder()
{
    QProcess *g1 = startEmulator("G1 Four", "g1");
    QProcess *b1 = startEmulator("B1 Four", "b1");
    QVERIFY(g1 && b1);
    // With both emulators up, the first connect has to reach the B1 Four's ports, not just the
    // first pedal listed.
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::B1_Four);
    Midi midi;
    QCOMPARE(connect(midi), QStringLiteral("ok"));
    QCOMPARE(midi.uploadFile("B1ONLY.ZD2", "b1"), QStringLiteral("ok"));
    midi.cleanup();
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    // Reconnecting as the G1 Four must not see the B1-only file, which shows that each connect
    // reached the selected model.
    QCOMPARE(connect(midi), QStringLiteral("ok"));
    int size = 0;
    int pages = 0;
    QCOMPARE(midi.getFileSize("B1ONLY.ZD2", size, pages), QStringLiteral("File B1ONLY.ZD2 not found"));
    midi.cleanup();
    stop(b1);
    stop(g1);
}

void TestEmulatorJack::imageWriteThenRestart()
{
    // The emulator starts in update mode with its own "g3n" state, so the image written here does
    // not touch the G1 Four state.
    QProcess *pedal = startEmulator("G3n", "g3n", {"--mode", "update"});
    QVERIFY(pedal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    const Device *g3n = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G3n);
    QByteArray image = buildImage(2, unsigned(g3n->fwFsPageSize()),
                                  {{"FLST_SEQ.ZT2", pattern(8502, 22)}, {"JACK.ZD2", pattern(2500, 23)}});
    {
        Midi midi;
        QCOMPARE(connect(midi), QStringLiteral("ok"));
        QCOMPARE(midi.isDeviceInFirmwareUpdateMode(), QStringLiteral("ok"));
        // The erase covers exactly the image's length at the filesystem offset that writeFs then
        // fills.
        QCOMPARE(midi.eraseFlash(unsigned(g3n->fwFsOffset()), unsigned(image.size()), "Erasing", 0), QStringLiteral("ok"));
        QCOMPARE(midi.writeFs(unsigned(g3n->fwFsOffset()), image, false), QStringLiteral("ok"));
        QCOMPARE(midi.endWriteFs(), QStringLiteral("ok"));
        // The first link's ports close here, inside the scope, before the pedal is signalled to
        // restart.
        midi.cleanup();
    }
    ::kill(pid_t(pedal->processId()), SIGUSR1); // the user restarts the pedal in normal mode
    // SIGUSR1 only requests the restart. The test waits for the emulator to confirm it before
    // reconnecting.
    QVERIFY(waitForLine(*pedal, "restarted in normal mode"));
    Midi midi;
    QCOMPARE(connect(midi), QStringLiteral("ok"));
    QCOMPARE(midi.isDeviceInNormalMode(), QStringLiteral("ok"));
    QByteArray file;
    QCOMPARE(midi.readFile("JACK.ZD2", file), QStringLiteral("ok"));
    // The file is read back in normal mode from the image written in update mode, so the image has
    // to be parsed correctly.
    QCOMPARE(file, pattern(2500, 23));
    midi.cleanup();
    stop(pedal);
}

void TestEmulatorJack::searchReportsConnectAndDisconnect()
{
    DeviceSearch search;
    QSignalSpy connected(&search, &DeviceSearch::deviceConnected);
    QSignalSpy disconnected(&search, &DeviceSearch::deviceDisconected);
    search.searchDevice();
    // A scan with no pedal on the server reports nothing.
    QCOMPARE(connected.count(), 0);

    QProcess *pedal = startEmulator("G1 Four", "g1");
    QVERIFY(pedal);
    // Found at the first scan that lists it: the search lets a pedal miss
    // replies only once it has been counted, before it counts as gone.
    search.searchDevice();
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::G1_Four);
    QVERIFY(DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four)->isNormalMode());
    // A second scan of the same pedal must not report it again.
    search.searchDevice();
    QCOMPARE(connected.count(), 1);

    stop(pedal);
    // A single scan after the emulator stops is enough to report it gone.
    search.searchDevice();
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(disconnected.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::G1_Four);
}

void TestEmulatorJack::faultsFromTheCommandLine()
{
    // Starting from a blank "faulty" state, the second write part is corrupted, the pedal
    // disappears at the first read part, and it comes back after the --replug-after delay.
    QProcess *pedal = startEmulator("G1 Four", "faulty",
                               {"--blank", "--fault", "corrupt-incoming@write-part#2", "--fault",
                                "disappear@read-part#1", "--replug-after", "300"});
    QVERIFY(pedal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    Midi midi;
    QCOMPARE(connect(midi), QStringLiteral("ok"));
    QCOMPARE(midi.getFileList().value("fileList").toStringList(), QStringList());
    // 1000 bytes take two 512-byte parts, so the corrupted second part fails this upload. The
    // abort leaves no BAD.ZD2, as the list check below shows.
    QCOMPARE(midi.uploadFile("BAD.ZD2", pattern(1000, 30)), QStringLiteral("Writing error, bad packet"));
    // The later upload succeeds, so the write fault is not active for this upload's parts.
    QCOMPARE(midi.uploadFile("GOOD.ZD2", pattern(600, 31)), QStringLiteral("ok"));
    QCOMPARE(midi.getFileList().value("fileList").toStringList(), QStringList({"GOOD.ZD2"}));
    QByteArray data;
    // The pedal vanishes at the first read part, so the program sees a timeout rather than an
    // error reply.
    QCOMPARE(midi.readFile("GOOD.ZD2", data), QStringLiteral("The response time from the device has expired"));
    midi.cleanup();
    // The emulator prints "back" once it has replugged. Reconnecting before that would find no
    // pedal.
    QVERIFY(waitForLine(*pedal, "back"));
    QCOMPARE(connect(midi), QStringLiteral("ok"));
    data.clear();
    QCOMPARE(midi.readFile("GOOD.ZD2", data), QStringLiteral("ok"));
    QCOMPARE(data, pattern(600, 31));
    midi.cleanup();
    stop(pedal);
}

QTEST_GUILESS_MAIN(TestEmulatorJack)
#include "tst_emulator_jack.moc"
