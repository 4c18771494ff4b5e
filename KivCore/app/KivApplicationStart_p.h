#pragma once

// Internals of the start tasks, visible to their tests.

#include <QString>

namespace KivSystem {

// How long a close-all start keeps asking the running instances to quit: long
// enough for a running job to stop and save, short enough that a port held by a
// stranger, or an instance that refuses to close, cannot keep the start forever.
constexpr int kCloseAllDeadlineMs = 60000;

// Sends the message over UDP to the instances of this application name every
// half second until none runs or `deadlineMs` has passed. True when none runs.
bool sendMessageUntilNoneRuns(QString const& message, int timeout, int deadlineMs);

} // namespace KivSystem
