/*
 * Tests Plugin::Loader, which opens a library, calls its entry function and hands back the object
 * the entry returns. The entry's name is derived from the application name, so a library gives its
 * object only to the program it was built for. An object from load() is usable while its loader
 * lives, or longer if release() was called before the loader ended. A library that cannot be
 * opened is logged, while a missing entry or a null result is not.
 */
#include "KivCore/app/KivApplication.h"
#include "KivCore/plugins/IOModuleLoader.h"
#include "KivCore/plugins/Plugin.h"

#include "tests/KivCore/plugins/PluginTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace KivTest;

namespace {

// Sets the application name for one test; the entry name follows the short name.
class ApplicationName
{
public:
    // The old name is saved in the initializer, before the body replaces it. The destructor puts
    // it back, so later tests in this process again find the entry names of the test libraries.
    explicit ApplicationName(QString const& name) : mSaved(QCoreApplication::applicationName())
    {
        QCoreApplication::setApplicationName(name);
    }
    ~ApplicationName() { QCoreApplication::setApplicationName(mSaved); }

private:
    QString mSaved;
};

class PluginLoaderTest : public ::testing::Test
{
protected:
    QString copy(char const* built) { return copyPlugin(pluginFile(built), mFolder.path()); }

    QTemporaryDir mFolder;
    LogCapture mLog;
};

} // namespace

TEST_F(PluginLoaderTest, EntryNameIsTheShortNameAndPluginInLowerCase)
{
    EXPECT_EQ(Plugin::Loader::entryName(), QStringLiteral("kivcorepluginstestsplugin"));
    ApplicationName marker(QStringLiteral("KIV Marker"));
    // "KIV Marker" loses its leading "KIV ", is put in lower case and gets "plugin" appended.
    EXPECT_EQ(Plugin::Loader::entryName(), QStringLiteral("markerplugin"));
}

// The test libraries also export the entry name in its original case, returning
// an object that is no factory: only the lower-case name may be used.
TEST_F(PluginLoaderTest, FindsTheLowerCaseEntryOnly)
{
    Plugin::Loader loader(copy(KIVTEST_IMPORTER_A));
    QObject* object = loader.load();
    ASSERT_NE(object, nullptr);
    EXPECT_NE(qobject_cast<ImporterFactory*>(object), nullptr);
    EXPECT_NE(object->objectName(), QStringLiteral("wrong case"));
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(PluginLoaderTest, LibraryOfAnotherProgramGivesNothing)
{
    // The loader now looks for "otherplugin", which the library does not export. The library
    // itself opens, so nothing is logged.
    ApplicationName other(QStringLiteral("KIV Other"));
    Plugin::Loader loader(copy(KIVTEST_IMPORTER_A));
    EXPECT_EQ(loader.load(), nullptr);
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(PluginLoaderTest, UnloadsAtDestructionUnlessReleased)
{
    const QString dropped = copy(KIVTEST_IMPORTER_A);
    {
        Plugin::Loader loader(dropped);
        ASSERT_NE(loader.load(), nullptr);
        EXPECT_TRUE(isMapped(dropped));
    }
    EXPECT_FALSE(isMapped(dropped));

    const QString kept = copy(KIVTEST_EXPORTER);
    // Declared outside the block because it is used after the loader is gone.
    QObject* factory = nullptr;
    {
        Plugin::Loader loader(kept);
        factory = loader.load();
        loader.release();
    }
    EXPECT_TRUE(isMapped(kept));
    // The factory still works: it belongs to the library, which stayed.
    auto* exporters = qobject_cast<ExporterFactory*>(factory);
    ASSERT_NE(exporters, nullptr);
    // This runs code inside the library, which would crash if the library had been unmapped.
    EXPECT_NE(exporters->createExporter(QStringLiteral("Delta")), nullptr);
}

TEST_F(PluginLoaderTest, NullResultAndMissingEntryGiveNullWithoutLogLine)
{
    const QString noEntry = copy(KIVTEST_NO_ENTRY);
    {
        Plugin::Loader nullResult(copy(KIVTEST_NULL));
        EXPECT_EQ(nullResult.load(), nullptr);
        Plugin::Loader withoutEntry(noEntry);
        EXPECT_EQ(withoutEntry.load(), nullptr);
        // Loaded all the same, until the loader goes.
        EXPECT_TRUE(isMapped(noEntry));
    }
    EXPECT_FALSE(isMapped(noEntry));
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(PluginLoaderTest, LibraryThatDoesNotLoadIsLogged)
{
    const QString missing = QDir(mFolder.path()).absoluteFilePath(QStringLiteral("libmissing.so"));
    const QString notALibrary = QDir(mFolder.path()).absoluteFilePath(QStringLiteral("libtext.so"));
    // This file exists but is no library, so both ways to fail are covered: no file, and a file
    // the linker rejects.
    QFile text(notALibrary);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library");
    text.close();

    for (QString const& path : {missing, notALibrary}) {
        // Each round compares the whole log, so the line of the previous path has to go first.
        mLog.clear();
        Plugin::Loader loader(path);
        EXPECT_EQ(loader.load(), nullptr);
        EXPECT_EQ(mLog.lines(), QStringList(QStringLiteral("Cannot load module ") + path)) << path.toStdString();
    }
}
