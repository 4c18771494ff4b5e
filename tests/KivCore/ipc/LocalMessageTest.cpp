// Frames of the local-socket messenger, checked byte by byte on a socket pair.
#include "KivCore/ipc/LocalMessage.h"

#include "tests/KivCore/ipc/IpcTestSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace KivSystem;

namespace {

// Takes int because 0xFF in braces would be a narrowing error for a signed char; each value is cut
// to one byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// A connected pair of local sockets in this thread.
class LocalPairTest : public ::testing::Test
{
protected:
    // Client and server can share one thread because the system completes the connection while it
    // waits in the listen queue; the server picks it up afterwards.
    void SetUp() override
    {
        mServer.listen(localServerPath(IpcTest::uniqueKey("pair")));
        ASSERT_TRUE(mServer.isListening());
        mClient.connectToServer(mServer.fullServerName());
        ASSERT_TRUE(mClient.waitForConnected(2000));
        ASSERT_TRUE(mServer.waitForNewConnection(2000));
        // The server owns this socket, so tests must not delete it.
        mPeer = mServer.nextPendingConnection();
        ASSERT_NE(mPeer, nullptr);
    }

    void TearDown() override { QLocalServer::removeServer(mServer.fullServerName()); }

    static void waitForAvailable(QLocalSocket& socket, qint64 count)
    {
        // A stream may deliver the bytes in pieces, hence the loop. If nothing comes for two
        // seconds it gives up, and the caller's comparison fails on the short data instead of
        // hanging.
        while (socket.bytesAvailable() < count) {
            if (!socket.waitForReadyRead(2000))
                break;
        }
    }

    // Reads the `count` bytes arriving at the socket, and whatever came with them.
    static QByteArray receive(QLocalSocket& socket, qint64 count)
    {
        waitForAvailable(socket, count);
        return socket.readAll();
    }

    static void send(QLocalSocket& socket, QByteArray const& raw)
    {
        socket.write(raw);
        socket.waitForBytesWritten(2000);
    }

    QLocalServer mServer;
    QLocalSocket mClient;
    QLocalSocket* mPeer = nullptr;
};

struct FrameRow
{
    char const* name;
    QString text;
    QByteArray frame;
};

TEST_F(LocalPairTest, WritesReadsAndRewritesFramesByteForByte)
{
    // A frame is a four-byte count of what follows, a four-byte text length in bytes, then UTF-16,
    // all big-endian. "Ab" has 4 text bytes, so the count is 4 + 4 = 8. A null text is marked by
    // the length FFFFFFFF, which keeps it apart from an empty one with length 0.
    const FrameRow rows[] = {
        {"null text", QString(), bytes({0, 0, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"empty text", QStringLiteral(""), bytes({0, 0, 0, 4, 0, 0, 0, 0})},
        {"ascii", QStringLiteral("Ab"), bytes({0, 0, 0, 8, 0, 0, 0, 4, 0x00, 0x41, 0x00, 0x62})},
        {"latin and euro", QString::fromUtf16(u"\u00E9\u20AC"),
         bytes({0, 0, 0, 8, 0, 0, 0, 4, 0x00, 0xE9, 0x20, 0xAC})},
        {"surrogate pair", QString::fromUtf16(u"\U0001D11E"),
         bytes({0, 0, 0, 8, 0, 0, 0, 4, 0xD8, 0x34, 0xDD, 0x1E})},
    };
    for (FrameRow const& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeMessage(&mClient, row.text, 2000));
        EXPECT_EQ(receive(*mPeer, row.frame.size()), row.frame);

        // Feeding the expected bytes in by hand tests reading independently of the writer.
        send(mClient, row.frame);
        bool ok = false;
        const QString read = readMessage(mPeer, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(read, row.text);
        // QString's == treats null and empty as equal, so the difference has to be checked
        // separately.
        EXPECT_EQ(read.isNull(), row.text.isNull());

        ASSERT_TRUE(writeMessage(mPeer, read, 2000));
        EXPECT_EQ(receive(mClient, row.frame.size()), row.frame);
    }
}

TEST_F(LocalPairTest, RefusesFramesWhoseCountOrLengthIsImpossible)
{
    // Each row breaks one rule. 0x00100001 is 1048577, one above a MiB, and is refused on the
    // count alone without a body. A count of 8 demands a length of 4, not 2. The odd row is
    // consistent, 4 + 3 = 7, but three bytes are no whole number of UTF-16 units.
    const struct
    {
        char const* name;
        QByteArray raw;
    } rows[] = {
        {"count below the length field", bytes({0, 0, 0, 3, 0, 0, 0})},
        {"negative count", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})},
        {"count above one MiB", bytes({0x00, 0x10, 0x00, 0x01})},
        {"length not matching the count", bytes({0, 0, 0, 8, 0, 0, 0, 2, 0, 0x41, 0, 0x42})},
        {"odd length", bytes({0, 0, 0, 7, 0, 0, 0, 3, 0, 0x41, 0})},
        {"null text with a body", bytes({0, 0, 0, 8, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0x41, 0, 0x42})},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        send(mClient, row.raw);
        // All bytes must be there first, so that the verdict concerns the content and not a frame
        // still arriving.
        waitForAvailable(*mPeer, row.raw.size());
        // Starts with a text to show that a refused frame resets the output to null.
        QString text = QStringLiteral("unchanged");
        EXPECT_EQ(readLocalFrame(mPeer, &text), LocalFrameStatus::Malformed);
        EXPECT_TRUE(text.isNull());
        // Clears what the refused frame left behind, or the next row would be read from the middle
        // of it.
        mPeer->readAll();
    }
}

TEST_F(LocalPairTest, DropsAFrameThatStopsArriving)
{
    // The count promises 10 bytes, but only 6 follow it: the length field and one character of
    // three.
    send(mClient, bytes({0, 0, 0, 10, 0, 0, 0, 6, 0, 0x41}));
    bool ok = true;
    EXPECT_TRUE(readMessage(mPeer, &ok).isNull());
    EXPECT_FALSE(ok);
    EXPECT_EQ(mPeer->bytesAvailable(), 0); // the incomplete frame's bytes are gone

    // The connection stays usable for the next whole frame.
    ASSERT_TRUE(writeMessage(&mClient, QStringLiteral("next"), 2000));
    EXPECT_EQ(readMessage(mPeer, &ok), QStringLiteral("next"));
    EXPECT_TRUE(ok);
}

TEST_F(LocalPairTest, ReportsNoFrameWithoutSocketConnectionOrData)
{
    // Set to true beforehand, so the check proves that the call writes false.
    bool ok = true;
    EXPECT_TRUE(readMessage(nullptr, &ok).isNull());
    EXPECT_FALSE(ok);
    QString text;
    // A silent but connected peer is told apart from one that sent a bad frame.
    EXPECT_EQ(readLocalFrame(mPeer, &text), LocalFrameStatus::NoFrame);

    QLocalSocket unconnected;
    EXPECT_FALSE(writeMessage(&unconnected, QStringLiteral("x"), 100));
    EXPECT_FALSE(writeMessage(nullptr, QStringLiteral("x"), 100));
    ok = true;
    readMessage(&unconnected, &ok);
    EXPECT_FALSE(ok);
}

TEST_F(LocalPairTest, KnowsAPeerOfTheSameUser)
{
    EXPECT_TRUE(peerIsSameUser(mPeer->socketDescriptor()));
    EXPECT_TRUE(peerIsSameUser(mClient.socketDescriptor()));
    // Without a usable descriptor the answer is no, never an assumed match.
    EXPECT_FALSE(peerIsSameUser(-1));
}

// A process of another user connects to a socket reachable by everyone: its
// credentials must be told apart. Needs the right to change user.
TEST(PeerCredentials, TellsAPeerOfAnotherUser)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "changing the user needs root";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A temporary folder is open to its owner only; the other user must be able to pass through it
    // to reach the socket.
    QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7777));
    const QByteArray path = QFile::encodeName(folder.path() + QStringLiteral("/s"));

    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves room for the final zero, which the zeroed structure already holds.
    ASSERT_LT(size_t(path.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::chmod(path.constData(), 0777);
    // Listening starts before the fork, so the child cannot try to connect too early.
    ASSERT_EQ(::listen(listener, 1), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is changed, the process has lost the right to change
        // its group. The child leaves with _exit so that it does not run the test program's own
        // cleanup, and its exit codes tell which step failed.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            ::_exit(4);
        char c;
        // Keeps the child alive and connected while the parent looks at its credentials.
        [[maybe_unused]] ssize_t n = ::read(s, &c, 1); // until the parent closes
        ::_exit(0);
    }
    const int accepted = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(accepted, 0);
    EXPECT_FALSE(peerIsSameUser(accepted));
    ::close(accepted);
    ::close(listener);
    // The sockets have to be closed before this wait: the child ends only when its read sees the
    // connection close, so the other order would block both processes.
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

} // namespace
