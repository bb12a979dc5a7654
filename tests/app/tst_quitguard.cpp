// Requests to end the program while the GUI thread waits for a pedal job or
// another thread: kept until the last wait is over and the user has closed
// what is on screen, then carried out once, from the event loop; a job is
// never cut by them, one that fails drops them, and once the end is under way
// no job starts.
#include "guithread.h"
#include "quitguard.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QtTest>

#include <thread>

class TestQuitGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void idleRequestIsCarriedOutAtOnce();
    void requestDuringAWaitIsKept_data();
    void requestDuringAWaitIsKept();
    void keptRequestWaitsForTheMessagesOnScreen();
    void failedJobDropsTheKeptRequest();
    void waitKeepsARequestUntilItEnds_data();
    void waitKeepsARequestUntilItEnds();

private:
    QuitGuard *guard() { return QuitGuard::Instance(); }
    QList<int> m_exits;
    std::shared_ptr<VirtualMidiBus> m_bus;
};

void TestQuitGuard::initTestCase()
{
    // No pedal on the ports: a pedal job ends at its connection.
    m_bus = VirtualMidiBus::create();
    m_bus->install();
    guard()->setExitFunction([this](int exitCode) { m_exits << exitCode; });
}

void TestQuitGuard::cleanupTestCase()
{
    VirtualMidiBus::uninstall();
}

void TestQuitGuard::init()
{
    QCoreApplication::processEvents();
    m_exits.clear();
    guard()->resumeForTest();
    guard()->setMessagesOnScreen(false);
    QVERIFY(!guard()->isBusy());
    QVERIFY(!guard()->isPending());
}

void TestQuitGuard::idleRequestIsCarriedOutAtOnce()
{
    QSignalSpy closeDue(guard(), &QuitGuard::closeDue);
    // A close request is not held back: the window asks its questions itself.
    QVERIFY(!guard()->deferClose());
    guard()->requestQuit(3);
    QCOMPARE(m_exits, QList<int>{3});
    QVERIFY(guard()->isEnding());
    // Ending: later requests change nothing and no pedal job starts.
    QVERIFY(guard()->deferClose());
    guard()->requestQuit(0);
    QCoreApplication::processEvents();
    QCOMPARE(m_exits, QList<int>{3});
    QCOMPARE(closeDue.count(), 0);
    QVERIFY(!guard()->isPending());
    QCOMPARE(ThreadManager::Instance()->readInstalledEffects(),
             QStringLiteral("The program is closing: no new operation with the pedal is started."));
}

void TestQuitGuard::requestDuringAWaitIsKept_data()
{
    QTest::addColumn<QString>("requests"); // q: quit, c: close, in order
    QTest::addColumn<int>("exits");
    QTest::addColumn<int>("closes");
    QTest::newRow("quit") << "q" << 1 << 0;
    QTest::newRow("second quit") << "qq" << 1 << 0;
    QTest::newRow("close") << "c" << 0 << 1;
    QTest::newRow("second close") << "cc" << 0 << 1;
    QTest::newRow("close, then quit") << "cq" << 1 << 0;
    QTest::newRow("quit, then close") << "qc" << 1 << 0;
}

void TestQuitGuard::requestDuringAWaitIsKept()
{
    QFETCH(QString, requests);
    QFETCH(int, exits);
    QFETCH(int, closes);
    QSignalSpy closeDue(guard(), &QuitGuard::closeDue);
    {
        const QuitGuard::Hold outer;
        {
            const QuitGuard::Hold inner;
            for (const QChar request : requests) {
                if (request == 'q')
                    guard()->requestQuit(0);
                else
                    QVERIFY(guard()->deferClose());
            }
        }
        QCoreApplication::processEvents();
        QVERIFY(guard()->isPending());
        QVERIFY(m_exits.isEmpty());
    }
    // Not from inside the code that ended the last wait: from the event loop.
    QVERIFY(m_exits.isEmpty());
    QCOMPARE(closeDue.count(), 0);
    // A wait that starts before then keeps the request for its own end.
    {
        const QuitGuard::Hold next;
        QCoreApplication::processEvents();
        QVERIFY(m_exits.isEmpty());
    }
    QCoreApplication::processEvents();
    QCOMPARE(m_exits.size(), exits);
    QCOMPARE(closeDue.count(), closes);
    QVERIFY(!guard()->isPending());
}

void TestQuitGuard::keptRequestWaitsForTheMessagesOnScreen()
{
    QSignalSpy closeDue(guard(), &QuitGuard::closeDue);
    {
        const QuitGuard::Hold job;
        guard()->requestQuit(0);
        QVERIFY(guard()->deferClose());
        // What the job leaves on screen (its last progress window, say).
        guard()->setMessagesOnScreen(true);
    }
    QCoreApplication::processEvents();
    QVERIFY(m_exits.isEmpty());
    QVERIFY(guard()->isPending());
    // A close request meanwhile asks nothing: the kept request is carried out.
    QVERIFY(guard()->deferClose());
    guard()->setMessagesOnScreen(false);
    QVERIFY(m_exits.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(m_exits, QList<int>{0});
    QCOMPARE(closeDue.count(), 0);
    // A second request while the first waits for the user ends at once.
    guard()->resumeForTest();
    {
        const QuitGuard::Hold job;
        guard()->requestQuit(0);
        guard()->setMessagesOnScreen(true);
    }
    QCoreApplication::processEvents();
    QCOMPARE(m_exits, QList<int>{0});
    guard()->requestQuit(4);
    QCOMPARE(m_exits, (QList<int>{0, 4}));
}

void TestQuitGuard::failedJobDropsTheKeptRequest()
{
    ThreadManager *threads = ThreadManager::Instance();
    QObject context;
    QList<int> exitsDuringJob;
    bool busyDuringJob = false;
    connect(threads, &ThreadManager::writeFsProgressSignal, &context, [&]() {
        guard()->requestQuit(0);
        guard()->requestQuit(0);
        busyDuringJob = guard()->isBusy();
        exitsDuringJob = m_exits;
    });
    // The worker's own result, not a success made up by the request to end.
    QCOMPARE(threads->writeFs(QStringLiteral("file:///nothing.bin")), QStringLiteral("Device not found"));
    disconnect(threads, nullptr, &context, nullptr);
    QVERIFY(busyDuringJob);
    QVERIFY(exitsDuringJob.isEmpty());
    // The failure stays for the user to read: the program does not end.
    QVERIFY(!guard()->isPending());
    QCoreApplication::processEvents();
    QVERIFY(m_exits.isEmpty());
    QVERIFY(!guard()->isEnding());
    // The user's next request ends it.
    guard()->requestQuit(0);
    QCOMPARE(m_exits, QList<int>{0});
}

// The GUI thread's one wait for another thread holds off a request to end
// the program, however the wait ends.
void TestQuitGuard::waitKeepsARequestUntilItEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("finished") << "finish";
    QTest::newRow("finished from another thread") << "queued";
    QTest::newRow("signal of another thread") << "signal";
    QTest::newRow("its extra condition") << "condition";
}

void TestQuitGuard::waitKeepsARequestUntilItEnds()
{
    QFETCH(QString, end);
    GuiThread::Wait wait;
    QThread *other = QThread::create([]() {});
    wait.finishOn(other, &QThread::finished);
    bool conditionHolds = false;
    bool busyWhileWaiting = false;
    QList<int> exitsWhileWaiting{-1};
    QObject context;
    // Served in the wait: a request to quit, then what ends the wait.
    QTimer::singleShot(0, &context, [&]() {
        guard()->requestQuit(5);
        busyWhileWaiting = guard()->isBusy();
        exitsWhileWaiting = m_exits;
        if (end == QLatin1String("finish"))
            wait.finish();
        else if (end == QLatin1String("queued"))
            std::thread([&wait]() { wait.finishQueued(); }).join();
        else if (end == QLatin1String("signal"))
            other->start();
        else
            conditionHolds = true;
    });
    wait.run([&conditionHolds]() { return conditionHolds; });
    QVERIFY(busyWhileWaiting);
    QVERIFY(exitsWhileWaiting.isEmpty());
    QVERIFY(!guard()->isBusy());
    // Not from inside the code that ended the wait: from the event loop.
    QVERIFY(m_exits.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(m_exits, QList<int>{5});
    other->wait();
    delete other;
}

QTEST_GUILESS_MAIN(TestQuitGuard)
#include "tst_quitguard.moc"
