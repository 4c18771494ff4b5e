/*
 * Lists the candidate files of a plug-in subfolder and turns one into a factory object. A caller
 * gives each path from pluginLibraries() to a Loader and calls load(); unless release() follows,
 * the Loader's destructor drops its hold on the library, and objects from it must not be used
 * afterwards.
 */
#include "KivCore/plugins/Plugin.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Logger.h"

#include <QDir>

namespace KivSystem {

Plugin::Plugin(QObject* parent) : QObject(parent) {}

Plugin::~Plugin() = default;

Plugin::Loader::Loader(QString const& fileName) : mLibrary(fileName) {}

Plugin::Loader::~Loader()
{
    // QLibrary::unload only drops the reference this object took; a library that
    // another loader released stays mapped.
    if (mUnload)
        mLibrary.unload();
}

QString Plugin::Loader::entryName()
{
    return (KivApplication::instance()->applicationShortName() + QLatin1String("Plugin")).toLower();
}

QObject* Plugin::Loader::load()
{
    if (!mLibrary.load()) {
        DefaultLogger(2) << "Cannot load module" << mLibrary.fileName();
        return nullptr;
    }
    typedef QObject* (*Entry)();
    // resolve() looks up the plain symbol, so a plug-in must export its entry with C linkage; for
    // the short name "Abc" that is "abcplugin".
    const auto entry = reinterpret_cast<Entry>(mLibrary.resolve(entryName().toLocal8Bit().constData()));
    if (!entry)
        return nullptr;
    return entry();
}

void Plugin::Loader::release()
{
    mUnload = false;
}

QStringList pluginLibraries(QDir const& pluginsDir, QString const& subfolder)
{
    QStringList libraries;
    QDir folder(pluginsDir);
    if (!folder.cd(subfolder))
        return libraries;
    const QStringList files = folder.entryList(QDir::Files, QDir::NoSort);
    for (QString const& file : files) {
        const QString path = folder.absoluteFilePath(file);
        // isLibrary() judges the file name alone, so a misnamed file still gets through and fails
        // in load().
        if (QLibrary::isLibrary(path))
            libraries << path;
    }
    return libraries;
}

} // namespace KivSystem
