#pragma once

// The one way a file of the system replaces the old one: everything is written to a
// temporary file beside the target, which is renamed over the target only when every
// byte is on the disk. Header only, so that programs linking none of the libraries
// (the updater's helper) save the same way.
//
// Written with the system calls rather than QSaveFile: on Qt 6.4 QSaveFile::commit()
// renames the temporary file over the target even when the sync to the disk or the
// close failed, which is where network disks and quotas report their write errors,
// and a failed flush surfaces as "Unknown error". Here every step is checked before
// the rename, and a failure says which step failed and why.
//
// A save over a file the program read earlier replaces only that file: when the save
// is given what was read (ContentStamp), the file at the name must still hold it at
// the rename, or nothing replaces it (see SaveFile::requireUnchanged).

#include <QByteArrayView>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

namespace KivSystem {

namespace Detail {

// For the tests alone: called between the sync of the temporary file and the rename,
// so that a test can put something else in the target's place at the last moment.
// Programs leave it null.
inline void (*beforeRenameForTests)() = nullptr;
// For the tests alone: called once the check of a save over a file it read has read
// that file through its descriptor, before it looks at the name again, so that a test
// can rename another file over the target, or remove it and make a new one, while the
// check reads. Programs leave it null.
inline void (*whileCheckingForTests)() = nullptr;

} // namespace Detail

// Why a step of a save failed, from the system's error number: the two a user can
// act on in plain words, any other in the system's own text.
inline QString saveFailureReason(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QCoreApplication::translate("KivSystem::SaveFile", "disk full");
    case EFBIG:
        return QCoreApplication::translate("KivSystem::SaveFile", "file too large");
    default:
        return qt_error_string(error);
    }
}

// Why a save over a file the program read did not replace it: another program
// changed the file, replaced it or took it away since.
inline QString fileChangedReason()
{
    return QCoreApplication::translate("KivSystem::SaveFile", "The file changed since it was read");
}

// What a file held when the program read it, or last saved it: the size and the
// SHA-256 digest of its bytes.
//
// The bytes themselves are compared, not the file's identity (device, inode) and
// times: the digest is of exactly the bytes the document was built from, whatever the
// file system keeps. Modification times there may be as coarse as a clock tick, one or
// two seconds on some network and removable disks, and can be set back by any
// program; some network file systems make up inode numbers that change between two
// looks. A file that holds the same bytes again (saved unchanged by another program)
// still matches: nothing of another program's would be lost by replacing it. The price
// is one more read of the file when a save is about to replace it, and only when its
// size is still the one read.
class ContentStamp
{
public:
    // Nothing read: a save given it checks nothing.
    ContentStamp() = default;

    static ContentStamp of(QList<QByteArrayView> const& parts)
    {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        qint64 size = 0;
        for (QByteArrayView const& part : parts) {
            digest.addData(part);
            size += part.size();
        }
        return ContentStamp(size, digest.result());
    }

    // The bytes of an open regular file from where it stands to its end; a null stamp
    // when it holds more than atMost bytes or cannot be read.
    static ContentStamp ofOpenFile(int fd, qint64 atMost)
    {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        qint64 size = 0;
        char step[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd, step, sizeof step);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return ContentStamp();
            if (got == 0)
                return ContentStamp(size, digest.result());
            size += got;
            if (size > atMost)
                return ContentStamp();
            digest.addData(QByteArrayView(step, qsizetype(got)));
        }
    }

    bool isNull() const { return mSize < 0; }
    qint64 size() const { return mSize; }

    friend bool operator==(ContentStamp const& a, ContentStamp const& b)
    {
        return a.mSize == b.mSize && a.mDigest == b.mDigest;
    }
    friend bool operator!=(ContentStamp const& a, ContentStamp const& b) { return !(a == b); }

private:
    ContentStamp(qint64 size, QByteArray digest) : mSize(size), mDigest(std::move(digest)) {}

    qint64 mSize = -1;
    QByteArray mDigest;
};

// A save in progress: open() makes the temporary file beside the target and
// writeAndCommit() fills it and puts it in place of the target. Until then the
// target is not touched, and a save that is never committed, or fails, leaves no
// temporary file behind.
class SaveFile
{
public:
    explicit SaveFile(QString target) : mTarget(std::move(target)) {}
    ~SaveFile() { discard(); }
    SaveFile(SaveFile const&) = delete;
    SaveFile& operator=(SaveFile const&) = delete;

    // Creates the temporary file. The target of a symbolic link is the file replaced,
    // as a user who saves through a link expects; only a regular file or a new name is
    // a target: a folder, a device, a pipe, a socket, links that loop or chain past the
    // system's limit, and an existing file that is not writable are refused. False
    // with the reason in errorString().
    bool open()
    {
        discard();
        QFileInfo existing(mTarget);
        // Links that loop, or chain further than the system follows them, lead to no
        // file; by hand, one of them would be replaced.
        struct stat status{};
        const bool found = ::stat(QFile::encodeName(mTarget).constData(), &status) == 0;
        if (!found && errno == ELOOP)
            return fail(QCoreApplication::translate(
                "KivSystem::SaveFile", "The file name leads through links that loop or are too many to follow"));
        if (existing.isSymLink()) {
            int depth = 128;
            while (--depth > 0 && existing.isSymLink())
                existing.setFile(existing.symLinkTarget());
        }
        if (found) {
            const QString refused = notRegular(status.st_mode);
            if (!refused.isEmpty())
                return fail(refused);
            if (!existing.isWritable())
                return fail(QCoreApplication::translate("KivSystem::SaveFile", "The existing file is not writable"));
        }
        mFinal = existing.filePath();
        mExisted = found;

        // Until it has the target's permissions, a replacement is readable by its
        // owner only; a new file gets the usual ones (the umask applies).
        const int mode = mExisted ? 0600 : 0666;
        static char const kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        const QByteArray final = QFile::encodeName(mFinal);
        QByteArray stem = final;
        bool shortened = false;
        for (int attempt = 0; attempt < 100; ++attempt) {
            QByteArray path = stem + '.';
            for (int i = 0; i < 6; ++i)
                path += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd >= 0) {
                mFd = fd;
                mTemporary = path;
                mError.clear();
                return true;
            }
            const int error = errno;
            // A name the folder takes has no room for 7 more bytes: the temporary
            // name gives up 7 bytes of the target's, so that it is no longer than the
            // target's and every name the folder takes can be saved.
            if (error == ENAMETOOLONG && !shortened) {
                shortened = true;
                stem = shortenedStem(final);
                if (!stem.isEmpty())
                    continue;
            }
            if (error != EEXIST)
                return failStep(QT_TRANSLATE_NOOP("KivSystem::SaveFile", "Cannot create the temporary file"), error);
        }
        return failStep(QT_TRANSLATE_NOOP("KivSystem::SaveFile", "Cannot create the temporary file"), EEXIST);
    }

    // For a save over a file the program read: at the rename the file the name leads to
    // must still hold what `read` says (through a link, the file the link names), or
    // nothing replaces it and the save fails with fileChangedReason(); so does a file
    // that is gone, and one renamed over the name while the check read the file. When
    // the save goes through, `read` becomes what it wrote, so that the next save over
    // the file compares with that. A null stamp checks nothing. The stamp must outlive
    // the save.
    void requireUnchanged(ContentStamp* read) { mRead = read; }

    QString errorString() const { return mError; }
    QString fileName() const { return mTarget; }

private:
    friend QString writeAndCommit(SaveFile& file, QList<QByteArrayView> const& parts);

    // Why a node of this kind is no save target, or an empty text for a regular file.
    // A save never replaces a device, a pipe or a socket with a file.
    static QString notRegular(mode_t mode)
    {
        if (S_ISREG(mode))
            return QString();
        if (S_ISDIR(mode))
            return QCoreApplication::translate("KivSystem::SaveFile", "The file name refers to a folder");
        if (S_ISCHR(mode) || S_ISBLK(mode))
            return QCoreApplication::translate("KivSystem::SaveFile", "The file name refers to a device");
        if (S_ISFIFO(mode))
            return QCoreApplication::translate("KivSystem::SaveFile", "The file name refers to a pipe");
        if (S_ISSOCK(mode))
            return QCoreApplication::translate("KivSystem::SaveFile", "The file name refers to a socket");
        return QCoreApplication::translate("KivSystem::SaveFile", "The file name does not refer to a regular file");
    }

    // The path less the last 7 bytes of its file name, cut before a character whose
    // bytes it would split; empty when the name has no 7 bytes to give.
    static QByteArray shortenedStem(QByteArray const& path)
    {
        const qsizetype start = path.lastIndexOf('/') + 1;
        qsizetype end = path.size() - 7;
        while (end > start && (uchar(path.at(end)) & 0xC0) == 0x80)
            --end;
        return end > start ? path.left(end) : QByteArray();
    }

    bool fail(QString const& text)
    {
        mError = text;
        discard();
        return false;
    }
    bool failStep(char const* step, int error)
    {
        return fail(QStringLiteral("%1: %2").arg(QCoreApplication::translate("KivSystem::SaveFile", step),
                                                 saveFailureReason(error)));
    }

    bool writeAll(QByteArrayView part)
    {
        char const* data = part.data();
        qint64 left = part.size();
        while (left > 0) {
            // Kept well below what one call may take.
            const size_t chunk = size_t(std::min<qint64>(left, qint64(1) << 30));
            const ssize_t written = ::write(mFd, data, chunk);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return failStep(QT_TRANSLATE_NOOP("KivSystem::SaveFile", "Cannot write the file"),
                                written < 0 ? errno : EIO);
            data += written;
            left -= written;
        }
        return true;
    }

    bool commit()
    {
        const QByteArray final = QFile::encodeName(mFinal);
        struct stat target{};
        if (mExisted && ::stat(final.constData(), &target) == 0 && S_ISREG(target.st_mode)) {
            struct stat temporary{};
            if (::fstat(mFd, &temporary) == 0 && (temporary.st_mode & 0777) != (target.st_mode & 0777)
                && ::fchmod(mFd, target.st_mode & 0777) != 0)
                return failStep(QT_TRANSLATE_NOOP("KivSystem::SaveFile", "Cannot keep the file's permissions"),
                                errno);
        }
        // A file system that cannot sync this file says EINVAL: nothing was lost.
        if (::fdatasync(mFd) != 0 && errno != EINVAL)
            return failStep(QT_TRANSLATE_NOOP("KivSystem::SaveFile", "Cannot write the file to the disk"), errno);
        // Closed once whatever it answers (retrying could close another file); an
        // error here is a write the disk refused after all.
        const int fd = std::exchange(mFd, -1);
        if (::close(fd) != 0)
            return failStep(QT_TRANSLATE_NOOP("KivSystem::SaveFile", "Cannot close the file"), errno);
        if (Detail::beforeRenameForTests != nullptr)
            Detail::beforeRenameForTests();
        // Judged last, after the sync, which may take long: what the name leads to now
        // is what the rename replaces.
        const QString refused = notReplaceable();
        if (!refused.isEmpty())
            return fail(refused);
        if (::rename(mTemporary.constData(), final.constData()) != 0)
            return failStep(QT_TRANSLATE_NOOP("KivSystem::SaveFile", "Cannot replace the file"), errno);
        mTemporary.clear();
        mError.clear();
        return true;
    }

    // Why what the name leads to now must not be replaced, or an empty text: a pipe, a
    // device or another node put in the file's place since open(), or for a save over
    // a file the program read, a file that no longer holds what was read, none, or
    // one put in the place of the file while the check read it.
    QString notReplaceable() const
    {
        const bool checked = mRead != nullptr && !mRead->isNull();
        struct stat target{};
        if (::stat(QFile::encodeName(mFinal).constData(), &target) != 0)
            return checked ? fileChangedReason() : QString();
        const QString kind = notRegular(target.st_mode);
        if (!kind.isEmpty() || !checked)
            return kind;
        // A file of another size is not read at all; the one read is the one the
        // name led to (the same device and inode), and no further than the size read.
        if (qint64(target.st_size) != mRead->size())
            return fileChangedReason();
        const int fd = ::open(QFile::encodeName(mFinal).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return fileChangedReason();
        struct stat opened{};
        const bool same = ::fstat(fd, &opened) == 0 && opened.st_dev == target.st_dev && opened.st_ino == target.st_ino;
        const ContentStamp now = same ? ContentStamp::ofOpenFile(fd, mRead->size()) : ContentStamp();
        if (Detail::whileCheckingForTests != nullptr)
            Detail::whileCheckingForTests();
        // The read of a large file takes seconds, and a file another program renamed
        // over the name meanwhile was never read: the name must still lead to the file
        // read, the one the rename replaces. The file read stays open until then: closed,
        // a file removed meanwhile frees its inode number, and a file made anew at the
        // name may take it and pass for the one read.
        struct stat after{};
        const bool stillThere = now == *mRead && ::stat(QFile::encodeName(mFinal).constData(), &after) == 0
                                && after.st_dev == opened.st_dev && after.st_ino == opened.st_ino;
        ::close(fd);
        return stillThere ? QString() : fileChangedReason();
    }

    // Closes and removes the temporary file, if there is one. The error number of
    // the step that failed is read before this runs.
    void discard()
    {
        if (mFd >= 0)
            ::close(std::exchange(mFd, -1));
        if (!mTemporary.isEmpty())
            ::unlink(std::exchange(mTemporary, QByteArray()).constData());
    }

    QString mTarget;
    QString mFinal; // the target with its links followed
    QByteArray mTemporary;
    bool mExisted = false;
    int mFd = -1;
    QString mError;
    ContentStamp* mRead = nullptr;
};

// Writes the parts one after the other to an open save file and puts it in place of
// its target. Answers an empty text when the target now holds every part, on the
// disk; otherwise why it does not (also in errorString()), the target is left byte
// for byte as it was and the temporary file is gone.
inline QString writeAndCommit(SaveFile& file, QList<QByteArrayView> const& parts)
{
    if (file.mFd < 0)
        return file.mError.isEmpty() ? QCoreApplication::translate("KivSystem::SaveFile", "The file is not open")
                                     : file.mError;
    for (QByteArrayView const& part : parts) {
        if (!file.writeAll(part))
            return file.mError;
    }
    if (!file.commit())
        return file.mError;
    if (file.mRead != nullptr)
        *file.mRead = ContentStamp::of(parts);
    return QString();
}

// A write past the process's file-size limit raises SIGXFSZ, whose default action ends
// the program with the document unsaved. Ignored, the write fails with EFBIG instead
// and the save reports it like any other write error. Programs call this at start-up.
inline void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace KivSystem
