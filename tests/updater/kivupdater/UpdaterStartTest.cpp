// The updater's start: command line, start decision, messages of later starts,
// one updater per caller and the tray requirement.
#include "UpdaterFixture.h"

#include "updater/kivupdater/MyApp.h"
#include "updater/kivupdater/SingleApplication.h"

#include <QProcess>

namespace UpdaterTest {
namespace {

using KivSystem::AutoUpdate;

// For tests that need no server: settings and downloads are cleared before and after each test, so
// that a stored switch or stamp cannot decide the next start.
class UpdaterStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The identity comes first because the data folder's path is built from it, and the
        // clearing below deletes that folder with all its contents.
        useUpdaterIdentity();
        clearUpdaterState();
    }
    void TearDown() override { clearUpdaterState(); }

    // Each platform made from this desktop keeps a pointer to it, so it must outlive the updaters
    // under test.
    FakeDesktop desktop;
};

TEST_F(UpdaterStartTest, CommandLineAndStartDecision)
{
    // One start: the stored switches before it, the arguments, then the decision and the switches
    // expected afterwards. A stored true means that automatic updates are off for that word.
    struct Row
    {
        char const* name;
        QStringList items; // after the program path
        QList<QPair<char const*, bool>> switches;
        bool runs;
        bool reportCheck;
        QStringList fields; // product, version, build, extra
        QList<QPair<char const*, QVariant>> switchesAfter;
    };
    const QString path = QStringLiteral("/opt/kiv/bin/Foo");
    const QString check = QStringLiteral("checkupdates");
    // The items are path, word, version, build, extra and check. The check counts only as the
    // sixth item and in exact lowercase: in the build's place it is simply the build. It overrides
    // a switch that is off and stores false under the word itself, so for "Tallyra" the "Marker"
    // switch that otherwise decides stays true. A start with only path and word gets the version
    // "old version" and ignores the switch.
    const Row rows[] = {
        {"caller only", {path}, {}, false, false, {}, {}},
        {"legacy form runs whatever the switch", {path, "Foo"}, {{"Foo", true}}, true, false,
         {"Foo", "old version", "", ""}, {{"Foo", true}}},
        {"normal form, no build", {path, "Foo", "50"}, {}, true, false, {"Foo", "50", "", ""}, {}},
        {"normal form, all items", {path, "Foo", "50", "230101", "x y"}, {{"Foo", false}}, true, false,
         {"Foo", "50", "230101", "x y"}, {}},
        {"switched off", {path, "Foo", "50", "230101", ""}, {{"Foo", true}}, false, false, {}, {{"Foo", true}}},
        {"switched off, explicit check", {path, "Foo", "50", "230101", "", check}, {{"Foo", true}}, true, true,
         {"Foo", "50", "230101", ""}, {{"Foo", false}}},
        {"check in another case", {path, "Foo", "50", "230101", "", "CheckUpdates"}, {{"Foo", true}}, false, false,
         {}, {{"Foo", true}}},
        {"check in another case, switched on", {path, "Foo", "50", "230101", "", "CheckUpdates"}, {}, true, false,
         {"Foo", "50", "230101", ""}, {}},
        {"items after the check", {path, "Foo", "50", "1", "", check, "more", "items"}, {}, true, true,
         {"Foo", "50", "1", ""}, {}},
        {"check in the build's place", {path, "Foo", "50", check}, {}, true, false, {"Foo", "50", check, ""}, {}},
        {"estimator follows the marker maker", {path, "Tallyra", "50", "1", ""}, {{"Marker", true}}, false, false,
         {}, {}},
        {"estimator's own word is no switch", {path, "Tallyra", "50", "1", ""}, {{"Tallyra", true}}, true, false,
         {"Tallyra", "50", "1", ""}, {}},
        {"automatic marker follows the marker maker", {path, "Nestora", "50", "1", ""}, {{"Marker", true}}, false,
         false, {}, {}},
        {"marker maker", {path, "Marker", "50", "1", ""}, {{"Marker", true}}, false, false, {}, {}},
        {"explicit check turns on the word itself", {path, "Tallyra", "50", "1", "", check}, {{"Marker", true}},
         true, true, {"Tallyra", "50", "1", ""}, {{"Tallyra", false}, {"Marker", true}}},
        {"word with a path", {path, "../..", "50"}, {}, false, false, {}, {}},
        {"parent folder", {path, "..", "50"}, {}, false, false, {}, {}},
        {"this folder", {path, ".", "50"}, {}, false, false, {}, {}},
        {"word with a slash, legacy form", {path, "a/b"}, {}, false, false, {}, {}},
        // Nothing is stored for an empty word; the task ends once it starts.
        {"empty word", {path, "", "50"}, {}, true, false, {"", "", "", ""}, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows write settings themselves, such as the false an explicit check stores, so each one
        // starts from empty settings and with a new updater.
        clearUpdaterState();
        for (auto const& entry : row.switches)
            setSetting(QLatin1String(entry.first), entry.second);

        AutoUpdate update(desktop.platform());
        QStringList args = QStringList{QStringLiteral("KivUpdater")} + row.items;
        EXPECT_EQ(update.addTask(args), row.runs);
        EXPECT_EQ(update.isReportCheck(), row.reportCheck);
        // The task's fields are compared only for starts that run; a refused row leaves its
        // expected list empty.
        if (row.runs) {
            KivSystem::TAppInfo const& info = update.taskInfo();
            EXPECT_EQ((QStringList{info.product, info.version, info.build, info.extra}), row.fields);
            // The empty word runs but leaves the fields empty, so its path is not compared.
            if (!info.product.isEmpty()) {
                EXPECT_EQ(info.appPath, path);
                EXPECT_EQ(info.appFolder, QStringLiteral("/opt/kiv/bin/"));
            }
        }
        for (auto const& entry : row.switchesAfter)
            EXPECT_EQ(setting(QLatin1String(entry.first)), entry.second) << entry.first;
        // Deciding to start never stamps the check, not even an explicit one; the stamp belongs to
        // a later stage of the task.
        EXPECT_FALSE(setting(QStringLiteral("check_Foo")).isValid());
    }
}

// No task is added here, so the updater has neither a product nor a request. A forwarded check can
// then only be remembered, and a stamp written too early would land under "check_" with an empty
// word.
TEST_F(UpdaterStartTest, MessagesBeforeTheRequestMarkTheCheck)
{
    AutoUpdate update(desktop.platform());
    int ended = 0;
    QObject::connect(&update, &AutoUpdate::taskEnded, [&] { ++ended; });

    // Messages are the items of a later start joined by "|". The check word is case-sensitive here
    // as well.
    update.on_msgReceived(QStringLiteral("/u/KivUpdater|/opt/Foo|Foo|50|1||CheckUpdates"));
    EXPECT_FALSE(update.isReportCheck());
    update.on_msgReceived(QStringLiteral("/u/KivUpdater|/opt/Foo|Foo|50|1||checkupdates"));
    EXPECT_TRUE(update.isReportCheck());
    EXPECT_FALSE(setting(QStringLiteral("check_")).isValid());
    EXPECT_EQ(ended, 0);

    // Only the exact text "cancel" ends the task; a longer message that begins with it is ignored.
    update.on_msgReceived(QStringLiteral("cancel now"));
    EXPECT_EQ(ended, 0);
    update.on_msgReceived(QStringLiteral("cancel"));
    EXPECT_EQ(ended, 1);
}

// These tests let a task send its request, so they take the loopback server and fake installer
// from the fixture.
class UpdaterMessageTest : public UpdaterFixture
{
};

TEST_F(UpdaterMessageTest, CheckMessageAfterTheRequestStampsAtOnce)
{
    servePackage();
    startUntilOffered();
    EXPECT_FALSE(setting(QStringLiteral("check_Foo")).isValid());
    // Two items are enough: in a message the check word need not be the sixth item as on the
    // command line. The stamp is written at once and the open offer stays as it is.
    update->on_msgReceived(QStringLiteral("x|checkupdates"));
    EXPECT_EQ(setting(QStringLiteral("check_Foo")).toString(), QStringLiteral("done"));
    EXPECT_EQ(update->currentState(), AutoUpdate::Available);
}

TEST_F(UpdaterMessageTest, StartRunsTheTaskInTheEventLoopUntilItEnds)
{
    // The announced build equals the caller's 230101, so there is nothing to offer and the task
    // ends after the single request for the update information. The explicit check still leaves
    // its stamp.
    server.setPatchInfo("<patch buildno=\"230101\"/>");
    int languages = 0;
    const int result = KivSystem::runUpdater(QStringList{QStringLiteral("KivUpdater")} + fooCaller(true),
                                             desktop.platform(), [&] { ++languages; });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(languages, 1);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(setting(QStringLiteral("check_Foo")).toString(), QStringLiteral("done"));
}

TEST_F(UpdaterStartTest, WithoutTrayTheCriticalBoxEndsTheStart)
{
    // The fake box only records its text and returns, so the start can run to its end without
    // anyone to close a dialog.
    desktop.trayAvailable = false;
    int languages = 0;
    const QStringList items = {QStringLiteral("KivUpdater"), QStringLiteral("/opt/kiv/bin/Foo"), QStringLiteral("Foo"),
                               QStringLiteral("50")};
    EXPECT_EQ(KivSystem::runUpdater(items, desktop.platform(), [&] { ++languages; }), 0);
    EXPECT_EQ(languages, 1);
    EXPECT_EQ(desktop.criticalBoxes,
              QStringList{QStringLiteral("Auto Update|I couldn't detect any system tray on this system.")});
}

TEST_F(UpdaterStartTest, KeyHeldByAnUpdaterThatDoesNotAnswerLeadsToAnOrdinaryStart)
{
    const QString caller = QStringLiteral("/opt/kiv/bin/Mute");
    // Holds the marker of the key without listening.
    KivSystem::SingleApplication holder(QStringLiteral("KIV Auto Updater") + caller, false);
    // Without a tray an ordinary start ends at the critical box. One recorded box therefore shows
    // that the start went on by itself after the holder of the key gave no answer.
    desktop.trayAvailable = false;
    int languages = 0;
    EXPECT_EQ(KivSystem::runUpdater({QStringLiteral("KivUpdater"), caller, QStringLiteral("Foo"), QStringLiteral("50")},
                                    desktop.platform(), [&] { ++languages; }),
              0);
    EXPECT_EQ(languages, 1);
    EXPECT_EQ(desktop.criticalBoxes.size(), 1);
}

TEST_F(UpdaterStartTest, SwitchedOffStartEndsWithoutShowingAnything)
{
    // True under the word switches automatic updates off, and the items below hold no sixth one to
    // override it. The start then ends with result 0, like a completed one.
    setSetting(QStringLiteral("Foo"), true);
    const QStringList items = {QStringLiteral("KivUpdater"), QStringLiteral("/opt/kiv/bin/Foo"), QStringLiteral("Foo"),
                               QStringLiteral("50"), QStringLiteral("1"), QString()};
    EXPECT_EQ(KivSystem::runUpdater(items, desktop.platform(), {}), 0);
    EXPECT_TRUE(desktop.criticalBoxes.isEmpty());
    EXPECT_FALSE(desktop.icon);
}

TEST_F(UpdaterStartTest, ProgramWithoutCallerEndsAtOnce)
{
    // Runs the built program as a process of its own. A blocking wait is enough, since nothing in
    // this process has to answer it.
    QProcess program;
    program.start(QStringLiteral(KIV_UPDATER_PROGRAM), QStringList());
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST_F(UpdaterStartTest, SecondStartForwardsItsItemsToTheRunningUpdater)
{
    // A deep install path makes a key too long for a socket path as it stands. The
    // callers are used by no other test: a listener stays for the life of its process.
    const QString deep = QStringLiteral("/opt/") + QString(120, QLatin1Char('d')) + QStringLiteral("/bin/Foo");
    for (QString const& caller : {QStringLiteral("/opt/kiv/bin/Forwarding"), deep}) {
        SCOPED_TRACE(caller.toStdString());
        ::SingleApplication running(QStringLiteral("KIV Auto Updater") + caller, true);
        // This process must be the first holder of the key; otherwise the program started below
        // would talk to another listener.
        ASSERT_FALSE(running.isRunning());
        QStringList messages;
        QObject::connect(&running, &KivSystem::SingleApplication::messageReceived,
                         [&](QString const& message) { messages << message; });

        const QStringList arguments = {caller, QStringLiteral("Foo"), QStringLiteral("50"), QStringLiteral("230101"),
                                       QString(), QStringLiteral("checkupdates")};
        QProcess second;
        second.start(QStringLiteral(KIV_UPDATER_PROGRAM), arguments);
        // The listener lives in this process, so its event loop must keep running while the second
        // start connects and sends. A blocking waitForFinished would leave it without an answer.
        const bool finished = waitUntil([&] { return second.state() == QProcess::NotRunning; }, 60000);
        // Ends a hanging program before the assertion below leaves the test.
        if (!finished) {
            second.kill();
            second.waitForFinished();
        }
        ASSERT_TRUE(finished);
        EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.exitCode(), 0);
        // The program may exit before its message has been delivered here, so the message gets a
        // wait of its own.
        ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
        // The message begins with the program path and keeps empty items: the empty extra shows as
        // "||" before the check word.
        EXPECT_EQ(messages, QStringList{(QStringList{QStringLiteral(KIV_UPDATER_PROGRAM)} + arguments).join(
                                QLatin1Char('|'))});
    }
}

} // namespace
} // namespace UpdaterTest
