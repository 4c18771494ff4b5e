#pragma once

// The updater's messenger: the system's single-instance messenger, in local mode
// only and with the set-up under which a second instance neither listens nor
// takes the running one's marker.

#include "KivCore/ipc/SingleApplication.h"

#include <QCoreApplication>

class SingleApplication : public KivSystem::SingleApplication
{
public:
    SingleApplication(QString const& key, bool server, QObject* parent = nullptr)
        : KivSystem::SingleApplication(key, server, parent, FirstInstanceSetUp)
    {
    }

    // Keyed by the application name, always listening.
    explicit SingleApplication(QObject* parent = nullptr)
        : SingleApplication(QCoreApplication::applicationName(), true, parent)
    {
    }
};
