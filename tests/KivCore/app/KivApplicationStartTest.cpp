// Start tasks of a program and the messages its running instances act on.
#include "KivCore/app/KivApplication.h"
#include "KivCore/app/KivApplicationStart_p.h"
#include "KivCore/ipc/SingleApplication_p.h"

#include "tests/KivCore/app/BareMainWindow.h"
#include "tests/KivCore/app/ModalDriver.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QHostAddress>
#include <QLocale>
#include <QMessageBox>
#include <QNetworkDatagram>
#include <QProcess>
#include <QSettings>
#include <QUdpSocket>
#include <QWidget>

#include <memory>
#include <vector>

using namespace KivSystem;
using KivTest::ModalDriver;
using KivTest::SeenBox;
using KivTest::WarningCatcher;

namespace {

// --- start tasks

TEST(StartTask, FollowsThePrefixOfTheFirstArgument)
{
    const struct
    {
        std::vector<char const*> args;
        int task;
    } rows[] = {
        {{"prog"}, KivApplication::TaskStart},
        {{"prog", "close_all:"}, KivApplication::TaskCloseAll},
        {{"prog", "close_all:/jobs/a.xml", "fr"}, KivApplication::TaskCloseAll},
        {{"prog", "Updater:"}, KivApplication::TaskUpdater},
        {{"prog", "Updater:close_all:"}, KivApplication::TaskUpdater},
        {{"prog", "CLOSE_ALL:"}, KivApplication::TaskStart},
        {{"prog", "updater:"}, KivApplication::TaskStart},
        {{"prog", "close_all"}, KivApplication::TaskStart},
        {{"prog", " close_all:"}, KivApplication::TaskStart},
        {{"prog", "/jobs/a.xml"}, KivApplication::TaskStart},
        {{"prog", "", "close_all:"}, KivApplication::TaskStart}, // only the first argument counts
    };
    for (auto const& row : rows) {
        std::vector<char*> argv;
        for (char const* arg : row.args)
            argv.push_back(const_cast<char*>(arg));
        SCOPED_TRACE(row.args.size() > 1 ? row.args[1] : "(none)");
        EXPECT_EQ(KivApplication::getAppTask(int(argv.size()), argv.data()), row.task);
    }
}

// --- finding and closing other instances over UDP

// CTest runs every test in a process of its own, in parallel: each test that uses
// UDP takes an application name of its own, whose port range lies apart from the
// others' and from those of the messenger's own tests. The base port is computed
// once per process, so it is forgotten around each test.
class InstancesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = KivApplication::instance();
        mName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(applicationNameFor(currentTest()));
        g_default_port = 0;
        base = SingleApplicationPrivate(nullptr).getDefaultPort();
        for (int i = 0; i < 10; ++i)
            ASSERT_FALSE(SingleApplicationPrivate::isPortBusy(quint16(base + i))) << "port " << base + i;
        mLocale = QLocale();
    }

    void TearDown() override
    {
        QSettings().clear();
        QCoreApplication::setApplicationName(mName);
        g_default_port = 0;
        QLocale::setDefault(mLocale);
        app->loadTranslator(QString()); // the system's again, as quietly as at start
    }

    static char const* currentTest() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    // "KivStart" puts the ranges at 10889 to 10955, clear of the messenger tests'.
    static QString applicationNameFor(char const* test)
    {
        const struct
        {
            char const* test;
            char suffix; // 14 apart
        } rows[] = {
            {"NoOtherInstanceAsksAndSendsNothing", 'A'},
            {"AnotherInstanceIsAskedToCloseInTheUsersLanguage", 'O'},
            {"MessagesGoOnUntilTheInstanceQuits", ']'},
            {"AHolderThatNeverQuitsEndsAtTheDeadline", 'k'},
            {"WithoutAScreenTheQuestionIsALineAndWaitsForNothing", 'y'},
        };
        for (auto const& row : rows) {
            if (qstrcmp(row.test, test) == 0)
                return QStringLiteral("KivStart") + QLatin1Char(row.suffix);
        }
        ADD_FAILURE() << "no application name for " << test;
        return QString();
    }

    KivApplication* app = nullptr;
    quint16 base = 0;

private:
    QString mName;
    QLocale mLocale;
};

TEST_F(InstancesTest, NoOtherInstanceAsksAndSendsNothing)
{
    ModalDriver driver({[](QWidget* widget) { widget->close(); }});
    EXPECT_FALSE(app->isNeedCloseInstance());
    EXPECT_TRUE(app->sendMessageToOtherInstances(QStringLiteral("close_all:"), 500));
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.answered(), 0);
}

TEST_F(InstancesTest, AnotherInstanceIsAskedToCloseInTheUsersLanguage)
{
    QUdpSocket instance;
    ASSERT_TRUE(instance.bind(QHostAddress(QHostAddress::LocalHost), quint16(base + 3)));
    QSettings().setValue(QStringLiteral("language"), QStringLiteral("fr"));

    SeenBox seen;
    seen.parent = reinterpret_cast<QWidget*>(&seen);
    ModalDriver driver({KivTest::clickButton(QStringLiteral("OK"), &seen)});
    EXPECT_TRUE(app->isNeedCloseInstance());

    EXPECT_EQ(driver.answered(), 1);
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    EXPECT_EQ(seen.title, QStringLiteral("KivStartO"));
    EXPECT_EQ(seen.text, QStringLiteral("Setup has detected that KivStartO is currently running.\n"
                                        "Please close all instances of it now."));
    EXPECT_EQ(seen.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(seen.parent, nullptr);
    // The stored language was applied before asking.
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_TRUE(QSettings().contains(QStringLiteral("language")));
}

// Offscreen, as a close-all start runs without a display, the question goes to
// standard error and the start goes on to send at once.
TEST_F(InstancesTest, WithoutAScreenTheQuestionIsALineAndWaitsForNothing)
{
    QUdpSocket instance;
    ASSERT_TRUE(instance.bind(QHostAddress(QHostAddress::LocalHost), base));
    KivTest::ModalWatch watch;
    WarningCatcher log;
    EXPECT_TRUE(app->isNeedCloseInstance());
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.seen(), 0);
    // The language applied before asking may say that it has no translation.
    EXPECT_EQ(log.lines().filter(QStringLiteral("Setup")),
              QStringList{QStringLiteral("KivStarty: Setup has detected that KivStarty is currently running. "
                                         "Please close all instances of it now.")});
}

// The instance is another process that quits on the message.
TEST_F(InstancesTest, MessagesGoOnUntilTheInstanceQuits)
{
    QProcess peer;
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(KIV_IPC_PEER), {QStringLiteral("udp"), QCoreApplication::applicationName()});
    // Guards against hanging only: a loaded machine can take seconds to start a process.
    ASSERT_TRUE(peer.waitForReadyRead(60000));
    ASSERT_EQ(peer.readLine().trimmed(), QByteArray("ready"));
    ASSERT_TRUE(SingleApplicationPrivate::isPortBusy(base));

    EXPECT_TRUE(app->sendMessageToOtherInstances(QStringLiteral("close_all:/jobs/a.xml"), 500));

    // The sender's event loop may already have seen the peer end.
    ASSERT_TRUE(peer.state() == QProcess::NotRunning || peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0);
    const QList<QByteArray> lines = peer.readAll().split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("message:close_all:/jobs/a.xml"));
    EXPECT_FALSE(SingleApplicationPrivate::isPortBusy(base));
}

// A port of the range held by something that never goes away once kept a
// close-all start running for ever.
TEST_F(InstancesTest, AHolderThatNeverQuitsEndsAtTheDeadline)
{
    QUdpSocket holder; // Qt's default options, as a stranger would bind
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::LocalHost), base));
    QStringList received;
    QObject::connect(&holder, &QUdpSocket::readyRead, [&] {
        while (holder.hasPendingDatagrams())
            received << QString::fromLocal8Bit(holder.receiveDatagram().data());
    });

    WarningCatcher log;
    EXPECT_FALSE(sendMessageUntilNoneRuns(QStringLiteral("close_all:"), 500, 1200));
    QCoreApplication::processEvents();

    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.first(), QStringLiteral("close_all:"));
    EXPECT_EQ(received.count(QStringLiteral("close_all:")), received.size());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.saw(QStringLiteral("Instances of KivStartk still run after 1200 ms")))
        << log.lines().value(0).toStdString();
}

// --- messages received by a running instance

// Counts the requests to close it and refuses them, so it stays to be asked again.
class StubbornWindow : public QWidget
{
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

class FileWindow : public KivTest::BareMainWindow
{
public:
    void openFile(QString const& path) override { opened << path; }

    QStringList opened;
};

// The closing request is taken once per process, so each test that wants to see it
// taken needs a process of its own.
TEST(ReceiveAppMsg, CloseMessagesCloseTheWindowsOncePerProcess)
{
    KIV_SKIP_UNLESS_OWN_PROCESS();
    KivApplication* app = KivApplication::instance();
    StubbornWindow window;
    window.show();

    app->receiveAppMsg(QStringLiteral("close_all:/jobs/a.xml"));
    EXPECT_EQ(window.closeRequests, 1);
    EXPECT_TRUE(window.isVisible());
    for (char const* again : {"close_all", "Updater:", "close_all:"})
        app->receiveAppMsg(QString::fromLatin1(again));
    EXPECT_EQ(window.closeRequests, 1);
}

TEST(ReceiveAppMsg, AnUpdaterMessageClosesTheWindowsToo)
{
    KIV_SKIP_UNLESS_OWN_PROCESS();
    StubbornWindow window;
    window.show();
    KivApplication::instance()->receiveAppMsg(QStringLiteral("Updater:"));
    EXPECT_EQ(window.closeRequests, 1);
}

TEST(ReceiveAppMsg, OtherMessagesCloseNothing)
{
    StubbornWindow window;
    window.show();
    for (char const* message : {"", "CLOSE_ALL", " close_all", "updater:", "cancel", "Updater"})
        KivApplication::instance()->receiveAppMsg(QString::fromLatin1(message));
    EXPECT_EQ(window.closeRequests, 0);
}

TEST(ReceiveAppMsg, OpenFilesOpensEveryPartInOrder)
{
    const struct
    {
        char const* message;
        QStringList opened;
    } rows[] = {
        {"open_files:/a/one.kiv|/b/two.kiv", {QStringLiteral("/a/one.kiv"), QStringLiteral("/b/two.kiv")}},
        {"open_files:", {QString()}},
        {"open_files:/a||/b", {QStringLiteral("/a"), QString(), QStringLiteral("/b")}},
        {"open_files:|", {QString(), QString()}},
        {"open_files:/dir with space/\xC3\xA9t\xC3\xA9.kiv",
         {QString::fromUtf8("/dir with space/\xC3\xA9t\xC3\xA9.kiv")}},
        {"Open_files:/a", {}},
        {"files:/a", {}},
    };
    KivApplication* app = KivApplication::instance();
    FileWindow window;
    app->setMainWindow(&window);
    for (auto const& row : rows) {
        SCOPED_TRACE(row.message);
        window.opened.clear();
        app->receiveAppMsg(QString::fromUtf8(row.message));
        EXPECT_EQ(window.opened, row.opened);
    }
    app->setMainWindow(nullptr);
}

TEST(ReceiveAppMsg, OpenFilesWithoutAMainWindowIsDropped)
{
    KivApplication* app = KivApplication::instance();
    ASSERT_EQ(app->mainWindow(), nullptr);
    KivApplication::mOpenFiles.clear();
    app->receiveAppMsg(QStringLiteral("open_files:/a/one.kiv|/b/two.kiv"));
    EXPECT_TRUE(KivApplication::mOpenFiles.isEmpty());
}

} // namespace
