#include "KivCore/ipc/SingleApplication.h"

#include "KivCore/ipc/LocalMessage.h"
#include "KivCore/ipc/SingleApplication_p.h"
#include "KivCore/ipc/ThreadedLocalServer.h"
#include "KivCore/ipc/UdpPortOwner.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLocalSocket>
#include <QNetworkDatagram>
#include <QSharedMemory>
#include <QUdpSocket>
#include <QWriteLocker>
#include <QtDebug>

#include <unistd.h>

namespace KivSystem {

quint16 g_default_port = 0;

namespace {

constexpr int kUdpPortCount = 10;
constexpr int kConnectMs = 200;
constexpr int kDisconnectMs = 200;

// Probes and listeners never share a port: with address reuse two UDP sockets may
// hold one port on Unix, and a probe would then find every port free.
bool bindLoopback(QUdpSocket& socket, quint16 port)
{
    return socket.bind(QHostAddress(QHostAddress::LocalHost), port, QAbstractSocket::DontShareAddress);
}

} // namespace

// --- names and ports

QString SingleApplicationPrivate::sanitizedKey(QString const& key)
{
    QString kept;
    for (QChar c : key) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
            kept.append(c);
    }
    return kept.isEmpty() ? QStringLiteral("SADEFAULTKEY") : kept;
}

QString SingleApplicationPrivate::localName(QString const& sanitizedKey)
{
    return QStringLiteral("_sa_") + sanitizedKey + QStringLiteral("_89FEA874");
}

QString SingleApplicationPrivate::markerKey(QString const& localName, uint userId)
{
    return localName + QLatin1Char('_') + QString::number(userId);
}

quint16 SingleApplicationPrivate::basePortFor(QString const& applicationName)
{
    quint16 port = 10000;
    for (char byte : applicationName.toLatin1())
        port = quint16(port + qint8(byte));
    return port;
}

quint16 SingleApplicationPrivate::getDefaultPort()
{
    if (g_default_port == 0)
        g_default_port = basePortFor(QCoreApplication::applicationName());
    return g_default_port;
}

bool SingleApplicationPrivate::isPortBusy(quint16 port)
{
    QUdpSocket probe;
    return !bindLoopback(probe, port);
}

// --- set-up

void SingleApplicationPrivate::init(bool server)
{
    if (udpMode)
        initUdp(server);
    else
        initLocal(server);
}

void SingleApplicationPrivate::initUdp(bool server)
{
    if (!server)
        return;
    udpSocket = new QUdpSocket(QCoreApplication::instance());
    // The port number wraps at 16 bits; port 0 lets the system choose, so the walk ends.
    quint16 port = getDefaultPort();
    while (!bindLoopback(*udpSocket, port))
        ++port;
    QObject::connect(udpSocket, &QUdpSocket::readyRead, owner, &SingleApplication::on_readDatagrams);
}

void SingleApplicationPrivate::initLocal(bool server)
{
    key = sanitizedKey(key);
    name = localName(key);

    if (localSetUp == SingleApplication::FirstInstanceSetUp) {
        QWriteLocker locker(&serverCache().lock);
        if (QLocalServer* existing = serverCache().servers.value(name)) {
            QObject::connect(static_cast<ThreadedLocalServer*>(existing), &ThreadedLocalServer::messageReceived,
                             owner, &SingleApplication::messageReceived, Qt::QueuedConnection);
            return;
        }
        takeMarker();
        if (server && !running)
            listenLocal();
        return;
    }

    takeMarker();
    if (server) {
        QWriteLocker locker(&serverCache().lock);
        listenLocal();
    }
}

void SingleApplicationPrivate::takeMarker()
{
    // Each user of the machine has a marker of their own.
    sharedMemory = new QSharedMemory(markerKey(name, uint(getuid())), QCoreApplication::instance());
    // A segment left by a holder that was killed outlives it; attaching and
    // detaching removes it when nobody else is attached, and leaves a live one be.
    if (sharedMemory->attach())
        sharedMemory->detach();
    if (sharedMemory->create(1, QSharedMemory::ReadWrite))
        return;
    if (sharedMemory->error() == QSharedMemory::AlreadyExists) {
        running = true;
        return;
    }
    qWarning("QSharedMemory::create: %s (Used key is '%s')", sharedMemory->errorString().toUtf8().constData(),
             sharedMemory->key().toLatin1().constData());
}

// Runs under the cache's write lock.
void SingleApplicationPrivate::listenLocal()
{
    ServerCache& cache = serverCache();
    auto* server = static_cast<ThreadedLocalServer*>(cache.servers.value(name).data());
    if (!server) {
        server = new ThreadedLocalServer(key, QCoreApplication::instance());
        if (!server->listenExclusive(localServerPath(name))) {
            qWarning("QLocalServer::listen: %s (Used key is '%s')", server->errorString().toUtf8().constData(),
                     name.toLatin1().constData());
            delete server;
            server = nullptr;
        }
        cache.servers.insert(name, server);
    }
    if (server)
        QObject::connect(server, &ThreadedLocalServer::messageReceived, owner, &SingleApplication::messageReceived,
                         Qt::QueuedConnection);
}

void SingleApplicationPrivate::unInit()
{
    if (sharedMemory) {
        sharedMemory->detach();
        delete sharedMemory;
        sharedMemory = nullptr;
    }
}

// --- sending

bool SingleApplicationPrivate::sendDatagram(QString const& message)
{
    const QByteArray bytes = message.toLocal8Bit();
    const quint16 base = getDefaultPort();
    // Whoever holds a port of the range may be a stranger sitting in front of the
    // listener, so every busy port gets the datagram. The listener reads the
    // sender's owner from the socket that holds the datagram's source port: the
    // socket stays open as long as this messenger lives.
    if (!sendSocket)
        sendSocket = new QUdpSocket(owner);
    bool delivered = false;
    for (int i = 0; i < kUdpPortCount; ++i) {
        const quint16 port = quint16(base + i);
        if (!isPortBusy(port))
            continue;
        if (sendSocket->writeDatagram(bytes, QHostAddress(QHostAddress::LocalHost), port) == bytes.size())
            delivered = true;
    }
    return delivered;
}

bool SingleApplicationPrivate::connectToServer()
{
    if (!clientSocket)
        clientSocket = new QLocalSocket(owner);
    if (clientSocket->state() == QLocalSocket::ConnectedState)
        return true;

    clientSocket->connectToServer(localServerPath(name), QIODevice::ReadWrite);
    if (!clientSocket->waitForConnected(kConnectMs)) {
        clientSocket->abort();
        return false;
    }
    // A server run by another user must not receive our messages.
    if (!peerIsSameUser(clientSocket->socketDescriptor())) {
        clientSocket->abort();
        return false;
    }
    bool ok = false;
    const QString greeting = readMessage(clientSocket, &ok);
    if (ok && greeting == key)
        return true;
    clientSocket->disconnectFromServer();
    if (clientSocket->state() != QLocalSocket::UnconnectedState)
        clientSocket->waitForDisconnected(kDisconnectMs);
    clientSocket->abort();
    return false;
}

bool SingleApplicationPrivate::sendMessage(QString const& message, int timeout)
{
    if (udpMode)
        return sendDatagram(message);
    if (!running || !connectToServer())
        return false;
    if (!writeMessage(clientSocket, message, timeout))
        return false;
    QString acknowledgement;
    const LocalFrameStatus status = readLocalFrame(clientSocket, &acknowledgement);
    if (status == LocalFrameStatus::Malformed)
        clientSocket->abort();
    return status == LocalFrameStatus::Read && acknowledgement == key;
}

// --- public object

SingleApplication::SingleApplication(QString const& key, bool server, QObject* parent, LocalSetUp setUp)
    : QObject(parent), d(std::make_unique<SingleApplicationPrivate>(this))
{
    d->key = key;
    d->localSetUp = setUp;
    d->init(server);
}

SingleApplication::SingleApplication(bool server, QObject* parent)
    : QObject(parent), d(std::make_unique<SingleApplicationPrivate>(this))
{
    d->udpMode = true;
    d->key = QCoreApplication::applicationName();
    d->init(server);
}

SingleApplication::~SingleApplication()
{
    d->unInit();
}

QString SingleApplication::key() const
{
    return d->key;
}

bool SingleApplication::isRunning() const
{
    if (!d->udpMode)
        return d->running;
    const quint16 base = d->getDefaultPort();
    for (int i = 0; i < kUdpPortCount; ++i) {
        if (SingleApplicationPrivate::isPortBusy(quint16(base + i)))
            return true;
    }
    return false;
}

bool SingleApplication::sendMessage(QString const& message, int timeout)
{
    return d->sendMessage(message, timeout);
}

bool SingleApplication::sendMessage(QString const& key, bool server, QString const& message, int timeout)
{
    SingleApplication messenger(key, server);
    return messenger.sendMessage(message, timeout);
}

bool SingleApplication::isRunning(QString const& key, bool server)
{
    SingleApplication messenger(key, server);
    return messenger.isRunning();
}

void SingleApplication::on_readDatagrams()
{
    QUdpSocket* socket = d->udpSocket;
    if (!socket)
        return;
    // Qt signals readyRead again only once the pending datagrams are read: read them all.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid())
            break;
        // Only local processes may speak to the listener, and only those of this
        // user: anyone else could stop and save a running job.
        if (datagram.senderAddress() != QHostAddress(QHostAddress::LocalHost))
            continue;
        const quint16 port = quint16(datagram.senderPort());
        QString reason;
        if (!udpSenderIsSameUser(port, &reason)) {
            qWarning("Dropped a datagram from port %u: %s", uint(port), reason.toUtf8().constData());
            continue;
        }
        QByteArray bytes = datagram.data();
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        Q_EMIT messageReceived(QString::fromLocal8Bit(bytes));
    }
}

} // namespace KivSystem
