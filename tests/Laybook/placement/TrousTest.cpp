// Locating holes: the grid step from the pieces waiting, the grid of free points, the
// search frame of a rectangle, the hole traced at a free point of the gap marker and
// the split of a hole into ceiling and floor.

#include "Laybook/placement/Trous.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "tests/Laybook/placement/EnveloppeFixture.h"
#include "tests/Laybook/placement/PlacementOracle.h"
#include "tests/Laybook/placement/TrousFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace KivSystem;

namespace trousTest {

using Points = std::vector<std::pair<double, double>>;

// Gives an empty vector for a null list, so a test that expects no points accepts both a null grid
// and an empty one.
Points pointsDe(CDbVecteursObjectTable const* l)
{
    Points out;
    if (l == nullptr)
        return out;
    for (short i = 0; i < l->Get_Nb_Points(); ++i)
        out.emplace_back((*l)[i].x, (*l)[i].y);
    return out;
}

// Compares in order, so the expected lists also fix the sequence in which points are laid or
// walked. The size is an ASSERT because the loop indexes both vectors; on a mismatch it leaves
// only this helper, and the calling test goes on.
void attendPoints(Points const& vus, Points const& attendus, double tol = 1e-9)
{
    ASSERT_EQ(vus.size(), attendus.size());
    for (std::size_t i = 0; i < vus.size(); ++i) {
        EXPECT_NEAR(vus[i].first, attendus[i].first, tol) << i;
        EXPECT_NEAR(vus[i].second, attendus[i].second, tol) << i;
    }
}

// Builds the list on the heap and hands ownership to the caller, who must release it with
// Detruire_Liste_De_Vecteurs. Only x and y are filled in. The count goes through a short, so more
// than 32,767 points would not fit.
CDbVecteursObjectTable* liste(Points const& points)
{
    auto* l = new CDbVecteursObjectTable(static_cast<short>(points.size()));
    for (short i = 0; i < l->Get_Nb_Points(); ++i) {
        (*l)[i].x = points[static_cast<std::size_t>(i)].first;
        (*l)[i].y = points[static_cast<std::size_t>(i)].second;
    }
    return l;
}

} // namespace trousTest

using namespace trousTest;

TEST(GrilleTrous, StepFromTheSmallestPieceThatCounts)
{
    struct Row
    {
        char const* name;
        // The 24 by 16 row gives exactly half of each side, 12 and 8. The turnable piece counts by
        // its short side on both axes, yet its step is expected to be 5, not half of 8, which is
        // 4.
        double w;
        double h;
        bool turnable;
        double x;
        double y;
    } const rows[] = {
        {"a piece of 8 by 30 that may turn counts as 8 by 8", 8.0, 30.0, true, 5.0, 5.0},
        {"length 24 and height 16 give half of each", 24.0, 16.0, false, 12.0, 8.0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        TrousTest::MarqueurFente f;
        f.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 100.0);
        // Asked before enAttente queues a piece, so nothing is waiting: the step must then be 0 on
        // both axes, the value for which no grid is laid.
        CDbMarkPointObject const sansQuantite = Frequence_Grille_Trous(&f.m.drawing(), 1);
        EXPECT_EQ(sansQuantite.x, 0.0);
        EXPECT_EQ(sansQuantite.y, 0.0);
        f.enAttente(r.w, r.h, r.turnable);
        CDbMarkPointObject const p = Frequence_Grille_Trous(&f.m.drawing(), 1);
        // The size rectangles are grown by 0.00006 a side.
        EXPECT_NEAR(p.x, r.x, 1e-4);
        // Growing a side of 24 by 0.00006 at both ends makes it 24.00012, and half of that is
        // 12.00006, which the tolerance of 1e-4 still accepts.
        EXPECT_NEAR(p.y, r.y, 1e-4);
    }
}

TEST(GrilleTrous, StepRefusesAStyleWithoutBreakdown)
{
    // The style has a breakdown for fabric 2 only.
    LaybookTest::MarkerFixture m({true}, 2);
    short const style = m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("M"), {1}}}, {2});
    m.addPiece(1, style, 10.0, 10.0);
    // The step is asked for fabric 1 while the style covers fabric 2, and this must raise an
    // AssertionError instead of passing for the zero step of an empty queue.
    EXPECT_THROW(Frequence_Grille_Trous(&m.drawing(), 1), AssertionError);
}

TEST(GrilleTrous, FreePointsLaidFromTheBottomRowShrunkByOne)
{
    struct Row
    {
        char const* name;
        // The corners are given as left, top, right, bottom. For 0, 10, 20, 0 the shrunk area is x
        // 1 to 19 and y 1 to 9, so a step of 5 gives columns 1, 6, 11, 16 and rows 1, 6; the next
        // column, 21, and the next row, 11, fall outside.
        Rect_Reel rect;
        bool obstacle;
        Points points;
    } const rows[] = {
        {"no obstacle",
         Rect_Reel(0.0, 10.0, 20.0, 0.0),
         false,
         {{1, 1}, {6, 1}, {11, 1}, {16, 1}, {1, 6}, {6, 6}, {11, 6}, {16, 6}}},
        {"an obstacle over x 0 to 8", Rect_Reel(0.0, 10.0, 20.0, 0.0), true, {{11, 1}, {16, 1}, {11, 6}, {16, 6}}},
        {"rows and columns on the shrunk border are laid",
         Rect_Reel(0.0, 12.0, 12.0, 0.0),
         false,
         {{1, 1}, {6, 1}, {11, 1}, {1, 6}, {6, 6}, {11, 6}, {1, 11}, {6, 11}, {11, 11}}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        CDbMarkerShareGlobales::instance();
        EnveloppeTest::Obstacles obstacles;
        // The obstacle spans x 0 to 8 and y -5 to 15, taller than the rectangle, so columns 1 and
        // 6 disappear from both rows.
        if (r.obstacle)
            obstacles.add(0.0, -5.0, 8.0, 15.0);
        CDbVecteursObjectTable* grille = nullptr;
        // Starts at a value that is neither success nor an expected code, so the check for 0
        // proves that the call writes err on success as well.
        short err = 7;
        Localiser_Trous_Dans_Rectangle(obstacles.table, r.rect, TrousTest::pas(5.0, 5.0), &grille, &err);
        EXPECT_EQ(err, 0);
        attendPoints(pointsDe(grille), r.points);
        // Points that survive the obstacles must be marked as candidates, because the later steps
        // tell free points from used ones by this mark.
        for (short i = 0; grille != nullptr && i < grille->Get_Nb_Points(); ++i)
            EXPECT_EQ((*grille)[i].Caracteristique, kPointCandidat);
        Detruire_Liste_De_Vecteurs(&grille);
    }
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(GrilleTrous, NoGridForAZeroStepAndDeactivationIncludesTheBorder)
{
    // The shared instance is obtained before any list is built, and the grid is destroyed before
    // Reset_Instance. Keep this order when adding cases.
    CDbMarkerShareGlobales::instance();
    EnveloppeTest::Obstacles obstacles;
    CDbVecteursObjectTable* grille = nullptr;
    short err = 7;
    // Only the x step is zero here: one zero axis is enough to get no grid, and that is not
    // reported as an error.
    Localiser_Trous_Dans_Rectangle(obstacles.table, Rect_Reel(0.0, 10.0, 20.0, 0.0), TrousTest::pas(0.0, 5.0),
                                   &grille, &err);
    EXPECT_EQ(grille, nullptr);
    EXPECT_EQ(err, 0);

    Localiser_Trous_Dans_Rectangle(obstacles.table, Rect_Reel(0.0, 10.0, 20.0, 0.0), TrousTest::pas(5.0, 5.0),
                                   &grille, &err);
    ASSERT_NE(grille, nullptr);
    // The rectangle runs from x 6 to 11 and y 1 to 6, so its four corners are themselves grid
    // points. All four must be switched off, which shows that the border counts as inside.
    Desactiver_Points_Trouves_Dans_Rectangle(grille, Rect_Reel(6.0, 6.0, 11.0, 1.0));
    Points desactives;
    for (short i = 0; i < grille->Get_Nb_Points(); ++i) {
        // Deactivated points keep their place in the list and only change their mark, so code that
        // walks the grid has to test Caracteristique.
        if ((*grille)[i].Caracteristique == kPointDesactive)
            desactives.emplace_back((*grille)[i].x, (*grille)[i].y);
    }
    attendPoints(desactives, {{6, 1}, {11, 1}, {6, 6}, {11, 6}});
    Detruire_Liste_De_Vecteurs(&grille);
    CDbMarkerShareGlobales::Reset_Instance();
}

// One point under what a list holds is laid whole; one more stops on the code, with
// nothing left behind and nothing thrown.
TEST(GrilleTrous, AGridBeyondWhatAListHoldsStopsOnTheCode)
{
    // A list is indexed by a short, whose largest value is 32,767, exactly 7 times 4,681. One more
    // column makes 7 times 4,682, or 32,774, and must be refused.
    struct Row
    {
        char const* name;
        Rect_Reel rect;
        short err;
        int points;
    } const rows[] = {
        // 7 rows (y 1 to 7) of 4,681 points (x 1 to 4,681).
        {"exactly what a list holds", Rect_Reel(0.0, 8.0, 4682.0, 0.0), 0, 32767},
        {"one column more", Rect_Reel(0.0, 8.0, 4683.0, 0.0), 3007, 0},
        // 201 by 201 points.
        {"a square of 40,401 points", Rect_Reel(0.0, 202.0, 202.0, 0.0), 3007, 0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        CDbMarkerShareGlobales::instance();
        EnveloppeTest::Obstacles obstacles;
        CDbVecteursObjectTable* grille = nullptr;
        short err = 7;
        EXPECT_NO_THROW(
            Localiser_Trous_Dans_Rectangle(obstacles.table, r.rect, TrousTest::pas(1.0, 1.0), &grille, &err));
        EXPECT_EQ(err, r.err);
        // A refused grid counts as 0 points whether the pointer is null or the list is empty.
        EXPECT_EQ(grille == nullptr ? 0 : grille->Get_Nb_Points(), r.points);
        Detruire_Liste_De_Vecteurs(&grille);
        CDbMarkerShareGlobales::Reset_Instance();
    }
}

TEST(CadreTrous, RectangleBroughtToTheFabricEdges)
{
    struct Row
    {
        char const* name;
        // With a fabric width of 100 and a gap of 1, the requested top of 150 and bottom of -5 are
        // both pulled in. Without gaps at the edges, the top is 100 + 1 = 101 and the bottom
        // 0.00006 - 1 = -0.99994; with them, 100 and 0.00006. Left and right stay as asked.
        bool surBord;
        double haut;
        double bas;
        double gauche;
    } const rows[] = {
        {"gaps away from the edges reach beyond them", false, 101.0, -0.99994, 10.0},
        {"gaps at the edges stop at them", true, 100.0, 0.00006, 10.0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        TrousTest::MarqueurFente f;
        CDbTissusObject* tissu = f.m.fabric(1);
        tissu->Set_Largeur_Layer_Tissu(1, 100.0);
        tissu->Gap_Y = 1.0;
        tissu->Gap_Sur_Bord = r.surBord;
        short err = 7;
        // The gap settings must be in place before this line, since the constructor already works
        // out the rectangle.
        Cadre_Trous cadre(&f.m.drawing(), 1, 1, Rect_Reel(10.0, 150.0, 60.0, -5.0), TrousTest::pas(5.0, 5.0), &err);
        EXPECT_EQ(err, 0);
        EXPECT_NEAR(cadre.Rectangle().Haut, r.haut, 1e-9);
        EXPECT_NEAR(cadre.Rectangle().Bas, r.bas, 1e-9);
        EXPECT_NEAR(cadre.Rectangle().Gauche, r.gauche, 1e-9);
        EXPECT_NEAR(cadre.Rectangle().Droite, 60.0, 1e-9);
    }
}

TEST(CadreTrous, GapMarkerObstaclesWallsAndFirstFreePoint)
{
    TrousTest::MarqueurFente f;
    short err = 7;
    Cadre_Trous cadre(&f.m.drawing(), 1, 1, TrousTest::rectangleFente(), TrousTest::pas(5.0, 5.0), &err);
    ASSERT_EQ(err, 0);
    // A, B, then the walls right, top, bottom, left.
    ASSERT_EQ(cadre.Obstacles().Get_Nb_Contours(), 6);
    // The walls are checked only on the side that faces the rectangle, which bounds the free
    // space. The order of the indices matters, as the pieces come first and the walls after them.
    EXPECT_NEAR(cadre.Obstacles()[2]->Rect_Englobant.Gauche, 40.0, 1e-3);
    EXPECT_NEAR(cadre.Obstacles()[3]->Rect_Englobant.Bas, 20.0, 1e-3);
    EXPECT_NEAR(cadre.Obstacles()[4]->Rect_Englobant.Haut, 0.00006, 1e-3);
    EXPECT_NEAR(cadre.Obstacles()[5]->Rect_Englobant.Droite, 0.00006, 1e-3);
    ASSERT_NE(cadre.Grille(), nullptr);
    ASSERT_GT(cadre.Grille()->Get_Nb_Points(), 0);
    CDbMarkPointObject const& premier = (*cadre.Grille())[0];
    // Columns start at 1.00006 and advance by 5. Those at 1.00006, 6.00006 and 11.00006 fall on A,
    // which covers x 0 to 15, so the first free one is 16.00006, in the bottom row.
    EXPECT_NEAR(premier.x, 16.00006, 1e-9);
    EXPECT_NEAR(premier.y, 1.00006, 1e-9);
}

TEST(CadreTrous, HoleTracedInTheGapCoversIt)
{
    TrousTest::MarqueurFente f;
    short err = 7;
    Cadre_Trous cadre(&f.m.drawing(), 1, 1, TrousTest::rectangleFente(), TrousTest::pas(5.0, 5.0), &err);
    ASSERT_EQ(err, 0);
    CDbMarkPointObject* p = &(*cadre.Grille())[0];
    // Starts as true so that a successful trace has to clear it.
    bool echec = true;
    CDbVecteursObjectTable* trou = nullptr;
    Tracer_Trou_Au_Point(cadre, p, 0.0, &echec, &trou, &err);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(echec);
    ASSERT_NE(trou, nullptr);
    // A successful trace uses up its starting point, so a walk over the remaining candidates does
    // not begin there again.
    EXPECT_EQ(p->Caracteristique, kPointDesactive);
    short const n = trou->Get_Nb_Points();
    // The outline is closed by repeating its first point exactly, hence EXPECT_EQ on doubles.
    EXPECT_EQ((*trou)[0].x, (*trou)[static_cast<short>(n - 1)].x);
    EXPECT_EQ((*trou)[0].y, (*trou)[static_cast<short>(n - 1)].y);
    EXPECT_GT(Aire_Liste_Vect(trou), 0.0);

    namespace po = PlacementOracle;
    po::BPolygon const forme = po::polygone(*trou);
    po::BPolygon const fente = po::rectangle(15.0, 0.0, 25.0, 20.0);
    // The gap is 10 wide and 20 high, so its area is 200. Area alone would accept a shifted shape:
    // moved right by 1 it would still be 200, but would leave 20 of the gap uncovered and overlap
    // B by 20. The checks below exclude this.
    EXPECT_NEAR(po::aire(forme), 200.0, 2.0);
    EXPECT_LT(po::aireHors(fente, forme), 0.01);
    EXPECT_LT(po::aireCommune(forme, po::rectangle(0.0, 0.0, 15.0, 20.0)), 0.01);
    EXPECT_LT(po::aireCommune(forme, po::rectangle(25.0, 0.0, 40.0, 20.0)), 0.01);
    EXPECT_LT(po::aireCommune(forme, po::rectangle(0.0, 20.0, 40.0, 30.0)), 0.01);
    EXPECT_LT(po::aireCommune(forme, po::rectangle(0.0, -10.0, 40.0, 0.0)), 0.01);
    Detruire_Liste_De_Vecteurs(&trou);

    // A point whose square is not free traces nothing and stays a candidate.
    CDbMarkPointObject dansA = TrousTest::pas(5.0, 5.0);
    dansA.Caracteristique = kPointCandidat;
    Tracer_Trou_Au_Point(cadre, &dansA, 0.0, &echec, &trou, &err);
    EXPECT_TRUE(echec);
    EXPECT_EQ(trou, nullptr);
    EXPECT_EQ(dansA.Caracteristique, kPointCandidat);
}

TEST(CadreTrous, EmptyLayerIsOneHoleAndAZeroWidthLayerHasNoPoint)
{
    LaybookTest::MarkerFixture m;
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 20.0);
    short err = 7;
    {
        // No piece is placed, so the hole is the whole rectangle: 40 by 20 gives 800, with 1
        // percent allowed.
        Cadre_Trous cadre(&m.drawing(), 1, 1, Rect_Reel(0.0, 20.0, 40.0, 0.0), TrousTest::pas(5.0, 5.0), &err);
        ASSERT_EQ(err, 0);
        ASSERT_NE(cadre.Grille(), nullptr);
        bool echec = true;
        CDbVecteursObjectTable* trou = nullptr;
        Tracer_Trou_Au_Point(cadre, &(*cadre.Grille())[0], 0.0, &echec, &trou, &err);
        EXPECT_FALSE(echec);
        ASSERT_NE(trou, nullptr);
        namespace po = PlacementOracle;
        EXPECT_NEAR(po::aire(po::polygone(*trou)), 800.0, 8.0);
        Detruire_Liste_De_Vecteurs(&trou);
    }
    m.fabric(1)->Set_Largeur_Layer_Tissu(1, 0.0);
    Cadre_Trous plat(&m.drawing(), 1, 1, Rect_Reel(0.0, 20.0, 40.0, 0.0), TrousTest::pas(5.0, 5.0), &err);
    EXPECT_EQ(err, 0);
    // Either a null grid or an empty one is accepted for a layer of zero width, so callers must
    // handle both before reading the first point.
    EXPECT_TRUE(plat.Grille() == nullptr || plat.Grille()->Get_Nb_Points() == 0);
}

TEST(DiviserTrou, DiamondSplitIntoFloorAndCeiling)
{
    CDbMarkerShareGlobales::instance();
    CDbVecteursObjectTable* diamant = liste({{0, 5}, {5, 0}, {10, 5}, {5, 10}, {0, 5}});
    CDbContourObject* plafond = nullptr;
    CDbContourObject* plancher = nullptr;
    short err = 7;
    // The box around the diamond is grown by 5 to x -5 to 15 and y -5 to 15. The floor is
    // everything in it below the lower chain, and the ceiling everything above the upper chain.
    // Both chains are walked with falling indices: the floor from (10, 5) at index 2, the ceiling
    // from (0, 5) at index 4.
    Diviser_Contour_Trou(diamant, &plafond, &plancher, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(plafond, nullptr);
    ASSERT_NE(plancher, nullptr);
    attendPoints(pointsDe(plancher->Liste_Vect_Contour[0]),
                 {{10, 5}, {5, 0}, {-5, 5}, {-5, -5}, {15, -5}, {15, 5}, {10, 5}});
    attendPoints(pointsDe(plafond->Liste_Vect_Contour[0]),
                 {{0, 5}, {5, 10}, {15, 5}, {15, 15}, {-5, 15}, {-5, 5}, {0, 5}});
    // Both outlines run counterclockwise with y upward, which goes with a positive area. Each
    // comes to 162.5: a 20 by 10 half box less a triangle of 15 by 5 over 2.
    EXPECT_GT(Aire_Liste_Vect(plancher->Liste_Vect_Contour[0]), 0.0);
    EXPECT_GT(Aire_Liste_Vect(plafond->Liste_Vect_Contour[0]), 0.0);
    EXPECT_NEAR(plancher->Rect_Inter.Bas, plancher->Rect_Englobant.Bas, 0.0);
    Detruire_Contour(&plafond);
    Detruire_Contour(&plancher);

    // The rightmost point first in the list: the walk starts at the last index.
    Detruire_Liste_De_Vecteurs(&diamant);
    // The same diamond in the same direction, starting from another corner. The floor must come
    // out identical, point for point.
    diamant = liste({{10, 5}, {5, 10}, {0, 5}, {5, 0}, {10, 5}});
    Diviser_Contour_Trou(diamant, &plafond, &plancher, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(plancher, nullptr);
    attendPoints(pointsDe(plancher->Liste_Vect_Contour[0]),
                 {{10, 5}, {5, 0}, {-5, 5}, {-5, -5}, {15, -5}, {15, 5}, {10, 5}});
    Detruire_Contour(&plafond);
    Detruire_Contour(&plancher);
    Detruire_Liste_De_Vecteurs(&diamant);
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(DiviserTrou, DegenerateListsGiveNoContours)
{
    CDbMarkerShareGlobales::instance();
    struct Row
    {
        char const* name;
        Points points;
    } const rows[] = {
        {"every point on one vertical line", {{3, 0}, {3, 5}, {3, 9}, {3, 0}}},
        {"one point", {{3, 0}}},
        {"no point", {}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        CDbVecteursObjectTable* l = liste(r.points);
        CDbContourObject* plafond = nullptr;
        CDbContourObject* plancher = nullptr;
        // Starts at 0, since here the expected result is a failure code that the call has to
        // write.
        short err = 0;
        Diviser_Contour_Trou(l, &plafond, &plancher, &err);
        EXPECT_EQ(err, 8002);
        EXPECT_EQ(plafond, nullptr);
        EXPECT_EQ(plancher, nullptr);
        Detruire_Liste_De_Vecteurs(&l);
    }
    CDbContourObject* plafond = nullptr;
    CDbContourObject* plancher = nullptr;
    short err = 0;
    // A null list is reported with the same code as a list with too little shape, and is not
    // dereferenced.
    Diviser_Contour_Trou(nullptr, &plafond, &plancher, &err);
    EXPECT_EQ(err, 8002);
    CDbMarkerShareGlobales::Reset_Instance();
}

TEST(CadreTrous, SkinPolygonContributesTheHalvesThatMeetTheRectangle)
{
    TrousTest::MarqueurFente f;
    // Pieces go inside a skin: its outline stands as the regions above and below it.
    f.a->Premier_Poly->Set_Type_Poly(1);
    short err = 7;
    Cadre_Trous cadre(&f.m.drawing(), 1, 1, TrousTest::rectangleFente(), TrousTest::pas(5.0, 5.0), &err);
    ASSERT_EQ(err, 0);
    // The ceiling of A (its floor only touches the rectangle's bottom), B and the walls.
    ASSERT_EQ(cadre.Obstacles().Get_Nb_Contours(), 6);
    // The ceiling region reaches 5 beyond A on each outer side: 20 + 5 = 25 at the top and 0 - 5 =
    // -5 at the left, the same margin as in the diamond split.
    EXPECT_NEAR(cadre.Obstacles()[0]->Rect_Englobant.Haut, 25.0, 1e-3);
    EXPECT_NEAR(cadre.Obstacles()[0]->Rect_Englobant.Gauche, -5.0, 1e-3);
    // Inside the skin is free.
    ASSERT_NE(cadre.Grille(), nullptr);
    // The first column, covered by A when it is an ordinary piece, is now free, so the first point
    // moves from x 16.00006 to 1.00006.
    EXPECT_NEAR((*cadre.Grille())[0].x, 1.00006, 1e-9);
}

TEST(CadreTrous, AGridBeyondWhatAListHoldsStopsTheFrameOnTheCode)
{
    TrousTest::MarqueurFente f;
    f.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 400.0);
    short err = 0;
    // Held by pointer because the frame is built inside the macro's statement and must outlive it.
    // Construction completes even when the grid is refused, so the code in err is the sign of
    // failure, and Grille() must not be read without a null check.
    std::unique_ptr<Cadre_Trous> cadre;
    EXPECT_NO_THROW(cadre = std::make_unique<Cadre_Trous>(&f.m.drawing(), 1, 1, Rect_Reel(0.0, 400.0, 400.0, 0.0),
                                                          TrousTest::pas(1.0, 1.0), &err));
    EXPECT_EQ(err, 3007);
    ASSERT_NE(cadre, nullptr);
    EXPECT_EQ(cadre->Grille(), nullptr);
}
