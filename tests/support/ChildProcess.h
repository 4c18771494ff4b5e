#pragma once

// For a test that must change what a process may do (its file-size limit, its mounts):
// the change is made in a forked child, which answers through its exit code, and the
// test process goes on as it was. The child is single-threaded, so it may leave the
// host's mount namespace; it ends with _exit and runs no destructor of the parent's.

#include <QByteArray>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace KivTest {

// An exit code of the child that means "this system does not allow what the test
// needs": the test skips.
inline constexpr int kChildCannotRun = 77;

// Runs the body in a forked child and answers its exit code, 128 + the signal that
// ended it, or -1 when no child could be started.
inline int exitCodeInChild(std::function<int()> const& body)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        int code = 125;
        try {
            code = body();
        } catch (...) {
            code = 126;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// In a child only: files this process writes may grow to `bytes` at most.
inline bool limitFileSize(rlim_t bytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return false;
    limit.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// In a child only: mounts a tmpfs of `kilobytes` on the folder, in a mount namespace
// of the child's own so that nothing of it reaches the host. False where this is not
// allowed (not root, or no namespaces in a container).
inline bool mountSmallTmpfs(QByteArray const& folder, int kilobytes)
{
    if (::unshare(CLONE_NEWNS) != 0)
        return false;
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + 'k';
    return ::mount("tmpfs", folder.constData(), "tmpfs", 0, options.constData()) == 0;
}

} // namespace KivTest
