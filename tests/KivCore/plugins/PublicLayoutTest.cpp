// The program's own path: the configuration beside this test program and its
// plugins folder, as the build lays them out (plugins/io holds the importer
// library, plugins/plot the plot libraries, and the configuration names the
// exporter library in plugins/extra). These singletons load once per process.

#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/IOModuleLoader.h"
#include "KivCore/plugins/PlotManager.h"
#include "KivCore/plugins/RuntimeConfig.h"

#include "tests/KivCore/plugins/PluginTestSupport.h"

#include <QDomDocument>

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace KivTest;

TEST(PublicLayout, ConfigurationBesideTheProgram)
{
    LogCapture log;
    KivApplication const* app = KivApplication::instance();
    const RuntimeConfig config = app->runtimeConfig();
    const QDomElement root = config.content()->documentElement();
    EXPECT_EQ(root.tagName(), QStringLiteral("configuration"));
    EXPECT_EQ(config.content()->doctype().name(), QStringLiteral("kivconfig"));

    const QDomElement exporter = root.firstChildElement(QStringLiteral("plugins")).firstChildElement();
    // The first entry under plugins is taken whatever its tag, so putting another element before
    // it in the configuration changes what is resolved here.
    EXPECT_EQ(config.locateModule(exporter), app->pluginsDir().absoluteFilePath(QStringLiteral("extra/libkivtest_exporter.so")));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PublicLayout, RegistryReadsConfigurationAndFolder)
{
    LogCapture log;
    IOModuleLoader& registry = IOModuleLoader::instance();
    EXPECT_EQ(&registry, &IOModuleLoader::instance());

    QStringList imports;
    // Each text joins a format's name and order. The importer factory gives Alpha the order 0 and
    // Beta the order 20, while the registry lists 100 and 120, so both come out 100 higher. The
    // factory also lists Ghost but refuses to describe it, and so it must not appear.
    for (FileFormat const& format : registry.availableImportFormats())
        imports << format.name + QLatin1Char('/') + QString::number(format.order);
    EXPECT_EQ(imports, QStringList({QStringLiteral("Alpha/100"), QStringLiteral("Beta/120")}));

    const QList<FileFormat> exports = registry.availableExportFormats();
    // An assertion, since the next line needs an entry to index. The exporter factory describes
    // Delta with the filter "Delta (*.d)", so the filter expected below is not the library's own.
    ASSERT_EQ(exports.size(), 1);
    EXPECT_EQ(exports.at(0).filter, QStringLiteral("Delta Sheets (*.dlt)"));

    // Alpha is the import format to ask for: the factory describes Beta too, but returns a null
    // importer for it.
    EXPECT_NE(registry.createImporter(QStringLiteral("Alpha")), nullptr);
    EXPECT_NE(registry.createExporter(QStringLiteral("Delta")), nullptr);
    EXPECT_TRUE(isMapped(KivApplication::instance()->pluginsDir().absoluteFilePath(QStringLiteral("io/libkivtest_importer_a.so"))));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(PublicLayout, PlotManagersFromThePlotFolder)
{
    PlotManager* manager = PlotManager::instance();
    ASSERT_NE(manager, nullptr);
    // The plug-in names its manager after its own build, so the object name tells which library
    // supplied it.
    EXPECT_EQ(manager->objectName(), QStringLiteral("kivtest_plot"));
    EXPECT_EQ(PlotManager::instance(), manager);

    PlotManager2* second = PlotManager2::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), QStringLiteral("kivtest_plot2"));
    EXPECT_EQ(PlotManager2::instance(), second);
}
