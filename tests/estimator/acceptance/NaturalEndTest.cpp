// Jobs that run to their natural end: the saved marker, read back, passes the
// independent checker, and forced layouts give known lengths.
#include "tests/estimator/acceptance/Acceptance.h"

#include "tests/Laybook/NotchTables.h"

#include <cmath>
#include <vector>

using namespace TallyraTest;

namespace {

using Outline = std::vector<t_Point2D>;

Outline rectangle(double length, double across) { return {{0, 0}, {length, 0}, {length, across}, {0, across}}; }

// Runs the job on the saved marker and checks what it saved; the verdict.
class NaturalEnd : public Acceptance
{
protected:
    // `seconds` sets the watchdog as for a job of that limit.
    n_Banc::t_VerdictMarker runAndCheck(QString const& marker, JobFile const& j,
                                        n_Banc::t_OptionsVerification const& options = {},
                                        double seconds = kLimiteNaturelle)
    {
        return runAndCheck(marker, j.write(folder()), options, seconds);
    }

    n_Banc::t_VerdictMarker runAndCheck(QString const& marker, QString const& jobPath,
                                        n_Banc::t_OptionsVerification const& options = {},
                                        double seconds = kLimiteNaturelle)
    {
        const n_Banc::t_ReleveMarker before = survey(marker);
        const TallyraChild::Run r = run(jobPath, seconds);
        EXPECT_FALSE(r.hung);
        EXPECT_EQ(r.status, QProcess::NormalExit);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.errorLines.isEmpty()) << r.errorLines.join('|').toStdString();
        const SavedMarker::Reloaded after = SavedMarker::reload(marker);
        if (!after.document) {
            ADD_FAILURE() << "the saved marker cannot be read";
            return {};
        }
        return n_Banc::VerifierMarker(before, after.document->drawing().get(), options);
    }
};

struct Golden
{
    const char* name;
    double width;
    std::vector<Outline> pieces;
    double length;
};

// Rows print as their names.
void PrintTo(Golden const& row, std::ostream* out) { *out << row.name; }

const Golden kGoldens[] = {
    {"ThreeSquaresOnANarrowStrip", 15.0, {rectangle(10, 10), rectangle(10, 10), rectangle(10, 10)}, 30.0},
    {"OnlyOneFitsAcross", 15.0, {rectangle(10, 10), rectangle(10, 10), rectangle(20, 10)}, 40.0},
};

class Goldens : public NaturalEnd, public ::testing::WithParamInterface<Golden>
{};

TEST_P(Goldens, ForcedLayoutsGiveTheirLength)
{
    Golden const& g = GetParam();
    SavedMarker m(folder(), g.width);
    for (Outline const& piece : g.pieces)
        m.addOutline(piece, 1);
    const QString marker = m.save();
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker));
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, static_cast<int>(g.pieces.size()));
    EXPECT_NEAR(verdict.longueur, g.length, 0.001);
}

INSTANTIATE_TEST_SUITE_P(Rows, Goldens, ::testing::ValuesIn(kGoldens),
                         [](::testing::TestParamInfo<Golden> const& info) { return std::string(info.param.name); });

TEST_F(NaturalEnd, SinglePiecesOfThreeShapesAreAllPlaced)
{
    SavedMarker m(folder(), 100.0);
    m.addOutline(rectangle(30, 20), 2);
    m.addOutline({{0, 0}, {25, 0}, {25, 10}, {10, 10}, {10, 30}, {0, 30}}, 1);
    m.addOutline({{0, 0}, {20, 0}, {0, 15}}, 3);
    const QString marker = m.save();
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker));
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 6);
}

// A smooth outline digitised densely: 1,500 points 0.4 mm apart round a circle of
// 10 cm. Once refused whole ("a marker operation was refused"): every point lay on the
// line of its two neighbours, so the conversion for the engine dropped every one.
TEST_F(NaturalEnd, ADenselyDigitisedRoundPieceIsPlaced)
{
    Outline round;
    for (int i = 0; i < 1500; ++i)
        round.emplace_back(10.0 + 10.0 * std::cos(2.0 * M_PI * i / 1500),
                           10.0 + 10.0 * std::sin(2.0 * M_PI * i / 1500));
    SavedMarker m(folder(), 100.0);
    m.addOutline(round, 1);
    m.addOutline(rectangle(30, 20), 1);
    const QString marker = m.save();
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker));
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 2);
}

// Five copies of a round piece digitised more densely still: laid side by side from
// outlines that dropped points, they once came back overlapping by a lens 0.001 deep,
// every piece marked. None is marked, and the checker finds them apart.
TEST_F(NaturalEnd, DenseRoundPiecesLaidSideBySideAreNotMarked)
{
    for (int points : {7000, 20000}) {
        SCOPED_TRACE(points);
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        Outline round;
        for (int i = 0; i < points; ++i)
            round.emplace_back(10.0 + 10.0 * std::cos(2.0 * M_PI * i / points),
                               10.0 + 10.0 * std::sin(2.0 * M_PI * i / points));
        SavedMarker m(folder(), 100.0);
        m.addOutline(round, 5);
        const QString marker = m.save(QStringLiteral("round%1.kmk").arg(points));
        // Reading and preparing pieces of 20,000 points takes Tallyra some seconds of
        // its own: the watchdog of a job of a minute.
        const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker), {}, 60.0);
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
        EXPECT_EQ(verdict.nouveauxGroupes, 5);
        const SavedMarker::Reloaded after = SavedMarker::reload(marker);
        ASSERT_TRUE(after.document);
        KivSystem::CDbTissusObject* fabric = after.document->drawing()->Avoir_Tissu_Courant();
        ASSERT_NE(fabric, nullptr);
        int groups = 0;
        for (KivSystem::CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(1); g; g = g->Suivant, ++groups)
            EXPECT_FALSE(g->Get_Marque_Intersect_Polys()) << "group " << groups;
        EXPECT_EQ(groups, 5);
    }
}

// Groups already on the marker stay where they lie; the waiting pieces go round them.
TEST_F(NaturalEnd, FixedGroupsStayAndTheWaitingPiecesAvoidThem)
{
    SavedMarker m(folder(), 60.0);
    KivSystem::CDbPieceObject* block = m.addOutline(rectangle(12, 25), 0);
    m.fixture().place(1, 1, block, 1, LaybookTest::placedAt(0.0, 0.0));
    m.fixture().place(1, 1, block, 1, LaybookTest::placedAt(5.0, 30.0));
    m.addOutline(rectangle(9, 14), 4);
    const QString marker = m.save();
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker));
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 4);
}

// Groups in the stand-by area join the run and come onto the marker; the stand-by
// area is left empty.
TEST_F(NaturalEnd, StandByGroupsComeOntoTheMarker)
{
    SavedMarker m(folder(), 60.0);
    KivSystem::CDbPieceObject* piece = m.addOutline({{0, 0}, {16, 0}, {16, 6}, {6, 6}, {6, 13}, {0, 13}}, 0);
    m.fixture().place(1, 1, piece, 1, LaybookTest::placedAt(0.0, 0.0, false, 2));
    m.fixture().place(1, 1, piece, 1, LaybookTest::placedAt(20.0, 0.0, false, 2));
    const QString marker = m.save();
    JobFile j = job(marker);
    j.preference(QStringLiteral("MarkerPiecesInStandby"), QStringLiteral("1"));
    n_Banc::t_OptionsVerification options;
    options.standByVide = true;
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, j, options);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 2);
}

// Quarter turns allowed: the outlines come back turned by whole quarters, each its
// piece's outline.
TEST_F(NaturalEnd, QuarterTurnsKeepEachOutlineItsPieces)
{
    SavedMarker m(folder(), 25.0);
    for (short n = 0; n < 2; ++n) {
        KivSystem::CDbPieceObject* piece = m.addOutline({{0, 0}, {30, 0}, {30, 8}, {8, 20}, {0, 20}}, 2);
        piece->Set_KIV_Piece_Rotation_On(true);
        piece->Set_KIV_Rotation_Degre(90);
    }
    const QString marker = m.save();
    JobFile j = job(marker);
    j.preference(QStringLiteral("GLMKRotationOn"), QStringLiteral("1"));
    j.preference(QStringLiteral("GLMKRotationDegree"), QStringLiteral("90"));
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, j);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 4);
}

// Job settings that push no working level must leave the saved outlines as they
// were: a curve step without gaps, and the no-overlap spacing.
TEST_F(NaturalEnd, CurveStepAndNoOverlapSpacingLeaveTheOutlinesIntact)
{
    for (const char* tag : {"StepDigitalCourbe", "EspaceNoOverlap"}) {
        SCOPED_TRACE(tag);
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        SavedMarker m(folder(), 50.0);
        m.addOutline({{0, 0}, {14, 0}, {7, 12}}, 3);
        m.addOutline(rectangle(11, 6), 2);
        const QString marker = m.save(QString::fromLatin1(tag) + QStringLiteral(".kmk"));
        JobFile j = job(marker);
        j.preference(QString::fromLatin1(tag), QString::fromLatin1(tag[0] == 'S' ? "0.5" : "1"));
        const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, j);
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
        EXPECT_EQ(verdict.nouveauxGroupes, 5);
    }
}

// A marker of the previous file version comes back at the current one.
TEST_F(NaturalEnd, AnOlderFileIsSavedBackAtTheCurrentVersion)
{
    SavedMarker m(folder(), 60.0);
    m.addOutline(rectangle(10, 10), 3);
    const QString marker = m.save(QStringLiteral("marker.kmk"), 4800);
    auto version = [&marker] {
        const QByteArray bytes = SavedMarker::bytes(marker);
        return bytes.size() < 2 ? -1 : (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    };
    ASSERT_EQ(version(), 4800);
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker));
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 3);
    EXPECT_EQ(version(), 5000);
}

// Gaps keep the pieces apart, and off the edges when the fabric asks for gaps there;
// the working levels that carried them are gone from the saved polygons.
TEST_F(NaturalEnd, GapsKeepPiecesApartAndOffTheEdgesWhenAsked)
{
    for (bool edges : {false, true}) {
        SCOPED_TRACE(edges);
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        SavedMarker m(folder(), 40.0);
        KivSystem::CDbTissusObject* fabric = m.fixture().fabric(1);
        fabric->Gap_X = 0.4;
        fabric->Gap_Y = 0.2;
        fabric->Gap_Sur_Bord = edges;
        m.addOutline(rectangle(10, 12), 3);
        m.addOutline({{0, 0}, {15, 0}, {0, 9}}, 2);
        const QString marker = m.save(edges ? QStringLiteral("edges.kmk") : QStringLiteral("inside.kmk"));
        n_Banc::t_OptionsVerification options;
        options.ecartX = 0.4;
        options.ecartY = 0.2;
        options.bordX = edges ? 0.4 : 0.0;
        options.bordY = edges ? 0.2 : 0.0;
        const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker), options);
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
        EXPECT_EQ(verdict.nouveauxGroupes, 5);
    }
}

// A blocked piece waits with its blocking contour, and a fused group lies on the
// marker: the group stays as it was, the blocked copies keep their blocking level
// once the spacing level is gone, the outlines keep the gaps, and no blocking
// contour reaches into another or into the group's fusion outline.
TEST_F(NaturalEnd, ABlockedPieceAndAFusedGroupWithGaps)
{
    SavedMarker m(folder(), 40.0);
    KivSystem::CDbTissusObject* fabric = m.fixture().fabric(1);
    fabric->Gap_X = 0.4;
    fabric->Gap_Y = 0.2;
    // Every piece is in the chain before anything is placed: placed polygons name
    // their pieces by rank, and the chain is ordered by area.
    KivSystem::CDbPieceObject* fused = m.addOutline(rectangle(8, 10), 0);
    KivSystem::CDbPieceObject* blocked = m.addOutline({{0, 0}, {13, 0}, {13, 6}, {0, 9}}, 3);
    LaybookTest::blocked(*blocked->Get_Valeur_Blocking_Piece(), 0, 0, 0);
    m.addOutline({{0, 0}, {11, 0}, {5, 7}}, 2);
    KivSystem::CDbGrPolysObject* group = m.fixture().placeGroup(
        1, 1, {{fused, 1, LaybookTest::placedAt(3.0, 3.0)}, {fused, 1, LaybookTest::placedAt(14.0, 3.0)}});
    short err = -1;
    group->Fusion_GrPolys(true, 0, true, 1.0, 0.0, 0.0, 0.0, &err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(group->Contours_Fusion, nullptr);
    const QString marker = m.save();
    n_Banc::t_OptionsVerification options;
    options.ecartX = 0.4;
    options.ecartY = 0.2;
    options.niveaux[m.fixture().pieceIndex(1, blocked)] = {0, 1};
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker), options);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 5);
}

// A fabric whose conversion table turns the first kind of notch into a V: every
// waiting copy comes back with each notch point become the V's three points and
// stores that its notches were converted; a copy placed before the run keeps its
// notches as drawn and its cut record byte for byte.
TEST_F(NaturalEnd, NotchesTakeTheTablesVAndAPlacedCopyKeepsItsCutRecord)
{
    SavedMarker m(folder(), 50.0);
    KivSystem::CDbPieceObject* notched = m.addOutline(rectangle(16, 9), 3);
    KivSystem::CDbVecteursObjectTable* outline = notched->Get_Piece_Grandeur(1)->Contour;
    ASSERT_TRUE(LaybookTest::addNotchPoint(outline, 5.0, 0.0, 0.0f, 1.0f));
    ASSERT_TRUE(LaybookTest::addNotchPoint(outline, 16.0, 4.0, -1.0f, 0.0f));
    m.addOutline({{0, 0}, {11, 0}, {5, 7}}, 2);
    LaybookTest::Placement at = LaybookTest::placedAt(0.0, 0.0);
    at.cutRank = 3;
    KivSystem::CDbCutInfoObject& cut = m.fixture().place(1, 1, notched, 1, at)->Premier_Poly->Cut_Info;
    cut.Index_Depart = 3;
    cut.Velocite = 80;
    cut.Sens_Horaire = true;
    cut.Depart_Utilisateur = true;
    t_Notch_Table_Conversion table = LaybookTest::defaultNotchTable();
    table.Set_Notch(0, LaybookTest::userNotch(1, 0.5f, 0.4f));
    m.fixture().fabric(1)->Set_Liste_Notches_Converties(table);
    const QString marker = m.save();
    n_Banc::t_OptionsVerification options;
    options.pointsParCran = 3;
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker), options);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 5);
}

// Sections: two styles placed one after the other by their ranks, and a job whose
// one section has rank 0: every piece is placed either way.
TEST_F(NaturalEnd, SectionsOfTwoStylesAreAllPlaced)
{
    for (int secondRank : {2, 0}) {
        SCOPED_TRACE(secondRank);
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        SavedMarker m(folder(), 40.0);
        const short trousers = m.addStyle(QStringLiteral("Trousers"));
        m.addOutline(rectangle(12, 9), 2);
        m.addOutline({{0, 0}, {18, 0}, {18, 7}, {0, 11}}, 2, trousers);
        const QString marker = m.save(QStringLiteral("sections%1.kmk").arg(secondRank));
        JobFile j = job(marker);
        if (secondRank != 0)
            j.section(QStringLiteral("Shirt"), 1, 36, 0);
        j.section(QStringLiteral("Trousers"), secondRank, 36, 0);
        const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, j);
        EXPECT_TRUE(verdict.valide) << verdict.probleme;
        EXPECT_EQ(verdict.nouveauxGroupes, 4);
    }
}

// Sections far apart: the second starts half the marker's bound past the first, and
// the marker is saved with it there.
TEST_F(NaturalEnd, SectionsHalfTheMarkersBoundApartAreSaved)
{
    SavedMarker m(folder(), 40.0);
    const short trousers = m.addStyle(QStringLiteral("Trousers"));
    m.addOutline(rectangle(12, 9), 2);
    m.addOutline({{0, 0}, {18, 0}, {18, 7}, {0, 11}}, 2, trousers);
    const QString marker = m.save();
    JobFile j = job(marker);
    j.sections(QStringLiteral("500000"));
    j.section(QStringLiteral("Shirt"), 1, 36, 0);
    j.section(QStringLiteral("Trousers"), 2, 36, 0);
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, j);
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 4);
    EXPECT_GT(verdict.etendue, 500000.0);
    EXPECT_LT(verdict.etendue, 500100.0);
}

// A job as an XML editor writes it: every text on lines of its own, indented.
TEST_F(NaturalEnd, APrettyPrintedJobRuns)
{
    SavedMarker m(folder(), 40.0);
    m.addOutline(rectangle(12, 9), 3);
    const QString marker = m.save();
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE kivaex>\n<Content>\n"
                            "    <Preferences>\n        <TimeLimit>\n            2\n        </TimeLimit>\n"
                            "        <PlacementType>\n            2\n        </PlacementType>\n"
                            "        <MarkerPiecesInCharte>\n            1\n        </MarkerPiecesInCharte>\n"
                            "    </Preferences>\n    <Export>\n        <filePath>\n            "
                            + QFile::encodeName(marker) + "\n        </filePath>\n    </Export>\n</Content>\n";
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, JobFile::writeBytes(folder(), text));
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_EQ(verdict.nouveauxGroupes, 3);
}

// A fabric folded along both edges: a paired piece symmetric about its length may
// lie folded on either edge; every copy is placed and none overlaps.
TEST_F(NaturalEnd, APairedSymmetricPieceOnAFabricFoldedAtBothEdges)
{
    SavedMarker m(folder(), 30.0);
    LaybookTest::foldedFabric(m.fixture(), 1, 3, 30.0);
    KivSystem::CDbPieceObject* piece = m.addOutline({{0, 0}, {20, 0}, {24, 5}, {20, 10}, {0, 10}}, 2);
    piece->Set_KIV_Piece_Simple(false);
    piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 2);
    const QString marker = m.save();
    const n_Banc::t_VerdictMarker verdict = runAndCheck(marker, job(marker));
    EXPECT_TRUE(verdict.valide) << verdict.probleme;
    EXPECT_GT(verdict.nouveauxGroupes, 0);
}

// Stripes of repeat 5 across and along, two pieces joined by a link: the linked
// match points come back a whole number of repeats apart, with one copy of each or
// two (each front linked to the sleeve of its own garment, however the engine turns
// them). A repeat at or below the smallest usable one constrains nothing: the marker
// comes back as on plain fabric.
TEST_F(NaturalEnd, LinkedPiecesMatchTheStripesAndATinyRepeatIsPlainFabric)
{
    struct Layout
    {
        n_Banc::t_VerdictMarker verdict;
        n_Banc::t_ReleveMarker saved;
    };
    auto runStriped = [this](char const* name, double repeat, short copies = 1) {
        KivSystem::CDbMarkerShareGlobales::Reset_Instance();
        SavedMarker m(folder(), 60.0);
        KivSystem::CDbPieceObject* front = m.addOutline(rectangle(23, 17), copies);
        KivSystem::CDbPieceObject* sleeve = m.addOutline({{0, 0}, {19, 0}, {19, 8}, {0, 13}}, copies);
        // The waiting copies are left-hand: the link joins the left-hand sides.
        const short f = m.fixture().pieceIndex(1, front);
        const short s = m.fixture().pieceIndex(1, sleeve);
        m.fixture().links(1, m.style, {LaybookTest::MarkerFixture::link(f, 1, s, 2, true, false, false)});
        if (repeat > 0.0) {
            LaybookTest::Stripes swatch;
            swatch.repeatX = repeat;
            swatch.repeatY = repeat;
            swatch.vertical = {repeat / 2.0};
            swatch.horizontal = {repeat / 2.0};
            LaybookTest::stripes(m.fixture(), 1, swatch);
        }
        const QString marker = m.save(QString::fromLatin1(name) + QStringLiteral(".kmk"));
        n_Banc::t_OptionsVerification options;
        options.repetitionX = repeat > 0.001 ? repeat : 0.0;
        options.repetitionY = options.repetitionX;
        Layout layout;
        layout.verdict = runAndCheck(marker, job(marker), options);
        layout.saved = survey(marker);
        return layout;
    };

    const Layout striped = runStriped("striped", 5.0);
    EXPECT_TRUE(striped.verdict.valide) << striped.verdict.probleme;
    EXPECT_EQ(striped.verdict.nouveauxGroupes, 2);
    EXPECT_EQ(striped.verdict.pointsLies, 1);

    const Layout twice = runStriped("twice", 5.0, 2);
    EXPECT_TRUE(twice.verdict.valide) << twice.verdict.probleme;
    EXPECT_EQ(twice.verdict.nouveauxGroupes, 4);
    EXPECT_EQ(twice.verdict.pointsLies, 2);

    const Layout tiny = runStriped("tiny", 0.00005);
    const Layout plain = runStriped("plain", 0.0);
    EXPECT_TRUE(tiny.verdict.valide) << tiny.verdict.probleme;
    EXPECT_TRUE(plain.verdict.valide) << plain.verdict.probleme;
    EXPECT_NEAR(tiny.verdict.longueur, plain.verdict.longueur, 1e-9);
    ASSERT_EQ(tiny.saved.groupes.size(), plain.saved.groupes.size());
    for (std::size_t g = 0; g < plain.saved.groupes.size(); ++g) {
        ASSERT_EQ(tiny.saved.groupes[g].polygones.size(), plain.saved.groupes[g].polygones.size());
        for (std::size_t p = 0; p < plain.saved.groupes[g].polygones.size(); ++p) {
            std::vector<t_Point2D> const& a = tiny.saved.groupes[g].polygones[p].contour;
            std::vector<t_Point2D> const& b = plain.saved.groupes[g].polygones[p].contour;
            ASSERT_EQ(a.size(), b.size());
            for (std::size_t i = 0; i < a.size(); ++i) {
                EXPECT_NEAR(a[i].x, b[i].x, 1e-9);
                EXPECT_NEAR(a[i].y, b[i].y, 1e-9);
            }
        }
    }
}

} // namespace
