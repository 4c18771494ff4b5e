// Closed contours split and folded along an axis-parallel line, and internal points
// with their links split to one side of it.

#include "ContourTestRings.h"
#include "ContourTestShapes.h"
#include "ContourTestStars.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Splitter_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
using ContourTest::expectRing;
using ContourTest::ListPtr;
using ContourTest::owned;
using ContourTest::pointsOf;
using ContourTest::square;

namespace {

using SplitterTest = ContourTest::MarkerSettingsTest;

// The two results of a split, in the order the functions hand them out: upper then lower for y,
// left then right for x. Each ListPtr needs its deleter from the start, even while it holds
// nothing.
struct Halves
{
    ListPtr first{nullptr, ContourTest::destroyList};
    ListPtr second{nullptr, ContourTest::destroyList};
};

// Splits along y and takes over both lists at once, so they are destroyed even when a later check
// ends the test. With fold the second list is the lower part mirrored about the line.
Halves splitY(CDbVecteursObjectTable* list, double y, bool fold)
{
    CDbVecteursObjectTable* upper = nullptr;
    CDbVecteursObjectTable* lower = nullptr;
    Split_L_Vect_y(list, &upper, &lower, y, fold);
    Halves h;
    h.first = owned(upper);
    h.second = owned(lower);
    return h;
}

// The counterpart for a vertical line; Split_L_Vect_x takes no fold argument.
Halves splitX(CDbVecteursObjectTable* list, double x)
{
    CDbVecteursObjectTable* left = nullptr;
    CDbVecteursObjectTable* right = nullptr;
    Split_L_Vect_x(list, &left, &right, x);
    Halves h;
    h.first = owned(left);
    h.second = owned(right);
    return h;
}

} // namespace

// Both sides come back closed and with a positive area, which means counter-clockwise. Folding at
// y = 4 sends y to 8 - y, so the bottom at 0 lands on 8. Mirroring alone would turn the contour
// clockwise, hence the points of a folded side must also be reversed.
TEST_F(SplitterTest, SquareSplitsIntoClosedHalvesOnEachSide)
{
    struct Case
    {
        char const* name;
        bool alongX;
        double c;
        bool fold;
        Corners first;
        Corners second;
    };
    Case const cases[] = {
        {"y = 4: upper first",
         false,
         4.0,
         false,
         {{0, 4}, {10, 4}, {10, 10}, {0, 10}},
         {{0, 0}, {10, 0}, {10, 4}, {0, 4}}},
        {"y = 4 folded: lower laid over the upper side",
         false,
         4.0,
         true,
         {{0, 4}, {10, 4}, {10, 10}, {0, 10}},
         {{0, 4}, {10, 4}, {10, 8}, {0, 8}}},
        {"x = 3: left first",
         true,
         3.0,
         false,
         {{0, 0}, {3, 0}, {3, 10}, {0, 10}},
         {{3, 0}, {10, 0}, {10, 10}, {3, 10}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = owned(closedList(square(0, 0, 10)));
        // A copy of the coordinates, compared exactly after the split to show that the source is
        // only read.
        Corners const before = pointsOf(*src);
        Halves h = c.alongX ? splitX(src.get(), c.c) : splitY(src.get(), c.c, c.fold);
        expectRing(h.first.get(), c.first);
        expectRing(h.second.get(), c.second);
        EXPECT_GT(h.first->Aire(), 0.0);
        EXPECT_GT(h.second->Aire(), 0.0);
        EXPECT_EQ(pointsOf(*src), before);
    }
}

// The sides are lists of the contour's own kind: a contour of more than 21,845 points
// once made them refuse it (half as much room again wrapped round as a 16-bit count),
// and a full list of 32,767 walked past its last point. The estimating program's
// symmetry check halves every piece, and ended on "Unexpected error." for any that
// dense.
TEST_F(SplitterTest, DenseContoursUpToAFullListAreHalved)
{
    // closedList adds a closing point, so these give 21845, 21846, 24001 and 32767 points. Half as
    // much again is 32767 for the first, the largest 16-bit count, and 32769 for the second, one
    // step past the limit.
    for (int const n : {21844, 21845, 24000, 32766}) {
        SCOPED_TRACE(n);
        Corners circle;
        for (int i = 0; i < n; ++i) {
            // The circle has its centre at (10, 10), so both lines run through the centre and each
            // side should hold half the area.
            double const a = 2.0 * M_PI * i / n;
            circle.emplace_back(10.0 + 10.0 * std::cos(a), 10.0 + 10.0 * std::sin(a));
        }
        auto src = owned(closedList(circle));
        double const whole = src->Aire();
        for (bool const alongX : {false, true}) {
            SCOPED_TRACE(alongX ? "x = 10" : "y = 10");
            Halves h = alongX ? splitX(src.get(), 10.0) : splitY(src.get(), 10.0, false);
            for (ListPtr const* side : {&h.first, &h.second}) {
                CDbVecteursObjectTable const& list = **side;
                // Being an assertion that ends the test, this also keeps front() and back() below
                // from being called on an empty list.
                ASSERT_GT(list.Get_Nb_Points(), n / 2);
                EXPECT_EQ(pointsOf(list).front(), pointsOf(list).back());
                // The tolerance grows with the area: for about 314 it is roughly 3e-7.
                EXPECT_NEAR(list.Aire(), whole / 2, 1e-9 * whole);
            }
        }
    }
}

// A point on the line belongs to both sides and no crossing is added beside it. A side that merely
// touches the line can therefore be a contour without area, as the lower one is here.
TEST_F(SplitterTest, PointsOnTheLineGoToBothSidesWithoutCrossings)
{
    auto src = owned(closedList(square(0, 0, 10)));
    Halves h = splitY(src.get(), 0.0, false);
    // Only the bottom side lies below or on the line: the lower result is that side
    // there and back, and nothing was added to the upper one.
    expectRing(h.first.get(), square(0, 0, 10));
    // Three points: out along the bottom side and back to the start to close it.
    EXPECT_EQ(pointsOf(*h.second), (Corners{{0, 0}, {10, 0}, {0, 0}}));

    // Within 0.00001 of the line counts as on it.
    auto near = owned(closedList({{0, 0}, {10, 0}, {10, 4.000005}, {10, 10}, {0, 10}, {0, 3.999995}}));
    Halves n = splitY(near.get(), 4.0, false);
    // The points at 4.000005 and 3.999995 are 0.000005 off the line, so both serve as on it. Each
    // side has four corners and a closing point; crossings added next to them would make it more.
    EXPECT_EQ(n.first->Get_Nb_Points(), 5);
    EXPECT_EQ(n.second->Get_Nb_Points(), 5);
}

// A side with nothing in it is still a list that can be asked for its count, not a null pointer,
// and the other side gets the contour whole.
TEST_F(SplitterTest, SideThatGetsNothingIsEmpty)
{
    auto src = owned(closedList(square(0, 0, 10)));
    Halves above = splitY(src.get(), 20.0, false);
    EXPECT_EQ(above.first->Get_Nb_Points(), 0);
    expectRing(above.second.get(), square(0, 0, 10));
    Halves right = splitX(src.get(), 20.0);
    expectRing(right.first.get(), square(0, 0, 10));
    EXPECT_EQ(right.second->Get_Nb_Points(), 0);
}

// Sets attributes on the source points that differ from what a crossing must have, so that
// anything copied onto a crossing from a neighbouring corner shows up.
TEST_F(SplitterTest, CrossingsArePlainPointsAndPunchRecordsAreCopied)
{
    auto src = owned(closedList(square(0, 0, 10)));
    for (short i = 0; i < src->Get_Nb_Points(); ++i) {
        CDbMarkPointObject& p = (*src)[i];
        p.Caracteristique = 5;
        // The closing point repeats point 0 and shares its record instead of getting one of its
        // own.
        p.Punch = i + 1 < src->Get_Nb_Points() ? LIB_Nouveau_Punch_Carac() : (*src)[0].Punch;
        p.Punch->Etendue_1 = 7.0f;
        p.Flag = true;
        p.Etat_Match = 3;
        p.Bout_Symetrique = e_Bout_Sym_1;
        p.Monte_Descend = true;
    }
    Halves h = splitY(src.get(), 4.0, false);
    int crossings = 0;
    for (CDbVecteursObjectTable* side : {h.first.get(), h.second.get()}) {
        for (CDbMarkPointObject const& p : side->getPointObjectTable()) {
            // The square's corners lie at y = 0 and y = 10, so this exact test picks out the
            // crossings and nothing else.
            if (p.y == 4.0) {
                ++crossings;
                EXPECT_EQ(p.Caracteristique, 1);
                EXPECT_EQ(p.Punch, nullptr);
                EXPECT_FALSE(p.Flag);
                EXPECT_EQ(p.Etat_Match, 0);
                EXPECT_EQ(p.Bout_Symetrique, e_Bout_Sym_Aucun);
                EXPECT_FALSE(p.Monte_Descend);
                continue;
            }
            // Corners keep everything, with records of their own.
            EXPECT_EQ(p.Caracteristique, 5);
            ASSERT_NE(p.Punch, nullptr);
            EXPECT_EQ(p.Punch->Etendue_1, 7.0f);
            // Compared with the records of the whole source, not just the matching corner, as a
            // shared record would be destroyed twice.
            for (CDbMarkPointObject const& s : src->getPointObjectTable())
                EXPECT_NE(p.Punch, s.Punch);
        }
    }
    // Two on each side, the upper one closed by a repeat of its first crossing.
    EXPECT_EQ(crossings, 5);
    // The sides and the source are destroyed with their records (ASan checks).
}

// The edge from (0, 4.00003) down to (0, 2) meets the line at (0, 4), 0.00003 from its starting
// point. That point is used in place of a new crossing. At 0.00003 it is also too far off to count
// as on the line, so this is a different rule from the 0.00001 one.
TEST_F(SplitterTest, CrossingNextToThePreviousPointIsThatPoint)
{
    // (10, 4.00003) is above the line but within 0.00006 of the crossing on its edge.
    auto src = owned(closedList({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 4.00003}, {0, 2}}));
    CDbMarkPointObject& before = (*src)[4];
    before.Caracteristique = 3;
    before.Flag = true;
    Halves h = splitY(src.get(), 4.0, false);
    bool found = false;
    for (CDbMarkPointObject const& p : h.second->getPointObjectTable()) {
        // The exact comparison is intended: the lower side must hold the point's own y, not 4. It
        // keeps its Caracteristique while Flag is cleared.
        if (p.x == 0.0 && p.y == 4.00003) {
            found = true;
            EXPECT_EQ(p.Caracteristique, 3);
            EXPECT_FALSE(p.Flag);
        }
    }
    EXPECT_TRUE(found) << ::testing::PrintToString(pointsOf(*h.second));
}

// A contour that meets the line many times leaves several separate pieces on a side, and these
// stay in one list, joined along the line. The joining runs have no area, so the two areas must
// still add up to the source's; a lost tooth would break the sum.
TEST_F(SplitterTest, CombCrossingTheLineAtEveryEdgeKeepsEveryTooth)
{
    // Corners alternately above and below y = 5: every edge crosses the line, which
    // fills each side to its initial room.
    for (int teeth : {3, 4, 25}) {
        SCOPED_TRACE(teeth);
        Corners corners;
        for (int i = 0; i < teeth; ++i) {
            // The lower corners alternate between y = 0 and y = 1, which makes neighbouring teeth
            // unequal.
            corners.push_back({2.0 * i, i % 2 == 0 ? 0.0 : 1.0});
            corners.push_back({2.0 * i + 1, 10.0});
        }
        corners.push_back({2.0 * teeth, 0.0});
        corners.push_back({2.0 * teeth, 11.0});
        corners.push_back({-1.0, 11.0});
        // The top closes the comb above the line.
        auto src = owned(closedList(corners));
        Halves h = splitY(src.get(), 5.0, false);
        EXPECT_NEAR(h.first->Aire() + h.second->Aire(), src->Aire(), 1e-9);
        EXPECT_GT(h.first->Aire(), 0.0);
        for (CDbVecteursObjectTable const* side : {h.first.get(), h.second.get()}) {
            Corners const got = pointsOf(*side);
            EXPECT_EQ(got.front(), got.back());
        }
    }
}

// Checks the split against Boost.Geometry. Even rounds cut along y and odd ones along x, 30 of
// each, and the fixed seed gives the generator the same sequence on each run.
TEST_F(SplitterTest, HalvesOfRandomStarsMatchTheHalfPlaneIntersections)
{
    namespace bg = boost::geometry;
    std::mt19937 random(20261214u);
    std::uniform_real_distribution<double> offset(-6.0, 6.0);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        ContourTest::Star star;
        ContourTest::makeStar(random, 0.0, 0.0, &star);
        double const c = offset(random);
        bool const alongX = round % 2 == 1;
        Halves h = alongX ? splitX(star.list, c) : splitY(star.list, c, false);
        ContourTest::BPolygon below;
        // The half-plane up to the line is stood in for by a box reaching out to 100, which is
        // enough as long as the star stays inside it.
        bg::convert(alongX ? bg::model::box<ContourTest::BPoint>({-100, -100}, {c, 100})
                           : bg::model::box<ContourTest::BPoint>({-100, -100}, {100, c}),
                    below);
        // A star may be cut into several pieces, so the intersection needs a multi-polygon; its
        // area is the sum of the pieces.
        bg::model::multi_polygon<ContourTest::BPolygon> lower;
        bg::intersection(star.polygon, below, lower);
        double const lowerArea = bg::area(lower);
        double const total = bg::area(star.polygon);
        // x: left first; y: upper first.
        double const firstArea = alongX ? lowerArea : total - lowerArea;
        double const secondArea = alongX ? total - lowerArea : lowerArea;
        // A crossing within 0.00006 of the point before it is that point.
        double const tol = 2e-3;
        // An empty side counts as area 0 without calling Aire on it.
        EXPECT_NEAR(h.first->Get_Nb_Points() == 0 ? 0.0 : h.first->Aire(), firstArea, tol);
        EXPECT_NEAR(h.second->Get_Nb_Points() == 0 ? 0.0 : h.second->Aire(), secondArea, tol);
        if (alongX)
            continue;
        // Folded: the lower part mirrored about the line, counter-clockwise again.
        Halves folded = splitY(star.list, c, true);
        // The counts must agree before the loop, which uses one count to index both lists.
        ASSERT_EQ(folded.second->Get_Nb_Points(), h.second->Get_Nb_Points());
        short const n = h.second->Get_Nb_Points();
        for (short i = 0; i < n; ++i) {
            CDbMarkPointObject const& f = (*folded.second)[i];
            // The fold reverses the order, so point i answers to point n - 1 - i, with y mirrored
            // to 2c - y. For c = 4, a point at y = 1 comes out at 7.
            CDbMarkPointObject const& l = (*h.second)[static_cast<short>(n - 1 - i)];
            EXPECT_NEAR(f.x, l.x, 1e-12);
            EXPECT_NEAR(f.y, 2 * c - l.y, 1e-12);
        }
        // Positive although the part was mirrored: mirroring changes the sign of the area and the
        // reversed order changes it back.
        EXPECT_NEAR(n == 0 ? 0.0 : folded.second->Aire(), lowerArea, tol);
    }
}

// A null source or a null place for either result raises an AssertionError, and the pointers that
// were passed stay null, so nothing is left for the caller to destroy.
TEST_F(SplitterTest, MissingListsAreRefused)
{
    auto src = owned(closedList(square(0, 0, 10)));
    CDbVecteursObjectTable* a = nullptr;
    CDbVecteursObjectTable* b = nullptr;
    KivTest::expectThrow<AssertionError>([&] { Split_L_Vect_y(nullptr, &a, &b, 1.0, false); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Split_L_Vect_y(src.get(), nullptr, &b, 1.0, true); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Split_L_Vect_x(src.get(), &a, nullptr, 1.0); }, "Invalid Operation");
    // The splitter itself is built with a valid list, so the errors below come from the null
    // result pointers given to its methods. Index 2 lies within the square's five points.
    t_Splitter_Liste_Vect_Y splitter(src.get(), 1.0, true);
    KivTest::expectThrow<AssertionError>([&] { splitter.Effectue_Fold(nullptr); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { splitter.Calc_Pt_Inter(2, nullptr); }, "Invalid Operation");
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
}

// Link splitting.

namespace {

// Internal points with the links between them. Link ends count from 1, so end 1 is the point at
// index 0.
struct Internals
{
    ListPtr points{nullptr, ContourTest::destroyList};
    std::unique_ptr<CDbLiensObjectTable> links;
};

// Builds the points in the given order and one link for each pair. The ends are stored unchecked,
// which lets a test pass pairs that name no point.
Internals internals(Corners const& points, std::vector<std::pair<short, short>> const& ends)
{
    Internals in;
    in.points = owned(new CDbVecteursObjectTable());
    for (auto const& c : points) {
        CDbMarkPointObject p;
        p.x = c.first;
        p.y = c.second;
        in.points->push_back(p);
    }
    in.links = std::make_unique<CDbLiensObjectTable>();
    for (auto const& e : ends) {
        CDbLienObject link;
        link.Index_V1 = e.first;
        link.Index_V2 = e.second;
        in.links->getLienObjectTable().push_back(link);
    }
    return in;
}

// What a link split hands back. The starting values, false and -1, differ from a success, so they
// cannot be taken for one.
struct Kept
{
    bool done = false;
    short code = -1;
    ListPtr points{nullptr, ContourTest::destroyList};
    std::unique_ptr<CDbLiensObjectTable> links;
};

// Calls the x or the y version, which take the same arguments. For x, keepUpper means the side to
// the right of the line. Both results are taken over here, so they are destroyed with the returned
// object.
Kept splitLinks(Internals const& in, bool alongX, bool keepUpper, double c)
{
    Kept k;
    CDbVecteursObjectTable* points = nullptr;
    CDbLiensObjectTable* links = nullptr;
    k.done = (alongX ? Split_Liens_X : Split_Liens_Y)(in.points.get(), in.links.get(), &points, &links, keepUpper, c,
                                                      &k.code);
    k.points = owned(points);
    k.links.reset(links);
    return k;
}

// The links' ends as plain pairs in list order, so that one comparison covers the count, the order
// and the numbering.
std::vector<std::pair<short, short>> endsOf(CDbLiensObjectTable const& links)
{
    std::vector<std::pair<short, short>> out;
    for (CDbLienObject const& l : links.getLienObjectTable())
        out.emplace_back(l.Index_V1, l.Index_V2);
    return out;
}

} // namespace

// Kept points come first in their old order and crossings are added after them, then the links are
// renumbered to match. A cut link keeps its direction, with the crossing in place of the dropped
// end. A point on the line goes with the upper side only, unlike in a contour split.
TEST_F(SplitterTest, LinkSplitKeepsOneSideAndCutsTheCrossingLinks)
{
    // 1 (0, 2) - 2 (6, 8) crosses y = 5 at (3, 5); 3 (9, 5) lies on the line; 4 (1, 1)
    // - 5 (21, -1) lies wholly below it.
    Corners const pts = {{0, 2}, {6, 8}, {9, 5}, {1, 1}, {21, -1}};
    struct Case
    {
        char const* name;
        bool alongX;
        bool keepUpper;
        double c;
        Corners points;
        std::vector<std::pair<short, short>> ends;
    };
    // For the upper case, old points 2 and 3 become 1 and 2, and the crossing (3, 5) becomes 3.
    // Link 1 - 2 turns into 3 - 1, link 2 - 3 into 1 - 2, and 4 - 5 is dropped. At x = 4, link 4 -
    // 5 falls by 0.1 per unit from (1, 1), so it is cut at y = 0.7.
    Case const cases[] = {
        {"upper", false, true, 5.0, {{6, 8}, {9, 5}, {3, 5}}, {{3, 1}, {1, 2}}},
        {"lower: 2 - 3 has both ends dropped", false, false, 5.0, {{0, 2}, {1, 1}, {21, -1}, {3, 5}}, {{1, 4}, {2, 3}}},
        {"right of x = 4", true, true, 4.0, {{6, 8}, {9, 5}, {21, -1}, {4, 6}, {4, 0.7}}, {{4, 1}, {1, 2}, {5, 3}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Internals in = internals(pts, {{1, 2}, {2, 3}, {4, 5}});
        (*in.links)[1].V1_Sur_Contour = true; // ends index the internal points whatever the flags
        Kept k = splitLinks(in, c.alongX, c.keepUpper, c.c);
        ASSERT_TRUE(k.done);
        EXPECT_EQ(k.code, 0);
        Corners got = pointsOf(*k.points);
        // Ends the test on a wrong count, because the loop indexes both lists by the size of one.
        ASSERT_EQ(got.size(), c.points.size()) << ::testing::PrintToString(got);
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.points[i].first, 1e-9) << i;
            EXPECT_NEAR(got[i].second, c.points[i].second, 1e-9) << i;
        }
        EXPECT_EQ(endsOf(*k.links), c.ends);
        for (CDbLienObject const& l : k.links->getLienObjectTable()) {
            // The second link's V1_Sur_Contour was set in the source, so this shows that the flag
            // is cleared and not carried over.
            EXPECT_FALSE(l.V1_Sur_Contour);
            EXPECT_FALSE(l.V2_Sur_Contour);
            EXPECT_EQ(l.Sorte, 0);
        }
    }
}

// Keeping the upper side of y = 5 leaves old points 2 and 3 as 1 and 2, with the crossing as 3.
// The link 3 - 2 disappears although both its ends are kept, because its Sorte is 1.
TEST_F(SplitterTest, LinkSplitCopiesPunchesDropsSeamsAndMakesPlainCrossings)
{
    Internals in = internals({{0, 2}, {0, 8}, {5, 8}}, {{1, 2}, {2, 3}, {3, 2}});
    CDbMarkPointObject& top = (*in.points)[1];
    top.Caracteristique = 5;
    top.Punch = LIB_Nouveau_Punch_Carac();
    top.Punch->Etendue_2 = 4.0f;
    // The dropped end of the cut link gets attributes of its own, so a crossing made by copying it
    // would be noticed.
    CDbMarkPointObject& bottom = (*in.points)[0];
    bottom.Caracteristique = 3;
    bottom.Flag = true;
    bottom.Monte_Descend = true;
    (*in.links)[0].Trait_Info.Inverse = true;
    (*in.links)[0].Sorte = 2;
    (*in.links)[2].Sorte = 1; // a seam line
    Kept k = splitLinks(in, false, true, 5.0);
    ASSERT_TRUE(k.done);
    ASSERT_EQ(k.points->Get_Nb_Points(), 3);
    ASSERT_NE((*k.points)[0].Punch, nullptr);
    EXPECT_NE((*k.points)[0].Punch, top.Punch);
    EXPECT_EQ((*k.points)[0].Punch->Etendue_2, 4.0f);
    // The crossing follows the two kept points.
    CDbMarkPointObject const& cut = (*k.points)[2];
    EXPECT_EQ(cut.y, 5.0);
    EXPECT_EQ(cut.Caracteristique, 1);
    EXPECT_EQ(cut.Punch, nullptr);
    EXPECT_FALSE(cut.Flag);
    EXPECT_FALSE(cut.Monte_Descend);
    EXPECT_EQ(endsOf(*k.links), (std::vector<std::pair<short, short>>{{3, 1}, {1, 2}}));
    // A cut link keeps its Trait_Info, while its Sorte goes from 2 to 0.
    EXPECT_TRUE((*k.links)[0].Trait_Info.Inverse);
    EXPECT_EQ((*k.links)[0].Sorte, 0);
}

// A missing link list is reported by returning false with code 3008, whereas a missing point list
// or an end that names no point raises an AssertionError. In the cases checked here no list is
// handed out.
TEST_F(SplitterTest, LinkSplitFailuresHandNothingOut)
{
    Internals in = internals({{0, 2}, {0, 8}}, {{1, 2}});
    Kept missing;
    // A pointer that is not null and is never followed: it shows that the call itself sets both
    // results to null.
    CDbVecteursObjectTable* points = reinterpret_cast<CDbVecteursObjectTable*>(1);
    CDbLiensObjectTable* links = reinterpret_cast<CDbLiensObjectTable*>(1);
    EXPECT_FALSE(Split_Liens_Y(in.points.get(), nullptr, &points, &links, true, 5.0, &missing.code));
    EXPECT_EQ(missing.code, 3008);
    EXPECT_EQ(points, nullptr);
    EXPECT_EQ(links, nullptr);

    // Ends read from a file that name no internal point.
    for (std::pair<short, short> bad : {std::pair<short, short>{0, 1}, {1, 3}, {-4, 2}, {2, 32767}}) {
        SCOPED_TRACE(bad.first);
        // The bad link comes after a good one, so an error met partway through must still leave
        // both results null.
        Internals hostile = internals({{0, 2}, {0, 8}}, {{1, 2}, bad});
        short code = -1;
        points = nullptr;
        links = nullptr;
        KivTest::expectThrow<AssertionError>(
            [&] { Split_Liens_Y(hostile.points.get(), hostile.links.get(), &points, &links, true, 5.0, &code); },
            "Invalid Operation");
        EXPECT_EQ(points, nullptr);
        EXPECT_EQ(links, nullptr);
    }
    short code = 0;
    KivTest::expectThrow<AssertionError>(
        [&] { Split_Liens_X(nullptr, in.links.get(), &points, &links, true, 5.0, &code); }, "Invalid Operation");
    t_Splitter_Liens_Y splitter(true, 5.0);
    KivTest::expectThrow<AssertionError>([&] { splitter.Initialise_Int(nullptr, nullptr); }, "Invalid Operation");
}
