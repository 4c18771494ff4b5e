// Stopping a long run from outside: another process sends "close_all" to the ports
// the running program listens on, from a socket it keeps open, as the program's own
// close-all start does. The run stops, writes its placement back and saves, unless
// another program saved the marker while the run went on.
#include "tests/estimator/acceptance/Acceptance.h"

#include "KivCore/core/Cite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QUdpSocket>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace TallyraTest;

namespace {

constexpr double kLongLimit = 600.0;
constexpr int kStopMs = 10000;

std::vector<quint16> busyPorts()
{
    return TallyraChild::busyPorts();
}

class CloseAll : public Acceptance
{
protected:
    // A request sent to the program's ports must reach no program outside the test.
    void SetUp() override
    {
        Acceptance::SetUp();
        if (TallyraChild::portsHeldOutside())
            GTEST_SKIP() << "a program outside the test holds a port of the program's range";
        ASSERT_TRUE(busyPorts().empty()) << "a port of the program's range is already held";
    }

    // A marker with enough waiting pieces to keep a timed search busy, and its job,
    // written into the folder given (the test's by default).
    QString longJob(QString const& type = QStringLiteral("1"), QString jobFolder = QString())
    {
        SavedMarker m(folder(), 60.0);
        m.waitingShapesForALongSearch();
        mMarker = m.save();
        mBefore = survey(mMarker);
        mHash = hash(mMarker);
        if (jobFolder.isEmpty())
            jobFolder = folder();
        QDir().mkpath(jobFolder);
        return job(mMarker, type, QString::number(kLongLimit)).write(jobFolder);
    }

    // Starts the run and waits until it listens; the ports it may listen on.
    std::vector<quint16> startAndWaitForItsPort(QString const& jobPath)
    {
        if (!tallyra().start({jobPath, QStringLiteral("en")}))
            return {};
        QElapsedTimer clock;
        clock.start();
        while (tallyra().running() && clock.elapsed() < 60000) {
            std::vector<quint16> busy = busyPorts();
            if (!busy.empty())
                return busy;
            QThread::msleep(20);
        }
        return {};
    }

    // Sends the text to every port every 500 ms, from one socket, for at most ms
    // or until the program ends; whether it ended.
    bool sendUntilItEnds(QByteArray const& text, std::vector<quint16> const& ports, int ms)
    {
        return sendUntilItEnds(tallyra(), text, ports, ms);
    }
    bool sendUntilItEnds(TallyraChild& child, QByteArray const& text, std::vector<quint16> const& ports, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (child.running() && clock.elapsed() < ms) {
            for (quint16 port : ports)
                mSender.writeDatagram(text, QHostAddress::LocalHost, port);
            QElapsedTimer pause;
            pause.start();
            while (child.running() && pause.elapsed() < 500)
                QThread::msleep(10);
        }
        return !child.running();
    }

    // The run ended at 0 and its saved marker passes the checker.
    void expectStoppedAndSaved()
    {
        const TallyraChild::Run r = tallyra().finish(60000);
        ASSERT_FALSE(r.hung);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();
        EXPECT_NE(hash(mMarker), mHash);
        const SavedMarker::Reloaded after = SavedMarker::reload(mMarker);
        ASSERT_TRUE(after.document);
        const n_Banc::t_VerdictMarker verdict = n_Banc::VerifierMarker(mBefore, after.document->drawing().get());
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
        EXPECT_GT(verdict.nouveauxGroupes, 0);
    }

    void TearDown() override
    {
        if (tallyra().running())
            tallyra().finish(0);
        Acceptance::TearDown();
    }

    QUdpSocket mSender;
    QString mMarker;
    QByteArray mHash;
    n_Banc::t_ReleveMarker mBefore;
};

struct Stop
{
    const char* name;
    const char* type;
    const char* datagram;
};

const Stop kStops[] = {
    {"TimedSearch", "1", "close_all"},
    {"PassThenEstimatedSearch", "0", "close_all"},
    {"AnythingAfterThePrefix", "1", "close_allX"},
};

class CloseAllStops : public CloseAll, public ::testing::WithParamInterface<Stop>
{};

TEST_P(CloseAllStops, AsSoonAsItListensAStopEndsTheRunWithItsPlacementSaved)
{
    const std::vector<quint16> ports = startAndWaitForItsPort(longJob(QString::fromLatin1(GetParam().type)));
    ASSERT_FALSE(ports.empty()) << "the program never listened";
    EXPECT_TRUE(sendUntilItEnds(QByteArray(GetParam().datagram), ports, kStopMs));
    expectStoppedAndSaved();
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseAllStops, ::testing::ValuesIn(kStops),
                         [](::testing::TestParamInfo<Stop> const& info) { return std::string(info.param.name); });

TEST_F(CloseAll, TheRequestIsCaseSensitive)
{
    const std::vector<quint16> ports = startAndWaitForItsPort(longJob());
    ASSERT_FALSE(ports.empty()) << "the program never listened";
    EXPECT_FALSE(sendUntilItEnds(QByteArrayLiteral("CLOSE_ALL"), ports, 3000));
    EXPECT_TRUE(sendUntilItEnds(QByteArrayLiteral("close_all"), ports, kStopMs));
    expectStoppedAndSaved();
}

// A close-all start without a display asks nobody: its question becomes a line on
// standard error and the request goes out at once. The start is a second copy of
// the program with a home of its own, as another user session would run it.
TEST_F(CloseAll, ACloseAllStartWithoutADisplayStopsTheRunAtOnce)
{
    const std::vector<quint16> ports = startAndWaitForItsPort(longJob());
    ASSERT_FALSE(ports.empty()) << "the program never listened";

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    TallyraChild closer(elsewhere.path());
    ASSERT_TRUE(closer.ready());
    const TallyraChild::Run c = closer.run({QStringLiteral("close_all:")}, watchdogMs(60.0));
    ASSERT_FALSE(c.hung) << "the close-all start waited";
    EXPECT_EQ(c.status, QProcess::NormalExit);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.errorLines, QStringList{QStringLiteral("Tallyra: Setup has detected that Tallyra is currently running. "
                                                       "Please close all instances of it now.")});
    expectStoppedAndSaved();
}

// Tells when a program has read a file: each time one closes it after opening it to
// read. The program's one read of its marker is its load (the checks before it only
// look at what the path is), so a change made once the read is seen comes during the
// run.
class ReadWatch
{
public:
    explicit ReadWatch(QString const& path) : mFd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        mWatching = mFd >= 0 && ::inotify_add_watch(mFd, QFile::encodeName(path).constData(), IN_CLOSE_NOWRITE) >= 0;
    }
    ~ReadWatch()
    {
        if (mFd >= 0)
            ::close(mFd);
    }
    ReadWatch(ReadWatch const&) = delete;
    ReadWatch& operator=(ReadWatch const&) = delete;

    // Whether `count` reads in all were seen within ms.
    bool waitForReads(int count, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (mWatching && mReads < count && clock.elapsed() < ms) {
            pollfd ready{mFd, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            alignas(inotify_event) char events[4096];
            const ssize_t got = ::read(mFd, events, sizeof events);
            for (ssize_t at = 0; at < got;) {
                auto const* event = reinterpret_cast<inotify_event const*>(events + at);
                if (event->mask & IN_CLOSE_NOWRITE)
                    ++mReads;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return mReads >= count;
    }

private:
    int mFd;
    bool mWatching = false;
    int mReads = 0;
};

// Another valid marker, as another program would save it over the job's.
QByteArray anotherMarker(QString const& folder)
{
    const QString place = folder + QStringLiteral("/other");
    QDir().mkpath(place);
    SavedMarker other(place, 80.0);
    other.addOutline({{0, 0}, {9, 0}, {9, 5}, {0, 5}}, 2);
    return SavedMarker::bytes(other.save());
}

// What the folder of the marker holds, less the record of the updater stub and the
// partial file it writes that record through: the program starts the stub detached,
// and the stub may write at any moment of the run, or after it.
QStringList markerFolder(QString const& marker)
{
    QStringList files
        = QDir(QFileInfo(marker).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    files.removeIf([](QString const& name) { return name.startsWith(QLatin1String("updater.txt")); });
    return files;
}

// Holds each read of a file by another process until the test has acted, the first
// time: the file is watched for the permission the system asks before each read, which
// the read waits for. A test can so change the file's name at a given read, say the
// read of a save's check. The system lets only a process that may administer it watch
// so (watching() false otherwise). Every read goes on once the watch ends.
class ReadGate
{
public:
    ReadGate(QString const& path, std::function<void()> act) : mAct(std::move(act))
    {
        mFd = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (mFd < 0 || ::pipe2(mStop, O_CLOEXEC) != 0
            || ::fanotify_mark(mFd, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, QFile::encodeName(path).constData())
                   != 0)
            return;
        mWatching = true;
        mThread = std::thread([this] { answer(); });
    }
    ~ReadGate()
    {
        if (mThread.joinable()) {
            const char stop = 0;
            (void)!::write(mStop[1], &stop, 1);
            mThread.join();
        }
        for (int fd : {mFd, mStop[0], mStop[1]}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    ReadGate(ReadGate const&) = delete;
    ReadGate& operator=(ReadGate const&) = delete;

    bool watching() const { return mWatching; }

private:
    void answer()
    {
        for (;;) {
            pollfd ready[2] = {{mFd, POLLIN, 0}, {mStop[0], POLLIN, 0}};
            const int polled = ::poll(ready, 2, -1);
            if (polled < 0 && errno == EINTR)
                continue;
            if (polled < 0 || (ready[1].revents & POLLIN) != 0)
                return;
            alignas(fanotify_event_metadata) char events[4096];
            const ssize_t got = ::read(mFd, events, sizeof events);
            if (got <= 0)
                continue;
            auto const* event = reinterpret_cast<fanotify_event_metadata const*>(events);
            for (ssize_t left = got; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
                if (!mActed && event->pid != ::getpid()) {
                    mAct();
                    mActed = true;
                }
                if (event->fd < 0)
                    continue;
                const fanotify_response allow{event->fd, FAN_ALLOW};
                (void)!::write(mFd, &allow, sizeof allow);
                ::close(event->fd);
            }
        }
    }

    std::function<void()> mAct;
    int mFd = -1;
    int mStop[2] = {-1, -1};
    bool mWatching = false;
    bool mActed = false; // by the answering thread only
    std::thread mThread;
};

// The other program's marker written beside the job's, as that program saves before
// it renames the new file over the old one; its path, empty when it failed.
QString writtenBeside(QString const& marker, QByteArray const& other)
{
    const QString beside = marker + QStringLiteral(".new");
    QFile file(beside);
    return file.open(QIODevice::WriteOnly) && file.write(other) == other.size() && file.flush() ? beside : QString();
}

bool renamed(QString const& from, QString const& to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

struct ChangeDuringARun
{
    const char* name;
    // Changes the marker once the run has read it; what must live until the run has
    // ended goes into `keep`.
    std::function<void(QString const& marker, QByteArray const& other, std::shared_ptr<void>& keep)> change;
    // The job lies in a folder whose path is over 600 characters long.
    bool longJobPath = false;
};

void PrintTo(ChangeDuringARun const& row, std::ostream* out) { *out << row.name; }

// As most programs save: a new file renamed over the old one.
void renamedOver(QString const& marker, QByteArray const& other, std::shared_ptr<void>&)
{
    const QString beside = writtenBeside(marker, other);
    ASSERT_FALSE(beside.isEmpty());
    ASSERT_TRUE(renamed(beside, marker));
}

const ChangeDuringARun kChanges[] = {
    {"RenamedOver", renamedOver},
    {"RewrittenInPlace",
     [](QString const& marker, QByteArray const& other, std::shared_ptr<void>&) {
         QFile file(marker);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         ASSERT_EQ(file.write(other), other.size());
     }},
    // Once saved over: the save's check read the file it had opened, which still held
    // what the run had read, and the result replaced the other program's file.
    {"RenamedOverWhileTheSaveReadsIt",
     [](QString const& marker, QByteArray const& other, std::shared_ptr<void>& keep) {
         const QString beside = writtenBeside(marker, other);
         ASSERT_FALSE(beside.isEmpty());
         auto gate = std::make_shared<ReadGate>(marker, [beside, marker] { renamed(beside, marker); });
         if (!gate->watching()) {
             QFile::remove(beside);
             GTEST_SKIP() << "reads cannot be held here: watching them needs the right to administer the system";
         }
         keep = gate;
     }},
    // Once quoted whole: a line of 736 characters for a job path of 630.
    {"RenamedOverAJobAtALongPath", renamedOver, true},
};

class ChangesDuringARun : public CloseAll, public ::testing::WithParamInterface<ChangeDuringARun>
{};

// The run is stopped once the other program's save is there: its result, made from
// the marker it read, is not saved over the other program's, which stays byte for
// byte, and one line says so, quoting the job's path cut.
TEST_P(ChangesDuringARun, TheOtherProgramsMarkerStaysAndOneLineSaysTheResultWasNotSaved)
{
    QString jobFolder;
    if (GetParam().longJobPath) {
        jobFolder = folder() + QStringLiteral("/jobs");
        for (char const letter : {'a', 'b', 'c'})
            jobFolder += QLatin1Char('/') + QString(200, QLatin1Char(letter));
    }
    const QString jobPath = longJob(QStringLiteral("1"), jobFolder);
    const QByteArray other = anotherMarker(folder());
    ASSERT_NE(other, SavedMarker::bytes(mMarker));
    ReadWatch read(mMarker);
    const std::vector<quint16> ports = startAndWaitForItsPort(jobPath);
    ASSERT_FALSE(ports.empty()) << "the program never listened";
    ASSERT_TRUE(read.waitForReads(1, 60000)) << "the program never read its marker";
    const QStringList files = markerFolder(mMarker);

    std::shared_ptr<void> keep;
    ASSERT_NO_FATAL_FAILURE(GetParam().change(mMarker, other, keep));
    if (IsSkipped())
        return;
    EXPECT_TRUE(sendUntilItEnds(QByteArray("close_all"), ports, kStopMs));

    const TallyraChild::Run r = tallyra().finish(60000);
    keep.reset();
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('|').toStdString();
    EXPECT_TRUE(r.errorLines.first().contains(KivSystem::cite(jobPath))) << r.errorLines.first().toStdString();
    EXPECT_TRUE(r.errorLines.first().contains(
        QLatin1String("the marker changed while the job ran; the result was not saved")))
        << r.errorLines.first().toStdString();
    EXPECT_LT(r.errorLines.first().size(), 400) << r.errorLines.first().toStdString();
    EXPECT_TRUE(SavedMarker::bytes(mMarker) == other);
    EXPECT_EQ(markerFolder(mMarker), files);
}

INSTANTIATE_TEST_SUITE_P(Rows, ChangesDuringARun, ::testing::ValuesIn(kChanges),
                         [](::testing::TestParamInfo<ChangeDuringARun> const& info) {
                             return std::string(info.param.name);
                         });

// Two runs on one marker, both under way on what they read, stopped one after the
// other: the first saves its result, the second finds the marker changed, saves
// nothing over it and says so.
TEST_F(CloseAll, TwoRunsOnOneMarkerSaveOneResultAndSayTheOtherWasNotSaved)
{
    const QString jobPath = longJob();
    ReadWatch read(mMarker);
    const std::vector<quint16> firstPorts = startAndWaitForItsPort(jobPath);
    ASSERT_FALSE(firstPorts.empty()) << "the first run never listened";
    ASSERT_TRUE(read.waitForReads(1, 60000)) << "the first run never read its marker";

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    TallyraChild second(elsewhere.path());
    ASSERT_TRUE(second.ready());
    ASSERT_TRUE(second.start({jobPath, QStringLiteral("en")}));
    std::vector<quint16> secondPorts;
    QElapsedTimer clock;
    clock.start();
    while (secondPorts.empty() && second.running() && clock.elapsed() < 60000) {
        for (quint16 port : busyPorts()) {
            if (std::find(firstPorts.begin(), firstPorts.end(), port) == firstPorts.end())
                secondPorts.push_back(port);
        }
        QThread::msleep(20);
    }
    ASSERT_FALSE(secondPorts.empty()) << "the second run never listened";
    ASSERT_TRUE(read.waitForReads(2, 60000)) << "the second run never read its marker";

    EXPECT_TRUE(sendUntilItEnds(QByteArray("close_all"), firstPorts, kStopMs));
    expectStoppedAndSaved();
    const QByteArray saved = SavedMarker::bytes(mMarker);
    const QStringList files = markerFolder(mMarker);

    EXPECT_TRUE(sendUntilItEnds(second, QByteArray("close_all"), secondPorts, kStopMs));
    const TallyraChild::Run r = second.finish(60000);
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('|').toStdString();
    EXPECT_TRUE(r.errorLines.first().contains(
        QLatin1String("the marker changed while the job ran; the result was not saved")))
        << r.errorLines.first().toStdString();
    EXPECT_TRUE(SavedMarker::bytes(mMarker) == saved);
    EXPECT_EQ(markerFolder(mMarker), files);
}

} // namespace
