// The messenger's local mode: marker, names, greeting, acknowledgement, shared
// servers, leftovers of a killed holder, and the first-instance set-up.
#include "KivCore/ipc/LocalMessage.h"
#include "KivCore/ipc/SingleApplication.h"
#include "KivCore/ipc/SingleApplication_p.h"

#include "tests/KivCore/ipc/IpcTestSupport.h"
#include "tests/support/WarningCatcher.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace KivSystem;
using IpcTest::Peer;
using IpcTest::sendUntilDelivered;
using IpcTest::uniqueKey;
using IpcTest::waitUntil;
using IpcTest::withoutRepeats;
using KivTest::WarningCatcher;

namespace {

// Records what a messenger emits, and on which thread.
struct Received
{
    // The three lists grow together: entry i of each belongs to the i-th message received.
    QStringList texts;
    QList<bool> nulls;
    QList<QThread*> threads;

    // The connection has no context object, so the slot runs directly in the emitting thread, and
    // that is what makes the recorded thread meaningful. The slot holds this, so the Received must
    // stay where it is for as long as messages can arrive.
    void listen(SingleApplication& messenger)
    {
        QObject::connect(&messenger, &SingleApplication::messageReceived, [this](QString const& text) {
            texts << text;
            // Kept apart from the text because QString compares a null and an empty string as
            // equal.
            nulls << text.isNull();
            threads << QThread::currentThread();
        });
    }
};

// A frame written out from its definition: int32 N, uint32 L, UTF-16 big-endian.
QByteArray frameOf(QString const& text)
{
    // The text "ab" gives length 4 and N 8, so the frame is 00000008 00000004 0061 0062, twelve
    // bytes in all. N counts the length field and the text, but not itself.
    QByteArray out;
    auto put32 = [&](quint32 v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(char((v >> shift) & 0xFF));
    };
    // QString counts UTF-16 code units, so each one takes two bytes on the wire.
    const quint32 length = quint32(text.size() * 2);
    put32(4 + length);
    put32(length);
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

QString socketPathFor(QString const& key)
{
    // The key goes in as it stands, so the path matches only for a key that sanitizing leaves
    // unchanged and that is short enough to need no shortening.
    return qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/_sa_") + key + QStringLiteral("_89FEA874");
}

// A peer sends once; another is started while the send goes unacknowledged.
bool sendFromPeer(QString const& key, QString const& message)
{
    // Each attempt is a new process, and exit code 0 counts as delivered. A message that arrived
    // without its acknowledgement being seen is sent again, so callers compare what they received
    // through withoutRepeats.
    return sendUntilDelivered([&] {
        Peer sender({QStringLiteral("send"), key, message});
        return sender.waitForExit() == 0;
    });
}

TEST(LocalNames, KeepOnlyAsciiLettersAndDigits)
{
    const struct
    {
        // Keys with nothing usable left fall back to the default key. "a-B" and "aB" end up as one
        // name, so programs using those two keys would meet. Accented letters are dropped, not
        // turned into plain ones: "étÉ9" leaves "t9".
        QString key;
        char const* sanitized;
    } rows[] = {
        {QString(), "SADEFAULTKEY"},
        {QStringLiteral("+/- ."), "SADEFAULTKEY"},
        {QStringLiteral("KIV Auto Updater/usr/bin/Prog-1"), "KIVAutoUpdaterusrbinProg1"},
        {QStringLiteral("a-B"), "aB"},
        {QStringLiteral("aB"), "aB"},
        {QString::fromUtf16(u"\u00E9t\u00E99"), "t9"},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        const QString sanitized = SingleApplicationPrivate::sanitizedKey(row.key);
        EXPECT_EQ(sanitized, QLatin1String(row.sanitized));
        EXPECT_EQ(SingleApplicationPrivate::localName(sanitized),
                  QStringLiteral("_sa_") + QLatin1String(row.sanitized) + QStringLiteral("_89FEA874"));
    }
    SingleApplication messenger(QStringLiteral("Names: ") + uniqueKey("names"), false);
    // The colon and the space go, the rest stays. This relies on uniqueKey giving the same letters
    // and digits for the same tag on both calls.
    EXPECT_EQ(messenger.key(), QStringLiteral("Names") + uniqueKey("names"));
}

TEST(LocalNames, TheMarkerIsEachUsersOwn)
{
    const QString name = SingleApplicationPrivate::localName(QStringLiteral("aB"));
    // The marker is the local name with the user id appended, so two users with the same key hold
    // different markers.
    EXPECT_EQ(SingleApplicationPrivate::markerKey(name, 1000), QStringLiteral("_sa_aB_89FEA874_1000"));
    EXPECT_EQ(SingleApplicationPrivate::markerKey(name, 1000), SingleApplicationPrivate::markerKey(name, 1000));
    EXPECT_NE(SingleApplicationPrivate::markerKey(name, 1000), SingleApplicationPrivate::markerKey(name, 1001));
    EXPECT_NE(SingleApplicationPrivate::markerKey(name, 0), SingleApplicationPrivate::markerKey(name, 65534));
    // The socket keeps its name: peers of one user find each other as before.
    EXPECT_EQ(localServerPath(name), socketPathFor(QStringLiteral("aB")));
}

// While one user ran a program of the family, another user's start found the same
// marker, said "already running" and handed its arguments to a peer it could never
// reach.
TEST(LocalMode, AnotherUsersInstanceDoesNotMakeThisOneSecond)
{
    // The child has to give up its groups and change its user id, which an ordinary user may not
    // do.
    if (geteuid() != 0)
        GTEST_SKIP() << "starting a process as another user needs root";
    passwd const* nobody = getpwnam("nobody");
    if (nobody == nullptr)
        GTEST_SKIP() << "no user 'nobody' on this machine";
    // getpwnam returns storage that a later call may overwrite, so both ids are copied out at
    // once. The child modifier below also captures them by value.
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;

    const QString key = uniqueKey("otheruser");
    // This instance holds the marker to the end of the test, so both later starts, the other
    // user's and this user's, run while it is taken.
    SingleApplication mine(key, false);
    ASSERT_FALSE(mine.isRunning());

    // The other user's own runtime folder; the peer takes the marker without listening.
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    // The temporary folder belongs to root and is closed to others. Without the change of owner
    // the peer could not use it as its runtime folder or home.
    ASSERT_EQ(chown(QFile::encodeName(runtime.path()).constData(), uid, gid), 0);
    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("HOME"), runtime.path());
    other.setProcessEnvironment(environment);
    // The peer's errors appear in the test's own output, while its standard output stays readable
    // for the check of "first" below.
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child before the program starts. The groups and the group id go first, because
    // after setuid the child no longer has the right to change them. Exit code 127 then fails the
    // exit code check below.
    other.setChildProcessModifier([uid, gid] {
        // Only what is safe between fork and exec; a failure leaves the child unable
        // to become the other user, and it exits at once.
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
            _exit(127);
    });
    other.start(QStringLiteral(KIV_IPC_PEER), {QStringLiteral("marker"), key});
    ASSERT_TRUE(other.waitForFinished(IpcTest::kGuardMs));
    ASSERT_EQ(other.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(other.exitCode(), 0);
    // The peer used the same key while this user's marker was held and still counts itself as
    // first.
    EXPECT_EQ(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), QStringLiteral("first"));

    // A second start of this user still finds this user's instance.
    SingleApplication again(key, false);
    // Guards the other side: a marker that differed from start to start would also pass the check
    // above, but would no longer find a second instance of the same user.
    EXPECT_TRUE(again.isRunning());
}

TEST(LocalMode, ASenderWithoutListenerHoldsTheMarkerItself)
{
    const QString key = uniqueKey("marker");
    {
        // Takes the marker although it was told not to listen, so the next messenger counts as
        // second.
        SingleApplication first(key, false);
        EXPECT_FALSE(first.isRunning());
        EXPECT_FALSE(first.sendMessage(QStringLiteral("nobody")));
        SingleApplication second(key, false);
        EXPECT_TRUE(second.isRunning());
        EXPECT_FALSE(second.sendMessage(QStringLiteral("nobody"))); // the marker holder does not listen
    }
    // Both are gone, and the marker with them.
    EXPECT_FALSE(SingleApplication::isRunning(key, false));
}

TEST(LocalMode, DeliversToAListenerInAnotherProcessWithAcknowledgement)
{
    const QString key = uniqueKey("peerlistens");
    Peer listener({QStringLiteral("local"), key});
    // The sender looks for a running instance when it is built, so the peer has to be up before
    // that.
    ASSERT_TRUE(listener.waitForLine(QStringLiteral("ready")));

    SingleApplication sender(key, false);
    EXPECT_TRUE(sender.isRunning());
    // Mixes characters whose high byte is zero, such as U+00F6, with ones that use both bytes,
    // such as U+65E5, so a swapped or lost byte would change the text.
    const QString accented = QString::fromUtf16(u"Gr\u00F6\u00DFe \u65E5\u672C");
    EXPECT_TRUE(sendUntilDelivered([&] { return sender.sendMessage(QStringLiteral("hello")); }));
    // The connection serves the next send.
    EXPECT_TRUE(sendUntilDelivered([&] { return sender.sendMessage(accented); }));
    EXPECT_TRUE(SingleApplication::isRunning(key, false));
    // The static form works without a messenger object of the caller's own.
    EXPECT_TRUE(sendUntilDelivered(
        [&] { return SingleApplication::sendMessage(key, false, QStringLiteral("third"), 500); }));

    // The third message was sent last, so once its line is there the earlier ones can be compared
    // as well.
    EXPECT_TRUE(listener.waitForLine(QStringLiteral("message:third")));
    // A send that was repeated for want of an acknowledgement may print its line twice. Repeats
    // are taken out before the order and the texts are compared.
    EXPECT_EQ(withoutRepeats(listener.lines()), (QStringList{QStringLiteral("ready"), QStringLiteral("message:hello"),
                                             QStringLiteral("message:") + accented,
                                             QStringLiteral("message:third")}));
}

TEST(LocalMode, EveryListenerOfTheKeyReceivesOnItsOwnThread)
{
    const QString key = uniqueKey("twolisteners");
    SingleApplication first(key, true);
    // Finds the marker taken by the first and therefore reports a running instance, yet it still
    // receives: both messengers in this process get what arrives for the key.
    SingleApplication second(key, true);
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(second.isRunning());
    Received atFirst, atSecond;
    atFirst.listen(first);
    atSecond.listen(second);

    EXPECT_TRUE(sendFromPeer(key, QStringLiteral("to both")));
    // Waits for both, since one listener having the text does not show that the other has it too.
    ASSERT_TRUE(waitUntil([&] { return !atFirst.texts.isEmpty() && !atSecond.texts.isEmpty(); }));
    EXPECT_EQ(withoutRepeats(atFirst.texts), QStringList{QStringLiteral("to both")});
    EXPECT_EQ(withoutRepeats(atSecond.texts), QStringList{QStringLiteral("to both")});
    // value(0) gives a null pointer when nothing was recorded, so an empty list fails the
    // comparison and does not crash.
    EXPECT_EQ(atFirst.threads.value(0), QThread::currentThread());
}

TEST(LocalMode, GreetsAcknowledgesAndClosesOnAnOversizedFrame)
{
    const QString key = uniqueKey("raw");
    SingleApplication listener(key, true);
    Received received;
    received.listen(listener);

    ASSERT_TRUE(QFileInfo::exists(socketPathFor(key)));
    // A plain socket stands in for the sender, so the bytes on the wire are checked without the
    // messenger's own sending code.
    QLocalSocket raw;
    raw.connectToServer(socketPathFor(key));
    const QByteArray greeting = frameOf(key);
    // The listener speaks first: it sends its key as a frame as soon as a client connects. Waiting
    // for at least that many bytes and then comparing everything read also catches surplus bytes.
    ASSERT_TRUE(waitUntil([&] { return raw.bytesAvailable() >= greeting.size(); }));
    EXPECT_EQ(raw.readAll(), greeting);

    // A null text, written out by hand.
    raw.write(QByteArray::fromHex("00000004ffffffff"));
    ASSERT_TRUE(waitUntil([&] { return received.texts.size() == 1; }));
    EXPECT_TRUE(received.nulls.value(0));
    EXPECT_EQ(raw.readAll(), greeting); // the acknowledgement is the key again

    // A count of 1 MiB + 1 closes the connection; nothing is emitted.
    raw.write(QByteArray::fromHex("00100001"));
    EXPECT_TRUE(waitUntil([&] { return raw.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received.texts.size(), 1);
}

TEST(LocalMode, ALiveListenerKeepsItsNameFromASecondProcess)
{
    const QString key = uniqueKey("keepname");
    Peer listener({QStringLiteral("local"), key});
    ASSERT_TRUE(listener.waitForLine(QStringLiteral("ready")));

    // In place before the messenger is built, because the constructor is what tries to listen and
    // logs the failure.
    WarningCatcher catcher;
    SingleApplication late(key, true);
    EXPECT_TRUE(late.isRunning());
    const QString name = QStringLiteral("_sa_") + key + QStringLiteral("_89FEA874");
    // Exactly one warning is expected. Its beginning and its end are compared, while the error
    // text from Qt between them is left open.
    ASSERT_EQ(WarningCatcher::lines().size(), 1);
    EXPECT_TRUE(WarningCatcher::lines().value(0).startsWith(QStringLiteral("QLocalServer::listen: ")));
    EXPECT_TRUE(WarningCatcher::lines().value(0).endsWith(QStringLiteral(" (Used key is '") + name
                                                             + QStringLiteral("')")));

    // The late messenger can still send, and the text reaches the first process. Had the late one
    // taken over the socket name, the message would have ended up here instead.
    EXPECT_TRUE(sendUntilDelivered([&] { return late.sendMessage(QStringLiteral("still yours")); }));
    EXPECT_TRUE(listener.waitForLine(QStringLiteral("message:still yours")));
}

TEST(LocalMode, LeftoversOfAKilledHolderAreCleared)
{
    const QString key = uniqueKey("killed");
    {
        Peer holder({QStringLiteral("local"), key});
        ASSERT_TRUE(holder.waitForLine(QStringLiteral("ready")));
        holder.kill(); // SIGKILL: the marker segment and the socket name stay behind
    }
    // Makes sure there is something to clear. Without the leftover socket the rest would pass
    // without testing the recovery.
    ASSERT_TRUE(QFileInfo::exists(socketPathFor(key)));

    SingleApplication listener(key, true);
    // The marker left by the killed process must not count as a running instance.
    EXPECT_FALSE(listener.isRunning());
    Received received;
    received.listen(listener);
    // Shows that the new listener really has the name: a socket file left from the dead process
    // would refuse the peer's connection.
    EXPECT_TRUE(sendFromPeer(key, QStringLiteral("after the crash")));
    ASSERT_TRUE(waitUntil([&] { return !received.texts.isEmpty(); }));
    EXPECT_EQ(withoutRepeats(received.texts), QStringList{QStringLiteral("after the crash")});
}

// The updater's key holds a whole program path: more than a socket address holds.
TEST(LocalMode, AKeyTooLongForASocketAddressStillMeets)
{
    // The 150 extra letters alone exceed the 108 bytes that a Linux socket address has for its
    // path.
    const QString key = uniqueKey("long") + QString(150, QLatin1Char('k'));
    SingleApplication listener(key, true);
    Received received;
    received.listen(listener);
    // The peer works out the path in its own process, so the shortened form may depend on nothing
    // but the name and the shared environment.
    EXPECT_TRUE(sendFromPeer(key, QStringLiteral("the long way")));
    ASSERT_TRUE(waitUntil([&] { return !received.texts.isEmpty(); }));
    EXPECT_EQ(withoutRepeats(received.texts), QStringList{QStringLiteral("the long way")});

    // Names alike but for their ends still get places of their own.
    const QString first = localServerPath(SingleApplicationPrivate::localName(key + QLatin1Char('a')));
    const QString second = localServerPath(SingleApplicationPrivate::localName(key + QLatin1Char('b')));
    EXPECT_NE(first, second);
    // Measured in encoded bytes, not characters, because the limit of a socket address is in
    // bytes.
    EXPECT_LE(QFile::encodeName(first).size(), 106);
    EXPECT_EQ(localServerPath(QStringLiteral("short")), qEnvironmentVariable("XDG_RUNTIME_DIR") + "/short");
}

TEST(FirstInstanceSetUp, ASecondMessengerJoinsTheProcessServerWithoutMarker)
{
    const QString key = uniqueKey("firstjoin");
    SingleApplication first(key, true, nullptr, SingleApplication::FirstInstanceSetUp);
    // Asked not to listen, yet it receives below, because the process already has a server for
    // this key.
    SingleApplication joined(key, false, nullptr, SingleApplication::FirstInstanceSetUp);
    EXPECT_FALSE(first.isRunning());
    EXPECT_FALSE(joined.isRunning()); // it took no marker
    Received atFirst, atJoined;
    atFirst.listen(first);
    atJoined.listen(joined);

    EXPECT_TRUE(sendFromPeer(key, QStringLiteral("joined")));
    // One message from outside has to reach both messengers, the one that listens and the one that
    // joined.
    ASSERT_TRUE(waitUntil([&] { return !atFirst.texts.isEmpty() && !atJoined.texts.isEmpty(); }));
    EXPECT_EQ(withoutRepeats(atFirst.texts), QStringList{QStringLiteral("joined")});
    EXPECT_EQ(withoutRepeats(atJoined.texts), QStringList{QStringLiteral("joined")});
}

TEST(FirstInstanceSetUp, ASecondInstanceNeverTriesToListen)
{
    const QString key = uniqueKey("firstpeer");
    Peer listener({QStringLiteral("local"), key});
    ASSERT_TRUE(listener.waitForLine(QStringLiteral("ready")));

    WarningCatcher catcher;
    SingleApplication second(key, true, nullptr, SingleApplication::FirstInstanceSetUp);
    EXPECT_TRUE(second.isRunning());
    // With the default set-up a second listener logs that the name is taken. Here the instance is
    // found first, so no attempt is made and nothing is logged.
    EXPECT_TRUE(WarningCatcher::lines().isEmpty());
    // The bars are ordinary characters to the messenger: the text arrives in one piece, not split
    // at them.
    EXPECT_TRUE(sendUntilDelivered([&] { return second.sendMessage(QStringLiteral("a|b|checkupdates")); }));
    EXPECT_TRUE(listener.waitForLine(QStringLiteral("message:a|b|checkupdates")));
}

} // namespace
