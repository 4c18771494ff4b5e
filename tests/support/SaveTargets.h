#pragma once

// For the tests of every writer: save targets that are no regular file, each with the
// reason a save gives for refusing it, and a folder that no save can write into, root
// included. A save refuses them and leaves the node as it was: nothing may replace a
// device, a pipe or a socket, nor a link with the file it names.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace KivTest {

// What the node at the path is, without following a link: the kind, a device's
// numbers, a file's size, and for a link where it points and what is there. Two
// equal answers before and after a save say that the save left the node alone.
inline QString nodeState(QString const& path, bool followed = false)
{
    QByteArray const name = QFile::encodeName(path);
    struct stat status
    {};
    if ((followed ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status)) != 0)
        return followed ? QStringLiteral("nothing") : QStringLiteral("missing");
    if (S_ISLNK(status.st_mode)) {
        char target[4096];
        ssize_t const length = ::readlink(name.constData(), target, sizeof target - 1);
        QString const to = length < 0 ? QString() : QFile::decodeName(QByteArray(target, int(length)));
        return QStringLiteral("link to %1, at which %2").arg(to, nodeState(path, true));
    }
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("pipe");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("socket");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("device %1:%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("file of %1 bytes").arg(qint64(status.st_size));
}

struct SpecialTarget
{
    char const* what;
    QString path;
    QString reason; // the save helper's words
};

inline QString const kLoopReason
    = QStringLiteral("The file name leads through links that loop or are too many to follow");

// Made in the folder, their names ending in the suffix: a pipe, a link to a device node
// (one made in the folder where the system allows it, so that a save that wrongly
// replaced it harms nothing; /dev/null otherwise), and two links that name each other.
// Every writer is tested against these; a node the system would not make is left out.
inline std::vector<SpecialTarget> specialTargets(QString const& folder, QString const& suffix = QStringLiteral(".out"))
{
    std::vector<SpecialTarget> targets;
    QString const pipe = folder + QStringLiteral("/pipe") + suffix;
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0)
        targets.push_back({"a pipe", pipe, QStringLiteral("The file name refers to a pipe")});

    QString device = folder + QStringLiteral("/null");
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        device = QStringLiteral("/dev/null");
    QString const toDevice = folder + QStringLiteral("/device") + suffix;
    if (QFile::link(device, toDevice))
        targets.push_back({"a link to a device", toDevice, QStringLiteral("The file name refers to a device")});

    QString const loop = folder + QStringLiteral("/loop") + suffix;
    QString const back = folder + QStringLiteral("/back") + suffix;
    if (QFile::link(back, loop) && QFile::link(loop, back))
        targets.push_back({"a link loop", loop, kLoopReason});
    return targets;
}

// A listening socket's node in the folder; empty when none could be made.
inline QString makeSocket(QString const& folder)
{
    QByteArray const name = QFile::encodeName(folder + QStringLiteral("/socket.out"));
    sockaddr_un address{};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return QString();
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    int const socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return QString();
    // The node stays when the socket is closed.
    bool const bound = ::bind(socket, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0;
    ::close(socket);
    return bound ? QFile::decodeName(name) : QString();
}

// While it lives, the folder cannot be written into by this thread: it loses its write
// permissions and, where the thread may override permissions (root), the thread its
// right to do so (the process keeps it in its permitted set, and the thread gets it
// back at the end). done() is false where neither works; the test then skips.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString const& folder) : mFolder(QFile::encodeName(folder))
    {
        struct stat status
        {};
        if (::stat(mFolder.constData(), &status) != 0)
            return;
        mMode = status.st_mode & 07777;
        if (::chmod(mFolder.constData(), mMode & ~mode_t(0222)) != 0)
            return;
        mChmodded = true;
        mCapsRead = ::syscall(SYS_capget, &mHeader, mSaved) == 0;
        if (mCapsRead && (mSaved[0].effective & (1u << CAP_DAC_OVERRIDE)) != 0) {
            __user_cap_data_struct lowered[_LINUX_CAPABILITY_U32S_3];
            std::memcpy(lowered, mSaved, sizeof lowered);
            lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            mLowered = ::syscall(SYS_capset, &mHeader, lowered) == 0;
        }
        mDone = !canCreateIn();
    }
    ~ReadOnlyFolder()
    {
        if (mLowered)
            ::syscall(SYS_capset, &mHeader, mSaved);
        if (mChmodded)
            ::chmod(mFolder.constData(), mMode);
    }
    ReadOnlyFolder(ReadOnlyFolder const&) = delete;
    ReadOnlyFolder& operator=(ReadOnlyFolder const&) = delete;

    bool done() const { return mDone; }

private:
    bool canCreateIn() const
    {
        QByteArray const probe = mFolder + "/.probe";
        int const fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        ::close(fd);
        ::unlink(probe.constData());
        return true;
    }

    QByteArray mFolder;
    mode_t mMode = 0;
    bool mChmodded = false;
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mSaved[_LINUX_CAPABILITY_U32S_3] = {};
    bool mCapsRead = false;
    bool mLowered = false;
    bool mDone = false;
};

} // namespace KivTest
