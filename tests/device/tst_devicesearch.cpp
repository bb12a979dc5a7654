#include "devicemanager.h"
#include "devicesearch.h"
#include "devicesearch_fakeports.h"

#include <QSignalSpy>
#include <QtTest>

#ifdef PV_HAVE_EMULATOR
#include "emulatedpedal.h"
#include "virtualmidibus.h"
#endif

namespace {

struct Step
{
    QVector<FakePedal> pedals;
    QString reports; // what the scan emits, e.g. "+9 -15"; empty for nothing
    int modeDevice = -1; // catalog entry whose recorded mode is checked after the scan
    bool normalMode = false;
    QStringList otherPorts;
    QString listError;
    bool ownInputFirst = false; // our own input, once open, listed ahead of the outputs
};

using Steps = QVector<Step>;

const FakePedal g1Four = FakePedal::model(0x6E, 0x0C);

Step scan(const QVector<FakePedal> &pedals, const char *reports)
{
    Step step;
    step.pedals = pedals;
    step.reports = QString::fromLatin1(reports);
    return step;
}

Step withMode(Step step, int device, bool normal)
{
    step.modeDevice = device;
    step.normalMode = normal;
    return step;
}

// Each report of the search as "+n" (connected) or "-n" (disconnected), in order.
void recordReports(DeviceSearch &search, QStringList &order)
{
    QObject::connect(&search, &DeviceSearch::deviceConnected, &search,
                     [&order](DeviceManager::DeviceNumber n) { order << "+" + QString::number(int(n)); });
    QObject::connect(&search, &DeviceSearch::deviceDisconected, &search,
                     [&order](DeviceManager::DeviceNumber n) { order << "-" + QString::number(int(n)); });
}

} // namespace

Q_DECLARE_METATYPE(Steps)

class TestDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reports_data();
    void reports();
    void portFailuresAreRetried_data();
    void portFailuresAreRetried();
    void emulatedPedals();
    void emulatedPedalMissesReplies_data();
    void emulatedPedalMissesReplies();
};

void TestDeviceSearch::initTestCase()
{
    FakeMidiPort::install();
    QCOMPARE(DeviceManager::Instance()->deviceModel()->rowCount(), 19);
}

void TestDeviceSearch::reports_data()
{
    QTest::addColumn<Steps>("steps");

    FakePedal ms50 = FakePedal::model(0x58, 0x33); // byte 8 means nothing for the first generation
    FakePedal unknownSub = FakePedal::model(0x6E, 0x01);
    FakePedal g1Update = FakePedal::model(0x6E, 0x0C, false);
    FakePedal once = g1Four;
    once.identityAnswers = 1;
    FakePedal shortReply = g1Four;
    shortReply.identityReply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52};
    FakePedal otherMaker = g1Four;
    otherMaker.identityReply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x53, 0x6E, 0x00, 0x0C, 0x00, 0xF7};
    FakePedal silentMode = g1Four;
    silentMode.answersMode = false;
    FakePedal msPlus = FakePedal::model(0x6E, 0x50);

    QTest::newRow("one pedal stays, then leaves")
        << Steps{withMode(scan({g1Four}, "+9"), 9, true), scan({g1Four}, ""), scan({}, "-9"), scan({}, "")};
    QTest::newRow("second pedal of a model")
        << Steps{scan({g1Four}, "+9"), scan({g1Four, g1Four}, "+9"), scan({g1Four}, ""), scan({}, "-9")};
    QTest::newRow("two pedals at once, then both leave")
        << Steps{scan({g1Four, g1Four}, "+9"), scan({}, "-9")};
    QTest::newRow("several models in model order")
        << Steps{scan({FakePedal::model(0x6E, 0x02), FakePedal::model(0x5F, 0), g1Four}, "+1 +9 +15"),
                 scan({FakePedal::model(0x6E, 0x02)}, "-1 -9")};
    QTest::newRow("first generation by its id alone") << Steps{scan({ms50}, "+0"), scan({}, "-0")};
    // Each is reported once, in whichever order their ports come, and the
    // one that stays is not reported again when the other goes.
    QTest::newRow("two models side by side")
        << Steps{scan({g1Four}, "+9"), scan({g1Four, ms50}, "+0"), scan({g1Four, ms50}, ""), scan({ms50, g1Four}, ""),
                 scan({ms50}, "-9"), scan({ms50}, "")};
    QTest::newRow("unknown sub id") << Steps{scan({unknownSub}, "")};
    QTest::newRow("id of a reserved model") << Steps{scan({msPlus}, "")};
    // Another answer on the same ports: the pedal went and came back (restarted
    // in another mode, or another pedal of the model plugged in its place).
    FakePedal otherRevision = g1Four;
    otherRevision.identityReply = {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x52, 0x6E, 0x00,
                                   0x0C, 0x00, 0x31, 0x2E, 0x33, 0x30, 0xF7};
    QTest::newRow("mode change between scans is a return")
        << Steps{withMode(scan({g1Four}, "+9"), 9, true), withMode(scan({g1Update}, "-9 +9"), 9, false),
                 withMode(scan({g1Update}, ""), 9, false), withMode(scan({g1Four}, "-9 +9"), 9, true)};
    QTest::newRow("another software revision on its ports is a return")
        << Steps{scan({g1Four}, "+9"), scan({otherRevision}, "-9 +9"), scan({otherRevision}, ""),
                 scan({g1Four}, "-9 +9")};
    QTest::newRow("one of two restarted in another mode")
        << Steps{scan({g1Four, g1Four}, "+9"), scan({g1Four, g1Update}, "-9 +9"), scan({g1Four, g1Update}, "")};
    // A scan that heard no mode reply tells nothing of a change.
    QTest::newRow("a lost mode reply is no return")
        << Steps{withMode(scan({g1Four}, "+9"), 9, true), withMode(scan({silentMode}, ""), 9, false),
                 withMode(scan({g1Four}, ""), 9, true), withMode(scan({silentMode}, ""), 9, false),
                 withMode(scan({g1Update}, "-9 +9"), 9, false)};
    QTest::newRow("no answer to the mode query: counted, not normal")
        << Steps{withMode(scan({silentMode}, "+9"), 9, false)};
    QTest::newRow("second identity request unanswered") << Steps{scan({once}, "")};
    QTest::newRow("identity reply too short") << Steps{scan({shortReply}, "")};
    QTest::newRow("identity reply of another maker") << Steps{scan({otherMaker}, "")};

    Step noZoomPorts = scan({}, "-9");
    noZoomPorts.otherPorts = QStringList{"Midi Through Port-0", "zoom lower case"};
    QTest::newRow("ports without the ZOOM prefix") << Steps{scan({g1Four}, "+9"), noZoomPorts};

    Step otherFirst = scan({g1Four}, "+9");
    otherFirst.otherPorts = QStringList{"Midi Through Port-0"};
    QTest::newRow("pedal behind another port") << Steps{otherFirst};

    // On its ports but silent: kept for two scans in a row, gone at the third.
    FakePedal silent = g1Four;
    silent.identityAnswers = 0;
    QTest::newRow("silent for two scans, twice")
        << Steps{scan({g1Four}, "+9"), scan({silent}, ""), scan({silent}, ""), scan({g1Four}, ""),
                 scan({silent}, ""), scan({silent}, ""), scan({g1Four}, "")};
    QTest::newRow("silent for three scans, then back")
        << Steps{scan({g1Four}, "+9"), scan({silent}, ""), scan({silent}, ""), scan({silent}, "-9"),
                 scan({g1Four}, "+9")};
    FakePedal elsewhere = silent;
    elsewhere.portName = QStringLiteral("ZOOM other port");
    QTest::newRow("its ports gone, a silent pedal on others")
        << Steps{scan({g1Four}, "+9"), scan({elsewhere}, "-9")};
    QTest::newRow("one of two silent, then the other gone")
        << Steps{scan({g1Four, g1Four}, "+9"), scan({g1Four, silent}, ""), scan({silent}, ""), scan({silent}, "-9")};
    // A reply that comes but identifies the pedal no more is a miss too.
    QTest::newRow("identity reply too short for two scans")
        << Steps{scan({g1Four}, "+9"), scan({shortReply}, ""), scan({shortReply}, ""), scan({g1Four}, "")};
    QTest::newRow("another maker's reply for three scans, then back")
        << Steps{scan({g1Four}, "+9"), scan({otherMaker}, ""), scan({otherMaker}, ""), scan({otherMaker}, "-9"),
                 scan({g1Four}, "+9")};
    QTest::newRow("an unknown model's reply for a scan")
        << Steps{scan({g1Four}, "+9"), scan({unknownSub}, ""), scan({g1Four}, "")};

    // Its old ports gone at this scan and others there (a re-plug between two
    // scans under another name, as a new ALSA client number or a JACK client
    // whose old self was not yet gone gives): gone and connected again.
    FakePedal renamed = g1Four;
    renamed.portName = QStringLiteral("ZOOM G Series-01");
    QTest::newRow("back under another port name between two scans")
        << Steps{scan({g1Four}, "+9"), scan({renamed}, "-9 +9"), scan({renamed}, ""), scan({g1Four}, "-9 +9")};
    QTest::newRow("one of two back under another port name")
        << Steps{scan({g1Four, g1Four}, "+9"), scan({g1Four, renamed}, "-9 +9"), scan({g1Four, renamed}, "")};

    // Over JACK our own input, opened first, may come first in the list of
    // outputs: a pair opened by the numbers of the scan's listing talks to itself.
    Step ownFirst = scan({g1Four}, "+9");
    ownFirst.ownInputFirst = true;
    QTest::newRow("our own input listed ahead of the pedal's") << Steps{ownFirst, scan({}, "-9"), ownFirst};

    Step broken = scan({g1Four}, "-9");
    broken.listError = QStringLiteral("MIDI system lost");
    QTest::newRow("MIDI error ends the scan with what it found")
        << Steps{scan({g1Four}, "+9"), broken, scan({g1Four}, "+9")};
}

void TestDeviceSearch::reports()
{
    QFETCH(Steps, steps);
    DeviceSearch search;
    QStringList order;
    recordReports(search, order);

    for (int i = 0; i < steps.size(); ++i) {
        const Step &step = steps.at(i);
        FakeBus::instance().plug(step.pedals, step.otherPorts, step.listError);
        FakeBus::instance().setOwnInputListedFirst(step.ownInputFirst);
        if (step.modeDevice >= 0) // a value the scan has to overwrite
            DeviceManager::Instance()->getDeviceByNumber(DeviceManager::DeviceNumber(step.modeDevice))
                ->setIsNormalMode(!step.normalMode);
        order.clear();
        search.searchDevice();
        QVERIFY2(order.join(' ') == step.reports,
                 qPrintable(QStringLiteral("scan %1: got \"%2\", want \"%3\"").arg(i).arg(order.join(' '), step.reports)));
        if (step.modeDevice >= 0) {
            const Device *d = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::DeviceNumber(step.modeDevice));
            QCOMPARE(d->isNormalMode(), step.normalMode);
        }
    }
    FakeBus::instance().setOwnInputListedFirst(false);
}

void TestDeviceSearch::portFailuresAreRetried_data()
{
    QTest::addColumn<int>("broken");
    QTest::newRow("input client refused: no input listed") << int(FakeBus::Broken::InputLists);
    QTest::newRow("output client refused: no output listed") << int(FakeBus::Broken::OutputLists);
    QTest::newRow("input port cannot be made") << int(FakeBus::Broken::InputOpens);
}

// A library interface that failed stays failed: the scan that met the
// failure finds nothing, the next one works on new ports and finds the pedal.
void TestDeviceSearch::portFailuresAreRetried()
{
    QFETCH(int, broken);
    FakeBus::instance().breakNextPorts(FakeBus::Broken(broken));
    DeviceSearch search; // its ports are the broken ones
    QStringList order;
    recordReports(search, order);
    FakeBus::instance().plug({g1Four});
    for (const char *reports : {"", "+9", ""}) {
        order.clear();
        search.searchDevice();
        QCOMPARE(order.join(' '), QString::fromLatin1(reports));
    }
    FakeBus::instance().plug({});
    search.searchDevice();
}

// The same rules against emulated pedals on the in-process MIDI bus.
void TestDeviceSearch::emulatedPedals()
{
#ifdef PV_HAVE_EMULATOR
    auto bus = VirtualMidiBus::create();
    bus->install();
    DeviceSearch search; // its Midi takes a port of the bus
    QStringList order;
    recordReports(search, order);
    auto scanReports = [&]() {
        order.clear();
        search.searchDevice();
        return order.join(' ');
    };
    Device *g1Four = DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four);

    bus->addPort(QStringLiteral("Midi Through Port-0"), QStringLiteral("Midi Through Port-0"));
    int g1Handle = 0;
    auto g1 = bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four), EmulatedPedal::Mode::Normal, &g1Handle);
    bus->addPedal(PedalProfile::msPlus(0));
    QCOMPARE(scanReports(), QStringLiteral("+9"));
    QVERIFY(g1Four->isNormalMode());

    int msHandle = 0;
    bus->addPedal(PedalProfile::fromCatalog(DeviceManager::MS_50G), EmulatedPedal::Mode::Normal, &msHandle);
    QCOMPARE(scanReports(), QStringLiteral("+0"));

    // Restarted in its update mode between two scans, and back: each a return.
    g1->restart(EmulatedPedal::Mode::FirmwareUpdate);
    QCOMPARE(scanReports(), QStringLiteral("-9 +9"));
    QVERIFY(!g1Four->isNormalMode());
    QCOMPARE(scanReports(), QString());
    g1->restart(EmulatedPedal::Mode::Normal);
    QCOMPARE(scanReports(), QStringLiteral("-9 +9"));
    QVERIFY(g1Four->isNormalMode());

    bus->unplug(g1Handle);
    QCOMPARE(scanReports(), QStringLiteral("-9"));
    bus->unplug(msHandle);
    QCOMPARE(scanReports(), QStringLiteral("-0"));
    QCOMPARE(bus->openInputs(), 0); // every pair closed after its check
    QCOMPARE(bus->openOutputs(), 0);
    VirtualMidiBus::uninstall();
    FakeMidiPort::install();
#else
    QSKIP("no emulated pedal in this build");
#endif
}

void TestDeviceSearch::emulatedPedalMissesReplies_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("misses");
    QTest::addColumn<QStringList>("reports"); // of each scan from the first miss on
    const int lost = int(EmulatedPedal::FaultKind::NoReply);
    const int cut = int(EmulatedPedal::FaultKind::ShortReply);
    QTest::newRow("one missed reply") << lost << 1 << QStringList{"", ""};
    QTest::newRow("two in a row") << lost << 2 << QStringList{"", "", ""};
    QTest::newRow("three in a row") << lost << 3 << QStringList{"", "", "-9", "+9"};
    QTest::newRow("four in a row") << lost << 4 << QStringList{"", "", "-9", "", "+9"};
    QTest::newRow("one short reply") << cut << 1 << QStringList{"", ""};
    QTest::newRow("two short replies in a row") << cut << 2 << QStringList{"", "", ""};
    QTest::newRow("three short replies in a row") << cut << 3 << QStringList{"", "", "-9", "+9"};
}

// A pedal that gives no reply identifying it in some scans while its ports
// stay: a short silence is no disconnection, a longer one is.
void TestDeviceSearch::emulatedPedalMissesReplies()
{
#ifdef PV_HAVE_EMULATOR
    QFETCH(int, fault);
    QFETCH(int, misses);
    QFETCH(QStringList, reports);
    auto bus = VirtualMidiBus::create();
    bus->install();
    DeviceSearch search;
    QStringList order;
    recordReports(search, order);
    auto pedal = bus->addPedal(PedalProfile::fromCatalog(DeviceManager::G1_Four));
    search.searchDevice();
    QCOMPARE(order, QStringList{"+9"});
    // A lost reply hits the first identity request of each of the next scans,
    // which then asks no more; a short one the second, the one examined.
    const auto kind = EmulatedPedal::FaultKind(fault);
    const bool lost = kind == EmulatedPedal::FaultKind::NoReply;
    for (int scan = 1; scan <= misses; ++scan)
        pedal->injectFault(kind, EmulatedPedal::MessageKind::Identity, lost ? scan : 2 * scan);
    for (int i = 0; i < reports.size(); ++i) {
        order.clear();
        search.searchDevice();
        QVERIFY2(order.join(' ') == reports.at(i),
                 qPrintable(QStringLiteral("scan %1: got \"%2\", want \"%3\"").arg(i).arg(order.join(' '), reports.at(i))));
    }
    QCOMPARE(pedal->pendingFaults(), 0);
    QCOMPARE(bus->openInputs(), 0);
    VirtualMidiBus::uninstall();
    FakeMidiPort::install();
#else
    QSKIP("no emulated pedal in this build");
#endif
}

QTEST_GUILESS_MAIN(TestDeviceSearch)
#include "tst_devicesearch.moc"
