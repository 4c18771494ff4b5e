// The sanitizer build catches what CI relies on it for: a leak of our own code when
// the process ends, whatever the suppressions file holds, and a real converted to
// an integer type that cannot hold it (which gcc's "undefined" leaves out).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <sys/wait.h>

namespace {

// The process did not end as a clean exit would.
bool endedInFailure(int status)
{
    return !WIFEXITED(status) || WEXITSTATUS(status) != 0;
}

// Allocates in a frame of ours on a thread of its own, whose stack is gone by the
// time the process ends, so no stale copy of the pointer keeps the object reachable.
std::string* volatile g_dropped = nullptr;

[[noreturn]] void leakAndExit()
{
    std::thread([] {
        g_dropped = new std::string(64, 'x');
        g_dropped = nullptr;
    }).join();
    std::exit(0);
}

} // namespace

TEST(SanitizerChecksDeathTest, OurOwnLeakIsReportedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(leakAndExit(), endedInFailure, "LeakSanitizer: detected memory leaks");
}

TEST(SanitizerChecksDeathTest, RealTooLargeForItsIntegerIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    volatile double big = 1e10;
    EXPECT_DEATH(static_cast<void>(static_cast<int>(big)), "outside the range of representable values");
}
