/*
 * Checks how a job written as XML becomes job data, settings and log lines. A test writes a job
 * file into a temporary folder, gives its path to an engine and hands the engine to a
 * t_PlacementAutomatique. The one-argument constructor reads the job at once and goes on to the
 * marker; the one taking t_ParEtapes leaves the reading to lireTache. A sound job fills
 * t_DonneesTache and pushes its preferences into the process-wide Globales, while a refused one
 * changes neither and logs one line. Settings and the log catcher must therefore be in place
 * before the reading starts.
 */
#include "estimator/tallyra/PlacementAutomatique.h"

#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/estimator/JobFile.h"
#include "tests/estimator/tallyra/TallyraMarker.h"
#include "tests/support/WarningCatcher.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

using n_Placeur::SectionReference;
using n_Placeur::t_DonneesTache;
using n_Placeur::t_PlacementAutomatique;
using TallyraTest::JobFile;
using TallyraTest::RecordingEngine;
using TallyraTest::SavedMarker;

namespace {

using Globales = KivSystem::CDbMarkerShareGlobales;

// Googletest builds a new fixture for each TEST_F, so no test sees the job files of another. The
// settings live outside the fixture, in a singleton, and have to be reset by hand; a test that
// reads several jobs keeps what the earlier ones pushed unless it resets them itself.
class JobFileTest : public ::testing::Test
{
protected:
    void SetUp() override { Globales::Reset_Instance(); }
    // Resetting afterwards too keeps what the last job pushed from reaching tests of other
    // fixtures in the same process.
    void TearDown() override { Globales::Reset_Instance(); }

    QString write(JobFile const& job) { return job.write(mFolder.path()); }

    // The folder goes with its contents when the fixture is destroyed, so a path returned by
    // write() is good for one test.
    QTemporaryDir mFolder;
};

// Flattens the references into tuples of style, size number, bundle number and rank, in the order
// of the set. Tuples compare member by member, so a wrong rank shows up even where the set itself
// would take two references for the same one.
std::vector<std::tuple<QString, short, short, int>> rows(std::set<SectionReference> const& sections)
{
    std::vector<std::tuple<QString, short, short, int>> result;
    for (SectionReference const& s : sections)
        result.emplace_back(s.nomStyle, s.numeroGrandeur, s.numeroBundle, s.rang);
    return result;
}

// Compares field by field with EXPECT, so one run reports all the fields that differ. A field
// added to t_DonneesTache goes unchecked in this file until it gets a line here. The doubles are
// compared exactly, which holds because both sides come from the same decimal value; note that
// this takes -0.0 and 0.0 as equal.
void expectSameJob(t_DonneesTache const& actual, t_DonneesTache const& expected)
{
    EXPECT_EQ(rows(actual.sections), rows(expected.sections));
    EXPECT_EQ(actual.interlock, expected.interlock);
    EXPECT_EQ(actual.piecesEnStandBy, expected.piecesEnStandBy);
    EXPECT_EQ(actual.piecesDeLaCharte, expected.piecesDeLaCharte);
    EXPECT_EQ(actual.rotationOn, expected.rotationOn);
    EXPECT_EQ(actual.symetrieX, expected.symetrieX);
    EXPECT_EQ(actual.symetrieY, expected.symetrieY);
    EXPECT_EQ(actual.espaceNoOverlap, expected.espaceNoOverlap);
    EXPECT_EQ(actual.placementType, expected.placementType);
    EXPECT_EQ(actual.rotationDegre, expected.rotationDegre);
    EXPECT_EQ(actual.stepDigitalCourbe, expected.stepDigitalCourbe);
    EXPECT_EQ(actual.timeLimit, expected.timeLimit);
    EXPECT_EQ(actual.cheminMarker, expected.cheminMarker);
}

// One row of the table below. The build function fills an empty job, and the expected function
// edits a default t_DonneesTache, so a row states just what differs from the defaults and the
// comparison also proves that the other fields were left alone.
struct ElementCase
{
    char const* name;
    std::function<void(JobFile&)> build;
    std::function<void(t_DonneesTache&)> expected;
};

// Reads one small job per row and compares the whole job data. An element that is present but
// holds no number is not the same as an absent one: TimeLimit "abc" gives 60000, while a job
// without TimeLimit keeps the default of t_DonneesTache.
TEST_F(JobFileTest, ElementsReadIntoTheJobData)
{
    // Writes a section with one of its four fields left out; the style is Coat and the numbers are
    // 7. Without Rang the section still reads as Coat, size 7, bundle 7. The rows that use this
    // capture it by reference, so it has to outlive the table.
    auto const sectionWithout = [](JobFile& job, char const* missing) {
        QDomElement s = job.add(job.sections(), "Section");
        for (char const* tag : {"StyleName", "Rang", "SizeNumber", "BundleNumber"}) {
            if (QString::fromLatin1(tag) != QLatin1String(missing))
                job.add(s, tag, QString::fromLatin1(tag) == QLatin1String("StyleName") ? "Coat" : "7");
        }
    };
    // Integer fields take numbers with a fraction and cut them toward zero: 1.9 gives 1, -0.5
    // gives 0 and -2.7 gives -2. The rotation degree is stricter, since 45.5 leaves it at its
    // default instead of giving 45.
    const std::vector<ElementCase> cases = {
        {"Empty", [](JobFile&) {}, [](t_DonneesTache&) {}},
        {"TimeLimitNumber", [](JobFile& j) { j.preference("TimeLimit", "12.5"); },
         [](t_DonneesTache& d) { d.timeLimit = 12.5; }},
        {"TimeLimitLetters", [](JobFile& j) { j.preference("TimeLimit", "abc"); },
         [](t_DonneesTache& d) { d.timeLimit = 60000.0; }},
        {"TimeLimitEmpty", [](JobFile& j) { j.preference("TimeLimit", QString()); },
         [](t_DonneesTache& d) { d.timeLimit = 60000.0; }},
        {"TimeLimitMissing", [](JobFile& j) { j.preference("PlacementType", "2"); },
         [](t_DonneesTache& d) { d.placementType = 2; }},
        {"PlacementTypeTruncatedUp", [](JobFile& j) { j.preference("PlacementType", "1.9"); },
         [](t_DonneesTache& d) { d.placementType = 1; }},
        {"PlacementTypeTruncatedTowardZero", [](JobFile& j) { j.preference("PlacementType", "-0.5"); },
         [](t_DonneesTache& d) { d.placementType = 0; }},
        {"PlacementTypeNegative", [](JobFile& j) { j.preference("PlacementType", "-2.7"); },
         [](t_DonneesTache& d) { d.placementType = -2; }},
        {"PlacementTypeNotNumber", [](JobFile& j) { j.preference("PlacementType", "one"); },
         [](t_DonneesTache& d) { d.placementType = 0; }},
        {"FlagsAsNumbers",
         [](JobFile& j) {
             // Any number other than zero sets a flag, so 2 and -1 count as much as 1.
             j.preference("MarkerPiecesInStandby", "2");
             j.preference("MarkerPiecesInCharte", "-1");
             j.preference("GLMKRotationOn", "1");
             j.preference("EspaceNoOverlap", "1");
         },
         [](t_DonneesTache& d) {
             d.piecesEnStandBy = d.piecesDeLaCharte = d.rotationOn = d.espaceNoOverlap = true;
         }},
        // A flag is a number: the word reads as not a number, hence false.
        {"FlagAsWord", [](JobFile& j) { j.preference("GLMKRotationOn", "true"); }, [](t_DonneesTache&) {}},
        {"FlagZero", [](JobFile& j) { j.preference("MarkerPiecesInStandby", "0"); }, [](t_DonneesTache&) {}},
        {"RotationDegree45", [](JobFile& j) { j.preference("GLMKRotationDegree", "45"); },
         [](t_DonneesTache& d) { d.rotationDegre = 45; }},
        {"SymmetryXOnly",
         [](JobFile& j) { j.add(j.preference("SymmetryOn", QString()), "X", "1"); },
         [](t_DonneesTache& d) { d.symetrieX = true; }},
        {"SymmetryLaterChildWins",
         [](JobFile& j) {
             // Y is given as 1 and then as 0, with X between them. The last Y stands, and reading
             // it does not disturb the X already read.
             QDomElement s = j.preference("SymmetryOn", QString());
             j.add(s, "Y", "1");
             j.add(s, "X", "1");
             j.add(s, "Y", "0");
         },
         [](t_DonneesTache& d) { d.symetrieX = true; }},
        {"StepDigitalCourbe", [](JobFile& j) { j.preference("StepDigitalCourbe", "0.25"); },
         [](t_DonneesTache& d) { d.stepDigitalCourbe = 0.25; }},
        // A number within its bound that is not written as an integer reads as no
        // integer at all.
        {"RotationDegreeNotWhole", [](JobFile& j) { j.preference("GLMKRotationDegree", "45.5"); },
         [](t_DonneesTache&) {}},
        {"RotationDegreeAtTheEndOfItsRange", [](JobFile& j) { j.preference("GLMKRotationDegree", "-32768"); },
         [](t_DonneesTache& d) { d.rotationDegre = -32768; }},
        {"FlagBeyondAShort", [](JobFile& j) { j.preference("GLMKRotationOn", "70000"); },
         [](t_DonneesTache& d) { d.rotationOn = true; }},
        {"TimeLimitAYearBack", [](JobFile& j) { j.preference("TimeLimit", "-31536000"); },
         [](t_DonneesTache& d) { d.timeLimit = -n_Placeur::k_TempsLimiteMax; }},
        // As an XML editor indents them: the white space around paths and numbers goes.
        {"TextsOfPathsAndNumbersTrimmed",
         [](JobFile& j) {
             j.preference("TimeLimit", "\n      12.5\n    ");
             j.preference("PlacementType", " 1\t");
             j.preference("GLMKRotationDegree", "\n 90\n");
             j.add(j.preference("SymmetryOn", QString()), "Y", "\n        1\n      ");
             j.sections(" 2.5\t");
             QDomElement s = j.add(j.sections(), "Section");
             j.add(s, "StyleName", "Coat");
             // This is the job's one rank, so the 4 comes out as 1 once the ranks are made dense;
             // the expected section below therefore ends in 1.
             j.add(s, "Rang", "\n 4\n ");
             j.add(s, "SizeNumber", "  38 ");
             j.add(s, "BundleNumber", "\r\n1\r\n");
             j.add(j.add(j.root(), "Export"), "filePath", "\n      /markers/skirt.kmk\n    ");
         },
         [](t_DonneesTache& d) {
             d.timeLimit = 12.5;
             d.placementType = 1;
             d.rotationDegre = 90;
             d.symetrieY = true;
             d.interlock = 2.5;
             d.sections = {{"Coat", 38, 1, 1}};
             d.cheminMarker = "/markers/skirt.kmk";
         }},
        {"TagsAreCaseSensitive",
         [](JobFile& j) {
             // Three levels are tried: a preference inside a sound Preferences element, the
             // Preferences element itself, and the path inside Export. None of the misspelt tags
             // may set a value or cause a refusal.
             j.preference("timelimit", "5");
             j.add(j.root(), "preferences");
             j.add(j.add(j.root(), "Export"), "FilePath", "/x");
         },
         [](t_DonneesTache&) {}},
        {"LaterElementOverwrites",
         [](JobFile& j) {
             j.preference("TimeLimit", "5");
             j.preference("TimeLimit", "6");
         },
         [](t_DonneesTache& d) { d.timeLimit = 6.0; }},
        {"SecondPreferencesResetsTheFirst",
         [](JobFile& j) {
             // A further Preferences element starts the preferences over. The time limit 5 and the
             // rotation flag of the first are lost, and the placement type from the second is what
             // remains.
             j.preference("TimeLimit", "5");
             j.preference("GLMKRotationOn", "1");
             j.add(j.root(), "Preferences");
             j.preference("PlacementType", "1");
         },
         [](t_DonneesTache& d) { d.placementType = 1; }},
        {"MarkerPathFirstFilePath",
         [](JobFile& j) {
             // Inside one Export the first filePath wins and later ones are ignored, which is the
             // reverse of the rule for whole Export elements in the next row, where the last one
             // wins.
             QDomElement e = j.add(j.root(), "Export");
             j.add(e, "Other", "/no");
             j.add(e, "filePath", "/first.kmk");
             j.add(e, "filePath", "/second.kmk");
         },
         [](t_DonneesTache& d) { d.cheminMarker = "/first.kmk"; }},
        {"LaterExportOverwrites",
         [](JobFile& j) {
             j.markerPath("/a.kmk");
             j.markerPath("/b.kmk");
         },
         [](t_DonneesTache& d) { d.cheminMarker = "/b.kmk"; }},
        {"SectionsRead",
         [](JobFile& j) {
             // The ranks 4 and 9 keep their order and become 1 and 2, so Shirt ends with rank 1
             // and Coat with rank 2.
             j.sections("2.5");
             j.section("Shirt", 4, 3, 1);
             j.section("Coat", 9, 2, 0);
         },
         [](t_DonneesTache& d) {
             d.interlock = 2.5;
             d.sections = {{"Coat", 2, 0, 2}, {"Shirt", 3, 1, 1}};
         }},
        // The largest numbers a job may give.
        {"InterlockAtTheMarkersBound",
         [](JobFile& j) {
             // The bound itself is accepted; the refusals for values just past it are in the table
             // of bad job files.
             j.sections("-1000000");
             j.section("Shirt", 1, 3, 1);
         },
         [](t_DonneesTache& d) {
             d.interlock = -1000000.0;
             d.sections = {{"Shirt", 3, 1, 1}};
         }},
        {"TimeLimitAtTheMaximum", [](JobFile& j) { j.preference("TimeLimit", "31536000"); },
         [](t_DonneesTache& d) { d.timeLimit = n_Placeur::k_TempsLimiteMax; }},
        {"SectionsWithoutInterlockReadNone",
         [](JobFile& j) {
             // A null string stands for a Sections element without the attribute. Its section is
             // then dropped and the interlock stays at its default, though the job is still read.
             j.sections(QString());
             j.section("Shirt", 1, 3, 1);
         },
         [](t_DonneesTache&) {}},
        {"DuplicateSectionKeepsTheFirst",
         [](JobFile& j) {
             // Two sections of the same style, size and bundle count as one, whatever their ranks,
             // and the one left is renumbered to 1.
             j.section("Shirt", 2, 3, 0);
             j.section("Shirt", 1, 3, 0);
         },
         [](t_DonneesTache& d) { d.sections = {{"Shirt", 3, 0, 1}}; }},
        {"MissingRangIsOne", [&](JobFile& j) { sectionWithout(j, "Rang"); },
         [](t_DonneesTache& d) { d.sections = {{"Coat", 7, 7, 1}}; }},
        {"MissingSizeAndBundleAreZero",
         [&](JobFile& j) {
             // Coat has rank 7 and the text "x" gives Vest a lower one, so the dense ranks are 2
             // for Coat and 1 for Vest. The missing size and bundle numbers read as 0.
             sectionWithout(j, "SizeNumber");
             QDomElement s = j.add(j.sections(), "Section");
             j.add(s, "StyleName", "Vest");
             j.add(s, "Rang", "x");
         },
         [](t_DonneesTache& d) { d.sections = {{"Coat", 0, 7, 2}, {"Vest", 0, 0, 1}}; }},
        {"OtherChildrenOfSectionsIgnored",
         [](JobFile& j) {
             j.add(j.sections(), "section");
             j.section("Shirt", 1, 3, 1);
         },
         [](t_DonneesTache& d) { d.sections = {{"Shirt", 3, 1, 1}}; }},
    };
    for (ElementCase const& row : cases) {
        SCOPED_TRACE(row.name);
        // Building the bridge pushes the row's preferences into the settings, so without this
        // reset they would still be there for the next row.
        Globales::Reset_Instance();
        JobFile job;
        row.build(job);
        n_Placeur::ParvexEngine engine(write(job));
        t_PlacementAutomatique bridge(&engine);
        EXPECT_TRUE(bridge.tacheLue());
        t_DonneesTache expected;
        row.expected(expected);
        expectSameJob(bridge.donneesTache(), expected);
    }
}

// Qt answers "no number" for a decimal below the doubles' range, as for letters: such
// a time limit once took the fallback of 60,000 seconds, and such an interlock refused
// the job. It is the zero of its sign; a text of another form still is no number.
TEST_F(JobFileTest, DecimalsBelowTheDoublesReadAsTheZeroOfTheirSign)
{
    // With 400 zeros after the point the number is 1e-401, far below the smallest double of about
    // 4.94e-324. It has no exponent, so the rows cover both ways of writing a number that is too
    // small.
    const QString zeros(400, QLatin1Char('0'));
    const QString tiny = QStringLiteral("0.") + zeros + QStringLiteral("1");
    // Here the value is a double that carries its sign, so -0.0 and 0.0 are different
    // expectations. The 60000 in the last rows is what a TimeLimit that is no number reads as.
    const struct
    {
        char const* element;
        QString text;
        double value;
    } rows[] = {
        {"TimeLimit", QStringLiteral("1e-400"), 0.0},
        {"TimeLimit", QStringLiteral("-1e-400"), -0.0},
        {"TimeLimit", tiny, 0.0},
        {"TimeLimit", QStringLiteral("-") + tiny, -0.0},
        {"TimeLimit", QStringLiteral("+.1E-400"), 0.0},
        // Half the smallest double and a hair less: the first still rounds up to it.
        {"TimeLimit", QStringLiteral("2.4703282292062328e-324"), 4.9406564584124654e-324},
        {"TimeLimit", QStringLiteral("2.4703282292062327e-324"), 0.0},
        {"Interlock", QStringLiteral("1e-400"), 0.0},
        {"Interlock", QStringLiteral("-1e-400"), -0.0},
        {"Interlock", tiny, 0.0},
        {"Interlock", QStringLiteral("-") + tiny, -0.0},
        {"StepDigitalCourbe", QStringLiteral("-1e-99999999999999999999"), -0.0},
        {"PlacementType", QStringLiteral("1e-400"), 0.0},
        // Not decimals as Qt reads them: no number, as before.
        {"TimeLimit", QStringLiteral("1e-400x"), 60000.0},
        {"TimeLimit", QStringLiteral("0x1p-2000"), 60000.0},
        {"TimeLimit", QStringLiteral("1e-"), 60000.0},
        {"TimeLimit", QStringLiteral("e-400"), 60000.0},
        {"TimeLimit", QStringLiteral(".e-400"), 60000.0},
        {"TimeLimit", QStringLiteral("--1e-400"), 60000.0},
    };
    for (auto const& row : rows) {
        // The trace is cut to 20 characters because the longest text has more than 400.
        SCOPED_TRACE(testing::Message() << row.element << " " << row.text.left(20).toStdString());
        Globales::Reset_Instance();
        JobFile job;
        // Interlock is an attribute of Sections and not a preference, so it needs its own way into
        // the job. The section is there so that the interlock has something to apply to.
        if (QLatin1String(row.element) == QLatin1String("Interlock")) {
            job.sections(row.text);
            job.section("Shirt", 1, 3, 1);
        } else {
            job.preference(row.element, row.text);
        }
        KivTest::WarningCatcher log;
        n_Placeur::ParvexEngine engine(write(job));
        // With this constructor the job is read by the lireTache call below, whose result can then
        // be asserted. The test stops after the reading and needs no marker.
        t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
        ASSERT_TRUE(bridge.lireTache()) << log.lines().join('|').toStdString();
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
        t_DonneesTache const& lu = bridge.donneesTache();
        const QString element = QLatin1String(row.element);
        // Picks the field that the row's element was read into. PlacementType is an integer and
        // has no negative zero, so its row expects a plain 0.0.
        const double value = element == QLatin1String("TimeLimit")     ? lu.timeLimit
                             : element == QLatin1String("Interlock")    ? lu.interlock
                             : element == QLatin1String("PlacementType") ? double(lu.placementType)
                                                                         : lu.stepDigitalCourbe;
        EXPECT_EQ(value, row.value);
        // Equality alone cannot tell the zeros apart, since -0.0 == 0.0 is true; the sign bit can.
        EXPECT_EQ(std::signbit(value), std::signbit(row.value));
    }
}

// The preferences that placement reads from the settings reach them; the time
// limit and the type stay the job's.
TEST_F(JobFileTest, PreferencesPushedIntoTheSettings)
{
    JobFile job;
    job.preference("TimeLimit", "30");
    job.preference("PlacementType", "1");
    job.preference("GLMKRotationDegree", "45");
    job.preference("GLMKRotationOn", "1");
    job.add(job.preference("SymmetryOn", QString()), "X", "1");
    job.preference("StepDigitalCourbe", "0.5");
    job.preference("EspaceNoOverlap", "3");
    Globales* globales = Globales::instance();
    // Set before the bridge exists, because its constructor already pushes the preferences. Y
    // starts as true so that the false found afterwards must come from the job.
    globales->setSymOnY(true);
    n_Placeur::ParvexEngine engine(write(job));
    t_PlacementAutomatique bridge(&engine);

    EXPECT_EQ(globales->getGLMKRotationDegre(), 45);
    EXPECT_TRUE(globales->getGLMKRotationOn());
    EXPECT_TRUE(globales->getSymOnX());
    // Only "X" was given, and both setters ran.
    EXPECT_FALSE(globales->getSymOnY());
    EXPECT_EQ(globales->getStepDigitalCourbe(), 0.5);
    // The job holds this element as a flag, so the 3 that was written arrives in the settings as
    // 1.0.
    EXPECT_EQ(globales->getEspaceNoOverlap(), 1.0);
}

// A job refused for its numbers has pushed none of its preferences.
TEST_F(JobFileTest, ARefusedJobLeavesTheSettingsAlone)
{
    JobFile job;
    job.preference("GLMKRotationDegree", "45");
    job.preference("GLMKRotationOn", "1");
    job.add(job.preference("SymmetryOn", QString()), "X", "1");
    job.preference("StepDigitalCourbe", "0.5");
    job.preference("EspaceNoOverlap", "1");
    // The limit of 1e12 lies beyond the 31536000 s allowed and stands last in the job. By the time
    // it is reached the other preferences have been read, so a reader that pushed them one by one
    // would already have changed the settings.
    job.preference("TimeLimit", "1e12");
    Globales* globales = Globales::instance();
    // These start values differ from the job's 45 and 0.5, so that a push would show in the
    // comparison.
    globales->setGLMKRotationDegre(90);
    globales->setSymOnY(true);
    globales->setStepDigitalCourbe(0.7);
    // Gathers the six settings that a job can push, so that one comparison covers them. A setting
    // added to the push has to be added here too.
    const auto settings = [globales] {
        return std::make_tuple(globales->getGLMKRotationDegre(), globales->getGLMKRotationOn(), globales->getSymOnX(),
                               globales->getSymOnY(), globales->getStepDigitalCourbe(),
                               globales->getEspaceNoOverlap());
    };
    const auto before = settings();
    n_Placeur::ParvexEngine engine(write(job));
    KivTest::WarningCatcher warnings;
    t_PlacementAutomatique bridge(&engine);

    EXPECT_FALSE(bridge.tacheLue());
    EXPECT_TRUE(settings() == before);
}

// Gives the six settings values of their own and then reads a job holding nothing but a time
// limit. EspaceNoOverlap shows best that no setter ran: a pushed flag could leave 0.0 or 1.0, but
// not the 2.0 still found.
TEST_F(JobFileTest, AbsentPreferencesLeaveTheSettingsAlone)
{
    JobFile job;
    job.preference("TimeLimit", "30");
    Globales* globales = Globales::instance();
    globales->setGLMKRotationDegre(90);
    globales->setGLMKRotationOn(true);
    globales->setSymOnX(true);
    globales->setSymOnY(true);
    globales->setStepDigitalCourbe(0.7);
    globales->setEspaceNoOverlap(2.0);
    n_Placeur::ParvexEngine engine(write(job));
    t_PlacementAutomatique bridge(&engine);

    EXPECT_EQ(globales->getGLMKRotationDegre(), 90);
    EXPECT_TRUE(globales->getGLMKRotationOn());
    EXPECT_TRUE(globales->getSymOnX());
    EXPECT_TRUE(globales->getSymOnY());
    EXPECT_EQ(globales->getStepDigitalCourbe(), 0.7);
    EXPECT_EQ(globales->getEspaceNoOverlap(), 2.0);
}

// One job file that is refused, or read without giving a job. The reason is a part of the single
// warning line that is expected, not the whole of it.
struct FailureCase
{
    char const* name;
    // Writes the file into the folder and returns its path.
    std::function<QString(QString const&)> write;
    // Empty when the job is read without a complaint.
    QString reason;
};

// Writes the bytes as they are, which allows content that is not well-formed. The name is fixed
// and opening for writing truncates, so each call replaces the file of the one before. The file is
// flushed and closed when the function returns, before its path is read.
QString rawFile(QString const& folder, QByteArray const& content)
{
    const QString path = folder + QStringLiteral("/raw.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

// A job of `size` bytes whose Preferences hold the unit repeated, then spaces.
QByteArray filledJob(qint64 size, QByteArray const& unit)
{
    const QByteArray head = "<!DOCTYPE kivaex>\n<Content><Preferences>";
    const QByteArray tail = "</Preferences></Content>\n";
    // The head is 40 bytes and the tail 25. For a size of 2097152 that leaves 2097087 bytes, so a
    // unit of 9 bytes fits 233009 times and 6 spaces make up the rest. The size therefore comes
    // out exact, as rows right at the byte bound need; it cannot be met below 65 bytes.
    const qint64 room = size - head.size() - tail.size();
    return head + unit.repeated(int(room / unit.size())) + QByteArray(int(room % unit.size()), ' ') + tail;
}

// Job builders for the rows below: one element with the text given, in a job that
// is sound otherwise.
std::function<void(JobFile&)> preference(char const* tag, char const* text)
{
    // The lambda keeps the two pointers and not the characters, so the arguments must outlive it.
    // The string literals passed in this file do.
    return [tag, text](JobFile& job) { job.preference(tag, text); };
}

// Two sections follow, so a bad interlock would have something to lose if it were passed over. An
// empty text still writes the attribute, unlike the null string used elsewhere in this file for a
// missing one.
std::function<void(JobFile&)> sectionsWith(char const* interlock)
{
    return [interlock](JobFile& job) {
        job.sections(interlock);
        job.section("Shirt", 1, 3, 0);
        job.section("Shirt", 2, 4, 0);
    };
}

// Puts the text into one field of a section and sound values into the other three, so that a
// refusal can come from that field alone. A tag that matches none of the four would leave the
// section sound and the text unused.
std::function<void(JobFile&)> sectionWith(char const* tag, QString const& text)
{
    return [tag, text](JobFile& job) {
        QDomElement section = job.add(job.sections(), "Section");
        for (char const* field : {"StyleName", "Rang", "SizeNumber", "BundleNumber"}) {
            if (QLatin1String(field) == QLatin1String(tag))
                job.add(section, field, text);
            else
                job.add(section, field, QLatin1String(field) == QLatin1String("StyleName") ? "Shirt" : "1");
        }
    };
}

// Surrounds the element under test with a sound time limit, placement type and marker path, so
// that the bad number is the first thing wrong with the job. When the element is itself a
// TimeLimit or PlacementType, it comes as a second one after the sound one.
std::function<QString(QString const&)> numberIn(std::function<void(JobFile&)> build)
{
    return [build](QString const& folder) {
        JobFile job;
        job.preference("TimeLimit", "10");
        job.preference("PlacementType", "2");
        build(job);
        job.markerPath("/m.kmk");
        return job.write(folder);
    };
}

// Runs job files that must give no job data. Whatever the cause, the data stay at their defaults,
// one group is left to place and one line is logged. That line comes from the reader for a refused
// file, and from the marker check for a file that reads well but holds no job.
TEST_F(JobFileTest, BadJobFilesBuildNoJobData)
{
    // A complete job apart from the document type and root element given, so the rows using it
    // differ from a sound job in that one name.
    auto const fullJob = [](QString const& doctype, QString const& root) {
        JobFile job(doctype, root);
        job.preference("TimeLimit", "30");
        job.section("Shirt", 1, 3, 1);
        job.markerPath("/m.kmk");
        return job;
    };
    const std::vector<FailureCase> cases = {
        {"NoFile", [](QString const& folder) { return folder + "/missing.xml"; }, "missing.xml"},
        {"Malformed",
         [](QString const& folder) {
             return rawFile(folder, "<!DOCTYPE kivaex>\n<Content><Preferences></Content>\n");
         },
         "line 2"},
        {"NestedTooDeep",
         [](QString const& folder) {
             // The elements are properly closed, so the depth of 100 is the one thing that can
             // refuse this document.
             QByteArray content = "<!DOCTYPE kivaex>\n<Content>";
             for (int i = 0; i < 100; ++i)
                 content += "<Preferences>";
             for (int i = 0; i < 100; ++i)
                 content += "</Preferences>";
             content += "</Content>\n";
             return rawFile(folder, content);
         },
         "nested deeper"},
        // No job declares an entity. One declared 4,000 characters long and referenced
        // 10,000 times from the path once cost 423 MB and printed a line of 40 MB.
        {"AnEntityReferencedTenThousandTimes",
         [](QString const& folder) { return rawFile(folder, JobFile::expandingJob(4000, 10000)); },
         "The document type declares entities, which are not accepted. at line 1 column 4034"},
        {"AnEntityNeverReferenced",
         [](QString const& folder) {
             return rawFile(folder, "<!DOCTYPE kivaex [<!ENTITY e \"x\">]>\n<Content/>\n");
         },
         "declares entities"},
        {"AParameterEntity",
         [](QString const& folder) {
             // The parameter entity holds the declaration of a second entity, which the path then
             // refers to. The expected reason names the declaration and not an unknown reference.
             return rawFile(folder, "<!DOCTYPE kivaex [<!ENTITY % e \"<!ENTITY f 'x'>\"> %e;]>\n"
                                    "<Content><Export><filePath>&f;</filePath></Export></Content>\n");
         },
         "declares entities"},
        {"AnExternalEntity",
         [](QString const& folder) {
             return rawFile(folder, "<!DOCTYPE kivaex [<!ENTITY e SYSTEM \"/etc/hostname\">]>\n"
                                    "<Content><Export><filePath>&e;</filePath></Export></Content>\n");
         },
         "declares entities"},
        // No job declares anything in a document type: Qt gives every element each
        // default of an attribute list anew, in its stream reader and again in the DOM
        // (1,000 defaults on 10,000 empty elements, 55 KB, once took 5 GB).
        {"AttributeListDefaultsOnEmptyElements",
         [](QString const& folder) { return rawFile(folder, JobFile::defaultingJob(100, 1000)); },
         "The document type declares attribute lists, which are not accepted."},
        // Qt compares each attribute of an element with every earlier one: 100,000 on
        // one element once took 111 s, namespace declarations as much.
        {"TwentyThousandAttributesOnOneElement",
         [](QString const& folder) { return rawFile(folder, JobFile::crowdedJob(20000, "a%1=\"\"")); },
         "An element carries more than 64 attributes and namespace declarations. at line 2 column"},
        {"TwentyThousandNamespaceDeclarationsOnOneElement",
         [](QString const& folder) { return rawFile(folder, JobFile::crowdedJob(20000, "xmlns:p%1=\"urn:p\"")); },
         "An element carries more than 64 attributes and namespace declarations. at line 2 column"},
        // A job needs a few kilobytes; one of 16 MiB of empty elements once took 1.2 GB.
        {"PaddedToTheBound",
         [](QString const& folder) { return rawFile(folder, filledJob(n_Placeur::k_OctetsMaxTache, " ")); },
         QString()},
        // The DOM gives every element with attributes a table of its own: a job of
        // these at its byte bound once took 595 MB and several seconds.
        {"ElementsOfOneAttributeToTheBound",
         [](QString const& folder) { return rawFile(folder, filledJob(n_Placeur::k_OctetsMaxTache, "<x a=\"\"/>")); },
         "The document holds more than 65536 elements, attributes and other nodes. at line 2 column 294926"},
        {"EmptyElementsPastTheBound",
         [](QString const& folder) { return rawFile(folder, filledJob(4 * 1024 * 1024, "<a/>")); },
         "it is larger than 2097152 bytes"},
        // Its name is quoted in the line, cut (Qt reads names of some 4,000 characters).
        {"ADoctypeNamedAtLength",
         [](QString const& folder) {
             return rawFile(folder, "<!DOCTYPE " + QByteArray(4000, 'k') + ">\n<Content/>\n");
         },
         "is not kivaex"},
        {"DoctypeCase", [&](QString const& folder) { return fullJob("KIVAEX", "Content").write(folder); },
         "KIVAEX"},
        {"NoDoctype",
         [](QString const& folder) { return rawFile(folder, "<Content><Export><filePath>/m</filePath></Export></Content>"); },
         "document type"},
        // Well read, but nothing in it is a job.
        {"OtherRoot", [&](QString const& folder) { return fullJob("kivaex", "Job").write(folder); }, QString()},
        // Only a regular file is read: a folder, a FIFO that would block the open for
        // ever, a device that would be read until memory runs out.
        {"Folder",
         [](QString const& folder) {
             QDir(folder).mkdir("folder.xml");
             return folder + "/folder.xml";
         },
         "not a regular file"},
        {"Fifo",
         [](QString const& folder) {
             const QString path = folder + "/job.fifo";
             ::mkfifo(QFile::encodeName(path).constData(), 0600);
             return path;
         },
         "not a regular file"},
        {"EndlessDevice", [](QString const&) { return QStringLiteral("/dev/zero"); }, "not a regular file"},
        {"LargerThanAJobMayBe",
         [](QString const& folder) {
             // Resizing gives the file its length without any job text in it. The expected reason
             // is the size and not a parse error, so the size has to be judged before the content.
             // A job of exactly the bound is accepted in an earlier row.
             QFile file(folder + "/huge.xml");
             file.open(QIODevice::WriteOnly);
             file.resize(n_Placeur::k_OctetsMaxTache + 1);
             return file.fileName();
         },
         "larger than"},
        // A job named through links that never end.
        {"LinkLoop",
         [](QString const& folder) {
             // The first argument of QFile::link is the target and the second the link to create.
             // Thus loop-a points to loop-b, which does not exist yet, and the next call makes
             // loop-b point back to loop-a.
             QFile::link(folder + "/loop-b.xml", folder + "/loop-a.xml");
             QFile::link(folder + "/loop-a.xml", folder + "/loop-b.xml");
             return folder + "/loop-a.xml";
         },
         "it is a link loop"},
        // Numbers a marker cannot hold; the values as the job wrote them, in full.
        {"InterlockBeyondTheMarker",
         [](QString const& folder) {
             // The rotation flag and the interlock come before the sections, so the job is refused
             // although its two sections and its path are sound.
             JobFile job;
             job.preference("GLMKRotationOn", "1");
             job.sections("1e9");
             job.section("Shirt", 1, 3, 0);
             job.section("Shirt", 2, 4, 0);
             job.markerPath("/m.kmk");
             return job.write(folder);
         },
         "its Interlock 1e9 lies outside -1000000 to 1000000 cm"},
        {"InterlockBeyondTheMarkerBackwards", numberIn(sectionsWith("-1000000.5")),
         "its Interlock -1000000.5 lies outside -1000000 to 1000000 cm"},
        {"InterlockJustBeyondTheMarker", numberIn(sectionsWith("1000001")),
         "its Interlock 1000001 lies outside -1000000 to 1000000 cm"},
        {"TimeLimitBeyondTheMaximum",
         [](QString const& folder) {
             JobFile job;
             job.preference("PlacementType", "1");
             job.preference("TimeLimit", "2147483648");
             job.markerPath("/m.kmk");
             return job.write(folder);
         },
         "its TimeLimit 2147483648 lies outside -31536000 to 31536000 s"},
        {"TimeLimitBeyondAYearBack", numberIn(preference("TimeLimit", "-31536001")),
         "its TimeLimit -31536001 lies outside -31536000 to 31536000 s"},
        // Once read as the fallback of a text that is no number.
        {"TimeLimitInfinite", numberIn(preference("TimeLimit", "inf")), "its TimeLimit inf is not a finite number"},
        {"TimeLimitOverflow", numberIn(preference("TimeLimit", "1e999")), "its TimeLimit 1e999 is not a finite number"},
        {"TimeLimitInfinityInWords", numberIn(preference("TimeLimit", "Infinity")),
         "its TimeLimit Infinity is not a finite number"},
        {"StepDigitalCourbeNan", numberIn(preference("StepDigitalCourbe", "nan")),
         "its StepDigitalCourbe nan is not a finite number"},
        {"StepDigitalCourbeNegativeNan", numberIn(preference("StepDigitalCourbe", "-nan")),
         "its StepDigitalCourbe -nan is not a finite number"},
        {"StepDigitalCourbeBeyondTheMarker", numberIn(preference("StepDigitalCourbe", "1000000.5")),
         "its StepDigitalCourbe 1000000.5 lies outside -1000000 to 1000000 cm"},
        // Integers beyond the type that holds them.
        {"PlacementTypeBeyondInt", numberIn(preference("PlacementType", "3e10")),
         "its PlacementType 3e10 lies outside -2147483648 to 2147483647"},
        {"RotationDegreeBeyondShort", numberIn(preference("GLMKRotationDegree", "70000")),
         "its GLMKRotationDegree 70000 lies outside -32768 to 32767"},
        {"FlagBeyondInt", numberIn(preference("MarkerPiecesInStandby", "2147483648")),
         "its MarkerPiecesInStandby 2147483648 lies outside -2147483648 to 2147483647"},
        {"RangBeyondInt", numberIn(sectionWith("Rang", "99999999999999999999")),
         "its Rang 99999999999999999999 lies outside -2147483648 to 2147483647"},
        {"SizeNumberBeyondShort", numberIn(sectionWith("SizeNumber", "-32769")),
         "its SizeNumber -32769 lies outside -32768 to 32767"},
        {"BundleNumberBeyondShort", numberIn(sectionWith("BundleNumber", "40000")),
         "its BundleNumber 40000 lies outside -32768 to 32767"},
        // An interlock that is there but no number: the sections would be dropped.
        {"InterlockWord", numberIn(sectionsWith("wide")), "its Interlock 'wide' is not a number"},
        {"InterlockLetters", numberIn(sectionsWith("abc")), "its Interlock 'abc' is not a number"},
        {"InterlockEmpty", numberIn(sectionsWith("")), "its Interlock '' is not a number"},
        {"InterlockInfinite", numberIn(sectionsWith("inf")), "its Interlock inf is not a finite number"},
        {"InterlockNan", numberIn(sectionsWith("nan")), "its Interlock nan is not a finite number"},
    };
    for (FailureCase const& row : cases) {
        SCOPED_TRACE(row.name);
        Globales::Reset_Instance();
        const QString path = row.write(mFolder.path());
        // Has to exist before the bridge, because the warning is logged while the bridge is being
        // built.
        KivTest::WarningCatcher warnings;
        n_Placeur::ParvexEngine engine(path);
        t_PlacementAutomatique bridge(&engine);
        expectSameJob(bridge.donneesTache(), t_DonneesTache());
        // A job without sections still has one group to place, and so does a refused one.
        EXPECT_EQ(bridge.groupesAPlacer().size(), 1u);
        // Two rows have no reason: the job of spaces filled up to the byte bound, and the one with
        // another root element. Both are sound as XML, so tacheLue is true, and the missing marker
        // path then stops the run.
        if (row.reason.isEmpty()) {
            EXPECT_TRUE(bridge.tacheLue());
            // The run then ends at the marker check, which says so once.
            ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').toStdString();
            EXPECT_TRUE(warnings.lines().front().contains(QStringLiteral("it names no marker")));
            EXPECT_EQ(bridge.moteur(), nullptr);
        } else {
            EXPECT_FALSE(bridge.tacheLue());
            // An assertion, since front() below needs a line to be there. The message is cut
            // because some rows could put very long text into it.
            ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').left(2000).toStdString();
            EXPECT_TRUE(warnings.lines().front().contains(path));
            EXPECT_TRUE(warnings.lines().front().contains(row.reason))
                << warnings.lines().front().left(2000).toStdString();
            // Whatever the job holds, its line quotes no more than a cut of it.
            EXPECT_LT(warnings.lines().front().size(), 1000) << warnings.lines().front().left(2000).toStdString();
        }
    }
}

// Streams the whole settings object into bytes, so a comparison of two records covers what its
// stream operator writes without naming the fields one by one.
QByteArray settingsRecord()
{
    return LaybookTest::recordBytes([](QDataStream& stream) { stream << *Globales::instance(); });
}

// Every number a job gives, each in a job that is sound otherwise, that names a marker
// which could be estimated, and that pushes preferences before the number comes.
TEST_F(JobFileTest, NumbersThatAreNotFiniteOrOverflowRefuseTheJobAtOnce)
{
    // The marker is really saved to disk, so that a refused job cannot be put down to a missing
    // marker, and so that there is a file whose bytes can be compared at the end.
    SavedMarker marker(mFolder.path());
    marker.waiting(2);
    const QString markerPath = marker.save();
    const QByteArray markerBytes = SavedMarker::bytes(markerPath);
    // If the file could not be read, two empty arrays would compare equal later and prove nothing.
    ASSERT_FALSE(markerBytes.isEmpty());

    // Returns a function that writes a sound section first and then a second one with the text in
    // the given field. The number at fault is thus met after a section has already been read.
    const auto inSection = [](char const* tag) {
        return [tag](JobFile& job, QString const& text) {
            job.sections("2.5");
            job.section("Shirt", 1, 36, 1);
            sectionWith(tag, text)(job);
        };
    };
    const auto preferenceAt = [](char const* tag) {
        return [tag](JobFile& job, QString const& text) { job.preference(tag, text); };
    };
    const auto symmetry = [](char const* axis) {
        return [axis](JobFile& job, QString const& text) {
            QDomElement s = job.preference("SymmetryOn", QString());
            job.add(s, axis, text);
        };
    };
    // The element text is more than a label for the trace: the expected message is built from it
    // as "its SymmetryOn/X inf is not a finite number", so it must match the name the log line
    // uses.
    const struct
    {
        char const* element;
        std::function<void(JobFile&, QString const&)> put;
    } elements[] = {
        {"TimeLimit", preferenceAt("TimeLimit")},
        {"PlacementType", preferenceAt("PlacementType")},
        {"MarkerPiecesInStandby", preferenceAt("MarkerPiecesInStandby")},
        {"MarkerPiecesInCharte", preferenceAt("MarkerPiecesInCharte")},
        {"GLMKRotationDegree", preferenceAt("GLMKRotationDegree")},
        {"GLMKRotationOn", preferenceAt("GLMKRotationOn")},
        {"SymmetryOn/X", symmetry("X")},
        {"SymmetryOn/Y", symmetry("Y")},
        {"StepDigitalCourbe", preferenceAt("StepDigitalCourbe")},
        {"EspaceNoOverlap", preferenceAt("EspaceNoOverlap")},
        {"Interlock",
         [](JobFile& job, QString const& text) {
             job.sections(text);
             job.section("Shirt", 1, 36, 1);
         }},
        {"Rang", inSection("Rang")},
        {"SizeNumber", inSection("SizeNumber")},
        {"BundleNumber", inSection("BundleNumber")},
    };
    for (auto const& element : elements) {
        // With 14 elements this makes 84 jobs. 1e400 and -1e400 are written as decimals but
        // overflow a double to infinity, so they expect the same message as inf.
        for (char const* value : {"inf", "-inf", "nan", "1e400", "-1e400", "1e300"}) {
            SCOPED_TRACE(testing::Message() << element.element << " " << value);
            Globales::Reset_Instance();
            // The job below asks for 90 and 0.5, so 45 and 0.3 would be overwritten, and the
            // record changed, if a refused job still pushed its preferences.
            Globales::instance()->setGLMKRotationDegre(45);
            Globales::instance()->setStepDigitalCourbe(0.3);
            const QByteArray settingsBefore = settingsRecord();
            JobFile job;
            job.preference("TimeLimit", "10");
            job.preference("PlacementType", "1");
            job.preference("MarkerPiecesInCharte", "1");
            job.preference("GLMKRotationOn", "1");
            job.preference("GLMKRotationDegree", "90");
            job.add(job.preference("SymmetryOn", QString()), "X", "1");
            job.preference("StepDigitalCourbe", "0.5");
            job.preference("EspaceNoOverlap", "1");
            // Comes after the sound preferences, so these have been read when the bad number turns
            // up. For a preference already given above, this adds a second element with the bad
            // value.
            element.put(job, QString::fromLatin1(value));
            job.markerPath(markerPath);
            const QString jobPath = write(job);

            RecordingEngine engine(jobPath);
            KivTest::WarningCatcher log;
            QElapsedTimer clock;
            clock.start();
            {
                // The braces end the bridge before the checks, so the time, the marker's bytes and
                // the settings also cover what its destructor does.
                t_PlacementAutomatique bridge(&engine);
                EXPECT_FALSE(bridge.tacheLue());
                EXPECT_EQ(bridge.moteur(), nullptr);
            }
            // The job allows a search of 10 s. Less than one second, together with no
            // initialisation of the engine, shows that the refusal came before any search.
            EXPECT_LT(clock.elapsed(), 1000);
            EXPECT_EQ(engine.initialisations, 0);
            ASSERT_EQ(log.lines().size(), 1) << log.lines().join('|').toStdString();
            const QString line = log.lines().front();
            EXPECT_TRUE(line.contains(jobPath)) << line.toStdString();
            // 1e300 is a finite double, beyond every bound a job's number has.
            const QString why = QLatin1String(value) == QLatin1String("1e300")
                ? QStringLiteral("lies outside")
                : QStringLiteral("is not a finite number");
            EXPECT_TRUE(line.contains(QStringLiteral("its %1 %2 %3").arg(element.element, value, why)))
                << line.toStdString();
            EXPECT_EQ(SavedMarker::bytes(markerPath), markerBytes);
            EXPECT_EQ(settingsRecord(), settingsBefore);
        }
    }
}

// Without its interlock a "Sections" element gives no section: the job runs as one
// without sections and says once that they were left out.
TEST_F(JobFileTest, SectionsWithoutAnInterlockAreLeftOutWithOneLine)
{
    const struct
    {
        // The count in the message is the number of Section elements lost. With no section nothing
        // is lost, so the last row expects silence although its Sections element has no interlock
        // either.
        char const* name;
        int sections;
        char const* said; // null: nothing said
    } rows[] = {
        {"TwoSections", 2,
         "read without sections: its Sections element has no Interlock (Section elements left out: 2)"},
        {"OneSection", 1,
         "read without sections: its Sections element has no Interlock (Section elements left out: 1)"},
        {"NoSection", 0, nullptr},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(row.name);
        JobFile job;
        job.preference("TimeLimit", "10");
        job.sections(QString());
        for (int i = 0; i < row.sections; ++i)
            job.section("Shirt", i + 1, short(36 + i), 0);
        const QString jobPath = write(job);
        n_Placeur::ParvexEngine engine(jobPath);
        t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
        // Set up after the bridge but in time, because with this constructor the job is read in
        // lireTache.
        KivTest::WarningCatcher log;
        ASSERT_TRUE(bridge.lireTache());
        // Apart from the time limit the data must equal the defaults, which shows that neither an
        // interlock nor a section was kept.
        t_DonneesTache expected;
        expected.timeLimit = 10.0;
        expectSameJob(bridge.donneesTache(), expected);
        EXPECT_EQ(bridge.groupesAPlacer().size(), 1u);
        if (row.said) {
            ASSERT_EQ(log.lines().size(), 1) << log.lines().join('|').toStdString();
            EXPECT_TRUE(log.lines().front().contains(jobPath)) << log.lines().front().toStdString();
            EXPECT_TRUE(log.lines().front().contains(QString::fromLatin1(row.said)))
                << log.lines().front().toStdString();
        } else {
            EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
        }
    }
}

// A job as an XML editor writes it, every text on lines of its own and indented,
// names its marker.
TEST_F(JobFileTest, APrettyPrintedJobFindsItsMarker)
{
    SavedMarker marker(mFolder.path());
    marker.waiting(2);
    const QString markerPath = marker.save();
    // The interlock is spread over lines too. XML turns line breaks inside an attribute value into
    // spaces, and the spaces around the 3 still have to be trimmed. The style name is written
    // without white space, so this test says nothing about trimming it.
    const QByteArray text = "<?xml version=\"1.0\"?>\n<!DOCTYPE kivaex>\n<Content>\n  <Preferences>\n"
                            "    <TimeLimit>\n      10\n    </TimeLimit>\n"
                            "    <PlacementType>\n      2\n    </PlacementType>\n"
                            "    <MarkerPiecesInCharte>\n\t1\n    </MarkerPiecesInCharte>\n"
                            "  </Preferences>\n  <Sections Interlock=\"\n   3\n  \">\n    <Section>\n"
                            "      <StyleName>Shirt</StyleName>\n      <Rang>\n 1\n</Rang>\n"
                            "      <SizeNumber>\n 36 </SizeNumber>\n      <BundleNumber> 0\n</BundleNumber>\n"
                            "    </Section>\n  </Sections>\n  <Export>\n    <filePath>\n      "
                            + QFile::encodeName(markerPath) + "\n    </filePath>\n  </Export>\n</Content>\n";
    RecordingEngine engine(JobFile::writeBytes(mFolder.path(), text));
    KivTest::WarningCatcher log;
    t_PlacementAutomatique bridge(&engine);
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
    EXPECT_EQ(bridge.donneesTache().cheminMarker, markerPath);
    EXPECT_EQ(bridge.donneesTache().timeLimit, 10.0);
    EXPECT_EQ(bridge.donneesTache().interlock, 3.0);
    const std::vector<std::tuple<QString, short, short, int>> sections = {{"Shirt", 36, 0, 1}};
    EXPECT_EQ(rows(bridge.donneesTache().sections), sections);
    // An engine and one initialisation show that the path was not just read but led to the marker,
    // unlike the refused jobs, which end with no engine.
    ASSERT_NE(bridge.moteur(), nullptr);
    EXPECT_EQ(engine.initialisations, 1);
}

// The entities XML predefines and character references need no declaration: a path
// written with them reads as before.
TEST_F(JobFileTest, PredefinedEntitiesAndCharacterReferencesAreRead)
{
    // The references &#50; and &#x2E; are the characters 2 and the point, so the interlock reads
    // as 2.5. In the path &#233; is the accented e and &#x42; the letter B. No entity is declared
    // here, so the refusal of declarations must not touch this job.
    const QByteArray text = "<!DOCTYPE kivaex>\n<Content><Sections Interlock=\"&#50;&#x2E;5\"/><Export><filePath>"
                            "/m/&amp;&lt;&gt;&apos;&quot;&#233;&#x42;.kmk</filePath></Export></Content>\n";
    n_Placeur::ParvexEngine engine(JobFile::writeBytes(mFolder.path(), text));
    KivTest::WarningCatcher log;
    t_PlacementAutomatique bridge(&engine, t_PlacementAutomatique::t_ParEtapes());
    ASSERT_TRUE(bridge.lireTache()) << log.lines().join('|').toStdString();
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('|').toStdString();
    EXPECT_EQ(bridge.donneesTache().cheminMarker, QStringLiteral("/m/&<>'\"\u00e9B.kmk"));
    EXPECT_EQ(bridge.donneesTache().interlock, 2.5);
}

// The rank at index i goes to the section of size number i + 1, so the set's order by size is also
// the order of the list. The sections member is the number of groups expected, which is 1 even
// when no section is given.
struct RankCase
{
    char const* name;
    std::vector<int> ranks;
    int sections;
    // The ranks the references end with, in the set's order (by size number here).
    std::vector<int> renumbered;
};

// The engine finds a section by rank less one: the ranks are made dense.
TEST_F(JobFileTest, SectionRanksRenumberedDensely)
{
    // Equal ranks share a number and gaps close: 0, 5 and -3 sort as -3, 0, 5 and become 2, 3 and
    // 1. The rank 65537 is 65536 + 1, so its low 16 bits equal those of 1, and the two count as
    // one section.
    const std::vector<RankCase> cases = {
        {"None", {}, 1, {}},
        {"OneOneTwo", {1, 1, 2}, 2, {1, 1, 2}},
        {"SameLow16Bits", {1, 65537}, 1, {1, 1}},
        {"NegativeAndZero", {0, 5, -3}, 3, {2, 3, 1}},
        {"Gaps", {10, 30, 20}, 3, {1, 3, 2}},
    };
    for (RankCase const& row : cases) {
        SCOPED_TRACE(row.name);
        JobFile job;
        for (std::size_t i = 0; i < row.ranks.size(); ++i)
            job.section("Shirt", row.ranks[i], short(i + 1), 0);
        n_Placeur::ParvexEngine engine(write(job));
        t_PlacementAutomatique bridge(&engine);
        EXPECT_EQ(t_PlacementAutomatique::AvoirNombreSections(bridge.donneesTache().sections), row.sections);
        EXPECT_EQ(bridge.groupesAPlacer().size(), std::size_t(row.sections));
        std::vector<int> ranks;
        for (SectionReference const& s : bridge.donneesTache().sections)
            ranks.push_back(s.rang);
        EXPECT_EQ(ranks, row.renumbered);
    }
}

// Calls the parse functions directly with an element of the wrong tag. It carries a time limit and
// an interlock that would be read if the tag were not checked, so data still at their defaults
// show that each function looks at the tag first.
TEST_F(JobFileTest, ParseMembersIgnoreOtherElements)
{
    JobFile job;
    n_Placeur::ParvexEngine engine(write(job));
    t_PlacementAutomatique bridge(&engine);
    QDomDocument document;
    QDomElement wrong = document.createElement("Content");
    QDomElement limit = document.createElement("TimeLimit");
    limit.appendChild(document.createTextNode("5"));
    wrong.appendChild(limit);
    wrong.setAttribute("Interlock", "3");
    bridge.parsePreferences(wrong);
    bridge.parseSectionInfo(wrong);
    // The same element now has the tag that parsePreferences takes, but it goes to parseContent,
    // which must pass it over in turn.
    wrong.setTagName("Preferences");
    bridge.parseContent(wrong);
    expectSameJob(bridge.donneesTache(), t_DonneesTache());
}

// Needs no fixture, since the function works on an element and two strings and no settings are
// involved.
TEST(ParseCoordinate, ReadsTheTextsOfXAndY)
{
    QDomDocument document;
    QDomElement element = document.createElement("P");
    auto const child = [&](char const* tag, char const* text) {
        QDomElement c = document.createElement(tag);
        c.appendChild(document.createTextNode(text));
        element.appendChild(c);
    };
    // Both start with a text so that the empty results show that the function clears them when
    // there is no X or Y child.
    QString x = "old";
    QString y = "old";
    n_Placeur::parseCoordinate(element, x, y);
    EXPECT_TRUE(x.isEmpty());
    EXPECT_TRUE(y.isEmpty());
    // Y comes twice with Z and X between, so the second call must skip the unknown tag, take X
    // wherever it stands and let the later Y of 3 replace the 2.
    child("Y", "2");
    child("Z", "9");
    child("X", "1");
    child("Y", "3");
    n_Placeur::parseCoordinate(element, x, y);
    EXPECT_EQ(x, "1");
    EXPECT_EQ(y, "3");
}

} // namespace
