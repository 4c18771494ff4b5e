#pragma once

#include <QList>
#include <QString>

#include <functional>

class QObject;

namespace KivSystem {

class UpdaterTrayIcon;

// One network interface as the update request sees it.
struct NetworkInterfaceEntry
{
    QString hardwareAddress; // as the system shows it, e.g. "00:1A:2B:3C:4D:5E"
    bool loopback = false;
};

// What the updater takes from its surroundings. Each of them can be replaced, so
// tests run without a tray, without waiting and with any network interfaces.
struct UpdaterPlatform
{
    // Whether the desktop offers a system tray.
    std::function<bool()> trayAvailable;
    // A new, hidden tray icon owned by `parent`.
    std::function<UpdaterTrayIcon*(QObject* parent)> createTrayIcon;
    // A critical message box with one OK button.
    std::function<void(QString const& title, QString const& text)> critical;
    // The network interfaces, in the order the system lists them.
    std::function<QList<NetworkInterfaceEntry>()> networkInterfaces;
    // Waits the milliseconds given while processing pending events.
    std::function<void(int ms)> wait;

    // The real desktop, network and clock.
    static UpdaterPlatform system();
};

} // namespace KivSystem
