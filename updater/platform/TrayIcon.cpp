/*
 * Puts a QSystemTrayIcon behind the updater's tray interface: calls pass straight to the wrapped
 * icon, and its clicks come back as the wrapper's own signal.
 */
#include "updater/platform/TrayIcon.h"

#include <QIcon>

namespace KivSystem {

// The wrapped icon is a child of this object, so it is deleted with it and needs no destructor
// here.
SystemTrayIcon::SystemTrayIcon(QObject* parent) : UpdaterTrayIcon(parent), mIcon(new QSystemTrayIcon(this))
{
    connect(mIcon, &QSystemTrayIcon::activated, this, &UpdaterTrayIcon::activated);
}

void SystemTrayIcon::setIcon(QIcon const& icon)
{
    mIcon->setIcon(icon);
}

void SystemTrayIcon::setToolTip(QString const& text)
{
    mIcon->setToolTip(text);
}

QString SystemTrayIcon::toolTip() const
{
    return mIcon->toolTip();
}

void SystemTrayIcon::setVisible(bool visible)
{
    mIcon->setVisible(visible);
}

void SystemTrayIcon::showMessage(QString const& title, QString const& text, int ms)
{
    mIcon->showMessage(title, text, QSystemTrayIcon::Information, ms);
}

QPoint SystemTrayIcon::position() const
{
    return mIcon->geometry().topLeft();
}

} // namespace KivSystem
