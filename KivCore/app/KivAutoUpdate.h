#pragma once

// Starts the separate updater program. Only three things pass between a program
// and its updater: the updater's command line, a stamp the updater leaves in its
// own settings store when an interactive check has its answer, and the message
// "cancel" to the updater's local-socket messenger.

#include <QString>

namespace KivSystem {

class KivAutoUpdate
{
public:
    // Starts the updater beside the program, detached, and never waits for it:
    // silent, or interactive (the user waits for the answer). False when it could
    // not be started.
    static bool exec(const QString& buildNumber, bool interactive, QString extra);
};

} // namespace KivSystem
