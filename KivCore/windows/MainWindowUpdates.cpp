/*
 * Runs the update check with this window and the updater's path; a standard exception is logged
 * instead of reaching the caller.
 */
#include "KivCore/windows/MainWindow.h"

#include "KivCore/app/KivAutoUpdate_p.h"
#include "KivCore/core/Logger.h"
#include "KivCore/dialogs/CheckUpdateDlg.h"

#include <exception>

namespace KivSystem {

void MainWindow::onCheckUpdates()
{
    try {
        runUpdateCheck(this, updaterProgramPath());
    } catch (std::exception const& e) {
        DefaultLogger(2) << "Checking for updates failed:" << e.what();
    }
}

} // namespace KivSystem
