// The library behind tests/support/FailingCalls.h (plain C++, no Qt). Linked into a test program ahead
// of the C library, its write, fdatasync, fsync, close, rename and fchmod are the
// ones every library of the process calls; each does the real call (found further
// down the search order) unless the test armed it for the file at hand.

#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct Armed
{
    std::string calls; // ",write,close," and so on
    std::string pattern;
    int error = 0;
};

std::atomic<bool> gArmed{false};
std::atomic<int> gFailed{0};
std::mutex gMutex;
Armed gConfig;

template <typename Function>
Function real(char const* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// The error to fail with, or 0 when the call goes through.
int failureFor(char const* call, char const* path)
{
    if (!gArmed.load() || path == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(gMutex);
    if (gConfig.calls.find(std::string(",") + call + ",") == std::string::npos
        || ::fnmatch(gConfig.pattern.c_str(), path, 0) != 0)
        return 0;
    ++gFailed;
    return gConfig.error;
}

int failureForFd(char const* call, int fd)
{
    if (!gArmed.load())
        return 0;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return 0;
    path[length] = '\0';
    return failureFor(call, path);
}

} // namespace

extern "C" {

void kivFailCalls(char const* calls, char const* pattern, int error)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gConfig.calls = std::string(",") + (calls != nullptr ? calls : "") + ",";
    gConfig.pattern = pattern != nullptr ? pattern : "";
    gConfig.error = error;
    gFailed = 0;
    gArmed = calls != nullptr && *calls != '\0';
}

int kivFailedCalls()
{
    return gFailed.load();
}

ssize_t write(int fd, void const* data, size_t size)
{
    if (const int error = failureForFd("write", fd)) {
        errno = error;
        return -1;
    }
    static auto const next = real<ssize_t (*)(int, void const*, size_t)>("write");
    return next(fd, data, size);
}

int fdatasync(int fd)
{
    if (const int error = failureForFd("fdatasync", fd)) {
        errno = error;
        return -1;
    }
    static auto const next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

int fsync(int fd)
{
    if (const int error = failureForFd("fsync", fd)) {
        errno = error;
        return -1;
    }
    static auto const next = real<int (*)(int)>("fsync");
    return next(fd);
}

// The descriptor is released either way, as the system does when close reports an
// error: a caller that retried would close another file.
int close(int fd)
{
    const int error = failureForFd("close", fd);
    static auto const next = real<int (*)(int)>("close");
    const int result = next(fd);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return result;
}

int rename(char const* from, char const* to)
{
    int error = failureFor("rename", from);
    if (error == 0)
        error = failureFor("rename", to);
    if (error != 0) {
        errno = error;
        return -1;
    }
    static auto const next = real<int (*)(char const*, char const*)>("rename");
    return next(from, to);
}

int fchmod(int fd, mode_t mode)
{
    if (const int error = failureForFd("fchmod", fd)) {
        errno = error;
        return -1;
    }
    static auto const next = real<int (*)(int, mode_t)>("fchmod");
    return next(fd, mode);
}

} // extern "C"
