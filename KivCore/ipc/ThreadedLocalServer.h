#pragma once

// The receiving side of the local-mode messenger: a server that hands every
// connection to a short-lived thread of its own, and the process-wide record of
// the servers made so far.

#include <QHash>
#include <QLocalServer>
#include <QPointer>
#include <QReadWriteLock>
#include <QString>
#include <QThread>

#include <atomic>

class QLocalSocket;

namespace KivSystem {

class ThreadedLocalServer : public QLocalServer
{
    Q_OBJECT

public:
    ThreadedLocalServer(QString const& key, QObject* parent);
    // Ends the connection threads still running before they lose their parent.
    ~ThreadedLocalServer() override;

    // Listens at the path alone: a live listener keeps its name, while a name left
    // behind by a holder that ended abnormally (nobody answers) is taken over. The
    // socket is made accessible to the user only.
    bool listenExclusive(QString const& path);

Q_SIGNALS:
    void messageReceived(QString const& message);

protected:
    void incomingConnection(quintptr descriptor) override;

private:
    QString mKey;
};

// One accepted connection: greets the peer with the key, then acknowledges and
// passes on every frame until the peer disconnects. All reads and writes of the
// connection happen on this thread.
class LocalThread : public QThread
{
    Q_OBJECT

public:
    LocalThread(quintptr descriptor, QString const& key, QObject* parent);

    // Makes the thread end as soon as its current frame is handled.
    void stop();

Q_SIGNALS:
    void messageReceived(QString const& message);

protected:
    void run() override;

private Q_SLOTS:
    void readyRead();

private:
    void serve();

    quintptr mDescriptor;
    QString mKey;
    QLocalSocket* mSocket = nullptr; // set while run() executes
    std::atomic<bool> mStopping{false};
};

// The local servers of the process by name. Entries are never removed; a null
// entry is a name whose listen failed (or whose server is gone) and is tried again.
// Destroying the cache leaves the servers to their parent.
struct ServerCache
{
    QHash<QString, QPointer<QLocalServer>> servers;
    QReadWriteLock lock;
};

// Made on first use, safely under concurrent first calls.
ServerCache& serverCache();

} // namespace KivSystem
