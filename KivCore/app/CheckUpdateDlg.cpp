#include "KivCore/app/CheckUpdateDlg.h"

#include "KivCore/app/KivAutoUpdate_p.h"

#include "ui_CheckUpdateDlg.h"

#include <QSettings>

namespace KivSystem {

namespace {

constexpr int kPollMs = 10;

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

} // namespace KivSystem
