// What the updater sends and accepts: redirections, authentication, encoded
// values, and hostile names from the server.
#include "UpdaterFixture.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <mutex>

namespace UpdaterTest {
namespace {

using KivSystem::AutoUpdate;

// Every message of the process while it lives.
class MessageCapture
{
public:
    // The buffer is static and outlives each capture, so messages left by an earlier row or test
    // are dropped before the handler goes in.
    MessageCapture()
    {
        lines().clear();
        // The lambda captures nothing because qInstallMessageHandler takes a plain function
        // pointer; that is why the list and its lock are reached through static functions.
        // Messages are not passed on to the previous handler, so a failing check has to print the
        // captured lines itself.
        mPrevious = qInstallMessageHandler([](QtMsgType, QMessageLogContext const&, QString const& text) {
            std::lock_guard<std::mutex> lock(mutex());
            lines() << text;
        });
    }
    // Puts back the handler found at construction. Captures that overlap must therefore end in
    // reverse order, which block scope gives.
    ~MessageCapture() { qInstallMessageHandler(mPrevious); }

    // Returns a copy made under the lock, so a caller can filter or walk it while further messages
    // still arrive.
    static QStringList all()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return lines();
    }

private:
    static QStringList& lines()
    {
        static QStringList list;
        return list;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    QtMessageHandler mPrevious;
};

class AutoUpdateTransferTest : public UpdaterFixture
{
protected:
    // A chain of `count` redirections from the archive's path to where it really is.
    void redirectArchive(int count)
    {
        // With a count of 5 the answers are "/hop1" (302), "hop2" (301), the full address of hop3
        // (302), "/hop4" (301) and "hop5" (302), and the archive lies at /hop5. The relative form
        // first comes at hop 2, where the current address is already at the root; sent from the
        // archive's own path it would resolve inside /foo/50/linux32/. The base address ends with
        // a slash, hence mid(1).
        QByteArray from = kArchivePath;
        for (int i = 1; i <= count; ++i) {
            const QByteArray to = "/hop" + QByteArray::number(i);
            // Relative, absolute-path and full addresses all resolve against the current one.
            const QByteArray location = i % 3 == 0 ? server.baseUrl().toLatin1() + to.mid(1)
                                      : i % 3 == 1 ? to
                                                   : to.mid(1);
            server.setRedirect(from, location, i % 2 ? 302 : 301);
            from = to;
        }
        server.setFile(from, archive);
    }
};

TEST_F(AutoUpdateTransferTest, RedirectionsAreFollowedUpToFive)
{
    servePackage();
    redirectArchive(5);
    startUntilOffered();
    press("button_download");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(update->currentState(), AutoUpdate::Installing);
    // One request for the update information, then the archive's path and the five hops after it.
    EXPECT_EQ(server.requests().size(), 1 + 6);
    for (RecordedRequest const& request : server.requests())
        EXPECT_EQ(request.header("Range"), QByteArray("0-")) << request.requestLine.constData();
    EXPECT_EQ(installer.waitForCalls(1).size(), 1);
}

TEST_F(AutoUpdateTransferTest, SixthRedirectionOrAnotherSchemeEndsTheTask)
{
    // The request count includes the one for the update information. In the chain of six, the
    // archive's path and hops 1 to 5 are asked, which makes 6; the sixth redirection is received
    // but /hop6 is never requested. The two other schemes stop at the archive's first answer.
    struct Row
    {
        char const* name;
        QByteArray location; // empty: a chain of six redirections
        int requests;
    };
    const Row rows[] = {
        {"six redirections", QByteArray(), 1 + 6},
        {"to a local file", "file:///etc/hostname", 1 + 1},
        {"to another protocol", "ftp://127.0.0.1/kivfoo.deb.zip", 1 + 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        clearUpdaterState();
        setSetting(QStringLiteral("server/url"), server.baseUrl());
        setSetting(QStringLiteral("installer/program"), installer.program());
        servePackage();
        if (row.location.isEmpty())
            redirectArchive(6);
        else
            server.setRedirect(kArchivePath, row.location);
        // The server keeps its request list from row to row, so each row counts from here.
        const int before = server.requests().size();

        MessageCapture capture;
        startUntilOffered();
        press("button_download");
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(server.requests().size() - before, row.requests);
        // A failed transfer does not move the state on: the task ends while still in Downloading,
        // and that is how it is told apart from a run that reached the installer.
        EXPECT_EQ(update->currentState(), AutoUpdate::Downloading);
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("kivfoo.deb.zip")));
        EXPECT_TRUE(MessageCapture::all().filter(QStringLiteral("http error: ")).size() == 1)
            << MessageCapture::all().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_TRUE(installer.calls().isEmpty());
}

// The network layer's error text quotes the whole address: credentials written
// into the configured address and the hardware addresses of the query went to the
// log with it.
TEST_F(AutoUpdateTransferTest, TransferErrorLogsTheAddressWithoutUserPartAndQuery)
{
    // Only the configured address gets the user part. server.baseUrl() stays without it and so
    // serves below as the address the log is expected to show.
    QString withUser = server.baseUrl();
    withUser.replace(QStringLiteral("http://"), QStringLiteral("http://kiv:s3cret-Pa55@"));
    setSetting(QStringLiteral("server/url"), withUser);
    server.setStatus("/upgrade.py", 500);

    MessageCapture capture;
    ASSERT_TRUE(start(fooCaller()));
    ASSERT_TRUE(waitForEnd());
    const QStringList lines = MessageCapture::all().filter(QStringLiteral("http error: "));
    ASSERT_EQ(lines.size(), 1) << MessageCapture::all().join(QLatin1Char('\n')).toStdString();
    // The number logged is Qt's own error code, 401 for InternalServerError, and not the HTTP
    // status 500 that the server sent.
    EXPECT_EQ(lines.at(0), QStringLiteral("http error: %1. %2upgrade.py\n")
                               .arg(int(QNetworkReply::InternalServerError))
                               .arg(server.baseUrl()));
    // Every captured line is searched, not just the error line. The hardware address is looked for
    // without colons, the form it takes in the query.
    for (QString const& line : MessageCapture::all()) {
        EXPECT_FALSE(line.contains(QStringLiteral("s3cret"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("001A2B3C4D5E"))) << line.toStdString();
    }
}

// The first download asks for 1000- at both addresses. Since the redirection empties the partial
// file, the 206 answer leaves only the archive's tail there, the package check fails, and a second
// download asks for 0- at both. That makes four archive requests.
TEST_F(AutoUpdateTransferTest, RedirectedResumeKeepsItsRangeOnAnEmptiedFileThenStartsOver)
{
    servePackage();
    server.setRedirect(kArchivePath, "/elsewhere.zip");
    server.setFile("/elsewhere.zip", archive);
    startUntilOffered();
    // Placed only once the offer is up, because starting a task clears the files in the download
    // folder.
    writeFile(folder() + QStringLiteral("kivfoo.deb.zip"), archive.left(1000));
    press("button_download");
    ASSERT_TRUE(waitForEnd());

    // The tail alone does not unpack: the next download starts from 0.
    QList<QByteArray> ranges;
    // mid(1) leaves out the request for the update information, so the list holds archive requests
    // alone.
    for (RecordedRequest const& request : server.requests().mid(1))
        ranges << request.path + ' ' + request.header("Range");
    EXPECT_EQ(ranges, (QList<QByteArray>{"/foo/50/linux32/kivfoo.deb.zip 1000-", "/elsewhere.zip 1000-",
                                         "/foo/50/linux32/kivfoo.deb.zip 0-", "/elsewhere.zip 0-"}));
    EXPECT_EQ(update->currentState(), AutoUpdate::Installing);
    EXPECT_EQ(readFile(folder() + QLatin1String(kPackageName)), package);
}

// A server that goes on sending past what the answer may hold once filled the disk: every
// byte that arrived was written. The transfer is cut off at the bound, and ends as an
// answer that large ends: update information larger than its reader takes is error 3, an
// archive larger than the announced package's may take is a failed transfer. Nothing
// past the bound reaches the disk, nothing of the answer stays there, and nothing is
// fetched again. The server here sends megabytes more than the bound and never ends.
TEST_F(AutoUpdateTransferTest, AnAnswerThatGoesOnPastItsBoundIsCutOff)
{
    const QByteArray valid = "<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"200000\"/>";
    // The bound for the update information is one byte more than its reader accepts, so a file cut
    // off there is still too large and ends as error 3 instead of being parsed as a complete
    // document.
    const struct Row
    {
        char const* name;
        bool archive;
        QString file;
        qint64 bound;
    } rows[] = {
        {"update information", false, QStringLiteral("PatchInfo.xml"), KivSystem::kMaxPatchInfoBytes + 1},
        {"package archive", true, QStringLiteral("kivfoo.deb.zip"), KivSystem::archiveByteBound(200000)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        startAfresh();
        servePackage();
        // The bound in the table and the size in the valid document are both written for 200000
        // bytes; a fixture package of another size would make them wrong without notice.
        ASSERT_EQ(package.size(), 200000);
        // The padding is 8 MiB of blanks. Blanks after the root element are well-formed XML, so
        // nothing but its length can get the update information refused.
        const QByteArray endless = (row.archive ? archive : valid) + QByteArray(8 << 20, ' ');
        const QByteArray path = row.archive ? QByteArray(kArchivePath) : QByteArray("/upgrade.py");
        if (row.archive)
            server.setFile(kArchivePath, endless);
        else
            server.setPatchInfo(endless);
        // The server stops 2 MiB past the bound without closing the answer. The transfer cannot
        // finish by itself, so the task ends in time only if the updater cuts it off.
        server.setStall(path, int(row.bound) + (2 << 20));
        const int archiveRequests = server.countRequests(kArchivePath);

        MessageCapture capture;
        ASSERT_TRUE(start(fooCaller(true)));
        if (row.archive) {
            ASSERT_TRUE(waitForDialog("CheckDialog"));
            press("button_download");
        }
        const QString written = folder() + row.file;
        // The file is gone when the task has ended, so its size is sampled at each poll and the
        // largest value kept. A new QFileInfo each time avoids a cached size, and a file that does
        // not exist counts as 0.
        qint64 largest = 0;
        ASSERT_TRUE(waitUntil(
            [&] {
                largest = qMax(largest, QFileInfo(written).size());
                return ended > 0;
            },
            30000));
        // Lifted before the next row, which uses the same server.
        server.setStall(path, -1);

        EXPECT_LE(largest, row.bound);
        EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // The update information row never gets as far as an offer, so it makes no archive
        // request; the archive row makes one and does not try again.
        EXPECT_EQ(server.countRequests(kArchivePath) - archiveRequests, row.archive ? 1 : 0);
        EXPECT_NE(update->currentState(), AutoUpdate::Installing);
        const QStringList transferErrors = MessageCapture::all().filter(QStringLiteral("http error: "));
        // The two ends are reported differently: a cut archive leaves the error code at 0 and logs
        // one transfer error, while cut update information sets code 3 and logs no transfer error.
        if (row.archive) {
            EXPECT_EQ(update->lastErrorCode(), 0u);
            EXPECT_EQ(transferErrors,
                      QStringList(QStringLiteral("http error: %1. %2 Answer larger than %3 bytes\n")
                                      .arg(int(QNetworkReply::ProtocolFailure))
                                      .arg(server.baseUrl() + QLatin1String(kArchivePath).mid(1))
                                      .arg(row.bound)));
        } else {
            EXPECT_EQ(update->lastErrorCode(), 3u);
            EXPECT_TRUE(transferErrors.isEmpty()) << transferErrors.join('|').toStdString();
        }
    }
    EXPECT_TRUE(installer.calls().isEmpty());
}

TEST_F(AutoUpdateTransferTest, CredentialsOnlyWhenConfiguredAndOnlyOnce)
{
    const QString password = QStringLiteral("s3cret-Pa55");
    // With a password set, the first request goes out without credentials, is refused, and is
    // repeated once with them, hence 2. Without a password there is nothing to repeat with. A
    // wrong password is tried once and not again, so its count is also 2.
    struct Row
    {
        char const* name;
        QString configured; // empty: no password set
        bool succeeds;
        int infoRequests;
    };
    const Row rows[] = {
        {"password set", password, true, 2},
        {"no password", QString(), false, 1},
        {"wrong password", QStringLiteral("not-it"), false, 2},
    };
    server.setBasicAuth("kiv", password.toLatin1());
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        clearUpdaterState();
        setSetting(QStringLiteral("server/url"), server.baseUrl());
        setSetting(QStringLiteral("installer/program"), installer.program());
        if (!row.configured.isEmpty())
            setSetting(QStringLiteral("server/password"), row.configured);
        servePackage();
        const int before = server.requests().size();

        MessageCapture capture;
        ASSERT_TRUE(start(fooCaller()));
        // Only the row with the right password gets an offer; the others end while still fetching
        // the update information.
        if (row.succeeds) {
            ASSERT_TRUE(waitForDialog("CheckDialog"));
            press("button_download");
        }
        ASSERT_TRUE(waitForEnd());

        const QList<RecordedRequest> requests = server.requests().mid(before);
        int infoRequests = 0;
        for (RecordedRequest const& request : requests) {
            infoRequests += request.path == "/upgrade.py" ? 1 : 0;
            EXPECT_FALSE(request.requestLine.contains('@'));
            EXPECT_FALSE(request.requestLine.contains(password.toLatin1()));
        }
        EXPECT_EQ(infoRequests, row.infoRequests);
        EXPECT_EQ(update->currentState(), row.succeeds ? AutoUpdate::Installing : AutoUpdate::FetchingInfo);
        if (row.succeeds) {
            // The last request is the archive download, so this shows that the credentials go
            // along with the package too. The test configures only the password; the user name is
            // the updater's own.
            EXPECT_EQ(requests.last().header("Authorization"),
                      "Basic " + QByteArray("kiv:" + password.toLatin1()).toBase64());
        }
        for (QString const& line : MessageCapture::all())
            EXPECT_FALSE(line.contains(password)) << line.toStdString();
    }
}

TEST_F(AutoUpdateTransferTest, CredentialsNeverGoToAnotherServer)
{
    // The package is redirected to a second server that asks for the credentials.
    const QString password = QStringLiteral("s3cret-Pa55");
    setSetting(QStringLiteral("server/password"), password);
    servePackage();
    LoopbackServer other;
    // The second server would accept the configured password. Had the updater sent it, the
    // download would have succeeded and the state would be Installing.
    other.setBasicAuth("kiv", password.toLatin1());
    other.setFile("/pkg.zip", archive);
    server.setRedirect(kArchivePath, other.baseUrl().toLatin1() + "pkg.zip");

    startUntilOffered();
    press("button_download");
    ASSERT_TRUE(waitForEnd());
    // A single request means the refusal was not answered with a second try carrying the
    // credentials.
    ASSERT_EQ(other.requests().size(), 1);
    EXPECT_FALSE(other.requests().at(0).hasHeader("Authorization"));
    EXPECT_EQ(update->currentState(), AutoUpdate::Downloading);
    EXPECT_TRUE(installer.calls().isEmpty());
}

TEST_F(AutoUpdateTransferTest, ValuesAreEncodedSoTheyCannotChangeTheRequest)
{
    // Left as they are, the # would cut the address off and the ? would start a query.
    const QByteArray name = "pkg #1?.deb";
    server.setPatchInfo("<patch buildno=\"2&amp;3\" name=\"" + name + "\" size=\"" + QByteArray::number(package.size())
                        + "\"/>");
    // The product word becomes "föö", each ö two UTF-8 bytes (%C3%B6). The slash in version 5/0
    // turns into %2F, so the version remains one path segment, and the package name gains .zip
    // after encoding its blank, # and ?.
    const QByteArray archivePath = "/f%C3%B6%C3%B6/5%2F0/linux32/pkg%20%231%3F.deb.zip";
    server.setFile(archivePath, makeZip({{QString::fromLatin1(name), package}}));
    desktop.interfaces = {{QStringLiteral("00:1A:2B:3C:4D:5E"), false}, {QStringLiteral("00:1A:2B:3C:4D:5F"), false}};

    const QString product = QStringLiteral("KIV F\u00f6\u00f6");
    startUntilOffered({QStringLiteral("/opt/kiv/bin/F"), product, QStringLiteral("5/0"), QStringLiteral("1"),
                       QStringLiteral("a&b=c #%+\u00fc")});
    // In the extra value & becomes %26, = %3D, the blank %20, # %23, % %25 and ü %C3%BC, while +
    // stays as it is. The + between the two machine addresses is the separator.
    EXPECT_EQ(server.requests().at(0).requestLine,
              QByteArray("GET /upgrade.py?product=f%C3%B6%C3%B65%2F0&os=linux32&extra=a%26b%3Dc%20%23%25+%C3%BC"
                         "&machine=001A2B3C4D5E+001A2B3C4D5F HTTP/1.1"));
    press("button_download");
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(server.requests().last().path, archivePath);
    EXPECT_EQ(update->currentState(), AutoUpdate::Installing);
    // On disk the package has its plain name, not the encoded one.
    EXPECT_EQ(readFile(downloadFolder(product) + QString::fromLatin1(name)), package);
}

TEST_F(AutoUpdateTransferTest, PackageNameThatIsNoPlainFileNameIsNoUpdate)
{
    const QString dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // The names cover a path out of the folder, the two folder names "." and "..", a subfolder, an
    // absolute path and no name at all.
    for (QByteArray const& name : {QByteArray("../evil"), QByteArray(".."), QByteArray("."), QByteArray("sub/pkg"),
                                   QByteArray("/tmp/pkg"), QByteArray()}) {
        SCOPED_TRACE(name.constData());
        server.setPatchInfo("<patch buildno=\"230102\" name=\"" + name + "\" size=\"5\"/>");
        const int before = server.requests().size();
        ASSERT_TRUE(start(fooCaller()));
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(update->currentState(), AutoUpdate::FetchingInfo);
        EXPECT_EQ(update->currentDialog(), nullptr);
        EXPECT_EQ(server.requests().size(), before + 1);
        // The product's own folder is the only thing in the data folder, so no name left a file or
        // folder beside it.
        EXPECT_EQ(QDir(dataFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Foo")});
    }
}

TEST_F(AutoUpdateTransferTest, ProductWordThatIsAPathNeverReachesTheDisk)
{
    // Handed over directly, past the command line's refusal: the download folder
    // still refuses it, with no fallback to the caller's folder.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // These files stand two levels above the data folder, one level above it, and in it. The first
    // two places are where "../.." and ".." lead, so a task that cleared such a folder would
    // delete them.
    const QStringList userFiles = {QDir::cleanPath(data + QStringLiteral("/../../keep.txt")),
                                   QDir::cleanPath(data + QStringLiteral("/../keep.txt")),
                                   data + QStringLiteral("/keep.txt")};
    QTemporaryDir callerFolder;
    writeFile(callerFolder.filePath(QStringLiteral("Caller")), "program");
    for (QString const& word : {QStringLiteral("../.."), QStringLiteral(".."), QStringLiteral("a/b")}) {
        SCOPED_TRACE(word.toStdString());
        for (QString const& path : userFiles)
            writeFile(path, "user file");
        server.setPatchInfo("<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\"5\"/>");
        const int before = server.requests().size();

        // The task is built by hand because the product word must not pass through the command
        // line. The counter is reset and connected before addTask, so that an end signalled during
        // that call is counted as well.
        update = std::make_unique<AutoUpdate>(desktop.platform());
        ended = 0;
        QObject::connect(update.get(), &AutoUpdate::taskEnded, [this] { ++ended; });
        KivSystem::TAppInfo info{word, QString(), callerFolder.filePath(QStringLiteral("Caller")),
                                 QStringLiteral("50"), QStringLiteral("1"), QString()};
        update->addTask(info);
        ASSERT_TRUE(waitForEnd());
        // The word is refused before the network is used: not even the update information is asked
        // for.
        EXPECT_EQ(server.requests().size(), before);
        for (QString const& path : userFiles)
            EXPECT_EQ(readFile(path), QByteArray("user file")) << path.toStdString();
        EXPECT_EQ(QDir(callerFolder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Caller")});
    }
    // Two of these lie above the data folder, so they are removed one by one.
    for (QString const& path : userFiles)
        QFile::remove(path);
}

TEST_F(AutoUpdateTransferTest, ArchiveEntriesStayInTheDownloadFolder)
{
    QTemporaryDir outside;
    const QByteArray extra = "second file";
    // Seen from the product's folder, the first three entries lead to the data folder, its parent,
    // and the data folder again; the fourth is absolute. The next two bear the names of the
    // updater's own files, one of them the archive being unpacked.
    const QList<ZipEntry> entries = {
        {QStringLiteral("../outside.txt"), "escaped"},
        {QStringLiteral("../../outside2.txt"), "escaped"},
        {QStringLiteral("sub/../../up.txt"), "escaped"},
        {outside.filePath(QStringLiteral("absolute.txt")), "escaped"},
        {QStringLiteral("PatchInfo.xml"), "<patch buildno=\"1\"/>"},
        {QStringLiteral("kivfoo.deb.zip"), "overwrites the archive"},
        {QStringLiteral("folder/"), QByteArray()},
        {QStringLiteral("\u041f\u0430\u043a\u0435\u0442.txt"), extra},
        {QLatin1String(kPackageName), package},
    };
    // The entry names are stored in IBM866, so the Cyrillic one comes out right only if the
    // updater decodes that code page.
    archive = makeZip(entries, "IBM866");
    // The announced size is the sum of the two ordinary files, 200000 + 11 = 200011 bytes. Entries
    // that are skipped must not count, or the size check would fail and the archive would be
    // fetched again.
    server.setPatchInfo("<patch buildno=\"230102\" name=\"kivfoo.deb\" size=\""
                        + QByteArray::number(package.size() + extra.size()) + "\"/>");
    server.setFile(kArchivePath, archive);

    startUntilOffered();
    press("button_download");
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(update->currentState(), AutoUpdate::Installing);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Each place checked is where the matching entry would land if its ".." parts were followed
    // from the product's folder.
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/outside.txt")));
    EXPECT_FALSE(QFile::exists(QFileInfo(data).absolutePath() + QStringLiteral("/outside2.txt")));
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/up.txt")));
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("absolute.txt"))));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("PatchInfo.xml")));
    EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("kivfoo.deb.zip")));
    // An entry whose name ends in a slash makes a folder, not an empty file.
    EXPECT_TRUE(QFileInfo(folder() + QStringLiteral("folder")).isDir());
    EXPECT_EQ(readFile(folder() + QStringLiteral("\u041f\u0430\u043a\u0435\u0442.txt")), extra);
    EXPECT_EQ(readFile(folder() + QLatin1String(kPackageName)), package);
}

} // namespace
} // namespace UpdaterTest
