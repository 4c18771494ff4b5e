#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace IpcTest {

// The application name of this test process; its UDP port range lies apart from
// those of the other test programs that run at the same time.
extern char const* const kApplicationName;

// How long a wait below may take before it counts as hanging: long enough for a
// machine loaded far beyond its cores, where a peer process takes seconds to
// start. A wait ends as soon as its condition holds, so a generous guard costs
// nothing when all goes well.
constexpr int kGuardMs = 60000;

// Lets the event loop run until the condition holds; false when it still fails
// after `ms` milliseconds (a guard against hanging, not a measurement).
bool waitUntil(std::function<bool()> const& condition, int ms = kGuardMs);

// Repeats a send until it reports delivery, within the guard. A send gives up
// after 250 ms without an answer from the listener, which a loaded machine can
// miss; it is tried again instead of failing the test. A send whose
// acknowledgement came too late has been delivered all the same, so the listener
// may receive a text more than once.
bool sendUntilDelivered(std::function<bool()> const& send);

// The texts with every run of one text repeated reduced to one.
QStringList withoutRepeats(QStringList const& texts);

// A key no other test uses, so shared-memory markers never meet across tests.
QString uniqueKey(char const* name);

// The peer program in a second process, reporting one line per event.
class Peer
{
public:
    explicit Peer(QStringList const& arguments);
    ~Peer();

    // Waits until the peer reported the line.
    bool waitForLine(QString const& line, int ms = kGuardMs);
    QStringList lines() const { return mLines; }
    // Waits for the end of the process; its exit code, or -1.
    int waitForExit(int ms = kGuardMs);
    void kill();
    QProcess& process() { return mProcess; }

private:
    void readLines();

    QProcess mProcess;
    QStringList mLines;
};

} // namespace IpcTest
