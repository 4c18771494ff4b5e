// Runs whose save fails, with the settings as a user has them: the program ends at 0,
// says why in one line on standard error, and the marker and its folder stay byte for
// byte as they were. A file that cannot be opened is the writer's error notice, which
// without a screen becomes that line instead of a box nobody can close.
#include "tests/estimator/acceptance/Acceptance.h"

#include "KivCore/core/Cite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <memory>

using namespace TallyraTest;

namespace {

// Takes the right to write away from a file or a folder while it lives. A user loses
// it by the permissions; root, whom permissions do not stop, by the immutable
// attribute, where the file system and the process's rights allow it.
class Unwritable
{
public:
    explicit Unwritable(QString const& path) : mPath(path), mPermissions(QFile::permissions(path))
    {
        if (::geteuid() != 0) {
            mDone = QFile::setPermissions(path, mPermissions & ~(QFile::WriteOwner | QFile::WriteUser
                                                                 | QFile::WriteGroup | QFile::WriteOther));
            return;
        }
        mDone = setImmutable(true);
    }
    ~Unwritable()
    {
        if (!mDone)
            return;
        if (::geteuid() != 0)
            QFile::setPermissions(mPath, mPermissions);
        else
            setImmutable(false);
    }
    Unwritable(Unwritable const&) = delete;
    Unwritable& operator=(Unwritable const&) = delete;

    bool done() const { return mDone; }

private:
    bool setImmutable(bool on) const
    {
        const int descriptor = ::open(QFile::encodeName(mPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    QString mPath;
    QFile::Permissions mPermissions;
    bool mDone = false;
};

struct FailedSave
{
    const char* name;
    // What is made unwritable: the marker, its folder, or nothing.
    enum { Marker, Folder, Nothing } locked;
    // A limit on the size of the files the program writes, 0 for none.
    bool sizeLimit;
    // The line, from the marker's path and the job's.
    std::function<void(QString const& line, QString const& marker, QString const& job)> check;
    // The user switched error boxes off: the writer's notice would be inline help,
    // which a program without a window drops.
    bool errorBoxesOff = false;
    // The marker and the job lie in a folder whose path is over 600 characters long.
    bool longPaths = false;
};

// Rows print as their names.
void PrintTo(FailedSave const& row, std::ostream* out) { *out << row.name; }

// The reason the job's own line gives for the save it could not make; empty when the
// line is not the job's. The line quotes both paths cut.
QString jobsReason(QString const& line, QString const& marker, QString const& job)
{
    const QString said = QStringLiteral("Job %1 : marker %2 not saved, the file was kept as it was: ")
                             .arg(KivSystem::cite(job), KivSystem::cite(marker));
    const qsizetype at = line.indexOf(said);
    // The log quotes the whole line.
    return at < 0 ? QString() : line.mid(at + said.size()).remove(QLatin1Char('"')).trimmed();
}

// The writer's notice names the reason and says that the marker was kept; it quotes
// the marker's path cut.
void saysItCannotOpenTheMarker(QString const& line, QString const& marker, QString const&)
{
    EXPECT_EQ(line,
              QStringLiteral("Error: Cannot open %1 for writing: The existing file is not writable. The file was "
                             "kept as it was.")
                  .arg(KivSystem::cite(marker)));
}

// Root loses the right to write by the immutable attribute, a user by the permissions.
void saysItCannotWriteInTheFolder(QString const& line, QString const& marker, QString const&)
{
    QString const reason
        = ::geteuid() == 0 ? QStringLiteral("Operation not permitted") : QStringLiteral("Permission denied");
    EXPECT_EQ(line,
              QStringLiteral("Error: Cannot open %1 for writing: Cannot create the temporary file: %2. The file "
                             "was kept as it was.")
                  .arg(KivSystem::cite(marker), reason));
}

const FailedSave kFailedSaves[] = {
    {"ReadOnlyMarker", FailedSave::Marker, false, saysItCannotOpenTheMarker},
    {"ReadOnlyFolder", FailedSave::Folder, false, saysItCannotWriteInTheFolder},
    // The disk refuses the write: the job's line carries the save's own reason.
    {"WriteRefused", FailedSave::Nothing, true,
     [](QString const& line, QString const& marker, QString const& job) {
         EXPECT_FALSE(jobsReason(line, marker, job).isEmpty()) << "no reason given: " << line.toStdString();
     }},
    {"ReadOnlyMarkerErrorBoxesOff", FailedSave::Marker, false,
     [](QString const& line, QString const& marker, QString const& job) {
         EXPECT_EQ(jobsReason(line, marker, job), QStringLiteral("it cannot be opened for writing"));
     },
     true},
    // Once a line of 750 characters that quoted the marker's path of 630 whole.
    {"ReadOnlyMarkerAtALongPath", FailedSave::Marker, false, saysItCannotOpenTheMarker, false, true},
};

class FailedSaves : public Acceptance, public ::testing::WithParamInterface<FailedSave>
{};

TEST_P(FailedSaves, EndOnOneLineWithTheMarkerAsItWas)
{
    FailedSave const& row = GetParam();
    QString place = folder() + QStringLiteral("/markers");
    if (row.longPaths) {
        for (char const letter : {'a', 'b', 'c'})
            place += QLatin1Char('/') + QString(200, QLatin1Char(letter));
    }
    ASSERT_TRUE(QDir().mkpath(place));
    SavedMarker m(place, 100.0);
    m.addOutline({{0, 0}, {7, 0}, {7, 12}, {0, 12}}, 3);
    const QString marker = m.save();
    ASSERT_FALSE(marker.isEmpty());
    const QString jobPath = job(marker).write(row.longPaths ? place : folder());
    const QByteArray before = hash(marker);
    const QStringList files = QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    if (row.errorBoxesOff) {
        QSettings settings(tallyra().environment().value(QStringLiteral("XDG_CONFIG_HOME"))
                               + QStringLiteral("/KIV System/Tallyra.conf"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("notice/error/aggressive"), false);
        settings.sync();
        ASSERT_EQ(settings.status(), QSettings::NoError);
    }
    std::unique_ptr<Unwritable> lock;
    if (row.locked != FailedSave::Nothing) {
        lock = std::make_unique<Unwritable>(row.locked == FailedSave::Marker ? marker : place);
        if (!lock->done())
            GTEST_SKIP() << "the right to write cannot be taken away here";
    }
    // Half the marker: the save cannot write it whole, the program's small files fit.
    const rlim_t limit = rlim_t(QFileInfo(marker).size() / 2);
    std::function<void()> inChild;
    if (row.sizeLimit) {
        inChild = [limit] {
            rlimit bound{};
            ::getrlimit(RLIMIT_FSIZE, &bound);
            bound.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &bound);
        };
    }
    const TallyraChild::Run r = tallyra().run({jobPath, QStringLiteral("en")}, watchdogMs(kLimiteNaturelle), inChild);
    lock.reset();

    ASSERT_FALSE(r.hung) << "the program waited";
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('|').toStdString();
    row.check(r.errorLines.first(), marker, jobPath);
    // Whatever the paths, the line quotes no more than a cut of each.
    EXPECT_LT(r.errorLines.first().size(), 400) << r.errorLines.first().toStdString();
    EXPECT_EQ(hash(marker), before);
    EXPECT_EQ(QDir(place).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), files);
}

INSTANTIATE_TEST_SUITE_P(Rows, FailedSaves, ::testing::ValuesIn(kFailedSaves),
                         [](::testing::TestParamInfo<FailedSave> const& info) { return std::string(info.param.name); });

} // namespace
