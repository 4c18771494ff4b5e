// The messenger's UDP mode: base port, probing, datagrams, the listener that
// sits behind a stranger's port, and the senders it refuses.
#include "KivCore/ipc/SingleApplication.h"
#include "KivCore/ipc/SingleApplication_p.h"
#include "KivCore/ipc/UdpPortOwner.h"

#include "tests/KivCore/ipc/IpcTestSupport.h"
#include "tests/support/WarningCatcher.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QStringList>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace KivSystem;
using IpcTest::waitUntil;
using KivTest::WarningCatcher;

namespace {

const QHostAddress kLoopback(QHostAddress::LocalHost);

// CTest runs every test in a process of its own, in parallel: each test takes an
// application name of its own whose port range (13 ports used at most) lies apart
// from the others'. Run together in one process, they share the first one.
QString applicationNameFor(char const* test)
{
    // The base port adds up the bytes of the name, so a suffix moves the range by its character
    // code. 'A' is 65 and 'O' is 79: the first test uses offsets 65 to 77 and the next starts at
    // 79. A new test needs a row whose suffix lies at least 13 away from the others.
    const struct
    {
        char const* test;
        char suffix; // 14 apart
    } rows[] = {
        {"ListenerHoldsTheBasePortAndReceives", 'A'},
        {"DatagramsReachAListenerBehindStrangers", 'O'},
        {"TextEndsAtTheFirstNulAndMayBeEmpty", ']'},
        {"IgnoresDatagramsFromAnotherAddress", 'k'},
        {"NoListenerMeansNotRunningAndNothingSent", 'y'},
        {"ASenderGoneBeforeTheReadIsNotHeard", '3'},
        {"DatagramsOfAnotherUserAreDropped", '%'},
    };
    for (auto const& row : rows) {
        if (qstrcmp(row.test, test) == 0)
            return QString::fromLatin1(IpcTest::kApplicationName) + QLatin1Char(row.suffix);
    }
    // Marks the test as failed but does not end it, so a value still has to be returned.
    ADD_FAILURE() << "no application name for " << test;
    return QString();
}

// UDP listeners outlive their messengers as children of the application object;
// each test starts and ends with the range free.
class UdpTest : public ::testing::Test
{
protected:
    // The order matters. Old listeners go first, or their ports would count as busy, and the name
    // is set before the port is asked for, because the first request fixes it for the whole
    // process.
    void SetUp() override
    {
        dropListeners();
        QCoreApplication::setApplicationName(
            applicationNameFor(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        mBase = SingleApplicationPrivate(nullptr).getDefaultPort();
        // A port held by some other program would shift the listener and make the tests fail for
        // no reason of their own, so a busy range stops the test here and names the port.
        for (int i = 0; i < 13; ++i)
            ASSERT_FALSE(SingleApplicationPrivate::isPortBusy(quint16(mBase + i))) << "port " << mBase + i;
    }
    void TearDown() override
    {
        dropListeners();
        QCoreApplication::setApplicationName(QString::fromLatin1(IpcTest::kApplicationName));
    }

    static void dropListeners()
    {
        // findChildren returns a list of its own, so deleting the sockets does not disturb the
        // walk. Only direct children of the application go, not sockets owned by other objects.
        qDeleteAll(QCoreApplication::instance()->findChildren<QUdpSocket*>(Qt::FindDirectChildrenOnly));
    }

    static QUdpSocket* listenerSocket()
    {
        const auto sockets = QCoreApplication::instance()->findChildren<QUdpSocket*>(Qt::FindDirectChildrenOnly);
        // Null stands for no listener and also for more than one, so a non-null result means there
        // is exactly one.
        return sockets.size() == 1 ? sockets.first() : nullptr;
    }

    // The port stays taken for as long as the caller keeps the returned pointer.
    static std::unique_ptr<QUdpSocket> holdPort(quint16 port)
    {
        auto holder = std::make_unique<QUdpSocket>();
        EXPECT_TRUE(holder->bind(kLoopback, port)); // Qt's default options, as a stranger would
        return holder;
    }

    // First port of the current test's range, set anew in SetUp.
    quint16 mBase = 0;
};

TEST(UdpPort, FollowsTheSignedBytesOfTheApplicationName)
{
    // "abc" gives 10000 + 97 + 98 + 99 = 10294. The byte E9 is 233 unsigned but -23 signed, and it
    // counts once, as one Latin-1 byte, not as the two bytes of UTF-8. With 600 letters z the sum
    // is 83200, which wraps in 16 bits to 17664.
    const struct
    {
        QString name;
        int port;
    } rows[] = {
        {QStringLiteral("abc"), 10294},
        {QString(), 10000},
        {QString::fromLatin1("\xE9"), 10000 - 23},
        {QString::fromLatin1("\xE9\xE9"), 10000 - 46},
        {QString::fromLatin1("ab\xE9"), 10000 + 97 + 98 - 23},
        {QString(600, QLatin1Char('z')), (10000 + 600 * 122) % 65536},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        EXPECT_EQ(SingleApplicationPrivate::basePortFor(row.name), row.port);
    }
}

TEST(UdpPort, IsComputedOncePerProcess)
{
    const quint16 first = SingleApplicationPrivate(nullptr).getDefaultPort();
    // Renaming the application after the first request must not move the range, or messengers
    // built before and after it would look in different places.
    QCoreApplication::setApplicationName(QStringLiteral("abc"));
    EXPECT_EQ(SingleApplicationPrivate(nullptr).getDefaultPort(), first);
    QCoreApplication::setApplicationName(QString::fromLatin1(IpcTest::kApplicationName));
}

TEST_F(UdpTest, ListenerHoldsTheBasePortAndReceives)
{
    SingleApplication listener(true);
    EXPECT_EQ(listener.key(), QCoreApplication::applicationName());
    QStringList received;
    QObject::connect(&listener, &SingleApplication::messageReceived, [&](QString const& t) { received << t; });

    QUdpSocket intruder; // a second bind on the port fails, whatever its options
    EXPECT_FALSE(intruder.bind(kLoopback, mBase));
    EXPECT_FALSE(intruder.bind(kLoopback, mBase, QAbstractSocket::DontShareAddress));

    // Lives until the message has been read, because the listener looks up the owner of the source
    // port at that moment.
    SingleApplication sender(false);
    EXPECT_TRUE(sender.isRunning());
    const QString text = QString::fromUtf16(u"close_all:Gr\u00F6\u00DFe");
    EXPECT_TRUE(sender.sendMessage(text));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received, QStringList{text});
}

TEST_F(UdpTest, DatagramsReachAListenerBehindStrangers)
{
    // Ports base and base + 1 are taken before the listener is built, so it has to move on to base
    // + 2.
    auto strangerAtBase = holdPort(mBase);
    auto strangerNext = holdPort(quint16(mBase + 1));
    SingleApplication listener(true);
    ASSERT_NE(listenerSocket(), nullptr);
    EXPECT_EQ(listenerSocket()->localPort(), mBase + 2);
    QStringList received;
    QObject::connect(&listener, &SingleApplication::messageReceived, [&](QString const& t) { received << t; });

    SingleApplication sender(false);
    EXPECT_TRUE(sender.sendMessage(QStringLiteral("close_all:")));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received.value(0), QStringLiteral("close_all:"));
    // The sender does not know which port the listener got and sends along the range, so the
    // stranger at the base port receives a copy too.
    EXPECT_TRUE(strangerAtBase->hasPendingDatagrams());
}

TEST_F(UdpTest, TextEndsAtTheFirstNulAndMayBeEmpty)
{
    SingleApplication listener(true);
    QStringList received;
    QObject::connect(&listener, &SingleApplication::messageReceived, [&](QString const& t) { received << t; });

    // Left unbound: the first write gives it a port of its own. It stays open through the wait, so
    // the listener can still find who owns that port.
    QUdpSocket raw;
    // The length is given because the array would otherwise end at the NUL. All five bytes travel,
    // and the listener cuts the text to "ab".
    raw.writeDatagram(QByteArray("ab\0cd", 5), kLoopback, mBase);
    raw.writeDatagram(QByteArray(), kLoopback, mBase);
    raw.writeDatagram(QByteArray("plain"), kLoopback, mBase);
    // Counting to three shows that the empty datagram is delivered as a message of its own and not
    // passed over.
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }));
    EXPECT_EQ(received, (QStringList{QStringLiteral("ab"), QStringLiteral(""), QStringLiteral("plain")}));
}

TEST_F(UdpTest, IgnoresDatagramsFromAnotherAddress)
{
    QUdpSocket stranger;
    // Port 0 lets the system choose. The address is still on the loopback interface, so the
    // datagram does arrive, and its source address is what sets it apart.
    if (!stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0))
        GTEST_SKIP() << "127.0.0.2 is not available";
    SingleApplication listener(true);
    QStringList received;
    QObject::connect(&listener, &SingleApplication::messageReceived, [&](QString const& t) { received << t; });

    // The stranger's datagram goes out first. Once "local" has come through, the earlier one has
    // already been read and dropped, so no waiting time has to be guessed.
    stranger.writeDatagram(QByteArray("close_all:"), kLoopback, mBase);
    QUdpSocket local;
    local.writeDatagram(QByteArray("local"), kLoopback, mBase);
    ASSERT_TRUE(waitUntil([&] { return received.size() >= 1; }));
    EXPECT_EQ(received, QStringList{QStringLiteral("local")});
}

TEST_F(UdpTest, NoListenerMeansNotRunningAndNothingSent)
{
    SingleApplication sender(false);
    EXPECT_FALSE(sender.isRunning());
    // With no listener in the range, sending reports failure at once, and neither the question nor
    // the attempt may leave a listener socket behind.
    EXPECT_FALSE(sender.sendMessage(QStringLiteral("close_all:")));
    EXPECT_EQ(listenerSocket(), nullptr);
}

// The listener learns who sent a datagram from the socket that still holds its
// source port: a sender that closed before the read cannot be told from a stranger.
TEST_F(UdpTest, ASenderGoneBeforeTheReadIsNotHeard)
{
    SingleApplication listener(true);
    QStringList received;
    QObject::connect(&listener, &SingleApplication::messageReceived, [&](QString const& t) { received << t; });
    WarningCatcher log;

    {
        SingleApplication gone(false);
        // True means that the datagram was sent, not that it was accepted. UDP mode gives the
        // sender no acknowledgement.
        EXPECT_TRUE(gone.sendMessage(QStringLiteral("close_all:early")));
    } // the datagram waits unread: nothing has run the event loop yet
    // Waits for the log, since a dropped datagram emits no message that could be waited for.
    ASSERT_TRUE(waitUntil([&] { return !log.lines().isEmpty(); }));
    EXPECT_TRUE(received.isEmpty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.saw(QStringLiteral("Dropped a datagram from port"))) << log.lines().value(0).toStdString();
    EXPECT_TRUE(log.saw(QStringLiteral("no socket holds the port")));

    // A sender keeps its socket while it lives, through several sends.
    SingleApplication kept(false);
    EXPECT_TRUE(kept.sendMessage(QStringLiteral("one")));
    EXPECT_TRUE(kept.sendMessage(QStringLiteral("two")));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // Still the one line from before, so neither of the later sends was dropped.
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(UdpTest, DatagramsOfAnotherUserAreDropped)
{
    SingleApplication listener(true);
    QStringList received;
    QObject::connect(&listener, &SingleApplication::messageReceived, [&](QString const& t) { received << t; });
    SingleApplication sender(false);
    const uint self = uint(geteuid());

    // In the second row this user is among the owners and the datagram is refused all the same: a
    // single foreign owner is enough.
    const struct
    {
        char const* name;
        bool found;
        QList<uint> owners;
        char const* reason;
    } rows[] = {
        {"another user", true, {self + 1}, "belongs to user"},
        {"two owners, one of them another user", true, {self, self + 1}, "belongs to user"},
        {"the tables could not be read", false, {}, "could not be read"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        WarningCatcher log;
        // Replaces the lookup for the whole process. The function refers to the current row, so it
        // must be taken out again before the loop moves on.
        setUdpPortOwnersLookup([&](quint16, QList<uint>* owners) {
            *owners = row.owners;
            return row.found;
        });
        EXPECT_TRUE(sender.sendMessage(QStringLiteral("close_all:")));
        const bool logged = waitUntil([&] { return !log.lines().isEmpty(); });
        // Put back before the assertion, which leaves the test when it fails and would otherwise
        // let the replaced lookup live on with references to variables that are gone.
        setUdpPortOwnersLookup({});
        ASSERT_TRUE(logged);
        EXPECT_TRUE(log.saw(QLatin1String(row.reason))) << log.lines().value(0).toStdString();
        EXPECT_TRUE(received.isEmpty());
    }

    // The real tables name this user: the same sender is heard again.
    EXPECT_TRUE(sender.sendMessage(QStringLiteral("close_all:")));
    ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }));
}

} // namespace
