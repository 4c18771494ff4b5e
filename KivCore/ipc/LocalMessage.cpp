#include "KivCore/ipc/LocalMessage.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QIODevice>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

namespace KivSystem {

namespace {

// Each wait for more bytes gives up after this long without data.
constexpr int kByteWaitMs = 250;
constexpr quint32 kNullTextLength = 0xFFFFFFFFu;
// The room of a Unix socket address, less its terminating NUL and the byte Qt
// keeps besides (it refuses a path of 107 bytes).
constexpr qsizetype kMaxSocketPathBytes = sizeof(sockaddr_un::sun_path) - 2;
constexpr qsizetype kNameDigestChars = 16;

// Waits until `count` bytes are available, each wait bounded by kByteWaitMs and
// all of them by the frame's deadline.
bool waitForBytes(QLocalSocket* socket, qint64 count, QDeadlineTimer const& deadline)
{
    while (socket->bytesAvailable() < count) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        if (!socket->waitForReadyRead(int(qMin<qint64>(left, kByteWaitMs))))
            return false;
    }
    return true;
}

bool decodeText(QByteArray const& body, QString* text)
{
    const quint32 length = qFromBigEndian<quint32>(body.constData());
    if (length == kNullTextLength)
        return body.size() == 4; // null text
    if (length != quint32(body.size() - 4) || length % 2 != 0)
        return false;
    QString decoded(qsizetype(length / 2), Qt::Uninitialized);
    const char* units = body.constData() + 4;
    for (qsizetype i = 0; i < decoded.size(); ++i)
        decoded[i] = QChar(qFromBigEndian<quint16>(units + 2 * i));
    *text = decoded;
    return true;
}

} // namespace

LocalFrameStatus readLocalFrame(QLocalSocket* socket, QString* text)
{
    *text = QString();
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return LocalFrameStatus::NoFrame;

    const QDeadlineTimer deadline(kLocalFrameDeadlineMs);
    if (!waitForBytes(socket, 4, deadline))
        return LocalFrameStatus::NoFrame;

    char countBytes[4];
    if (socket->peek(countBytes, 4) != 4)
        return LocalFrameStatus::NoFrame;
    const qint32 count = qFromBigEndian<qint32>(countBytes);
    if (count < 4 || count > kMaxLocalFrameSize)
        return LocalFrameStatus::Malformed;

    if (!waitForBytes(socket, 4 + qint64(count), deadline)) {
        socket->readAll(); // the incomplete frame's bytes
        return LocalFrameStatus::Incomplete;
    }
    socket->skip(4);
    const QByteArray body = socket->read(count);
    if (body.size() != count)
        return LocalFrameStatus::Incomplete;
    return decodeText(body, text) ? LocalFrameStatus::Read : LocalFrameStatus::Malformed;
}

QString readMessage(QLocalSocket* socket, bool* ok)
{
    QString text;
    const bool read = readLocalFrame(socket, &text) == LocalFrameStatus::Read;
    if (ok)
        *ok = read;
    return text;
}

bool writeMessage(QLocalSocket* socket, QString const& text, int timeout)
{
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return false;

    QByteArray frame;
    {
        QDataStream out(&frame, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_5);
        out << qint32(0) << text;
        out.device()->seek(0);
        out << qint32(frame.size() - 4);
    }
    if (socket->write(frame) != frame.size())
        return false;

    const QDeadlineTimer deadline(timeout);
    while (socket->bytesToWrite() > 0) {
        const int wait = deadline.isForever() ? -1 : int(qMax<qint64>(deadline.remainingTime(), 0));
        if (!socket->waitForBytesWritten(wait))
            return false;
    }
    return true;
}

bool peerIsSameUser(qintptr descriptor)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (descriptor < 0 || getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof(credentials))
        return false;
    return credentials.uid == geteuid();
}

QString localServerPath(QString const& name)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString prefix = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    if (QFile::encodeName(prefix + name).size() <= kMaxSocketPathBytes)
        return prefix + name;

    // A socket path holds 106 bytes at most, and a key may hold a whole program
    // path (the updater's does): the end of a long name gives way to a digest of
    // all of it, so every end still derives the same path.
    const QString digest = QString::fromLatin1(
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex().left(kNameDigestChars));
    const qsizetype room = kMaxSocketPathBytes - QFile::encodeName(prefix).size() - 1 - digest.size();
    return prefix + name.left(std::max<qsizetype>(room, 0)) + QLatin1Char('_') + digest;
}

} // namespace KivSystem
