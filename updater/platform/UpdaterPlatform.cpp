/*
 * Fills the updater's table of replaceable functions with the real desktop, network and wait.
 * system() only stores the callables; the tray, message box and interface list are touched when
 * the updater calls them.
 */
#include "updater/platform/UpdaterPlatform.h"

#include "updater/platform/EventWait.h"
#include "updater/platform/TrayIcon.h"

#include <QMessageBox>
#include <QNetworkInterface>

namespace KivSystem {

namespace {

QList<NetworkInterfaceEntry> systemNetworkInterfaces()
{
    QList<NetworkInterfaceEntry> entries;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    // Loopback entries are kept and only flagged; nothing is filtered or reordered here.
    for (QNetworkInterface const& interface : interfaces) {
        NetworkInterfaceEntry entry;
        entry.hardwareAddress = interface.hardwareAddress();
        entry.loopback = interface.flags().testFlag(QNetworkInterface::IsLoopBack);
        entries << entry;
    }
    return entries;
}

} // namespace

UpdaterPlatform UpdaterPlatform::system()
{
    // Each member needs a target, since calling an empty std::function throws
    // std::bad_function_call.
    UpdaterPlatform platform;
    platform.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    platform.createTrayIcon = [](QObject* parent) -> UpdaterTrayIcon* { return new SystemTrayIcon(parent); };
    platform.critical = [](QString const& title, QString const& text) {
        QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
    };
    platform.networkInterfaces = &systemNetworkInterfaces;
    platform.wait = &waitProcessingEvents;
    return platform;
}

} // namespace KivSystem
