/*
 * Checks that copyFiles moves a folder tree into another folder and reports what it could not
 * move. Each test fills a source folder on the real disk, makes one call and compares both sides
 * afterwards: what arrived in the target, what stayed in the source, the returned flag and the
 * path put in failed. Both folders lie in a temporary folder that each test gets anew.
 */
#include "UpdaterTestSupport.h"

#include "updater/kivupdater/CopyFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace UpdaterTest {
namespace {

using KivSystem::copyFiles;

class CopyFilesTest : public ::testing::Test
{
protected:
    QString source() const { return root.path() + QStringLiteral("/source/"); }
    QString target() const { return root.path() + QStringLiteral("/target/"); }

    QTemporaryDir root;
};

TEST_F(CopyFilesTest, MovesTheWholeTree)
{
    writeFile(source() + QStringLiteral("a.txt"), "a");
    writeFile(source() + QStringLiteral(".hidden"), "h");
    writeFile(source() + QStringLiteral("sub/b.txt"), "b");
    writeFile(source() + QStringLiteral("sub/deeper/c.txt"), "c");
    QDir().mkpath(source() + QStringLiteral("empty"));
    // The target already holds 16 bytes under this name and the new file has one, so the check
    // below fails if the old file is kept or merely overwritten at its start.
    writeFile(target() + QStringLiteral("a.txt"), "older and longer");

    QString failed;
    EXPECT_TRUE(copyFiles(source(), target(), failed));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(readFile(target() + QStringLiteral("a.txt")), QByteArray("a"));
    EXPECT_EQ(readFile(target() + QStringLiteral(".hidden")), QByteArray("h"));
    EXPECT_EQ(readFile(target() + QStringLiteral("sub/b.txt")), QByteArray("b"));
    EXPECT_EQ(readFile(target() + QStringLiteral("sub/deeper/c.txt")), QByteArray("c"));
    EXPECT_TRUE(QFileInfo(target() + QStringLiteral("empty")).isDir());
    // The source folder itself stays, emptied.
    EXPECT_TRUE(QDir(source()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

TEST_F(CopyFilesTest, MissingSourceIsAFailure)
{
    QString failed;
    EXPECT_FALSE(copyFiles(source(), target(), failed));
    // Nothing has created the target before the call, so a failed run must not leave one behind.
    EXPECT_FALSE(QFileInfo::exists(target()));
}

TEST_F(CopyFilesTest, FileThatCannotBeWrittenStaysAndIsNamed)
{
    writeFile(source() + QStringLiteral("sub/blocked.txt"), "keep me");
    QDir().mkpath(target() + QStringLiteral("sub/blocked.txt")); // a folder where the file should go

    QString failed;
    EXPECT_FALSE(copyFiles(source(), target(), failed));
    // The failure is named by its full path in the source, not by the target path that was
    // blocked.
    EXPECT_EQ(failed, source() + QStringLiteral("sub/blocked.txt"));
    EXPECT_EQ(readFile(source() + QStringLiteral("sub/blocked.txt")), QByteArray("keep me"));
}

TEST_F(CopyFilesTest, FileThatCannotBeReadStaysAndIsNamed)
{
    // This process's memory as a file: it lists as a plain file, but reading it
    // from its start fails for any user.
    QDir().mkpath(source());
    const QString unreadable = source() + QStringLiteral("memory.bin");
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), unreadable));
    // Guards the setup: a dangling link would not be listed here, and the failure below would then
    // have another cause.
    ASSERT_EQ(QDir(source()).entryList(QDir::Files), QStringList{QStringLiteral("memory.bin")});

    QString failed;
    EXPECT_FALSE(copyFiles(source(), target(), failed));
    EXPECT_EQ(failed, unreadable);
    EXPECT_TRUE(QFileInfo(unreadable).isSymLink());
}

TEST_F(CopyFilesTest, LinkedFoldersAreNotFollowed)
{
    QTemporaryDir elsewhere;
    writeFile(elsewhere.filePath(QStringLiteral("theirs.txt")), "not ours");
    QDir().mkpath(source());
    ASSERT_TRUE(QFile::link(elsewhere.path(), source() + QStringLiteral("link")));
    // This link leads back into the folder being copied, so following it would enter the same tree
    // again and again.
    ASSERT_TRUE(QFile::link(source(), source() + QStringLiteral("loop")));
    writeFile(source() + QStringLiteral("mine.txt"), "ours");

    QString failed;
    EXPECT_TRUE(copyFiles(source(), target(), failed));
    // Moving empties the folders it visits, so a followed link would have taken this file away.
    EXPECT_EQ(readFile(elsewhere.filePath(QStringLiteral("theirs.txt"))), QByteArray("not ours"));
    EXPECT_EQ(readFile(target() + QStringLiteral("mine.txt")), QByteArray("ours"));
}

} // namespace
} // namespace UpdaterTest
