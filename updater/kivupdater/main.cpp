/*
 * Starts the updater: sets up the application object, turns the arguments into strings and passes
 * them with the real platform to runUpdater, whose result becomes the exit code.
 */
#include "updater/kivupdater/MyApp.h"
#include "updater/kivupdater/UpdaterSettings.h"
#include "updater/platform/UpdaterPlatform.h"

#include <QStringList>

#include <exception>

int main(int argc, char** argv)
{
    // Fewer than two items: not even a caller to talk about.
    if (argc < 2)
        return 0;

    using namespace KivSystem;
    MyApp app(argc, argv);
    app.setOrganizationName(QString::fromLatin1(UpdaterKeys::kOrganization));
    app.setOrganizationDomain(QStringLiteral(KIV_ORGANIZATION_DOMAIN));
    app.setApplicationName(QString::fromLatin1(UpdaterKeys::kApplication));
    app.setApplicationVersion(QString::fromLatin1(UpdaterKeys::kApplicationVersion));

    // Item 0 is the program path, so the caller's own arguments start at index 1.
    QStringList items;
    for (int i = 0; i < argc; ++i)
        items << QString::fromLocal8Bit(argv[i]);

    try {
        return runUpdater(items, UpdaterPlatform::system(), [&app] { app.setLanguage(QString(), false); });
    } catch (std::exception const& e) {
        qWarning("KivUpdater: %s", e.what());
    } catch (...) {
        qWarning("KivUpdater: unexpected error");
    }
    // An exception is logged and still ends with exit code 0.
    return 0;
}
