// Replacing a file through a temporary one: a step that fails, the write, the sync to
// the disk, the close, the permissions or the rename, leaves the old file byte for byte
// and no temporary file, and says why; the program's start-up makes a file-size limit
// such a failure. Only a regular file or a new name is a target, and every name the
// folder takes can be saved.

#include "KivCore/core/SaveFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/SaveTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <vector>

using namespace KivSystem;

namespace {

constexpr rlim_t kLimit = 4096;

QByteArray fileBytes(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Child exit codes: the save answered success, or failure because the file grew too
// large, or failure for another reason.
constexpr int kReplaced = 0;
constexpr int kRefused = 1;
constexpr int kRefusedOtherwise = 3;

int saveInChild(QString const& target, QList<QByteArrayView> const& parts, rlim_t limit)
{
    return KivTest::exitCodeInChild([&] {
        if (!KivTest::limitFileSize(limit))
            return KivTest::kChildCannotRun;
        SaveFile file(target);
        if (!file.open())
            return 2;
        QString const failure = writeAndCommit(file, parts);
        if (failure.isEmpty())
            return kReplaced;
        return failure == QStringLiteral("Cannot write the file: file too large") ? kRefused : kRefusedOtherwise;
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

namespace {

constexpr mode_t kShared = 0644;

mode_t modeOf(QString const& path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

void writeOld(QString const& path, mode_t mode)
{
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write("old content"), 11);
    old.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList filesIn(QTemporaryDir const& folder)
{
    return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

// Network disks and quotas report a refused write as late as the sync or the close;
// the rename must not come after such an answer. The target's permissions differ from
// the temporary file's, so that they are set too.
TEST(SaveFile, AStepTheDiskRefusesKeepsTheOldFileAndSaysWhy)
{
    struct Row
    {
        char const* call;
        int error;
        char const* text;
    };
    Row const rows[] = {
        {"write", ENOSPC, "Cannot write the file: disk full"},
        {"write", EFBIG, "Cannot write the file: file too large"},
        {"write", EDQUOT, "Cannot write the file: disk full"},
        {"fdatasync", EIO, "Cannot write the file to the disk: Input/output error"},
        {"fdatasync", ENOSPC, "Cannot write the file to the disk: disk full"},
        {"close", EIO, "Cannot close the file: Input/output error"},
        {"close", EDQUOT, "Cannot close the file: disk full"},
        {"fchmod", EPERM, "Cannot keep the file's permissions: Operation not permitted"},
        {"rename", EACCES, "Cannot replace the file: Permission denied"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.call << " " << row.text);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QString const target = folder.filePath(QStringLiteral("kept.dat"));
        writeOld(target, kShared);

        SaveFile file(target);
        ASSERT_TRUE(file.open());
        QString failure;
        {
            KivTest::FailingCalls const failing(row.call, QStringLiteral("*/kept.dat*"), row.error);
            failure = writeAndCommit(file, {QByteArrayView("new "), QByteArrayView("content")});
            EXPECT_GT(failing.failed(), 0);
        }
        EXPECT_EQ(failure, QString::fromLatin1(row.text));
        EXPECT_EQ(file.errorString(), failure);
        EXPECT_EQ(fileBytes(target), QByteArray("old content"));
        EXPECT_EQ(modeOf(target), kShared);
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("kept.dat")});
    }
}

// What the target had is what the new file gets; a new file gets what any file
// made here gets. A save through a symbolic link replaces the file it names.
TEST(SaveFile, TheNewFileKeepsTheTargetsPermissionsAndItsLinks)
{
    mode_t const mask = ::umask(022);
    struct Row
    {
        char const* what;
        mode_t before; // 0: no file before
        mode_t after;
    };
    Row const rows[] = {
        {"a new file", 0, 0644},
        {"a shared file", 0644, 0644},
        {"a private file", 0600, 0600},
        {"a program", 0755, 0755},
        {"a group file", 0660, 0660},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QString const target = folder.filePath(QStringLiteral("file.dat"));
        if (row.before != 0)
            writeOld(target, row.before);
        SaveFile file(target);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(writeAndCommit(file, {QByteArrayView("new content")}), QString());
        EXPECT_EQ(fileBytes(target), QByteArray("new content"));
        EXPECT_EQ(modeOf(target), row.after);
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("file.dat")});
    }
    ::umask(mask);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const real = folder.filePath(QStringLiteral("real.dat"));
    QString const link = folder.filePath(QStringLiteral("link.dat"));
    writeOld(real, 0640);
    ASSERT_TRUE(QFile::link(real, link));
    SaveFile file(link);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(writeAndCommit(file, {QByteArrayView("new content")}), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(fileBytes(real), QByteArray("new content"));
    EXPECT_EQ(modeOf(real), mode_t(0640));
}

// A save that cannot start, or is dropped before its commit, leaves nothing behind.
TEST(SaveFile, ASaveThatNeverCommitsLeavesTheFolderAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const target = folder.filePath(QStringLiteral("kept.dat"));
    writeOld(target, kShared);
    {
        SaveFile dropped(target);
        ASSERT_TRUE(dropped.open());
        EXPECT_EQ(filesIn(folder).size(), 2);
    }
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("kept.dat")});
    EXPECT_EQ(fileBytes(target), QByteArray("old content"));

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    struct Row
    {
        QString target;
        char const* text;
    };
    Row const rows[] = {
        {folder.filePath(QStringLiteral("sub")), "The file name refers to a folder"},
        {folder.filePath(QStringLiteral("missing/kept.dat")),
         "Cannot create the temporary file: No such file or directory"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.text);
        SaveFile file(row.target);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.errorString(), QString::fromLatin1(row.text));
        EXPECT_EQ(writeAndCommit(file, {QByteArrayView("new content")}), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("kept.dat")});
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("sub"))).isDir());
}

// Only a regular file or a new name is replaced: a pipe, a device, a socket, links that
// loop or chain further than the system follows them, are refused with the reason, and
// the node and whatever a link names stay as they were; so is a folder the save may not
// write into.
TEST(SaveFile, ATargetThatIsNoRegularFileIsRefusedAndLeftAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<KivTest::SpecialTarget> targets = KivTest::specialTargets(folder.path());
    ASSERT_EQ(targets.size(), 3u);
    QString const socket = KivTest::makeSocket(folder.path());
    ASSERT_FALSE(socket.isEmpty());
    targets.push_back({"a socket", socket, QStringLiteral("The file name refers to a socket")});
    // The system follows 40 links at most.
    QString chain = folder.filePath(QStringLiteral("end.dat"));
    writeOld(chain, kShared);
    for (int i = 0; i < 45; ++i) {
        QString const link = folder.filePath(QStringLiteral("chain%1").arg(i));
        ASSERT_TRUE(QFile::link(chain, link));
        chain = link;
    }
    targets.push_back({"a chain of 45 links", chain, KivTest::kLoopReason});

    for (KivTest::SpecialTarget const& target : targets) {
        SCOPED_TRACE(target.what);
        QStringList const before = filesIn(folder);
        QString const state = KivTest::nodeState(target.path);
        SaveFile file(target.path);
        EXPECT_FALSE(file.open());
        EXPECT_EQ(file.errorString().toStdString(), target.reason.toStdString());
        EXPECT_EQ(writeAndCommit(file, {QByteArrayView("new content")}), target.reason);
        EXPECT_EQ(KivTest::nodeState(target.path).toStdString(), state.toStdString());
        EXPECT_EQ(filesIn(folder), before);
    }
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("end.dat"))), QByteArray("old content"));
}

namespace {

// What another program does to the file of the running test while it is saved.
QString gTarget;
void swapForAPipe()
{
    if (QFile::remove(gTarget))
        ::mkfifo(QFile::encodeName(gTarget).constData(), 0600);
}
void rewriteInPlace()
{
    QFile file(gTarget);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write("OLD CONTENT");
}
void appendToIt()
{
    QFile file(gTarget);
    if (file.open(QIODevice::Append))
        file.write("!");
}
void removeIt()
{
    QFile::remove(gTarget);
}
// As most programs save: a file of its own renamed over the name.
void renameAnotherOverIt()
{
    QString const beside = gTarget + QStringLiteral(".other");
    QFile file(beside);
    if (file.open(QIODevice::WriteOnly) && file.write("OTHER FILE!") == 11 && file.flush())
        ::rename(QFile::encodeName(beside).constData(), QFile::encodeName(gTarget).constData());
}

// As a program that writes its file afresh does: the old one removed, a new one made
// at the name. On most disks the new file may take the inode number the old one freed.
void removeAndRemakeIt()
{
    QFile::remove(gTarget);
    QFile file(gTarget);
    if (file.open(QIODevice::WriteOnly))
        file.write("A NEW FILE!");
}

// When the change happens during the save.
enum class When {
    OnceOpen, // once the temporary file is made
    AtTheRename, // between the sync and the rename, before the check
    WhileChecked, // once the check read the file, before the rename
};

// Saves "new content" through the open file while the change (if any) happens to
// its target.
QString saveWhile(SaveFile& file, QString const& target, void (*change)(), When when)
{
    gTarget = target;
    if (change != nullptr && when == When::OnceOpen)
        change();
    Detail::beforeRenameForTests = when == When::AtTheRename ? change : nullptr;
    Detail::whileCheckingForTests = when == When::WhileChecked ? change : nullptr;
    QString const failure = writeAndCommit(file, {QByteArrayView("new "), QByteArrayView("content")});
    Detail::beforeRenameForTests = nullptr;
    Detail::whileCheckingForTests = nullptr;
    return failure;
}

} // namespace

// A pipe put in the file's place while the save was being written is not replaced
// either, even at the last moment: after the sync, just before the rename.
TEST(SaveFile, APipePutInTheFilesPlaceMeanwhileIsNotReplaced)
{
    for (When const when : {When::OnceOpen, When::AtTheRename}) {
        SCOPED_TRACE(when == When::AtTheRename ? "between the sync and the rename" : "once the temporary file is made");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QString const target = folder.filePath(QStringLiteral("kept.dat"));
        writeOld(target, kShared);
        SaveFile file(target);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(saveWhile(file, target, swapForAPipe, when).toStdString(), "The file name refers to a pipe");
        EXPECT_EQ(KivTest::nodeState(target).toStdString(), "pipe");
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("kept.dat")});
    }
}

// A save over a file read earlier replaces it only while it holds what was read, up
// to the very rename; once it did, the stamp is what it wrote. A null stamp checks
// nothing.
TEST(SaveFile, ASaveOverAFileReadReplacesItOnlyWhileItHoldsWhatWasRead)
{
    struct Row
    {
        char const* what;
        void (*change)(); // null: nothing changes
        When when;
        bool stamped;
        char const* left; // what the file holds after the save, or null for no file
    };
    Row const rows[] = {
        {"unchanged", nullptr, When::OnceOpen, true, "new content"},
        {"rewritten in place, same size", rewriteInPlace, When::OnceOpen, true, "OLD CONTENT"},
        {"rewritten between the sync and the rename", rewriteInPlace, When::AtTheRename, true, "OLD CONTENT"},
        {"grown between the sync and the rename", appendToIt, When::AtTheRename, true, "old content!"},
        {"removed between the sync and the rename", removeIt, When::AtTheRename, true, nullptr},
        {"rewritten, nothing read", rewriteInPlace, When::AtTheRename, false, "new content"},
        // Once replaced: the check read the file it had opened, which still held what
        // was read, and the rename put the result over the other program's file.
        {"another renamed over it while the check read it", renameAnotherOverIt, When::WhileChecked, true,
         "OTHER FILE!"},
        {"removed while the check read it", removeIt, When::WhileChecked, true, nullptr},
        {"removed and made anew while the check read it", removeAndRemakeIt, When::WhileChecked, true,
         "A NEW FILE!"},
    };
    QByteArray const old("old content");
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QString const target = folder.filePath(QStringLiteral("kept.dat"));
        writeOld(target, kShared);
        ContentStamp read = row.stamped ? ContentStamp::of({old}) : ContentStamp();
        SaveFile file(target);
        file.requireUnchanged(&read);
        ASSERT_TRUE(file.open());
        QString const failure = saveWhile(file, target, row.change, row.when);

        bool const replaced = row.left != nullptr && QByteArray(row.left) == "new content";
        EXPECT_EQ(failure.toStdString(), replaced ? "" : "The file changed since it was read");
        EXPECT_EQ(fileBytes(target), QByteArray(row.left != nullptr ? row.left : "<missing>"));
        ContentStamp const known = replaced      ? ContentStamp::of({QByteArrayView("new content")})
                                   : row.stamped ? ContentStamp::of({old})
                                                 : ContentStamp();
        EXPECT_TRUE(read == known);
        EXPECT_EQ(filesIn(folder), row.left != nullptr ? QStringList{QStringLiteral("kept.dat")} : QStringList());
    }
}

TEST(SaveFile, AFolderItMayNotWriteIntoKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString const target = folder.filePath(QStringLiteral("kept.dat"));
    writeOld(target, kShared);
    SaveFile file(target);
    {
        KivTest::ReadOnlyFolder const locked(folder.path());
        if (!locked.done())
            GTEST_SKIP() << "the right to write cannot be taken away here";
        EXPECT_FALSE(file.open());
    }
    EXPECT_EQ(file.errorString(), QStringLiteral("Cannot create the temporary file: Permission denied"));
    EXPECT_EQ(fileBytes(target), QByteArray("old content"));
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("kept.dat")});
}

// Every name the folder takes can be saved, the longest too, whatever its characters;
// a name the folder does not take is refused before anything is written.
TEST(SaveFile, EveryNameTheFolderTakesCanBeSaved)
{
    struct Row
    {
        char const* what;
        QString name;
        bool saved;
    };
    QString const e = QStringLiteral("\u00e9"); // two bytes
    Row const rows[] = {
        {"250 bytes", QString(246, QLatin1Char('a')) + QStringLiteral(".mkr"), true},
        {"255 bytes, the longest", QString(251, QLatin1Char('b')) + QStringLiteral(".mkr"), true},
        {"250 bytes of two-byte characters", e.repeated(123) + QStringLiteral(".mkr"), true},
        {"249 bytes, the last cut falling in a character", QStringLiteral("c") + e.repeated(124), true},
        {"248 bytes, starting with a dot",
         QStringLiteral(".") + QString(243, QLatin1Char('d')) + QStringLiteral(".mkr"), true},
        {"256 bytes", QString(252, QLatin1Char('f')) + QStringLiteral(".mkr"), false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QString const target = folder.filePath(row.name);
        SaveFile file(target);
        if (!row.saved) {
            EXPECT_FALSE(file.open());
            EXPECT_EQ(file.errorString(), QStringLiteral("Cannot create the temporary file: File name too long"));
            EXPECT_TRUE(filesIn(folder).isEmpty());
            continue;
        }
        ASSERT_TRUE(file.open()) << file.errorString().toStdString();
        EXPECT_EQ(writeAndCommit(file, {QByteArrayView("new content")}), QString());
        EXPECT_EQ(fileBytes(target), QByteArray("new content"));
        EXPECT_EQ(filesIn(folder), QStringList{row.name});
        // Saved again over the file it made.
        SaveFile again(target);
        ASSERT_TRUE(again.open()) << again.errorString().toStdString();
        EXPECT_EQ(writeAndCommit(again, {QByteArrayView("newer")}), QString());
        EXPECT_EQ(fileBytes(target), QByteArray("newer"));
        EXPECT_EQ(filesIn(folder), QStringList{row.name});
    }
}
