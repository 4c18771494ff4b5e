#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

namespace IpcTest {

// The application name of this test process; its UDP port range lies apart from
// those of the other test programs that run at the same time.
extern char const* const kApplicationName;

// Lets the event loop run until the condition holds; false when it still fails
// after `ms` milliseconds (a guard against hanging, not a measurement).
bool waitUntil(std::function<bool()> const& condition, int ms = 5000);

// A key no other test uses, so shared-memory markers never meet across tests.
QString uniqueKey(char const* name);

// The peer program in a second process, reporting one line per event.
class Peer
{
public:
    explicit Peer(QStringList const& arguments);
    ~Peer();

    // Waits until the peer reported the line.
    bool waitForLine(QString const& line, int ms = 5000);
    QStringList lines() const { return mLines; }
    // Waits for the end of the process; its exit code, or -1.
    int waitForExit(int ms = 10000);
    void kill();
    QProcess& process() { return mProcess; }

private:
    void readLines();

    QProcess mProcess;
    QStringList mLines;
};

} // namespace IpcTest
