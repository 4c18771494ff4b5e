#include "estimator/tallyra/PlacementAutomatique.h"

#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/estimator/JobFile.h"
#include "tests/support/WarningCatcher.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <tuple>
#include <vector>

using n_Placeur::SectionReference;
using n_Placeur::t_DonneesTache;
using n_Placeur::t_PlacementAutomatique;
using TallyraTest::JobFile;

namespace {

using Globales = KivSystem::CDbMarkerShareGlobales;

class JobFileTest : public ::testing::Test
{
protected:
    void SetUp() override { Globales::Reset_Instance(); }
    void TearDown() override { Globales::Reset_Instance(); }

    QString write(JobFile const& job) { return job.write(mFolder.path()); }

    QTemporaryDir mFolder;
};

std::vector<std::tuple<QString, short, short, int>> rows(std::set<SectionReference> const& sections)
{
    std::vector<std::tuple<QString, short, short, int>> result;
    for (SectionReference const& s : sections)
        result.emplace_back(s.nomStyle, s.numeroGrandeur, s.numeroBundle, s.rang);
    return result;
}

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

struct ElementCase
{
    char const* name;
    std::function<void(JobFile&)> build;
    std::function<void(t_DonneesTache&)> expected;
};

TEST_F(JobFileTest, ElementsReadIntoTheJobData)
{
    auto const sectionWithout = [](JobFile& job, char const* missing) {
        QDomElement s = job.add(job.sections(), "Section");
        for (char const* tag : {"StyleName", "Rang", "SizeNumber", "BundleNumber"}) {
            if (QString::fromLatin1(tag) != QLatin1String(missing))
                job.add(s, tag, QString::fromLatin1(tag) == QLatin1String("StyleName") ? "Coat" : "7");
        }
    };
    const std::vector<ElementCase> cases = {
        {"Empty", [](JobFile&) {}, [](t_DonneesTache&) {}},
        {"TimeLimitNumber", [](JobFile& j) { j.preference("TimeLimit", "12.5"); },
         [](t_DonneesTache& d) { d.timeLimit = 12.5; }},
        {"TimeLimitLetters", [](JobFile& j) { j.preference("TimeLimit", "abc"); },
         [](t_DonneesTache& d) { d.timeLimit = 60000.0; }},
        {"TimeLimitEmpty", [](JobFile& j) { j.preference("TimeLimit", QString()); },
         [](t_DonneesTache& d) { d.timeLimit = 60000.0; }},
        {"TimeLimitInfinite", [](JobFile& j) { j.preference("TimeLimit", "inf"); },
         [](t_DonneesTache& d) { d.timeLimit = 60000.0; }},
        {"TimeLimitOverflow", [](JobFile& j) { j.preference("TimeLimit", "1e999"); },
         [](t_DonneesTache& d) { d.timeLimit = 60000.0; }},
        {"TimeLimitMissing", [](JobFile& j) { j.preference("PlacementType", "2"); },
         [](t_DonneesTache& d) { d.placementType = 2; }},
        {"PlacementTypeTruncatedUp", [](JobFile& j) { j.preference("PlacementType", "1.9"); },
         [](t_DonneesTache& d) { d.placementType = 1; }},
        {"PlacementTypeTruncatedTowardZero", [](JobFile& j) { j.preference("PlacementType", "-0.5"); },
         [](t_DonneesTache& d) { d.placementType = 0; }},
        {"PlacementTypeNegative", [](JobFile& j) { j.preference("PlacementType", "-2.7"); },
         [](t_DonneesTache& d) { d.placementType = -2; }},
        {"PlacementTypeBeyondInt", [](JobFile& j) { j.preference("PlacementType", "3e10"); },
         [](t_DonneesTache& d) { d.placementType = 0; }},
        {"PlacementTypeNotNumber", [](JobFile& j) { j.preference("PlacementType", "one"); },
         [](t_DonneesTache& d) { d.placementType = 0; }},
        {"FlagsAsNumbers",
         [](JobFile& j) {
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
        {"RotationDegreeBeyondShort", [](JobFile& j) { j.preference("GLMKRotationDegree", "70000"); },
         [](t_DonneesTache&) {}},
        {"SymmetryXOnly",
         [](JobFile& j) { j.add(j.preference("SymmetryOn", QString()), "X", "1"); },
         [](t_DonneesTache& d) { d.symetrieX = true; }},
        {"SymmetryLaterChildWins",
         [](JobFile& j) {
             QDomElement s = j.preference("SymmetryOn", QString());
             j.add(s, "Y", "1");
             j.add(s, "X", "1");
             j.add(s, "Y", "0");
         },
         [](t_DonneesTache& d) { d.symetrieX = true; }},
        {"StepDigitalCourbe", [](JobFile& j) { j.preference("StepDigitalCourbe", "0.25"); },
         [](t_DonneesTache& d) { d.stepDigitalCourbe = 0.25; }},
        {"StepDigitalCourbeNan", [](JobFile& j) { j.preference("StepDigitalCourbe", "nan"); },
         [](t_DonneesTache&) {}},
        {"TagsAreCaseSensitive",
         [](JobFile& j) {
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
             j.preference("TimeLimit", "5");
             j.preference("GLMKRotationOn", "1");
             j.add(j.root(), "Preferences");
             j.preference("PlacementType", "1");
         },
         [](t_DonneesTache& d) { d.placementType = 1; }},
        {"MarkerPathFirstFilePath",
         [](JobFile& j) {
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
             j.sections(QString());
             j.section("Shirt", 1, 3, 1);
         },
         [](t_DonneesTache&) {}},
        {"SectionsWithWordInterlockReadNone",
         [](JobFile& j) {
             j.sections("wide");
             j.section("Shirt", 1, 3, 1);
         },
         [](t_DonneesTache&) {}},
        {"DuplicateSectionKeepsTheFirst",
         [](JobFile& j) {
             j.section("Shirt", 2, 3, 0);
             j.section("Shirt", 1, 3, 0);
         },
         [](t_DonneesTache& d) { d.sections = {{"Shirt", 3, 0, 1}}; }},
        {"MissingRangIsOne", [&](JobFile& j) { sectionWithout(j, "Rang"); },
         [](t_DonneesTache& d) { d.sections = {{"Coat", 7, 7, 1}}; }},
        {"MissingSizeAndBundleAreZero",
         [&](JobFile& j) {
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
    globales->setSymOnY(true);
    n_Placeur::ParvexEngine engine(write(job));
    t_PlacementAutomatique bridge(&engine);

    EXPECT_EQ(globales->getGLMKRotationDegre(), 45);
    EXPECT_TRUE(globales->getGLMKRotationOn());
    EXPECT_TRUE(globales->getSymOnX());
    // Only "X" was given, and both setters ran.
    EXPECT_FALSE(globales->getSymOnY());
    EXPECT_EQ(globales->getStepDigitalCourbe(), 0.5);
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
    job.preference("TimeLimit", "1e12");
    Globales* globales = Globales::instance();
    globales->setGLMKRotationDegre(90);
    globales->setSymOnY(true);
    globales->setStepDigitalCourbe(0.7);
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

struct FailureCase
{
    char const* name;
    // Writes the file into the folder and returns its path.
    std::function<QString(QString const&)> write;
    // Empty when the job is read without a complaint.
    QString reason;
};

QString rawFile(QString const& folder, QByteArray const& content)
{
    const QString path = folder + QStringLiteral("/raw.xml");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

TEST_F(JobFileTest, BadJobFilesBuildNoJobData)
{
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
             QByteArray content = "<!DOCTYPE kivaex>\n<Content>";
             for (int i = 0; i < 100; ++i)
                 content += "<Preferences>";
             for (int i = 0; i < 100; ++i)
                 content += "</Preferences>";
             content += "</Content>\n";
             return rawFile(folder, content);
         },
         "nested deeper"},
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
             QFile file(folder + "/huge.xml");
             file.open(QIODevice::WriteOnly);
             file.resize(n_Placeur::k_OctetsMaxTache + 1);
             return file.fileName();
         },
         "larger than"},
        // Numbers a marker cannot hold.
        {"InterlockBeyondTheMarker",
         [](QString const& folder) {
             JobFile job;
             job.preference("GLMKRotationOn", "1");
             job.sections("1e9");
             job.section("Shirt", 1, 3, 0);
             job.section("Shirt", 2, 4, 0);
             job.markerPath("/m.kmk");
             return job.write(folder);
         },
         "interlock"},
        {"InterlockBeyondTheMarkerBackwards",
         [](QString const& folder) {
             JobFile job;
             job.sections("-1000000.5");
             job.section("Shirt", 1, 3, 0);
             return job.write(folder);
         },
         "interlock"},
        {"TimeLimitBeyondTheMaximum",
         [](QString const& folder) {
             JobFile job;
             job.preference("PlacementType", "1");
             job.preference("TimeLimit", "2147483648");
             job.markerPath("/m.kmk");
             return job.write(folder);
         },
         "time limit"},
    };
    for (FailureCase const& row : cases) {
        SCOPED_TRACE(row.name);
        Globales::Reset_Instance();
        const QString path = row.write(mFolder.path());
        KivTest::WarningCatcher warnings;
        n_Placeur::ParvexEngine engine(path);
        t_PlacementAutomatique bridge(&engine);
        expectSameJob(bridge.donneesTache(), t_DonneesTache());
        EXPECT_EQ(bridge.groupesAPlacer().size(), 1u);
        if (row.reason.isEmpty()) {
            EXPECT_TRUE(bridge.tacheLue());
            // The run then ends at the marker check, which says so once.
            ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').toStdString();
            EXPECT_TRUE(warnings.lines().front().contains(QStringLiteral("it names no marker")));
            EXPECT_EQ(bridge.moteur(), nullptr);
        } else {
            EXPECT_FALSE(bridge.tacheLue());
            ASSERT_EQ(warnings.lines().size(), 1) << warnings.lines().join('\n').toStdString();
            EXPECT_TRUE(warnings.lines().front().contains(path));
            EXPECT_TRUE(warnings.lines().front().contains(row.reason)) << warnings.lines().front().toStdString();
        }
    }
}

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
    wrong.setTagName("Preferences");
    bridge.parseContent(wrong);
    expectSameJob(bridge.donneesTache(), t_DonneesTache());
}

TEST(ParseCoordinate, ReadsTheTextsOfXAndY)
{
    QDomDocument document;
    QDomElement element = document.createElement("P");
    auto const child = [&](char const* tag, char const* text) {
        QDomElement c = document.createElement(tag);
        c.appendChild(document.createTextNode(text));
        element.appendChild(c);
    };
    QString x = "old";
    QString y = "old";
    n_Placeur::parseCoordinate(element, x, y);
    EXPECT_TRUE(x.isEmpty());
    EXPECT_TRUE(y.isEmpty());
    child("Y", "2");
    child("Z", "9");
    child("X", "1");
    child("Y", "3");
    n_Placeur::parseCoordinate(element, x, y);
    EXPECT_EQ(x, "1");
    EXPECT_EQ(y, "3");
}

} // namespace
