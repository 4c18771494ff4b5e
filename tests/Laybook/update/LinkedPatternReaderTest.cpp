// Reading a linked pattern file: the header in both reading modes, the six flags of
// the reader, its table of pieces, the plan skipper, protected files, the refusals of
// damaged files, the check of every point in every size and the check-only wrapper
// of the drawing.

#include "Laybook/update/LinkedPatternReader.h"
#include "Laybook/update/LinkedPatternReader_p.h"

#include "KivCore/app/ModalHook.h"
#include "Laybook/base/CoordinateBound.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/update/Crans_Utilisateur.h"
#include "tests/Laybook/IrregularGrading.h"
#include "tests/Laybook/KeptPatternFiles.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"

#include <QMessageBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PatternFile;
using LaybookTest::PatternFileBuilder;
using LaybookTest::PatternFileSpec;
using LaybookTest::PatternPiece;

namespace {

struct Flags
{
    bool undefinedNest = false, noPiece = false, desizing = false, otherSizeCount = false, noFabric = false,
         notConvertible = false;
    std::string text() const
    {
        std::string t;
        for (bool f : {undefinedNest, noPiece, desizing, otherSizeCount, noFabric, notConvertible})
            t += f ? '1' : '0';
        return t;
    }
};

struct Outcome
{
    bool result = false;
    Flags flags;
    bool nest = false;
    int pieces = 0;
    // "none", or what was raised.
    std::string raised = "none";
};

PatternPiece cotton(double width = 10.0)
{
    return PatternPiece{width, 5.0, true, QStringLiteral("Cotton"), false};
}

class LinkedReader : public ::testing::Test
{
protected:
    LinkedReader()
    {
        QSettings().setValue(QStringLiteral("compat/locale"), 1);
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            notices << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
            return int(QMessageBox::Ok);
        });
        m.addStyle(QStringLiteral("coat"), {{1, "1", {1}}, {2, "2", {1}}, {3, "3", {1}}});
        m.fabric(1)->Nom = QStringLiteral("Cotton");
    }
    ~LinkedReader() override
    {
        table.clearContents();
        setModalHook(ModalHook());
        QSettings().remove(QStringLiteral("compat/locale"));
    }

    Outcome read(PatternFileSpec const& spec, bool checkOnly = false, QString const& password = QString())
    {
        return readPath(files.write(QStringLiteral("p.kiv"), spec).path, checkOnly, password);
    }
    Outcome readPath(QString const& path, bool checkOnly = false, QString const& password = QString())
    {
        table.clearContents();
        Outcome o;
        t_Gradation* nest = nullptr;
        try {
            o.result = Lecture_De_Pieces_Linked_Pattern(&m.drawing(), 1, checkOnly, path, &nest, &table,
                                                        &o.flags.undefinedNest, &o.flags.noPiece, &o.flags.desizing,
                                                        &o.flags.otherSizeCount, &o.flags.noFabric,
                                                        &o.flags.notConvertible, password);
        } catch (FormatError const& e) {
            o.raised = std::string("format: ") + e.what();
        } catch (std::exception const& e) {
            o.raised = e.what();
        } catch (...) {
            o.raised = "other";
        }
        o.nest = nest != nullptr;
        if (nest != nullptr)
            Detruire_Gradation(&nest);
        o.pieces = table.size();
        for (CDbPieceObject* p : qAsConst(table))
            EXPECT_NE(p, nullptr);
        return o;
    }

    MarkerFixture m;
    PatternFileBuilder files;
    CDbPiecesObjectTable table;
    QStringList notices;
};

} // namespace

TEST_F(LinkedReader, HeaderRows)
{
    QString const invalid = QStringLiteral("Cannot open, the document has an invalid format.");
    struct Row
    {
        short outer;
        short embedded;
        short inner;
        char const* tag;
        bool result;
        char const* flags;
        QString notice;
        char const* raised;
    } const rows[] = {
        {398, 0, 0, "KIV1", true, "000001", {}, "none"},
        {1, 0, 0, "KIV1", true, "000001", {}, "none"},
        {399, 0, 0, "KIV1", true, "010000", {}, "none"},
        {399, 0, 0, "KIV2", true, "010000", {}, "none"},
        {399, 0, 0, "ABCD", false, "000000", invalid, "none"},
        {4999, 0, 0, "ABCD", false, "000000", invalid, "none"},
        {5000, 0, 0, "ABCD", true, "010000", {}, "none"},
        {5001, 0, 0, "KIV1", true, "000001", QStringLiteral("This file cannot be converted."), "none"},
        {0, 0, 0, "KIV1", false, "000000", {}, "format: Cannot open, the document has an invalid format."},
        {4800, 1, 0, "KIV1", false, "000000", {}, "format: Cannot open, the document has an invalid format."},
        {-5, 0, 0, "KIV1", false, "000000", {}, "format: Cannot open, the document has an invalid format."},
        // An embedded header gives the version the rest is read with.
        {4800, 1, 4000, "KIV2", true, "010000", {}, "none"},
        {4700, 1, 5000, "ABCD", true, "010000", {}, "none"},
        {5000, 1, 4999, "ABCD", false, "000000", invalid, "none"},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(testing::Message() << r.outer << " " << r.embedded << " " << r.inner << " " << r.tag);
        notices.clear();
        PatternFileSpec spec;
        spec.outerVersion = r.outer;
        spec.embedded = r.embedded;
        spec.innerVersion = r.inner;
        spec.tag = r.tag;
        Outcome const o = read(spec);
        EXPECT_EQ(o.raised, r.raised);
        EXPECT_EQ(o.result, r.result);
        EXPECT_EQ(o.flags.text(), r.flags);
        // A file read to its end returns its nest, even without pieces.
        EXPECT_EQ(o.nest, std::string(r.flags) == "010000");
        EXPECT_EQ(notices, r.notice.isEmpty() ? QStringList() : QStringList(r.notice));
    }
}

// The oldest versions, through an embedded header: the skip block, whose negative
// length would skip backwards, in the reader's form and in the refresh's.
TEST_F(LinkedReader, SkipBlockOfTheOldestVersions)
{
    for (auto const& [length, bytes, readable] :
         {std::tuple<short, QByteArray, bool>(3, QByteArray("abc"), true),
          std::tuple<short, QByteArray, bool>(0, QByteArray(), true),
          std::tuple<short, QByteArray, bool>(-2, QByteArray("ab"), false)}) {
        for (bool refresh : {false, true}) {
            SCOPED_TRACE(testing::Message() << length << " refresh " << refresh);
            PatternFileSpec spec;
            spec.outerVersion = 400;
            spec.embedded = 1;
            spec.innerVersion = 150;
            spec.skipped = bytes;
            spec.skipLength = length;
            spec.refreshForm = refresh;
            qint64 nestAt = 0;
            QByteArray const body = LaybookTest::patternFileBody(spec, nullptr, &nestAt);
            LaybookTest::Reading in(body);
            PatternFileHeader const h = readPatternFileHeader(
                in.stream, refresh ? PatternHeaderMode::PatternRefresh : PatternHeaderMode::LinkedFile, 5000);
            bool const read = refresh || readable;
            EXPECT_EQ(h.outcome, read ? PatternFileHeader::Read : PatternFileHeader::Invalid);
            EXPECT_EQ(h.version, 150);
            if (read) {
                EXPECT_EQ(in.position(), nestAt);
            }
        }
    }
    // The reader shows the refusal.
    PatternFileSpec negative;
    negative.outerVersion = 400;
    negative.embedded = 1;
    negative.innerVersion = 150;
    negative.skipLength = -2;
    EXPECT_FALSE(read(negative).result);
    EXPECT_EQ(notices, QStringList(QStringLiteral("Cannot open, the document has an invalid format.")));
}

TEST_F(LinkedReader, RefreshModeReadsTheSameHeadersItsOwnWay)
{
    struct Row
    {
        short outer;
        short embedded;
        short inner;
        char const* tag;
        PatternFileHeader::Outcome refresh;
        PatternFileHeader::Outcome linked;
    } const rows[] = {
        {4801, 0, 0, "ABCD", PatternFileHeader::Read, PatternFileHeader::Invalid},
        {4800, 0, 0, "ABCD", PatternFileHeader::Invalid, PatternFileHeader::Invalid},
        {4800, 0, 0, "KIV2", PatternFileHeader::Read, PatternFileHeader::Read},
        {200, 0, 0, "KIV1", PatternFileHeader::Read, PatternFileHeader::Unconvertible},
        {1, 0, 0, "KIV1", PatternFileHeader::Read, PatternFileHeader::Unconvertible},
        {398, 0, 0, "ABCD", PatternFileHeader::Invalid, PatternFileHeader::Unconvertible},
        {400, 1, 251, "KIV1", PatternFileHeader::Read, PatternFileHeader::Read},
        {400, 1, 170, "KIV1", PatternFileHeader::Read, PatternFileHeader::Read},
        {5001, 0, 0, "KIV1", PatternFileHeader::TooNew, PatternFileHeader::TooNew},
    };
    for (Row const& r : rows) {
        for (bool refresh : {true, false}) {
            SCOPED_TRACE(testing::Message() << r.outer << " " << r.inner << " " << r.tag << " refresh " << refresh);
            PatternFileSpec spec;
            spec.outerVersion = r.outer;
            spec.embedded = r.embedded;
            spec.innerVersion = r.inner;
            spec.tag = r.tag;
            spec.refreshForm = refresh;
            spec.skipped = "xyz";
            QByteArray const body = LaybookTest::patternFileBody(spec);
            LaybookTest::Reading in(body);
            PatternFileHeader const h = readPatternFileHeader(
                in.stream, refresh ? PatternHeaderMode::PatternRefresh : PatternHeaderMode::LinkedFile, 5000);
            EXPECT_EQ(h.outcome, refresh ? r.refresh : r.linked);
            if (h.outcome == PatternFileHeader::Read) {
                EXPECT_EQ(h.version, LaybookTest::governingVersion(spec));
                // The stream stands at the nest.
                qint64 nestAt = 0;
                LaybookTest::patternFileBody(spec, nullptr, &nestAt);
                EXPECT_EQ(in.position(), nestAt);
            }
        }
    }
}

TEST_F(LinkedReader, NestFlags)
{
    struct Row
    {
        char const* name;
        std::function<void(t_Gradation&)> change;
        char const* flags;
        bool nest;
        int pieces;
    } const rows[] = {
        {"undefined", [](t_Gradation& n) { n.Index_Grandeur_Base = 0; }, "100000", false, 0},
        {"undefined with desizing",
         [](t_Gradation& n) {
             n.Index_Grandeur_Base = 0;
             n.Index_Desizing = 1;
         },
         "100000", false, 0},
        {"desizing", [](t_Gradation& n) { n.Index_Desizing = 1; }, "001000", false, 0},
        {"one size more", [](t_Gradation& n) { n.Ajoute_Grandeur_Info(t_Grandeur_Info(4, 1, "4", true)); }, "000100",
         false, 0},
        {"as the style's", [](t_Gradation&) {}, "000000", true, 2},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        PatternFileSpec spec;
        r.change(spec.nest);
        spec.pieces = {cotton(), cotton(20)};
        Outcome const o = read(spec);
        EXPECT_TRUE(o.result);
        EXPECT_EQ(o.flags.text(), r.flags);
        EXPECT_EQ(o.nest, r.nest);
        EXPECT_EQ(o.pieces, r.pieces);
    }
}

TEST_F(LinkedReader, PiecesFabricsAndCheckOnly)
{
    PatternFileSpec spec;
    spec.frameSets = 2;
    spec.planGroups = 1;
    spec.pieces = {cotton(), PatternPiece{30, 20, false, QStringLiteral("Lining")}};
    Outcome o = read(spec);
    EXPECT_EQ(o.flags.text(), "000000");
    ASSERT_EQ(o.pieces, 2);
    // File order, each turned counter-clockwise.
    EXPECT_EQ(table[1]->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Lining"));
    for (CDbPieceObject* p : qAsConst(table))
        EXPECT_FALSE(Est_Sens_Horaire(Premier_Gabarit_Du_Groupe(p)));

    o = read(spec, true);
    EXPECT_TRUE(o.result);
    EXPECT_TRUE(o.nest);
    EXPECT_EQ(o.pieces, 0);

    spec.pieces = {PatternPiece{10, 5, false, QStringLiteral("cotton")}};
    EXPECT_EQ(read(spec).flags.text(), "000010");
    spec.pieces = {PatternPiece{10, 5, false, QString()}};
    EXPECT_EQ(read(spec).flags.text(), "000010");
    m.fabric(1)->Nom = QStringLiteral("Nameless");
    o = read(spec);
    EXPECT_EQ(o.flags.text(), "000000");
    EXPECT_EQ(table[0]->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Nameless"));

    spec.pieces.clear();
    o = read(spec);
    EXPECT_EQ(o.flags.text(), "010000");
    EXPECT_TRUE(o.nest);
    EXPECT_TRUE(notices.isEmpty());
}

TEST_F(LinkedReader, ProtectedFileAndPassword)
{
    PatternFileSpec spec;
    spec.pieces = {cotton()};
    spec.password = QStringLiteral("secret");
    QString const path = files.write(QStringLiteral("locked.kiv"), spec).path;
    Outcome o = readPath(path, false, QStringLiteral("secret"));
    EXPECT_TRUE(o.result);
    EXPECT_EQ(o.pieces, 1);
    o = readPath(path, false, QStringLiteral("Secret"));
    EXPECT_FALSE(o.result);
    EXPECT_EQ(o.raised, "none");
    // The password typed stays with the style even when it fails.
    EXPECT_EQ(m.drawing().Avoir_Style(0)->getLinkedFilePassword(), QStringLiteral("Secret"));
    EXPECT_FALSE(readPath(QString()).result);
    EXPECT_FALSE(readPath(files.pathOf(QStringLiteral("missing.kiv"))).result);
    EXPECT_TRUE(notices.isEmpty());
}

// Damaged counts and records: a clear refusal, whole pieces only, nothing leaked.
TEST_F(LinkedReader, DamagedFiles)
{
    PatternFileSpec negative;
    negative.pieces = {cotton()};
    negative.groupCount = -3;
    Outcome o = read(negative);
    EXPECT_FALSE(o.result);
    EXPECT_FALSE(o.nest);
    EXPECT_EQ(notices.size(), 1);

    PatternFileSpec huge;
    huge.pieces = {cotton()};
    huge.groupCount = 30000;
    EXPECT_FALSE(read(huge).result);

    PatternFileSpec cut;
    cut.pieces = {cotton(), cotton(20), cotton(30)};
    cut.cut = 7;
    o = read(cut);
    EXPECT_NE(o.raised, "none");
    EXPECT_EQ(o.pieces, 2);
    EXPECT_FALSE(o.nest);

    PatternFileSpec plan;
    plan.planGroups = 2;
    QByteArray body = LaybookTest::patternFileBody(plan);
    qint64 offset = 0;
    LaybookTest::patternFileBody(plan, &offset);
    PatternFileBuilder::writeBytes(files.pathOf(QStringLiteral("plan.kiv")), body.left(int(offset - 5)));
    o = readPath(files.pathOf(QStringLiteral("plan.kiv")));
    EXPECT_NE(o.raised, "none");
}

// A grading that puts a size where no marker can hold it is damage like a cut record:
// the usual refusal, and no piece of the file joins the table.
TEST_F(LinkedReader, GradedSizesBeyondTheCoordinateBoundAreDamage)
{
    for (LaybookTest::GradedOffsetRow const& row : LaybookTest::gradedOffsetRows()) {
        SCOPED_TRACE(row.name);
        PatternFileSpec spec;
        PatternPiece graded = cotton();
        graded.gradedOffset = row.offset;
        spec.pieces = {cotton(), graded};
        notices.clear();
        Outcome const o = read(spec);
        if (row.read) {
            EXPECT_EQ(o.raised, "none");
            EXPECT_EQ(o.pieces, 2);
        } else {
            EXPECT_EQ(o.raised, "format: Cannot open, the document has an invalid format.");
            EXPECT_EQ(o.pieces, 1);
            EXPECT_FALSE(o.nest);
        }
    }
}

// A piece whose outline carries more V and U notches than an outline may is refused
// with its own line, which names it, where other damage gives the usual one; at the
// bound it is read.
TEST_F(LinkedReader, APiecePastTheBoundOfCutNotchesIsRefusedByItsName)
{
    for (int notches : {KivSystem::k_Max_Crans_Coupes_Par_Contour, KivSystem::k_Max_Crans_Coupes_Par_Contour + 1}) {
        SCOPED_TRACE(notches);
        PatternFileSpec spec;
        PatternPiece notched = cotton();
        notched.clockwise = false;
        notched.vNotches = notches;
        notched.name = QStringLiteral("Yoke");
        spec.pieces = {cotton(), notched};
        Outcome const o = read(spec);
        if (notches <= KivSystem::k_Max_Crans_Coupes_Par_Contour) {
            EXPECT_EQ(o.raised, "none");
            EXPECT_EQ(o.pieces, 2);
        } else {
            EXPECT_EQ(o.raised, "format: The piece \"Yoke\" is not read: one of its outlines carries "
                                    + std::to_string(notches) + " V and U notches, more than the "
                                    + std::to_string(KivSystem::k_Max_Crans_Coupes_Par_Contour)
                                    + " an outline may carry.");
            EXPECT_EQ(o.pieces, 1);
            EXPECT_FALSE(o.nest);
        }
    }
}

// The check both pattern readers make reaches every size of the nest on both sides of
// the base, and no further than the sizes an irregular point has.
TEST(GradedPointsCheck, EverySizeOnBothSidesOfTheBase)
{
    const t_Gradation seven = LaybookTest::nestOfBreaks({1, 2, 2, 3, 4, 4, 5}, 4);
    const double beyond = 1.5 * k_Coordonnee_Max;
    struct Row
    {
        char const* name;
        std::function<void(t_Point_KIV&)> grade;
        bool admitted;
    };
    Row const rows[] = {
        {"every break within the bound",
         [](t_Point_KIV& p) {
             for (t_Point2D& evolution : p.Gradation.Evolutions)
                 evolution = t_Point2D(1000, -1000);
         },
         true},
        // Only size 1 takes a step of break 1, only size 7 one of break 5.
        {"beyond at the smallest size only", [&](t_Point_KIV& p) { p.Gradation.Evolutions[0] = t_Point2D(0, beyond); },
         false},
        {"beyond at the largest size only", [&](t_Point_KIV& p) { p.Gradation.Evolutions[4] = t_Point2D(-beyond, 0); },
         false},
        {"irregular, beyond at the last of seven offsets",
         [&](t_Point_KIV& p) {
             LaybookTest::makeIrregular(p, {{}, {}, {}, {}, {}, {}, {beyond, 0}}, 4);
         },
         false},
        {"irregular over three sizes of seven",
         [](t_Point_KIV& p) {
             LaybookTest::makeIrregular(p, {{}, {}, {}}, 2);
         },
         true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CDbPieceObject> piece = LaybookTest::patternPiece(cotton());
        t_Point_KIV& point = *piece->Premier_Gabarit->Premier_Vecteur->Vecteur_Suivant;
        row.grade(point);
        EXPECT_EQ(gradedPointsAdmitted(piece.get(), seven), row.admitted);
    }
}

// Pattern files that once ended the program from the pattern refresh: the linked
// reader refuses each with its usual error for a damaged file, and keeps nothing of it.
TEST_F(LinkedReader, KeptHostileFilesAreDamage)
{
    QString const path = files.pathOf(QStringLiteral("kept.kiv"));
    for (LaybookTest::KeptPatternFile const& kept : LaybookTest::keptPatternFiles()) {
        SCOPED_TRACE(kept.name);
        PatternFileBuilder::writeBytes(path, kept.bytes);
        for (bool checkOnly : {false, true}) {
            Outcome const o = readPath(path, checkOnly);
            EXPECT_EQ(o.raised, "format: Cannot open, the document has an invalid format.");
            EXPECT_FALSE(o.nest);
            EXPECT_EQ(o.pieces, 0);
        }
    }
}

TEST_F(LinkedReader, CheckOnlyWrapperShowsErrorsAndNeverLinksABrokenFile)
{
    PatternFileSpec good;
    good.pieces = {cotton()};
    QString const goodPath = files.write(QStringLiteral("good.kiv"), good).path;
    PatternFileSpec broken;
    broken.outerVersion = 0;
    QString const brokenPath = files.write(QStringLiteral("broken.kiv"), broken).path;
    PatternFileSpec cut;
    cut.pieces = {cotton(), cotton(20)};
    cut.cut = 7;
    QString const cutPath = files.write(QStringLiteral("cut.kiv"), cut).path;

    struct Row
    {
        QString path;
        bool result;
        char const* flags;
        int notices;
    } const rows[] = {
        {goodPath, true, "000000", 0},
        {brokenPath, true, "000001", 1},
        {cutPath, true, "000001", 1},
        {QString(), false, "000000", 0},
        {files.pathOf(QStringLiteral("missing.kiv")), false, "000000", 0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.path.toStdString());
        notices.clear();
        QString out = QStringLiteral("untouched");
        Flags f;
        bool const result = m.drawing().Traite_Open_Link_Pattern(1, &out, &f.undefinedNest, &f.noPiece, &f.desizing,
                                                                 &f.otherSizeCount, &f.noFabric, &f.notConvertible,
                                                                 r.path, QString());
        EXPECT_EQ(result, r.result);
        EXPECT_EQ(f.text(), r.flags);
        EXPECT_EQ(out, r.result ? r.path : QStringLiteral("untouched"));
        EXPECT_EQ(notices.size(), r.notices);
    }
}
