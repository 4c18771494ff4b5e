// The rectangle contours a drop searches among: the start of the search near the end
// of the placement, the rectangles of the parts beyond it, the two walls, the piece's
// rectangle and the inside test.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/placement/SemiAutomatic_Rectangles.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using PolygoneTest::expectRect;
using PolygoneTest::kTol;
using PolygoneTest::polygone;

namespace {

// Rectangle contours own their level 0, which the table never frees.
struct ListeRects
{
    // Level 0 of each contour has to go while the table can still reach it; once clearContents has
    // run, the loop would have nothing left to index. The body runs before the members are
    // destroyed, so owned still holds the table here.
    ~ListeRects()
    {
        for (short i = 0; i < table->Get_Nb_Contours(); ++i)
            (*table)[i]->Detruis_Contour(0);
        table->clearContents();
    }
    std::unique_ptr<CDbContourObjectsTable> owned{new CDbContourObjectsTable()};
    // Declared after owned because members are initialised in declaration order; swapped, it would
    // read owned before that pointer exists.
    CDbContourObjectsTable* table = owned.get();
};

// Compares in table order, so the expected values must follow the order in which the contours were
// added. A wrong count leaves only this helper, before any index can run past the table; the
// calling test goes on.
void expectRights(ListeRects const& list, std::vector<double> const& expected)
{
    CDbContourObjectsTable& t = *list.table;
    ASSERT_EQ(t.Get_Nb_Contours(), short(expected.size()));
    for (short i = 0; i < t.Get_Nb_Contours(); ++i)
        EXPECT_NEAR(t[i]->Rect_Englobant.Droite, expected[i], kTol) << "contour " << i;
}

// A drawing whose current fabric holds one piece of the width given (the widest piece),
// with layer 1 of width 150 occupied up to the length given.
class Depart : public ::testing::Test
{
protected:
    void preparer(double widestPiece, double occupied)
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        m.addPiece(1, style, widestPiece, 5.0);
        // The occupied length is set by hand and does not follow the parts placed, so a test can
        // claim 100 while its only part ends at 60.
        m.layer(1, 1)->Longueur_Occupee = occupied;
        m.layer(1, 1)->Largeur = 150.0;
    }

    // Takes two opposite corners and turns them into the origin and size that polygone expects.
    CDbGrPolysObject* poser(double x0, double y0, double x1, double y1, short section = 1)
    {
        return m.group(1, 1, {polygone(x0, y0, x1 - x0, y1 - y0)}, section);
    }

    // The chain of placed groups is read at the moment of the call, so every poser must come
    // before it. Both outputs start at -1, a value that would show if the call left them
    // unwritten.
    double construire(ListeRects& list)
    {
        short err = -1;
        double start = -1.0;
        Construction_Liste_De_Contours_Rect_De_Polys_Places(&m.drawing(), 1, m.fabric(1), 1,
                                                            m.layer(1, 1)->Groupes_Places, &err, &start, list.table);
        EXPECT_EQ(err, 0);
        return start;
    }

    MarkerFixture m;
};

TEST_F(Depart, TheSecondStartComesFromTheWidestPartBeyondTheFirst)
{
    // Widest piece 20 (20.00012 with its margins): first start 100 - 30.00018.
    preparer(20.0, 100.0);
    poser(0.0, 0.0, 30.0, 10.0);   // wider, but ends before the first start
    poser(75.0, 0.0, 100.0, 10.0); // 25.00012 wide, beyond it
    ListeRects list;
    EXPECT_NEAR(construire(list), 100.0 - 2.0 * 25.00012, kTol);
    expectRights(list, {100.00006});
}

TEST_F(Depart, StartsAtTheOccupiedLengthWhenNothingLiesBeyondTheFirstStart)
{
    preparer(20.0, 100.0);
    // Its right side, 60.00006, falls short of the first start at 69.99982, so no part supplies a
    // width for a second start.
    poser(0.0, 0.0, 60.0, 10.0);
    ListeRects list;
    EXPECT_DOUBLE_EQ(construire(list), 100.0);
    EXPECT_EQ(list.table->Get_Nb_Contours(), 0);
}

TEST_F(Depart, AShortPlacementCountsEveryPartWhateverItsSection)
{
    // 1.5 x 80 and 2 x 60 both reach past the occupied length.
    preparer(80.0, 100.0);
    // With its margin the rectangle's right side is 0.00006, equal to the start expected below; a
    // part must go strictly past the start to be listed.
    poser(-10.0, 0.0, 0.0, 10.0); // ends exactly at the start: not beyond it
    poser(0.0, 20.0, 60.0, 30.0);
    poser(70.0, 40.0, 80.0, 50.0, 2);
    CDbGrPolysObject* fused = poser(85.0, 0.0, 95.0, 10.0);
    // Builds a contour 5 wide from x. At 84 and 91 the right sides become 89.00006 and 96.00006,
    // which cannot be confused with the polygon's own 95.00006.
    auto fusion = [](double x) {
        auto* c = new CDbContourObject();
        c->Liste_Vect_Contour[0] = PolygoneTest::rectangle(x, 0.0, 5.0, 10.0);
        c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
        return c;
    };
    fused->Contours_Fusion = fusion(84.0);
    fused->Contours_Fusion->Contour_Suivant = fusion(91.0);

    ListeRects list;
    EXPECT_DOUBLE_EQ(construire(list), 0.00006);
    // The fused group counts by its two contours, not by its polygon.
    expectRights(list, {60.00006, 80.00006, 89.00006, 96.00006});
    CDbContourObject const& first = *(*list.table)[0];
    expectRect(first.Rect_Inter, -0.00006, 19.99994, 60.00006, 30.00006);
    EXPECT_DOUBLE_EQ(first.Centre.x, 30.0);
    EXPECT_EQ(first.Get_Nb_Points_Premier_Contour(), 5);
}

TEST_F(Depart, NullArgumentsAreRefused)
{
    preparer(20.0, 100.0);
    ListeRects list;
    short err = 0;
    double start = 0.0;
    CDbContourObjectsTable* none = nullptr;
    std::string const invalid = "Invalid Operation";
    KivTest::expectThrow<AssertionError>(
        [&] {
            Construction_Liste_De_Contours_Rect_De_Polys_Places(nullptr, 1, m.fabric(1), 1, nullptr, &err, &start,
                                                                list.table);
        },
        invalid);
    KivTest::expectThrow<AssertionError>(
        [&] {
            Construction_Liste_De_Contours_Rect_De_Polys_Places(&m.drawing(), 1, m.fabric(1), 1, nullptr, &err, &start,
                                                                none);
        },
        invalid);
    // Comes last because it changes the drawing the earlier calls share. Drawing and list are both
    // valid this time; only the current fabric number, now 0, gets the call refused.
    m.drawing().Set_Tissu_Courant(0);
    KivTest::expectThrow<AssertionError>(
        [&] {
            Construction_Liste_De_Contours_Rect_De_Polys_Places(&m.drawing(), 1, m.fabric(1), 1, nullptr, &err, &start,
                                                                list.table);
        },
        invalid);
}

struct MurCase
{
    char const* name;
    double gapY;
    bool edgeGap;
    // Expected underside of the top wall: the layer width of 150 plus the Y gap, unless the edge
    // flag is set or the gap is too small to count.
    double wallBottom;
};

class Murs : public ::testing::TestWithParam<MurCase>
{};

// Both walls are 10 thick. The top one runs from 60, which is 10 before the start at 70, to 110,
// which is 10 past the occupied length. The left one spans from -10 up to the top wall's upper
// side, so the two overlap in the corner and leave no opening there.
TEST_P(Murs, CloseTheSearchAboveTheWidthAndLeftOfTheStart)
{
    MarkerFixture m;
    m.layer(1, 1)->Longueur_Occupee = 100.0;
    m.layer(1, 1)->Largeur = 150.0;
    m.fabric(1)->Gap_Y = GetParam().gapY;
    m.fabric(1)->Gap_Sur_Bord = GetParam().edgeGap;
    std::unique_ptr<CDbPolygone> piece(polygone(3.0, 4.0, 10.0, 6.0));
    ListeRects list;
    short err = -1;
    CDbContourObject* working = nullptr;
    Construire_Contours_Auxilliaires_Travail(m.fabric(1), 1, piece.get(), 70.0, &err, *list.table, &working);
    // The working contour is handed back separately, not listed with the walls, so the test takes
    // ownership before the first ASSERT that could return early.
    std::unique_ptr<CDbContourObject> owned(working);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(list.table->Get_Nb_Contours(), 2);
    double const b = GetParam().wallBottom;
    CDbContourObject const& top = *(*list.table)[0];
    CDbContourObject const& left = *(*list.table)[1];
    expectRect(top.Rect_Englobant, 60.0, b, 110.0, b + 10.0);
    expectRect(left.Rect_Englobant, 60.0, -10.0, 70.0, b + 10.0);
    EXPECT_DOUBLE_EQ(top.Centre.x, 85.0);
    EXPECT_DOUBLE_EQ(left.Centre.y, (b + 10.0 - 10.0) / 2.0);
    ASSERT_NE(working, nullptr);
    expectRect(working->Rect_Englobant, 2.99994, 3.99994, 13.00006, 10.00006);
    EXPECT_DOUBLE_EQ(working->Centre.x, piece->Centre.x);
    EXPECT_EQ(working->Get_Nb_Points_Premier_Contour(), 5);
}

INSTANTIATE_TEST_SUITE_P(Rows, Murs,
                         ::testing::Values(MurCase{"NoGap", 0.0, false, 150.0}, MurCase{"GapY2", 2.0, false, 152.0},
                                           MurCase{"EdgeGapFlag", 2.0, true, 150.0},
                                           MurCase{"GapBelowTolerance", 0.00005, false, 150.0}),
                         [](::testing::TestParamInfo<MurCase> const& info) { return std::string(info.param.name); });

struct DedansCase
{
    char const* name;
    // Rect_Reel takes left, top, right, bottom, whereas expectRect takes left, bottom, right, top.
    Rect_Reel rect;
    bool inside;
};

class Dedans : public PolygoneTest::Fixture, public ::testing::WithParamInterface<DedansCase>
{};

TEST_P(Dedans, ShrunkRectangleInsideOneListedRectangle)
{
    ListeRects list;
    short err = 0;
    Construire_Liste_Contours(Rect_Reel(0.0, 10.0, 10.0, 0.0), 5.0, 5.0, list.table, &err);
    Construire_Liste_Contours(Rect_Reel(10.0, 10.0, 20.0, 0.0), 15.0, 5.0, list.table, &err);
    // Reset so that the 0 checked below comes from the inside test and not from the two building
    // calls.
    err = -1;
    EXPECT_EQ(Rectangle_Est_Dans_Polygone_Liste_Contours(GetParam().rect, *list.table, &err), GetParam().inside);
    EXPECT_EQ(err, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Dedans,
    ::testing::Values(DedansCase{"RightWithinFourTolerances", Rect_Reel(2.0, 8.0, 10.0002, 2.0), true},
                      DedansCase{"RightBeyondFourTolerances", Rect_Reel(2.0, 8.0, 10.0003, 2.0), false},
                      DedansCase{"LeftWithinOneTolerance", Rect_Reel(-0.00005, 8.0, 8.0, 2.0), true},
                      DedansCase{"LeftBeyondOneTolerance", Rect_Reel(-0.00007, 8.0, 8.0, 2.0), false},
                      DedansCase{"TopAndBottomOnTheSides", Rect_Reel(2.0, 10.00005, 8.0, -0.00005), true},
                      DedansCase{"StraddlingTwo", Rect_Reel(5.0, 8.0, 15.0, 2.0), false}),
    [](::testing::TestParamInfo<DedansCase> const& info) { return std::string(info.param.name); });

// An empty list is an ordinary negative answer, not a failure: the result is false and the error
// code is still set to 0.
TEST(DedansVide, AnEmptyListHoldsNothing)
{
    CDbContourObjectsTable empty;
    short err = -1;
    EXPECT_FALSE(Rectangle_Est_Dans_Polygone_Liste_Contours(Rect_Reel(0.0, 1.0, 1.0, 0.0), empty, &err));
    EXPECT_EQ(err, 0);
}

} // namespace
