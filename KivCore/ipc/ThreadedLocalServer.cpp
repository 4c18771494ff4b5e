#include "KivCore/ipc/ThreadedLocalServer.h"

#include "KivCore/ipc/LocalMessage.h"

#include <QFile>
#include <QLocalSocket>
#include <QtDebug>

#include <exception>
#include <unistd.h>

namespace KivSystem {

namespace {
constexpr int kGreetingWriteMs = 500;
constexpr int kProbeConnectMs = 200;
} // namespace

ThreadedLocalServer::ThreadedLocalServer(QString const& key, QObject* parent)
    : QLocalServer(parent), mKey(key)
{
}

ThreadedLocalServer::~ThreadedLocalServer()
{
    // A thread still running when its parent deletes it would abort the process.
    const QList<LocalThread*> threads = findChildren<LocalThread*>(Qt::FindDirectChildrenOnly);
    for (LocalThread* thread : threads)
        thread->stop();
    for (LocalThread* thread : threads)
        thread->wait();
}

bool ThreadedLocalServer::listenExclusive(QString const& path)
{
    // Qt's access options bind in a temporary folder and rename over the path,
    // which would silently take the name from a live listener; a plain listen
    // fails instead. The runtime folder is private to the user already.
    bool listening = listen(path);
    if (!listening && serverError() == QAbstractSocket::AddressInUseError) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kProbeConnectMs)) {
            probe.abort();
            return false;
        }
        QLocalServer::removeServer(path);
        listening = listen(path);
    }
    if (listening)
        QFile::setPermissions(fullServerName(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return listening;
}

void ThreadedLocalServer::incomingConnection(quintptr descriptor)
{
    auto* thread = new LocalThread(descriptor, mKey, this);
    connect(thread, &LocalThread::messageReceived, this, &ThreadedLocalServer::messageReceived);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
}

LocalThread::LocalThread(quintptr descriptor, QString const& key, QObject* parent)
    : QThread(parent), mDescriptor(descriptor), mKey(key)
{
}

void LocalThread::stop()
{
    mStopping = true;
    quit();
}

void LocalThread::run()
{
    try {
        serve();
    } catch (std::exception const& e) {
        qWarning("LocalThread: %s", e.what());
    } catch (...) {
        qWarning("LocalThread: unexpected error");
    }
    mSocket = nullptr;
}

void LocalThread::serve()
{
    QLocalSocket socket;
    if (!socket.setSocketDescriptor(qintptr(mDescriptor), QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
        ::close(int(mDescriptor));
        return;
    }
    if (socket.state() != QLocalSocket::ConnectedState)
        return;
    // Another user's process never learns the key.
    if (!peerIsSameUser(socket.socketDescriptor())) {
        socket.abort();
        return;
    }
    if (!writeMessage(&socket, mKey, kGreetingWriteMs))
        return;

    mSocket = &socket;
    // The slots must run here, where the socket lives, not on the thread that owns
    // this QThread object.
    connect(&socket, &QLocalSocket::readyRead, this, &LocalThread::readyRead, Qt::DirectConnection);
    connect(&socket, &QLocalSocket::disconnected, this, &QThread::quit, Qt::DirectConnection);
    if (socket.bytesAvailable() > 0)
        readyRead();
    if (socket.state() == QLocalSocket::ConnectedState && !mStopping)
        exec();
    mSocket = nullptr;
}

void LocalThread::readyRead()
{
    while (mSocket && mSocket->bytesAvailable() > 0 && !mStopping) {
        QString text;
        const LocalFrameStatus status = readLocalFrame(mSocket, &text);
        if (status == LocalFrameStatus::Malformed) {
            // Once a count or length is impossible nothing after it can be framed.
            mSocket->abort();
            quit();
            return;
        }
        if (status != LocalFrameStatus::Read)
            return;
        writeMessage(mSocket, mKey, kGreetingWriteMs);
        Q_EMIT messageReceived(text);
    }
}

ServerCache& serverCache()
{
    static ServerCache cache;
    return cache;
}

} // namespace KivSystem
