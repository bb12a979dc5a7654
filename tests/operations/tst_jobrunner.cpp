// The blocking job pattern: watchdog restarted by every report, the nested
// loop that serves hand-overs, the release that waits for a worker still
// running after a time-out, and ThreadManager's one-job-at-a-time rule with a
// fresh thread and worker per job.
#include "appglobalvaribles.h"
#include "blockingjob.h"
#include "devicemanager.h"
#include "guithread.h"
#include "jobrelease.h"
#include "pedalclock.h"
#include "threadmanager.h"
#include "virtualmidibus.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>
#include <QtTest>

#include <atomic>

namespace {

const QString timeoutText = QStringLiteral("Timeout expired");

} // namespace

// A worker that keeps silent, reports, hands a change over to the GUI thread
// and ends, as told.
class ScriptedWorker : public QObject
{
    Q_OBJECT

public:
    QObject *guiObject = nullptr;
    int *handedOver = nullptr; // touched on the GUI thread only
    // Answers of the pedal during the silence: one every answerEveryMs for its first answeringMs.
    int answerEveryMs = 0;
    int answeringMs = 0;
    std::atomic<qint64> lastAnswer{-1};

    qint64 msSinceAnswer() const
    {
        const qint64 last = lastAnswer;
        return last < 0 ? -1 : PedalClock::steadyNow() - last;
    }

signals:
    void progress(QString message, float completionPercent);
    void ended(QString result);

public slots:
    void work(int silentMs, int reports, int reportEveryMs, bool handOver)
    {
        int answered = 0;
        for (; answerEveryMs > 0 && answered + answerEveryMs <= qMin(answeringMs, silentMs); answered += answerEveryMs) {
            QThread::msleep(ulong(answerEveryMs));
            lastAnswer = PedalClock::steadyNow();
        }
        QThread::msleep(ulong(silentMs - answered));
        for (int i = 0; i < reports; ++i) {
            if (i > 0)
                QThread::msleep(ulong(reportEveryMs));
            emit progress(QStringLiteral("step"), float(i + 1) / float(reports));
        }
        if (handOver)
            GuiThread::call(guiObject, [this]() { ++*handedOver; });
        emit ended(QStringLiteral("done"));
    }
};

// Answers with the numbers it is given, in that order, as the developer
// worker answers its numbered requests.
class TaggedWorker : public QObject
{
    Q_OBJECT

signals:
    void answered(QString result, quint64 requestNumber);

public:
    void answer(const QVector<quint64> &numbers)
    {
        for (quint64 number : numbers)
            emit answered(QStringLiteral("answer %1").arg(number), number);
    }
};

// Stands in for ThreadManager's forwarded progress signal.
class Relay : public QObject
{
    Q_OBJECT

signals:
    void forwarded(QString message, float completionPercent);
    void request(int silentMs, int reports, int reportEveryMs, bool handOver);
};

namespace {

// A scripted worker for a new job thread, wired to the job and the relay.
ScriptedWorker *wireScriptedWorker(BlockingJob<QString> &job, Relay &relay, QObject *gui, int *handed, QThread *thread,
                                   int answerEveryMs = 0, int answeringMs = 0)
{
    ScriptedWorker *worker = new ScriptedWorker;
    worker->guiObject = gui;
    worker->handedOver = handed;
    worker->answerEveryMs = answerEveryMs;
    worker->answeringMs = answeringMs;
    job.countAsLife([worker]() { return worker->msSinceAnswer(); });
    QObject::connect(&relay, &Relay::request, worker, &ScriptedWorker::work);
    job.forward(worker, &ScriptedWorker::progress, &relay, &Relay::forwarded);
    job.endOn(worker, &ScriptedWorker::ended);
    worker->moveToThread(thread);
    return worker;
}

} // namespace

class TestJobRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void blockingJob_data();
    void blockingJob();
    void completionFilter_data();
    void completionFilter();
    void quitDuringAJob_data();
    void quitDuringAJob();
    void handOverRefusedOnceNotServed();
    void handOverRacingTheEndOfServing();
    void releaseOfNeverStartedThread();
    void secondJobRefusedWhileOneRuns();
    void freshThreadPerJob();

private:
    std::shared_ptr<VirtualMidiBus> m_bus;
};

void TestJobRunner::initTestCase()
{
    // No pedal on the ports: every pedal job ends at its connection.
    m_bus = VirtualMidiBus::create();
    m_bus->install();
    AppGlobalVaribles::Instance()->setCurrentDeviceIndex(DeviceManager::G1_Four);
}

void TestJobRunner::cleanupTestCase()
{
    VirtualMidiBus::uninstall();
}

void TestJobRunner::blockingJob_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("silentMs");
    QTest::addColumn<int>("reports");
    QTest::addColumn<int>("reportEveryMs");
    QTest::addColumn<bool>("handOver");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("forwarded"); // reports that reached the GUI side
    QTest::addColumn<int>("answerEveryMs"); // 0: the pedal answers nothing while the worker is silent
    QTest::addColumn<int>("answeringMs");

    QTest::newRow("worker's result") << 2000 << 0 << 3 << 10 << false << "done" << 3 << 0 << 0;
    QTest::newRow("silent worker") << 250 << 700 << 0 << 0 << false << timeoutText << 0 << 0 << 0;
    QTest::newRow("reports keep it alive") << 300 << 0 << 10 << 100 << false << "done" << 10 << 0 << 0;
    QTest::newRow("silence between reports") << 300 << 0 << 2 << 700 << false << timeoutText << 1 << 0 << 0;
    QTest::newRow("hand-over while waiting") << 2000 << 0 << 1 << 0 << true << "done" << 1 << 0 << 0;
    QTest::newRow("hand-over after time-out") << 200 << 600 << 0 << 0 << true << timeoutText << 0 << 0 << 0;
    // No report for 2.5 s, but the pedal answers every 100 ms: a watchdog of 1 s
    // leaves a busy machine 0.9 s between two answers.
    QTest::newRow("answers keep it alive") << 1000 << 2500 << 0 << 0 << false << "done" << 0 << 100 << 2500;
    QTest::newRow("silence after the answers") << 1000 << 3000 << 0 << 0 << false << timeoutText << 0 << 100 << 500;
}

void TestJobRunner::blockingJob()
{
    QFETCH(int, intervalMs);
    QFETCH(int, silentMs);
    QFETCH(int, reports);
    QFETCH(int, reportEveryMs);
    QFETCH(bool, handOver);
    QFETCH(QString, result);
    QFETCH(int, forwarded);
    QFETCH(int, answerEveryMs);
    QFETCH(int, answeringMs);

    QObject gui;
    Relay relay;
    int seenOnGui = 0;
    QThread *forwardThread = nullptr;
    connect(&relay, &Relay::forwarded, &gui, [&]() { ++seenOnGui; });
    connect(&relay, &Relay::forwarded, &gui, [&]() { forwardThread = QThread::currentThread(); },
            Qt::DirectConnection);

    QThread *thread = new QThread;
    int handed = 0;
    BlockingJob<QString> job(QStringLiteral("ok"));
    ScriptedWorker *worker = wireScriptedWorker(job, relay, &gui, &handed, thread, answerEveryMs, answeringMs);
    QPointer<ScriptedWorker> watch(worker);

    QElapsedTimer timer;
    timer.start();
    const QString got = job.run(thread, intervalMs,
                                [&]() { emit relay.request(silentMs, reports, reportEveryMs, handOver); }, timeoutText);
    QCOMPARE(got, result);
    // Every report emitted before the result has reached the GUI side.
    QCOMPARE(seenOnGui, forwarded);
    if (forwarded > 0)
        QVERIFY(forwardThread != QThread::currentThread());

    JobRelease::releasePair(thread, worker);
    QVERIFY(thread == nullptr && worker == nullptr);
    // The release returned only when the worker's slot had run to its end.
    QVERIFY(watch.isNull());
    const int lasted = reports > 0 ? (reports - 1) * reportEveryMs : 0;
    QVERIFY2(timer.elapsed() >= silentMs + lasted - 20, qPrintable(QString::number(timer.elapsed())));
    // After a time-out the hand-over is served during the release.
    QCOMPARE(handed, handOver ? 1 : 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing of the finished job arrives later.
    QTest::qWait(50);
    QCOMPARE(seenOnGui, forwarded);
}

void TestJobRunner::completionFilter_data()
{
    QTest::addColumn<QVector<quint64>>("answers");
    QTest::addColumn<QString>("result");
    QTest::newRow("own answer") << QVector<quint64>{5} << "answer 5";
    QTest::newRow("late answer first") << QVector<quint64>{3, 4, 5} << "answer 5";
    QTest::newRow("own answer, then a late one") << QVector<quint64>{5, 4} << "answer 5";
    QTest::newRow("only late answers") << QVector<quint64>{4} << timeoutText;
}

void TestJobRunner::completionFilter()
{
    QFETCH(QVector<quint64>, answers);
    QFETCH(QString, result);
    QThread *thread = new QThread;
    TaggedWorker *worker = new TaggedWorker;
    worker->moveToThread(thread);
    BlockingJob<QString> job(QStringLiteral("ok"));
    const quint64 mine = 5;
    job.endOn(worker, &TaggedWorker::answered, [mine](quint64 number) { return number == mine; });
    const QString got = job.run(
        thread, 300,
        [worker, answers]() {
            QMetaObject::invokeMethod(worker, [worker, answers]() { worker->answer(answers); }, Qt::QueuedConnection);
        },
        timeoutText);
    QCOMPARE(got, result);
    JobRelease::releasePair(thread, worker);
}

namespace {

// A request to quit ends every running local loop of the GUI thread, and each
// later one returns at once, until the application's own loop has run.
void endQuitRequest()
{
    QTimer::singleShot(0, QCoreApplication::instance(), []() { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

// A request to quit, from anywhere, neither ends the wait for a job nor the
// release of its thread: the worker's result is the job's, and a worker that
// hands a change over while the GUI thread waits for it is served.
void TestJobRunner::quitDuringAJob_data()
{
    QTest::addColumn<int>("intervalMs");
    QTest::addColumn<int>("silentMs");
    QTest::addColumn<int>("reports");
    QTest::addColumn<bool>("quitAtFirstReport"); // else as the release begins
    QTest::addColumn<QString>("result");
    QTest::newRow("while the worker reports") << 2000 << 0 << 5 << true << "done";
    QTest::newRow("while the release waits for a hand-over") << 200 << 600 << 0 << false << timeoutText;
}

void TestJobRunner::quitDuringAJob()
{
    QFETCH(int, intervalMs);
    QFETCH(int, silentMs);
    QFETCH(int, reports);
    QFETCH(bool, quitAtFirstReport);
    QFETCH(QString, result);

    QObject gui;
    Relay relay;
    int seenOnGui = 0;
    connect(&relay, &Relay::forwarded, &gui, [&]() {
        if (seenOnGui++ == 0 && quitAtFirstReport)
            QCoreApplication::exit(0);
    });
    QThread *thread = new QThread;
    int handed = 0;
    BlockingJob<QString> job(QStringLiteral("not ended"));
    ScriptedWorker *worker = wireScriptedWorker(job, relay, &gui, &handed, thread);
    QPointer<ScriptedWorker> watch(worker);

    const QString got =
        job.run(thread, intervalMs, [&]() { emit relay.request(silentMs, reports, 100, true); }, timeoutText);
    QCOMPARE(got, result);
    QCOMPARE(seenOnGui, reports);
    if (!quitAtFirstReport)
        QTimer::singleShot(0, QCoreApplication::instance(), []() { QCoreApplication::exit(0); });
    JobRelease::releasePair(thread, worker);
    QVERIFY(watch.isNull());
    QCOMPARE(handed, 1);
    endQuitRequest();
}

// After the program has stopped serving its events, a worker's hand-over
// neither runs nor waits: it gives a default-made result.
void TestJobRunner::handOverRefusedOnceNotServed()
{
    QObject gui;
    int ran = 0;
    int answer = -1;
    GuiThread::setServing(false);
    QThread *worker = QThread::create([&]() { answer = GuiThread::call(&gui, [&ran]() { return ++ran; }); });
    worker->start();
    // The GUI thread serves nothing meanwhile.
    QVERIFY(worker->wait(5000));
    GuiThread::setServing(true);
    delete worker;
    QCOMPARE(answer, 0);
    QCOMPARE(ran, 0);
}

namespace {

// Holds the thread that first copies or moves it until let go. A hand-over
// takes its function into the post by value, so a function that carries a
// gate stops its caller right before the post, after the serving was looked at.
class PostGate
{
public:
    struct State
    {
        QSemaphore reached;
        QSemaphore letGo;
        std::atomic<bool> armed{true};
        std::atomic<bool> released{false};
        void release()
        {
            if (!released.exchange(true))
                letGo.release();
        }
    };

    explicit PostGate(State *state)
        : m_state(state)
    {
    }
    PostGate(const PostGate &other)
        : m_state(other.m_state)
    {
        stop();
    }
    PostGate(PostGate &&other) noexcept
        : m_state(other.m_state)
    {
        stop();
    }

private:
    void stop()
    {
        if (m_state->armed.exchange(false)) {
            m_state->reached.release();
            m_state->letGo.acquire();
        }
    }

    State *m_state;
};

} // namespace

// A hand-over under way when the program stops serving its events is carried
// out: the caller never waits for a GUI thread that no longer serves.
void TestJobRunner::handOverRacingTheEndOfServing()
{
    QObject gui;
    PostGate::State gate;
    int ran = 0;
    int answer = -1;
    QThread *worker = QThread::create(
        [&]() { answer = GuiThread::call(&gui, [stop = PostGate(&gate), &ran]() { return ++ran; }); });
    worker->start();
    gate.reached.acquire();
    // Lets the worker post once the end of the serving has begun; served only
    // by a GUI thread that still serves.
    QTimer::singleShot(0, &gui, [&gate]() { gate.release(); });
    GuiThread::setServing(false);
    gate.release();
    // The GUI thread serves nothing meanwhile.
    const bool ended = worker->wait(5000);
    GuiThread::setServing(true);
    while (!worker->isFinished())
        QCoreApplication::processEvents();
    delete worker;
    QVERIFY(ended);
    QCOMPARE(answer, 1);
    QCOMPARE(ran, 1);
}

void TestJobRunner::releaseOfNeverStartedThread()
{
    QThread *thread = new QThread;
    QObject *worker = new QObject;
    worker->moveToThread(thread);
    const QPointer<QThread> threadLeft = thread;
    const QPointer<QObject> workerLeft = worker;
    // A wait for a thread that never ran would never end: the test's time limit catches it.
    JobRelease::releasePair(thread, worker);
    QVERIFY(thread == nullptr && worker == nullptr);
    // Both are gone once the GUI thread serves its deletions (the worker's
    // would never be served by a thread that does not run).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(threadLeft.isNull());
    QVERIFY(workerLeft.isNull());
}

void TestJobRunner::secondJobRefusedWhileOneRuns()
{
    ThreadManager *manager = ThreadManager::Instance();
    QObject gui;
    QStringList refusals;
    qint64 longestRefusalMs = 0;
    // A report delivered inside the nested loop asks for more jobs, as the
    // QML's automatic read does on a pedal report.
    connect(manager, &ThreadManager::writeFsProgressSignal, &gui, [&]() {
        if (!refusals.isEmpty())
            return;
        QElapsedTimer timer;
        timer.start();
        refusals << manager->writeFs(QStringLiteral("file:///nothing.bin"));
        refusals << manager->changeFirmware(DeviceManager::G1_Four);
        refusals << manager->readInstalledEffects();
        refusals << manager->writeFw(QStringLiteral("file:///nothing.bin"), 0);
        refusals << manager->writeEffects();
        longestRefusalMs = timer.elapsed();
    });
    QCOMPARE(manager->writeFs(QStringLiteral("file:///nothing.bin")), QStringLiteral("Device not found"));
    QCOMPARE(refusals.size(), 5);
    for (const QString &text : refusals)
        QCOMPARE(text, QStringLiteral("Another operation with the pedal is still running. Try again when it has ended."));
    QVERIFY(longestRefusalMs < 100);
    QVERIFY(!manager->isPedalJobRunning());
    // Once it has ended, the next job runs.
    disconnect(manager, nullptr, &gui, nullptr);
    QCOMPARE(manager->writeFw(QStringLiteral("file:///nothing.bin"), 0), QStringLiteral("Device not found"));
}

void TestJobRunner::freshThreadPerJob()
{
    ThreadManager *manager = ThreadManager::Instance();
    QList<QThread *> threads;
    QList<QPointer<QThread>> watched;
    QObject context;
    // Direct: the forwarding runs on the worker's thread.
    connect(manager, &ThreadManager::fwChangeProgressSignal, &context, [&]() {
        QThread *thread = QThread::currentThread();
        if (!threads.contains(thread)) {
            threads << thread;
            watched << QPointer<QThread>(thread);
        }
    }, Qt::DirectConnection);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(manager->changeFirmware(DeviceManager::G1_Four), QStringLiteral("Device not found"));
        QVERIFY(!manager->isPedalJobRunning());
    }
    QCOMPARE(threads.size(), 2);
    QVERIFY(!threads.contains(QThread::currentThread()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QThread> &thread : watched)
        QVERIFY(thread.isNull());
    QCOMPARE(m_bus->openInputs(), 0);
    QCOMPARE(m_bus->openOutputs(), 0);
}

QTEST_GUILESS_MAIN(TestJobRunner)
#include "tst_jobrunner.moc"
