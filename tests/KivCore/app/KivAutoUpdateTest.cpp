// The updater's command line, its launch, and the interactive check that waits for
// the updater's stamp or cancels it.
#include "KivCore/app/KivApplication.h"
#include "KivCore/app/KivAutoUpdate.h"
#include "KivCore/app/KivAutoUpdate_p.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/dialogs/CheckUpdateDlg.h"
#include "KivCore/ipc/LocalMessage.h"
#include "KivCore/ipc/SingleApplication.h"
#include "KivCore/ipc/SingleApplication_p.h"

#include "tests/KivCore/app/BareMainWindow.h"
#include "tests/KivCore/app/ModalDriver.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocalServer>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

using namespace KivSystem;
using KivTest::ModalDriver;
using KivTest::SeenBox;

namespace {

// --- command line

TEST(UpdaterLaunch, ProductWordSkipsALeadingBrandWord)
{
    const struct
    {
        char const* name;
        char const* word;
    } rows[] = {
        {"KIV Marker Maker", "Marker"},
        {"kiv Pattern Design", "Pattern"},
        {"Kiv Plot Centre", "Plot"},
        {"Tallyra Estimator", "Tallyra"},
        {"Tallyra", "Tallyra"},
        {"KIVA Marker", "KIVA"},
        {" Marker", ""},      // the first word is empty
        {"KIV  Marker", ""},  // so is the second
        {"KIV", ""},          // no second word at all
        {"", ""},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(updaterProductWord(QString::fromLatin1(row.name)), QString::fromLatin1(row.word));
    }
}

TEST(UpdaterLaunch, ArgumentsInTheUpdatersOrder)
{
    const QString path = QStringLiteral("/opt/kiv/bin/Tallyra");
    const struct
    {
        char const* version;
        bool interactive;
        char const* extra;
        QStringList expected;
    } rows[] = {
        {"5.0", false, "", {path, "Marker", "50", "140617", ""}},
        {"5.0", true, "", {path, "Marker", "50", "140617", "", "checkupdates"}},
        {"4.59", false, "x|y z", {path, "Marker", "45", "140617", "x|y z"}},
        {"abc", true, "", {path, "Marker", "0", "140617", "", "checkupdates"}},
        {"", false, "", {path, "Marker", "0", "140617", ""}},
        {"-1.25", false, "", {path, "Marker", "-12", "140617", ""}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(updaterArguments(path, QStringLiteral("KIV Marker Maker"), QString::fromLatin1(row.version),
                                   QStringLiteral("140617"), row.interactive, QString::fromLatin1(row.extra)),
                  row.expected);
    }
}

// --- launch and the interactive check

// How long a wait for another process may take before it counts as hanging: long
// enough for a machine loaded far beyond its cores. Every wait ends as soon as
// what it waits for has happened.
constexpr int kGuardMs = 60000;

// Lets the event loop run until the condition holds, within the guard.
bool waitUntil(std::function<bool()> const& condition)
{
    const QDeadlineTimer deadline(kGuardMs);
    QTimer tick; // wakes the loop so the condition is looked at even without events
    tick.start(5);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The updater's store as the updater itself names it.
QString storePath()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/KIV System/KIV Auto Updater.ini");
}

QSettings updaterStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("KIV System"),
                     QStringLiteral("KIV Auto Updater"));
}

// Every test process of this program shares the program path, and so the
// updater's key. Markers of local messengers live beside a file in the temporary
// folder: each test takes a temporary folder of its own, which its peers inherit.
class UpdateCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mName = QCoreApplication::applicationName();
        QCoreApplication::setApplicationName(QStringLiteral("KIV Stub Check"));
        mTmpDir = qgetenv("TMPDIR");
        const QString tmp = KivTest::temporaryHome() + QStringLiteral("/tmp");
        QDir().mkpath(tmp);
        qputenv("TMPDIR", QFile::encodeName(tmp));
        record = KivTest::temporaryHome() + QStringLiteral("/updater-arguments");
        qputenv("KIV_UPDATER_STUB_RECORD", QFile::encodeName(record));
        QFile::remove(record);
    }

    void TearDown() override
    {
        QFile::remove(storePath());
        QCoreApplication::setApplicationName(mName);
        if (mTmpDir.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", mTmpDir);
    }

    // The stub's command line once it has written it; empty when it never came.
    QStringList recordedArguments() const
    {
        waitUntil([this] { return QFileInfo::exists(record); });
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast(); // after the last line break
        return lines;
    }

    QString record;

private:
    QString mName;
    QByteArray mTmpDir;
};

TEST_F(UpdateCheckTest, TheUpdaterIsStartedWithTheCommandLine)
{
    EXPECT_TRUE(launchUpdater(QStringLiteral(KIV_UPDATER_STUB), QStringLiteral("140617"), false, QString()));
    EXPECT_EQ(recordedArguments(), (QStringList{QCoreApplication::applicationFilePath(), "Stub", "50", "140617", ""}));

    QFile::remove(record);
    EXPECT_TRUE(launchUpdater(QStringLiteral(KIV_UPDATER_STUB), QStringLiteral("140617"), true,
                              QStringLiteral("a b;$(c)")));
    EXPECT_EQ(recordedArguments(), (QStringList{QCoreApplication::applicationFilePath(), "Stub", "50", "140617",
                                                "a b;$(c)", "checkupdates"}));

    // No updater beside this program.
    ASSERT_FALSE(QFileInfo::exists(updaterProgramPath()));
    EXPECT_FALSE(KivAutoUpdate::exec(QStringLiteral("140617"), false, QString()));
}

TEST_F(UpdateCheckTest, DialogAsDrawn)
{
    CheckUpdateDlg dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("CheckUpdate"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check Updates"));
    EXPECT_EQ(dialog.size(), QSize(290, 104));
    auto* layout = qobject_cast<QVBoxLayout*>(dialog.layout());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->objectName(), QStringLiteral("verticalLayout"));
    ASSERT_EQ(layout->count(), 3);

    auto* label = qobject_cast<QLabel*>(layout->itemAt(0)->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), QStringLiteral("label"));
    EXPECT_EQ(label->text(), QStringLiteral("Checking Updates for KIV Stub Check 5.0"));
    auto* bar = qobject_cast<QProgressBar*>(layout->itemAt(1)->widget());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->objectName(), QStringLiteral("progressBar"));
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_FALSE(bar->isTextVisible());
    auto* buttons = qobject_cast<QDialogButtonBox*>(layout->itemAt(2)->widget());
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->objectName(), QStringLiteral("buttonBox"));
    EXPECT_EQ(buttons->orientation(), Qt::Horizontal);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Cancel);
}

// The dialog answers itself once the stamp is there; the timer only keeps a
// broken poll from hanging the test.
int runUntilStamped(CheckUpdateDlg& dialog)
{
    KivTest::RealModals real;
    QTimer::singleShot(kGuardMs, &dialog, &QDialog::reject);
    return execModal(dialog);
}

TEST_F(UpdateCheckTest, AStampAlreadyThereEndsTheWaitAndIsConsumed)
{
    // Written as the updater writes its store, beside another product's stamp.
    QDir().mkpath(QFileInfo(storePath()).path());
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\ncheck_Other=done\ncheck_Stub=done\n");
    file.close();

    CheckUpdateDlg dialog;
    EXPECT_EQ(runUntilStamped(dialog), QDialog::Accepted);
    QSettings store = updaterStore();
    EXPECT_FALSE(store.contains(QStringLiteral("check_Stub")));
    EXPECT_EQ(store.value(QStringLiteral("check_Other")).toString(), QStringLiteral("done"));
}

TEST_F(UpdateCheckTest, AStampWrittenWhileWaitingEndsTheWait)
{
    CheckUpdateDlg dialog;
    // The updater answers once the dialog waits.
    ModalDriver driver(
        {[](QWidget*) { updaterStore().setValue(QStringLiteral("check_Stub"), QStringLiteral("done")); }});
    EXPECT_EQ(runUntilStamped(dialog), QDialog::Accepted);
    EXPECT_EQ(driver.answered(), 1);
    EXPECT_FALSE(updaterStore().contains(QStringLiteral("check_Stub")));
}

// The updater stands in as the messenger's peer program, listening under the
// updater's key.
TEST_F(UpdateCheckTest, CancellingTellsTheRunningUpdater)
{
    QProcess updater;
    updater.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    updater.start(QStringLiteral(KIV_IPC_PEER), {QStringLiteral("local"), updaterMessengerKey()});
    ASSERT_TRUE(updater.waitForReadyRead(kGuardMs));
    ASSERT_EQ(updater.readLine(), QByteArray("ready\n"));

    KivTest::BareMainWindow window;
    QWidget* parent = nullptr;
    ModalDriver driver({[&](QWidget* widget) {
        ASSERT_NE(qobject_cast<CheckUpdateDlg*>(widget), nullptr);
        parent = widget->parentWidget();
        widget->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    }});
    runUpdateCheck(&window, QStringLiteral(KIV_UPDATER_STUB));
    EXPECT_EQ(driver.answered(), 1);
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(recordedArguments().value(5), QStringLiteral("checkupdates"));

    ASSERT_TRUE(updater.canReadLine() || updater.waitForReadyRead(kGuardMs));
    EXPECT_EQ(updater.readLine(), QByteArray("message:cancel\n"));
    // Ended properly, the peer takes its marker with it. The quit is sent again
    // while it goes unacknowledged, as a loaded machine can make it.
    EXPECT_TRUE(waitUntil([&] {
        return updater.state() == QProcess::NotRunning
            || SingleApplication::sendMessage(updaterMessengerKey(), false, QStringLiteral("quit"), 500);
    }));
    EXPECT_TRUE(updater.state() == QProcess::NotRunning || updater.waitForFinished(kGuardMs));
}

TEST_F(UpdateCheckTest, CancellingWithoutARunningUpdaterSendsNothing)
{
    // A listener under the updater's name, but no updater marker: nobody may call.
    QLocalServer listener;
    const QString name =
        SingleApplicationPrivate::localName(SingleApplicationPrivate::sanitizedKey(updaterMessengerKey()));
    ASSERT_TRUE(listener.listen(localServerPath(name)));

    ModalDriver driver({[](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); }});
    runUpdateCheck(nullptr, QStringLiteral(KIV_UPDATER_STUB));
    EXPECT_EQ(driver.answered(), 1);
    bool timedOut = false;
    EXPECT_FALSE(listener.waitForNewConnection(0, &timedOut));
    EXPECT_FALSE(listener.hasPendingConnections());
}

// An updater that could not start never writes a stamp: waiting for it would
// never end, so the failure is reported instead of the dialog.
TEST_F(UpdateCheckTest, AMissingUpdaterIsReportedInsteadOfWaitedFor)
{
    KivTest::BareMainWindow window;
    SeenBox seen;
    ModalDriver driver({KivTest::clickButton(QStringLiteral("OK"), &seen),
                        [](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); }});
    window.onCheckUpdates();
    EXPECT_EQ(driver.answered(), 1);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.title, QStringLiteral("Error"));
    EXPECT_EQ(seen.text, QStringLiteral("The updater could not be started."));
    EXPECT_EQ(seen.parent, &window);
}

} // namespace
