/*
 * Tests the search for a plot manager among the libraries of the "plot" subfolder, for both kinds
 * of manager. A search takes the libraries in directory order and stops at the first whose factory
 * gives a manager, so what stays mapped depends on that order. The tests therefore read the order
 * with folderListing, after all copies are made, and use isMapped to see which libraries were
 * kept.
 */
#include "KivCore/plugins/PlotManager.h"

#include "tests/KivCore/plugins/PluginTestSupport.h"

#include <QFile>
#include <QMetaMethod>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace KivTest;

namespace {

// A private plug-in folder whose "plot" subfolder holds copies of test libraries.
class PlotSearchTest : public ::testing::Test
{
protected:
    // Gives the path only. The folder itself is made by the first toPlot, so a test that copies
    // nothing has no "plot" folder.
    QString plot() const { return QDir(mPlugins.path()).absoluteFilePath(QStringLiteral("plot")); }
    QString toPlot(char const* built) { return copyPlugin(pluginFile(built), plot()); }
    QDir plugins() const { return QDir(mPlugins.path()); }

    QTemporaryDir mPlugins;
    LogCapture mLog;
};

} // namespace

TEST_F(PlotSearchTest, WithoutPlotFolderThereIsNoManager)
{
    EXPECT_EQ(PlotManager::search(plugins()), nullptr);
    EXPECT_EQ(PlotManager2::search(plugins()), nullptr);
    EXPECT_TRUE(mLog.lines().isEmpty());
}

// A factory that gives no manager keeps its library loaded; libraries of the
// other kind, and files that are no libraries, are passed over.
TEST_F(PlotSearchTest, OnlyFactoriesOfTheKindCount)
{
    const QString none = toPlot(KIVTEST_PLOT_NULL);
    const QString second = toPlot(KIVTEST_PLOT2);
    // A file that cannot be loaded as a library; the empty log at the end shows that the search
    // does not complain about it.
    QFile notes(QDir(plot()).absoluteFilePath(QStringLiteral("readme.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();

    EXPECT_EQ(PlotManager::search(plugins()), nullptr);
    EXPECT_TRUE(isMapped(none));
    EXPECT_FALSE(isMapped(second));

    // The same folder is searched again for the other kind, with the first library still mapped;
    // now the library passed over before is the one that counts.
    PlotManager2* manager = PlotManager2::search(plugins());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->objectName(), QStringLiteral("kivtest_plot2"));
    EXPECT_TRUE(isMapped(second));
    EXPECT_TRUE(mLog.lines().isEmpty());
}

TEST_F(PlotSearchTest, FirstManagerInTheFolderWins)
{
    const QString none = toPlot(KIVTEST_PLOT_NULL);
    const QString plotter = toPlot(KIVTEST_PLOT);
    const QStringList order = folderListing(plot());

    PlotManager* manager = PlotManager::search(plugins());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->objectName(), QStringLiteral("kivtest_plot"));
    EXPECT_TRUE(isMapped(plotter));
    // The library without a manager was loaded (and stays) only when met first.
    EXPECT_EQ(isMapped(none), order.indexOf(none) < order.indexOf(plotter));
}

TEST_F(PlotSearchTest, LaterLibrariesAreNotLoaded)
{
    const QString first = toPlot(KIVTEST_PLOT);
    // Under its own file name the copy is a separate library to the dynamic linker, so the two can
    // be told apart by isMapped. Either of them may be met first.
    ASSERT_TRUE(QFile::copy(first, QDir(plot()).absoluteFilePath(QStringLiteral("libkivtest_plot_copy.so"))));
    const QStringList order = folderListing(plot());
    ASSERT_EQ(order.size(), 2);

    ASSERT_NE(PlotManager::search(plugins()), nullptr);
    EXPECT_TRUE(isMapped(order.at(0)));
    EXPECT_FALSE(isMapped(order.at(1)));
}

TEST(PlotInterfaces, MetaObjectNamesAndSignals)
{
    EXPECT_STREQ(PlotManager::staticMetaObject.className(), "KivSystem::PlotManager");
    EXPECT_STREQ(PlotManager2::staticMetaObject.className(), "KivSystem::PlotManager2");
    EXPECT_STREQ(PlotManagerFactory::staticMetaObject.className(), "KivSystem::PlotManagerFactory");
    EXPECT_STREQ(PlotManagerFactory2::staticMetaObject.className(), "KivSystem::PlotManagerFactory2");
    EXPECT_STREQ(AbstractPlotJob::staticMetaObject.className(), "KivSystem::AbstractPlotJob");
    EXPECT_STREQ(PlotDeviceWidget::staticMetaObject.className(), "KivSystem::PlotDeviceWidget");
    EXPECT_STREQ(PlotJobListWidget::staticMetaObject.className(), "KivSystem::PlotJobListWidget");
    EXPECT_TRUE(PlotManager::staticMetaObject.inherits(&TaskObserver::staticMetaObject));
    EXPECT_TRUE(PlotManagerFactory::staticMetaObject.inherits(&Plugin::staticMetaObject));

    // The job's signals, in their order.
    QMetaObject const& job = AbstractPlotJob::staticMetaObject;
    // methodOffset is the index of the first method the class adds to its bases. moc puts signals
    // ahead of slots, in order of declaration, so a signal inserted before these three would shift
    // them and fail here.
    const int first = job.methodOffset();
    EXPECT_EQ(job.method(first).methodSignature(), QByteArray("statusChanged(QString)"));
    EXPECT_EQ(job.method(first + 1).methodSignature(), QByteArray("progressChanged(double)"));
    EXPECT_EQ(job.method(first + 2).methodSignature(), QByteArray("priorityChanged(int)"));
    // indexOfSignal gives -1 when there is no signal with exactly this signature.
    EXPECT_GE(PlotManager2::staticMetaObject.indexOfSignal("previewPlotJobAdded()"), 0);
    EXPECT_GE(PlotDeviceWidget::staticMetaObject.indexOfSignal("settingsChanged()"), 0);
}
