/*
 * A small HTTP or HTTPS server on a local port for tests. Each connection is read until the end of
 * its request head, and the head is parsed into a Request that is recorded. The answer comes from
 * the route set for that exact path, or 404 where none is set. Routes can demand an exact
 * Authorization header, hold their answer until answerHeld(), send the body in timed pieces, stop
 * after a part, or stream without end. startTrusted() makes a certificate with openssl, adds it to
 * the process's default TLS configuration and turns off the application proxy. With a null
 * certificate the server speaks plain http, and origin() says so.
 */
#include "https_testserver.h"

#include <QFile>
#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>

#include <memory>

namespace {

QByteArray reasonPhrase(int status)
{
    // Only the phrase in the status line depends on this; any code not listed gets the word
    // "Status".
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

HttpsTestServer::HttpsTestServer(const QSslCertificate &certificate, const QSslKey &key, QObject *parent)
    : QTcpServer(parent)
    , m_certificate(certificate)
    , m_key(key)
{
}

bool HttpsTestServer::listenOn(const QHostAddress &address)
{
    // Port 0 lets the system pick a free port, which serverPort() then reports to origin().
    return listen(address, 0);
}

QString HttpsTestServer::origin() const
{
    return origin(serverAddress().toString());
}

QString HttpsTestServer::origin(const QString &hostName) const
{
    const QString scheme = m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https");
    return QStringLiteral("%1://%2:%3").arg(scheme, hostName).arg(serverPort());
}

void HttpsTestServer::setRoute(const QByteArray &path, const Route &route)
{
    // A second route for the same path replaces the first. The path must equal the request target
    // exactly, query included, because answer() looks it up by that key.
    m_routes.insert(path, route);
}

void HttpsTestServer::clearRoutes()
{
    m_routes.clear();
}

QList<HttpsTestServer::Request> HttpsTestServer::requestsFor(const QByteArray &path) const
{
    QList<Request> found;
    // Requests are kept in arrival order for the whole life of the server.
    for (const Request &request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

HttpsTestServer::Route HttpsTestServer::ok(const QByteArray &body)
{
    Route route;
    route.body = body;
    return route;
}

HttpsTestServer::Route HttpsTestServer::redirect(const QString &location, int status)
{
    Route route;
    route.status = status;
    route.body = "moved";
    // The caller chooses the status; the default for the status argument is set in the header.
    route.headers.append({QByteArrayLiteral("Location"), location.toUtf8()});
    return route;
}

void HttpsTestServer::incomingConnection(qintptr socketDescriptor)
{
    QTcpSocket *socket = nullptr;
    // A null certificate means plain TCP; otherwise TLS with the given certificate and key, and no
    // certificate asked of the client.
    if (m_certificate.isNull()) {
        socket = new QTcpSocket(this);
        socket->setSocketDescriptor(socketDescriptor);
    } else {
        auto *ssl = new QSslSocket(this);
        ssl->setSocketDescriptor(socketDescriptor);
        ssl->setLocalCertificate(m_certificate);
        ssl->setPrivateKey(m_key);
        ssl->setPeerVerifyMode(QSslSocket::VerifyNone);
        ssl->startServerEncryption();
        socket = ssl;
    }
    // One buffer per connection, freed when the connection ends.
    auto *buffer = new QByteArray;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer]() {
        buffer->append(socket->readAll());
        const int end = buffer->indexOf("\r\n\r\n");
        // The head ends at the first blank line. The "served" flag answers each connection once,
        // so a body or a second request on it is never parsed.
        if (end < 0 || socket->property("served").toBool())
            return;
        socket->setProperty("served", true);
        serve(socket, buffer->left(end));
    });
    connect(socket, &QTcpSocket::disconnected, this, [socket, buffer]() {
        delete buffer;
        socket->deleteLater();
    });
}

void HttpsTestServer::serve(QTcpSocket *socket, const QByteArray &head)
{
    // Splitting on '\n' leaves a trailing '\r' on each line, which trimmed() removes.
    const QList<QByteArray> lines = head.split('\n');
    Request request;
    request.raw = head;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
        // Lines with no colon, or with the colon first, are skipped. Names are lowercased so that
        // answer() finds "authorization" whatever case the client sent.
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    m_requests.append(request);
    emit requestReceived(request.path);
    answer(socket, request);
}

void HttpsTestServer::answerHeld()
{
    // The list is copied and cleared first, so an answer that is held again goes into m_held for
    // the next call rather than into this loop. The QPointer skips sockets that are already gone.
    const QList<QPair<QPointer<QTcpSocket>, Request>> held = m_held;
    m_held.clear();
    for (const auto &request : held) {
        if (!request.first.isNull())
            answer(request.first, request.second);
    }
}

void HttpsTestServer::answer(QTcpSocket *socket, const Request &request)
{
    Route route;
    route.status = 404;
    route.body = "not found";
    // Without a route for the path, the 404 set above stands.
    route = m_routes.value(request.path, route);
    // A wrong or missing Authorization header replaces the whole route, so hold, endless and piece
    // settings no longer apply.
    if (route.needsAuthorization && request.headers.value("authorization") != m_expectedAuthorization) {
        route = Route();
        route.status = 401;
        route.body = "no";
    }
    if (route.hold) {
        m_held.append({QPointer<QTcpSocket>(socket), request});
        return;
    }

    QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonPhrase(route.status) + "\r\n";
    for (const auto &header : qAsConst(route.headers))
        answer += header.first + ": " + header.second + "\r\n";
    answer += "Content-Type: application/octet-stream\r\n";
    // A contentLength of -1 means the real body size; any other negative value leaves the header
    // out, and any other value is sent as it stands.
    const qint64 length = route.contentLength == -1 ? route.body.size() : route.contentLength;
    if (length >= 0)
        answer += "Content-Length: " + QByteArray::number(length) + "\r\n";
    answer += "Connection: close\r\n\r\n";
    if (route.endless) {
        sendEndless(socket, answer);
        return;
    }
    if (route.pieceBytes > 0) {
        sendInPieces(socket, answer, route, request.path);
        return;
    }
    // For example, sendBytes 1000 with a 200000-byte body sends bytes 0 to 999 at once and bytes
    // 1000 to 1999 200 ms later, then leaves the connection open.
    if (route.sendBytes >= 0) {
        // Two parts, the second a little later (Qt reports progress at most
        // every 100 ms), then nothing more.
        socket->write(answer + route.body.left(route.sendBytes));
        const QByteArray second = route.body.mid(route.sendBytes, route.sendBytes);
        // With the socket as context, the write is dropped if the socket is deleted first.
        QTimer::singleShot(200, socket, [socket, second]() { socket->write(second); });
        return;
    }
    socket->write(answer + route.body);
    socket->flush();
    socket->disconnectFromHost();
    // Queued: a receiver may run a local event loop, which must not delete the
    // socket under the frames that are still reading from it.
    const QByteArray path = request.path;
    QMetaObject::invokeMethod(this, [this, path]() { emit answered(path); }, Qt::QueuedConnection);
}

// A little ahead of what the network takes, never more, so the bytes sent
// tell how much the client read before it closed (beside what the sockets of
// both ends hold). Past endlessCapBytes the connection is only held open: a
// client that reads on gets no more.
void HttpsTestServer::sendEndless(QTcpSocket *socket, const QByteArray &head)
{
    // Each chunk is 64 KiB.
    static const QByteArray chunk(64 * 1024, 'e');
    ++m_endlessOpen;
    socket->write(head);
    auto *ssl = qobject_cast<QSslSocket *>(socket);
    auto sent = std::make_shared<qint64>(0);
    auto fill = [this, socket, ssl, sent]() {
        const auto queued = [socket, ssl]() {
            return socket->bytesToWrite() + (ssl != nullptr ? ssl->encryptedBytesToWrite() : 0);
        };
        // At most about two chunks (128 KiB) are queued at a time, counting encrypted bytes still
        // waiting on a TLS socket. Writing stops for good once endlessCapBytes have been sent on
        // this connection.
        while (socket->state() == QAbstractSocket::ConnectedState && queued() < 2 * chunk.size()
               && *sent < endlessCapBytes) {
            socket->write(chunk);
            *sent += chunk.size();
            m_endlessBytesSent += chunk.size();
        }
    };
    // The buffer is refilled each time bytes leave, from either the plain or the encrypted side.
    connect(socket, &QTcpSocket::bytesWritten, this, fill);
    if (ssl != nullptr)
        connect(ssl, &QSslSocket::encryptedBytesWritten, this, fill);
    connect(socket, &QTcpSocket::disconnected, this, [this]() { --m_endlessOpen; });
    fill();
}

void HttpsTestServer::sendInPieces(QTcpSocket *socket, const QByteArray &head, const Route &route,
                                   const QByteArray &path)
{
    socket->write(head);
    // The timer is a child of the socket, so it goes when the socket does.
    auto *timer = new QTimer(socket);
    timer->setInterval(route.pieceGapMs);
    auto sent = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, timer, sent, route, path]() {
        if (socket->state() != QAbstractSocket::ConnectedState) {
            timer->stop();
            return;
        }
        // mid() stops at the end of the body, so the last piece may be short and sent may pass the
        // size.
        socket->write(route.body.mid(*sent, route.pieceBytes));
        *sent += route.pieceBytes;
        if (*sent < route.body.size())
            return;
        timer->stop();
        socket->flush();
        socket->disconnectFromHost();
        QMetaObject::invokeMethod(this, [this, path]() { emit answered(path); }, Qt::QueuedConnection);
    });
    timer->start();
}

HttpsTestServer *HttpsTestServer::startTrusted(const QString &folder, QObject *parent, QString *error)
{
    QSslCertificate certificate;
    QSslKey key;
    if (!makeCertificate(folder, &certificate, &key, error))
        return nullptr;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // The certificate is added as a CA to the process-wide default, so Qt clients that use the
    // default configuration accept this server.
    tls.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(tls);
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    auto *server = new HttpsTestServer(certificate, key, parent);
    if (!server->listenOn(QHostAddress(QStringLiteral("127.0.0.1")))) {
        *error = QStringLiteral("cannot listen on 127.0.0.1");
        delete server;
        return nullptr;
    }
    return server;
}

bool HttpsTestServer::makeCertificate(const QString &folder, QSslCertificate *certificate, QSslKey *key,
                                      QString *error)
{
    const QString certPath = folder + QStringLiteral("/cert.pem");
    const QString keyPath = folder + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,IP:127.0.0.2,DNS:localhost")});
    // The output channels are merged, so the error carries what openssl printed.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        *error = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAll()) + openssl.errorString();
        return false;
    }
    QFile certFile(certPath);
    QFile keyFile(keyPath);
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the certificate files");
        return false;
    }
    *certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
    *key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
    // Files that parse to nothing are a failure too, not just files that cannot be read.
    if (certificate->isNull() || key->isNull()) {
        *error = QStringLiteral("certificate or key did not load");
        return false;
    }
    return true;
}
