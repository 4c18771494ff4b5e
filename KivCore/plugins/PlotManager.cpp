/*
 * Finds the managers that plot plug-ins supply and keeps at most one of each kind for the process.
 * Both kinds share two templates: instance() goes through instanceOf(), which runs
 * searchPlotFolder() while its static pointer is null, and search() runs that walk directly
 * without reading or setting the pointer. The remaining definitions are plain constructors and
 * destructors.
 */
#include "KivCore/plugins/PlotManager.h"

#include "KivCore/app/KivApplication.h"

#include <QDir>

namespace KivSystem {

namespace {

// Walks the plot folder until a factory of the kind gives a manager. A library
// whose factory gives none stays loaded; libraries of another kind are unloaded.
template <class Factory, class Manager>
Manager* searchPlotFolder(QDir const& pluginsDir)
{
    const QStringList libraries = pluginLibraries(pluginsDir, QStringLiteral("plot"));
    for (QString const& path : libraries) {
        Plugin::Loader loader(path);
        // The cast gives null both for a null result of load() and for an object of another class,
        // so one test covers a failed load, a missing entry function and the wrong kind.
        auto* factory = qobject_cast<Factory*>(loader.load());
        if (!factory)
            continue;
        // Must precede the return below: the loader is destroyed there, and unloading would unmap
        // the code of the manager just made.
        loader.release();
        if (Manager* manager = factory->createManager())
            return manager;
    }
    return nullptr;
}

// A null result is not remembered: the next call searches again.
template <class Factory, class Manager>
Manager* instanceOf(Manager*& instance)
{
    if (!instance)
        instance = searchPlotFolder<Factory, Manager>(KivApplication::instance()->pluginsDir());
    return instance;
}

PlotManager* sPlotManager = nullptr;
PlotManager2* sPlotManager2 = nullptr;

} // namespace

PlotManager::PlotManager(QObject* parent) : TaskObserver(parent) {}

PlotManager::~PlotManager() = default;

PlotManager* PlotManager::instance()
{
    // The manager type is deduced from the pointer; search() has no such argument and names both
    // types.
    return instanceOf<PlotManagerFactory>(sPlotManager);
}

PlotManager* PlotManager::search(QDir const& pluginsDir)
{
    return searchPlotFolder<PlotManagerFactory, PlotManager>(pluginsDir);
}

PlotManager2::PlotManager2(QObject* parent) : QObject(parent) {}

PlotManager2::~PlotManager2() = default;

PlotManager2* PlotManager2::instance()
{
    return instanceOf<PlotManagerFactory2>(sPlotManager2);
}

PlotManager2* PlotManager2::search(QDir const& pluginsDir)
{
    return searchPlotFolder<PlotManagerFactory2, PlotManager2>(pluginsDir);
}

PlotManagerFactory::PlotManagerFactory(QObject* parent) : Plugin(parent) {}

PlotManagerFactory::~PlotManagerFactory() = default;

PlotManagerFactory2::PlotManagerFactory2(QObject* parent) : Plugin(parent) {}

PlotManagerFactory2::~PlotManagerFactory2() = default;

AbstractPlotJob::AbstractPlotJob(QObject* parent) : QObject(parent) {}

AbstractPlotJob::~AbstractPlotJob() = default;

PlotDeviceWidget::PlotDeviceWidget(QWidget* parent) : QWidget(parent) {}

PlotDeviceWidget::~PlotDeviceWidget() = default;

PlotJobListWidget::PlotJobListWidget(QWidget* parent) : QWidget(parent) {}

PlotJobListWidget::~PlotJobListWidget() = default;

} // namespace KivSystem
