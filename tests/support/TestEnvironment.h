#pragma once

#include <QString>

namespace KivTest {

// Points HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR at a fresh temporary folder of
// this process, so QSettings never touches the user's files and test processes can
// run in parallel. Call before any Qt application object exists.
void isolateEnvironment();

// The temporary home made by isolateEnvironment().
QString temporaryHome();

} // namespace KivTest
