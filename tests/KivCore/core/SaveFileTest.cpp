// Replacing a file through a temporary one: a write that fails, whether at once or only
// when the last buffer is flushed, leaves the old file byte for byte and no temporary
// file; the program's start-up makes a file-size limit such a failure.

#include "KivCore/core/SaveFile.h"
#include "tests/support/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace KivSystem;

namespace {

constexpr rlim_t kLimit = 4096;

QByteArray fileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Child exit codes: the save answered success, or failure.
constexpr int kReplaced = 0;
constexpr int kRefused = 1;

int saveInChild(QString const& target, QList<QByteArrayView> const& parts, rlim_t limit)
{
    return KivTest::exitCodeInChild([&] {
        if (!KivTest::limitFileSize(limit))
            return KivTest::kChildCannotRun;
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        return writeAndCommit(file, parts).isEmpty() ? kReplaced : kRefused;
    });
}

} // namespace

TEST(SaveFile, TheProgramStartUpIgnoresTheFileSizeSignal)
{
    struct sigaction current{};
    ASSERT_EQ(::sigaction(SIGXFSZ, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_IGN);
}

// Content that fits the device's buffer fails only at the flush before the rename,
// larger content at its first write; a second part can be the one that fails.
TEST(SaveFile, AWriteCutByTheFileSizeLimitKeepsTheOldFile)
{
    QByteArray const small(8 * 1024, 's');
    QByteArray const large(64 * 1024, 'l');
    QByteArray const head(100, 'h');
    struct Case
    {
        char const* what;
        QList<QByteArrayView> parts;
    };
    Case const cases[] = {
        {"in the buffer", {small}},
        {"past the buffer", {large}},
        {"in the second part", {head, large}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QString const target = folder.filePath(QStringLiteral("kept.dat"));
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old content");
        }
        int const code = saveInChild(target, c.parts, kLimit);
        if (code == KivTest::kChildCannotRun)
            GTEST_SKIP() << "the file-size limit cannot be set here";
        EXPECT_EQ(code, kRefused);
        EXPECT_EQ(fileBytes(target), QByteArray("old content"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("kept.dat")});
    }
}

TEST(SaveFile, AWriteWithinTheLimitReplacesTheFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const target = folder.filePath(QStringLiteral("new.dat"));
    QByteArray const first(1000, 'a');
    QByteArray const second(3000, 'b');
    ASSERT_EQ(saveInChild(target, {first, second}, kLimit), kReplaced);
    EXPECT_EQ(fileBytes(target), first + second);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("new.dat")});
}
