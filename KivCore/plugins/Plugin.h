#pragma once

// Plug-ins are shared libraries that hand out one factory object each. The entry
// function of a library is named after the program that loads it (its short name
// followed by "Plugin", all in lower case), so a library built for one program of
// the family exposes nothing to another.

#include <QLibrary>
#include <QObject>
#include <QStringList>

class QDir;
class QString;

namespace KivSystem {

// Base of every plug-in factory object. Callers tell the kinds apart with the
// meta-object cast of the interface they want (qobject_cast), which works across
// the library boundary because the meta-objects live in this library.
class Plugin : public QObject
{
    Q_OBJECT

public:
    class Loader;

    explicit Plugin(QObject* parent = nullptr);
    ~Plugin() override;
};

// Loads one plug-in library and calls its entry function. A short-lived local
// object: construct it with the file path, load(), cast the result, release() when
// the factory (or anything made by it) is kept, and let it go. Unless released,
// the library is unloaded again when the loader goes.
class Plugin::Loader
{
public:
    explicit Loader(QString const& fileName);
    ~Loader();
    Loader(Loader const&) = delete;
    Loader& operator=(Loader const&) = delete;

    // The entry function's result, which may be null or of any class; null when
    // the library does not load (logged) or has no entry function (not logged).
    // The object belongs to the library.
    QObject* load();
    // Keeps the library loaded after the loader is gone.
    void release();

    // The entry name for the running program: its short name + "Plugin", in lower case.
    static QString entryName();

private:
    QLibrary mLibrary;
    bool mUnload = true;
};

// The absolute paths of the libraries in a subfolder ("io", "plot") of the
// plug-in folder, in the order the folder lists them (unsorted); none when the
// subfolder does not exist.
QStringList pluginLibraries(QDir const& pluginsDir, QString const& subfolder);

} // namespace KivSystem
