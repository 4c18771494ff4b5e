/*
 * Builds the updater's command line and keys, and starts it as a detached process. exec() hands
 * the updater's path to launchUpdater(), which takes the remaining arguments from the application
 * object, so its name and version must be set first. The messenger and stamp keys come from the
 * same data, which keeps them in step with the arguments.
 */
#include "KivCore/app/KivAutoUpdate.h"

#include "KivCore/app/KivAutoUpdate_p.h"

#include <QCoreApplication>
#include <QProcess>

namespace KivSystem {

QString updaterProductWord(QString const& applicationName)
{
    // Even an empty name leaves one entry for first(), and value(1) gives an empty string when no
    // second word exists.
    const QStringList words = applicationName.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (words.first().compare(QLatin1String("kiv"), Qt::CaseInsensitive) == 0)
        return words.value(1);
    return words.first();
}

QStringList updaterArguments(QString const& filePath, QString const& applicationName, QString const& version,
                             QString const& buildNumber, bool interactive, QString const& extra)
{
    // A version that is no number reads as 0; 4.59 gives 45.
    const int versionTimesTen = int(version.toDouble() * 10);
    // The extra field is passed even when empty, so "checkupdates" always stands sixth.
    QStringList arguments{filePath, updaterProductWord(applicationName), QString::number(versionTimesTen),
                          buildNumber, extra};
    if (interactive)
        arguments << QStringLiteral("checkupdates");
    return arguments;
}

QString updaterProgramPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/KivUpdater");
}

bool launchUpdater(QString const& program, QString const& buildNumber, bool interactive, QString const& extra)
{
    // True means only that the process was started; it tells nothing about the outcome of the
    // update check.
    return QProcess::startDetached(program,
                                   updaterArguments(QCoreApplication::applicationFilePath(),
                                                    QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion(), buildNumber,
                                                    interactive, extra));
}

// The file path in the key keeps two installations of the same program apart.
QString updaterMessengerKey()
{
    return QStringLiteral("KIV Auto Updater") + QCoreApplication::applicationFilePath();
}

QString updaterStampKey()
{
    return QStringLiteral("check_") + updaterProductWord(QCoreApplication::applicationName());
}

bool KivAutoUpdate::exec(const QString& buildNumber, bool interactive, QString extra)
{
    return launchUpdater(updaterProgramPath(), buildNumber, interactive, extra);
}

} // namespace KivSystem
