/*
 * Reads the updater's configuration from its per-user settings store. UpdaterConfiguration::read()
 * opens the store for one pass and returns plain strings, so later edits to the file don't reach a
 * configuration already read.
 */
#include "updater/kivupdater/UpdaterSettings.h"

#include <QSettings>

namespace KivSystem {

std::unique_ptr<QSettings> openUpdaterSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QString::fromLatin1(UpdaterKeys::kOrganization),
                                       QString::fromLatin1(UpdaterKeys::kApplication));
}

UpdaterConfiguration UpdaterConfiguration::read()
{
    using namespace UpdaterKeys;
    const std::unique_ptr<QSettings> settings = openUpdaterSettings();
    UpdaterConfiguration configuration;
    // The fallback applies only when the key is absent; a key stored with an empty value yields an
    // empty address.
    configuration.serverUrl = settings->value(QLatin1String(kServerUrl), QLatin1String(kDefaultServerUrl)).toString();
    configuration.user = settings->value(QLatin1String(kServerUser), QLatin1String(kDefaultServerUser)).toString();
    configuration.password = settings->value(QLatin1String(kServerPassword)).toString();
    configuration.installerProgram =
        settings->value(QLatin1String(kInstallerProgram), QLatin1String(kDefaultInstallerProgram)).toString();
    return configuration;
}

} // namespace KivSystem
