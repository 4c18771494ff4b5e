#pragma once

// Replaces the updater's program file by a new copy once the running updater has
// let go of it, then starts the updater again with the command line it is to get.

#include <QString>
#include <QStringList>

#include <functional>

namespace KivSystem {

struct HopstartEnvironment
{
    // Hopstart's own folder: the updater it replaces and restarts lives there.
    QString ownFolder;
    // Waits before each try, keeping the program responsive.
    std::function<void()> waitMoment;
    // Starts a program detached; the result is not looked at.
    std::function<bool(QString const& program, QStringList const& arguments)> startDetached;

    // The program's folder, the one-second wait and QProcess.
    static HopstartEnvironment system();
};

// The whole run on the arguments after the program path: source, target, then the
// updater's command line. Always 0.
int runHopstart(QStringList const& arguments, HopstartEnvironment const& environment);

// Waits one second while processing pending events.
void WaiforMoment();

} // namespace KivSystem
