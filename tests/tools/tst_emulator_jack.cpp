// End to end over real MIDI: a private JACK server, the pedal-emulator
// process on JACK ports, and the program's Midi and DeviceSearch over RtMidi.

#include "emulatortestutil.h"

#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "devicesearch.h"
#include "midi.h"
#include "midiport.h"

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
    QProcess m_jackd;
    QTemporaryDir m_states;
    QString m_emulator;

    bool serverRunning() const
    {
        QProcess wait;
        wait.start(QStringLiteral("jack_wait"), {QStringLiteral("-c")});
        // Its exit code says nothing; its one line does.
        return wait.waitForFinished(3000) && wait.readAllStandardOutput().trimmed() == "running";
    }

    // Starts an emulator and waits until its ports are up.
    std::unique_ptr<QProcess> startEmulator(const QString &model, const QString &state, const QStringList &extra = {})
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(m_emulator, QStringList{"--model", model, "--state", m_states.filePath(state)} + extra);
        if (!p->waitForStarted(5000))
            return nullptr;
        QByteArray seen;
        QElapsedTimer t;
        t.start();
        while (!seen.contains("ready:") && t.elapsed() < 10000 && p->state() == QProcess::Running) {
            p->waitForReadyRead(200);
            seen += p->readAllStandardOutput();
        }
        if (!seen.contains("ready:")) {
            qWarning() << "emulator did not come up:" << seen << p->readAllStandardError();
            return nullptr;
        }
        return p;
    }
    static void stop(std::unique_ptr<QProcess> &p)
    {
        if (!p)
            return;
        p->terminate(); // saves its state on the way out
        if (!p->waitForFinished(5000))
            p->kill();
        p.reset();
    }
    static bool waitForLine(QProcess &p, const QByteArray &text)
    {
        QByteArray seen;
        QElapsedTimer t;
        t.start();
        while (!seen.contains(text) && t.elapsed() < 10000) {
            p.waitForReadyRead(200);
            seen += p.readAllStandardOutput();
        }
        return seen.contains(text);
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void identifyReadAndUpload();
    void stateSurvivesARestart();
    void twoPedalsPairByOrder();
    void imageWriteThenRestart();
    void searchReportsConnectAndDisconnect();
};

void TestEmulatorJack::initTestCase()
{
    m_emulator = QStringLiteral(PV_BINARY_DIR "/tools/emulator/pedal-emulator");
    QVERIFY2(QFile::exists(m_emulator), "pedal-emulator is not built");
    if (QStandardPaths::findExecutable("jackd").isEmpty() || QStandardPaths::findExecutable("jack_wait").isEmpty())
        QSKIP("jackd2 is not installed (scripts/install-deps.sh installs it)");
    QVERIFY(m_states.isValid());
    // A server of our own, which no other test or user session shares.
    qputenv("JACK_DEFAULT_SERVER", QByteArray("pv-e2e-") + QByteArray::number(QCoreApplication::applicationPid()));
    qputenv("JACK_NO_START_SERVER", "1");
    MidiPort::resetFactory();
    m_jackd.setProcessChannelMode(QProcess::MergedChannels);
    m_jackd.start(QStringLiteral("jackd"), {"-d", "dummy", "-r", "48000", "-p", "256"});
    QVERIFY(m_jackd.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    while (!serverRunning() && t.elapsed() < 10000)
        QTest::qWait(100);
    QVERIFY2(serverRunning(), m_jackd.readAll().constData());
}

void TestEmulatorJack::cleanupTestCase()
{
    if (m_jackd.state() == QProcess::Running) {
        m_jackd.terminate(); // by its process id
        if (!m_jackd.waitForFinished(5000))
            m_jackd.kill();
    }
}

void TestEmulatorJack::identifyReadAndUpload()
{
    auto pedal = startEmulator("G1 Four", "g1");
    QVERIFY(pedal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.isDeviceInNormalMode(), QStringLiteral("ok"));

    QByteArray list;
    QCOMPARE(midi.readFile("FLST_SEQ.ZT2", list), QStringLiteral("ok"));
    QCOMPARE(list.size(), 8502);
    QCOMPARE(list.mid(26, 10), QByteArray("BYPASS.ZD2"));

    const QByteArray data = pattern(3000, 21);
    QCOMPARE(midi.uploadFile("E2E.ZD2", data), QStringLiteral("ok"));
    QByteArray back;
    QCOMPARE(midi.readFile("E2E.ZD2", back), QStringLiteral("ok"));
    QCOMPARE(back, data);
    const QVariantMap files = midi.getFileList();
    QCOMPARE(files.value("fileList").toStringList(), QStringList({"FLST_SEQ.ZT2", "E2E.ZD2"}));
    midi.cleanup();
    stop(pedal);
}

void TestEmulatorJack::stateSurvivesARestart()
{
    auto pedal = startEmulator("G1 Four", "g1");
    QVERIFY(pedal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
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
    auto g1 = startEmulator("G1 Four", "g1");
    auto b1 = startEmulator("B1 Four", "b1");
    QVERIFY(g1 && b1);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::B1_Four);
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.uploadFile("B1ONLY.ZD2", "b1"), QStringLiteral("ok"));
    midi.cleanup();
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    int size = 0;
    int pages = 0;
    QCOMPARE(midi.getFileSize("B1ONLY.ZD2", size, pages), QStringLiteral("File B1ONLY.ZD2 not found"));
    midi.cleanup();
    stop(b1);
    stop(g1);
}

void TestEmulatorJack::imageWriteThenRestart()
{
    auto pedal = startEmulator("G3n", "g3n", {"--mode", "update"});
    QVERIFY(pedal);
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G3n);
    const Device *g3n = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G3n);
    QByteArray image = buildImage(2, unsigned(g3n->fwFsPageSize()),
                                  {{"FLST_SEQ.ZT2", pattern(8502, 22)}, {"JACK.ZD2", pattern(2500, 23)}});
    {
        Midi midi;
        QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
        QCOMPARE(midi.isDeviceInFirmwareUpdateMode(), QStringLiteral("ok"));
        QCOMPARE(midi.eraseFlash(unsigned(g3n->fwFsOffset()), unsigned(image.size()), "Erasing", 0), QStringLiteral("ok"));
        QCOMPARE(midi.writeFs(unsigned(g3n->fwFsOffset()), image, false), QStringLiteral("ok"));
        QCOMPARE(midi.endWriteFs(), QStringLiteral("ok"));
        midi.cleanup();
    }
    ::kill(pid_t(pedal->processId()), SIGUSR1); // the user restarts the pedal in normal mode
    QVERIFY(waitForLine(*pedal, "restarted in normal mode"));
    Midi midi;
    QCOMPARE(midi.connectToDevice(), QStringLiteral("ok"));
    QCOMPARE(midi.isDeviceInNormalMode(), QStringLiteral("ok"));
    QByteArray file;
    QCOMPARE(midi.readFile("JACK.ZD2", file), QStringLiteral("ok"));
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
    QCOMPARE(connected.count(), 0);

    auto pedal = startEmulator("G1 Four", "g1");
    QVERIFY(pedal);
    search.searchDevice();
    QCOMPARE(connected.count(), 1);
    QCOMPARE(connected.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::G1_Four);
    QVERIFY(DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four)->isNormalMode());
    search.searchDevice();
    QCOMPARE(connected.count(), 1);

    stop(pedal);
    search.searchDevice();
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(disconnected.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::G1_Four);
}

QTEST_GUILESS_MAIN(TestEmulatorJack)
#include "tst_emulator_jack.moc"
