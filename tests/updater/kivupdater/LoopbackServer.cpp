/*
 * Answers HTTP requests from tables that a test fills beforehand, and keeps a record of what was
 * asked. A new connection gets its own buffer in mBuffers, which collects bytes until a request
 * head is complete; the head is then parsed, answered by path, recorded and announced by
 * requestServed. Everything runs in signal handlers, so the thread that owns the server must run
 * an event loop for it to respond.
 */
#include "LoopbackServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace UpdaterTest {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 500: return "Internal Server Error";
    // Other codes still get a phrase, so a test can set a status that is not listed here.
    default: return "Status";
    }
}

} // namespace

// The first match wins when a name is repeated. A header sent with an empty value gives the same
// result as an absent one; hasHeader tells them apart.
QByteArray RecordedRequest::header(QByteArray const& name) const
{
    for (auto const& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    return QByteArray();
}

bool RecordedRequest::hasHeader(QByteArray const& name) const
{
    for (auto const& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

LoopbackServer::LoopbackServer()
{
    connect(&mServer, &QTcpServer::newConnection, this, &LoopbackServer::onNewConnection);
    // Port 0 lets the system pick a free port, so servers can run side by side; baseUrl reads the
    // chosen one back.
    mServer.listen(QHostAddress(QHostAddress::LocalHost), 0);
}

LoopbackServer::~LoopbackServer()
{
    // abort() emits disconnected, whose handler edits mBuffers and schedules the socket's
    // deletion. The loop therefore runs over a copy of the keys and cuts the connections to this
    // object first; the sockets are deleted as its children.
    const QList<QTcpSocket*> sockets = mBuffers.keys();
    for (QTcpSocket* socket : sockets) {
        socket->disconnect(this);
        socket->abort();
    }
}

QString LoopbackServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(mServer.serverPort());
}

void LoopbackServer::setBasicAuth(QByteArray const& user, QByteArray const& password)
{
    // Stored in the form the client sends after "Basic ": user "u" with password "p" becomes
    // "dTpw". Two empty arguments still encode the colon, so they switch authentication on too.
    mCredentials = (user + ':' + password).toBase64();
}

void LoopbackServer::setRedirect(QByteArray const& path, QByteArray const& location, int status)
{
    // The path is matched against the request target, so it needs its leading slash and no query.
    // A second call for the same path replaces the first.
    mRedirects.insert(path, qMakePair(location, status));
}

int LoopbackServer::countRequests(QByteArray const& path) const
{
    int count = 0;
    for (RecordedRequest const& request : mRequests)
        count += request.path == path ? 1 : 0;
    return count;
}

void LoopbackServer::onNewConnection()
{
    // Several connections may be waiting behind one signal, so they are taken until none is left.
    while (QTcpSocket* socket = mServer.nextPendingConnection()) {
        socket->setParent(this);
        mBuffers.insert(socket, QByteArray());
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            mBuffers.remove(socket);
            // The socket is still emitting this signal, so it must not be deleted on the spot.
            socket->deleteLater();
        });
    }
}

void LoopbackServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = mBuffers[socket];
    buffer += socket->readAll();
    const int end = buffer.indexOf("\r\n\r\n");
    // A request may arrive in pieces; the part so far stays in the buffer for the next call.
    if (end < 0)
        return;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    buffer.remove(0, end + 4);

    RecordedRequest request;
    request.requestLine = lines.value(0).trimmed();
    const QList<QByteArray> parts = request.requestLine.split(' ');
    const QByteArray target = parts.value(1);
    // "/kivfoo.zip?x=1" gives "/kivfoo.zip". A request line without a target gives an empty path,
    // which ends in a 404 unless a table holds it.
    request.path = target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'));
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            request.headers << qMakePair(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    // Must come before the recording, because it fills in the status. The buffer is not touched
    // afterwards, since closing the socket can remove its entry.
    answer(socket, request);
    mRequests << request;
    Q_EMIT requestServed(request);
}

// The order of the checks decides when several settings meet: missing credentials win over a
// redirect, a redirect over a fixed status, and that over content.
void LoopbackServer::answer(QTcpSocket* socket, RecordedRequest& request)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!mCredentials.isEmpty() && request.header("Authorization") != "Basic " + mCredentials) {
        request.status = 401;
        headers << qMakePair(QByteArray("WWW-Authenticate"), QByteArray("Basic realm=\"kiv updates\""));
        send(socket, 401, headers, "authentication required");
        return;
    }
    if (mRedirects.contains(request.path)) {
        const auto redirect = mRedirects.value(request.path);
        request.status = redirect.second;
        headers << qMakePair(QByteArray("Location"), redirect.first);
        send(socket, redirect.second, headers, "moved");
        return;
    }
    if (mStatuses.contains(request.path)) {
        request.status = mStatuses.value(request.path);
        send(socket, request.status, headers, "error page");
        return;
    }

    QByteArray body;
    if (request.path == "/upgrade.py") {
        body = mPatchInfo;
    } else if (mFiles.contains(request.path)) {
        body = mFiles.value(request.path);
    } else {
        request.status = 404;
        send(socket, 404, headers, "not found");
        return;
    }

    int status = 200;
    const QByteArray range = request.header("Range");
    if (!mIgnoreRange && range.endsWith('-')) {
        bool ok = false;
        const qint64 from = range.left(range.size() - 1).toLongLong(&ok);
        if (ok && from >= 0) {
            if (from > body.size()) {
                request.status = 416;
                send(socket, 416, headers, QByteArray());
                return;
            }
            status = 206;
            headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes ") + QByteArray::number(from) + '-'
                                                                   + QByteArray::number(body.size() - 1) + '/'
                                                                   + QByteArray::number(body.size()));
            body = body.mid(from);
        }
    }
    request.status = status;
    // A stall applies to served content only; -1 stands for none, as 0 already means headers
    // without any body.
    send(socket, status, headers, body, mStalls.value(request.path, -1));
}

void LoopbackServer::send(QTcpSocket* socket, int status, QList<QPair<QByteArray, QByteArray>> const& headers,
                          QByteArray const& body, int stallAfter)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // The full length is announced even when stalling: with 10 bytes and a stall after 4, the
    // client keeps waiting for the other 6.
    response += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    for (auto const& header : headers)
        response += header.first + ": " + header.second + "\r\n";
    if (stallAfter >= 0) {
        response += "\r\n" + body.left(stallAfter);
        socket->write(response);
        return; // the connection stays open with the body unfinished
    }
    response += "Connection: close\r\n\r\n" + body;
    socket->write(response);
    // Closes only once the pending bytes are written, so the response is not cut short.
    socket->disconnectFromHost();
}

} // namespace UpdaterTest
