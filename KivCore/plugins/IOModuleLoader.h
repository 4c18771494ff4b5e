#pragma once

// Importers and exporters, made by format name through factories. The registry
// (IOModuleLoader) learns formats from three sources: creator functions registered
// from code, the "importer" and "exporter" entries under "plugins" in the run-time
// configuration, and the plug-in libraries of the program's "plugins/io" folder.

#include "KivCore/plugins/Plugin.h"

#include <QList>
#include <QPair>
#include <QString>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <algorithm>
#include <utility>
#include <vector>

class QDir;
class QIODevice;
class QWidget;

namespace KivSystem {

class Document;
class RuntimeConfig;

// The description of one file format.
struct FileFormat
{
    FileFormat() = default;
    explicit FileFormat(QString name, QString filter = QString(), QString identifier = QString(), int order = 0)
        : name(std::move(name)), filter(std::move(filter)), identifier(std::move(identifier)), order(order)
    {
    }

    // The lookup key of createImporter and createExporter, for example "DXF-AAMA".
    QString name;
    // The file-dialog filter, for example "DXF File (*.dxf)"; may be empty.
    QString filter;
    // A further identifier, for example "dxf_aama"; may be empty.
    QString identifier;
    // Position in the listed formats; lower comes first.
    qint32 order = 0;
};

// Reads a file into a document. Made by an ImporterFactory, one per use.
class Importer
{
public:
    virtual ~Importer();

    virtual bool canImport(Document const& doc) const;
    virtual bool prepare();
    // The importer's panel of options, or null when it has none.
    virtual QWidget* optionsPanel() = 0;
    // Reads from the device when there is one, else from the file at the path.
    // Failures are thrown.
    virtual void importDocument(Document& doc, QIODevice* device, QString const& path) = 0;
};

// Writes a document in a format. Made by an ExporterFactory, one per use.
class Exporter
{
public:
    virtual ~Exporter();

    virtual bool canExport(Document const& doc) const;
    // The exporter's panel of options, or null when it has none.
    virtual QWidget* optionsPanel() = 0;
    virtual bool prepare(Document const& doc);
    // True when the exporter asks for its own file names.
    virtual bool prompt();
    // Writes to the device, which may be null; the text is a file path or what
    // the exporter makes of it. Failures are thrown.
    virtual void exportDocument(Document const& doc, QIODevice* device, QString const& path) = 0;
};

class ImporterFactory : public Plugin
{
    Q_OBJECT

public:
    typedef Importer Product;

    explicit ImporterFactory(QObject* parent = nullptr);
    ~ImporterFactory() override;

    // The format names the factory serves.
    virtual std::vector<QString> supportedFormats() const = 0;
    // Fills the format for one of those names; false for a name it does not know.
    virtual bool describeFormat(QString const& name, FileFormat& format) const = 0;
    // A new importer, or an empty pointer.
    virtual boost::shared_ptr<Importer> createImporter(QString const& name) = 0;
};

class ExporterFactory : public Plugin
{
    Q_OBJECT

public:
    typedef Exporter Product;

    explicit ExporterFactory(QObject* parent = nullptr);
    ~ExporterFactory() override;

    virtual std::vector<QString> supportedFormats() const = 0;
    virtual bool describeFormat(QString const& name, FileFormat& format) const = 0;
    virtual boost::shared_ptr<Exporter> createExporter(QString const& name) = 0;
};

namespace Private {

// Gives the registry's static factory one create operation for both factory kinds.
template <class Factory>
class CreateByName;

template <>
class CreateByName<ImporterFactory> : public ImporterFactory
{
public:
    boost::shared_ptr<Importer> createImporter(QString const& name) override { return create(name); }

protected:
    virtual boost::shared_ptr<Importer> create(QString const& name) const = 0;
};

template <>
class CreateByName<ExporterFactory> : public ExporterFactory
{
public:
    boost::shared_ptr<Exporter> createExporter(QString const& name) override { return create(name); }

protected:
    virtual boost::shared_ptr<Exporter> create(QString const& name) const = 0;
};

} // namespace Private

// The process-wide registry of importer and exporter factories. The importer and
// exporter sides are twins. Each side loads its configuration entries and its
// plug-in libraries once, on the first load, create or list call; a library whose
// format is used stays loaded from its first create on. Used from one thread.
class IOModuleLoader
{
public:
    typedef boost::function<boost::shared_ptr<Importer>()> ImporterCreator;
    typedef boost::function<boost::shared_ptr<Exporter>()> ExporterCreator;

    // a < b by name; with equal names, by filter when both filters are set.
    // Formats of one name with an empty filter on either side are therefore
    // equivalent, while two different non-empty filters are two formats. This is
    // no strict weak ordering, so no ordered container may use it: FormatTable
    // finds equivalent entries explicitly.
    struct CompareFileFormat
    {
        bool operator()(FileFormat const& a, FileFormat const& b) const
        {
            if (a.name != b.name)
                return a.name < b.name;
            return !a.filter.isEmpty() && !b.filter.isEmpty() && a.filter < b.filter;
        }
    };

    // For the listed formats: ascending order; equal orders in no promised order.
    struct CompareFileFormatByOrder
    {
        bool operator()(FileFormat const& a, FileFormat const& b) const { return a.order < b.order; }
    };

    // Formats with a value each, kept by name and then filter. Setting a format
    // that is equivalent to a stored one (CompareFileFormat) replaces that entry's
    // value and keeps its stored format; lookups find the first equivalent entry,
    // which is the one with the lowest filter.
    template <class Value>
    class FormatTable
    {
    public:
        typedef std::pair<FileFormat, Value> Entry;

        Entry* find(FileFormat const& format)
        {
            const auto it = std::find_if(mEntries.begin(), mEntries.end(),
                                         [&format](Entry const& entry) { return equivalent(entry.first, format); });
            return it == mEntries.end() ? nullptr : &*it;
        }

        Entry const* find(FileFormat const& format) const { return const_cast<FormatTable*>(this)->find(format); }

        void set(FileFormat const& format, Value const& value)
        {
            if (Entry* entry = find(format)) {
                entry->second = value;
                return;
            }
            const auto position = std::upper_bound(mEntries.begin(), mEntries.end(), format,
                                                   [](FileFormat const& f, Entry const& entry) {
                                                       return std::make_pair(f.name, f.filter)
                                                           < std::make_pair(entry.first.name, entry.first.filter);
                                                   });
            mEntries.insert(position, Entry(format, value));
        }

        std::vector<Entry> const& entries() const { return mEntries; }

    private:
        static bool equivalent(FileFormat const& a, FileFormat const& b)
        {
            const CompareFileFormat less;
            return !less(a, b) && !less(b, a);
        }

        std::vector<Entry> mEntries;
    };

    // The factory that serves the creators registered from code; one per kind
    // and process. It lists no formats of its own.
    template <class Factory>
    class StaticFactory : public Private::CreateByName<Factory>
    {
    public:
        typedef typename Factory::Product Product;
        typedef boost::function<boost::shared_ptr<Product>()> Creator;

        static StaticFactory& instance();

        // A new entry, or the new creator of an equivalent one.
        void setCreator(FileFormat const& format, Creator const& creator) { mCreators.set(format, creator); }

        std::vector<QString> supportedFormats() const override { return std::vector<QString>(); }
        bool describeFormat(QString const&, FileFormat&) const override { return false; }

    protected:
        // An empty pointer for an unknown name; an empty creator throws
        // boost::bad_function_call.
        boost::shared_ptr<Product> create(QString const& name) const override
        {
            auto const* entry = mCreators.find(FileFormat(name));
            return entry ? entry->second() : boost::shared_ptr<Product>();
        }

    private:
        FormatTable<Creator> mCreators;
    };

    // Library path, and the factory once the library was loaded for a create
    // (null until then). Entries registered from code have an empty path and the
    // static factory.
    template <class Factory>
    using Registry = FormatTable<QPair<QString, Factory*>>;

    // The process's registry, made on first use.
    static IOModuleLoader& instance();

    IOModuleLoader();
    ~IOModuleLoader();
    IOModuleLoader(IOModuleLoader const&) = delete;
    IOModuleLoader& operator=(IOModuleLoader const&) = delete;

    // Works before and after loading; a later source takes over an equivalent entry.
    void registerImporter(FileFormat const& format, ImporterCreator const& creator);
    void registerExporter(FileFormat const& format, ExporterCreator const& creator);

    // Once per side: the application's run-time configuration and plug-in folder.
    void loadImporters();
    void loadExporters();
    // The same from the given configuration and plug-in folder (whose "io"
    // subfolder is scanned); marks the side loaded.
    void loadImporters(RuntimeConfig const& config, QDir const& pluginsDir);
    void loadExporters(RuntimeConfig const& config, QDir const& pluginsDir);

    // An empty pointer when no object can be made.
    boost::shared_ptr<Importer> createImporter(QString const& name);
    boost::shared_ptr<Exporter> createExporter(QString const& name);

    // The stored formats, by ascending order.
    QList<FileFormat> availableImportFormats();
    QList<FileFormat> availableExportFormats();

    Registry<ImporterFactory> const& importers() const { return mImporters; }
    Registry<ExporterFactory> const& exporters() const { return mExporters; }

private:
    Registry<ExporterFactory> mExporters;
    Registry<ImporterFactory> mImporters;
    bool mExportersLoaded = false;
    bool mImportersLoaded = false;
};

extern template class IOModuleLoader::StaticFactory<ImporterFactory>;
extern template class IOModuleLoader::StaticFactory<ExporterFactory>;

} // namespace KivSystem
