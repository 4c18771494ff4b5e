/*
 * Hands one package to the installer program and reports only whether that program started.
 */
#include "updater/platform/Installer.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace KivSystem {

bool startInstaller(QString const& program, QString const& packagePath)
{
    return QProcess::startDetached(program, QStringList{packagePath});
}

} // namespace KivSystem
