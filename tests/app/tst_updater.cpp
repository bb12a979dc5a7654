// Self-update against real local servers: an HTTPS server on 127.0.0.1 that
// serves the feed, the notes and the setup and asks for the credential, and
// servers on another host (127.0.0.2), another port and plain HTTP. Every test
// ends by checking that the credential reached the feed's own origin only.
#include "appglobalvaribles.h"
#include "guithread.h"
#include "https_testserver.h"
#include "logger.h"
#include "threadaccesslog.h"
#include "threadmanager.h"
#include "updater.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A user:password pair stored in the settings and sent as Basic authorization; cleanup() and
// credentialInNoLog() search requests, the log and Qt messages for its encoded form and its
// password.
const QString credential = QStringLiteral("updater-user:Pa55-w0rd-9417");
// A sentinel written into the update state before each test, so a test can tell a value left alone
// from one that was set, even to an empty string.
const QString unsetText = QStringLiteral("<unset>");

// captureMessage may be called from the updater's thread as well, so the list is guarded by this
// mutex.
QMutex messagesMutex;
QStringList capturedMessages;

// Installed as the Qt message handler in initTestCase; it keeps every message text for
// credentialInNoLog to search.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker locker(&messagesMutex);
    capturedMessages.append(message);
}

QByteArray basicValue(const QString &userAndPassword)
{
    // For example, "user:pw" becomes "Basic dXNlcjpwdw=="; callers drop the six characters of
    // "Basic " with mid(6) to get the encoded secret alone.
    return "Basic " + userAndPassword.toLocal8Bit().toBase64();
}

QString sha256(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

bool waitForCount(const QSignalSpy &spy, int count, int timeoutMs = 10000)
{
    // Polls with qWait, which serves events, so queued signals from other threads reach the spy;
    // on timeout it returns false instead of failing, leaving that to the caller's QVERIFY.
    QElapsedTimer timer;
    timer.start();
    while (spy.count() < count && timer.elapsed() < timeoutMs)
        QTest::qWait(10);
    return spy.count() >= count;
}

// Until the last updater has been released (its reports reach nobody from
// then on) and what it reported before is served: a report that was to come
// has come by then.
bool waitUpdatesOver(int timeoutMs = 10000)
{
    const ThreadManager *threads = ThreadManager::Instance();
    // qWaitFor serves events while it waits, so the release of the updater, which may need the GUI
    // thread, can complete.
    if (!QTest::qWaitFor([threads]() { return !threads->isUpdateRunning(); }, timeoutMs))
        return false;
    // Reports the updater posted before its release are delivered here, so a spy read afterwards
    // holds all of them.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Checked again after the posted events have run.
    return !threads->isUpdateRunning();
}

QStringList texts(const QSignalSpy &spy)
{
    QStringList list;
    // Takes the first argument of each emission, as text.
    for (const QList<QVariant> &arguments : spy)
        list.append(arguments.value(0).toString());
    return list;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array, so it compares equal to empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &data, QFile::Permissions permissions)
{
    QFile file(path);
    // Truncate, so that a longer older file leaves no tail behind; a short write counts as
    // failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        return false;
    file.close();
    // The permissions are set after closing, on the fully written file.
    return file.setPermissions(permissions);
}

// Ends the process when the GUI thread stays stuck (a deadlock would otherwise
// hang the test until its time limit).
class DeadlockGuard
{
public:
    // The watcher thread starts in the initializer list; the mutex, condition variable and flag it
    // uses already exist, because m_thread is declared after them.
    explicit DeadlockGuard(int timeoutMs)
        : m_thread([this, timeoutMs]() {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Waits until the destructor sets m_finished or the time runs out; the predicate also
            // covers spurious wake-ups and a destructor that ran before the wait began.
            if (!m_done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; })) {
                std::fprintf(stderr, "deadlock: the GUI thread did not come back\n");
                // The process is aborted rather than failing the test, since the stuck GUI thread
                // could not report a failure.
                std::abort();
            }
        })
    {
    }
    // Sets the flag under the mutex, then notifies and joins, so the watcher sees the flag and the
    // guard outlives its thread.
    ~DeadlockGuard()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// The setup written with ownerOnly can be started; one written with notExecutable makes the
// updater's start fail.
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr QFile::Permissions notExecutable = QFile::ReadOwner | QFile::WriteOwner;

} // namespace

// Test slots are grouped by concern: origin and folder rules, update checks, downloads, setup
// starts, updater lifetime, bounds on addresses, sizes and time, and finally the log. initTestCase
// sets up the servers and routes once, while init and cleanup reset the state and checks around
// each test.
class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void credentialOrigin_data();
    void credentialOrigin();
    void setupFolder();

    void check_data();
    void check();
    void checkWithFeedUnreachable();
    void onlyAn200AnswerIsRead_data();
    void onlyAn200AnswerIsRead();
    void checkEndsAtItsTimeLimit_data();
    void checkEndsAtItsTimeLimit();
    void secondCheckReplacesARunningOne();
    void replacingACheckServesItsHandOver();

    void download_data();
    void download();
    void downloadTruncatesAnOlderFile();
    void downloadWithEmptyUrl();
    void cancel_data();
    void cancel();
    void cancelWithoutDownload();
    void secondDownloadStartsAfresh_data();
    void secondDownloadStartsAfresh();

    void runSetup_data();
    void runSetup();
    void plantedSetupFolder_data();
    void plantedSetupFolder();
    void eachOperationGetsAFreshUpdater();
    void releasedUpdaterReachesNobody_data();
    void releasedUpdaterReachesNobody();

    void refusedAddresses_data();
    void refusedAddresses();
    void boundedDocuments_data();
    void boundedDocuments();
    void feedGivesTheSetupSize_data();
    void feedGivesTheSetupSize();
    void boundedDownload_data();
    void boundedDownload();
    void stalledTransfers_data();
    void stalledTransfers();

    void credentialInNoLog();

private:
    // An invalid QVariant in the overrides removes that key instead of setting it.
    QByteArray feedJson(const QVariantMap &overrides = {}) const;
    QString mainUrl(const QString &path) const { return m_main->origin() + path; }
    QString setupScript() const;
    // Runs one update check and returns the argument list of each checkingResultSignal, plus an
    // extra entry when the updater did not end in time.
    QList<QVariantList> runCheck(bool manual, int waitMs = 10000);
    void resetUpdateState();
    // What the debug log got since the test began.
    QString newLog() const { return QString::fromLocal8Bit(readFile(Logger::logFilePath()).mid(m_logStart)); }
    void setFeed(const QByteArray &feed);
    // Serves the feed (feed true) or the notes by route, behind the
    // credential; the notes at notesPath, named by the feed. Returns the path.
    QByteArray serveDocument(bool feed, HttpsTestServer::Route route, const QByteArray &notesPath);
    // What the log calls the feed or the notes, and the line of its reply from path.
    QString loggedReply(bool feed, const QByteArray &path, const QString &what) const;
    // The feed's server routes, the notes' and the download's.
    QList<HttpsTestServer *> servers() const { return {m_main, m_otherHost, m_otherPort, m_plain}; }

    // Holds the certificate, the marker, local files and decoy folders; it is removed together
    // with the test object.
    QTemporaryDir m_dir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    HttpsTestServer *m_main = nullptr;
    HttpsTestServer *m_otherHost = nullptr;
    HttpsTestServer *m_otherPort = nullptr;
    HttpsTestServer *m_plain = nullptr;
    // The path part of the feed address, used as the route key for the feed on m_main.
    QByteArray m_feedPath;
    // The bytes served as the setup; the default feed gives their SHA-256.
    QByteArray m_setup;
    // The file the setup script writes; it exists only after a setup has actually run.
    QString m_marker;
    // The log size at the start of each test, so newLog returns only this test's lines.
    qint64 m_logStart = 0;
};

// The defaults describe an acceptable update for the running build: the same os, architecture and
// label, a build number one above the running one, the digest of m_setup, and notes for three
// languages on the feed server. For example, feedJson({{"versionBuild", QVariant()}}) returns the
// same feed without a build number.
QByteArray TestUpdater::feedJson(const QVariantMap &overrides) const
{
    const AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QVariantMap feed{{"url", mainUrl("/setup.bin")},
                     {"versionFull", "2.3.4"},
                     {"os", globals->os()},
                     {"architecture", globals->appArchitecture()},
                     {"versionLabel", globals->appVersionLabel()},
                     {"versionBuild", globals->appVersionBuild() + 1},
                     {"hashSha256", sha256(m_setup)},
                     {"releaseNotesUrlRu", mainUrl("/notes-ru")},
                     {"releaseNotesUrlCn", mainUrl("/notes-cn")},
                     {"releaseNotesUrlEn", mainUrl("/notes-en")}};
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        if (it.value().isValid())
            feed.insert(it.key(), it.value());
        else
            feed.remove(it.key());
    }
    return QJsonDocument(QJsonObject::fromVariantMap(feed)).toJson();
}

// A harmless setup: it writes its arguments to the marker file.
QString TestUpdater::setupScript() const
{
    // echo writes all arguments on one line, so runSetup can compare the marker with the expected
    // argument line; the marker path is single-quoted for the shell.
    return QStringLiteral("#!/bin/sh\necho \"$@\" > '%1'\n").arg(m_marker);
}

void TestUpdater::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS back end");
    QString error;
    // The generated certificate and key back the three HTTPS servers; adding the certificate as a
    // CA to the default configuration lets the updater's connections to them succeed.
    QVERIFY2(HttpsTestServer::makeCertificate(m_dir.path(), &m_certificate, &m_key, &error), qPrintable(error));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(m_certificate);
    QSslConfiguration::setDefaultConfiguration(tls);
    // Loopback requests go out directly, not through a proxy taken from the environment.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    m_main = new HttpsTestServer(m_certificate, m_key, this);
    m_otherHost = new HttpsTestServer(m_certificate, m_key, this);
    m_otherPort = new HttpsTestServer(m_certificate, m_key, this);
    // With no certificate and key, this server answers plain HTTP.
    m_plain = new HttpsTestServer(QSslCertificate(), QSslKey(), this);
    QVERIFY(m_main->listenOn(QHostAddress(QStringLiteral("127.0.0.1"))));
    // Another loopback address, so the same machine counts as another host.
    QVERIFY(m_otherHost->listenOn(QHostAddress(QStringLiteral("127.0.0.2"))));
    // The same address as m_main but a separate server, so only the port differs.
    QVERIFY(m_otherPort->listenOn(QHostAddress(QStringLiteral("127.0.0.1"))));
    QVERIFY(m_plain->listenOn(QHostAddress(QStringLiteral("127.0.0.1"))));

    // The feed address and the log switch are read when the state object and
    // the logger are created, so both settings go in first.
    {
        QSettings settings(AppGlobalVaribles::organizationName(), AppGlobalVaribles::applicationName());
        // Cleared first, so values left by an earlier run don't mix in.
        settings.clear();
        settings.setValue(QStringLiteral("main/webSiteUrl"), m_main->origin());
        settings.setValue(QStringLiteral("main/updateCredential"), credential);
        settings.setValue(QStringLiteral("main/enableDebugLog"), true);
        settings.sync();
    }
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Confirms that the state object took the feed address from the settings just written.
    QCOMPARE(globals->urlDistInfo(), m_main->origin() + AppGlobalVaribles::distInfoPath());
    // A known line, so that credentialInNoLog can tell whether the debug log was written at all.
    Logger::Instance()->writeDebugLog(QStringLiteral("updater test start"));
    // The updater takes what it needs of the state and the settings on this
    // thread: any read of them from its own thread is noted.
    ThreadAccessLog::setEnabled(true);
    qInstallMessageHandler(captureMessage);

    // Only the path, percent-encoded as it appears in a request, serves as the route key; the
    // origin is always m_main's.
    m_feedPath = QUrl(globals->urlDistInfo()).path(QUrl::FullyEncoded).toUtf8();
    m_marker = m_dir.filePath(QStringLiteral("setup-ran.txt"));
    m_setup = setupScript().toUtf8();

    // Routes marked needsAuthorization answer only requests that carry this header value.
    m_main->setExpectedAuthorization(basicValue(credential));
    auto guarded = [](HttpsTestServer::Route route) {
        route.needsAuthorization = true;
        return route;
    };
    m_main->setRoute("/notes-en", guarded(HttpsTestServer::ok("English notes")));
    m_main->setRoute("/notes-ru", guarded(HttpsTestServer::ok(QStringLiteral("Русские заметки").toUtf8())));
    m_main->setRoute("/notes-cn", guarded(HttpsTestServer::ok(QStringLiteral("中文说明").toUtf8())));
    // 17 bytes including the embedded zero byte; the check keeps only the text before it, as the
    // "notes cut at zero byte" row expects.
    m_main->setRoute("/notes-zero", guarded(HttpsTestServer::ok(QByteArray("Before zero\0after", 17))));
    m_main->setRoute("/feed-good", guarded(HttpsTestServer::ok(feedJson())));
    m_main->setRoute("/setup.bin", guarded(HttpsTestServer::ok(m_setup)));
    // The same setup without the credential requirement, reached through /to-localhost, where the
    // credential must not be sent.
    m_main->setRoute("/setup-open", HttpsTestServer::ok(m_setup));
    // Sends only part of a 200000-byte body and then stops; the cancel tests see 2000 bytes of it
    // in the partial file and a total of 200000 in the progress reports.
    HttpsTestServer::Route stall = guarded(HttpsTestServer::ok(QByteArray(200000, 'x')));
    stall.sendBytes = 1000;
    m_main->setRoute("/setup-stall", stall);
    HttpsTestServer::Route hold;
    // A held route answers nothing, so the request waits until it is cancelled or its time runs
    // out.
    hold.hold = true;
    m_main->setRoute("/setup-hold", hold);
    // Redirect targets of every kind: the same origin, a relative path (307), plain HTTP, another
    // host, another port (301), the same server under the name localhost, and a loop back to
    // itself.
    m_main->setRoute("/to-same", guarded(HttpsTestServer::redirect(mainUrl("/setup.bin"))));
    m_main->setRoute("/to-relative", guarded(HttpsTestServer::redirect(QStringLiteral("/setup.bin"), 307)));
    m_main->setRoute("/to-http", guarded(HttpsTestServer::redirect(m_plain->origin() + "/setup.bin")));
    m_main->setRoute("/to-other-host", guarded(HttpsTestServer::redirect(m_otherHost->origin() + "/setup.bin")));
    m_main->setRoute("/to-other-port", guarded(HttpsTestServer::redirect(m_otherPort->origin() + "/setup.bin", 301)));
    m_main->setRoute("/to-localhost",
                     guarded(HttpsTestServer::redirect(m_main->origin(QStringLiteral("localhost")) + "/setup-open")));
    m_main->setRoute("/loop", guarded(HttpsTestServer::redirect(QStringLiteral("/loop"))));
    // The other servers serve the setup without asking for the credential, so a download
    // redirected there needs none and must send none.
    m_otherHost->setRoute("/setup.bin", HttpsTestServer::ok(m_setup));
    m_otherHost->setRoute("/notes-en", HttpsTestServer::ok("Notes from elsewhere"));
    m_otherPort->setRoute("/setup.bin", HttpsTestServer::ok(m_setup));
    m_plain->setRoute("/setup.bin", HttpsTestServer::ok(m_setup));
}

// Puts the sentinel back into every field a check can set, restores the right credential after
// tests that store a wrong one, and drops any skipped build number.
void TestUpdater::resetUpdateState()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setFileHash(unsetText);
    globals->setNewVersion(unsetText);
    globals->setNewAppVersionBuild(0);
    globals->setReleaseNotes(unsetText);
    globals->setTranslatorName(QString());
    globals->settings()->setValue(QStringLiteral("main/updateCredential"), credential);
    globals->settings()->remove(QStringLiteral("main/skipUpdateBuildNumber"));
}

// Undoes what a failed folder test may have left at the setup folder's place.
void restoreSetupFolder()
{
    // lstat, unlike stat, reports a link itself, so a link at the folder's place is removed rather
    // than followed.
    const QByteArray folder = QFile::encodeName(Updater::setupFolderPath());
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0)
        return;
    // Anything that is not a directory, a link included, is removed.
    if (!S_ISDIR(info.st_mode)) {
        ::unlink(folder.constData());
        return;
    }
    // A folder handed to another user is taken back; without the rights for chown it is left as it
    // is.
    if (info.st_uid != ::geteuid() && ::chown(folder.constData(), ::geteuid(), ::getegid()) != 0)
        return;
    ::chmod(folder.constData(), 0700);
}

void TestUpdater::init()
{
    resetUpdateState();
    restoreSetupFolder();
    // The feed route is rebuilt before each test, because several tests replace it.
    m_main->setRoute(m_feedPath, [this] {
        HttpsTestServer::Route route = HttpsTestServer::ok(feedJson());
        route.needsAuthorization = true;
        return route;
    }());
    for (HttpsTestServer *server : {m_main, m_otherHost, m_otherPort, m_plain})
        server->clearRequests();
    QFile::remove(m_marker);
    // The setup folder must exist and be accepted before any download or setup test can run.
    QVERIFY(Updater::ensureSetupFolder());
    QFile::remove(Updater::fileInstallationPath);
    m_logStart = QFileInfo(Logger::logFilePath()).size();
}

void TestUpdater::setFeed(const QByteArray &feed)
{
    HttpsTestServer::Route route = HttpsTestServer::ok(feed);
    route.needsAuthorization = true;
    m_main->setRoute(m_feedPath, route);
}

QByteArray TestUpdater::serveDocument(bool feed, HttpsTestServer::Route route, const QByteArray &notesPath)
{
    route.needsAuthorization = true;
    // For notes, the feed is served again with notesPath as its English notes URL; with the
    // translator name left empty, the check fetches the English notes.
    const QByteArray path = feed ? m_feedPath : notesPath;
    m_main->setRoute(path, route);
    if (!feed)
        setFeed(feedJson({{"releaseNotesUrlEn", mainUrl(QString::fromUtf8(notesPath))}}));
    return path;
}

QString TestUpdater::loggedReply(bool feed, const QByteArray &path, const QString &what) const
{
    // For example, (false, "/notes-moved", "not read: the server answered 302") gives: Updater:
    // the release notes from "<m_main origin>/notes-moved" not read: the server answered 302.
    return QStringLiteral("Updater: %1 from \"%2\" %3")
        .arg(feed ? QStringLiteral("the update feed") : QStringLiteral("the release notes"),
             mainUrl(QString::fromUtf8(path)), what);
}

// The credential may reach the feed's own origin only: never another host or
// port, never plain HTTP, never the same server under another name.
void TestUpdater::cleanup()
{
    // A test that failed half-way leaves no update job for the next one.
    ThreadManager::Instance()->endUpdate();
    // The test hooks are reset after every test, so a short limit or a substituted feed address
    // set by one test doesn't reach the next.
    Updater::setStallTimeoutForTest(0);
    Updater::setCheckTimeLimitForTest(0);
    Updater::setFeedUrlForTest(QUrl());
    // The setup size is reset here because several tests set it.
    AppGlobalVaribles::Instance()->setFileSize(0);
    // endUpdate must have released the updater by now.
    QVERIFY(!ThreadManager::Instance()->isUpdateRunning());

    // The base64 part alone, searched for in the raw request bytes.
    const QByteArray secret = basicValue(credential).mid(6);
    // The host:port of the feed's origin, in the form the Host header carries it.
    const QByteArray ownHost = m_main->origin().mid(int(qstrlen("https://"))).toUtf8();
    for (HttpsTestServer *server : {m_main, m_otherHost, m_otherPort, m_plain}) {
        for (const HttpsTestServer::Request &request : server->requests()) {
            // Only requests to the feed's own server under its own host and port may carry the
            // credential; the same server addressed as localhost may not.
            if (server == m_main && request.headers.value("host") == ownHost)
                continue;
            QVERIFY2(!request.headers.contains("authorization"),
                     qPrintable(QStringLiteral("credential sent to %1%2")
                                    .arg(QString::fromUtf8(request.headers.value("host")),
                                         QString::fromUtf8(request.path))));
            // The raw bytes are searched too, so the secret in any other header or in a body is
            // caught as well.
            QVERIFY(!request.raw.contains(secret));
        }
    }
    // Last, so that a failure here leaves nothing of the test behind.
    QCOMPARE(ThreadAccessLog::take().join(QLatin1Char('\n')), QString());
}

QList<QVariantList> TestUpdater::runCheck(bool manual, int waitMs)
{
    // The spy exists before the check starts, so no result can arrive before the spy is listening.
    QSignalSpy results(ThreadManager::Instance(), &ThreadManager::checkingResultSignal);
    ThreadManager::Instance()->checkUpdate(manual);
    // The return value is ignored here; a missing result shows up in the size of the returned
    // list.
    waitForCount(results, 1, waitMs);
    // A second result would show by then; a check that never ended shows as one too.
    const bool over = waitUpdatesOver();
    QList<QVariantList> list;
    if (!over)
        list.append(QVariantList{QStringLiteral("the check did not end")});
    for (const QList<QVariant> &arguments : results)
        list.append(arguments);
    return list;
}

// ---------------------------------------------------------------------------

void TestUpdater::credentialOrigin_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");
    // Each row varies one part of the feed's origin at a time.
    const QString port = QString::number(m_main->serverPort());
    QTest::newRow("feed origin") << "https://127.0.0.1:" + port + "/x" << true;
    // The scheme is compared without regard to case.
    QTest::newRow("scheme case") << "HTTPS://127.0.0.1:" + port + "/x" << true;
    QTest::newRow("plain http") << "http://127.0.0.1:" + port + "/x" << false;
    QTest::newRow("other port") << "https://127.0.0.1:" + QString::number(m_main->serverPort() + 1) << false;
    // No port is given, so the URL's port is the https default, not the server's.
    QTest::newRow("default port") << QStringLiteral("https://127.0.0.1/x") << false;
    QTest::newRow("other host") << "https://127.0.0.2:" + port + "/x" << false;
    // localhost reaches the same server, but under another name the origin is refused.
    QTest::newRow("localhost") << "https://localhost:" + port + "/x" << false;
    QTest::newRow("empty") << QString() << false;
}

void TestUpdater::credentialOrigin()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);
    QCOMPARE(Updater::isCredentialOrigin(QUrl(url)), allowed);
}

void TestUpdater::setupFolder()
{
    const QString folder = Updater::setupFolderPath();
    QCOMPARE(Updater::fileInstallationPath, folder + "/Pedalvault_2-setup.exe");
    QVERIFY(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::TempLocation) + '/'));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(Updater::ensureSetupFolder());
    struct stat info {};
    QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    // Only the owner may enter, list or change the folder.
    QCOMPARE(int(info.st_mode & 0777), 0700);
    QCOMPARE(info.st_uid, ::geteuid());

    Updater::removeLeftoverSetup(); // none there: silent
    QVERIFY(writeFile(Updater::fileInstallationPath, "left over", notExecutable));
    Updater::removeLeftoverSetup();
    QVERIFY(!QFile::exists(Updater::fileInstallationPath));
}

// ---------------------------------------------------------------------------
// Check

void TestUpdater::check_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("wrongCredential");
    QTest::addColumn<QString>("offered");   // version text, empty: nothing offered
    QTest::addColumn<bool>("hashSet");
    QTest::addColumn<QString>("notes");

    // The running build; the default feed offers build + 1.
    const int build = AppGlobalVaribles::Instance()->appVersionBuild();
    const QString en = QStringLiteral("English notes");
    auto feed = [this](const QVariantMap &overrides = {}) { return feedJson(overrides); };

    QTest::newRow("newer build") << feed() << false << 0 << "" << false << "2.3.4" << true << en;
    // A feed for this same build offers nothing but still stores its digest.
    QTest::newRow("same build: hash set") << feed({{"versionBuild", build}}) << false << 0 << "" << false << ""
                                          << true << unsetText;
    QTest::newRow("older build") << feed({{"versionBuild", build - 1}}) << true << 0 << "" << false << "" << true
                                 << unsetText;
    // A build number given as a string is not read as a number, so nothing is offered.
    QTest::newRow("string build number") << feed({{"versionBuild", QString::number(build + 5)}}) << true << 0 << ""
                                         << false << "" << true << unsetText;
    QTest::newRow("build missing") << feed({{"versionBuild", QVariant()}}) << true << 0 << "" << false << "" << true
                                   << unsetText;
    // A feed for another system, architecture or label is rejected before its digest is stored.
    QTest::newRow("other system") << feed({{"os", "Windows-or-else"}}) << true << 0 << "" << false << "" << false
                                  << unsetText;
    // The system name is compared case-sensitively.
    QTest::newRow("system case differs")
        << feed({{"os", AppGlobalVaribles::Instance()->os().toUpper()}}) << true << 0 << "" << false << "" << false
        << unsetText;
    QTest::newRow("other architecture") << feed({{"architecture", "mips"}}) << true << 0 << "" << false << ""
                                        << false << unsetText;
    QTest::newRow("other label") << feed({{"versionLabel", "exp"}}) << true << 0 << "" << false << "" << false
                                 << unsetText;
    QTest::newRow("not JSON") << QByteArray("<html>version 99</html>") << true << 0 << "" << false << "" << false
                              << unsetText;
    QTest::newRow("JSON array") << QByteArray("[1, 2]") << true << 0 << "" << false << "" << false << unsetText;
    QTest::newRow("credential refused") << feed() << true << 0 << "" << true << "" << false << unsetText;
    // A marker for check(), which serves a valid feed with status 500 in its place.
    QTest::newRow("server error") << QByteArray("500") << true << 0 << "" << false << "" << false << unsetText;
    // An automatic check passes over the build the user chose to skip; a manual check offers it
    // anyway.
    QTest::newRow("skipped build, automatic") << feed() << false << build + 1 << "" << false << "" << true
                                              << unsetText;
    QTest::newRow("skipped build, manual") << feed() << true << build + 1 << "" << false << "2.3.4" << true << en;
    // The skipped build is the running one, lower than the offer, so the offer stands.
    QTest::newRow("older build skipped") << feed() << false << build << "" << false << "2.3.4" << true << en;
    QTest::newRow("russian notes") << feed() << false << 0 << "ru_RU" << false << "2.3.4" << true
                                   << QStringLiteral("Русские заметки");
    QTest::newRow("chinese notes") << feed() << false << 0 << "zh_CN" << false << "2.3.4" << true
                                   << QStringLiteral("中文说明");
    QTest::newRow("en_EN notes") << feed() << false << 0 << "en_EN" << false << "2.3.4" << true << en;
    // A language without notes of its own gets the English notes.
    QTest::newRow("other language") << feed() << false << 0 << "de_DE" << false << "2.3.4" << true << en;
    QTest::newRow("notes cut at zero byte") << feed({{"releaseNotesUrlEn", mainUrl("/notes-zero")}}) << false << 0
                                            << "" << false << "2.3.4" << true << "Before zero";
    // A missing notes page leaves the notes unset, yet the update is still offered.
    QTest::newRow("notes unreachable") << feed({{"releaseNotesUrlEn", mainUrl("/notes-missing")}}) << false << 0
                                       << "" << false << "2.3.4" << true << unsetText;
    QTest::newRow("notes url missing") << feed({{"releaseNotesUrlEn", QVariant()}}) << false << 0 << "" << false
                                       << "2.3.4" << true << unsetText;
    // Notes on another host are fetched, without the credential as cleanup() checks, and are
    // shown.
    QTest::newRow("notes on another host") << feed({{"releaseNotesUrlEn", m_otherHost->origin() + "/notes-en"}})
                                           << false << 0 << "" << false << "2.3.4" << true
                                           << "Notes from elsewhere";
    // The same server under the name localhost: the credential is not sent, the route requires it,
    // so the notes stay unset.
    QTest::newRow("notes under another name")
        << feed({{"releaseNotesUrlEn", m_main->origin(QStringLiteral("localhost")) + "/notes-en"}}) << false << 0
        << "" << false << "2.3.4" << true << unsetText;
}

void TestUpdater::check()
{
    QFETCH(QByteArray, feed);
    QFETCH(bool, manual);
    QFETCH(int, skipped);
    QFETCH(QString, language);
    QFETCH(bool, wrongCredential);
    QFETCH(QString, offered);
    QFETCH(bool, hashSet);
    QFETCH(QString, notes);

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    HttpsTestServer::Route route = HttpsTestServer::ok(feed);
    route.needsAuthorization = true;
    if (feed == "500") { // a valid feed in the body of an error answer
        route.status = 500;
        route.body = feedJson();
    }
    m_main->setRoute(m_feedPath, route);
    if (skipped != 0)
        globals->settings()->setValue(QStringLiteral("main/skipUpdateBuildNumber"), skipped);
    if (wrongCredential)
        globals->settings()->setValue(QStringLiteral("main/updateCredential"), QStringLiteral("updater-user:wrong"));
    globals->setTranslatorName(language);

    const QList<QVariantList> results = runCheck(manual);
    QCOMPARE(results.size(), 1);
    // For non-JSON feed bytes this object is empty, but those rows expect neither an offer nor a
    // digest.
    const QJsonObject sent = QJsonDocument::fromJson(feed).object();
    if (offered.isEmpty()) {
        // Nothing offered is reported as two empty strings.
        QCOMPARE(results.at(0), (QVariantList{QString(), QString()}));
        QCOMPARE(globals->newVersion(), unsetText);
    } else {
        // An offer carries the version text and the setup URL taken from the feed.
        QCOMPARE(results.at(0), (QVariantList{offered, sent.value("url").toString()}));
        QCOMPARE(globals->newVersion(), offered);
        QCOMPARE(globals->newAppVersionBuild(), sent.value("versionBuild").toInt());
    }
    QCOMPARE(globals->fileHash(), hashSet ? sent.value("hashSha256").toString() : unsetText);
    QCOMPARE(globals->releaseNotes(), notes);
    // The feed went out with the credential (the server refuses it otherwise).
    const QList<HttpsTestServer::Request> feedRequests = m_main->requestsFor(m_feedPath);
    // Exactly one feed request: the check makes no retry, even after a refused credential.
    QCOMPARE(feedRequests.size(), 1);
    QVERIFY(feedRequests.at(0).headers.contains("authorization"));
}

void TestUpdater::checkWithFeedUnreachable()
{
    // Kept so that the server can listen again on the same port, since the stored feed address and
    // every route URL include it.
    const quint16 port = m_main->serverPort();
    m_main->close();
    const QList<QVariantList> results = runCheck(true);
    // Reopened before the comparisons, so a failure below still leaves the server up for later
    // tests.
    QVERIFY(m_main->listen(QHostAddress(QStringLiteral("127.0.0.1")), port));
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0), (QVariantList{QString(), QString()}));
    QCOMPARE(AppGlobalVaribles::Instance()->fileHash(), unsetText);

    // A feed answered by a redirect is not followed.
    m_main->setRoute(m_feedPath, HttpsTestServer::redirect(mainUrl("/feed-good")));
    const QList<QVariantList> redirected = runCheck(true);
    QCOMPARE(redirected.size(), 1);
    QCOMPARE(redirected.at(0), (QVariantList{QString(), QString()}));
    QVERIFY(m_main->requestsFor("/feed-good").isEmpty());
}

// Redirects are not followed, and no answer but 200 is read: a feed in the
// body of a redirect or of another success offers nothing; notes there leave
// the notes as they were, the update still offered.
void TestUpdater::onlyAn200AnswerIsRead_data()
{
    QTest::addColumn<QString>("what"); // "feed" or "notes"
    QTest::addColumn<int>("status");
    QTest::newRow("feed in a redirect's body") << "feed" << 302;
    QTest::newRow("feed in a permanent redirect's body") << "feed" << 301;
    QTest::newRow("feed as a non-authoritative answer") << "feed" << 203;
    QTest::newRow("notes in a redirect's body") << "notes" << 302;
    QTest::newRow("notes as a partial answer") << "notes" << 206;
}

void TestUpdater::onlyAn200AnswerIsRead()
{
    QFETCH(QString, what);
    QFETCH(int, status);
    const bool feed = what == QLatin1String("feed");
    HttpsTestServer::Route route = feed ? HttpsTestServer::ok(feedJson()) : HttpsTestServer::ok("Notes of a redirect");
    route.status = status;
    const QByteArray target = feed ? QByteArray("/feed-good") : QByteArray("/notes-en");
    // The Location header points at a path that would answer properly, which shows that it is not
    // followed.
    route.headers.append({QByteArrayLiteral("Location"), mainUrl(QString::fromUtf8(target)).toUtf8()});
    const QByteArray path = serveDocument(feed, route, "/notes-moved");

    const QList<QVariantList> results = runCheck(true);
    QCOMPARE(results.size(), 1);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    if (feed) {
        QCOMPARE(results.at(0), (QVariantList{QString(), QString()}));
        QCOMPARE(globals->fileHash(), unsetText);
        QCOMPARE(globals->newVersion(), unsetText);
    } else {
        // Notes in a non-200 answer don't stop the offer.
        QCOMPARE(results.at(0), (QVariantList{QStringLiteral("2.3.4"), mainUrl("/setup.bin")}));
    }
    QCOMPARE(globals->releaseNotes(), unsetText);
    // The redirect target was never requested.
    QVERIFY(m_main->requestsFor(target).isEmpty());
    const QString logged = loggedReply(feed, path, QStringLiteral("not read: the server answered %1").arg(status));
    QVERIFY2(newLog().contains(logged), qPrintable(newLog()));
}

// A sender that keeps each byte within the stall time still ends the check
// at its time limit, with nothing offered, whether the feed or the notes drag.
void TestUpdater::checkEndsAtItsTimeLimit_data()
{
    QTest::addColumn<QString>("what"); // "feed" or "notes"
    QTest::addColumn<int>("limitMs");
    QTest::newRow("feed sent a byte at a time") << "feed" << 400;
    // The feed comes first and whole: the limit leaves it time on a busy machine.
    QTest::newRow("notes sent a byte at a time") << "notes" << 5000;
}

void TestUpdater::checkEndsAtItsTimeLimit()
{
    QFETCH(QString, what);
    QFETCH(int, limitMs);
    const bool feed = what == QLatin1String("feed");
    Updater::setCheckTimeLimitForTest(limitMs);
    // Whole, either would take minutes; no gap comes near the stall time.
    HttpsTestServer::Route slow = HttpsTestServer::ok(feed ? feedJson() : QByteArray(4000, 'n'));
    // One byte every 50 ms: the 4000 notes bytes would take 200 s, yet each gap stays far below
    // the stall time.
    slow.pieceBytes = 1;
    slow.pieceGapMs = 50;
    const QByteArray path = serveDocument(feed, slow, "/notes-slow");

    // Allows the time limit plus the release, far less than the whole body would need.
    const QList<QVariantList> results = runCheck(false, 4 * limitMs + 10000);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0), (QVariantList{QString(), QString()}));
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QCOMPARE(globals->releaseNotes(), unsetText);
    // Exactly one request: the check ends rather than trying again.
    QCOMPARE(m_main->requestsFor(path).size(), 1);
    const QString logged = loggedReply(feed, path, QStringLiteral("ended: the check took more than %1 ms").arg(limitMs));
    QVERIFY2(newLog().contains(logged), qPrintable(newLog()));
}

void TestUpdater::secondCheckReplacesARunningOne()
{
    HttpsTestServer::Route hold;
    hold.hold = true;
    // The first check's feed request is held unanswered.
    m_main->setRoute(m_feedPath, hold);
    QSignalSpy arrived(m_main, &HttpsTestServer::requestReceived);
    QSignalSpy results(ThreadManager::Instance(), &ThreadManager::checkingResultSignal);
    ThreadManager::Instance()->checkUpdate(false);
    // The second check starts only once the first request has reached the server.
    QVERIFY(waitForCount(arrived, 1));

    HttpsTestServer::Route answer = HttpsTestServer::ok(feedJson());
    answer.needsAuthorization = true;
    // The route is changed before the second check, so only the second request gets an answer.
    m_main->setRoute(m_feedPath, answer);
    ThreadManager::Instance()->checkUpdate(false);
    QVERIFY(waitForCount(results, 1));
    QVERIFY(waitUpdatesOver());
    // Only the second check reports; the first, once released, reports nothing.
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("2.3.4"));
    // Both requests reached the server.
    QCOMPARE(m_main->requestsFor(m_feedPath).size(), 2);
}

// The first check's updater waits in a hand-over to the GUI thread when a
// second check replaces it: the release must serve that hand-over while it
// waits for the thread, or both threads wait for each other.
void TestUpdater::replacingACheckServesItsHandOver()
{
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    ThreadManager *threads = ThreadManager::Instance();
    QSignalSpy results(threads, &ThreadManager::checkingResultSignal);
    bool replacing = false;
    bool servedWhileReplacing = false;
    bool reachedTheHandOver = false;
    // This is set only when the hand-over, which stores the digest, is served during the second
    // checkUpdate call.
    const QMetaObject::Connection hashWatch = connect(globals, &AppGlobalVaribles::fileHashChanged, this, [&]() {
        if (replacing)
            servedWhileReplacing = true;
    });
    QMetaObject::Connection once;
    // Runs on the GUI thread once the server has sent the feed, and blocks that thread so no
    // events are served until the second check has been started.
    once = connect(m_main, &HttpsTestServer::answered, this, [&](const QByteArray &path) {
        if (path != m_feedPath)
            return;
        // Disconnected first, so the second check's feed answer doesn't enter this handler again.
        disconnect(once);
        // No events served meanwhile: the first updater reaches its hand-over.
        QElapsedTimer clock;
        clock.start();
        // Polls every 5 ms, for at most 10 s, until a GuiThread call is in flight.
        while (GuiThread::callsInFlightForTest() == 0 && clock.elapsed() < 10000)
            QThread::msleep(5);
        reachedTheHandOver = GuiThread::callsInFlightForTest() > 0;
        replacing = true;
        // Replaces the first check from inside the handler; its release must serve the pending
        // call or both threads wait for each other.
        threads->checkUpdate(false);
        replacing = false;
    });
    {
        // Aborts the process if the GUI thread doesn't come back within 30 s.
        DeadlockGuard guard(30000);
        threads->checkUpdate(false);
        QVERIFY(waitForCount(results, 1));
        QVERIFY(waitUpdatesOver());
    }
    disconnect(hashWatch);
    QVERIFY(reachedTheHandOver);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.at(0).at(0).toString(), QStringLiteral("2.3.4"));
    // The first updater's hand-over ran during the release, not after it.
    QVERIFY(servedWhileReplacing);
    QCOMPARE(m_main->requestsFor(m_feedPath).size(), 2);
}

// ---------------------------------------------------------------------------
// Download

void TestUpdater::download_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("wrongCredential");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("errorText"); // of the setup check that follows a completed download
    QTest::addColumn<bool>("fileKept");

    const QString completed = QStringLiteral("Download completed");
    // The downloaded file is not executable here, so its start fails.
    const QString notStarted = QStringLiteral("Download error: setup could not be started");
    // Each of these rows completes, and the setup check that follows fails only when it tries to
    // start the file.
    QTest::newRow("feed host") << mainUrl("/setup.bin") << false << completed << notStarted << true;
    QTest::newRow("redirect on the feed host") << mainUrl("/to-same") << false << completed << notStarted << true;
    QTest::newRow("relative redirect") << mainUrl("/to-relative") << false << completed << notStarted << true;
    // Redirects away from the feed origin are followed, but without the credential, which
    // cleanup() checks.
    QTest::newRow("redirect to another host") << mainUrl("/to-other-host") << false << completed << notStarted
                                              << true;
    QTest::newRow("redirect to another port") << mainUrl("/to-other-port") << false << completed << notStarted
                                              << true;
    QTest::newRow("redirect to another name") << mainUrl("/to-localhost") << false << completed << notStarted
                                              << true;
    QTest::newRow("setup on another host") << m_otherHost->origin() + "/setup.bin" << false << completed
                                           << notStarted << true;
    // Plain HTTP is refused before any request reaches m_plain, and no file is kept.
    QTest::newRow("redirect to plain http") << mainUrl("/to-http") << false << "Download error: code - 11"
                                            << QString() << false;
    QTest::newRow("redirect loop") << mainUrl("/loop") << false << "Download error: code - 10" << QString()
                                   << false;
    QTest::newRow("not found") << mainUrl("/nothing") << false << "Download error: code - 203" << QString()
                               << false;
    QTest::newRow("credential refused") << mainUrl("/setup.bin") << true << "Download error: code - 204"
                                        << QString() << false;
}

void TestUpdater::download()
{
    QFETCH(QString, url);
    QFETCH(bool, wrongCredential);
    QFETCH(QString, endText);
    QFETCH(QString, errorText);
    QFETCH(bool, fileKept);

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    if (wrongCredential)
        globals->settings()->setValue(QStringLiteral("main/updateCredential"), QStringLiteral("updater-user:wrong"));
    // The digest of the served setup, so that only the start of the non-executable file fails.
    globals->setFileHash(sha256(m_setup));
    globals->setAppUpdateUrl(url);
    ThreadManager *threads = ThreadManager::Instance();
    QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
    QSignalSpy errors(threads, &ThreadManager::updateError);
    QSignalSpy progress(threads, &ThreadManager::updateDownloadProgress);
    threads->update();
    QVERIFY(waitForCount(ends, 1));
    // The setup check comes after the end signal, so its error is waited for separately.
    if (!errorText.isEmpty())
        QVERIFY(waitForCount(errors, 1));
    QVERIFY(waitUpdatesOver());
    QCOMPARE(texts(ends), QStringList{endText});
    QCOMPARE(texts(errors), errorText.isEmpty() ? QStringList() : QStringList{errorText});
    QCOMPARE(QFile::exists(Updater::fileInstallationPath), fileKept);
    if (fileKept) {
        QCOMPARE(readFile(Updater::fileInstallationPath), m_setup);
        QVERIFY(!progress.isEmpty());
        // The last progress report gives received and total both equal to the setup size.
        QCOMPARE(progress.last(), (QList<QVariant>{qlonglong(m_setup.size()), qlonglong(m_setup.size())}));
    }
    // No download path ever contacts the plain HTTP server.
    QVERIFY(m_plain->requests().isEmpty());
    // The setup never ran.
    QVERIFY(!QFile::exists(m_marker));
}

// Written over, not into: a tail of a longer older file would spoil the digest.
void TestUpdater::downloadTruncatesAnOlderFile()
{
    // Three times the setup's length, so any bytes left past the new end would change the digest.
    QVERIFY(writeFile(Updater::fileInstallationPath, QByteArray(m_setup.size() * 3, 'o'), notExecutable));
    AppGlobalVaribles::Instance()->setFileHash(sha256(m_setup));
    AppGlobalVaribles::Instance()->setAppUpdateUrl(mainUrl("/setup.bin"));
    QSignalSpy errors(ThreadManager::Instance(), &ThreadManager::updateError);
    ThreadManager::Instance()->update();
    QVERIFY(waitForCount(errors, 1));
    QCOMPARE(readFile(Updater::fileInstallationPath), m_setup);
    // The digest held; only the start failed.
    QCOMPARE(texts(errors), QStringList{"Download error: setup could not be started"});
}

void TestUpdater::downloadWithEmptyUrl()
{
    AppGlobalVaribles::Instance()->setAppUpdateUrl(QString());
    QSignalSpy ends(ThreadManager::Instance(), &ThreadManager::endUpdateSignal);
    QSignalSpy errors(ThreadManager::Instance(), &ThreadManager::updateError);
    ThreadManager::Instance()->update();
    QVERIFY(waitForCount(errors, 1));
    // The expected text is the exact source string, matching the Updater entry that
    // tst_translations looks up.
    QCOMPARE(texts(errors), QStringList{"URL is emtpy"});
    // An empty URL gives an error but no end signal.
    QVERIFY(ends.isEmpty());
}

void TestUpdater::cancel_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("afterData");
    // A held route: the server answers nothing, so no data is written.
    QTest::newRow("before any data") << mainUrl("/setup-hold") << false;
    QTest::newRow("after some data") << mainUrl("/setup-stall") << true;
}

void TestUpdater::cancel()
{
    QFETCH(QString, url);
    QFETCH(bool, afterData);
    ThreadManager *threads = ThreadManager::Instance();
    AppGlobalVaribles::Instance()->setAppUpdateUrl(url);
    QSignalSpy arrived(m_main, &HttpsTestServer::requestReceived);
    QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
    QSignalSpy errors(threads, &ThreadManager::updateError);
    QSignalSpy progress(threads, &ThreadManager::updateDownloadProgress);
    threads->update();
    QVERIFY(waitForCount(arrived, 1));
    // Both parts of the stalled body have reached the partial file. (The
    // progress reports come at Qt's own pace, at most one in 100 ms: how
    // many, and with which count, depends on how the parts arrive.)
    if (afterData)
        QTRY_COMPARE(QFileInfo(Updater::fileInstallationPath).size(), qint64(2000));
    // The partial file exists even before any data arrives.
    QVERIFY(QFile::exists(Updater::fileInstallationPath));
    QVERIFY(ends.isEmpty());
    // The received count never passes the 2000 bytes sent, and the total is the announced 200000.
    for (const QList<QVariant> &report : qAsConst(progress))
        QVERIFY(report.at(0).toLongLong() <= 2000 && report.at(1).toLongLong() == 200000);

    threads->cancelUpdate();
    QVERIFY(waitForCount(ends, 2));
    QVERIFY(waitUpdatesOver());
    // A cancel gives two ends: the transfer's error first, then the cancel itself.
    QCOMPARE(texts(ends), (QStringList{"Download error: code - 5", "Download canceled"}));
    QVERIFY(errors.isEmpty());
    // The partial file is removed.
    QVERIFY(!QFile::exists(Updater::fileInstallationPath));
}

void TestUpdater::cancelWithoutDownload()
{
    ThreadManager *threads = ThreadManager::Instance();
    QVERIFY(!threads->isUpdateRunning());
    QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
    // With nothing running, the cancel does nothing visible.
    threads->cancelUpdate();
    // No updater is there to answer later: what the cancel did is done.
    QCoreApplication::sendPostedEvents();
    QVERIFY(ends.isEmpty());
    QVERIFY(!threads->isUpdateRunning());
}

void TestUpdater::secondDownloadStartsAfresh_data()
{
    QTest::addColumn<bool>("sameUpdater"); // both requests to one updater, not through ThreadManager
    QTest::newRow("window opened again") << false;
    QTest::newRow("one updater asked twice") << true;
}

// A download asked for while another still runs (the update window closed and
// opened again) never writes into the first one's file: the setup downloaded
// is the server's, byte for byte, and its digest holds.
void TestUpdater::secondDownloadStartsAfresh()
{
    QFETCH(bool, sameUpdater);
    AppGlobalVaribles::Instance()->setFileHash(sha256(m_setup));
    QSignalSpy arrived(m_main, &HttpsTestServer::requestReceived);
    std::unique_ptr<Updater> updater;
    QObject *reporter = ThreadManager::Instance();
    if (sameUpdater) {
        // A standalone Updater, driven directly, stands for one updater asked twice.
        updater = std::make_unique<Updater>();
        reporter = updater.get();
    }
    // String-based spies are used because the reporter's type changes with the row; each one names
    // the progress signal with the argument types its class declares.
    QSignalSpy ends(reporter, SIGNAL(endUpdateSignal(QString)));
    QSignalSpy errors(reporter, SIGNAL(updateError(QString)));
    QSignalSpy progress(reporter, sameUpdater ? SIGNAL(updateDownloadProgress(qint64, qint64))
                                              : SIGNAL(updateDownloadProgress(qlonglong, qlonglong)));
    const auto download = [&](const QString &url) {
        if (sameUpdater) {
            updater->update(url);
            return;
        }
        AppGlobalVaribles::Instance()->setAppUpdateUrl(url);
        ThreadManager::Instance()->update();
    };

    // The first one stalls after 2000 bytes, all of them in the partial file.
    // (How many progress reports come, and with which count, depends on how
    // the parts arrive: Qt reports at most one in 100 ms.)
    download(mainUrl("/setup-stall"));
    QTRY_COMPARE(QFileInfo(Updater::fileInstallationPath).size(), qint64(2000));
    // Each report's received count stays within the 2000 bytes sent.
    for (const QList<QVariant> &report : qAsConst(progress))
        QVERIFY(report.at(0).toLongLong() <= 2000);
    // The second download starts while the first is still stalled.
    download(mainUrl("/setup.bin"));
    QVERIFY(waitForCount(ends, 1));
    QVERIFY(waitForCount(errors, 1));
    QVERIFY(waitUpdatesOver());
    // Only one end: the stalled first download reports none.
    QCOMPARE(texts(ends), QStringList{"Download completed"});
    QCOMPARE(readFile(Updater::fileInstallationPath), m_setup);
    // Not executable here: the digest held, the start did not.
    QCOMPARE(texts(errors), QStringList{"Download error: setup could not be started"});
    // One request per download.
    QCOMPARE(arrived.count(), 2);
}

// ---------------------------------------------------------------------------
// Setup check and start

void TestUpdater::runSetup_data()
{
    QTest::addColumn<QString>("setup");     // "none", "script", "plain" (not executable), "link"
    QTest::addColumn<QString>("feedHash");  // "right", "upper", "other", "empty"
    QTest::addColumn<QString>("errorText"); // empty: started
    const QString notFound = QStringLiteral("Download error: setup file not found");
    const QString mismatch = QStringLiteral("Download error: hash mismatch");
    QTest::newRow("digest matches") << "script" << "right" << QString();
    QTest::newRow("no setup file") << "none" << "right" << notFound;
    QTest::newRow("digest differs") << "script" << "other" << mismatch;
    // The digest is compared exactly, so an upper-case hex digest of the right file counts as a
    // mismatch.
    QTest::newRow("upper-case digest") << "script" << "upper" << mismatch;
    QTest::newRow("feed gave no digest") << "script" << "empty" << mismatch;
    QTest::newRow("cannot be started") << "plain" << "right" << "Download error: setup could not be started";
    // A link at the setup path is not followed, even to a runnable file.
    QTest::newRow("setup is a link") << "link" << "right" << notFound;
}

void TestUpdater::runSetup()
{
    QFETCH(QString, setup);
    QFETCH(QString, feedHash);
    QFETCH(QString, errorText);

    const QString path = Updater::fileInstallationPath;
    if (setup == QLatin1String("script"))
        QVERIFY(writeFile(path, m_setup, ownerOnly));
    else if (setup == QLatin1String("plain"))
        QVERIFY(writeFile(path, m_setup, notExecutable));
    else if (setup == QLatin1String("link")) {
        const QString target = m_dir.filePath(QStringLiteral("elsewhere.sh"));
        QVERIFY(writeFile(target, m_setup, ownerOnly));
        // The link at the setup path points at a runnable script elsewhere.
        QVERIFY(QFile::link(target, path));
    }
    QString hash = sha256(m_setup);
    if (feedHash == QLatin1String("upper"))
        hash = hash.toUpper();
    else if (feedHash == QLatin1String("other"))
        hash = sha256("something else");
    else if (feedHash == QLatin1String("empty"))
        hash.clear();
    AppGlobalVaribles::Instance()->setFileHash(hash);

    QSignalSpy errors(ThreadManager::Instance(), &ThreadManager::updateError);
    ThreadManager::Instance()->runSetup();
    if (errorText.isEmpty()) {
        // The script runs as its own process, so the marker is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_marker), 10000);
        // The marker holds the arguments the updater passed to the setup, written by echo on one
        // line.
        QTRY_COMPARE(readFile(m_marker),
                     QByteArray("/SILENT /SUPPRESSMSGBOXES /NORESTART /FORCECLOSEAPPLICATIONS /MERGETASKS=!desktopicon\n"));
        QVERIFY(errors.isEmpty());
    } else {
        QVERIFY(waitForCount(errors, 1));
        QCOMPARE(texts(errors), QStringList{errorText});
        QVERIFY(!QFile::exists(m_marker));
        // A refused setup stays where it is.
        QCOMPARE(QFileInfo::exists(path), setup != QLatin1String("none"));
    }
    // Removed here, because a link or a kept file would otherwise stay for the next test.
    QFile::remove(path);
}

// Another user's folder, a link or a folder open to others at the setup
// folder's place: nothing in it is deleted, run or written to.
void TestUpdater::plantedSetupFolder_data()
{
    QTest::addColumn<QString>("planted");
    QTest::newRow("folder is a link") << "link";
    QTest::newRow("folder open to others") << "open";
    QTest::newRow("folder of another user") << "foreign";
}

void TestUpdater::plantedSetupFolder()
{
    QFETCH(QString, planted);
    // chown to another user needs root; the other rows run without it.
    if (planted == QLatin1String("foreign") && ::geteuid() != 0)
        QSKIP("handing a folder to another user needs root");

    const QString folder = Updater::setupFolderPath();
    const QByteArray folderName = QFile::encodeName(folder);
    const QString decoy = m_dir.filePath(QStringLiteral("decoy"));
    QVERIFY(QDir(folder).removeRecursively());
    QDir(decoy).removeRecursively();
    if (planted == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(decoy));
        // The folder's place is taken by a link to a decoy directory.
        QVERIFY(QFile::link(decoy, folder));
    } else {
        QVERIFY(QDir().mkpath(folder));
        // 0777 for the open row; the foreign row starts at 0700 and gets another owner below.
        QCOMPARE(::chmod(folderName.constData(), planted == QLatin1String("open") ? 0777 : 0700), 0);
    }
    // canonicalFilePath follows the link, so for the link row the planted setup lands in the decoy
    // directory.
    const QString plantedSetup = QFileInfo(folder).canonicalFilePath() + "/Pedalvault_2-setup.exe";
    QVERIFY(writeFile(plantedSetup, m_setup, ownerOnly));
    if (planted == QLatin1String("foreign")) {
        // The uid and gid 65534 differ from root's, so both the folder and the file belong to
        // someone else.
        QCOMPARE(::chown(QFile::encodeName(plantedSetup).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(folderName.constData(), 65534, 65534), 0);
    }
    AppGlobalVaribles::Instance()->setFileHash(sha256(m_setup));

    // The folder is refused, and removeLeftoverSetup leaves the planted file where it is.
    QVERIFY(!Updater::ensureSetupFolder());
    Updater::removeLeftoverSetup();
    QVERIFY(QFile::exists(plantedSetup));

    ThreadManager *threads = ThreadManager::Instance();
    QSignalSpy errors(threads, &ThreadManager::updateError);
    threads->runSetup();
    QVERIFY(waitForCount(errors, 1));
    // The planted setup is treated as absent, even though its digest matches.
    QCOMPARE(texts(errors), QStringList{"Download error: setup file not found"});

    // A download goes nowhere: the planted file is neither written nor run.
    AppGlobalVaribles::Instance()->setAppUpdateUrl(mainUrl("/setup-stall"));
    QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
    QSignalSpy progress(threads, &ThreadManager::updateDownloadProgress);
    threads->update();
    // The download is under way, yet the planted file keeps its bytes.
    QVERIFY(waitForCount(progress, 1));
    QCOMPARE(readFile(plantedSetup), m_setup);
    threads->cancelUpdate();
    QVERIFY(waitForCount(ends, 2));
    QVERIFY(waitUpdatesOver());
    QCOMPARE(readFile(plantedSetup), m_setup);
    QVERIFY(!QFile::exists(m_marker));

    if (planted == QLatin1String("link"))
        QVERIFY(QFile::remove(folder));
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir(decoy).removeRecursively());
    // The proper folder is created again for the tests that follow.
    QVERIFY(Updater::ensureSetupFolder());
}

// Every end of an operation releases the pair, so the next operation gets a
// fresh, fully wired updater (a reused one would not answer a new request).
void TestUpdater::eachOperationGetsAFreshUpdater()
{
    ThreadManager *threads = ThreadManager::Instance();
    QSignalSpy errors(threads, &ThreadManager::updateError);
    QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
    // There is no setup file, so runSetup ends with an error.
    threads->runSetup();
    QVERIFY(waitForCount(errors, 1));

    AppGlobalVaribles::Instance()->setAppUpdateUrl(mainUrl("/nothing"));
    threads->update();
    QVERIFY(waitForCount(ends, 1));

    // A check comes in between; the second download and setup after it must still be answered.
    QCOMPARE(runCheck(false).size(), 1);
    threads->update();
    QVERIFY(waitForCount(ends, 2));
    threads->runSetup();
    QVERIFY(waitForCount(errors, 2));
    // Both downloads went to the missing page.
    QCOMPARE(texts(ends), (QStringList{"Download error: code - 203", "Download error: code - 203"}));
}

// A new update job releases an updater still under way (the update window
// closed by its cancel and opened again before the cancel's ends came, or a
// check asked for while one runs). What the old one reported, served while
// the release waits for its thread, reaches nobody: no stale end switches off
// the new window's listener, no stale result stands in for the new check's.
void TestUpdater::releasedUpdaterReachesNobody_data()
{
    QTest::addColumn<bool>("download"); // else a check
    QTest::newRow("canceled download, then a download") << true;
    QTest::newRow("check, then a check") << false;
}

void TestUpdater::releasedUpdaterReachesNobody()
{
    QFETCH(bool, download);
    ThreadManager *threads = ThreadManager::Instance();
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
    QSignalSpy results(threads, &ThreadManager::checkingResultSignal);
    if (download) {
        QSignalSpy arrived(m_main, &HttpsTestServer::requestReceived);
        // Held, so the first download stays under way until it is cancelled.
        globals->setAppUpdateUrl(mainUrl("/setup-hold"));
        threads->update();
        QVERIFY(waitForCount(arrived, 1));
        QVERIFY(QFile::exists(Updater::fileInstallationPath));
        threads->cancelUpdate();
        // No event is served until the next download starts. The updater
        // removes the partial file between its two ends: then both are on their way.
        while (QFile::exists(Updater::fileInstallationPath))
            QThread::msleep(5);
        // Starting the second download releases the first updater while both of its ends are still
        // queued; they must reach no listener.
        globals->setAppUpdateUrl(mainUrl("/nothing"));
        threads->update();
        // The missing page ends the new download quickly.
        QVERIFY(waitForCount(ends, 1));
    } else {
        // No newer build: the check hands the digest over, then ends at once.
        HttpsTestServer::Route route = HttpsTestServer::ok(feedJson({{"versionBuild", globals->appVersionBuild()}}));
        route.needsAuthorization = true;
        m_main->setRoute(m_feedPath, route);
        QMetaObject::Connection once;
        // Runs once the feed has been sent, before any of the first check's events are served.
        once = connect(m_main, &HttpsTestServer::answered, this, [&](const QByteArray &path) {
            if (path != m_feedPath)
                return;
            disconnect(once);
            // Only the hand-over is served: the result it is followed by comes
            // while the next check releases this one.
            while (globals->fileHash() == unsetText) {
                // Polled every 5 ms until the digest replaces the sentinel.
                QCoreApplication::sendPostedEvents(globals, QEvent::MetaCall);
                QThread::msleep(5);
            }
            // The second check releases the first while its result is still queued.
            threads->checkUpdate(false);
        });
        threads->checkUpdate(false);
        // Waits until both checks have fetched the feed.
        QTRY_COMPARE_WITH_TIMEOUT(m_main->requestsFor(m_feedPath).size(), 2, 10000);
        QVERIFY(waitForCount(results, 1));
    }
    QVERIFY(waitUpdatesOver());
    // Only the second download's end arrives; the first download's queued ends reach nobody.
    QCOMPARE(texts(ends), download ? QStringList{"Download error: code - 203"} : QStringList());
    // Only the second check's result arrives.
    QCOMPARE(results.size(), download ? 0 : 1);
}


// ---------------------------------------------------------------------------
// What the updater fetches: https addresses only, bounded in size and time

// Plain http, a local file or ftp: refused with a line in the log, and no
// server hears of it. A feed refused offers nothing; notes refused leave
// the notes as they were, the update still offered; a setup refused is an
// update error.
void TestUpdater::refusedAddresses_data()
{
    QTest::addColumn<QString>("what"); // "feed", "notes" or "download"
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("logged");

    // A file URL, an ftp URL on the plain server's port and https without a host all count as not
    // https.
    const QString file = QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("local.txt"))).toString();
    const QString ftp = QStringLiteral("ftp://127.0.0.1:%1").arg(m_plain->serverPort());
    const QString feedPath = QString::fromUtf8(m_feedPath);
    const QString noCheck = QStringLiteral("Updater: no update check: the feed address \"%1\" is not an https address");
    const QString noNotes = QStringLiteral("Updater: release notes not fetched: \"%1\" is not an https address");
    const QString noSetup = QStringLiteral("Updater: setup not downloaded: \"%1\" is not an https address");
    const QString plainFeed = m_plain->origin() + feedPath;
    QTest::newRow("feed over plain http") << "feed" << plainFeed << noCheck.arg(plainFeed);
    QTest::newRow("feed from a file") << "feed" << file << noCheck.arg(file);
    QTest::newRow("feed over ftp") << "feed" << ftp + feedPath << noCheck.arg(ftp + feedPath);
    // https with no host at all is refused as well.
    QTest::newRow("feed without a host") << "feed" << QStringLiteral("https:") + feedPath
                                         << noCheck.arg(QStringLiteral("https:") + feedPath);
    QTest::newRow("notes over plain http") << "notes" << m_plain->origin() + "/notes-en"
                                           << noNotes.arg(m_plain->origin() + "/notes-en");
    QTest::newRow("notes from a file") << "notes" << file << noNotes.arg(file);
    QTest::newRow("notes over ftp") << "notes" << ftp + "/notes-en" << noNotes.arg(ftp + "/notes-en");
    // Neither the user nor the password of an address goes into the log.
    const QString withUser = QStringLiteral("http://%1@127.0.0.1:%2/setup.bin").arg(credential).arg(m_plain->serverPort());
    QTest::newRow("setup over plain http") << "download" << withUser
                                           << noSetup.arg(m_plain->origin() + "/setup.bin");
    QTest::newRow("setup from a file") << "download" << file << noSetup.arg(file);
    QTest::newRow("setup over ftp") << "download" << ftp + "/setup.bin" << noSetup.arg(ftp + "/setup.bin");
}

void TestUpdater::refusedAddresses()
{
    QFETCH(QString, what);
    QFETCH(QString, address);
    QFETCH(QString, logged);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // What each would get if it were fetched.
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("local.txt")), feedJson(), notExecutable));
    // The plain server also serves a valid feed and notes, so any fetch there would show up in its
    // requests.
    m_plain->setRoute(m_feedPath, HttpsTestServer::ok(feedJson()));
    m_plain->setRoute("/notes-en", HttpsTestServer::ok("Notes over plain http"));
    ThreadManager *threads = ThreadManager::Instance();

    if (what == QLatin1String("download")) {
        globals->setFileHash(sha256(m_setup));
        globals->setAppUpdateUrl(address);
        QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
        QSignalSpy errors(threads, &ThreadManager::updateError);
        threads->update();
        QVERIFY(waitForCount(errors, 1));
        // A refused setup address is an update error, with no end signal and no file.
        QCOMPARE(texts(errors), QStringList{"Download error: the address of the setup is not an https address"});
        QVERIFY(ends.isEmpty());
        QVERIFY(!QFile::exists(Updater::fileInstallationPath));
    } else {
        // For the feed, the address itself is substituted; for notes, the feed names the refused
        // address.
        if (what == QLatin1String("feed"))
            Updater::setFeedUrlForTest(QUrl(address));
        else
            setFeed(feedJson({{"releaseNotesUrlEn", address}}));
        const QList<QVariantList> results = runCheck(false);
        QCOMPARE(results.size(), 1);
        if (what == QLatin1String("feed")) {
            QCOMPARE(results.at(0), (QVariantList{QString(), QString()}));
            QCOMPARE(globals->fileHash(), unsetText);
        } else {
            QCOMPARE(results.at(0), (QVariantList{QStringLiteral("2.3.4"), mainUrl("/setup.bin")}));
            // Only the feed was fetched, and only once.
            QCOMPARE(m_main->requestsFor(m_feedPath).size(), 1);
        }
        QCOMPARE(globals->releaseNotes(), unsetText);
    }
    QVERIFY(m_plain->requests().isEmpty());
    // Every request on every server is for the feed; nothing else was asked for.
    for (HttpsTestServer *server : servers()) {
        for (const HttpsTestServer::Request &request : server->requests())
            QVERIFY2(request.path == m_feedPath, request.path.constData());
    }
    QVERIFY2(newLog().contains(logged), qPrintable(newLog()));
}

// The feed and the notes are read whole: a body past the bound ends its
// reply at once (the server sees the connection closed), one within it is read.
void TestUpdater::boundedDocuments_data()
{
    QTest::addColumn<QString>("what"); // "feed" or "notes"
    QTest::addColumn<QString>("body"); // "endless", "announced" (too long by its header), "at the bound"
    QTest::addColumn<QString>("logged"); // the reason the log gives, empty: read whole
    const QString bound = QString::number(Updater::maxDocumentBytes);
    const QString tooLong = QStringLiteral("more than %1 bytes").arg(bound);
    const QString announced = QStringLiteral("it announces 10000000000 bytes, more than %1").arg(bound);
    QTest::newRow("endless feed") << "feed" << "endless" << tooLong;
    QTest::newRow("feed announcing too much") << "feed" << "announced" << announced;
    QTest::newRow("feed at the bound") << "feed" << "at the bound" << QString();
    QTest::newRow("endless notes") << "notes" << "endless" << tooLong;
    QTest::newRow("notes announcing too much") << "notes" << "announced" << announced;
    QTest::newRow("notes at the bound") << "notes" << "at the bound" << QString();
}

void TestUpdater::boundedDocuments()
{
    QFETCH(QString, what);
    QFETCH(QString, body);
    QFETCH(QString, logged);
    const bool feed = what == QLatin1String("feed");
    HttpsTestServer::Route route;
    route.needsAuthorization = true;
    if (body == QLatin1String("at the bound")) {
        // JSON allows the spaces that fill the feed up.
        route.body = feed ? feedJson() : QByteArray("Long notes");
        // Padded with spaces to exactly maxDocumentBytes, the largest body that is still read
        // whole.
        route.body.append(QByteArray(int(Updater::maxDocumentBytes) - route.body.size(), ' '));
    } else {
        route.endless = true;
        // A body that never ends, announced as 10000000000 bytes or not announced at all, using
        // the same -2 that the unannounced routes of boundedDownload use.
        route.contentLength = body == QLatin1String("announced") ? Q_INT64_C(10000000000) : -2;
    }
    if (feed) {
        m_main->setRoute(m_feedPath, route);
    } else {
        m_main->setRoute("/notes-long", route);
        setFeed(feedJson({{"releaseNotesUrlEn", mainUrl("/notes-long")}}));
    }
    // The server's running count of bytes sent on endless bodies, taken before the check starts.
    const qint64 sentBefore = m_main->endlessBytesSent();

    // A longer wait, because the endless rows keep sending until the bound is passed.
    const QList<QVariantList> results = runCheck(false, 30000);
    QCOMPARE(results.size(), 1);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Notes that fail still leave the update offered; a failed feed offers nothing.
    const bool offered = !feed || logged.isEmpty();
    QCOMPARE(results.at(0).at(0).toString(), offered ? QStringLiteral("2.3.4") : QString());
    if (logged.isEmpty()) {
        // The padding spoils neither: the feed's JSON still parses, and the notes are compared
        // trimmed.
        QCOMPARE(feed ? globals->fileHash() : globals->releaseNotes().trimmed(),
                 feed ? sha256(m_setup) : QStringLiteral("Long notes"));
        QVERIFY(!newLog().contains(QLatin1String("ended:")));
        return;
    }
    QCOMPARE(globals->releaseNotes(), unsetText);
    const QString line = feed ? QStringLiteral("Updater: the update feed from \"%1\" ended: %2").arg(mainUrl(QString::fromUtf8(m_feedPath)))
                              : QStringLiteral("Updater: the release notes from \"%1\" ended: %2").arg(mainUrl("/notes-long"));
    QVERIFY2(newLog().contains(line.arg(logged)), qPrintable(newLog()));
    // The reply was ended, not read on: the server's writes stopped soon
    // after the bound (what the sockets of both ends hold aside).
    QTRY_COMPARE_WITH_TIMEOUT(m_main->endlessOpen(), 0, 10000);
    QVERIFY2(m_main->endlessBytesSent() - sentBefore < 64 * 1024 * 1024,
             qPrintable(QString::number(m_main->endlessBytesSent() - sentBefore)));
}

// The setup's size in the feed reaches the download: a whole positive number
// of bytes, anything else gives none.
void TestUpdater::feedGivesTheSetupSize_data()
{
    QTest::addColumn<QVariant>("given");
    QTest::addColumn<qint64>("size");
    QTest::newRow("a size") << QVariant(123456) << qint64(123456);
    // 6000000000 doesn't fit in 32 bits, so it must be read as a 64-bit count.
    QTest::newRow("above 32 bits") << QVariant(qint64(6000000000)) << qint64(6000000000);
    QTest::newRow("missing") << QVariant() << qint64(0);
    QTest::newRow("a string") << QVariant("123456") << qint64(0);
    QTest::newRow("a fraction") << QVariant(12.5) << qint64(0);
    QTest::newRow("negative") << QVariant(-5) << qint64(0);
}

void TestUpdater::feedGivesTheSetupSize()
{
    QFETCH(QVariant, given);
    QFETCH(qint64, size);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    // Set to -1 first, so a 0 afterwards shows that the check wrote it.
    globals->setFileSize(-1);
    setFeed(feedJson({{"fileSize", given}}));
    QCOMPARE(runCheck(false).size(), 1);
    QCOMPARE(globals->fileSize(), size);
}

// A download ends once it passes the size the feed gave: at once where the
// server announces more, else as the bytes come. The partial file goes.
void TestUpdater::boundedDownload_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint64>("size"); // as the feed gave it
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("logged");
    // The setup is the script, so its size is the script's byte count.
    const qint64 setupSize = setupScript().toUtf8().size();
    const QString completed = QStringLiteral("Download completed");
    const QString tooLong = QStringLiteral("Download error: code - 299");
    QTest::newRow("the size the feed gave") << "/setup.bin" << setupSize << completed << QString();
    // A size of 0 sets no bound.
    QTest::newRow("no size given") << "/setup.bin" << qint64(0) << completed << QString();
    // The server announces setupSize bytes, one more than the feed's size, so the download ends at
    // once.
    QTest::newRow("announced longer") << "/setup.bin" << setupSize - 1 << tooLong
                                      << QStringLiteral("ended: it announces %1 bytes, more than %2")
                                             .arg(setupSize).arg(setupSize - 1);
    QTest::newRow("unannounced, longer") << "/setup-unannounced" << setupSize - 1 << tooLong
                                         << QStringLiteral("ended: more than the feed's %1 bytes").arg(setupSize - 1);
    QTest::newRow("endless") << "/setup-endless" << qint64(100000) << tooLong
                             << QStringLiteral("ended: more than the feed's 100000 bytes");
    // The bound holds for the whole body: no piece passes it alone.
    QTest::newRow("unannounced, longer in pieces under the size") << "/setup-pieces" << qint64(1500) << tooLong
                                                                   << QStringLiteral("ended: more than the feed's 1500 bytes");
}

void TestUpdater::boundedDownload()
{
    QFETCH(QString, path);
    QFETCH(qint64, size);
    QFETCH(QString, endText);
    QFETCH(QString, logged);
    // These routes are set here because only this test uses them: the setup with no length
    // announced, an endless body, and 3000 bytes in 1000-byte pieces sent 200 ms apart.
    HttpsTestServer::Route unannounced = HttpsTestServer::ok(m_setup);
    unannounced.contentLength = -2;
    m_main->setRoute("/setup-unannounced", unannounced);
    HttpsTestServer::Route endless;
    endless.endless = true;
    endless.contentLength = -2;
    m_main->setRoute("/setup-endless", endless);
    HttpsTestServer::Route pieces = HttpsTestServer::ok(QByteArray(3000, 'p'));
    pieces.contentLength = -2;
    pieces.pieceBytes = 1000;
    pieces.pieceGapMs = 200;
    m_main->setRoute("/setup-pieces", pieces);

    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    globals->setFileHash(sha256(m_setup));
    globals->setFileSize(size);
    globals->setAppUpdateUrl(mainUrl(path));
    ThreadManager *threads = ThreadManager::Instance();
    QSignalSpy ends(threads, &ThreadManager::endUpdateSignal);
    QSignalSpy errors(threads, &ThreadManager::updateError);
    threads->update();
    QVERIFY(waitForCount(ends, 1, 30000));
    QCOMPARE(texts(ends), QStringList{endText});
    if (logged.isEmpty()) {
        // A completed download goes on to the setup check, whose error (the file is not
        // executable) ends the flow.
        QVERIFY(waitForCount(errors, 1));
        QCOMPARE(readFile(Updater::fileInstallationPath), m_setup);
        return;
    }
    // An ended download removes its partial file.
    QVERIFY(!QFile::exists(Updater::fileInstallationPath));
    QVERIFY2(newLog().contains("Updater: the setup download from \"" + mainUrl(path) + "\" " + logged),
             qPrintable(newLog()));
    QTRY_COMPARE_WITH_TIMEOUT(m_main->endlessOpen(), 0, 10000);
}

// A transfer that gets no byte for the stall time ends as failed: the check
// offers nothing, notes keep their text, a download ends with its error.
void TestUpdater::stalledTransfers_data()
{
    QTest::addColumn<QString>("what"); // "feed", "notes" or "download"
    QTest::addColumn<bool>("someData"); // else no answer at all
    QTest::newRow("feed unanswered") << "feed" << false;
    QTest::newRow("feed stalls in its body") << "feed" << true;
    QTest::newRow("notes unanswered") << "notes" << false;
    QTest::newRow("notes stall in their body") << "notes" << true;
    QTest::newRow("download unanswered") << "download" << false;
    QTest::newRow("download stalls in its body") << "download" << true;
}

void TestUpdater::stalledTransfers()
{
    QFETCH(QString, what);
    QFETCH(bool, someData);
    const int stallMs = 400;
    // Each transfer must end this long after its last byte.
    Updater::setStallTimeoutForTest(stallMs);
    HttpsTestServer::Route stalled = HttpsTestServer::ok(QByteArray(200000, ' '));
    stalled.needsAuthorization = true;
    // With sendBytes, part of the 200000 bytes arrives before the stall; with hold, none does.
    if (someData)
        stalled.sendBytes = 1000;
    else
        stalled.hold = true;
    m_main->setRoute("/stalled", stalled);
    AppGlobalVaribles *globals = AppGlobalVaribles::Instance();
    QString subject = QStringLiteral("the setup download");

    if (what == QLatin1String("download")) {
        globals->setAppUpdateUrl(mainUrl("/stalled"));
        QSignalSpy ends(ThreadManager::Instance(), &ThreadManager::endUpdateSignal);
        ThreadManager::Instance()->update();
        QVERIFY(waitForCount(ends, 1));
        // The download's end reports the transfer error, and the partial file is removed.
        QCOMPARE(texts(ends), QStringList{"Download error: code - 4"});
        QVERIFY(!QFile::exists(Updater::fileInstallationPath));
    } else {
        const bool feed = what == QLatin1String("feed");
        subject = feed ? QStringLiteral("the update feed") : QStringLiteral("the release notes");
        if (feed)
            m_main->setRoute(m_feedPath, stalled);
        else
            setFeed(feedJson({{"releaseNotesUrlEn", mainUrl("/stalled")}}));
        const QList<QVariantList> results = runCheck(false);
        QCOMPARE(results.size(), 1);
        // A stalled feed offers nothing; stalled notes leave the offer in place.
        QCOMPARE(results.at(0).at(0).toString(), feed ? QString() : QStringLiteral("2.3.4"));
        QCOMPARE(globals->releaseNotes(), unsetText);
    }
    // The log names the transfer and its address: the feed's own path for the feed, or /stalled
    // for notes and download.
    const QString logged = QStringLiteral("Updater: %1 from \"%2\" ended: no data for %3 ms")
                               .arg(subject, what == QLatin1String("feed") ? mainUrl(QString::fromUtf8(m_feedPath))
                                                                          : mainUrl("/stalled"))
                               .arg(stallMs);
    QVERIFY2(newLog().contains(logged), qPrintable(newLog()));
}

// ---------------------------------------------------------------------------

void TestUpdater::credentialInNoLog()
{
    // The password alone, after the first colon.
    const QString password = credential.section(QLatin1Char(':'), 1);
    const QByteArray encoded = basicValue(credential).mid(6);
    const QByteArray log = readFile(Logger::logFilePath());
    // This slot runs last in declaration order, so the log holds every earlier test's lines; the
    // start line proves the log was being written.
    QVERIFY2(log.contains("updater test start"), "the debug log is not on");
    QVERIFY(!log.contains(password.toUtf8()));
    QVERIFY(!log.contains(encoded));
    // Held while the list is read, since the handler may still be called from another thread.
    QMutexLocker locker(&messagesMutex);
    for (const QString &message : qAsConst(capturedMessages)) {
        QVERIFY2(!message.contains(password), qPrintable(message));
        QVERIFY2(!message.contains(QString::fromLatin1(encoded)), qPrintable(message));
    }
}

// Runs every slot in declaration order, with initTestCase first and init and cleanup around each
// one, over a single QCoreApplication.
QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
