#pragma once

// The file an export writes: its name comes from the save dialog, its bytes go through
// the save helper, so an earlier file of that name stays until the new one is whole
// on the disk.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace KivSystem {

// Asks for the file with the save dialog, opens it, and only then has `build` make the
// bytes it gets, so that a file that cannot be written costs no work. Nothing is
// written when the dialog was cancelled: only an empty answer is a cancel, and any
// other name, one that starts with a dot too, is written or refused. IOError
// with the reason when the file cannot be opened or written; the earlier file then
// stays as it was. What `build` throws reaches the caller, with nothing written.
void exportToChosenFile(QStringList const& filters, QString const& caption, QString const& suggested,
                        std::function<QByteArray()> const& build);

} // namespace KivSystem
