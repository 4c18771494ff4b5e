/*
 * Helpers for tests that need an event loop or a second process. Waiting is built on one function
 * that runs the event loop until a condition holds, so sockets, timers and process output in this
 * thread are served meanwhile. The peer wrapper collects its child's output through that loop.
 */
#include "tests/KivCore/ipc/IpcTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace IpcTest {

char const* const kApplicationName = "KivIpcProbe";

namespace {

// The UDP base port follows the application name at its first use: set the name
// before any test runs.
class NameEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { QCoreApplication::setApplicationName(QString::fromLatin1(kApplicationName)); }
};

// Registered during static initialisation; the variable exists only for that call. GoogleTest owns
// the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const gNameEnvironment =
    ::testing::AddGlobalTestEnvironment(new NameEnvironment);

} // namespace

bool waitUntil(std::function<bool()> const& condition, int ms)
{
    QTimer tick; // wakes the loop so the condition is looked at even without events
    tick.start(5);
    const QDeadlineTimer deadline(ms);
    // Tested before the deadline, so a condition that already holds succeeds even with no time
    // left.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool sendUntilDelivered(std::function<bool()> const& send)
{
    return waitUntil(send);
}

QStringList withoutRepeats(QStringList const& texts)
{
    QStringList result;
    for (QString const& text : texts) {
        if (result.isEmpty() || result.last() != text)
            result << text;
    }
    return result;
}

QString uniqueKey(char const* name)
{
    return QStringLiteral("KivIpcTest%1%2").arg(QString::fromLatin1(name)).arg(QCoreApplication::applicationPid());
}

Peer::Peer(QStringList const& arguments)
{
    QObject::connect(&mProcess, &QProcess::readyReadStandardOutput, [this] { readLines(); });
    mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mProcess.start(QStringLiteral(KIV_IPC_PEER), arguments);
}

Peer::~Peer()
{
    // A child still running is killed and reaped before the QProcess goes away.
    if (mProcess.state() != QProcess::NotRunning) {
        mProcess.kill();
        mProcess.waitForFinished(kGuardMs);
    }
}

void Peer::readLines()
{
    // Takes whole lines only, without the newline; a partial line waits for its rest.
    while (mProcess.canReadLine())
        mLines << QString::fromUtf8(mProcess.readLine()).chopped(1);
}

bool Peer::waitForLine(QString const& line, int ms)
{
    // The end of the process also ends the wait, so a crashed peer fails at once.
    return waitUntil([&] { return mLines.contains(line) || mProcess.state() == QProcess::NotRunning; }, ms)
        && mLines.contains(line);
}

int Peer::waitForExit(int ms)
{
    if (!waitUntil([&] { return mProcess.state() == QProcess::NotRunning; }, ms))
        return -1;
    readLines();
    return mProcess.exitStatus() == QProcess::NormalExit ? mProcess.exitCode() : -1;
}

void Peer::kill()
{
    mProcess.kill();
    waitForExit();
}

} // namespace IpcTest
