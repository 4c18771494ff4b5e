/*
 * Tests the registry that maps file formats to the creators of importers and exporters. Creators
 * reach it from code, from a configuration and from the libraries in the "io" folder; the tests
 * check which source wins, which formats are listed and when a library is mapped. The fixture
 * works on private copies, so a test can load or delete a library without touching the built one.
 * Objects made from code carry a serial that serialOf reads back, which tells them from objects
 * made by a plug-in. Libraries have to be in place before loadBoth runs, because the folder is not
 * searched again later.
 */
#include "KivCore/plugins/IOModuleLoader.h"
#include "KivCore/plugins/RuntimeConfig.h"

#include "tests/KivCore/plugins/PluginTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <boost/function/function_base.hpp>

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace KivTest;

namespace {

// Does no importing; the tests only create it and read its serial. Serials start at 1, because
// serialOf returns 0 for an object made by a plug-in.
class CodeImporter : public Importer
{
public:
    explicit CodeImporter(int serial) : serial(serial) {}
    QWidget* optionsPanel() override { return nullptr; }
    void importDocument(Document&, QIODevice*, QString const&) override {}
    int serial;
};

class CodeExporter : public Exporter
{
public:
    explicit CodeExporter(int serial) : serial(serial) {}
    QWidget* optionsPanel() override { return nullptr; }
    void exportDocument(Document const&, QIODevice*, QString const&) override {}
    int serial;
};

// The returned creator holds its own copy of the serial, so it stays usable after this function
// returns. Each call of it makes a new object.
IOModuleLoader::ImporterCreator importerNumber(int serial)
{
    return [serial] { return boost::shared_ptr<Importer>(new CodeImporter(serial)); };
}

IOModuleLoader::ExporterCreator exporterNumber(int serial)
{
    return [serial] { return boost::shared_ptr<Exporter>(new CodeExporter(serial)); };
}

// The serial of an object made by a creator above; 0 for one made elsewhere (by
// a plug-in), -1 for none.
template <class Product>
int serialOf(boost::shared_ptr<Product> const& product)
{
    // Without this check a null product would fail both casts and come out as 0, like an object
    // made by a plug-in.
    if (!product)
        return -1;
    if (auto const* importer = dynamic_cast<CodeImporter const*>(product.get()))
        return importer->serial;
    // Both casts are tried for either product type; a cast to the unrelated class gives null at
    // run time.
    if (auto const* exporter = dynamic_cast<CodeExporter const*>(product.get()))
        return exporter->serial;
    return 0;
}

QStringList describe(QList<FileFormat> const& formats)
{
    QStringList list;
    // The three strings are filled in by one arg call in a single pass, and the number then takes
    // the remaining %4. A format reads like "Beta|Beta File (*.b)|kivtest_importer_a|120".
    for (FileFormat const& f : formats)
        list << QStringLiteral("%1|%2|%3|%4").arg(f.name, f.filter, f.identifier).arg(f.order);
    return list;
}

// A private plug-in folder with its "io" subfolder, an empty configuration and a
// fresh registry; the log is collected.
class IOModuleLoaderTest : public ::testing::Test
{
protected:
    QString io() const { return QDir(mPlugins.path()).absoluteFilePath(QStringLiteral("io")); }
    QString toIo(char const* built) { return copyPlugin(pluginFile(built), io()); }
    QString toLib(char const* built) { return copyPlugin(pluginFile(built), mLibraries.path()); }

    // Loads both sides from the same configuration and folder. The configuration is a local that
    // ends with this call, so later creates run without it.
    void loadBoth(QByteArray const& configuration = QByteArray("<config/>"))
    {
        const RuntimeConfig config(configuration);
        mRegistry.loadImporters(config, QDir(mPlugins.path()));
        mRegistry.loadExporters(config, QDir(mPlugins.path()));
    }

    // Members are destroyed in reverse order: the registry first, then the log capture, and the
    // folders with the library copies last.
    QTemporaryDir mPlugins;
    QTemporaryDir mLibraries;
    LogCapture mLog;
    IOModuleLoader mRegistry;
};

} // namespace

TEST(FormatTable, EquivalentEntriesAreFoundExplicitly)
{
    IOModuleLoader::FormatTable<int> table;
    table.set(FileFormat(QStringLiteral("B"), QStringLiteral("z")), 1);
    table.set(FileFormat(QStringLiteral("B"), QStringLiteral("y")), 2);
    table.set(FileFormat(QStringLiteral("A")), 3);
    table.set(FileFormat(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("first"), 5), 4);
    // Equivalent to the stored C: the value changes, the stored format stays.
    table.set(FileFormat(QStringLiteral("C"), QString(), QStringLiteral("second"), 9), 5);

    QStringList order;
    // The number at the end is the stored value, not the format's order. In "Cxfirst5" it is the 5
    // from the second set; the order of the stored C, also 5, does not appear.
    for (auto const& entry : table.entries())
        order << entry.first.name + entry.first.filter + entry.first.identifier + QString::number(entry.second);
    // Entries sort by name and then by filter, so y comes before z although z was set first.
    EXPECT_EQ(order, QStringList({QStringLiteral("A3"), QStringLiteral("By2"), QStringLiteral("Bz1"),
                                  QStringLiteral("Cxfirst5")}));

    // An empty filter on either side matches any filter of the same name: A is stored without one
    // and is found with "any (*.a)". For B without a filter both entries match and the lower one,
    // y with value 2, is returned. Two different non-empty filters do not match, and names are
    // case-sensitive, so "b" finds nothing.
    struct Case
    {
        char const* name;
        char const* filter;
        int value; // 0: none
    } const cases[] = {
        {"A", "", 3},    {"A", "any (*.a)", 3}, {"B", "", 2}, {"B", "z", 1},
        {"B", "w", 0},   {"C", "", 5},          {"C", "x", 5}, {"C", "q", 0},
        {"D", "", 0},    {"b", "", 0},
    };
    for (Case const& c : cases) {
        auto const* entry = table.find(FileFormat(QString::fromLatin1(c.name), QString::fromLatin1(c.filter)));
        // A miss is turned into 0, which is why the stored values start at 1.
        EXPECT_EQ(entry ? entry->second : 0, c.value) << c.name << " " << c.filter;
    }
}

TEST(IOFactories, MetaObjectNames)
{
    // A class without its own Q_OBJECT would inherit the meta object of its base and report the
    // base's name here.
    EXPECT_STREQ(Plugin::staticMetaObject.className(), "KivSystem::Plugin");
    EXPECT_STREQ(ImporterFactory::staticMetaObject.className(), "KivSystem::ImporterFactory");
    EXPECT_STREQ(ExporterFactory::staticMetaObject.className(), "KivSystem::ExporterFactory");
    EXPECT_TRUE(ImporterFactory::staticMetaObject.inherits(&Plugin::staticMetaObject));
}

TEST_F(IOModuleLoaderTest, EmptyRegistryListsNothingAndLogsEveryCreate)
{
    // The "io" folder was never made in this test; loading copes with that and logs nothing.
    loadBoth();
    EXPECT_TRUE(mRegistry.availableImportFormats().isEmpty());
    EXPECT_TRUE(mRegistry.availableExportFormats().isEmpty());
    EXPECT_EQ(mRegistry.createImporter(QStringLiteral("Alpha")), nullptr);
    EXPECT_EQ(mRegistry.createExporter(QStringLiteral("Delta")), nullptr);
    EXPECT_EQ(mLog.lines(), QStringList({QStringLiteral("No importer for format Alpha"),
                                         QStringLiteral("No exporter for format Delta")}));
}

TEST_F(IOModuleLoaderTest, FolderFormatsComeAfterThoseOfTheProgram)
{
    mRegistry.registerImporter(FileFormat(QStringLiteral("Code"), QString(), QStringLiteral("code"), 155),
                               importerNumber(1));
    toIo(KIVTEST_IMPORTER_A);
    toIo(KIVTEST_EXPORTER);
    loadBoth();
    // The folder adds 100 to the order its libraries describe; "Ghost" is listed
    // by the library but never described. The descriptions are read after the
    // library was unloaded again, although it wrote them with string literals.
    EXPECT_EQ(describe(mRegistry.availableImportFormats()),
              QStringList({QStringLiteral("Alpha||kivtest_importer_a|100"),
                           QStringLiteral("Beta|Beta File (*.b)|kivtest_importer_a|120"),
                           QStringLiteral("Code||code|155")}));
    // Delta's 103 is the 3 its library describes plus 100. The format registered from code, above,
    // keeps its 155, since nothing is added to it.
    EXPECT_EQ(describe(mRegistry.availableExportFormats()),
              QStringList(QStringLiteral("Delta|Delta (*.d)|kivtest_exporter|103")));
    EXPECT_EQ(serialOf(mRegistry.createImporter(QStringLiteral("Code"))), 1);
    // The undescribed "Ghost" is dropped without a log line.
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(IOModuleLoaderTest, EmptyFilterMatchesAnyFilter)
{
    loadBoth();
    mRegistry.registerExporter(
        FileFormat(QStringLiteral("DXF-AAMA"), QStringLiteral("DXF File (*.dxf)"), QStringLiteral("dxf_aama"), 155),
        exporterNumber(1));
    // The create names no filter, so it matches the entry stored with the DXF filter.
    EXPECT_EQ(serialOf(mRegistry.createExporter(QStringLiteral("DXF-AAMA"))), 1);

    // Registering the name again replaces the creator and keeps the stored format.
    mRegistry.registerExporter(FileFormat(QStringLiteral("DXF-AAMA")), exporterNumber(2));
    EXPECT_EQ(serialOf(mRegistry.createExporter(QStringLiteral("DXF-AAMA"))), 2);
    EXPECT_EQ(describe(mRegistry.availableExportFormats()),
              QStringList(QStringLiteral("DXF-AAMA|DXF File (*.dxf)|dxf_aama|155")));

    // Two different filters are two formats; a create finds the lowest filter.
    mRegistry.registerExporter(FileFormat(QStringLiteral("Two"), QStringLiteral("B (*.b)"), QString(), 1),
                               exporterNumber(3));
    mRegistry.registerExporter(FileFormat(QStringLiteral("Two"), QStringLiteral("A (*.a)"), QString(), 2),
                               exporterNumber(4));
    EXPECT_EQ(mRegistry.availableExportFormats().size(), 3);
    // "A (*.a)" sorts before "B (*.b)", so creator 4 answers, although it was registered later and
    // its format has the higher order, 2 against 1.
    EXPECT_EQ(serialOf(mRegistry.createExporter(QStringLiteral("Two"))), 4);
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(IOModuleLoaderTest, LaterSourcesTakeOverAndTheFirstKeyStays)
{
    mRegistry.registerImporter(FileFormat(QStringLiteral("Alpha"), QString(), QStringLiteral("code"), 7),
                               importerNumber(1));
    // This copy lies outside the plug-in folder, so it can be reached only through the
    // configuration, while the other one is met only by the folder search.
    const QString configured = toLib(KIVTEST_IMPORTER_B);
    const QString folder = toIo(KIVTEST_IMPORTER_A);
    // An importer entry refers to its module by fragment: "#b" leads to the module with the id b,
    // whose path is the library.
    loadBoth(QStringLiteral(R"xml(<config><module id="b" path="%1"/>
        <plugins><importer format="Alpha" xlink:href="#b"/></plugins></config>)xml")
                 .arg(configured)
                 .toUtf8());

    // The folder's library took over from the configuration's, which took over
    // from the code; the format is still the one registered from code.
    auto const* entry = mRegistry.importers().find(FileFormat(QStringLiteral("Alpha")));
    ASSERT_NE(entry, nullptr);
    // The first part of the stored value is the path of the library that now serves the format.
    EXPECT_EQ(entry->second.first, folder);
    EXPECT_EQ(describe(mRegistry.availableImportFormats()).first(), QStringLiteral("Alpha||code|7"));
    // Serial 0 means that a plug-in made the object, not creator 1. Only this create maps the
    // folder's library; the configured one was replaced before anything was created from it.
    EXPECT_EQ(serialOf(mRegistry.createImporter(QStringLiteral("Alpha"))), 0);
    EXPECT_TRUE(isMapped(folder));
    EXPECT_FALSE(isMapped(configured));

    // A registration after loading takes over from both.
    mRegistry.registerImporter(FileFormat(QStringLiteral("Alpha")), importerNumber(2));
    EXPECT_EQ(serialOf(mRegistry.createImporter(QStringLiteral("Alpha"))), 2);
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(IOModuleLoaderTest, TwoLibrariesOfOneFormatEndAsOneEntry)
{
    toIo(KIVTEST_IMPORTER_A);
    toIo(KIVTEST_IMPORTER_B);
    // The directory order is not fixed, so either library may come first. The expectations below
    // are taken from this listing and not from the order of copying.
    const QStringList listing = folderListing(io());
    ASSERT_EQ(listing.size(), 2);
    loadBoth();

    // The first library met describes the format, the later one serves it.
    const QList<FileFormat> formats = mRegistry.availableImportFormats();
    ASSERT_EQ(formats.size(), 2); // Alpha and Beta
    // The identifier is the base name without "lib": mid(3) turns libkivtest_importer_a into
    // kivtest_importer_a.
    EXPECT_EQ(formats.at(0).identifier, QFileInfo(listing.at(0)).baseName().mid(3));
    EXPECT_NE(mRegistry.createImporter(QStringLiteral("Alpha")), nullptr);
    EXPECT_FALSE(isMapped(listing.at(0)));
    EXPECT_TRUE(isMapped(listing.at(1)));
}

TEST_F(IOModuleLoaderTest, ConfigurationEntries)
{
    const QString library = toLib(KIVTEST_IMPORTER_A);
    // Of all these entries only the first yields a format. Ghost is not described by the library,
    // the empty format and the unknown element are passed over, and "#nowhere" leads to no module.
    // The Beta in the second plugins block does not appear either, as only the first block is
    // read.
    loadBoth(QStringLiteral(R"xml(<config>
        <module id="a" path="%1"/>
        <plugins>
          <importer format="Alpha" filter="Alpha Files (*.alp)" xlink:href="#a"/>
          <importer format="Ghost" xlink:href="#a"/>
          <importer format="" xlink:href="#a"/>
          <importer format="Beta" xlink:href="#nowhere"/>
          <other format="Beta" xlink:href="#a"/>
          <exporter format="Alpha" xlink:href="#a"/>
        </plugins>
        <plugins><importer format="Beta" xlink:href="#a"/></plugins>
      </config>)xml")
                 .arg(library)
                 .toUtf8());

    // The filter comes from the configuration, as the library describes Alpha without one. The
    // order is 0 because the 100 is added only for libraries from the folder.
    EXPECT_EQ(describe(mRegistry.availableImportFormats()),
              QStringList(QStringLiteral("Alpha|Alpha Files (*.alp)|kivtest_importer_a|0")));
    // The exporter side found an importer library: not its kind.
    EXPECT_TRUE(mRegistry.availableExportFormats().isEmpty());
    // Libraries read only for their formats are unloaded again.
    EXPECT_FALSE(isMapped(library));
    // Only the reference to a missing module is logged; the other unusable entries are skipped
    // silently.
    EXPECT_EQ(mLog.lines(), QStringList(QStringLiteral("No such module: nowhere")));
}

TEST_F(IOModuleLoaderTest, FirstCreateLoadsTheLibraryForGood)
{
    const QString library = toIo(KIVTEST_IMPORTER_A);
    loadBoth();
    // Loading only reads the formats; the library is unmapped again until an object is wanted.
    EXPECT_FALSE(isMapped(library));

    EXPECT_EQ(serialOf(mRegistry.createImporter(QStringLiteral("Alpha"))), 0);
    EXPECT_TRUE(isMapped(library));
    // The counter lives in the library and starts anew each time it is mapped, so the entry call
    // made while reading the formats is not included.
    EXPECT_EQ(entryCalls(library), 1);
    EXPECT_EQ(serialOf(mRegistry.createImporter(QStringLiteral("Alpha"))), 0);
    // Still 1: the second create uses the factory kept from the first and does not call the entry
    // again.
    EXPECT_EQ(entryCalls(library), 1);

    // A format the factory lists but does not make: no object, no log line.
    EXPECT_EQ(mRegistry.createImporter(QStringLiteral("Beta")), nullptr);
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(IOModuleLoaderTest, EachSideLoadsOnce)
{
    loadBoth();
    // Copied only after loading, so neither the listing nor the create may look into the folder
    // again.
    toIo(KIVTEST_IMPORTER_A);
    EXPECT_TRUE(mRegistry.availableImportFormats().isEmpty());
    EXPECT_EQ(mRegistry.createImporter(QStringLiteral("Alpha")), nullptr);
}

// Only the importer side says so when a library no longer gives a factory.
TEST_F(IOModuleLoaderTest, LibraryLostAfterLoading)
{
    const QString importers = toIo(KIVTEST_IMPORTER_A);
    const QString exporters = toIo(KIVTEST_EXPORTER);
    loadBoth();
    // Loading left both libraries unmapped, so with the files gone the first create has nothing to
    // open, although the formats are still registered.
    ASSERT_TRUE(QFile::remove(importers));
    ASSERT_TRUE(QFile::remove(exporters));

    EXPECT_EQ(mRegistry.createImporter(QStringLiteral("Alpha")), nullptr);
    EXPECT_EQ(mLog.lines(), QStringList({QStringLiteral("Cannot load module ") + importers,
                                         QStringLiteral("No importer for format Alpha")}));
    // Cleared so that the next comparison sees the exporter side's line alone.
    mLog.clear();
    EXPECT_EQ(mRegistry.createExporter(QStringLiteral("Delta")), nullptr);
    EXPECT_EQ(mLog.lines(), QStringList(QStringLiteral("Cannot load module ") + exporters));
}

TEST_F(IOModuleLoaderTest, EmptyCreatorThrowsOnCreate)
{
    loadBoth();
    // An empty creator is accepted and stored; it fails only when a create calls it, and the
    // exception passes through to the caller.
    mRegistry.registerImporter(FileFormat(QStringLiteral("Empty")), IOModuleLoader::ImporterCreator());
    EXPECT_THROW(mRegistry.createImporter(QStringLiteral("Empty")), boost::bad_function_call);
}
