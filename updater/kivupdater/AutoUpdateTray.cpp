// The tray icon and the dialogs beside it.
#include "updater/kivupdater/AutoUpdate.h"

#include "updater/dialogs/CheckDialog.h"
#include "updater/dialogs/DialogPlacement.h"
#include "updater/dialogs/ProgressDialog.h"
#include "updater/dialogs/TipDialog.h"
#include "updater/platform/TrayIcon.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace KivSystem {

void AutoUpdate::createTrayIcon()
{
    // A second call keeps the existing icon. When the platform has no factory, or the factory
    // returns null, trayIcon stays null, which is why the other methods here test it before use.
    if (trayIcon || !platform.createTrayIcon)
        return;
    trayIcon = platform.createTrayIcon(this);
    if (!trayIcon)
        return;
    trayIcon->setIcon(QFileIconProvider().icon(QFileInfo(appInfo.appPath)));
    updateTooltip();
    connect(trayIcon, &UpdaterTrayIcon::activated, this, &AutoUpdate::on_iconActivated);
    trayIcon->setVisible(true);
}

void AutoUpdate::updateTooltip()
{
    if (!trayIcon)
        return;
    // The text depends on state, so code that changes state calls this afterwards, as
    // verifyDownloadedFile and SetupUpdate do.
    trayIcon->setToolTip(state == Installing ? tr("Download %1 updates successfully.").arg(appInfo.product)
                                             : tr("%1 updater.").arg(appInfo.product));
}

void AutoUpdate::showMessage(QString const& text)
{
    if (trayIcon)
        trayIcon->showMessage(tr("KIV Auto Update"), text, 10000);
}

void AutoUpdate::showMessage()
{
    // Repeats the current tooltip as a balloon, so a click without a dialog still tells the user
    // what the updater is doing.
    if (trayIcon && !trayIcon->toolTip().isEmpty())
        showMessage(trayIcon->toolTip());
}

void AutoUpdate::showBlockMessage(QString const& text, int ms)
{
    // Notices before the tray icon exists stay unshown; the caller learns the end
    // of the task from the stamp.
    if (!trayIcon)
        return;
    showMessage(text);
    if (platform.wait)
        platform.wait(ms);
}

void AutoUpdate::on_iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    if (!dialog) {
        showMessage();
    } else if (dialog->isHidden()) {
        dialog->show();
    } else {
        dialog->activateWindow();
        dialog->raise();
    }
}

void AutoUpdate::showDialog(QString const& text, int kind)
{
    // There is one dialog pointer, so the previous dialog is released before the pointer is
    // overwritten. An unknown kind therefore ends with the old dialog released and no new one
    // shown.
    releaseDialog();
    const Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint;
    switch (kind) {
    case 0: {
        auto* check = new CheckDialog(text, nullptr, flags);
        connect(check, &CheckDialog::checkUpdate, this, &AutoUpdate::on_checkUpdate);
        dialog = check;
        break;
    }
    case 1: {
        auto* progress = new ProgressDialog(text, 1, flags, nullptr);
        connect(progress, &ProgressDialog::cancelUpdate, this, &AutoUpdate::on_cancelUpdate);
        connect(this, &AutoUpdate::downloadProcess, progress, &ProgressDialog::onDownloadProcess);
        dialog = progress;
        break;
    }
    case 2:
        dialog = new TipDialog(text, flags, nullptr);
        break;
    default:
        return;
    }

    // Without a tray icon or a screen, a null point or an empty rectangle goes to the placement
    // function.
    const QPoint trayPosition = trayIcon ? trayIcon->position() : QPoint();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect();
    // Showing comes before measuring because a widget that was never resized gets its layout size
    // only when shown. The placement needs that size, and setGeometry then moves the dialog
    // without changing it.
    dialog->show();
    const QSize size = dialog->size();
    dialog->setGeometry(QRect(dialogPositionBesideTray(trayPosition, screenRect, size), size));
}

} // namespace KivSystem
