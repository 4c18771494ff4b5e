/*
 * Builds importers and exporters by format name from a registry of creators registered in code,
 * configured libraries and libraries found in a folder. Loading opens a library just long enough
 * to read its format descriptions and stores its path with a null factory. The first create for
 * such an entry opens the library again, keeps it loaded and stores the factory for later calls.
 * Importers and exporters share the same templates, and Side supplies what differs. A per-side
 * flag makes create and list calls load the registry before they use it.
 */
#include "KivCore/plugins/IOModuleLoader.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/core/Logger.h"
#include "KivCore/plugins/RuntimeConfig.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>

namespace KivSystem {

Importer::~Importer() = default;

bool Importer::canImport(Document const&) const
{
    return true;
}

bool Importer::prepare()
{
    return true;
}

Exporter::~Exporter() = default;

bool Exporter::canExport(Document const&) const
{
    return true;
}

bool Exporter::prepare(Document const&)
{
    return true;
}

// An exporter that chooses its own file names has to override this.
bool Exporter::prompt()
{
    return false;
}

ImporterFactory::ImporterFactory(QObject* parent) : Plugin(parent) {}

ImporterFactory::~ImporterFactory() = default;

ExporterFactory::ExporterFactory(QObject* parent) : Plugin(parent) {}

ExporterFactory::~ExporterFactory() = default;

template <class Factory>
IOModuleLoader::StaticFactory<Factory>& IOModuleLoader::StaticFactory<Factory>::instance()
{
    static StaticFactory factory;
    return factory;
}

// The header declares both instantiations extern and instance() has its body only here, so users
// of the header link against these two lines.
template class IOModuleLoader::StaticFactory<ImporterFactory>;
template class IOModuleLoader::StaticFactory<ExporterFactory>;

namespace {

// What tells the two sides of the registry apart.
template <class Factory>
struct Side;

template <>
struct Side<ImporterFactory>
{
    static QString tag() { return QStringLiteral("importer"); }
    static char const* missing() { return "No importer for format"; }
    // With true, a known library that no longer yields a factory ends in the same warning as an
    // unknown name.
    static constexpr bool logFactoryLost = true;
    static boost::shared_ptr<Importer> create(ImporterFactory& factory, QString const& name)
    {
        return factory.createImporter(name);
    }
};

template <>
struct Side<ExporterFactory>
{
    static QString tag() { return QStringLiteral("exporter"); }
    static char const* missing() { return "No exporter for format"; }
    // The exporter side has always stayed silent when a known library no longer
    // gives a factory; callers only see the empty pointer.
    static constexpr bool logFactoryLost = false;
    static boost::shared_ptr<Exporter> create(ExporterFactory& factory, QString const& name)
    {
        return factory.createExporter(name);
    }
};

// A copy whose texts live in this library's memory. A library may describe its
// formats with string literals (QStringLiteral), whose text stays in the library
// and vanishes when it is unloaded right after reading.
QString ownCopy(QString const& text)
{
    // The constructor taking a pointer and a size copies the characters, while a plain QString
    // copy would still share the library's text. The null test keeps a null text null instead of
    // turning it into an empty one.
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

FileFormat ownCopy(FileFormat const& format)
{
    return FileFormat(ownCopy(format.name), ownCopy(format.filter), ownCopy(format.identifier), format.order);
}

template <class Factory>
void registerCreator(IOModuleLoader::Registry<Factory>& registry, FileFormat const& format,
                     typename IOModuleLoader::StaticFactory<Factory>::Creator const& creator)
{
    auto& factory = IOModuleLoader::StaticFactory<Factory>::instance();
    factory.setCreator(format, creator);
    // The empty path is never opened, because create() finds the factory pointer set and uses it
    // first.
    registry.set(format, qMakePair(QString(), static_cast<Factory*>(&factory)));
}

// Libraries read here are unloaded again (their loaders go unreleased): only a
// create keeps one loaded.
template <class Factory>
void load(IOModuleLoader::Registry<Factory>& registry, RuntimeConfig const& config, QDir const& pluginsDir)
{
    const QDomElement plugins = config.content()->documentElement().firstChildElement(QStringLiteral("plugins"));
    for (DomElementIteratorT<QDomElement> it(plugins, Side<Factory>::tag()); !it.atEnd(); ++it) {
        const QString name = it->attribute(QStringLiteral("format"));
        if (name.isEmpty())
            continue;
        const QString path = config.locateModule(*it);
        if (path.isEmpty())
            continue;
        Plugin::Loader loader(path);
        // The cast gives null both for a failed load and for a plug-in of another kind, so either
        // is skipped below.
        Factory const* factory = qobject_cast<Factory*>(loader.load());
        FileFormat described;
        if (!factory || !factory->describeFormat(name, described))
            continue;
        FileFormat format = ownCopy(described);
        // An attribute that is present but empty still counts and clears the library's own filter.
        if (it->hasAttribute(QStringLiteral("filter")))
            format.filter = it->attribute(QStringLiteral("filter"));
        registry.set(format, qMakePair(path, static_cast<Factory*>(nullptr)));
    }

    const QStringList libraries = pluginLibraries(pluginsDir, QStringLiteral("io"));
    for (QString const& path : libraries) {
        Plugin::Loader loader(path);
        Factory const* factory = qobject_cast<Factory*>(loader.load());
        if (!factory)
            continue;
        const std::vector<QString> names = factory->supportedFormats();
        for (QString const& name : names) {
            FileFormat described;
            if (!factory->describeFormat(name, described))
                continue;
            FileFormat format = ownCopy(described);
            // Formats of the folder come after those that the program lists itself.
            format.order += 100;
            // If the configuration stored a format with order 5 and the folder describes an
            // equivalent one, also with order 5, the new order 105 is dropped: set() keeps the
            // stored format and replaces only the path and factory.
            registry.set(format, qMakePair(path, static_cast<Factory*>(nullptr)));
        }
    }
}

template <class Factory>
boost::shared_ptr<typename Factory::Product> create(IOModuleLoader::Registry<Factory>& registry, QString const& name)
{
    // The key has no filter, so it matches on the name alone; of two entries with one name and
    // different filters, the lower filter is used.
    if (auto* entry = registry.find(FileFormat(name))) {
        // A reference into the registry entry, so the assignment below is remembered for the next
        // create.
        Factory*& factory = entry->second.second;
        if (factory)
            return Side<Factory>::create(*factory, name);
        Plugin::Loader loader(entry->second.first);
        if (auto* loaded = qobject_cast<Factory*>(loader.load())) {
            // Without the release, the loader would unload the library on leaving this block and
            // the stored factory pointer would dangle.
            loader.release();
            factory = loaded;
            return Side<Factory>::create(*factory, name);
        }
        if (!Side<Factory>::logFactoryLost)
            return boost::shared_ptr<typename Factory::Product>();
    }
    DefaultLogger(2) << Side<Factory>::missing() << name;
    return boost::shared_ptr<typename Factory::Product>();
}

template <class Factory>
QList<FileFormat> formats(IOModuleLoader::Registry<Factory> const& registry)
{
    QList<FileFormat> list;
    for (auto const& entry : registry.entries())
        list.append(entry.first);
    // Being stable, the sort leaves formats of equal order in registry order, by name and then
    // filter.
    std::stable_sort(list.begin(), list.end(), IOModuleLoader::CompareFileFormatByOrder());
    return list;
}

} // namespace

IOModuleLoader& IOModuleLoader::instance()
{
    static IOModuleLoader loader;
    return loader;
}

IOModuleLoader::IOModuleLoader() = default;

IOModuleLoader::~IOModuleLoader() = default;

// A creator registered before the side is loaded loses an equivalent entry to a configured or
// folder library; one registered afterwards replaces the library.
void IOModuleLoader::registerImporter(FileFormat const& format, ImporterCreator const& creator)
{
    registerCreator(mImporters, format, creator);
}

void IOModuleLoader::registerExporter(FileFormat const& format, ExporterCreator const& creator)
{
    registerCreator(mExporters, format, creator);
}

void IOModuleLoader::loadImporters()
{
    if (mImportersLoaded)
        return;
    KivApplication const* app = KivApplication::instance();
    // The first load needs an existing application object; later calls return before reaching it.
    loadImporters(app->runtimeConfig(), app->pluginsDir());
}

void IOModuleLoader::loadExporters()
{
    if (mExportersLoaded)
        return;
    KivApplication const* app = KivApplication::instance();
    loadExporters(app->runtimeConfig(), app->pluginsDir());
}

// This overload does not test the flag, so each call reads the sources again and sets the
// factories of the entries it finds back to null.
void IOModuleLoader::loadImporters(RuntimeConfig const& config, QDir const& pluginsDir)
{
    load(mImporters, config, pluginsDir);
    // Set last, so a load left by an exception is tried again; a load that found nothing still
    // counts as done.
    mImportersLoaded = true;
}

void IOModuleLoader::loadExporters(RuntimeConfig const& config, QDir const& pluginsDir)
{
    load(mExporters, config, pluginsDir);
    mExportersLoaded = true;
}

boost::shared_ptr<Importer> IOModuleLoader::createImporter(QString const& name)
{
    loadImporters();
    return create(mImporters, name);
}

boost::shared_ptr<Exporter> IOModuleLoader::createExporter(QString const& name)
{
    loadExporters();
    return create(mExporters, name);
}

QList<FileFormat> IOModuleLoader::availableImportFormats()
{
    loadImporters();
    return formats(mImporters);
}

QList<FileFormat> IOModuleLoader::availableExportFormats()
{
    loadExporters();
    return formats(mExporters);
}

} // namespace KivSystem
