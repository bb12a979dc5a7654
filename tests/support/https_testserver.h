#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

// A small HTTP/1.1 server for tests, over TLS (certificate and key given) or
// plain. It answers GET requests from a table of routes, one request per
// connection, and records every request it received.
class HttpsTestServer : public QTcpServer
{
    Q_OBJECT

public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Answers 401 unless the request carries the server's expected
        // Authorization value.
        bool needsAuthorization = false;
        // -1: the whole body. Otherwise that many body bytes are sent, as many
        // again 200 ms later, and the connection is then held open (a stalled
        // download).
        int sendBytes = -1;
        // Nothing at all is sent; the connection is held open.
        bool hold = false;
        // The body never ends: it is sent as fast as the client takes it,
        // until the client closes the connection (or endlessCapBytes).
        bool endless = false;
        // The Content-Length announced: -1 the body's own, -2 none.
        qint64 contentLength = -1;
        // > 0: a slow sender. The body goes in pieces of this many bytes,
        // pieceGapMs apart, and the connection closes after the last; a
        // client that closes first gets no more.
        int pieceBytes = 0;
        int pieceGapMs = 0;
    };

    struct Request
    {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray raw;
    };

    // Plain HTTP when the certificate is null.
    explicit HttpsTestServer(const QSslCertificate &certificate = QSslCertificate(),
                             const QSslKey &key = QSslKey(), QObject *parent = nullptr);

    bool listenOn(const QHostAddress &address);
    // Scheme, address and port, e.g. "https://127.0.0.1:40001".
    QString origin() const;
    QString origin(const QString &hostName) const;

    void setRoute(const QByteArray &path, const Route &route);
    void clearRoutes();
    void setExpectedAuthorization(const QByteArray &value) { m_expectedAuthorization = value; }

    QList<Request> requests() const { return m_requests; }
    QList<Request> requestsFor(const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }

    // Answers the requests held so far, each by the route its path has now.
    void answerHeld();

    // Endless answers whose client has not closed the connection yet, and
    // the bytes of body they have handed to the network in all.
    int endlessOpen() const { return m_endlessOpen; }
    qint64 endlessBytesSent() const { return m_endlessBytesSent; }
    // An endless body stops growing here, whatever the client does.
    static constexpr qint64 endlessCapBytes = 256 * 1024 * 1024;

    static Route ok(const QByteArray &body);
    static Route redirect(const QString &location, int status = 302);

    // Makes a self-signed certificate for 127.0.0.1, 127.0.0.2 and localhost
    // with the openssl tool, in folder.
    static bool makeCertificate(const QString &folder, QSslCertificate *certificate, QSslKey *key,
                                QString *error);
    // A TLS server on 127.0.0.1 with a new certificate (made in folder) that
    // the process's default TLS configuration trusts, reached without a
    // proxy. Null, with the reason in error, when it cannot be set up.
    static HttpsTestServer *startTrusted(const QString &folder, QObject *parent, QString *error);

signals:
    void requestReceived(QByteArray path);
    // A whole answer has just been handed to the network (not emitted for
    // held or stalled answers).
    void answered(QByteArray path);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void serve(QTcpSocket *socket, const QByteArray &head);
    void answer(QTcpSocket *socket, const Request &request);
    void sendEndless(QTcpSocket *socket, const QByteArray &head);
    void sendInPieces(QTcpSocket *socket, const QByteArray &head, const Route &route, const QByteArray &path);

    QSslCertificate m_certificate;
    QSslKey m_key;
    QHash<QByteArray, Route> m_routes;
    QByteArray m_expectedAuthorization;
    QList<Request> m_requests;
    QList<QPair<QPointer<QTcpSocket>, Request>> m_held;
    int m_endlessOpen = 0;
    qint64 m_endlessBytesSent = 0;
};
