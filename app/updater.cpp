/*
 * Checks an https feed for a newer build, fetches its release notes, downloads the setup into a
 * folder only this user may use, and starts the setup once its SHA-256 matches. check asks for the
 * feed, getResult reads it and either ends the check or asks for the notes, and
 * getResultReleseNotes reports. reportCheck emits at most once per check, and the check clock ends
 * a check that runs too long. update starts a download whose redirects are followed by hand, with
 * a new request for each hop; readyRead writes data to the file as it arrives, reply finishes or
 * fails the download, and runSetup verifies the file and starts it. guard watches every reply,
 * aborts it on a stall or an oversized body and leaves its own error code on it for errorOf.
 */
#include "updater.h"

#include "appglobalvaribles.h"
#include "guithread.h"
#include "logger.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <cmath>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// As many hops as Qt's own redirect handling allows.
constexpr int maxRedirects = 50;

// Zero or empty means the defaults. The constructor reads these values, so a test sets them before
// it creates an Updater.
int stallTimeoutForTest = 0;
int checkTimeLimitForTest = 0;
QUrl feedUrlForTest;

// The error a guard ended a reply with, kept on the reply.
const char guardErrorProperty[] = "updaterGuardError";

void writeLog(const QString &line)
{
    Logger::Instance()->writeDebugLog(QStringLiteral("Updater: ") + line);
}

// An address as the log shows it: no user name or password, no query.
QString loggable(const QUrl &url)
{
    // Quoted, so that an empty address is still visible in the log.
    return QLatin1Char('"') + url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
           + QLatin1Char('"');
}

void endReply(QNetworkReply *reply, const QString &what, int error, const QString &why)
{
    // A reply that has already finished is left alone, so a guard that fires late neither logs
    // anything nor changes the error.
    if (reply->isFinished())
        return;
    writeLog(QStringLiteral("%1 from %2 ended: %3").arg(what, loggable(reply->url()), why));
    // Set before abort, which finishes the reply and may run its finished handlers at once; the
    // stored code is what errorOf reports.
    reply->setProperty(guardErrorProperty, error);
    reply->abort();
}

// The setup's size in the feed: a whole positive number of bytes, else none (0).
qint64 sizeFrom(const QJsonValue &value)
{
    // A missing or non-numeric value reads as 0 and is refused; e.g. 1048576 passes, while 12.5
    // and -3 give 0.
    const double size = value.toDouble(0);
    if (size < 1 || size > 9007199254740992.0 || std::floor(size) != size)
        return 0;
    return qint64(size);
}

bool isRedirect(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 3xx answer counts as a redirect only when it names a target.
    return status >= 300 && status < 400
           && reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

AppGlobalVaribles *globals()
{
    return AppGlobalVaribles::Instance();
}

} // namespace

QString Updater::setupFolderPath()
{
    const QString temp = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
#ifdef Q_OS_UNIX
    // A fixed name in a folder all users share could be planted by anyone.
    return temp + QStringLiteral("/Pedalvault_2-") + QString::number(::geteuid());
#else
    return temp;
#endif
}

const QString Updater::fileInstallationPath = Updater::setupFolderPath() + QStringLiteral("/Pedalvault_2-setup.exe");

bool Updater::ensureSetupFolder()
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(setupFolderPath());
    // An existing entry is not an error here; the lstat below decides whether it can be used.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    // Accepted only as a real folder, not a link, owned by this user and with no permission bits
    // for group or others; e.g. mode 0700 passes and 0755 fails.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
#else
    return QFileInfo(setupFolderPath()).isDir();
#endif
}

void Updater::removeLeftoverSetup()
{
    // Nothing is removed when the folder fails the check.
    if (ensureSetupFolder())
        QFile::remove(fileInstallationPath);
}

bool Updater::isCredentialOrigin(const QUrl &url)
{
    // Compares with the feed address from the application state, not with m_feedUrl.
    return isCredentialOrigin(url, QUrl(globals()->urlDistInfo()));
}

bool Updater::isCredentialOrigin(const QUrl &url, const QUrl &feed)
{
    return isSecureAddress(url) && isSecureAddress(feed) && url.host() == feed.host()
           && url.port(443) == feed.port(443);
}

bool Updater::isSecureAddress(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

void Updater::setStallTimeoutForTest(int ms)
{
    stallTimeoutForTest = ms;
}

void Updater::setCheckTimeLimitForTest(int ms)
{
    checkTimeLimitForTest = ms;
}

void Updater::setFeedUrlForTest(const QUrl &url)
{
    feedUrlForTest = url;
}

Updater::Updater(QObject *parent)
    : QObject(parent)
{
    const AppGlobalVaribles *state = globals();
    const QString credential = state->settingString(QStringLiteral("main/updateCredential"));
    // The credential setting is Base64-encoded into a Basic authorization value.
    m_authorization = QByteArray("Basic ") + credential.toLocal8Bit().toBase64();
    // A feed address set by a test replaces the configured one.
    m_feedUrl = feedUrlForTest.isEmpty() ? QUrl(state->urlDistInfo()) : feedUrlForTest;
    m_language = state->translatorName();
    m_os = state->os();
    m_architecture = state->appArchitecture();
    m_versionLabel = state->appVersionLabel();
    m_versionBuild = state->appVersionBuild();
    // The build the user chose to skip; 0 when there is none.
    m_skippedBuild = state->settingInt(QStringLiteral("main/skipUpdateBuildNumber"), 0);
    m_fileHash = state->fileHash();
    m_fileSize = state->fileSize();
    m_stallTimeoutMs = stallTimeoutForTest > 0 ? stallTimeoutForTest : defaultStallTimeoutMs;
    m_checkTimeLimitMs = checkTimeLimitForTest > 0 ? checkTimeLimitForTest : defaultCheckTimeLimitMs;
    m_setupArguments = QStringList{QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                                   QStringLiteral("/NORESTART"), QStringLiteral("/FORCECLOSEAPPLICATIONS"),
                                   QStringLiteral("/MERGETASKS=!desktopicon")};
}

Updater::~Updater()
{
    // A download still running when the updater goes: drop what it wrote.
    if (m_file != nullptr) {
        // remove closes the file before deleting it.
        m_file->remove();
        delete m_file;
    }
}

QNetworkRequest Updater::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    // With the manual policy each redirect comes back as a reply, so followRedirect decides where
    // the download goes next.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The credential goes only to the feed's own https host and port.
    if (isCredentialOrigin(url, m_feedUrl))
        request.setRawHeader(QByteArrayLiteral("Authorization"), m_authorization);
    return request;
}

void Updater::offerNothing()
{
    reportCheck(QString(), QString());
}

void Updater::reportCheck(const QString &version, const QString &url)
{
    // The clock is stopped on every call, repeats included.
    if (m_checkClock != nullptr)
        m_checkClock->stop();
    // A late notes reply, or the timeout that follows a report, is dropped here.
    if (m_checkReported)
        return;
    m_checkReported = true;
    emit checkingResultSignal(version, url);
}

void Updater::startCheckClock()
{
    // Created once and reused by every check.
    if (m_checkClock == nullptr) {
        m_checkClock = new QTimer(this);
        m_checkClock->setSingleShot(true);
        m_checkClock->setInterval(m_checkTimeLimitMs);
        connect(m_checkClock, &QTimer::timeout, this, &Updater::endCheckOnTime);
    }
    // Each check starts with cleared flags and the full time limit.
    m_checkTimedOut = false;
    m_checkReported = false;
    m_checkClock->start();
}

void Updater::startCheckRequest(QNetworkAccessManager *manager, const QUrl &url, const QString &what)
{
    m_checkReplyWhat = what;
    // The feed request and the notes request share this one slot, so the clock only ever ends the
    // request that is running.
    m_checkReply = manager->get(request(url));
    // The body is parsed whole, so it is capped at maxDocumentBytes.
    guard(m_checkReply, what, maxDocumentBytes, true);
}

void Updater::endCheckOnTime()
{
    m_checkTimedOut = true;
    // When no request is running, e.g. it already failed, there is nothing to abort, so the check
    // reports nothing now.
    if (m_checkReply.isNull() || m_checkReply->isFinished()) {
        offerNothing();
        return;
    }
    // Its handler ends the check.
    endReply(m_checkReply, m_checkReplyWhat, QNetworkReply::TimeoutError,
             QStringLiteral("the check took more than %1 ms").arg(m_checkTimeLimitMs));
}

bool Updater::isReadable(QNetworkReply *reply, const QString &what)
{
    // This includes the guard's aborts, which leave an error on the reply.
    if (reply->error() != QNetworkReply::NoError)
        return false;
    // Redirects are not followed: neither their body nor that of any other
    // answer than 200 is what was asked for.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 200)
        return true;
    writeLog(QStringLiteral("%1 from %2 not read: the server answered %3").arg(what, loggable(reply->url())).arg(status));
    return false;
}

void Updater::guard(QNetworkReply *reply, const QString &what, qint64 maxBytes, bool keptWhole)
{
    // Parented to the reply, so the timer goes when the reply does.
    auto *stall = new QTimer(reply);
    stall->setSingleShot(true);
    stall->setInterval(m_stallTimeoutMs);
    // The reply is the context, so this lambda never runs after the reply is gone.
    connect(stall, &QTimer::timeout, reply, [reply, what, ms = m_stallTimeoutMs]() {
        endReply(reply, what, QNetworkReply::TimeoutError, QStringLiteral("no data for %1 ms").arg(ms));
    });
    connect(reply, &QNetworkReply::finished, stall, &QTimer::stop);
    // Headers restart the stall clock. A redirect that announces a large body is let through,
    // since that body is thrown away.
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, what, maxBytes, stall]() {
        stall->start();
        // 0 when no length is announced, which never passes the limit.
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        // A negative maxBytes turns the size limit off, as the download does when the feed gave no
        // size.
        if (maxBytes >= 0 && announced > maxBytes && !isRedirect(reply))
            endReply(reply, what, QNetworkReply::UnknownContentError,
                     QStringLiteral("it announces %1 bytes, more than %2").arg(announced).arg(maxBytes));
    });
    connect(reply, &QNetworkReply::readyRead, reply, [reply, what, maxBytes, keptWhole, stall]() {
        stall->start();
        // Only bodies kept whole are checked against their buffered size; the download is read out
        // as it arrives, and readyRead counts it.
        if (keptWhole && maxBytes >= 0 && reply->bytesAvailable() > maxBytes)
            endReply(reply, what, QNetworkReply::UnknownContentError,
                     QStringLiteral("more than %1 bytes").arg(maxBytes));
    });
    // Qt stops reading from the network once the reply holds this much.
    if (keptWhole && maxBytes >= 0)
        reply->setReadBufferSize(maxBytes + 1);
    // Started at once, so a server that never answers is ended too.
    stall->start();
}

int Updater::errorOf(const QNetworkReply *reply)
{
    const QVariant guardError = reply->property(guardErrorProperty);
    // The guard's code takes the place of the reply's own, which after an abort would only say the
    // reply was cancelled.
    return guardError.isValid() ? guardError.toInt() : int(reply->error());
}

// ---------------------------------------------------------------------------
// Check

void Updater::check(bool isManualCheck)
{
    m_isManualCheck = isManualCheck;
    // Started before the address check, so even the early answer goes through reportCheck with
    // cleared flags.
    startCheckClock();
    // An installation that names no site, or one that is not https, has no
    // feed to ask: the answer is the same as for an unreachable one.
    if (!isSecureAddress(m_feedUrl)) {
        writeLog(QStringLiteral("no update check: the feed address %1 is not an https address").arg(loggable(m_feedUrl)));
        offerNothing();
        return;
    }
    // Created once; its finished signal brings every feed reply to getResult.
    if (m_manager == nullptr) {
        m_manager = new QNetworkAccessManager(this);
        connect(m_manager, &QNetworkAccessManager::finished, this, &Updater::getResult);
    }
    startCheckRequest(m_manager, m_feedUrl, QStringLiteral("the update feed"));
}

void Updater::getResult(QNetworkReply *reply)
{
    reply->deleteLater();
    if (!isReadable(reply, QStringLiteral("the update feed"))) {
        offerNothing();
        return;
    }
    // A body that is not a JSON object gives an empty object, so every field below reads as empty
    // or 0.
    const QJsonObject feed = QJsonDocument::fromJson(reply->readAll()).object();
    const QString url = feed.value(QStringLiteral("url")).toString();
    const QString versionFull = feed.value(QStringLiteral("versionFull")).toString();
    const QString os = feed.value(QStringLiteral("os")).toString();
    const QString architecture = feed.value(QStringLiteral("architecture")).toString();
    const QString versionLabel = feed.value(QStringLiteral("versionLabel")).toString();
    const int versionBuild = feed.value(QStringLiteral("versionBuild")).toInt();

    // The notes follow the UI language: Russian, Chinese, and English for any other.
    if (m_language == QLatin1String("ru_RU"))
        m_releaseNotesUrl = feed.value(QStringLiteral("releaseNotesUrlRu")).toString();
    else if (m_language == QLatin1String("zh_CN"))
        m_releaseNotesUrl = feed.value(QStringLiteral("releaseNotesUrlCn")).toString();
    else
        m_releaseNotesUrl = feed.value(QStringLiteral("releaseNotesUrlEn")).toString();

    // Only a build for this system, architecture and version label is considered.
    if (os != m_os || architecture != m_architecture || versionLabel != m_versionLabel) {
        offerNothing();
        return;
    }

    const QString hash = feed.value(QStringLiteral("hashSha256")).toString();
    const qint64 size = sizeFrom(feed.value(QStringLiteral("fileSize")));
    // The hash and the size are set in the application state on its own thread, even when no
    // update ends up being offered.
    GuiThread::call(globals(), [hash, size]() {
        globals()->setFileHash(hash);
        globals()->setFileSize(size);
    });

    // Offered only when the feed's build is newer; e.g. ours 41 and the feed's 42 goes on, while
    // the feed's 41 does not.
    if (!(m_versionBuild < versionBuild)) {
        offerNothing();
        return;
    }
    // A skipped build is offered only on a manual check; e.g. skipped 42 and the feed's 42 gives
    // nothing on an automatic check.
    if (!(m_skippedBuild < versionBuild) && !m_isManualCheck) {
        offerNothing();
        return;
    }

    // The version text offered is read back from the state after it has been set.
    m_offeredVersion = GuiThread::call(globals(), [versionFull, versionBuild]() {
        globals()->setNewVersion(versionFull);
        globals()->setNewAppVersionBuild(versionBuild);
        return globals()->newVersion();
    });
    m_downloadUrl = url;
    // The result is reported once the notes have arrived or failed.
    getReleaseNotes();
}

void Updater::getReleaseNotes()
{
    // Notes not fetched are notes unreachable: the update is still offered.
    const QUrl url(m_releaseNotesUrl);
    if (!isSecureAddress(url)) {
        writeLog(QStringLiteral("release notes not fetched: %1 is not an https address").arg(loggable(url)));
        reportCheck(m_offeredVersion, m_downloadUrl);
        return;
    }
    if (m_releaseNotesManager == nullptr) {
        m_releaseNotesManager = new QNetworkAccessManager(this);
        connect(m_releaseNotesManager, &QNetworkAccessManager::finished, this, &Updater::getResultReleseNotes);
    }
    startCheckRequest(m_releaseNotesManager, url, QStringLiteral("the release notes"));
}

void Updater::getResultReleseNotes(QNetworkReply *reply)
{
    reply->deleteLater();
    // When the time limit aborted the notes reply, the check offers nothing, even though an update
    // was found.
    if (m_checkTimedOut) {
        offerNothing();
        return;
    }
    if (isReadable(reply, QStringLiteral("the release notes"))) {
        QByteArray body = reply->readAll();
        // The text stops at the first NUL byte.
        const int zero = body.indexOf('\0');
        if (zero >= 0)
            body.truncate(zero);
        const QString notes = QString::fromUtf8(body);
        GuiThread::call(globals(), [notes]() { globals()->setReleaseNotes(notes); });
    }
    // Reported whether or not the notes could be read.
    reportCheck(m_offeredVersion, m_downloadUrl);
}

// ---------------------------------------------------------------------------
// Download

void Updater::update(QString url)
{
    if (url.isEmpty()) {
        emit updateError(tr("URL is emtpy"));
        return;
    }
    if (!isSecureAddress(QUrl(url))) {
        writeLog(QStringLiteral("setup not downloaded: %1 is not an https address").arg(loggable(QUrl(url))));
        emit updateError(tr("Download error: the address of the setup is not an https address"));
        return;
    }
    if (m_manager == nullptr)
        m_manager = new QNetworkAccessManager(this);
    // UniqueConnection keeps repeated updates from connecting twice. When check created the
    // manager, feed replies also come here, and reply drops them.
    connect(m_manager, &QNetworkAccessManager::finished, this, &Updater::reply, Qt::UniqueConnection);

    // A second request never writes into the file of the first: that one is
    // dropped without a word, and the file starts again empty.
    dropDownload();
    // Outside the private folder nothing is written; the setup check then
    // finds no file. Truncated, so no tail of an older file stays behind;
    // unbuffered, so the partial file holds what has arrived.
    if (ensureSetupFolder()) {
        m_file = new QFile(fileInstallationPath);
        // When the file cannot be opened, the download still runs and writes nothing, and runSetup
        // then reports the file as not found.
        if (!m_file->open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered)) {
            delete m_file;
            m_file = nullptr;
        }
    }
    // Every download starts with the full number of hops and a count of zero.
    m_redirectsLeft = maxRedirects;
    m_received = 0;
    startDownloadRequest(QUrl(url));
}

void Updater::dropDownload()
{
    if (m_download != nullptr) {
        QNetworkReply *download = m_download;
        // Cleared first, so the manager's finished signal for this reply is dropped by reply. The
        // direct connections are cut before the abort.
        m_download = nullptr;
        disconnect(download, nullptr, this, nullptr);
        download->abort();
        download->deleteLater();
    }
    if (m_file != nullptr) {
        m_file->close();
        m_file->remove();
        delete m_file;
        m_file = nullptr;
    }
}

void Updater::startDownloadRequest(const QUrl &url)
{
    QNetworkReply *download = m_manager->get(request(url));
    // Each hop replaces the reply the updater follows.
    m_download = download;
    connect(download, &QNetworkReply::readyRead, this, &Updater::readyRead);
    // When the feed gave no size there is no cap (-1). The body is not kept whole, since readyRead
    // empties it as it comes.
    guard(download, QStringLiteral("the setup download"), m_fileSize > 0 ? m_fileSize : -1, false);
    connect(download, &QNetworkReply::downloadProgress, this, [this, download](qint64 received, qint64 total) {
        // The progress of a redirect hop is not shown.
        if (!isRedirect(download))
            emit updateDownloadProgress(received, total);
    });
}

void Updater::readyRead()
{
    if (m_download == nullptr)
        return;
    // Read even for a redirect, so its body does not stay in the buffer.
    const QByteArray data = m_download->readAll();
    // The body of a redirect is no part of the setup.
    if (isRedirect(m_download))
        return;
    m_received += data.size();
    // The running total is checked as well, since a server can send more than it announced; e.g.
    // the feed's 1000 against 1200 received ends the reply.
    if (m_fileSize > 0 && m_received > m_fileSize) {
        endReply(m_download, QStringLiteral("the setup download"), QNetworkReply::UnknownContentError,
                 QStringLiteral("more than the feed's %1 bytes").arg(m_fileSize));
        return;
    }
    // Without a file the data is read and dropped.
    if (m_file != nullptr)
        m_file->write(data);
}

void Updater::reply(QNetworkReply *reply)
{
    // Feed replies from a shared manager, and downloads dropped earlier, also arrive here and are
    // only deleted.
    if (reply != m_download) {
        reply->deleteLater();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        // A guard's abort reports the guard's code, not the cancellation.
        endDownloadWithError(reply, errorOf(reply));
        return;
    }
    if (isRedirect(reply)) {
        followRedirect(reply);
        return;
    }
    if (m_file != nullptr) {
        // Data still buffered is written before the file is closed.
        m_file->write(reply->readAll());
        m_file->flush();
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    m_download = nullptr;
    reply->deleteLater();
    emit endUpdateSignal(tr("Download completed"));
    // The setup runs as soon as the download completes.
    runSetup();
}

// Follows a redirect to another https address only, building each hop's
// request anew, so the credential only travels to the feed's own host.
bool Updater::followRedirect(QNetworkReply *reply)
{
    const QUrl from = reply->url();
    const QUrl target = from.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    const QString scheme = target.scheme();
    // With 50 allowed, the 51st redirect of one download ends it.
    if (--m_redirectsLeft < 0) {
        endDownloadWithError(reply, QNetworkReply::TooManyRedirectsError);
        return false;
    }
    if (!isSecureAddress(target)) {
        writeLog(QStringLiteral("setup download not redirected from %1 to %2: not an https address")
                     .arg(loggable(from), loggable(target)));
        // A hop from https to http is reported as an insecure redirect, and any other scheme as
        // unknown.
        endDownloadWithError(reply, scheme == QLatin1String("http") ? QNetworkReply::InsecureRedirectError
                                                                     : QNetworkReply::ProtocolUnknownError);
        return false;
    }
    // startDownloadRequest makes the new hop the followed download.
    reply->deleteLater();
    startDownloadRequest(target);
    return true;
}

void Updater::endDownloadWithError(QNetworkReply *reply, int errorCode)
{
    // The partial file is removed after the error has been reported.
    emit endUpdateSignal(tr("Download error: code - %1").arg(errorCode));
    if (m_file != nullptr) {
        m_file->close();
        m_file->remove();
        delete m_file;
        m_file = nullptr;
    }
    m_download = nullptr;
    reply->deleteLater();
}

void Updater::cancelUpdate()
{
    // The abort finishes the reply, and its error ends the download through reply, which removes
    // the partial file.
    if (m_download != nullptr)
        m_download->abort();
    emit endUpdateSignal(tr("Download canceled"));
}

// ---------------------------------------------------------------------------
// Setup

void Updater::runSetup()
{
    const QFileInfo info(fileInstallationPath);
    // The folder is checked again, and the setup must be a plain file, not a link, before it is
    // hashed or run.
    if (!ensureSetupFolder() || !info.exists() || info.isSymLink() || !info.isFile()) {
        emit updateError(tr("Download error: setup file not found"));
        return;
    }
    QFile file(fileInstallationPath);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    // The whole file is hashed by reading it through; a failed read is reported as a missing file.
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file)) {
        emit updateError(tr("Download error: setup file not found"));
        return;
    }
    file.close();
    // Compared as lowercase hex, which is what toHex gives, so the feed's hash must match it
    // exactly.
    if (QString::fromLatin1(digest.result().toHex()) != m_fileHash) {
        emit updateError(tr("Download error: hash mismatch"));
        return;
    }
    // Started as a separate process, so it can outlive this program.
    if (!QProcess::startDetached(fileInstallationPath, m_setupArguments)) {
        emit updateError(tr("Download error: setup could not be started"));
        return;
    }
    emit endRunSetupSignal();
}
