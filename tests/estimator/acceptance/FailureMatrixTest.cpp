// Jobs that cannot run: each ends with exit code 0, one line on standard error that
// names the job, and the marker exactly as it was.
#include "tests/estimator/acceptance/Acceptance.h"

#include "KivCore/core/Cite.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <functional>
#include <tuple>

using namespace TallyraTest;

namespace {

struct Failure
{
    const char* name;
    // Writes the marker and the job into the folder; the job's path. The marker's
    // path goes in *marker (empty when there is none).
    std::function<QString(QString const& folder, QString* marker)> make;
    // What the line says, when a row asks.
    const char* said = nullptr;
};

QString sevenByTwelve(QString const& folder, std::initializer_list<bool> layers = {true}, double width = 100.0)
{
    SavedMarker m(folder, width, layers);
    m.addOutline({{0, 0}, {7, 0}, {7, 12}, {0, 12}}, 2);
    return m.save();
}

// The job of a single pass over the waiting pieces, written into the folder; without
// a marker path it has no "Export" element.
QString writeSinglePass(JobFile j, QString const& marker, QString const& folder)
{
    j.preference(QStringLiteral("PlacementType"), QStringLiteral("2"));
    j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
    if (!marker.isEmpty())
        j.markerPath(marker);
    return j.write(folder);
}

// The job of a timed search over the waiting pieces, with the time limit when one is
// given, written into the folder.
QString writeTimedSearch(JobFile j, QString const& limit, QString const& marker, QString const& folder)
{
    if (!limit.isNull())
        j.preference(QStringLiteral("TimeLimit"), limit);
    j.preference(QStringLiteral("PlacementType"), QStringLiteral("1"));
    j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("1"));
    j.markerPath(marker);
    return j.write(folder);
}

QString writeTimedSearch(QString const& limit, QString const& marker, QString const& folder)
{
    return writeTimedSearch(JobFile(), limit, marker, folder);
}

// Two sections apart by the interlock: bundle A of Shirt 36 makes the second.
JobFile twoSections(QString const& interlock)
{
    JobFile j;
    j.sections(interlock);
    j.section(QStringLiteral("Shirt"), 2, 36, 0);
    j.section(QStringLiteral("Coat"), 1, 36, 0);
    return j;
}

// A row's maker: the timed search with the limit given, on the 7 x 12 marker.
std::function<QString(QString const&, QString*)> timedSearchOnSevenByTwelve(char const* limit)
{
    return [limit](QString const& f, QString* marker) {
        *marker = sevenByTwelve(f);
        return writeTimedSearch(QString::fromLatin1(limit), *marker, f);
    };
}

// Rows print as their names.
void PrintTo(Failure const& row, std::ostream* out) { *out << row.name; }

const Failure kFailures[] = {
    {"MissingJob",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return f + QStringLiteral("/absent.xml");
     }},
    {"UnreadableJob",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         QDir(f).mkdir(QStringLiteral("job.xml"));
         return f + QStringLiteral("/job.xml");
     }},
    {"JobIsAFifo",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         const QString path = f + QStringLiteral("/job.fifo");
         ::mkfifo(QFile::encodeName(path).constData(), 0600);
         return path;
     }},
    {"JobIsAnEndlessDevice",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return QStringLiteral("/dev/zero");
     }},
    {"MalformedJob",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return JobFile::writeBytes(f, "<!DOCTYPE kivaex><Content><Export><filePath>" + marker->toUtf8() + "</Cont");
     }},
    {"DoctypeInCapitals",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeSinglePass(JobFile(QStringLiteral("KIVAEX")), *marker, f);
     }},
    {"RootJob",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeSinglePass(JobFile(QStringLiteral("kivaex"), QStringLiteral("Job")), *marker, f);
     }},
    {"NoExport",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeSinglePass(JobFile(), QString(), f);
     }},
    {"MissingMarker",
     [](QString const& f, QString* marker) {
         marker->clear();
         return writeSinglePass(JobFile(), f + QStringLiteral("/absent.kmk"), f);
     }},
    {"RandomBytes",
     [](QString const& f, QString* marker) {
         QByteArray noise;
         quint32 state = 2463534242u;
         for (int i = 0; i < 4096; ++i) {
             state ^= state << 13;
             state ^= state >> 17;
             state ^= state << 5;
             noise.append(char(state & 0xff));
         }
         *marker = JobFile::writeBytes(f, noise, QStringLiteral("noise.kmk"));
         return writeSinglePass(JobFile(), *marker, f);
     }},
    {"CutMarker",
     [](QString const& f, QString* marker) {
         const QByteArray whole = SavedMarker::bytes(sevenByTwelve(f));
         *marker = JobFile::writeBytes(f, whole.left(whole.size() * 2 / 3), QStringLiteral("cut.kmk"));
         return writeSinglePass(JobFile(), *marker, f);
     }},
    {"TwoActiveLayers",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f, {true, true});
         return writeSinglePass(JobFile(), *marker, f);
     }},
    {"LayerWidthZero",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f, {true}, 0.0);
         return writeSinglePass(JobFile(), *marker, f);
     }},
    {"TimedWithLimitZero",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeTimedSearch(QStringLiteral("0"), *marker, f);
     }},
    {"TimedWithoutLimit",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeTimedSearch(QString(), *marker, f);
     }},
    {"NeitherFlagAndNothingPlaced",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         JobFile j;
         j.preference(QStringLiteral("PlacementType"), QStringLiteral("2"));
         j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("0"));
         j.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("0"));
         j.markerPath(*marker);
         return j.write(f);
     }},
    {"InterlockBeyondTheMarker",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         JobFile j;
         j.sections(QStringLiteral("1e9"));
         j.section(QStringLiteral("Shirt"), 1, 36, 0);
         j.section(QStringLiteral("Coat"), 2, 36, 0);
         return writeSinglePass(j, *marker, f);
     }},
    {"TimeLimitBeyondTheMaximum", timedSearchOnSevenByTwelve("2147483648"), "its TimeLimit 2147483648 lies outside"},
    // Once read as 60,000 seconds: the search went on for hours.
    {"TimeLimitInfinite", timedSearchOnSevenByTwelve("inf"), "its TimeLimit inf is not a finite number"},
    {"TimeLimitOverflowing", timedSearchOnSevenByTwelve("1e400"), "its TimeLimit 1e400 is not a finite number"},
    // Once read as no number, hence 60,000 seconds: below the doubles' range is 0.
    {"TimeLimitBelowTheDoubles", timedSearchOnSevenByTwelve("1e-400"), "the timed search has no time limit"},
    {"TimeLimitOfFourHundredZerosAndAOne",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeTimedSearch(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1"), *marker,
                                 f);
     },
     "the timed search has no time limit"},
    // Once 3.9 GB, 39 seconds and a line of 400 MB: a path of one entity of 4,000
    // characters referenced 100,000 times.
    {"AnEntityReferencedAHundredThousandTimes",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return JobFile::writeBytes(f, JobFile::expandingJob(4000, 100000));
     },
     "declares entities"},
    // Once 4.98 GB: an attribute list of 1,000 defaults and 10,000 empty elements (55 KB),
    // every element given each default in the stream reader and again in the DOM.
    {"AttributeListDefaultsOnTenThousandElements",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return JobFile::writeBytes(f, JobFile::defaultingJob(1000, 10000));
     },
     "declares attribute lists"},
    // Once 111 s: each attribute of the element compared with every earlier one.
    {"AHundredThousandAttributesOnOneElement",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return JobFile::writeBytes(f, JobFile::crowdedJob(100000, "a%1=\"\""));
     },
     "more than 64 attributes"},
    // 200,000 of them once took 175 s.
    {"AHundredThousandNamespaceDeclarationsOnOneElement",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return JobFile::writeBytes(f, JobFile::crowdedJob(100000, "xmlns:p%1=\"urn:p\""));
     },
     "more than 64 attributes"},
    // A path no file can have: the line quotes a cut of it.
    {"MarkerPathOfAMillionCharacters",
     [](QString const& f, QString* marker) {
         marker->clear();
         return writeSinglePass(JobFile(), f + QLatin1Char('/') + QString(1000000, QLatin1Char('m')), f);
     },
     "not estimated"},
    // Once quoted whole: a job path of 100,000 characters made a line of as many.
    {"JobPathOfAHundredThousandCharacters",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return f + QLatin1Char('/') + QString(100000, QLatin1Char('j')) + QStringLiteral(".xml");
     },
     "not read"},
    // Once read as no interlock: the sections were dropped without a word.
    {"InterlockNotANumber",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeSinglePass(twoSections(QStringLiteral("abc")), *marker, f);
     },
     "its Interlock 'abc' is not a number"},
    // Once searched in full, then lost at the save: the second section would start
    // past the farthest coordinate a marker holds.
    {"InterlockCarryingTheSecondSectionPastTheMarker",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeSinglePass(twoSections(QStringLiteral("999999")), *marker, f);
     },
     "an interlock of 999999 cm"},
    {"InterlockAtTheMarkersBound",
     [](QString const& f, QString* marker) {
         *marker = sevenByTwelve(f);
         return writeTimedSearch(twoSections(QStringLiteral("1000000")), QStringLiteral("600"), *marker, f);
     },
     "an interlock of 1000000 cm"},
    // Once "a marker operation was refused", naming neither the piece nor the reason.
    {"PieceOnOneLine",
     [](QString const& f, QString* marker) {
         SavedMarker m(f, 100.0);
         m.addOutline({{0, 0}, {7, 0}, {7, 12}, {0, 12}}, 1);
         m.addOutline({{0, 0}, {5, 0}, {10, 0}}, 1);
         *marker = m.save();
         return writeSinglePass(JobFile(), *marker, f);
     },
     "piece 2 of size 36 cannot be nested: its outline of 3 points has fewer than three corners"},
    {"PieceWiderThanTheStrip",
     [](QString const& f, QString* marker) {
         SavedMarker m(f, 100.0);
         m.addOutline({{0, 0}, {10, 0}, {10, 150}, {0, 150}}, 1);
         *marker = m.save();
         return writeSinglePass(JobFile(), *marker, f);
     }},
};

// The run ended at 0 with one line that names the job (a long path cut, as a line
// quotes it) and says what the row says.
void expectRefusedInOneLine(TallyraChild::Run const& r, QString const& jobPath, const char* said)
{
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.status, QProcess::NormalExit);
    EXPECT_EQ(r.code, 0);
    ASSERT_EQ(r.errorLines.size(), 1) << r.errorLines.join('|').left(2000).toStdString();
    EXPECT_TRUE(r.errorLines.first().contains(KivSystem::cite(jobPath)))
        << r.errorLines.first().left(2000).toStdString();
    if (said) {
        EXPECT_TRUE(r.errorLines.first().contains(QString::fromLatin1(said)))
            << r.errorLines.first().left(2000).toStdString();
    }
    // Whatever the job holds, the line quotes no more than a cut of it.
    EXPECT_LT(r.errorLines.first().size(), 1000) << r.errorLines.first().left(2000).toStdString();
}

class FailureMatrix : public Acceptance, public ::testing::WithParamInterface<Failure>
{};

TEST_P(FailureMatrix, EndsAtZeroWithOneLineAndTheMarkerUntouched)
{
    QString marker;
    const QString jobPath = GetParam().make(folder(), &marker);
    ASSERT_TRUE(marker.isEmpty() || QFile::exists(marker));
    const QByteArray before = marker.isEmpty() ? QByteArray() : hash(marker);

    expectRefusedInOneLine(run(jobPath), jobPath, GetParam().said);
    if (!marker.isEmpty())
        EXPECT_EQ(hash(marker), before);
    else
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/absent.kmk")));
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureMatrix, ::testing::ValuesIn(kFailures),
                         [](::testing::TestParamInfo<Failure> const& info) { return std::string(info.param.name); });

// A marker path that is a FIFO, a link made here to a device of the system, or a link
// loop: the job is refused with the reason, and the node stays what it was.
TEST_F(Acceptance, MarkerPathsThatAreNoRegularFileAreRefusedAndLeftAlone)
{
    const struct
    {
        const char* name;
        std::function<QString(QString const&)> make;
        const char* said;
    } rows[] = {
        {"Fifo",
         [](QString const& f) {
             const QString path = f + QStringLiteral("/marker.fifo");
             ::mkfifo(QFile::encodeName(path).constData(), 0600);
             return path;
         },
         "it is a FIFO, not a regular file"},
        {"LinkToADevice",
         [](QString const& f) {
             const QString path = f + QStringLiteral("/null.kmk");
             QFile::link(QStringLiteral("/dev/null"), path);
             return path;
         },
         "it is a character device, not a regular file"},
        {"LinkLoop",
         [](QString const& f) {
             QFile::link(f + QStringLiteral("/loop-b.kmk"), f + QStringLiteral("/loop-a.kmk"));
             QFile::link(f + QStringLiteral("/loop-a.kmk"), f + QStringLiteral("/loop-b.kmk"));
             return f + QStringLiteral("/loop-a.kmk");
         },
         "it is a link loop"},
    };
    // What a path is without following it, and where it leads.
    const auto node = [](QString const& path) {
        struct stat status = {};
        const bool there = ::lstat(QFile::encodeName(path).constData(), &status) == 0;
        return std::make_tuple(there, status.st_mode, status.st_ino, status.st_rdev, QFile::symLinkTarget(path));
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        const QString scratch = folder() + QLatin1Char('/') + QLatin1String(row.name);
        ASSERT_TRUE(QDir().mkpath(scratch));
        const QString marker = row.make(scratch);
        const auto markerBefore = node(marker);
        const auto nullBefore = node(QStringLiteral("/dev/null"));
        const QStringList filesBefore = QDir(scratch).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        const QString jobPath = writeSinglePass(JobFile(), marker, folder());

        expectRefusedInOneLine(run(jobPath), jobPath, row.said);
        EXPECT_TRUE(node(marker) == markerBefore);
        EXPECT_TRUE(node(QStringLiteral("/dev/null")) == nullBefore);
        EXPECT_EQ(QDir(scratch).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot), filesBefore);
    }
}

// Neither flag, but groups on the marker: the run goes through and saves them where
// they lay.
TEST_F(Acceptance, NeitherFlagWithPlacedGroupsSavesThemUnmoved)
{
    SavedMarker m(folder(), 100.0);
    KivSystem::CDbPieceObject* piece = m.addOutline({{0, 0}, {7, 0}, {7, 12}, {0, 12}}, 1);
    m.fixture().place(1, 1, piece, 1, LaybookTest::placedAt(3.0, 4.0));
    const QString marker = m.save();
    const n_Banc::t_ReleveMarker before = survey(marker);
    JobFile j;
    j.preference(QStringLiteral("PlacementType"), QStringLiteral("2"));
    j.preference(QStringLiteral("MarkerPiecesInCharte"), QStringLiteral("0"));
    j.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("0"));
    j.markerPath(marker);

    const TallyraChild::Run r = run(j.write(folder()));
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();
    const SavedMarker::Reloaded after = SavedMarker::reload(marker);
    ASSERT_TRUE(after.document);
    const n_Banc::t_VerdictMarker verdict = n_Banc::VerifierMarker(before, after.document->drawing().get());
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 0);
    EXPECT_EQ(after.groups, 1);
}

} // namespace
