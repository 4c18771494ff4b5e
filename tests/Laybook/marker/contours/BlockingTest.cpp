// Contours grown around pieces: axis sweeps, side margins, one margin all around,
// blocking records, the blocked copy of a contour chain and outward snapping.

#include "ContourTestRings.h"
#include "ContourTestShapes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
using ContourTest::expectRing;
using ContourTest::owned;
using ContourTest::pointsOf;

namespace {

using BlockingTest = ContourTest::MarkerSettingsTest;

// Counter-clockwise and without a closing point, which closedList supplies. The area is 50, and
// the corner order fixes the order of the expected rings below.
Corners const k_Rect = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
double const k_Racine2 = std::sqrt(2.0);

// Every point a punch with its own record and a symmetric end, so that what the
// operations copy, add and clear shows.
CDbVecteursObjectTable* punchedList(Corners const& corners)
{
    CDbVecteursObjectTable* list = closedList(corners);
    // Stops before the closing point, which is then assigned whole from the first one so that the
    // two agree in their attributes and not just in position.
    for (short i = 0; i + 1 < list->Get_Nb_Points(); ++i) {
        CDbMarkPointObject& p = (*list)[i];
        p.Type_Vecteur = 3;
        p.Caracteristique = 5;
        p.Punch = LIB_Nouveau_Punch_Carac();
        // Numbers the records from 1, so a test can tell which source point a record came from and
        // whether it is still intact.
        p.Punch->Etendue_1 = static_cast<float>(i + 1);
        p.Bout_Symetrique = e_Bout_Sym_1;
        p.Notch_A_Convertir = true;
    }
    CDbMarkPointObject& last = (*list)[static_cast<short>(list->Get_Nb_Points() - 1)];
    last = (*list)[0];
    return list;
}

// The sign of a distance picks the side that moves: +2 along x takes the right side from 10 to 12,
// while -2 takes the left side from 0 to -2. The opposite side stays where it was.
TEST_F(BlockingTest, SweepAlongOneAxisMovesTheFacingSides)
{
    struct Case
    {
        const char* name;
        Corners source;
        double dx;
        double dy;
        Corners expected;
    };
    // The diamond has no side facing along x, so its top and bottom corners are split. Swept by
    // 0.5, (0, -1) stays and gains a partner at (0.5, -1), (1, 0) moves to (1.5, 0), and (0, 1) is
    // likewise doubled.
    double const s = 0.5;
    std::vector<Case> const cases = {
        {"rectangle +2 along x", k_Rect, 2, 0, {{0, 0}, {12, 0}, {12, 5}, {0, 5}}},
        {"rectangle -2 along x", k_Rect, -2, 0, {{-2, 0}, {10, 0}, {10, 5}, {-2, 5}}},
        {"rectangle +3 along y", k_Rect, 0, 3, {{0, 0}, {10, 0}, {10, 8}, {0, 8}}},
        {"rectangle -3 along y", k_Rect, 0, -3, {{0, -3}, {10, -3}, {10, 5}, {0, 5}}},
        {"rectangle both", k_Rect, 2, -3, {{0, -3}, {12, -3}, {12, 5}, {0, 5}}},
        {"diamond", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, s, 0, {{0, -1}, {s, -1}, {1 + s, 0}, {s, 1}, {0, 1}, {-1, 0}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = owned(closedList(c.source));
        CDbVecteursObjectTable* out = nullptr;
        // Where success is expected, err starts at -1, so a 0 afterwards proves that the call
        // wrote it.
        short err = -1;
        Block_Liste_Vect_Positif(&out, src.get(), c.dx, c.dy, &err);
        auto result = owned(out);
        EXPECT_EQ(err, 0);
        expectRing(result.get(), c.expected);
        // The source is never touched.
        auto untouched = owned(closedList(c.source));
        EXPECT_EQ(pointsOf(*src), pointsOf(*untouched));
    }
}

TEST_F(BlockingTest, SweepCopiesMovedPointsWholeAndAddsPlainOnes)
{
    auto src = owned(punchedList({{0, -1}, {1, 0}, {0, 1}, {-1, 0}}));
    CDbVecteursObjectTable* out = nullptr;
    short err = -1;
    // The leading true asks for notches to be kept. With the uniform flag false, the first margin
    // of 0.5 acts as a sweep towards larger x.
    Block_Liste_Vect(true, &out, src.get(), false, false, 0.5, 0, 0, 0, &err);
    auto result = owned(out);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(pointsOf(*result), (Corners{{0, -1}, {0.5, -1}, {1.5, 0}, {0.5, 1}, {0, 1}, {-1, 0}, {0, -1}}));
    // Source index of each output point, or -1 for the added ones.
    int const from[] = {0, -1, 1, 2, -1, 3, 0};
    // The exact comparison above has already fixed the count at seven, which keeps the index into
    // from within range. The closing point is checked too and maps back to source point 0.
    for (short i = 0; i < result->Get_Nb_Points(); ++i) {
        SCOPED_TRACE(i);
        CDbMarkPointObject const& p = (*result)[i];
        // These two attributes are cleared on copied points as well, although the type,
        // characteristic and punch are carried over.
        EXPECT_EQ(p.Bout_Symetrique, e_Bout_Sym_Aucun);
        EXPECT_FALSE(p.Notch_A_Convertir);
        if (from[i] < 0) {
            EXPECT_EQ(p.Type_Vecteur, 1);
            EXPECT_EQ(p.Caracteristique, 1);
            EXPECT_EQ(p.Punch, nullptr);
            continue;
        }
        CDbMarkPointObject const& q = (*src)[static_cast<short>(from[i])];
        // The same identifier shows that the point was copied from the source and not built anew
        // at the same place.
        EXPECT_EQ(p.Get_Num_ID(), q.Get_Num_ID());
        EXPECT_EQ(p.Type_Vecteur, 3);
        EXPECT_EQ(p.Caracteristique, 5);
        ASSERT_NE(p.Punch, nullptr);
        // A record of its own: both lists are freed with their records.
        EXPECT_NE(p.Punch, q.Punch);
        EXPECT_EQ(p.Punch->Etendue_1, q.Punch->Etendue_1);
    }
}

TEST_F(BlockingTest, SideMarginsGrowEachSideOnItsOwn)
{
    struct Case
    {
        const char* name;
        double m1, m2, m3, m4;
        Corners expected;
    };
    // The margins go, in order, to larger x, larger y, smaller x and smaller y. The uneven case
    // shows it: 1, 2, 3, 4 turn x from 0..10 into -3..11 and y from 0..5 into -4..7.
    std::vector<Case> const cases = {
        {"larger x only", 1, 0, 0, 0, {{0, 0}, {11, 0}, {11, 5}, {0, 5}}},
        {"smaller y only", 0, 0, 0, 2, {{0, -2}, {10, -2}, {10, 5}, {0, 5}}},
        {"all four", 1, 1, 1, 1, {{-1, -1}, {11, -1}, {11, 6}, {-1, 6}}},
        {"uneven", 1, 2, 3, 4, {{-3, -4}, {11, -4}, {11, 7}, {-3, 7}}},
        {"below the tolerance counts as zero", 0.00005, 1, 0, 0, {{0, 0}, {10, 0}, {10, 6}, {0, 6}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Punched points: each step after the first replaces a list whose records it frees.
        auto src = owned(punchedList(k_Rect));
        CDbVecteursObjectTable* out = nullptr;
        short err = -1;
        Block_Liste_Vect(false, &out, src.get(), false, false, c.m1, c.m2, c.m3, c.m4, &err);
        auto result = owned(out);
        EXPECT_EQ(err, 0);
        expectRing(result.get(), c.expected);
    }
}

TEST_F(BlockingTest, NothingToDoGivesNoListAndNoError)
{
    auto src = owned(closedList(k_Rect));
    struct Case
    {
        const char* name;
        bool uniform;
        double m1, m2, m3, m4;
    };
    // With the uniform flag set, a first margin of zero decides alone, so the three margins of 3
    // are ignored. The tolerance applies to the size of a margin, so -0.00005 counts as zero just
    // like 0.00005.
    std::vector<Case> const cases = {
        {"all zero", false, 0, 0, 0, 0},
        {"uniform, margin 1 zero", true, 0, 3, 3, 3},
        {"all below the tolerance", false, 0.00005, -0.00005, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts out on a real list, so the null below proves that the call cleared the pointer.
        // The source keeps its owner throughout; out is only a borrowed pointer here.
        CDbVecteursObjectTable* out = src.get();
        short err = -1;
        Block_Liste_Vect(false, &out, src.get(), c.uniform, false, c.m1, c.m2, c.m3, c.m4, &err);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(err, 0);
    }
    // The plain sweep follows the same rule: two zero distances give a null list with code 0, so a
    // caller must treat null as unchanged and not as a failure.
    CDbVecteursObjectTable* out = src.get();
    short err = -1;
    Block_Liste_Vect_Positif(&out, src.get(), 0, 0, &err);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(err, 0);
}

TEST_F(BlockingTest, NegativeSweepUndoesThePositiveOne)
{
    auto src = owned(closedList(k_Rect));
    CDbVecteursObjectTable* grown = nullptr;
    short err = -1;
    Block_Liste_Vect_Positif(&grown, src.get(), 2, 3, &err);
    auto g = owned(grown);
    ASSERT_EQ(err, 0);
    expectRing(g.get(), {{0, 0}, {12, 0}, {12, 8}, {0, 8}});

    CDbVecteursObjectTable* back = nullptr;
    // Takes the same positive distances as the sweep it reverses: the right side goes from 12 back
    // to 10 and the top from 8 back to 5.
    Block_Liste_Vect_Negatif(&back, g.get(), 2, 3, &err);
    auto b = owned(back);
    EXPECT_EQ(err, 0);
    expectRing(b.get(), k_Rect);

    // Only one side pulled back.
    CDbVecteursObjectTable* half = nullptr;
    // Starts from g again, and the expected width of 12 holds only if the previous call left g as
    // it was. A zero distance leaves that axis alone.
    Block_Liste_Vect_Negatif(&half, g.get(), 0, 3, &err);
    auto h = owned(half);
    EXPECT_EQ(err, 0);
    expectRing(h.get(), {{0, 0}, {12, 0}, {12, 5}, {0, 5}});
}

TEST_F(BlockingTest, NegativeSweepWithoutDistancesOnlyFinishesTheSource)
{
    // A doubled point and a straight point: finishing takes both away.
    auto src = owned(closedList({{0, 0}, {5, 0}, {10, 0}, {10, 0}, {10, 5}, {0, 5}}));
    CDbVecteursObjectTable* out = src.get();
    short err = -1;
    // With both distances zero the work is done on the source itself and no list comes back. A
    // caller that still needs the raw points must copy them beforehand.
    Block_Liste_Vect_Negatif(&out, src.get(), 0, 0, &err);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(err, 0);
    expectRing(src.get(), k_Rect);
}

TEST_F(BlockingTest, DegenerateEdgeGives3012AndNoList)
{
    // The edge from (10, 0) to (10.00005, 0.00005) is shorter than the tolerance.
    Corners const degenerate = {{0, 0}, {10, 0}, {10.00005, 0.00005}, {10, 10}, {0, 10}};
    auto src = owned(punchedList(degenerate));
    // Runs the margin all around and the separate side margins, since both must refuse the edge,
    // which is about 0.00007 long.
    for (bool uniform : {false, true}) {
        SCOPED_TRACE(uniform);
        CDbVecteursObjectTable* out = src.get();
        // Where a failure is expected, err starts at 0 and out at a real list, so both the code
        // and the null must have been written by the call.
        short err = 0;
        Block_Liste_Vect(false, &out, src.get(), uniform, false, 1, 1, 1, 1, &err);
        EXPECT_EQ(err, 3012);
        EXPECT_EQ(out, nullptr);
    }
    CDbVecteursObjectTable* out = src.get();
    short err = 0;
    // One distance is enough to meet the edge check, even though the bad edge is not the one being
    // moved.
    Block_Liste_Vect_Positif(&out, src.get(), 0, 1, &err);
    EXPECT_EQ(err, 3012);
    EXPECT_EQ(out, nullptr);

    // Enlarging only refuses edges below 1e-10.
    Aggrandir_Autour_Liste(false, 1, false, src.get(), &out, &err);
    // The edge of about 0.00007 is far above 1e-10, so the same source that was refused three
    // times is accepted here.
    auto enlarged = owned(out);
    EXPECT_EQ(err, 0);
    EXPECT_NE(enlarged, nullptr);

    // The source's records survive every failure.
    for (short i = 0; i + 1 < src->Get_Nb_Points(); ++i)
        EXPECT_EQ((*src)[i].Punch->Etendue_1, i + 1);
}

TEST_F(BlockingTest, ANonFiniteMarginGives3012AndNoList)
{
    // A NaN margin all around once passed the zero test and grew a list.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        bool uniform;
        double m1, m2, m3, m4;
    };
    // The bevel case is refused although the call below passes false as its bevel flag, so a NaN
    // in the second margin matters even when no bevel is asked for. An infinite margin is refused
    // in the same way, whatever its sign.
    std::vector<Case> const cases = {
        {"NaN all around", true, nan, 0, 0, 0},
        {"NaN bevel of a margin all around", true, 1, nan, 0, 0},
        {"NaN side", false, 0, 0, nan, 0},
        {"infinite side", false, 1, 0, 0, -inf},
    };
    auto src = owned(closedList(k_Rect));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CDbVecteursObjectTable* out = src.get();
        short err = 0;
        Block_Liste_Vect(false, &out, src.get(), c.uniform, false, c.m1, c.m2, c.m3, c.m4, &err);
        EXPECT_EQ(err, 3012);
        EXPECT_EQ(out, nullptr);
        // Kind 0 grows the contour itself and kind 1 the rectangle around it. Both must pass the
        // refusal on to the caller of the record-based function.
        for (short kind : {0, 1}) {
            CDbBlockingObject blocking;
            blocking.Sorte = kind;
            blocking.Uniforme = c.uniform;
            blocking.Marge_1 = c.m1;
            blocking.Marge_2 = c.m2;
            blocking.Marge_3 = c.m3;
            blocking.Marge_4 = c.m4;
            // Reset for each kind, because the previous call left null and 3012 behind and the
            // checks would otherwise pass on those old values.
            out = src.get();
            err = 0;
            Faire_Le_Blocking_Sur_Liste_Vecteurs(blocking, src.get(), &err, &out);
            EXPECT_EQ(err, 3012) << "kind " << kind;
            EXPECT_EQ(out, nullptr) << "kind " << kind;
        }
    }
    // After all these refusals the source must still be the plain rectangle.
    expectRing(src.get(), k_Rect);
}

TEST_F(BlockingTest, OneMarginAllAroundWithMitresOrBevels)
{
    double const m = 1.5;
    // The bevel is the line at distance m from the corner, square to the diagonal. At the corner
    // (0, 0) it satisfies x + y = -m * sqrt(2), so on the side y = -m it starts at x = -m *
    // (sqrt(2) - 1), about -0.621 for m = 1.5.
    double const cut = m * (k_Racine2 - 1.0);
    struct Case
    {
        const char* name;
        bool bevel;
        Corners expected;
    };
    std::vector<Case> const cases = {
        {"mitre", false, {{-m, -m}, {10 + m, -m}, {10 + m, 5 + m}, {-m, 5 + m}}},
        {"bevel",
         true,
         {{-cut, -m},
          {10 + cut, -m},
          {10 + m, -cut},
          {10 + m, 5 + cut},
          {10 + cut, 5 + m},
          {-cut, 5 + m},
          {-m, 5 + cut},
          {-m, -cut}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = owned(punchedList(k_Rect));
        CDbVecteursObjectTable* out = nullptr;
        short err = -1;
        Block_Liste_Vect(false, &out, src.get(), true, c.bevel, m, 0, 0, 0, &err);
        auto result = owned(out);
        EXPECT_EQ(err, 0);
        expectRing(result.get(), c.expected, 1e-9);
        // The full rectangle is 13 by 8, or 104. A bevel takes off a right triangle with legs m *
        // (2 - sqrt(2)), whose area is m * m * (sqrt(2) - 1)^2. The four together remove about
        // 1.544, leaving about 102.456.
        double const area = (10 + 2 * m) * (5 + 2 * m) - (c.bevel ? 4 * m * m * std::pow(k_Racine2 - 1, 2) : 0.0);
        EXPECT_NEAR(Aire_Liste_Vect(result.get()), area, 1e-9);
        for (CDbMarkPointObject const& p : result->getPointObjectTable()) {
            // Corner points carry their corner's attributes with a record of their own.
            EXPECT_EQ(p.Caracteristique, 5);
            EXPECT_EQ(p.Bout_Symetrique, e_Bout_Sym_Aucun);
            EXPECT_FALSE(p.Notch_A_Convertir);
        }
    }
}

TEST_F(BlockingTest, SharpSpikeMitreIsCutShort)
{
    // At (10, 0) the contour turns back almost on itself.
    Corners const spike = {{0, 0}, {10, 0}, {0, 0.2}};
    auto src = owned(closedList(spike));
    CDbVecteursObjectTable* out = nullptr;
    short err = -1;
    Block_Liste_Vect(false, &out, src.get(), true, false, 1, 0, 0, 0, &err);
    auto result = owned(out);
    ASSERT_EQ(err, 0);
    // The angle at the spike is about 0.02 radians, so a full mitre would lie about 1 / sin(0.01)
    // = 100 away. It is held to the margin plus the longer of the two edges there, about 1 +
    // 10.002 = 11.002.
    double const longer = std::hypot(10.0, 0.2);
    // The mitre is the point farthest along x.
    CDbMarkPointObject const* tip = &(*result)[0];
    for (CDbMarkPointObject const& p : result->getPointObjectTable())
        tip = p.x > tip->x ? &p : tip;
    EXPECT_NEAR(std::hypot(tip->x - 10.0, tip->y), 1 + longer, 1e-9);

    // Enlarging cuts that mitre at the rectangle grown by the margin.
    Aggrandir_Autour_Liste(false, 1, false, src.get(), &out, &err);
    auto enlarged = owned(out);
    ASSERT_EQ(err, 0);
    // The source spans x from 0 to 10 and y from 0 to 0.2, so the rectangle grown by 1 ends at x =
    // 11 and y = -1. The mitre checked above reached about x = 21. The extra 0.0002 leaves room
    // for the small tolerances.
    for (CDbMarkPointObject const& p : enlarged->getPointObjectTable()) {
        EXPECT_LE(p.x, 11.0002);
        EXPECT_GE(p.y, -1.0002);
    }
}

// A rectangle with a stem of no width going up from (5, 5) to (5, 8); its tip is a
// notch, which the notch removal keeps. The cap joins the two sides grown from the
// stem across its tip.
CDbVecteursObjectTable* stem()
{
    // The point (5, 5) is visited on the way up and again on the way down, so the two stem edges
    // lie on each other and enclose no area.
    CDbVecteursObjectTable* list = closedList({{0, 0}, {10, 0}, {10, 5}, {5, 5}, {5, 8}, {5, 5}, {0, 5}});
    (*list)[4].Caracteristique = 2;
    return list;
}

TEST_F(BlockingTest, ContourTurningStraightBackGetsASquareEnd)
{
    auto src = owned(stem());
    for (bool bevel : {false, true}) {
        SCOPED_TRACE(bevel);
        CDbVecteursObjectTable* out = nullptr;
        short err = -1;
        Block_Liste_Vect(true, &out, src.get(), true, bevel, 1, 0, 0, 0, &err);
        auto result = owned(out);
        ASSERT_EQ(err, 0);
        // At a full turn back the two offset sides are parallel and have no mitre point. An
        // unguarded division there would show up as an infinite or NaN coordinate.
        for (CDbMarkPointObject const& p : result->getPointObjectTable())
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        // The stem grows to x = 4..6 but still ends at y = 8, not 9, as the cap goes through the
        // tip. Its ends (6, 8) and (4, 8) are points 4 and 5 of the ring. With bevels, only
        // success and finite coordinates are checked.
        if (!bevel) {
            expectRing(result.get(), {{-1, -1}, {11, -1}, {11, 6}, {6, 6}, {6, 8}, {4, 8}, {4, 6}, {-1, 6}});
            // Both ends of the cap are the notch, kept as asked.
            EXPECT_EQ((*result)[4].Caracteristique, 2);
            EXPECT_EQ((*result)[5].Caracteristique, 2);
        }
    }
}

TEST_F(BlockingTest, BlockingRecordKinds)
{
    // A triangle: its rectangle kinds differ from the contour itself.
    Corners const triangle = {{0, 0}, {10, 0}, {0, 6}};
    // The rectangle kinds start from bounds that lie this much outside the contour on each side,
    // which is why 2 * e is added to both its width and its height.
    double const e = 0.00006;
    struct Case
    {
        const char* name;
        short kind;
        bool uniform;
        double m1, m2, m3, m4;
        double area;
    };
    // Half of 10 * 6. Growing the contour by 1 towards larger x adds the height of 6, giving 36.
    double const tri = 30.0;
    // The width and height under a uniform margin of 1: 12.00012 by 8.00012. In a uniform record a
    // second margin of 1 turns on the bevels, which take off 4 * (sqrt(2) - 1)^2, about 0.686.
    double const wide = 10 + 2 * e + 2;
    double const high = 6 + 2 * e + 2;
    std::vector<Case> const cases = {
        {"no blocking", -1, true, 1, 0, 0, 0, 0},
        {"all margins zero", 0, false, 0, 0, 0, 0, 0},
        {"contour, sides", 0, false, 1, 0, 0, 0, tri + 6},
        {"rectangle, uniform", 1, true, 1, 0, 0, 0, wide * high},
        {"rectangle, uniform and bevelled", 1, true, 1, 1, 0, 0, wide * high - 4 * std::pow(k_Racine2 - 1, 2)},
        {"rectangle, sides", 1, false, 0, 0, 2, 0, (10 + 2 * e + 2) * (6 + 2 * e)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = owned(closedList(triangle));
        CDbBlockingObject blocking;
        blocking.Sorte = c.kind;
        blocking.Uniforme = c.uniform;
        blocking.Marge_1 = c.m1;
        blocking.Marge_2 = c.m2;
        blocking.Marge_3 = c.m3;
        blocking.Marge_4 = c.m4;
        CDbVecteursObjectTable* out = src.get();
        short err = -1;
        Faire_Le_Blocking_Sur_Liste_Vecteurs(blocking, src.get(), &err, &out);
        auto result = owned(out);
        EXPECT_EQ(err, 0);
        // An area of 0 in the table stands for no list at all, which is still a success with code
        // 0.
        if (c.area == 0) {
            EXPECT_EQ(result, nullptr);
            continue;
        }
        ASSERT_NE(result, nullptr);
        EXPECT_NEAR(Aire_Liste_Vect(result.get()), c.area, 1e-6);
    }
}

TEST_F(BlockingTest, KeepNotchesDecidesWhetherNotchesStay)
{
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        auto src = owned(closedList(k_Rect));
        (*src)[1].Caracteristique = 3;
        CDbBlockingObject blocking;
        blocking.Sorte = 0;
        blocking.Uniforme = false;
        blocking.Marge_1 = 1;
        blocking.Garder_Crans = keep;
        CDbVecteursObjectTable* out = nullptr;
        short err = -1;
        Faire_Le_Blocking_Sur_Liste_Vecteurs(blocking, src.get(), &err, &out);
        auto result = owned(out);
        ASSERT_EQ(err, 0);
        // The notch sits on corner 1, not on the first point, so the closing point does not repeat
        // it and a kept notch is counted once.
        int notches = 0;
        for (CDbMarkPointObject const& p : result->getPointObjectTable())
            notches += p.Caracteristique == 3 ? 1 : 0;
        EXPECT_EQ(notches, keep ? 1 : 0);
    }
}

// Owns a chain of two contours through head, and each test builds it with makeChain before using
// it.
class BlockedChainTest : public BlockingTest
{
protected:
    // Runs after a failed assertion too, so the chain is released however the test ends. It goes
    // before the base class takes down its own state.
    void TearDown() override
    {
        Detruire_Suite_De_Contours(&head);
        BlockingTest::TearDown();
    }
    // Call it once per test: a second call would overwrite head and lose the chain built before.
    void makeChain(Corners const& second)
    {
        head = ContourTest::contourOf(k_Rect);
        head->Contour_Suivant = ContourTest::contourOf(second);
    }
    CDbContourObject* head = nullptr;
};

TEST_F(BlockedChainTest, EachContourIsBlockedByTheGaps)
{
    makeChain(ContourTest::square(20, 0, 4));
    struct Case
    {
        const char* name;
        double gapX;
        double gapY;
        Corners first;
        Corners second;
    };
    // A gap applies to both sides of its axis. With gaps 1 and 2 the square at 20..24 by 0..4
    // becomes 19..25 by -2..6. Zero gaps still give a full copy of the chain, unlike a zero margin
    // on a single list, which gives null.
    std::vector<Case> const cases = {
        {"equal gaps", 1, 1, {{-1, -1}, {11, -1}, {11, 6}, {-1, 6}}, {{19, -1}, {25, -1}, {25, 5}, {19, 5}}},
        {"unequal gaps", 1, 2, {{-1, -2}, {11, -2}, {11, 7}, {-1, 7}}, {{19, -2}, {25, -2}, {25, 6}, {19, 6}}},
        {"zero gaps", 0, 0, k_Rect, ContourTest::square(20, 0, 4)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        short err = -1;
        CDbContourObject* copy = Nouvelle_Liste_Contours_Blockee_Autour(head, c.gapX, c.gapY, &err);
        EXPECT_EQ(err, 0);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(copy->Contour_Suivant, nullptr);
        EXPECT_EQ(copy->Contour_Suivant->Contour_Suivant, nullptr);
        expectRing(copy->Liste_Vect_Contour[0], c.first);
        expectRing(copy->Contour_Suivant->Liste_Vect_Contour[0], c.second);
        // The copy needs lists of its own, because it is destroyed at the end of each round while
        // the source chain is used again.
        EXPECT_NE(copy->Liste_Vect_Contour[0], head->Liste_Vect_Contour[0]);
        // The bounding rectangle must be that of the grown contour, with its small surplus:
        // 11.00006 for a gap of 1. The centre stays at x = 5, since the gaps are equal on both
        // sides.
        EXPECT_NEAR(copy->Rect_Englobant.Droite, c.first[1].first + 0.00006, 1e-9);
        EXPECT_NEAR(copy->Centre.x, 5, 1e-9);
        Detruire_Suite_De_Contours(&copy);
    }
}

TEST_F(BlockedChainTest, AFailingContourGivesNoChain)
{
    // The second contour has an edge of about 0.000014, too short to be grown, while the first one
    // is sound.
    makeChain({{20, 0}, {24, 0}, {24.00001, 0.00001}, {24, 4}, {20, 4}});
    short err = 0;
    // The first copy is made before the second fails; it must not be leaked.
    EXPECT_EQ(Nouvelle_Liste_Contours_Blockee_Autour(head, 1, 2, &err), nullptr);
    EXPECT_EQ(err, 3012);
    // err still holds 3012 from the call above, so the 0 that follows shows that an empty chain
    // resets it. A null result alone therefore does not mean failure.
    EXPECT_EQ(Nouvelle_Liste_Contours_Blockee_Autour(nullptr, 1, 1, &err), nullptr);
    EXPECT_EQ(err, 0);
}

// A square from -20 to 20 with one curve point whose outward direction is chosen:
// a V cut into the right side (outward +x), into the left side (outward -x), or the
// apex of a symmetric roof (outward x of 0, outward y > 0).
enum class Outward { Plus, Minus, Zero };

CDbVecteursObjectTable* withCurvePoint(Outward outward, double x, double y, short* index)
{
    Corners corners;
    if (outward == Outward::Plus) {
        // The neighbours lie at equal distances above and below the point, so the outward
        // direction has no y part and only x decides the rounding.
        corners = {{-20, -20}, {20, -20}, {20, y - 5}, {x, y}, {20, y + 5}, {20, 20}, {-20, 20}};
        *index = 3;
    } else if (outward == Outward::Minus) {
        // The mirror image, cut from the left side; the order of the corners keeps the contour
        // counter-clockwise.
        corners = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}, {-20, y + 5}, {x, y}, {-20, y - 5}};
        *index = 5;
    } else {
        // Symmetric only for x = 3: the neighbours are then at 20 and -14, both 17 away. Another x
        // would tilt the outward direction and no longer test the zero case.
        corners = {{-20, -20}, {20, -20}, {20, y - 2}, {x, y}, {x - 17, y - 2}, {-20, y - 2}};
        *index = 3;
    }
    // Only the chosen point is made a curve point, so it is the only one that should snap. Its
    // punch and characteristic make it visible whether they survive.
    CDbVecteursObjectTable* list = closedList(corners);
    (*list)[*index].Type_Vecteur = 3;
    (*list)[*index].Caracteristique = 5;
    (*list)[*index].Punch = LIB_Nouveau_Punch_Carac();
    return list;
}

TEST_F(BlockingTest, CurvePointsSnapOutwardOntoTheGrid)
{
    struct Case
    {
        const char* name;
        Outward outward;
        double x, y;
        double snappedX, snappedY;
    };
    // The grid step is 2 and the point moves outward: 3.1 goes to 4 when outward is +x and to 2
    // when it is -x, and -3.1 goes to -2 or -4. In the last case y = 19 would go up to 20, but is
    // held at the top of the contour's bounds, 19.00006.
    std::vector<Case> const cases = {
        {"outward +x, 3.1", Outward::Plus, 3.1, 0, 4, 0},
        {"outward +x, on the grid within the tolerance", Outward::Plus, 4.00003, 0, 4, 0},
        {"outward +x, negative", Outward::Plus, -3.1, 0, -2, 0},
        {"outward +x, negative on the grid", Outward::Plus, -4.00003, 0, -4, 0},
        {"outward -x, 3.1", Outward::Minus, 3.1, 0, 2, 0},
        {"outward -x, negative", Outward::Minus, -3.1, 0, -4, 0},
        {"outward x of 0 rounds, y clamped to the top", Outward::Zero, 3, 19, 4, 19.00006},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        short index = 0;
        auto src = owned(withCurvePoint(c.outward, c.x, c.y, &index));
        CDbVecteursObjectTable* out = nullptr;
        short err = -1;
        Digit_Liste_Vect_Out(2, src.get(), &out, &err);
        auto result = owned(out);
        ASSERT_EQ(err, 0);
        // Snapping moves points without adding or dropping any, so the same index can be used in
        // both lists.
        ASSERT_EQ(result->Get_Nb_Points(), src->Get_Nb_Points());
        CDbMarkPointObject const& p = (*result)[index];
        EXPECT_NEAR(p.x, c.snappedX, 1e-12);
        EXPECT_NEAR(p.y, c.snappedY, 1e-12);
        // The snapped point is the origin point moved; the others are whole copies.
        CDbMarkPointObject const origin = CDbMarkerShareGlobales::instance()->getOriginePoint();
        EXPECT_EQ(p.Caracteristique, origin.Caracteristique);
        EXPECT_EQ(p.Type_Vecteur, origin.Type_Vecteur);
        EXPECT_EQ(p.Punch, nullptr);
        for (short i = 0; i + 1 < result->Get_Nb_Points(); ++i) {
            if (i == index)
                continue;
            EXPECT_EQ((*result)[i].Get_Num_ID(), (*src)[i].Get_Num_ID());
            EXPECT_EQ((*result)[i].x, (*src)[i].x);
            EXPECT_EQ((*result)[i].y, (*src)[i].y);
        }
    }
}

TEST_F(BlockingTest, SnappingStopsAtADegenerateEdge)
{
    // The same edge of about 0.00007 that growing refuses; snapping applies that stricter limit
    // and not the 1e-10 of enlarging.
    auto src = owned(closedList({{0, 0}, {10, 0}, {10.00005, 0.00005}, {10, 10}, {0, 10}}));
    CDbVecteursObjectTable* out = src.get();
    short err = 0;
    Digit_Liste_Vect_Out(2, src.get(), &out, &err);
    EXPECT_EQ(err, 3012);
    EXPECT_EQ(out, nullptr);
}

TEST_F(BlockingTest, ListsOutsideTheLimitsAreRefused)
{
    // Twice this count is beyond what a list holds.
    auto large = owned(new CDbVecteursObjectTable(static_cast<short>(16384)));
    for (short i = 0; i < 16383; ++i) {
        // Spreads 16383 points around a circle of radius 100. Neighbours are about 0.038 apart,
        // well above the edge tolerance, so it is the count that gets the list refused.
        double const a = i * 2.0 * std::acos(-1.0) / 16383;
        (*large)[i].x = 100 * std::cos(a);
        (*large)[i].y = 100 * std::sin(a);
    }
    (*large)[16383] = (*large)[0];
    CDbVecteursObjectTable* grown = nullptr;
    short code = 0;
    // A list beyond the limits raises an exception instead of setting code 3012, so callers cannot
    // rely on the code alone.
    KivTest::expectThrow<FatalError>(
        [&] { Block_Liste_Vect(false, &grown, large.get(), false, false, 1, 0, 0, 0, &code); }, "Unexpected error.");
    EXPECT_EQ(grown, nullptr);

    auto single = owned(closedList({{1, 1}}));
    // Cut to one point, the list has no edge at all to grow from.
    single->getPointObjectTable().resize(1);
    CDbVecteursObjectTable* out = nullptr;
    short err = 0;
    KivTest::expectThrow<AssertionError>(
        [&] { Block_Liste_Vect(false, &out, single.get(), true, false, 1, 0, 0, 0, &err); }, "Invalid Operation");
    EXPECT_EQ(out, nullptr);
}

} // namespace
