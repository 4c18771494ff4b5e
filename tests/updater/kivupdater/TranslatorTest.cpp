/*
 * Checks where loadUpdaterTranslators looks for its catalogues and what it does when they are
 * missing. Each test copies French catalogues into a temporary folder, loads a language for a
 * program path in that folder, and looks up one text from each catalogue through the application.
 * Debug messages are collected meanwhile, so the tests can also tell what was reported.
 */
#include "UpdaterTestSupport.h"

#include "updater/kivupdater/MyApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>

namespace UpdaterTest {
namespace {

// The message handler is a plain function pointer and its lambda can capture nothing, so the lines
// live in a static shared by all tests; SetUp clears them.
QStringList& debugLines()
{
    static QStringList lines;
    return lines;
}

class TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        debugLines().clear();
        mPrevious = qInstallMessageHandler([](QtMsgType type, QMessageLogContext const&, QString const& text) {
            if (type == QtDebugMsg)
                debugLines() << text;
        });
    }
    void TearDown() override
    {
        // A catalogue that exists nowhere empties both slots.
        KivSystem::loadUpdaterTranslators(QStringLiteral("xx"), folder.filePath(QStringLiteral("KivUpdater")), qtSlot,
                                          appSlot);
        // Restored last, so that messages from the unloading above are still caught.
        qInstallMessageHandler(mPrevious);
    }

    void putCatalogues(QString const& where)
    {
        QDir().mkpath(where);
        for (char const* name : {"KivUpdater_fr.qm", "qt_fr.qm"})
            QFile::copy(QStringLiteral(KIV_UPDATER_TEST_LANGUAGES "/") + QLatin1String(name),
                        where + QLatin1Char('/') + QLatin1String(name));
    }

    // Without a translation, translate returns the source text, so this tells whether a catalogue
    // is in use.
    static QString ownText() { return QCoreApplication::translate("KivSystem::AutoUpdate", "KIV Auto Update"); }
    static QString qtText() { return QCoreApplication::translate("QObject", "Auto Update"); }

    QTemporaryDir folder;
    QTranslator* qtSlot = nullptr;
    QTranslator* appSlot = nullptr;
    QtMessageHandler mPrevious = nullptr;
};

TEST_F(TranslatorTest, LanguagesFolderBesideTheProgramComesFirst)
{
    putCatalogues(folder.filePath(QStringLiteral("languages")));
    QDir().mkpath(folder.filePath(QStringLiteral("other")));
    // The program path only has to name a place in the folder; no such file is created.
    KivSystem::loadUpdaterTranslators(QStringLiteral("fr"), folder.filePath(QStringLiteral("KivUpdater")), qtSlot,
                                      appSlot);
    ASSERT_NE(qtSlot, nullptr);
    ASSERT_NE(appSlot, nullptr);
    EXPECT_EQ(ownText(), QStringLiteral("Mise \u00e0 jour KIV"));
    EXPECT_EQ(qtText(), QStringLiteral("Mise \u00e0 jour automatique"));
    // A successful load must be silent.
    EXPECT_TRUE(debugLines().isEmpty());
}

TEST_F(TranslatorTest, ProgramFolderServesWhenThereIsNoLanguagesFolder)
{
    putCatalogues(folder.path());
    KivSystem::loadUpdaterTranslators(QStringLiteral("fr"), folder.filePath(QStringLiteral("KivUpdater")), qtSlot,
                                      appSlot);
    EXPECT_NE(appSlot, nullptr);
    EXPECT_EQ(ownText(), QStringLiteral("Mise \u00e0 jour KIV"));
}

TEST_F(TranslatorTest, MissingCataloguesLeaveTheSlotsEmptyAndOnlyTheProgramsIsReported)
{
    putCatalogues(folder.path());
    // Fills both slots first, so that the next load has translators to remove.
    KivSystem::loadUpdaterTranslators(QStringLiteral("fr"), folder.filePath(QStringLiteral("KivUpdater")), qtSlot,
                                      appSlot);
    ASSERT_NE(appSlot, nullptr);

    // Nothing for "de": both translators go, and only the missing program catalogue is reported.
    KivSystem::loadUpdaterTranslators(QStringLiteral("de"), folder.filePath(QStringLiteral("KivUpdater")), qtSlot,
                                      appSlot);
    EXPECT_EQ(qtSlot, nullptr);
    EXPECT_EQ(appSlot, nullptr);
    EXPECT_EQ(ownText(), QStringLiteral("KIV Auto Update"));
    // Comparing the whole list also proves that the missing Qt catalogue added no line of its own,
    // and that the French load before it was silent.
    EXPECT_EQ(debugLines(), QStringList{QStringLiteral("Cannot load translator for \"de\"")});
}

} // namespace
} // namespace UpdaterTest
