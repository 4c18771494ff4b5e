#pragma once

// Tells a program whether another instance of it (or of a peer known by a key)
// runs, and carries short text messages to that instance. Two transports share
// the interface:
//   - UDP mode, keyed by the application name: the listener holds a loopback UDP
//     port at or above a base port derived from that name; senders probe ten
//     ports and send one datagram;
//   - local mode, keyed by a caller's text: a one-byte shared-memory segment marks
//     a running instance, and a local-socket server (one thread per connection)
//     receives length-prefixed messages and acknowledges each with the key.
// This folder needs QtCore and QtNetwork only, so programs that link no other
// library of the system compile it in.

#include <QObject>
#include <QString>

#include <memory>

namespace KivSystem {

class SingleApplicationPrivate;

class SingleApplication : public QObject
{
    Q_OBJECT

public:
    // How a local-mode messenger takes the marker and the server.
    enum LocalSetUp {
        // Every messenger takes the marker; a listening one always serves the
        // name, sharing the process's server when there is one.
        SharedSetUp,
        // A process that already serves the name only joins that server and takes
        // no marker; otherwise only the instance that created the marker listens,
        // so a second instance never tries to serve.
        FirstInstanceSetUp
    };

    // Local mode; `server` says whether this messenger listens.
    SingleApplication(QString const& key, bool server, QObject* parent = nullptr,
                      LocalSetUp setUp = SharedSetUp);
    // UDP mode, keyed by the current application name.
    explicit SingleApplication(bool server, QObject* parent = nullptr);
    ~SingleApplication() override;

    // The key as stored: the application name, or the sanitised local key.
    QString key() const;

    // Local mode: the marker already existed when this messenger was made.
    // UDP mode: one of the ten ports from the base port is taken.
    bool isRunning() const;

    // Builds a temporary local-mode messenger, uses it and destroys it.
    static bool sendMessage(QString const& key, bool server, QString const& message, int timeout);
    static bool isRunning(QString const& key, bool server);

public Q_SLOTS:
    // True when the message was delivered: UDP, one whole datagram was written;
    // local, the peer acknowledged it.
    bool sendMessage(QString const& message, int timeout = 500);
    void on_readDatagrams();

Q_SIGNALS:
    // Emitted on this object's thread for every message received.
    void messageReceived(QString const& message);

private:
    friend class SingleApplicationPrivate;
    std::unique_ptr<SingleApplicationPrivate> d;
};

} // namespace KivSystem
