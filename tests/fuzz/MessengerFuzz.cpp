// The messenger's frame reader, on a connected local socket: the bytes a peer
// sends, read frame after frame until the reader stops.
//
// Input: the bytes the peer sends (at most 64 KiB), after which it closes its end,
// so that a frame left incomplete ends at once instead of waiting for its deadline.
#include "tests/fuzz/FuzzSupport.h"

#include "KivCore/ipc/LocalMessage.h"

#include <QDataStream>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

using namespace KivSystem;

namespace {

QByteArray frame(QString const& text)
{
    QByteArray body;
    {
        QDataStream out(&body, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_5);
        out << text;
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(body.size());
    out.writeRawData(body.constData(), int(body.size()));
    return bytes;
}

QList<QByteArray> seeds()
{
    return {frame(QStringLiteral("close_all")), frame(QString()) + frame(QStringLiteral("a b c")),
            frame(QStringLiteral("/opt/kiv/bin/Foo Foo 50 230101 checkupdates")), frame(QStringLiteral("x")).left(9)};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return KivFuzz::start(argc, argv, seeds);
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size > 64 * 1024)
        return 0;
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return 0;
    // Within the socket's buffer: the write never blocks.
    std::size_t sent = 0;
    while (sent < size) {
        const ssize_t n = write(ends[1], data + sent, size - sent);
        if (n <= 0)
            break;
        sent += std::size_t(n);
    }
    shutdown(ends[1], SHUT_WR);

    QLocalSocket socket;
    if (socket.setSocketDescriptor(ends[0])) {
        QString text;
        for (int i = 0; i < 1000 && readLocalFrame(&socket, &text) == LocalFrameStatus::Read; ++i) {
        }
    } else {
        close(ends[0]);
    }
    close(ends[1]);
    return 0;
}
