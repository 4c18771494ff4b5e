#pragma once

// A small update server on 127.0.0.1 for the updater's tests. It serves the
// update information at "upgrade.py" and package archives at their paths, and
// can honour or ignore "Range", ask for Basic authentication, redirect, answer
// with an error status or stall in the middle of a body. Every request is
// recorded as it arrived.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QTcpServer>

class QTcpSocket;

namespace UpdaterTest {

struct RecordedRequest
{
    QByteArray requestLine;                        // "GET /path?query HTTP/1.1"
    QByteArray path;                               // without the query
    QList<QPair<QByteArray, QByteArray>> headers; // in order, names as sent
    int status = 0;                                // what the server answered

    // The value of a header, by case-insensitive name; empty when absent.
    QByteArray header(QByteArray const& name) const;
    bool hasHeader(QByteArray const& name) const;
};

class LoopbackServer : public QObject
{
    Q_OBJECT

public:
    LoopbackServer();
    ~LoopbackServer() override;

    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;

    void setPatchInfo(QByteArray const& document) { mPatchInfo = document; }
    void setFile(QByteArray const& path, QByteArray const& content) { mFiles.insert(path, content); }
    void setIgnoreRange(bool ignore) { mIgnoreRange = ignore; }
    void setBasicAuth(QByteArray const& user, QByteArray const& password);
    void setRedirect(QByteArray const& path, QByteArray const& location, int status = 302);
    void setStatus(QByteArray const& path, int status) { mStatuses.insert(path, status); }
    // Sends the headers and this many bytes of the body, then nothing more.
    void setStall(QByteArray const& path, int bytes) { mStalls.insert(path, bytes); }

    QList<RecordedRequest> const& requests() const { return mRequests; }
    int countRequests(QByteArray const& path) const;

Q_SIGNALS:
    void requestServed(UpdaterTest::RecordedRequest const& request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, RecordedRequest& request);
    void send(QTcpSocket* socket, int status, QList<QPair<QByteArray, QByteArray>> const& headers,
              QByteArray const& body, int stallAfter = -1);

    QTcpServer mServer;
    QHash<QTcpSocket*, QByteArray> mBuffers;
    QByteArray mPatchInfo;
    QHash<QByteArray, QByteArray> mFiles;
    QHash<QByteArray, QPair<QByteArray, int>> mRedirects;
    QHash<QByteArray, int> mStatuses;
    QHash<QByteArray, int> mStalls;
    bool mIgnoreRange = false;
    QByteArray mCredentials; // base64 of user:password; empty when no authentication
    QList<RecordedRequest> mRequests;
};

} // namespace UpdaterTest
