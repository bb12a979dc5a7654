#include "appglobalvaribles.h"
#include "devicemanager.h"
#include "devicesearch.h"
#include "devicesearch_fakeports.h"
#include "logger.h"
#include "pedaljobtexts.h"
#include "quitguard.h"
#include "threadmanager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

// The search as the program runs it: on its own thread, started and stopped
// through ThreadManager. The functions run in order and share one search.
class TestDeviceSearchThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { DeviceSearch::setIntervalForTest(0); }
    void stopBeforeStartReturnsAtOnce();
    void firstScanComesAfterTheInterval();
    void stopKeepsCountsAndRestartReportsTheUnplug();
    void repeatedStartRestartsTheTimer();
    void stopDuringAScanServesItsHandOver();
    void reportsServedInAStopOrJobStartNothing();
    void quitDuringAStopCutsTheScanShort();
    void endDuringAScanEndsTheThread();
    void endGivesUpOnAScanHeldUpInTheLibrary();

private:
    Device *g1Four() const { return DeviceManager::Instance()->getDeviceByNumber(DeviceManager::G1_Four); }
    // Until the search's clock has gone round once more. It is read on the
    // search's thread, between scans: the scan of that round has ended by
    // then, and what it reported is served here.
    static bool waitForAScan();
    // The search's clock is stopped: no scan comes until the next start.
    static bool noScanDue() { return ThreadManager::Instance()->searchRemainingMsForTest() == -1; }
    // A pedal that never answers the mode query keeps the scan busy for a
    // while; starts the search and waits until such a scan is under way.
    void startASlowScan();
    void expectStopWithoutAWait();

    const FakePedal m_pedal = FakePedal::model(0x6E, 0x0C);
};

void TestDeviceSearchThread::startASlowScan()
{
    FakePedal slow = m_pedal;
    slow.answersMode = false;
    FakeBus::instance().plug({slow});
    const int requests = FakeBus::instance().identityRequests;
    ThreadManager::Instance()->startDeviceSearch();
    QTRY_VERIFY_WITH_TIMEOUT(FakeBus::instance().identityRequests.load() >= requests + 2, 5000);
}

bool TestDeviceSearchThread::waitForAScan()
{
    const ThreadManager *threads = ThreadManager::Instance();
    int last = threads->searchRemainingMsForTest();
    if (last < 0)
        return false;
    const bool round = QTest::qWaitFor(
        [threads, &last]() {
            const int now = threads->searchRemainingMsForTest();
            // Between two rounds the time left only falls.
            const bool wentRound = now - last > 200;
            last = now;
            return wentRound;
        },
        10000);
    QCoreApplication::sendPostedEvents();
    return round;
}

void TestDeviceSearchThread::initTestCase()
{
    Logger::Instance();
    FakeMidiPort::install();
    FakeBus::instance().plug({});
    QCOMPARE(DeviceManager::Instance()->deviceModel()->rowCount(), 19);
}

void TestDeviceSearchThread::stopBeforeStartReturnsAtOnce()
{
    expectStopWithoutAWait();
}

// A stop that waits for the search makes the pedal busy for its length and
// serves this thread's events meanwhile; one with no search to wait for does neither.
void TestDeviceSearchThread::expectStopWithoutAWait()
{
    ThreadManager *threads = ThreadManager::Instance();
    QSignalSpy busy(threads, &ThreadManager::pedalBusyChanged);
    QObject context;
    bool servedInTheStop = false;
    QTimer::singleShot(0, &context, [&servedInTheStop]() { servedInTheStop = true; });
    threads->stopDeviceSearch();
    const bool served = servedInTheStop;
    QCOMPARE(busy.count(), 0);
    QVERIFY(!served);
    // The posted event is served once this thread's loop runs again.
    QTRY_VERIFY(servedInTheStop);
}

void TestDeviceSearchThread::firstScanComesAfterTheInterval()
{
    FakeBus::instance().plug({m_pedal});
    QSignalSpy list(DeviceManager::Instance(), &DeviceManager::deviceListChanged);
    QElapsedTimer clock;
    clock.start();
    ThreadManager::Instance()->startDeviceSearch();
    QVERIFY(list.wait(5000));
    QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(list.at(0).at(0).value<DeviceManager::DeviceNumber>(), DeviceManager::G1_Four);
    QVERIFY(g1Four()->isConnected());
    QVERIFY(g1Four()->isNormalMode());

    // Later scans report nothing while the pedal stays.
    QVERIFY(waitForAScan());
    QCOMPARE(list.count(), 1);
}

void TestDeviceSearchThread::stopKeepsCountsAndRestartReportsTheUnplug()
{
    QSignalSpy list(DeviceManager::Instance(), &DeviceManager::deviceListChanged);
    ThreadManager::Instance()->stopDeviceSearch();
    const int requests = FakeBus::instance().identityRequests;
    FakeBus::instance().plug({});
    QVERIFY(noScanDue());
    QCOMPARE(FakeBus::instance().identityRequests.load(), requests); // no scan while stopped
    QVERIFY(g1Four()->isConnected());

    QElapsedTimer clock;
    clock.start();
    ThreadManager::Instance()->startDeviceSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!g1Four()->isConnected(), 5000);
    QVERIFY2(clock.elapsed() >= 1400, qPrintable(QString::number(clock.elapsed())));

    // Plugged again while running: reported once more.
    FakeBus::instance().plug({m_pedal});
    QVERIFY(list.wait(5000));
    QCOMPARE(list.count(), 1);
}

void TestDeviceSearchThread::repeatedStartRestartsTheTimer()
{
    ThreadManager *threads = ThreadManager::Instance();
    threads->stopDeviceSearch();
    FakeBus::instance().plug({});
    // A long interval, below the 20 s from which Qt counts a timer in whole
    // seconds. The time left is known to 5 % (Qt may move a timer that much):
    // 90 % of the interval lies clear of that at a start and after a tenth of it.
    const int interval = 19000;
    const int tenthGone = interval * 9 / 10;
    DeviceSearch::setIntervalForTest(interval);
    threads->startDeviceSearch();
    const int atStart = threads->searchRemainingMsForTest();
    QVERIFY2(atStart > tenthGone, qPrintable(QString::number(atStart)));
    // Each start postpones the next scan to a whole interval after it.
    for (int i = 0; i < 2; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(threads->searchRemainingMsForTest() < tenthGone, interval);
        threads->startDeviceSearch();
        const int afterStart = threads->searchRemainingMsForTest();
        QVERIFY2(afterStart > tenthGone, qPrintable(QStringLiteral("%1 ms left after a start").arg(afterStart)));
    }
    QVERIFY(g1Four()->isConnected());

    // With the program's interval, the next start's scan finds the pedal gone.
    DeviceSearch::setIntervalForTest(0);
    threads->startDeviceSearch();
    QTRY_VERIFY_WITH_TIMEOUT(!g1Four()->isConnected(), 5000);
}

void TestDeviceSearchThread::stopDuringAScanServesItsHandOver()
{
    ThreadManager *threads = ThreadManager::Instance();
    threads->stopDeviceSearch();
    // After its slow scan the search hands the mode over to this thread.
    g1Four()->setIsNormalMode(true);
    startASlowScan();

    QElapsedTimer clock;
    clock.start();
    threads->stopDeviceSearch();
    QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!g1Four()->isNormalMode()); // written through the hand-over during the wait
    const int afterStop = FakeBus::instance().identityRequests;
    QVERIFY(noScanDue());
    QCOMPARE(FakeBus::instance().identityRequests.load(), afterStop);
}

// A pedal report served while the search is being stopped, or during the job
// that follows, may ask for a job and a restart of the search (the QML's
// automatic import does both): the job is refused and the search stays
// stopped, so the stopping caller's job never shares the ports with a scan.
void TestDeviceSearchThread::reportsServedInAStopOrJobStartNothing()
{
    const QString refused = QStringLiteral("Another operation with the pedal is still running. Try again when it has ended.");
    ThreadManager *threads = ThreadManager::Instance();
    threads->stopDeviceSearch();
    startASlowScan();

    QSignalSpy busy(threads, &ThreadManager::pedalBusyChanged);
    QObject context;
    bool busyInStop = false;
    QString jobInStop;
    // Posted before the stop, so served in its wait for the scan.
    QTimer::singleShot(0, &context, [&]() {
        busyInStop = threads->isPedalBusy();
        jobInStop = threads->readInstalledEffects();
        threads->startDeviceSearch();
    });
    threads->stopDeviceSearch();
    QVERIFY(busyInStop);
    QCOMPARE(jobInStop, refused);
    QVERIFY(!threads->isPedalBusy());
    QCOMPARE(busy.count(), 2);
    // A pedal that answers would be asked by any scan.
    FakeBus::instance().plug({m_pedal});
    const int afterStop = FakeBus::instance().identityRequests;
    QVERIFY(noScanDue());
    QCOMPARE(FakeBus::instance().identityRequests.load(), afterStop);

    // The stopping caller's own job runs; a restart asked for inside it is ignored too.
    bool busyInJob = false;
    QTimer::singleShot(0, &context, [&]() {
        busyInJob = threads->isPedalBusy();
        threads->startDeviceSearch();
    });
    FakeBus::instance().plug({});
    QCOMPARE(threads->readInstalledEffects(), PedalJobTexts::importNotFoundFor(QStringLiteral("MS-50G")));
    FakeBus::instance().plug({m_pedal});
    QVERIFY(busyInJob);
    QVERIFY(!threads->isPedalBusy());
    QCOMPARE(busy.count(), 4);
    QVERIFY(noScanDue());
    QCOMPARE(FakeBus::instance().identityRequests.load(), afterStop);

    // The caller's own restart after its job scans again.
    threads->startDeviceSearch();
    QTRY_VERIFY_WITH_TIMEOUT(FakeBus::instance().identityRequests.load() > afterStop, 5000);
}

// A quit asked for while a stop of the search waits for a scan (kept until
// the wait is over): the scan gives up its reply wait rather than hold the
// stop, and with it the quit, up for the rest of it.
void TestDeviceSearchThread::quitDuringAStopCutsTheScanShort()
{
    ThreadManager *threads = ThreadManager::Instance();
    QuitGuard *guard = QuitGuard::Instance();
    FakeBus &bus = FakeBus::instance();
    threads->stopDeviceSearch();
    FakePedal silent = m_pedal;
    silent.identityAnswers = 0; // every scan waits out its whole reply wait
    bus.plug({silent});
    const int requests = bus.identityRequests;
    threads->startDeviceSearch();
    QTRY_VERIFY_WITH_TIMEOUT(bus.identityRequests.load() > requests, 5000);
    const int pollsBefore = bus.polls;

    int exits = 0;
    guard->setExitFunction([&exits](int) { ++exits; });
    QObject context;
    QTimer::singleShot(0, &context, [guard]() { guard->requestQuit(0); });
    threads->stopDeviceSearch();
    const int polls = bus.polls - pollsBefore;
    QTRY_COMPARE_WITH_TIMEOUT(exits, 1, 5000); // carried out once the stop was over
    guard->resumeForTest();
    guard->setExitFunction([](int exitCode) { QCoreApplication::exit(exitCode); });
    // A whole reply wait is 60 polls.
    QVERIFY2(polls < 30, qPrintable(QString::number(polls)));

    // Started again, the search waits for replies as before.
    bus.plug({m_pedal});
    threads->startDeviceSearch();
    QTRY_VERIFY_WITH_TIMEOUT(g1Four()->isConnected(), 10000);
}

void TestDeviceSearchThread::endDuringAScanEndsTheThread()
{
    ThreadManager *threads = ThreadManager::Instance();
    startASlowScan();

    threads->endDeviceSearch();
    const int afterEnd = FakeBus::instance().identityRequests;
    // The thread has finished: no scan can come, and stopping again returns at once.
    QVERIFY(!threads->isSearchThreadRunning());
    QCOMPARE(FakeBus::instance().identityRequests.load(), afterEnd);
    expectStopWithoutAWait();
}

// A scan stuck in a call of the MIDI library that does not return must not
// keep the program from ending: the end gives up on it and returns.
void TestDeviceSearchThread::endGivesUpOnAScanHeldUpInTheLibrary()
{
    ThreadManager *threads = ThreadManager::Instance();
    FakeBus &bus = FakeBus::instance();
    bus.plug({m_pedal});
    bus.holdPolls(true);
    threads->startDeviceSearch(); // the thread ended by the test before runs again
    QTRY_VERIFY_WITH_TIMEOUT(bus.m_held.load() > 0, 10000);

    threads->endDeviceSearch();
    const bool returnedWhileHeld = bus.m_held.load() > 0;
    bus.holdPolls(false);
    QVERIFY(returnedWhileHeld);
    QVERIFY(!threads->isPedalBusy());
    // Once the call returns, the scan ends without asking anything more, and
    // the thread with it.
    QTRY_COMPARE_WITH_TIMEOUT(bus.m_held.load(), 0, 10000);
    const int afterEnd = bus.identityRequests;
    QTRY_VERIFY_WITH_TIMEOUT(!threads->isSearchThreadRunning(), 10000);
    QCOMPARE(bus.identityRequests.load(), afterEnd);
}

QTEST_GUILESS_MAIN(TestDeviceSearchThread)
#include "tst_devicesearch_thread.moc"
