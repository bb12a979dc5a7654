#include "updater.h"

#include "appglobalvaribles.h"
#include "guithread.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// As many hops as Qt's own redirect handling allows.
constexpr int maxRedirects = 50;

bool isRedirect(const QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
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
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
#else
    return QFileInfo(setupFolderPath()).isDir();
#endif
}

void Updater::removeLeftoverSetup()
{
    if (ensureSetupFolder())
        QFile::remove(fileInstallationPath);
}

bool Updater::isCredentialOrigin(const QUrl &url)
{
    return isCredentialOrigin(url, QUrl(globals()->urlDistInfo()));
}

bool Updater::isCredentialOrigin(const QUrl &url, const QUrl &feed)
{
    const QString https = QStringLiteral("https");
    return url.isValid() && feed.isValid() && url.scheme() == https && feed.scheme() == https
           && !url.host().isEmpty() && url.host() == feed.host() && url.port(443) == feed.port(443);
}

Updater::Updater(QObject *parent)
    : QObject(parent)
{
    const AppGlobalVaribles *state = globals();
    const QString credential = state->settingString(QStringLiteral("main/updateCredential"));
    m_authorization = QByteArray("Basic ") + credential.toLocal8Bit().toBase64();
    m_feedUrl = QUrl(state->urlDistInfo());
    m_language = state->translatorName();
    m_os = state->os();
    m_architecture = state->appArchitecture();
    m_versionLabel = state->appVersionLabel();
    m_versionBuild = state->appVersionBuild();
    m_skippedBuild = state->settingInt(QStringLiteral("main/skipUpdateBuildNumber"), 0);
    m_fileHash = state->fileHash();
    m_setupArguments = QStringList{QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
                                   QStringLiteral("/NORESTART"), QStringLiteral("/FORCECLOSEAPPLICATIONS"),
                                   QStringLiteral("/MERGETASKS=!desktopicon")};
}

Updater::~Updater()
{
    // A download still running when the updater goes: drop what it wrote.
    if (m_file != nullptr) {
        m_file->remove();
        delete m_file;
    }
}

QNetworkRequest Updater::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (isCredentialOrigin(url, m_feedUrl))
        request.setRawHeader(QByteArrayLiteral("Authorization"), m_authorization);
    return request;
}

void Updater::offerNothing()
{
    emit checkingResultSignal(QString(), QString());
}

// ---------------------------------------------------------------------------
// Check

void Updater::check(bool isManualCheck)
{
    m_isManualCheck = isManualCheck;
    // An installation that names no site has no feed to ask: the answer is
    // the same as for an unreachable one, without loading the network stack.
    const QUrl &feed = m_feedUrl;
    if (feed.host().isEmpty() || (feed.scheme() != QLatin1String("https") && feed.scheme() != QLatin1String("http"))) {
        offerNothing();
        return;
    }
    if (m_manager == nullptr) {
        m_manager = new QNetworkAccessManager(this);
        connect(m_manager, &QNetworkAccessManager::finished, this, &Updater::getResult);
    }
    m_manager->get(request(feed));
}

void Updater::getResult(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        offerNothing();
        return;
    }
    const QJsonObject feed = QJsonDocument::fromJson(reply->readAll()).object();
    const QString url = feed.value(QStringLiteral("url")).toString();
    const QString versionFull = feed.value(QStringLiteral("versionFull")).toString();
    const QString os = feed.value(QStringLiteral("os")).toString();
    const QString architecture = feed.value(QStringLiteral("architecture")).toString();
    const QString versionLabel = feed.value(QStringLiteral("versionLabel")).toString();
    const int versionBuild = feed.value(QStringLiteral("versionBuild")).toInt();

    if (m_language == QLatin1String("ru_RU"))
        m_releaseNotesUrl = feed.value(QStringLiteral("releaseNotesUrlRu")).toString();
    else if (m_language == QLatin1String("zh_CN"))
        m_releaseNotesUrl = feed.value(QStringLiteral("releaseNotesUrlCn")).toString();
    else
        m_releaseNotesUrl = feed.value(QStringLiteral("releaseNotesUrlEn")).toString();

    if (os != m_os || architecture != m_architecture || versionLabel != m_versionLabel) {
        offerNothing();
        return;
    }

    const QString hash = feed.value(QStringLiteral("hashSha256")).toString();
    GuiThread::call(globals(), [hash]() { globals()->setFileHash(hash); });

    if (!(m_versionBuild < versionBuild)) {
        offerNothing();
        return;
    }
    if (!(m_skippedBuild < versionBuild) && !m_isManualCheck) {
        offerNothing();
        return;
    }

    m_offeredVersion = GuiThread::call(globals(), [versionFull, versionBuild]() {
        globals()->setNewVersion(versionFull);
        globals()->setNewAppVersionBuild(versionBuild);
        return globals()->newVersion();
    });
    m_downloadUrl = url;
    getReleaseNotes();
}

void Updater::getReleaseNotes()
{
    if (m_releaseNotesManager == nullptr) {
        m_releaseNotesManager = new QNetworkAccessManager(this);
        connect(m_releaseNotesManager, &QNetworkAccessManager::finished, this, &Updater::getResultReleseNotes);
    }
    m_releaseNotesManager->get(request(QUrl(m_releaseNotesUrl)));
}

void Updater::getResultReleseNotes(QNetworkReply *reply)
{
    if (reply->error() == QNetworkReply::NoError) {
        QByteArray body = reply->readAll();
        const int zero = body.indexOf('\0');
        if (zero >= 0)
            body.truncate(zero);
        const QString notes = QString::fromUtf8(body);
        GuiThread::call(globals(), [notes]() { globals()->setReleaseNotes(notes); });
    }
    emit checkingResultSignal(m_offeredVersion, m_downloadUrl);
    reply->deleteLater();
}

// ---------------------------------------------------------------------------
// Download

void Updater::update(QString url)
{
    if (url.isEmpty()) {
        emit updateError(tr("URL is emtpy"));
        return;
    }
    if (m_manager == nullptr)
        m_manager = new QNetworkAccessManager(this);
    connect(m_manager, &QNetworkAccessManager::finished, this, &Updater::reply, Qt::UniqueConnection);

    // A second request never writes into the file of the first: that one is
    // dropped without a word, and the file starts again empty.
    dropDownload();
    // Outside the private folder nothing is written; the setup check then
    // finds no file. Truncated, so no tail of an older file stays behind.
    if (ensureSetupFolder()) {
        m_file = new QFile(fileInstallationPath);
        if (!m_file->open(QIODevice::ReadWrite | QIODevice::Truncate)) {
            delete m_file;
            m_file = nullptr;
        }
    }
    m_redirectsLeft = maxRedirects;
    startDownloadRequest(QUrl(url));
}

void Updater::dropDownload()
{
    if (m_download != nullptr) {
        QNetworkReply *download = m_download;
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
    m_download = download;
    connect(download, &QNetworkReply::readyRead, this, &Updater::readyRead);
    connect(download, &QNetworkReply::downloadProgress, this, [this, download](qint64 received, qint64 total) {
        if (!isRedirect(download))
            emit updateDownloadProgress(received, total);
    });
}

void Updater::readyRead()
{
    if (m_download == nullptr)
        return;
    const QByteArray data = m_download->readAll();
    // The body of a redirect is no part of the setup.
    if (m_file != nullptr && !isRedirect(m_download))
        m_file->write(data);
}

void Updater::reply(QNetworkReply *reply)
{
    if (reply != m_download) {
        reply->deleteLater();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        endDownloadWithError(reply, reply->error());
        return;
    }
    if (isRedirect(reply)) {
        followRedirect(reply);
        return;
    }
    if (m_file != nullptr) {
        m_file->write(reply->readAll());
        m_file->flush();
        m_file->close();
        delete m_file;
        m_file = nullptr;
    }
    m_download = nullptr;
    reply->deleteLater();
    emit endUpdateSignal(tr("Download completed"));
    runSetup();
}

// Follows a redirect as Qt's no-less-safe policy would (never from HTTPS to
// plain HTTP), but builds each hop's request anew, so the credential only
// travels to the feed's own host.
bool Updater::followRedirect(QNetworkReply *reply)
{
    const QUrl from = reply->url();
    const QUrl target = from.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
    const QString scheme = target.scheme();
    if (--m_redirectsLeft < 0) {
        endDownloadWithError(reply, QNetworkReply::TooManyRedirectsError);
        return false;
    }
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http")) {
        endDownloadWithError(reply, QNetworkReply::ProtocolUnknownError);
        return false;
    }
    if (from.scheme() == QLatin1String("https") && scheme != QLatin1String("https")) {
        endDownloadWithError(reply, QNetworkReply::InsecureRedirectError);
        return false;
    }
    reply->deleteLater();
    startDownloadRequest(target);
    return true;
}

void Updater::endDownloadWithError(QNetworkReply *reply, int errorCode)
{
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
    if (m_download != nullptr)
        m_download->abort();
    emit endUpdateSignal(tr("Download canceled"));
}

// ---------------------------------------------------------------------------
// Setup

void Updater::runSetup()
{
    const QFileInfo info(fileInstallationPath);
    if (!ensureSetupFolder() || !info.exists() || info.isSymLink() || !info.isFile()) {
        emit updateError(tr("Download error: setup file not found"));
        return;
    }
    QFile file(fileInstallationPath);
    QCryptographicHash digest(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file)) {
        emit updateError(tr("Download error: setup file not found"));
        return;
    }
    file.close();
    if (QString::fromLatin1(digest.result().toHex()) != m_fileHash) {
        emit updateError(tr("Download error: hash mismatch"));
        return;
    }
    if (!QProcess::startDetached(fileInstallationPath, m_setupArguments)) {
        emit updateError(tr("Download error: setup could not be started"));
        return;
    }
    emit endRunSetupSignal();
}
