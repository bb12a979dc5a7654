#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QTimer;

// Checks the update feed, fetches the release notes, downloads the setup and
// starts it once its SHA-256 digest matches the feed's. A worker: each check,
// download or setup run gets its own Updater on its own thread (ThreadManager).
class Updater : public QObject
{
    Q_OBJECT

public:
    explicit Updater(QObject *parent = nullptr);
    ~Updater() override;

    // Where the setup is downloaded to and started from. The folder is private
    // to the user (the temporary folder is shared by all users on Unix).
    static const QString fileInstallationPath;
    static QString setupFolderPath();
    // Creates the setup folder with owner-only rights, or checks an existing
    // one: a real folder (no link), owned by us, closed to everyone else.
    static bool ensureSetupFolder();
    // Removes a setup left by an earlier update; a missing file is fine.
    static void removeLeftoverSetup();
    // The credential goes to the feed's own scheme, host and port over HTTPS
    // only: never to another host, also not on a redirect.
    static bool isCredentialOrigin(const QUrl &url);
    static bool isCredentialOrigin(const QUrl &url, const QUrl &feed);
    // The feed, the release notes and the setup are fetched from https
    // addresses with a host only; any other address is refused unasked.
    static bool isSecureAddress(const QUrl &url);

    // The feed and the release notes are read whole into memory: a body past
    // this ends their reply at once.
    static constexpr qint64 maxDocumentBytes = 1024 * 1024;
    // A transfer that gets no byte for this long ends as failed.
    static constexpr int defaultStallTimeoutMs = 30000;
    // Tests only: the stall time of the updaters made from here on (0: the default).
    static void setStallTimeoutForTest(int ms);
    // A check, the feed and the notes together, that has not ended by then
    // ends with nothing offered, however steadily the bytes come.
    static constexpr int defaultCheckTimeLimitMs = 60000;
    // Tests only: the check's time limit of the updaters made from here on (0: the default).
    static void setCheckTimeLimitForTest(int ms);
    // Tests only: the feed address of the updaters made from here on (empty:
    // the installation's).
    static void setFeedUrlForTest(const QUrl &url);

public slots:
    void check(bool isManualCheck);
    void update(QString url);
    void cancelUpdate();
    void runSetup();

signals:
    void checkingResultSignal(QString checkingResult, QString url);
    void updateDownloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void endUpdateSignal(QString result);
    void endRunSetupSignal();
    void updateError(QString errorMessage);

private slots:
    void getResult(QNetworkReply *reply);
    void getResultReleseNotes(QNetworkReply *reply);
    void readyRead();
    void reply(QNetworkReply *reply);

private:
    QNetworkRequest request(const QUrl &url) const;
    void getReleaseNotes();
    // Ends a running download and removes what it wrote, reporting nothing.
    void dropDownload();
    void startDownloadRequest(const QUrl &url);
    bool followRedirect(QNetworkReply *reply);
    void endDownloadWithError(QNetworkReply *reply, int errorCode);
    void offerNothing();
    // Every end of a check goes through here: its clock stops.
    void reportCheck(const QString &version, const QString &url);
    void startCheckClock();
    // Sends a request of the check under the check's clock.
    void startCheckRequest(QNetworkAccessManager *manager, const QUrl &url, const QString &what);
    void endCheckOnTime();
    // The feed and the notes are read from a 200 answer only.
    static bool isReadable(QNetworkReply *reply, const QString &what);
    // Ends the reply when it gets no byte for the stall time, or when its
    // body passes maxBytes (-1: no bound); keptWhole: the body stays in the
    // reply until it ends (else it is read as it comes and counted there).
    void guard(QNetworkReply *reply, const QString &what, qint64 maxBytes, bool keptWhole);
    // The error a reply ended with: the guard's reason where it ended it.
    static int errorOf(const QNetworkReply *reply);

    QNetworkAccessManager *m_manager = nullptr;
    QFile *m_file = nullptr;
    QNetworkReply *m_download = nullptr;
    QString m_releaseNotesUrl;
    QNetworkAccessManager *m_releaseNotesManager = nullptr;
    QByteArray m_authorization;
    QStringList m_setupArguments;
    QString m_downloadUrl;
    bool m_isManualCheck = false;
    // What the updater reads of the application state and its settings, taken
    // when it is made, on the GUI thread: its own thread reads none of them.
    QUrl m_feedUrl;
    QString m_language;
    QString m_os;
    QString m_architecture;
    QString m_versionLabel;
    int m_versionBuild = 0;
    int m_skippedBuild = 0;
    QString m_fileHash;
    // Size of the setup as the feed gave it; 0: not given, no bound.
    qint64 m_fileSize = 0;
    // Bytes of the setup received by the running download.
    qint64 m_received = 0;
    int m_stallTimeoutMs = defaultStallTimeoutMs;
    int m_checkTimeLimitMs = defaultCheckTimeLimitMs;
    QTimer *m_checkClock = nullptr;
    // The feed's or the notes' reply while it runs, and what the log calls it.
    QPointer<QNetworkReply> m_checkReply;
    QString m_checkReplyWhat;
    bool m_checkTimedOut = false;
    // A check reports its result once.
    bool m_checkReported = false;
    // The version offered by this check, as it was handed to the GUI thread.
    QString m_offeredVersion;
    // Redirects of the download are followed here, hop by hop, so that the
    // credential can be left off a hop to another host.
    int m_redirectsLeft = 0;
};
