#pragma once

class QString;

namespace KivSystem {

// Starts the desktop's package installer on a package, detached and without a
// shell, so the path reaches it as one argument whatever it holds.
bool startInstaller(QString const& program, QString const& packagePath);

} // namespace KivSystem
