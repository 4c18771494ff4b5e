// A plug-in library for the tests, built once per kind; the build defines one of
//   KIV_PLUGIN_IMPORTER     an importer factory: "Alpha" (no filter, order 0),
//                           "Beta" (filter "Beta File (*.b)", order 20, listed but
//                           not made) and "Ghost" (listed, never described)
//   KIV_PLUGIN_EXPORTER     an exporter factory: "Delta" (filter "Delta (*.d)", order 3)
//   KIV_PLUGIN_PLOT         a plot manager factory whose manager is named after the build
//   KIV_PLUGIN_PLOT_NULL    a plot manager factory that gives no manager
//   KIV_PLUGIN_PLOT2        a factory of the second plot manager kind
//   KIV_PLUGIN_NULL_RESULT  an entry function that returns null
//   KIV_PLUGIN_NO_ENTRY     no entry function
// KIV_PLUGIN_TAG, the build's name, is the identifier of the formats it describes.
// Every build with an entry also exports the entry name in its original case,
// returning an object that no factory cast accepts.

#include "KivCore/plugins/IOModuleLoader.h"
#include "KivCore/plugins/PlotManager.h"

#include <QtGlobal>

using namespace KivSystem;

namespace {

// How often the entry ran since this copy of the library was mapped.
int sEntryCalls = 0;

FileFormat describe(QString const& name, QString const& filter, int order)
{
    return FileFormat(name, filter, QStringLiteral(KIV_PLUGIN_TAG), order);
}

class TestImporter : public Importer
{
public:
    QWidget* optionsPanel() override { return nullptr; }
    void importDocument(Document&, QIODevice*, QString const&) override {}
};

class TestImporterFactory : public ImporterFactory
{
public:
    std::vector<QString> supportedFormats() const override
    {
        return {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Ghost")};
    }

    bool describeFormat(QString const& name, FileFormat& format) const override
    {
        if (name == QLatin1String("Alpha"))
            format = describe(name, QString(), 0);
        else if (name == QLatin1String("Beta"))
            format = describe(name, QStringLiteral("Beta File (*.b)"), 20);
        else
            return false;
        return true;
    }

    boost::shared_ptr<Importer> createImporter(QString const& name) override
    {
        if (name == QLatin1String("Alpha"))
            return boost::shared_ptr<Importer>(new TestImporter);
        return boost::shared_ptr<Importer>();
    }
};

class TestExporter : public Exporter
{
public:
    QWidget* optionsPanel() override { return nullptr; }
    void exportDocument(Document const&, QIODevice*, QString const&) override {}
};

class TestExporterFactory : public ExporterFactory
{
public:
    std::vector<QString> supportedFormats() const override { return {QStringLiteral("Delta")}; }

    bool describeFormat(QString const& name, FileFormat& format) const override
    {
        if (name != QLatin1String("Delta"))
            return false;
        format = describe(name, QStringLiteral("Delta (*.d)"), 3);
        return true;
    }

    boost::shared_ptr<Exporter> createExporter(QString const& name) override
    {
        if (name == QLatin1String("Delta"))
            return boost::shared_ptr<Exporter>(new TestExporter);
        return boost::shared_ptr<Exporter>();
    }
};

class TestPlotFactory : public PlotManagerFactory
{
public:
    PlotManager* createManager() override
    {
#if defined(KIV_PLUGIN_PLOT_NULL)
        return nullptr;
#else
        static PlotManager manager;
        manager.setObjectName(QStringLiteral(KIV_PLUGIN_TAG));
        return &manager;
#endif
    }
};

class TestPlotFactory2 : public PlotManagerFactory2
{
public:
    PlotManager2* createManager() override
    {
        static PlotManager2 manager;
        manager.setObjectName(QStringLiteral(KIV_PLUGIN_TAG));
        return &manager;
    }
};

#if !defined(KIV_PLUGIN_NO_ENTRY)
QObject* factory()
{
#if defined(KIV_PLUGIN_IMPORTER)
    static TestImporterFactory factory;
#elif defined(KIV_PLUGIN_EXPORTER)
    static TestExporterFactory factory;
#elif defined(KIV_PLUGIN_PLOT) || defined(KIV_PLUGIN_PLOT_NULL)
    static TestPlotFactory factory;
#elif defined(KIV_PLUGIN_PLOT2)
    static TestPlotFactory2 factory;
#endif
#if defined(KIV_PLUGIN_NULL_RESULT)
    return nullptr;
#else
    return &factory;
#endif
}
#endif

} // namespace

extern "C" Q_DECL_EXPORT int kivtest_entry_calls()
{
    return sEntryCalls;
}

#if !defined(KIV_PLUGIN_NO_ENTRY)

extern "C" Q_DECL_EXPORT QObject* KIV_PLUGIN_ENTRY()
{
    ++sEntryCalls;
    return factory();
}

extern "C" Q_DECL_EXPORT QObject* KIV_PLUGIN_WRONG_CASE_ENTRY()
{
    static QObject wrong;
    wrong.setObjectName(QStringLiteral("wrong case"));
    return &wrong;
}

#endif
