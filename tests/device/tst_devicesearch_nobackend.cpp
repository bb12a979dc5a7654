// The pedal search with no MIDI interface to use: no ALSA sequencer and no
// JACK server that answers. Its scans must cost no memory, however many, and
// an interface that turns up later (a JACK server started meanwhile) must
// still be found.

#include "devicemanager.h"
#include "devicesearch.h"
#include "emulatorready.h"
#include "logger.h"
#include "midiport.h"
#include "privatejackserver.h"
#include "rtmidiport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <malloc.h>

#include <vector>

Q_DECLARE_METATYPE(std::vector<RtMidi::Api>)

namespace {

// Bytes the allocator has handed out and not got back, all threads' arenas together.
qint64 heldBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

void installPorts(const std::vector<RtMidi::Api> &candidates)
{
    MidiPort::setFactory([candidates] { return std::unique_ptr<MidiPort>(new RtMidiPort(candidates)); });
}

void recordReports(DeviceSearch &search, QVector<int> &connected, QVector<int> &disconnected)
{
    QObject::connect(&search, &DeviceSearch::deviceConnected, &search,
                     [&connected](DeviceManager::DeviceNumber n) { connected << int(n); });
    QObject::connect(&search, &DeviceSearch::deviceDisconected, &search,
                     [&disconnected](DeviceManager::DeviceNumber n) { disconnected << int(n); });
}

// Memory the scans kept: held bytes after `scans` more scans, less those
// before them, the smaller of two such windows in a row. The caller has
// scanned a while already (warm-up: the first allocations of the library,
// the log and Qt). A leak grows in both windows; a block of about 140 KB,
// seen taken or given back within one window while other runs' JACK servers
// came and went, does not.
qint64 keptByScans(DeviceSearch &search, int scans)
{
    qint64 kept = 0;
    for (int window = 0; window < 2; ++window) {
        const qint64 before = heldBytes();
        for (int i = 0; i < scans; ++i)
            search.searchDevice();
        const qint64 grew = heldBytes() - before;
        kept = window == 0 ? grew : qMin(kept, grew);
    }
    return kept;
}

// Scans, at the test's pace, until `reports` holds a report.
bool scanUntilReported(DeviceSearch &search, const QVector<int> &reports, int *scans)
{
    *scans = 0;
    return QTest::qWaitFor([&]() {
        ++*scans;
        search.searchDevice();
        return !reports.isEmpty();
    }, 60000);
}

// Whether a JACK server of that name answers.
bool serverRuns(const QString &name)
{
    QProcess wait;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), name);
    environment.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    wait.setProcessEnvironment(environment);
    wait.start(QStringLiteral("jack_wait"), {QStringLiteral("-c")});
    return wait.waitForFinished(10000) && wait.readAllStandardOutput().trimmed() == "running";
}

bool hasAlsaSequencer()
{
    return QFile::exists(QStringLiteral("/dev/snd/seq"));
}

// 64 bytes a scan: a leak of even 100 bytes a scan exceeds it; the one that was
// mended lost 16 KiB a scan.
constexpr int scansMeasured = 400;
constexpr qint64 boundBytes = 64 * scansMeasured;

} // namespace

class TestDeviceSearchNoBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void scansKeepTheirMemory_data();
    void scansKeepTheirMemory();
    void jackServerThatComesAndGoesIsFollowed();

private:
    QString startServerAndPedal();
    void stopServerAndPedal();

    PrivateJackServer m_jack;
    QProcess m_pedal;
    QByteArray m_said;
};

void TestDeviceSearchNoBackend::initTestCase()
{
    Logger::Instance();
    // A server name no JACK server has: every client open is refused.
    qputenv("JACK_DEFAULT_SERVER", "pv-absent-" + QByteArray::number(QCoreApplication::applicationPid()));
    qputenv("JACK_NO_START_SERVER", "1");
}

void TestDeviceSearchNoBackend::cleanup()
{
    stopServerAndPedal();
    if (QTest::currentTestFailed())
        qWarning().noquote() << "emulator said:\n" << m_said;
    MidiPort::resetFactory();
}

void TestDeviceSearchNoBackend::cleanupTestCase()
{
    stopServerAndPedal();
}

// "ok", or what went wrong. The server's name is in the environment while it runs.
QString TestDeviceSearchNoBackend::startServerAndPedal()
{
    const QString started = m_jack.start();
    if (started != QLatin1String("ok"))
        return started;
    m_said.clear();
    m_pedal.setProcessChannelMode(QProcess::MergedChannels);
    m_pedal.start(PV_BINARY_DIR "/tools/emulator/pedal-emulator", {"--model", "G1 Four", "--blank", "--api", "jack"});
    if (!m_pedal.waitForStarted(5000))
        return QStringLiteral("the emulator did not start: ") + m_pedal.errorString();
    const bool ready = QTest::qWaitFor([&]() {
        m_said += m_pedal.readAll();
        return m_said.contains("ready:") || m_pedal.state() != QProcess::Running;
    }, kEmulatorReadyMs);
    return ready && m_said.contains("ready:") ? QStringLiteral("ok") : QStringLiteral("the emulator is not ready");
}

void TestDeviceSearchNoBackend::stopServerAndPedal()
{
    if (m_pedal.state() != QProcess::NotRunning) {
        m_pedal.terminate();
        if (!m_pedal.waitForFinished(5000))
            m_pedal.kill();
        m_pedal.waitForFinished(5000);
    }
    m_said += m_pedal.readAll();
    m_jack.stop();
}

void TestDeviceSearchNoBackend::scansKeepTheirMemory_data()
{
    QTest::addColumn<std::vector<RtMidi::Api>>("candidates");
    QTest::newRow("the program's interfaces") << RtMidiPort::defaultCandidates();
    QTest::newRow("JACK alone") << std::vector<RtMidi::Api>{RtMidi::UNIX_JACK};
}

// Each scan lists the ports, finds none and keeps nothing of that.
void TestDeviceSearchNoBackend::scansKeepTheirMemory()
{
    QFETCH(std::vector<RtMidi::Api>, candidates);
    if (hasAlsaSequencer() && candidates != std::vector<RtMidi::Api>{RtMidi::UNIX_JACK})
        QSKIP("this machine has an ALSA sequencer: the program's interfaces find one");
    installPorts(candidates);
    DeviceSearch search;
    QVector<int> connected;
    QVector<int> disconnected;
    recordReports(search, connected, disconnected);
    for (int i = 0; i < 40; ++i)
        search.searchDevice();
    const qint64 kept = keptByScans(search, scansMeasured);
    qInfo("held memory grew by %lld bytes in %d scans", kept, scansMeasured);
    QVERIFY2(kept < boundBytes, qPrintable(QStringLiteral("%1 bytes kept by %2 scans").arg(kept).arg(scansMeasured)));
    QVERIFY(connected.isEmpty());
}

// The search starts with no interface; a JACK server and a pedal on it come
// later and are found. The server goes: the pedal is gone, and the scans that
// follow keep no memory, even while another run's server has taken its name;
// a server started again is found again.
void TestDeviceSearchNoBackend::jackServerThatComesAndGoesIsFollowed()
{
    QVERIFY2(QFile::exists(PV_BINARY_DIR "/tools/emulator/pedal-emulator"), "pedal-emulator is not built");
    if (QStandardPaths::findExecutable("jackd").isEmpty() || QStandardPaths::findExecutable("jack_wait").isEmpty())
        QSKIP("jackd2 is not installed (scripts/install-deps.sh installs it)");
    if (hasAlsaSequencer())
        QSKIP("this machine has an ALSA sequencer: the search starts with an interface");
    installPorts(RtMidiPort::defaultCandidates());
    DeviceSearch search;
    QVector<int> connected;
    QVector<int> disconnected;
    recordReports(search, connected, disconnected);
    for (int i = 0; i < 20; ++i)
        search.searchDevice();
    QVERIFY(connected.isEmpty());

    int scans = 0;
    QString started = startServerAndPedal();
    QVERIFY2(started == QLatin1String("ok"), qPrintable(started));
    QVERIFY2(scanUntilReported(search, connected, &scans),
             qPrintable(QStringLiteral("no pedal found in %1 scans after the server started").arg(scans)));
    qInfo("found in scan %d after the server started", scans);
    QCOMPARE(connected, QVector<int>{int(DeviceManager::G1_Four)});

    const QString name = QString::fromLocal8Bit(qgetenv("JACK_DEFAULT_SERVER"));
    stopServerAndPedal();
    QVERIFY2(scanUntilReported(search, disconnected, &scans),
             qPrintable(QStringLiteral("the pedal still counted %1 scans after the server went").arg(scans)));
    QCOMPARE(disconnected, QVector<int>{int(DeviceManager::G1_Four)});
    // Another run may take the free name at once (the pool is small), with a
    // pedal of its own: the scans must not reach that run's server.
    QProcess other;
    other.start(QStringLiteral("jackd"), {"-n", name, "-S", "-d", "dummy", "-r", "48000", "-p", "256"});
    QVERIFY2(QTest::qWaitFor([&]() { return serverRuns(name) || other.state() == QProcess::NotRunning; }, 60000)
                 && other.state() == QProcess::Running,
             qPrintable("no JACK server could be started under " + name));
    QProcess othersPedal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JACK_DEFAULT_SERVER"), name);
    othersPedal.setProcessEnvironment(environment);
    othersPedal.setProcessChannelMode(QProcess::MergedChannels);
    othersPedal.start(PV_BINARY_DIR "/tools/emulator/pedal-emulator", {"--model", "G1 Four", "--blank", "--api", "jack"});
    QByteArray said;
    QVERIFY2(QTest::qWaitFor([&]() {
                 said += othersPedal.readAll();
                 return said.contains("ready:") || othersPedal.state() == QProcess::NotRunning;
             }, kEmulatorReadyMs) && said.contains("ready:"),
             said.constData());
    for (int i = 0; i < 40; ++i)
        search.searchDevice();
    const qint64 kept = keptByScans(search, scansMeasured);
    qInfo("after the server went, held memory grew by %lld bytes in %d scans", kept, scansMeasured);
    QVERIFY2(kept < boundBytes, qPrintable(QStringLiteral("%1 bytes kept by %2 scans").arg(kept).arg(scansMeasured)));
    QCOMPARE(connected, QVector<int>{int(DeviceManager::G1_Four)});
    for (QProcess *p : {&othersPedal, &other}) {
        p->terminate();
        if (!p->waitForFinished(20000))
            p->kill();
        p->waitForFinished(5000);
    }

    connected.clear();
    started = startServerAndPedal();
    QVERIFY2(started == QLatin1String("ok"), qPrintable(started));
    QVERIFY2(scanUntilReported(search, connected, &scans),
             qPrintable(QStringLiteral("no pedal found in %1 scans after the server started again").arg(scans)));
    QCOMPARE(connected, QVector<int>{int(DeviceManager::G1_Four)});
}

QTEST_GUILESS_MAIN(TestDeviceSearchNoBackend)
#include "tst_devicesearch_nobackend.moc"
