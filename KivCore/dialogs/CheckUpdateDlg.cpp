#include "KivCore/dialogs/CheckUpdateDlg.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/KivAutoUpdate_p.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/ipc/SingleApplication.h"

#include "ui_CheckUpdateDlg.h"

#include <QSettings>

namespace KivSystem {

namespace {

constexpr int kPollMs = 10;
constexpr int kCancelMs = 500;

} // namespace

CheckUpdateDlg::CheckUpdateDlg(QWidget* parent) : KivDialog(parent), mUi(std::make_unique<Ui_CheckUpdate>())
{
    mUi->setupUi(this);
    mUi->label->setText(
        mUi->label->text().arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion()));
    startTimer(kPollMs);
}

CheckUpdateDlg::~CheckUpdateDlg() = default;

void CheckUpdateDlg::timerEvent(QTimerEvent*)
{
    // The updater writes its store as INI whatever the platform; opened afresh, the
    // store shows what the updater has written since the last look.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, QCoreApplication::organizationName(),
                    QStringLiteral("KIV Auto Updater"));
    const QString key = updaterStampKey();
    if (store.value(key).toString() != QLatin1String("done"))
        return;
    // The stamp is consumed, so the next check starts without one.
    store.remove(key);
    QDialog::accept(); // nothing to validate
}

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

} // namespace KivSystem
