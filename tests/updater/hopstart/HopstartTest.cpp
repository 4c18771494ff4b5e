/*
 * Tests runHopstart(), which puts a new updater in the place of the installed one and starts it,
 * on real files in a temporary folder. The fixture writes both files and replaces the waiting and
 * starting in the environment with lambdas that count and record, so no test sleeps or launches a
 * program. Through onWait a test can change the folder between two tries. Success, refusal and
 * giving up all return 0, so the tests judge by file contents, waits and starts.
 */
#include "updater/hopstart/Hopstart.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/WarningCatcher.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace {

using namespace KivSystem;

// Mode 0755. The tests mask with it before comparing, because Qt also reports the current user's
// rights as separate flags.
constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// An ASSERT here leaves only this helper: the failure is recorded, but the calling test runs on.
void writeFile(QString const& path, QByteArray const& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
}

// The marker text keeps a file that cannot be opened apart from an empty one, which the test with
// the empty source relies on.
QByteArray readFile(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A copy of Hopstart's folder: the installed updater beside it and a new one to
// put in its place, with waits and starts recorded instead of done.
class HopstartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        updater = folder.filePath(QStringLiteral("KivUpdater"));
        source = folder.filePath(QStringLiteral("KivUpdater.new"));
        writeFile(updater, "old updater");
        ASSERT_TRUE(QFile::setPermissions(updater, kExecutable));
        // The source is written without execute rights, so those found on the updater after a
        // replacement cannot have come from it.
        writeFile(source, "new updater");

        environment.ownFolder = folder.path();
        // The count goes up before onWait runs, so the hook sees 1 at the first wait.
        environment.waitMoment = [this] {
            ++waits;
            if (onWait)
                onWait(waits);
        };
        // Program and arguments go into one list, the program first; a start without arguments is
        // therefore a list of size 1. Returning true reports the start as successful.
        environment.startDetached = [this](QString const& program, QStringList const& arguments) {
            starts << (QStringList{program} + arguments);
            return true;
        };
    }

    QTemporaryDir folder;
    QString updater;
    QString source;
    HopstartEnvironment environment;
    int waits = 0;
    // Empty unless a test sets it. It runs inside a wait, so what it changes is in place for the
    // try that follows.
    std::function<void(int)> onWait;
    QList<QStringList> starts;
};

TEST_F(HopstartTest, ReplacesTheUpdaterAndRestartsItWithTheRemainingArguments)
{
    const QStringList arguments = {source, updater, QStringLiteral("/opt/kiv/Foo"), QStringLiteral("Foo"),
                                   QStringLiteral("50")};
    EXPECT_EQ(runHopstart(arguments, environment), 0);

    EXPECT_EQ(readFile(updater), QByteArray("new updater"));
    EXPECT_EQ(QFileInfo(updater).permissions() & kExecutable, kExecutable);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(waits, 1); // the first try comes after one moment
    ASSERT_EQ(starts.size(), 1);
    // Source and target are used up by the replacement; only the arguments from the third on reach
    // the updater.
    EXPECT_EQ(starts.at(0), (QStringList{folder.path() + QStringLiteral("/KivUpdater"), QStringLiteral("/opt/kiv/Foo"),
                                         QStringLiteral("Foo"), QStringLiteral("50")}));
    // Nothing is left beside the updater.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("KivUpdater")});
}

TEST_F(HopstartTest, EmptySourceAndTwoArgumentsStartTheUpdaterBare)
{
    // A source of no bytes is still readable, so it is installed like any other and the updater
    // ends up empty.
    writeFile(source, QByteArray());
    EXPECT_EQ(runHopstart({source, updater}, environment), 0);
    EXPECT_EQ(readFile(updater), QByteArray());
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts.at(0).size(), 1);
}

TEST_F(HopstartTest, RefusesWhatIsNotItsOwnUpdater)
{
    const QString foreign = folder.filePath(QStringLiteral("Other"));
    writeFile(foreign, "someone else's program");
    QTemporaryDir elsewhere;
    const QString updaterElsewhere = elsewhere.filePath(QStringLiteral("KivUpdater"));
    writeFile(updaterElsewhere, "another updater");
    // The link has another path but leads to the updater itself, so comparing the names alone
    // would not show that source and target are one file.
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(updater, link));

    struct Row
    {
        char const* name;
        QStringList arguments;
    };
    // Each row is to be refused for a reason of its own: a missing argument, a target that is not
    // the updater in Hopstart's folder, or a source that is the target or cannot be read.
    const Row rows[] = {
        {"too few arguments", {source}},
        {"foreign target", {source, foreign}},
        {"updater of another folder", {source, updaterElsewhere}},
        {"missing target", {source, folder.filePath(QStringLiteral("missing"))}},
        {"source is the target", {updater, updater}},
        {"source is the target through a link", {link, updater}},
        {"unreadable source", {folder.filePath(QStringLiteral("no-such-source")), updater}},
    };
    // The files are not restored between rows, so they are checked after each one; a row that
    // changed something is named in the failure.
    for (Row const& row : rows) {
        EXPECT_EQ(runHopstart(row.arguments, environment), 0) << row.name;
        EXPECT_EQ(readFile(updater), QByteArray("old updater")) << row.name;
        EXPECT_EQ(readFile(foreign), QByteArray("someone else's program")) << row.name;
        EXPECT_EQ(readFile(updaterElsewhere), QByteArray("another updater")) << row.name;
        EXPECT_TRUE(QFile::exists(source)) << row.name;
    }
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(HopstartTest, TargetThatNeverFreesUpKeepsTheSourceAndStartsNothing)
{
    // A folder where the updater should be: no try can put a file there.
    ASSERT_TRUE(QFile::remove(updater));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("KivUpdater")));
    EXPECT_EQ(runHopstart({source, updater, QStringLiteral("x")}, environment), 0);
    // One wait comes before each try, so ten waits mean ten failed tries before it gives up.
    EXPECT_EQ(waits, 10);
    EXPECT_TRUE(QFileInfo(updater).isDir());
    // The new updater must outlive the failure, or its only copy here would be lost.
    EXPECT_EQ(readFile(source), QByteArray("new updater"));
    EXPECT_TRUE(starts.isEmpty());
}

TEST_F(HopstartTest, TargetThatFreesUpDuringTheFourthMomentIsReplacedThen)
{
    ASSERT_TRUE(QFile::remove(updater));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("KivUpdater")));
    // Tries one to three meet the folder. The fourth wait swaps it for a plain file, the fourth
    // try succeeds, and the count stays at 4.
    onWait = [this](int wait) {
        if (wait == 4) {
            ASSERT_TRUE(QDir(updater).removeRecursively());
            writeFile(updater, "old updater");
        }
    };
    EXPECT_EQ(runHopstart({source, updater}, environment), 0);
    EXPECT_EQ(waits, 4);
    EXPECT_EQ(readFile(updater), QByteArray("new updater"));
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(starts.size(), 1);
}

// An updater that is not executable could never start again: a try whose permission
// change is refused fails like one that cannot write, the old updater stays, and the
// last reason is told.
TEST_F(HopstartTest, ARefusedPermissionChangeKeepsTheOldUpdater)
{
    // Set up before the run, since it clears the lines left by earlier tests and collects only
    // while it lives.
    KivTest::WarningCatcher const warnings;
    {
        // The inner scope ends the forced failures before the files are checked below.
        KivTest::FailingCalls const failing("fchmod", QFileInfo(folder.path()).canonicalFilePath() + QStringLiteral("/*"),
                                            EPERM);
        EXPECT_EQ(runHopstart({source, updater, QStringLiteral("x")}, environment), 0);
        // One refused call for each of the ten tries, which matches the ten waits.
        EXPECT_EQ(failing.failed(), 10);
    }
    EXPECT_EQ(waits, 10);
    EXPECT_EQ(readFile(updater), QByteArray("old updater"));
    EXPECT_EQ(QFileInfo(updater).permissions() & kExecutable, kExecutable);
    EXPECT_EQ(readFile(source), QByteArray("new updater"));
    EXPECT_TRUE(starts.isEmpty());
    // Hidden files are listed too, so a temporary file left by any of the ten tries would show up
    // here.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("KivUpdater"), QStringLiteral("KivUpdater.new")}));
    // The text ends with the system's words for EPERM, the error injected above, so the true cause
    // reaches the user.
    EXPECT_TRUE(KivTest::WarningCatcher::saw(
        QStringLiteral("Hopstart: %1 not replaced: Cannot keep the file's permissions: Operation not permitted")
            .arg(updater)));
}

} // namespace
