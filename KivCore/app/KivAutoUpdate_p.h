#pragma once

// Internals of the updater launch, visible to their tests and to the interactive
// check (KivCore/dialogs/CheckUpdateDlg.h).

#include <QString>
#include <QStringList>

namespace KivSystem {

// The word the updater knows the program by: the first word of the application
// name, or the second when the first is the brand word "kiv" in any case. The
// brand word alone gives an empty word.
QString updaterProductWord(QString const& applicationName);

// The updater's command line: caller path, product word, version times ten,
// build number, extra field, and "checkupdates" last for an interactive check.
QStringList updaterArguments(QString const& filePath, QString const& applicationName, QString const& version,
                             QString const& buildNumber, bool interactive, QString const& extra);

// The updater beside the running program.
QString updaterProgramPath();

// Starts `program` detached, without a shell, with the running program's updater
// command line.
bool launchUpdater(QString const& program, QString const& buildNumber, bool interactive, QString const& extra);

// The key under which the updater started by this program listens.
QString updaterMessengerKey();

// The key of the stamp in the updater's store.
QString updaterStampKey();

} // namespace KivSystem
