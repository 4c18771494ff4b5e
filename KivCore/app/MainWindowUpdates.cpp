#include "KivCore/app/MainWindow.h"

#include "KivCore/app/CheckUpdateDlg.h"
#include "KivCore/app/KivApplication.h"
#include "KivCore/app/KivAutoUpdate_p.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Logger.h"
#include "KivCore/ipc/SingleApplication.h"

#include <exception>

namespace KivSystem {

namespace {

constexpr int kCancelMs = 500;

} // namespace

void runUpdateCheck(QWidget* parent, QString const& program)
{
    KivApplication* app = KivApplication::instance();
    // Waiting for an updater that never started would never end.
    if (!launchUpdater(program, app->buildNumber(), true, QString())) {
        app->displayError(QCoreApplication::translate("CheckUpdate", "The updater could not be started."), QString(),
                          parent);
        return;
    }

    CheckUpdateDlg dialog(parent);
    if (execModal(dialog) == QDialog::Accepted)
        return;

    // The user gave up: the updater need not go on checking. It is told only when
    // it runs; a message that cannot be delivered is of no further concern.
    SingleApplication messenger(updaterMessengerKey(), false);
    if (messenger.isRunning())
        messenger.sendMessage(QStringLiteral("cancel"), kCancelMs);
}

void MainWindow::onCheckUpdates()
{
    try {
        runUpdateCheck(this, updaterProgramPath());
    } catch (std::exception const& e) {
        DefaultLogger(2) << "Checking for updates failed:" << e.what();
    }
}

} // namespace KivSystem
