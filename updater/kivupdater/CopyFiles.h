#pragma once

class QString;

namespace KivSystem {

// Moves every file of the folder tree `source` into `target` (both end with "/"),
// creating the folders it needs and removing the emptied source folders. Returns
// false when `source` does not exist or a file could not be moved; that file's
// path is then in `failedFile`, and it and every file not yet moved stay in place.
bool copyFiles(QString const& source, QString const& target, QString& failedFile);

} // namespace KivSystem
