#pragma once

// For the tests of what a save does when the disk refuses it at a given step (a full
// disk, a file-size limit, a network disk that reports its errors only at the sync or
// the close, a refused permission change). A test program whose folder links the
// library KivFailingCalls gets system calls that fail on request:
//
//     KivTest::FailingCalls const failing("fdatasync", "*/kept.dat*", EIO);
//
// While `failing` lives, the calls named (any of write, fdatasync, fsync, close,
// rename, fchmod, separated by commas) fail with the error given on every file whose
// path matches the pattern (fnmatch: "*" crosses "/"; a rename matches on either
// name). A failing close still releases the descriptor, as the system's does.

#include <QByteArray>
#include <QString>

extern "C" {
// Arms the calls for the pattern, or disarms them all when `calls` is empty or null;
// the count of failed calls starts again at 0.
void kivFailCalls(char const* calls, char const* pattern, int error);
// How many calls failed since the last arming.
int kivFailedCalls();
}

namespace KivTest {

class FailingCalls
{
public:
    FailingCalls(char const* calls, QString const& pattern, int error)
    {
        kivFailCalls(calls, pattern.toLocal8Bit().constData(), error);
    }
    ~FailingCalls() { kivFailCalls(nullptr, nullptr, 0); }
    FailingCalls(FailingCalls const&) = delete;
    FailingCalls& operator=(FailingCalls const&) = delete;

    // How many calls failed: a test checks that the fault it means did happen.
    int failed() const { return kivFailedCalls(); }
};

} // namespace KivTest
