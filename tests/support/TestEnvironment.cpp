/*
 * Gives a test process home folders and, where the system permits, a network namespace of its own.
 * isolateEnvironment() makes the temporary home, exports its variables, then tries the namespace
 * and stores the outcome; the two getters read that state from function-local statics. It has to
 * run while the process has a single thread, since unshare() refuses a new user namespace to a
 * threaded one. childEnvironment() uses the same folder table but leaves this process's own
 * variables alone.
 */
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace KivTest {

namespace {

// Null until isolateEnvironment() fills it; the static then keeps the folder until the process
// exits normally, when QTemporaryDir removes it.
std::unique_ptr<QTemporaryDir>& home()
{
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

bool& networkIsPrivate()
{
    static bool isPrivate = false;
    return isPrivate;
}

// The variables of a home below root, its folders made.
QList<QPair<QString, QString>> ownFolders(QString const& root)
{
    const QList<QPair<QString, QString>> folders = {
        {QStringLiteral("HOME"), root},
        {QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config")},
        {QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/runtime")},
        {QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data")},
        {QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/cache")},
    };
    for (auto const& folder : folders)
        QDir().mkpath(folder.second);
    // The XDG rules want the runtime folder at mode 0700, and Qt warns about one that others can
    // enter.
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folders;
}

bool writeWhole(char const* path, QByteArray const& text)
{
    const int descriptor = ::open(path, O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // The kernel takes an id map in a single write, so a short write counts as failure and is not
    // continued.
    const bool written = ::write(descriptor, text.constData(), size_t(text.size())) == text.size();
    ::close(descriptor);
    return written;
}

// A new network namespace holds a loopback that is down.
bool loopbackUp()
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool up = ::ioctl(probe, SIOCGIFFLAGS, &request) == 0;
    if (up) {
        // SIOCSIFFLAGS sets the whole flag word, so the flags read before are kept and only IFF_UP
        // is added.
        request.ifr_flags = short(request.ifr_flags | IFF_UP);
        up = ::ioctl(probe, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(probe);
    return up;
}

// With the right to (root), the namespace alone; otherwise inside a user namespace
// that maps the user to itself, whose capabilities are dropped once the loopback is
// up, so that files and permissions answer the tests as they would outside.
bool enterPrivateNetwork()
{
    // A handle on the namespace the process starts in, the way back by setns() if the loopback
    // does not come up.
    const int original = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    if (original >= 0 && ::unshare(CLONE_NEWNET) == 0) {
        const bool up = loopbackUp();
        if (!up)
            ::setns(original, CLONE_NEWNET);
        ::close(original);
        return up;
    }
    if (original >= 0)
        ::close(original);
    // Both ids are read before unshare(): in a user namespace without a map they would read as the
    // overflow id.
    const QByteArray uid = QByteArray::number(uint(::geteuid()));
    const QByteArray gid = QByteArray::number(uint(::getegid()));
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
        return false;
    // The order is fixed: without privileges, gid_map can be written only after setgroups is
    // denied. User 1000 gives the map "1000 1000 1", one id that stands for itself.
    const bool mapped = writeWhole("/proc/self/setgroups", "deny")
                        && writeWhole("/proc/self/uid_map", uid + ' ' + uid + " 1")
                        && writeWhole("/proc/self/gid_map", gid + ' ' + gid + " 1");
    const bool up = mapped && loopbackUp();
    // Pid 0 means the calling thread, and the zeroed sets drop its capabilities, whether or not
    // the loopback came up.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct none[_LINUX_CAPABILITY_U32S_3] = {};
    ::syscall(SYS_capset, &header, none);
    return up;
}

} // namespace

void isolateEnvironment()
{
    home() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kivtest-XXXXXX"));
    for (auto const& folder : ownFolders(home()->path()))
        qputenv(folder.first.toLatin1().constData(), QFile::encodeName(folder.second));
    // A platform chosen by the caller is kept here, while childEnvironment() sets offscreen
    // regardless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    networkIsPrivate() = enterPrivateNetwork();
}

QString temporaryHome()
{
    return home() ? home()->path() : QString();
}

bool privateNetwork()
{
    return networkIsPrivate();
}

QProcessEnvironment childEnvironment(QString const& root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto const& folder : ownFolders(root))
        environment.insert(folder.first, folder.second);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

} // namespace KivTest
