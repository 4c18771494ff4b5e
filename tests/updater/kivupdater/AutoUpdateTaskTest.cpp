// The update task from the request to the installer, against the loopback server.
#include "UpdaterFixture.h"

#include "updater/dialogs/DialogPlacement.h"
#include "updater/platform/TrayIcon.h"
#include "tests/support/FailingCalls.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <cerrno>

#include <unistd.h>

namespace UpdaterTest {
namespace {

using KivSystem::AutoUpdate;

class AutoUpdateTaskTest : public UpdaterFixture
{
};

TEST_F(AutoUpdateTaskTest, FullRunHandsTheCheckedPackageToTheInstallerOnce)
{
    servePackage("sha256=\"" + sha256Hex(package) + "\"");
    desktop.interfaces = {
        {QStringLiteral("00:1A:2B:3C:4D:5E"), false},
        {QStringLiteral("00:00:00:00:00:00"), false}, // all zeros: none
        {QStringLiteral("00:1A:2B:3C:4D:5E"), false}, // the same card twice: once
        {QStringLiteral("AA:BB:CC:DD:EE:01"), true},  // loopback: never
        {QStringLiteral("02:42:AC:11:00:02"), false},
        {QStringLiteral("FF:FF:FF:FF:FF:FF"), false}, // all ones: none
        {QString(), false},                           // no hardware address
    };
    setSetting(QStringLiteral("Foo"), true); // automatic checks off; the explicit check runs anyway
    startUntilOffered(fooCaller(true));

    // The offer: stamp, tray icon, the check dialog beside it.
    EXPECT_EQ(setting(QStringLiteral("check_Foo")).toString(), QStringLiteral("done"));
    EXPECT_EQ(setting(QStringLiteral("Foo")).toBool(), false);
    ASSERT_TRUE(desktop.icon);
    EXPECT_TRUE(desktop.icon->visible);
    EXPECT_EQ(desktop.icon->iconsSet, 1);
    EXPECT_EQ(desktop.icon->toolTip(), QStringLiteral("Foo updater."));
    EXPECT_EQ(dialogText(), QStringLiteral("Updates are available for Foo:\nFoo build 230102\n\nTo begin the updates "
                                           "process, please click Download button to download the installer to your "
                                           "computer."));
    QDialog* offer = update->currentDialog();
    EXPECT_TRUE(offer->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(offer->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(offer->geometry().topLeft(),
              KivSystem::dialogPositionBesideTray(desktop.trayPosition, QGuiApplication::primaryScreen()->geometry(),
                                                  offer->size()));

    // Closed by the window manager: nothing answered, the tray brings it back.
    offer->close();
    EXPECT_EQ(update->currentState(), AutoUpdate::Available);
    desktop.icon->click();
    EXPECT_TRUE(offer->isVisible());

    press("button_download");
    EXPECT_EQ(dialogText(), QStringLiteral("Foo is downloading..."));
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(update->currentState(), AutoUpdate::Installing);
    EXPECT_EQ(desktop.icon->toolTip(), QStringLiteral("Download Foo updates successfully."));
    EXPECT_EQ(installer.waitForCalls(1), QStringList{folder() + QLatin1String(kPackageName)});
    EXPECT_EQ(readFile(folder() + QLatin1String(kPackageName)), package);
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("kivfoo.deb.zip")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("PatchInfo.xml")));

    // The request bytes are those the server has always seen for such values.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(0).requestLine,
              QByteArray("GET /upgrade.py?product=foo50&os=linux32&extra=&machine=001A2B3C4D5E+0242AC110002 HTTP/1.1"));
    EXPECT_EQ(server.requests().at(1).requestLine, QByteArray("GET /foo/50/linux32/kivfoo.deb.zip HTTP/1.1"));
    for (RecordedRequest const& request : server.requests()) {
        EXPECT_EQ(request.header("Range"), QByteArray("0-"));
        EXPECT_FALSE(request.hasHeader("Authorization"));
    }
    EXPECT_TRUE(desktop.waits.isEmpty());
}

TEST_F(AutoUpdateTaskTest, NoUpdateEndsWithoutTrayOrDialog)
{
    struct Row
    {
        char const* name;
        QByteArray patchInfo;
    };
    const Row rows[] = {
        {"same build", "<patch buildno=\"230101\" name=\"kivfoo.deb\" size=\"5\"/>"},
        {"empty build", "<patch buildno=\"\" name=\"kivfoo.deb\" size=\"5\"/>"},
        {"no build", "<patch name=\"kivfoo.deb\" size=\"5\"/>"},
        {"namespaced same build", "<u:patch xmlns:u=\"urn:kiv\" buildno=\"230101\" name=\"kivfoo.deb\"/>"},
    };
    for (Row const& row : rows) {
        for (bool checkUpdates : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (checkUpdates ? " checkupdates" : ""));
            clearUpdaterState();
            setSetting(QStringLiteral("server/url"), server.baseUrl());
            server.setPatchInfo(row.patchInfo);
            const int requestsBefore = server.requests().size();

            ASSERT_TRUE(start(fooCaller(checkUpdates)));
            ASSERT_TRUE(waitForEnd());
            EXPECT_EQ(update->currentState(), AutoUpdate::FetchingInfo);
            EXPECT_FALSE(desktop.icon);
            EXPECT_EQ(update->currentDialog(), nullptr);
            EXPECT_EQ(server.requests().size(), requestsBefore + 1);
            EXPECT_EQ(setting(QStringLiteral("check_Foo")).toString(),
                      checkUpdates ? QStringLiteral("done") : QString());
            EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("PatchInfo.xml")));
            // The notice waits only with a tray icon to show it on.
            EXPECT_TRUE(desktop.waits.isEmpty());
        }
    }
}

// Oversized and deeply nested documents, and those that declare entities or attribute
// lists, are refused before the parser sees them: 100,000 nested elements once kept it
// busy for minutes, 20,481 references to an entity of 4,000 characters took 680 MB,
// 1,000 attribute defaults on every empty element of 64 KiB 6 GB.
TEST_F(AutoUpdateTaskTest, MalformedUpdateInformationIsErrorThreeAndDeleted)
{
    const QByteArray valid = "<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"5\"/>";
    const struct Row
    {
        char const* name;
        QByteArray patchInfo;
    } rows[] = {
        {"cut short", "<patch buildno=\"230102\" name="},
        {"over 64 KiB", valid + QByteArray(64 * 1024, ' ')},
        {"nested 100,000 deep", QByteArray("<a>").repeated(100000) + valid + QByteArray("</a>").repeated(100000)},
        {"an entity referenced 20,481 times", expandingPatchInfo()},
        {"attribute-list defaults on every element", defaultingPatchInfo()},
        // Its archive could have filled the disk before anything checked it.
        {"a package larger than the bound", "<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"4294967297\"/>"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        clearUpdaterState();
        setSetting(QStringLiteral("server/url"), server.baseUrl());
        server.setPatchInfo(row.patchInfo);
        ASSERT_TRUE(start(fooCaller(true)));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(update->lastErrorCode(), 3u);
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("PatchInfo.xml")));
        EXPECT_EQ(setting(QStringLiteral("check_Foo")).toString(), QStringLiteral("done"));
        EXPECT_FALSE(desktop.icon);
    }
}

TEST_F(AutoUpdateTaskTest, LegacyStartOffersAnyBuildAndItsCancelKeepsTheSwitch)
{
    servePackage();
    server.setFile("/foo/old%20version/linux32/kivfoo.deb.zip", archive);
    setSetting(QStringLiteral("Foo"), true);
    startUntilOffered({QStringLiteral("/opt/kiv/bin/Foo"), QStringLiteral("Foo")});
    EXPECT_TRUE(update->isLegacyStart());
    EXPECT_EQ(update->taskInfo().version, QStringLiteral("old version"));
    EXPECT_TRUE(update->taskInfo().build.isEmpty());
    EXPECT_EQ(update->taskInfo().appFolder, QStringLiteral("/opt/kiv/bin/"));
    EXPECT_TRUE(server.requests().at(0).requestLine.startsWith("GET /upgrade.py?product=fooold%20version&os="));

    press("button_cancel");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(setting(QStringLiteral("Foo")).toBool(), true);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(AutoUpdateTaskTest, CancellingTheOfferSwitchesAutomaticChecksOff)
{
    servePackage();
    startUntilOffered();
    press("button_cancel");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(setting(QStringLiteral("Foo")).toBool(), true);
    EXPECT_EQ(server.requests().size(), 1);
}

TEST_F(AutoUpdateTaskTest, PartialArchiveIsResumedAndAWholeAnswerReplacesIt)
{
    for (bool ignoreRange : {false, true}) {
        SCOPED_TRACE(ignoreRange ? "server ignores Range" : "server honours Range");
        clearUpdaterState();
        setSetting(QStringLiteral("server/url"), server.baseUrl());
        setSetting(QStringLiteral("installer/program"), installer.program());
        server.setIgnoreRange(ignoreRange);
        servePackage();
        const int callsBefore = installer.calls().size();
        const int requestsBefore = server.requests().size();

        startUntilOffered();
        // A partial archive of an earlier try, placed while the offer is shown.
        writeFile(folder() + QStringLiteral("kivfoo.deb.zip"), archive.left(1000));
        press("button_download");
        ASSERT_TRUE(waitForEnd());

        ASSERT_EQ(server.requests().size(), requestsBefore + 2);
        RecordedRequest const& download = server.requests().last();
        EXPECT_EQ(download.header("Range"), QByteArray("1000-"));
        EXPECT_EQ(download.status, ignoreRange ? 200 : 206);
        EXPECT_EQ(update->currentState(), AutoUpdate::Installing);
        EXPECT_EQ(readFile(folder() + QLatin1String(kPackageName)), package);
        EXPECT_EQ(installer.waitForCalls(callsBefore + 1).size(), callsBefore + 1);
    }
}

TEST_F(AutoUpdateTaskTest, BrokenPackageIsFetchedAgainUntilCancelledAndNeverInstalled)
{
    struct Row
    {
        char const* name;
        qint64 size;
        QByteArray attributes;
    };
    const Row rows[] = {
        {"announced size larger", 200001, QByteArray()},
        {"archive larger than announced", 199999, QByteArray()},
        {"size not a number", -2, QByteArray()},
        {"checksum differs", -1, "sha256=\"" + sha256Hex("something else") + "\""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        clearUpdaterState();
        setSetting(QStringLiteral("server/url"), server.baseUrl());
        setSetting(QStringLiteral("installer/program"), installer.program());
        if (row.size == -2) {
            servePackage(row.attributes);
            server.setPatchInfo("<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"many\"/>");
        } else {
            servePackage(row.attributes, row.size);
        }
        const int downloadsBefore = server.countRequests(kArchivePath);

        startUntilOffered();
        press("button_download");
        ASSERT_TRUE(waitUntil([&] {
            return ended > 0
                || (server.countRequests(kArchivePath) >= downloadsBefore + 2
                    && dialogText() == QStringLiteral("Some of the update files may be broken. Download Foo again..."));
        }));
        ASSERT_EQ(ended, 0);
        EXPECT_EQ(update->currentState(), AutoUpdate::Downloading);
        press("button_cancel");
        ASSERT_TRUE(waitForEnd());
        EXPECT_NE(update->currentState(), AutoUpdate::Installing);
        EXPECT_EQ(setting(QStringLiteral("Foo")).toBool(), true);
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("kivfoo.deb.zip")));
    }
    EXPECT_TRUE(installer.calls().isEmpty());
}

// A package past 2 GiB, within the bound of an announcement: its size once went through
// an int, read negative, never matched the announced one, and the task fetched it again
// and found it again without end, until the stack overflowed. The package is the one an
// earlier try unpacked, placed while the offer is shown; sparse, it takes no room.
TEST_F(AutoUpdateTaskTest, APackageLargerThanTwoGiBIsCheckedByItsWholeSize)
{
    constexpr qint64 kSize = qint64(3) << 30;
    server.setPatchInfo("<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"" + QByteArray::number(kSize) + "\"/>");
    startUntilOffered();
    const QString packagePath = folder() + QLatin1String(kPackageName);
    writeFile(packagePath, QByteArray());
    ASSERT_EQ(::truncate(QFile::encodeName(packagePath).constData(), kSize), 0);
    press("button_download");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(update->currentState(), AutoUpdate::Installing);
    EXPECT_EQ(installer.waitForCalls(1), QStringList{packagePath});
    EXPECT_EQ(server.countRequests(kArchivePath), 0);
}

// A package that keeps failing its check is not fetched for ever: after the last of
// the downloads allowed the task ends and says so.
TEST_F(AutoUpdateTaskTest, BrokenPackageIsFetchedAFewTimesAtMost)
{
    servePackage("sha256=\"" + sha256Hex("something else") + "\"");
    startUntilOffered();
    press("button_download");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server.countRequests(kArchivePath), AutoUpdate::kMaxDownloads);
    EXPECT_NE(update->currentState(), AutoUpdate::Installing);
    ASSERT_TRUE(desktop.icon);
    ASSERT_EQ(desktop.icon->balloons.size(), 1);
    EXPECT_EQ(desktop.icon->balloons.at(0).text,
              QStringLiteral("The update files of Foo were still broken after 5 downloads."));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("kivfoo.deb.zip")));
    EXPECT_FALSE(setting(QStringLiteral("Foo")).isValid()); // giving up is not the user's cancel
    EXPECT_TRUE(installer.calls().isEmpty());
}

// A disk that refuses what arrives (full, or past a size limit) ends the task at the
// first refused write, whichever file it was writing, says why, and leaves no part of
// that file behind; nothing is fetched again.
TEST_F(AutoUpdateTaskTest, AWriteTheDiskRefusesEndsTheTaskAndSaysWhy)
{
    struct Row
    {
        char const* file;
        int error;
        int archiveRequests;
    };
    Row const rows[] = {
        {"PatchInfo.xml", ENOSPC, 0},
        {"kivfoo.deb.zip", ENOSPC, 1},
        {"kivfoo.deb.zip", EFBIG, 1},
        {"kivfoo.deb", ENOSPC, 1}, // the unpacked package
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.file << " " << row.error);
        clearUpdaterState();
        setSetting(QStringLiteral("server/url"), server.baseUrl());
        setSetting(QStringLiteral("installer/program"), installer.program());
        servePackage();
        const int archiveRequestsBefore = server.countRequests(kArchivePath);
        KivTest::FailingCalls const failing("write", QStringLiteral("*/Foo/") + QLatin1String(row.file), row.error);
        ASSERT_TRUE(start(fooCaller()));
        if (row.archiveRequests > 0) {
            ASSERT_TRUE(waitForDialog("CheckDialog"));
            press("button_download");
        }
        ASSERT_TRUE(waitForEnd());
        EXPECT_GT(failing.failed(), 0);
        EXPECT_EQ(server.countRequests(kArchivePath) - archiveRequestsBefore, row.archiveRequests);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(installer.calls().isEmpty());
        if (row.archiveRequests > 0) {
            ASSERT_TRUE(desktop.icon);
            ASSERT_EQ(desktop.icon->balloons.size(), 1);
            EXPECT_EQ(desktop.icon->balloons.at(0).text,
                      QStringLiteral("Unable to save the file %1%2: %3.")
                          .arg(folder(), QLatin1String(row.file), qt_error_string(row.error)));
        }
    }
}

TEST_F(AutoUpdateTaskTest, CancelMessageDuringAStalledDownloadDeletesThePartialArchive)
{
    servePackage();
    server.setStall(kArchivePath, 5000);
    startUntilOffered();
    press("button_download");
    // Written to disk as it arrives (progress signals are throttled, the data is not).
    const QString partial = folder() + QStringLiteral("kivfoo.deb.zip");
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(partial).size() >= 5000; }));
    EXPECT_EQ(QFileInfo(partial).size(), 5000);

    update->on_msgReceived(QStringLiteral("cancel"));
    ASSERT_EQ(ended, 1);
    EXPECT_FALSE(QFile::exists(partial));
    EXPECT_FALSE(setting(QStringLiteral("Foo")).isValid()); // a cancel message is not the user's cancel
    EXPECT_EQ(update->currentDialog(), nullptr);
    EXPECT_TRUE(installer.calls().isEmpty());
}

TEST_F(AutoUpdateTaskTest, FileThatCannotBeSavedEndsTheTask)
{
    // Folders survive the clearing of the download folder, and no file opens
    // where one stands.
    QDir().mkpath(folder() + QStringLiteral("PatchInfo.xml"));
    server.setPatchInfo("<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"5\"/>");
    ASSERT_TRUE(start(fooCaller()));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("PatchInfo.xml")).isDir());

    clearUpdaterState();
    setSetting(QStringLiteral("server/url"), server.baseUrl());
    servePackage();
    startUntilOffered();
    QDir().mkpath(folder() + QStringLiteral("kivfoo.deb.zip"));
    press("button_download");
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(desktop.icon);
    ASSERT_EQ(desktop.icon->balloons.size(), 1);
    EXPECT_EQ(desktop.icon->balloons.at(0).title, QStringLiteral("KIV Auto Update"));
    EXPECT_TRUE(desktop.icon->balloons.at(0).text.startsWith(QStringLiteral("Unable to save the file ") + folder()
                                                             + QStringLiteral("kivfoo.deb.zip: ")));
    EXPECT_EQ(desktop.icon->balloons.at(0).ms, 10000);
    EXPECT_EQ(server.countRequests(kArchivePath), 0);
}

TEST_F(AutoUpdateTaskTest, DataFolderThatCannotBeMadeEndsTheTaskWithoutAFallback)
{
    // The product's folder is taken by a file.
    writeFile(downloadFolder(QStringLiteral("Foo")).chopped(1), "not a folder");
    server.setPatchInfo("<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"5\"/>");
    ASSERT_TRUE(start(fooCaller()));
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(readFile(downloadFolder(QStringLiteral("Foo")).chopped(1)), QByteArray("not a folder"));

    // Taken away while the offer is shown: the message names the file and the task ends.
    clearUpdaterState();
    setSetting(QStringLiteral("server/url"), server.baseUrl());
    servePackage();
    startUntilOffered();
    ASSERT_TRUE(QDir(folder()).removeRecursively());
    writeFile(folder().chopped(1), "not a folder");
    press("button_download");
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(desktop.icon);
    ASSERT_EQ(desktop.icon->balloons.size(), 1);
    EXPECT_EQ(desktop.icon->balloons.at(0).text,
              QStringLiteral("Unable to save the file %1kivfoo.deb.zip: the folder cannot be created.").arg(folder()));
    EXPECT_EQ(server.countRequests(kArchivePath), 0);
}

TEST_F(AutoUpdateTaskTest, TrayClickWithoutDialogShowsTheTooltipAndNoticesWaitThroughThePlatform)
{
    servePackage();
    startUntilOffered();
    update->releaseDialog();
    desktop.icon->click();
    ASSERT_EQ(desktop.icon->balloons.size(), 1);
    EXPECT_EQ(desktop.icon->balloons.at(0).text, QStringLiteral("Foo updater."));

    update->showBlockMessage(QStringLiteral("note"), 5000);
    EXPECT_EQ(desktop.waits, QList<int>{5000});
    EXPECT_EQ(desktop.icon->balloons.last().text, QStringLiteral("note"));
}

} // namespace
} // namespace UpdaterTest
