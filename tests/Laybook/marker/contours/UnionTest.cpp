// The union of two closed contours by the outline walk: hand-built shapes with their
// expected outlines, the walk's refusals, the punch records of the result, and random
// star-shaped pairs against Boost.Geometry.

#include "ContourTestRings.h"
#include "ContourTestShapes.h"
#include "ContourTestStars.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/Union_Polygones_p.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace KivSystem;
using ContourTest::closedList;
using ContourTest::Corners;
using ContourTest::pointsOf;
using ContourTest::square;
namespace bg = boost::geometry;

namespace {

using UnionTest = ContourTest::MarkerSettingsTest;

using ContourTest::ListPtr;
using ContourTest::owned;

struct Result
{
    // Empty and without a deleter until unite() stores what owned() returns.
    ListPtr list{nullptr, nullptr};
    // No call has written it yet; a later check for 0 therefore proves that the union did.
    short err = -1;
};

// Wraps the out-parameters in a Result that frees the list. When the union only reports a code,
// out stays null and so does the list; an exception passes straight through to the caller.
Result unite(CDbVecteursObjectTable* a, CDbVecteursObjectTable* b)
{
    Result r;
    CDbVecteursObjectTable* out = nullptr;
    Union_Deux_Listes_Vecteurs_Contours(a, b, &out, &r.err);
    r.list = owned(out);
    return r;
}

// Both input lists are freed on return, so a test that reads the result afterwards also relies on
// it standing on its own.
Result unite(Corners const& a, Corners const& b)
{
    ListPtr la = owned(closedList(a));
    ListPtr lb = owned(closedList(b));
    return unite(la.get(), lb.get());
}

// Puts the walk's cap back whatever the test does.
class Cap
{
public:
    explicit Cap(long cap) : previous(setPlafondParcoursUnion(cap)) {}
    ~Cap() { setPlafondParcoursUnion(previous); }

private:
    long previous;
};

// Looks at neighbours only. A closed list's last point equals its first, but they are not adjacent
// and do not count as a repeat.
bool consecutiveEqualPoints(CDbVecteursObjectTable const& list)
{
    for (short i = 1; i < list.Get_Nb_Points(); ++i) {
        // The cast is needed because i - 1 is computed as an int while the other indexes here are
        // short.
        if (list[i].equal(list[static_cast<short>(i - 1)], 0.0001))
            return true;
    }
    return false;
}

// B crosses A at A's corner (4, 4), which is B's corner too; B also crosses A's right
// side at (4, 2).
Corners const k_Square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
// The bottom edge from (3, 2) to (6, 2) leaves A at (4, 2), and the closing edge from (4, 4) back
// to (3, 2) lies inside A. The corner (3, 2) is therefore absent from the expected outline.
Corners const k_Through_Corner{{3, 2}, {6, 2}, {6, 6}, {4, 4}};

} // namespace

TEST_F(UnionTest, OutlinesOfHandBuiltPairs)
{
    struct Row
    {
        char const* name;
        Corners a;
        Corners b;
        // Starts at the corner with the largest x of both contours, runs counter-clockwise and
        // repeats that corner at the end. Of two disjoint contours only the one holding that
        // corner comes back.
        Corners expected;
    } const rows[] = {
        {"squares overlapping at a corner",
         square(0, 0, 2),
         square(1, 1, 2),
         {{3, 1}, {3, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}, {3, 1}}},
        {"disjoint, B holds the rightmost corner",
         square(0, 0, 2),
         square(5, 0, 2),
         {{7, 0}, {7, 2}, {5, 2}, {5, 0}, {7, 0}}},
        {"disjoint, A holds the rightmost corner",
         square(5, 0, 2),
         square(0, 0, 2),
         {{7, 0}, {7, 2}, {5, 2}, {5, 0}, {7, 0}}},
        {"B inside A", square(0, 0, 10), square(2, 2, 2), {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}},
        {"A inside B", square(2, 2, 2), square(0, 0, 10), {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}}},
        // A tie on x keeps the first corner found: A's before B's, in list order.
        {"equal x, A's corner found first", square(0, 0, 2), square(0, 5, 2), {{2, 0}, {2, 2}, {0, 2}, {0, 0}, {2, 0}}},
        // The shared stretch is walked once; its ends stay as points of the outline.
        {"bottoms along one line",
         square(0, 0, 4),
         {{2, 0}, {6, 0}, {6, 1}, {2, 1}},
         {{6, 0}, {6, 1}, {4, 1}, {4, 4}, {0, 4}, {0, 0}, {2, 0}, {4, 0}, {6, 0}}},
        {"a corner of both on the outline",
         k_Square,
         k_Through_Corner,
         {{6, 2}, {6, 6}, {4, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 2}, {6, 2}}},
    };
    for (Row const& row : rows) {
        Result r = unite(row.a, row.b);
        // The two ASSERTs stop the test before the lines below dereference a list that is not
        // there.
        ASSERT_EQ(r.err, 0) << row.name;
        ASSERT_NE(r.list, nullptr) << row.name;
        EXPECT_EQ(pointsOf(*r.list), row.expected) << row.name;
        EXPECT_TRUE(r.list->Verifier_Deux_fois_Si_Polygone()) << row.name;
        EXPECT_FALSE(consecutiveEqualPoints(*r.list)) << row.name;
    }
    Result overlap = unite(square(0, 0, 2), square(1, 1, 2));
    // Two squares of area 4 share a unit square: 4 + 4 - 1 = 7.
    EXPECT_DOUBLE_EQ(Aire_Liste_Vect(overlap.list.get()), 7.0);
}

TEST_F(UnionTest, ACornerOfBothKeepsTheNotchOfEitherContour)
{
    // A's corner (4, 4) is its point 2, B's is its point 3.
    struct Row
    {
        char const* name;
        // A value of 1 is a plain point; the other values in the table stand for notches.
        short notchA;
        short notchB;
        // B's point is taken in one case only: A's is plain and B's is not. Otherwise A's wins,
        // even when both carry a notch.
        bool fromB;
    } const rows[] = {
        {"both plain: A's point", 1, 1, false},
        {"notch on A", 2, 1, false},
        {"notch on B only", 1, 3, true},
        {"notches on both: A's", 2, 3, false},
    };
    for (Row const& row : rows) {
        ListPtr a = owned(closedList(k_Square));
        ListPtr b = owned(closedList(k_Through_Corner));
        (*a)[2].Caracteristique = row.notchA;
        (*b)[3].Caracteristique = row.notchB;
        Result r = unite(a.get(), b.get());
        ASSERT_EQ(r.err, 0) << row.name;
        // The outline begins (6, 2), (6, 6), (4, 4), which puts the shared corner at index 2. The
        // check on its coordinates guards that index.
        CDbMarkPointObject const& corner = (*r.list)[2];
        ASSERT_TRUE(corner.equal(t_Point2D(4, 4), 1e-12)) << row.name;
        CDbMarkPointObject const& source = row.fromB ? (*b)[3] : (*a)[2];
        // The number identifies which source point was copied, since both lie at the same place.
        EXPECT_EQ(corner.Get_Num_ID(), source.Get_Num_ID()) << row.name;
        EXPECT_EQ(corner.Caracteristique, source.Caracteristique) << row.name;
    }
}

TEST_F(UnionTest, TheCrossingPointsArePlainNewPoints)
{
    ListPtr a = owned(closedList(square(0, 0, 2)));
    ListPtr b = owned(closedList(square(1, 1, 2)));
    // Four corners and the closing repeat make five points. With all of them flagged, an unflagged
    // point in the result cannot be a plain copy of an input.
    for (short i = 0; i < 5; ++i) {
        (*a)[i].Flag = true;
        (*b)[i].Flag = true;
    }
    Result r = unite(a.get(), b.get());
    ASSERT_EQ(r.err, 0);
    // (1, 2) and (2, 1) are crossings; the corners are copies of their sources.
    for (short i : {3, 7}) {
        // Index 3 is (1, 2) and index 7 is (2, 1) in the outline that starts at (3, 1).
        EXPECT_EQ((*r.list)[i].Caracteristique, 1) << i;
        EXPECT_FALSE((*r.list)[i].Flag) << i;
    }
    EXPECT_TRUE((*r.list)[0].Flag);
    // The outline starts at (3, 1), which is B's point 1.
    EXPECT_EQ((*r.list)[0].Get_Num_ID(), (*b)[1].Get_Num_ID());
}

TEST_F(UnionTest, TheResultOwnsItsPunchRecords)
{
    ListPtr a = owned(closedList(square(0, 0, 2)));
    ListPtr b = owned(closedList(square(1, 1, 2)));
    // B's point 1 (3, 1) starts the outline and closes it.
    (*b)[1].Caracteristique = 5;
    (*b)[1].Punch = LIB_Nouveau_Punch_Carac();
    // Kept so that the addresses can be compared before and after the result is freed.
    t_Punch_Carac* const source = (*b)[1].Punch;
    Result r = unite(a.get(), b.get());
    ASSERT_EQ(r.err, 0);
    // Refers into the result and must not be used once r.list is reset.
    CDbVecteursObjectTable const& out = *r.list;
    short const last = static_cast<short>(out.Get_Nb_Points() - 1);
    ASSERT_NE(out[0].Punch, nullptr);
    // The first and last points both come from B's point 1. If either held this very record, it
    // would be freed once with the result and again with b.
    EXPECT_NE(out[0].Punch, source);
    EXPECT_NE(out[last].Punch, source);
    // Freeing the result leaves B's record to B; the sanitizer sees any double free.
    r.list.reset();
    EXPECT_EQ((*b)[1].Punch, source);
}

TEST_F(UnionTest, ContoursOfTooFewPointsGiveCode2064)
{
    // A closed list of three points: two distinct ones.
    for (bool first : {true, false}) {
        // Only point 1 is moved, so points 0 and 2 coincide and close the list.
        ListPtr thin = owned(new CDbVecteursObjectTable(3));
        (*thin)[1].x = 1.0;
        ListPtr good = owned(closedList(square(0, 0, 2)));
        // The thin contour is tried in each position, since either argument alone must bring the
        // code.
        Result r = first ? unite(thin.get(), good.get()) : unite(good.get(), thin.get());
        EXPECT_EQ(r.err, 2064) << first;
        EXPECT_EQ(r.list, nullptr) << first;
    }
}

TEST_F(UnionTest, ANullArgumentOrAShortPurgedListIsRefused)
{
    ListPtr good = owned(closedList(square(0, 0, 2)));
    CDbVecteursObjectTable* out = nullptr;
    short err = 0;
    KivTest::expectThrow<AssertionError>([&] { Union_Deux_Listes_Vecteurs_Contours(nullptr, good.get(), &out, &err); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Union_Deux_Listes_Vecteurs_Contours(good.get(), nullptr, &out, &err); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { Union_Deux_Listes_Vecteurs_Contours(good.get(), good.get(), nullptr, &err); }, "Invalid Operation");

    // These lists hold pointers to good's points, so good must outlive them.
    t_NIntListe<CDbMarkPointObject*> full;
    t_NIntListe<CDbMarkPointObject*> three;
    for (short i = 0; i < 5; ++i)
        full.Ajouter_Fin(&(*good)[i]);
    // Indexes 0, 1, 0 give a list that closes on its start but has two distinct points.
    for (short i : {0, 1, 0})
        three.Ajouter_Fin(&(*good)[i]);
    bool ok = true;
    KivTest::expectThrow<AssertionError>([&] { Union_Deux_Listes_Vecteurs_New(full, three, &ok); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Union_Deux_Listes_Vecteurs_New(three, full, &ok); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { Union_Deux_Listes_Vecteurs_New(full, full, nullptr); },
                                         "Invalid Operation");
}

TEST_F(UnionTest, AWalkThatDoesNotCloseThrowsInsteadOfHandingOutAPartialOutline)
{
    // The overlapping squares need eight records; below that the walk has not closed.
    for (long cap : {1L, 3L, 7L}) {
        // Destroyed at the end of each pass, so every cap is set from the original value and not
        // from the one before.
        Cap limit(cap);
        ListPtr a = owned(closedList(square(0, 0, 2)));
        ListPtr b = owned(closedList(square(1, 1, 2)));
        // The union is called directly because unite() would lose its own out pointer when the
        // exception passes through.
        CDbVecteursObjectTable* out = nullptr;
        short err = 0;
        EXPECT_THROW(Union_Deux_Listes_Vecteurs_Contours(a.get(), b.get(), &out, &err), CDbUnionPolygonesException)
            << cap;
        EXPECT_EQ(out, nullptr) << cap;
    }
    Cap limit(8);
    Result r = unite(square(0, 0, 2), square(1, 1, 2));
    EXPECT_EQ(r.err, 0);
    // Eight records give nine points, the ninth being the closing repeat of the first.
    EXPECT_EQ(r.list->Get_Nb_Points(), 9);
}

TEST_F(UnionTest, RandomStarPairsMatchBoostGeometry)
{
    using ContourTest::BPoint;
    using ContourTest::BPolygon;
    std::mt19937 random(20260311u);
    std::uniform_real_distribution<double> offset(-12.0, 12.0);
    int overlapping = 0;
    for (int pair = 0; pair < 150; ++pair) {
        ContourTest::Star a;
        ContourTest::Star b;
        ContourTest::makeStar(random, 0.0, 0.0, &a);
        // A sits at the origin and B's centre up to 12 away along each axis, which gives
        // overlapping as well as separate pairs.
        ContourTest::makeStar(random, offset(random), offset(random), &b);
        std::vector<BPolygon> expected;
        bg::union_(a.polygon, b.polygon, expected);
        Result r = unite(a.list, b.list);
        ASSERT_EQ(r.err, 0) << pair;
        ASSERT_NE(r.list, nullptr) << pair;
        EXPECT_TRUE(r.list->Verifier_Deux_fois_Si_Polygone()) << pair;

        BPolygon got;
        for (short i = 0; i < r.list->Get_Nb_Points(); ++i)
            bg::append(got.outer(), BPoint((*r.list)[i].x, (*r.list)[i].y));
        std::string reason;
        // Boost's validity check covers closure, orientation and self-crossing, so it tests more
        // of the outline than the area does.
        EXPECT_TRUE(bg::is_valid(got, reason)) << pair << ": " << reason;
        // Separate stars give two polygons in Boost but a single outline here, so their areas
        // cannot be compared.
        if (expected.size() != 1)
            continue;
        ++overlapping;
        // Holes are filled: the outline is the outer ring.
        double const outer = std::fabs(bg::area(expected.front().outer()));
        // The tolerance is relative, a millionth of the outer ring's area.
        EXPECT_NEAR(Aire_Liste_Vect(r.list.get()), outer, 1e-6 * outer) << pair;
    }
    // Makes sure enough pairs reached the area comparison, as the loop skips the others without
    // failing.
    EXPECT_GT(overlapping, 50);
}
