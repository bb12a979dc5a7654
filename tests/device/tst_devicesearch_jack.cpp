// The pedal search over real MIDI on a busy machine: a private JACK server,
// the pedal-emulator process power-cycled again and again, and the search on
// a thread of its own with the program's RtMidi ports, while busy processes
// and threads load the machine.

#include "devicemanager.h"
#include "devicesearch.h"
#include "emulatorready.h"
#include "logger.h"
#include "midiport.h"
#include "privatejackserver.h"
#include "rtmidiport.h"

#include <jack/jack.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::atomic<int> g_listings{0};
std::atomic<int> g_listingsWithoutPedal{0};

// The program's RtMidi ports, counting the scans' port listings: a listing
// without a pedal's port means the pedal was gone at that scan.
class ListingPort : public MidiPort
{
public:
    static void install() { MidiPort::setFactory([] { return std::unique_ptr<MidiPort>(new ListingPort); }); }

    void ignoreTypes(bool sysex, bool timing, bool activeSense, QString *error) override
    {
        m_port.ignoreTypes(sysex, timing, activeSense, error);
    }
    QStringList inputPortNames(QString *error) override { return counted(m_port.inputPortNames(error)); }
    QStringList outputPortNames(QString *error) override { return counted(m_port.outputPortNames(error)); }
    bool openInput(unsigned index, const QString &portName, QString *error) override
    {
        return m_port.openInput(index, portName, error);
    }
    bool openOutput(unsigned index, const QString &portName, QString *error) override
    {
        return m_port.openOutput(index, portName, error);
    }
    bool isInputOpen() const override { return m_port.isInputOpen(); }
    bool isOutputOpen() const override { return m_port.isOutputOpen(); }
    void closeInput(QString *error) override { m_port.closeInput(error); }
    void closeOutput(QString *error) override { m_port.closeOutput(error); }
    void send(const std::vector<unsigned char> &message, QString *error) override { m_port.send(message, error); }
    void poll(std::vector<unsigned char> *message, QString *error) override { m_port.poll(message, error); }

private:
    static QStringList counted(const QStringList &names)
    {
        ++g_listings;
        if (names.filter(QRegularExpression(QStringLiteral("^ZOOM G1 Four"))).isEmpty())
            ++g_listingsWithoutPedal;
        return names;
    }

    RtMidiPort m_port;
};

// Busy processes and threads beside the test, each ended by its own handle.
class MachineLoad
{
public:
    MachineLoad(int processes, int threads)
    {
        for (int i = 0; i < processes; ++i) {
            m_processes.push_back(std::make_unique<QProcess>());
            // Busy until this test ends, however it ends: a test that crashed
            // must not leave the rest of the suite a loaded machine.
            m_processes.back()->start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                             QStringLiteral("while kill -0 $PPID 2>/dev/null; do :; done")});
        }
        for (int i = 0; i < threads; ++i) {
            m_threads.emplace_back([this]() {
                volatile unsigned spin = 0;
                while (!m_stop)
                    spin = spin + 1;
            });
        }
    }
    ~MachineLoad()
    {
        m_stop = true;
        for (std::thread &thread : m_threads)
            thread.join();
        for (auto &process : m_processes) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

} // namespace

class TestDeviceSearchJack : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void everyReturnAfterAGapIsSeen_data();
    void everyReturnAfterAGapIsSeen();
    void everyModeChangeIsAReturn();
    void idleSearchKeepsItsClients();

private:
    // Serves this thread's events (the scans' hand-overs) until the pedal has printed `line`.
    bool waitForPedal(const QByteArray &line, int ms);
    void startSearch();
    void stopSearch();

    PrivateJackServer m_jack;
    QProcess m_pedal;
    QByteArray m_seen;
    QThread m_searchThread;
    DeviceSearch *m_search = nullptr;
    QObject m_context;
    int m_connected = 0;
    int m_disconnected = 0;
};

void TestDeviceSearchJack::initTestCase()
{
    QVERIFY2(QFile::exists(PV_BINARY_DIR "/tools/emulator/pedal-emulator"), "pedal-emulator is not built");
    if (QStandardPaths::findExecutable("jackd").isEmpty() || QStandardPaths::findExecutable("jack_wait").isEmpty())
        QSKIP("jackd2 is not installed (scripts/install-deps.sh installs it)");
    Logger::Instance();
    const QString started = m_jack.start();
    QVERIFY2(started == QLatin1String("ok"), qPrintable(started));
    ListingPort::install();
}

void TestDeviceSearchJack::cleanupTestCase()
{
    stopSearch();
    MidiPort::resetFactory();
    m_jack.stop();
}

void TestDeviceSearchJack::cleanup()
{
    stopSearch();
    if (m_pedal.state() != QProcess::NotRunning) {
        m_pedal.terminate();
        if (!m_pedal.waitForFinished(5000))
            m_pedal.kill();
    }
    if (QTest::currentTestFailed())
        qWarning().noquote() << "emulator said:\n" << m_seen + m_pedal.readAll();
}

bool TestDeviceSearchJack::waitForPedal(const QByteArray &line, int ms)
{
    QElapsedTimer clock;
    clock.start();
    const int from = m_seen.size();
    while (m_seen.indexOf(line, from) < 0 && clock.elapsed() < ms && m_pedal.state() == QProcess::Running) {
        QTest::qWait(10);
        m_seen += m_pedal.readAll();
    }
    return m_seen.indexOf(line, from) >= 0;
}

void TestDeviceSearchJack::startSearch()
{
    m_search = new DeviceSearch;
    m_search->moveToThread(&m_searchThread);
    connect(m_search, &DeviceSearch::deviceConnected, &m_context, [this]() { ++m_connected; });
    connect(m_search, &DeviceSearch::deviceDisconected, &m_context, [this]() { ++m_disconnected; });
    m_searchThread.start();
    QMetaObject::invokeMethod(m_search, &DeviceSearch::start, Qt::QueuedConnection);
}

void TestDeviceSearchJack::stopSearch()
{
    if (m_search == nullptr)
        return;
    QMetaObject::invokeMethod(m_search, &DeviceSearch::stop, Qt::QueuedConnection);
    QMetaObject::invokeMethod(m_search, &QObject::deleteLater, Qt::QueuedConnection);
    m_search = nullptr;
    m_searchThread.quit();
    // Served meanwhile: a scan under way may wait in a hand-over to this thread.
    QTRY_VERIFY_WITH_TIMEOUT(m_searchThread.isFinished(), 30000);
    m_searchThread.wait();
    m_connected = 0;
    m_disconnected = 0;
}

void TestDeviceSearchJack::everyReturnAfterAGapIsSeen_data()
{
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("cycles");
    // The cycles in which some scan must have found the ports gone.
    QTest::addColumn<int>("seenGoneAtLeast");
    // 50 cycles in all: a gap shorter than a scan's interval, one about as
    // long, and one that always spans a scan. A 0.1 s gap falls between two
    // scans' listings in most cycles, and in all 20 now and then: no cycle
    // can be required to show it gone, so that row checks the returns that
    // were seen, and that a gap no scan saw reports nothing. A 1 s gap is
    // missed by a scan in about a third of the cycles, never in all 20.
    QTest::newRow("0.1 s") << 100 << 20 << 0;
    QTest::newRow("1 s") << 1000 << 20 << 1;
    QTest::newRow("5 s") << 5000 << 10 << 10;
}

// The pedal is power-cycled with its ports away for the gap. Whenever a scan
// listed the ports without the pedal's, its return is a new connection and
// must be reported, however busy the machine.
void TestDeviceSearchJack::everyReturnAfterAGapIsSeen()
{
    QFETCH(int, gapMs);
    QFETCH(int, cycles);
    QFETCH(int, seenGoneAtLeast);
    m_seen.clear();
    m_pedal.setProcessChannelMode(QProcess::MergedChannels);
    m_pedal.start(PV_BINARY_DIR "/tools/emulator/pedal-emulator",
                  {"--model", "G1 Four", "--blank", "--verbose", "--restart-gap", QString::number(gapMs)});
    QVERIFY(m_pedal.waitForStarted(5000));
    QVERIFY(waitForPedal("ready:", kEmulatorReadyMs));
    startSearch();
    QTRY_COMPARE_WITH_TIMEOUT(m_connected, 1, 20000);

    const int cores = qMax(2, QThread::idealThreadCount());
    const MachineLoad load(cores / 2, 2);
    QStringList missed;
    QStringList unseenReported;
    int seenGone = 0;
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        // At any point of the scans' cadence.
        QTest::qWait(QRandomGenerator::global()->bounded(1500));
        const int connectedBefore = m_connected;
        const int withoutBefore = g_listingsWithoutPedal;
        ::kill(pid_t(m_pedal.processId()), SIGUSR1); // its ports go and come back after the gap
        QVERIFY2(waitForPedal("restarted in normal mode", 20000), qPrintable(QString::number(cycle)));
        const bool wasGone = g_listingsWithoutPedal > withoutBefore;
        if (wasGone) {
            ++seenGone;
            // A generous wait: on a busy machine a scan may take a few seconds.
            if (!QTest::qWaitFor([&]() { return m_connected > connectedBefore; }, 20000))
                missed << QString::number(cycle);
        }
        // A whole scan after the return before the next cycle.
        const int listings = g_listings;
        QVERIFY2(QTest::qWaitFor([&]() { return g_listings >= listings + 3; }, 20000),
                 qPrintable(QStringLiteral("no whole scan after the return of cycle %1").arg(cycle)));
        // A gap that no scan saw is no new connection (a listing that ended
        // as the pedal came back counts as having seen it gone).
        if (g_listingsWithoutPedal == withoutBefore && m_connected != connectedBefore)
            unseenReported << QString::number(cycle);
    }
    qInfo("%d of %d returns came after a scan that found the ports gone", seenGone, cycles);
    QVERIFY2(missed.isEmpty(), qPrintable("returns not reported, cycles " + missed.join(", ")));
    QVERIFY2(unseenReported.isEmpty(),
             qPrintable("connections reported for gaps no scan saw, cycles " + unseenReported.join(", ")));
    QVERIFY2(seenGone >= seenGoneAtLeast, qPrintable(QStringLiteral("the ports were seen gone in %1 of %2 cycles, "
                                                                    "at least %3 wanted")
                                                         .arg(seenGone)
                                                         .arg(cycles)
                                                         .arg(seenGoneAtLeast)));
    // Every return reported once: as many connections as disconnections, plus the first.
    QTRY_COMPARE_WITH_TIMEOUT(m_connected, m_disconnected + 1, 20000);
}

// Restarted in the other mode, with its ports away too briefly for a scan to
// find them gone: the changed mode alone tells that the pedal went and came
// back, once for each restart.
void TestDeviceSearchJack::everyModeChangeIsAReturn()
{
    m_seen.clear();
    m_pedal.setProcessChannelMode(QProcess::MergedChannels);
    m_pedal.start(PV_BINARY_DIR "/tools/emulator/pedal-emulator",
                  {"--model", "G1 Four", "--blank", "--restart-gap", "0"});
    QVERIFY(m_pedal.waitForStarted(5000));
    QVERIFY(waitForPedal("ready:", kEmulatorReadyMs));
    startSearch();
    QTRY_COMPARE_WITH_TIMEOUT(m_connected, 1, 20000);
    const Device *g1Four = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four);
    QVERIFY(g1Four->isNormalMode());

    for (int cycle = 1; cycle <= 6; ++cycle) {
        const bool toNormal = cycle % 2 == 0;
        const QString what = QString::number(cycle);
        const int connectedBefore = m_connected;
        const int disconnectedBefore = m_disconnected;
        ::kill(pid_t(m_pedal.processId()), toNormal ? SIGUSR1 : SIGUSR2);
        QVERIFY2(waitForPedal(toNormal ? "restarted in normal mode" : "restarted in firmware-update mode", 20000),
                 qPrintable(what));
        QVERIFY2(QTest::qWaitFor([&]() { return m_connected > connectedBefore; }, 20000), qPrintable(what));
        // Two whole scans more, and still that one return.
        const int listings = g_listings;
        QVERIFY2(QTest::qWaitFor([&]() { return g_listings >= listings + 5; }, 20000), qPrintable(what));
        QVERIFY2(m_connected == connectedBefore + 1 && m_disconnected == disconnectedBefore + 1,
                 qPrintable(QStringLiteral("cycle %1: %2 connections, %3 disconnections")
                                .arg(cycle)
                                .arg(m_connected - connectedBefore)
                                .arg(m_disconnected - disconnectedBefore)));
        QVERIFY2(g1Four->isNormalMode() == toNormal, qPrintable(what));
    }
}

// With no pedal plugged in, the search's clients are not closed and made anew
// at every scan: each new client is a round of the server's, and a busy server
// may pass a client made in haste no messages.
void TestDeviceSearchJack::idleSearchKeepsItsClients()
{
    static std::atomic<int> made{0};
    made = 0;
    jack_client_t *watch = jack_client_open("pv-watch", JackNoStartServer, nullptr);
    QVERIFY(watch != nullptr);
    jack_set_client_registration_callback(
        watch,
        [](const char *name, int registered, void *) {
            if (registered && QByteArray(name).startsWith("RtMidi Input Client"))
                ++made;
        },
        nullptr);
    QCOMPARE(jack_activate(watch), 0);
    startSearch();
    // Each scan lists both directions.
    const int scans = 12;
    const int listings = g_listings;
    QTRY_VERIFY_WITH_TIMEOUT(g_listings >= listings + 2 * scans, 60000);
    stopSearch();
    jack_client_close(watch);
    QVERIFY2(made <= 2, qPrintable(QStringLiteral("the input client was made %1 times in %2 scans").arg(made).arg(scans)));
}

QTEST_GUILESS_MAIN(TestDeviceSearchJack)
#include "tst_devicesearch_jack.moc"
