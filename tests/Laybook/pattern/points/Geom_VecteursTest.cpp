// Plane geometry on point pairs: the tolerance tests, intersections of lines and
// segments, projections and distances, the nearest-axis snap, angles, unit vectors
// and offsets, and the area along a run of linked points.

#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

// Feeds the plane geometry functions tables of named rows, each with its inputs and expected
// result, and reports the row's name when a comparison fails. Where a call may leave its output
// alone, the output starts with a marker value, so writing and not writing can be told apart. The
// area test needs linked points and builds them with a fixture. The snap test sets a process-wide
// pointer to null and has to restore it. The last test passes nulls and checks both the kind of
// error and that the other arguments stay unchanged.
constexpr double kPi = 3.14159265358979323846;

// Points compare exactly unless a row says otherwise: these functions are
// arithmetic on small whole numbers.
void expectNear(t_Point2D const& actual, t_Point2D const& expected, char const* name, double tol = 1e-9)
{
    // The tolerance applies to each axis separately, not to the distance between the points.
    EXPECT_NEAR(actual.x, expected.x, tol) << name;
    EXPECT_NEAR(actual.y, expected.y, tol) << name;
}

// ---------------------------------------------------------------------------------
// Tolerance edges

struct PairRow
{
    char const* name;
    t_Point2D a;
    t_Point2D b;
    bool equal;
};

TEST(Geom_Vecteurs, EqualityIsStrictWithinTheLibraryToleranceOnEachAxis)
{
    // The tolerance is 0.00001 and is itself excluded. The pair that differs by 0.000009 on both
    // axes is about 0.0000127 apart, more than the tolerance, and still equal because each axis is
    // compared alone. A coordinate that is not a number fails every comparison, so such a point
    // does not even equal itself.
    PairRow const rows[] = {
        {"same point", t_Point2D(1, 2), t_Point2D(1, 2), true},
        {"just inside on x", t_Point2D(0, 0), t_Point2D(0.0000099, 0), true},
        {"just inside on both", t_Point2D(0, 0), t_Point2D(0.000009, -0.000009), true},
        {"at the tolerance on x", t_Point2D(0, 0), t_Point2D(0.00001, 0), false},
        {"just inside on both, away from zero", t_Point2D(5, 5), t_Point2D(5.0000099, 4.9999901), true},
        {"off on y only", t_Point2D(5, 5), t_Point2D(5, 5.00002), false},
        {"not a number", t_Point2D(std::nan(""), 0), t_Point2D(std::nan(""), 0), false},
    };
    for (auto const& row : rows)
        EXPECT_EQ(Egal_Vecteur(row.a, row.b), row.equal) << row.name;
}

TEST(Geom_Vecteurs, TheOtherToleranceTestsCompareRawQuantitiesStrictly)
{
    t_Point2D const o(0, 0);
    t_Point2D const half(0.5, 0);
    // About 0.69 from the origin, yet equal within 0.5, because here too each axis is compared
    // alone.
    t_Point2D const inside(0.49, 0.49);
    EXPECT_FALSE(Egal_Vecteur_Delta(&o, &half, 0.5)) << "a difference equal to the tolerance differs";
    EXPECT_TRUE(Egal_Vecteur_Delta(&o, &inside, 0.5));

    t_Point2D near_origin(0.000009, -0.000009);
    t_Point2D off_origin(0.00001, 0);
    EXPECT_TRUE(Vecteur_A_L_Origine(&near_origin));
    EXPECT_FALSE(Vecteur_A_L_Origine(&off_origin));

    // The cross product of (a - b) and (c - b) is 0.000009, then 0.00001.
    EXPECT_TRUE(Colineaire(t_Point2D(0, 0.000009), t_Point2D(0, 0), t_Point2D(1, 0)));
    EXPECT_FALSE(Colineaire(t_Point2D(0, 0.00001), t_Point2D(0, 0), t_Point2D(1, 0)));

    // The cross product is not divided by the lengths. For ab and ce it is 10 times 0.0000009, or
    // 0.000009, and for cg it is 10 times 0.000002, or 0.00002. The longer the pairs, the smaller
    // the angle that still passes as parallel.
    t_Point2D const a(0, 0), b(10, 0), c(0, 1), d(10, 1), e(10, 1.0000009), f(5, 5), g(10, 1.000002);
    EXPECT_TRUE(Para_Ligne(&a, &b, &c, &d));
    EXPECT_TRUE(Para_Ligne(&a, &b, &c, &e)) << "a cross product of 0.000009 is zero";
    EXPECT_FALSE(Para_Ligne(&a, &b, &c, &g)) << "one of 0.00002 is not";
    EXPECT_FALSE(Para_Ligne(&a, &b, &c, &f));
    EXPECT_TRUE(Para_Ligne(&a, &a, &c, &f)) << "a zero-length pair is parallel to anything";

    // The free form has a tolerance; the member of the plane point has none.
    t_Point2D u(1, 0);
    t_Point2D v(1, 0.000001);
    t_Point2D w(0, 1);
    // The cross product of u and v is 0.000001: below the tolerance of the free function, which
    // gives 0, but positive for the member, which gives 1. The two are not interchangeable for
    // nearly parallel vectors.
    EXPECT_EQ(Vectoriel_Positif(&u, &v), 0);
    EXPECT_EQ(u.Vectoriel_Positif(v), 1);
    EXPECT_EQ(Vectoriel_Positif(&u, &w), 1);
    // Swapping the arguments flips the sign: w lies to the left of u, so u lies to the right of w.
    EXPECT_EQ(Vectoriel_Positif(&w, &u), -1);

    t_Point2D const end(10, 0);
    // The middle argument is the point being tested, and here it is the end itself.
    EXPECT_TRUE(Inclusivement_Entre(&o, &end, &end));
    EXPECT_FALSE(Exclusivement_Entre(&o, &end, &end)) << "an end is not strictly between";
    t_Point2D const middle(5, 0.001);
    EXPECT_TRUE(Exclusivement_Entre(&o, &middle, &end));

    // An x difference of 0.000001 is below the tolerance and counts as vertical, which gives
    // infinity instead of the 4000000 a plain division would give.
    EXPECT_EQ(Pente(1, 1, 1.000001, 5), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Pente(0, 0, 2, 1), 0.5);
    EXPECT_DOUBLE_EQ(Pente(0, 0, 0.00001, 1), 100000.0) << "an x difference equal to the tolerance is a slope";
}

struct BetweenRow
{
    char const* name;
    t_Point2D p;
    bool between;
};

TEST(Geom_Vecteurs, BetweenBoundsTheDetourNotTheOffsetAndIncludesTheEnds)
{
    t_Point2D const a(0, 0);
    t_Point2D const b(10, 0);
    // At the middle of a segment of length 10, an offset h lengthens the path by about h squared
    // over 5, so 0.01 adds 0.00002. Past an end the detour is twice the overshoot: 10.001 already
    // adds 0.002. The test is therefore far more lenient sideways at the middle than along the
    // line.
    BetweenRow const rows[] = {
        {"first end", t_Point2D(0, 0), true},
        {"second end", t_Point2D(10, 0), true},
        {"middle", t_Point2D(5, 0), true},
        // The path through the point is 0.0000002 longer: still on the segment.
        {"0.001 off the middle", t_Point2D(5, 0.001), true},
        // 0.00002 longer: off.
        {"0.01 off the middle", t_Point2D(5, 0.01), false},
        {"beyond the second end", t_Point2D(10.001, 0), false},
    };
    for (auto const& row : rows)
        EXPECT_EQ(Inclusivement_Entre(&a, &row.p, &b), row.between) << row.name;
}

// ---------------------------------------------------------------------------------
// Intersections

TEST(Geom_Vecteurs, QuickRejectionNeedsBothEndsStrictlyOnOneSide)
{
    struct Row
    {
        char const* name;
        t_Point2D c;
        t_Point2D d;
        // True means only that this test cannot rule a crossing out.
        bool possible;
    };
    t_Point2D const a(0, 0);
    t_Point2D const b(10, 10);
    // An end level with b at x = 10 is not strictly to the right, so that row is not rejected. In
    // the last row every point of cd has x + y = 25 while ab reaches at most 20: the segments do
    // not meet, and the answer is still true.
    Row const rows[] = {
        {"both to the right", t_Point2D(11, 0), t_Point2D(12, 20), false},
        {"both to the left", t_Point2D(-1, 0), t_Point2D(-2, 20), false},
        {"both below", t_Point2D(0, -1), t_Point2D(20, -2), false},
        {"both above", t_Point2D(0, 11), t_Point2D(20, 12), false},
        {"one end level with b on x", t_Point2D(10, 0), t_Point2D(12, 20), true},
        {"straddling", t_Point2D(-5, 5), t_Point2D(15, 5), true},
        // Far apart, but no axis has both ends on one side.
        {"crossed extents", t_Point2D(-5, 30), t_Point2D(30, -5), true},
    };
    for (auto const& row : rows)
        EXPECT_EQ(Inter_Possible(&a, &b, &row.c, &row.d), row.possible) << row.name;
}

TEST(Geom_Vecteurs, SegmentIntersectionWritesTheCrossingOfTheLinesOncePastTheRejection)
{
    struct Row
    {
        char const* name;
        t_Point2D a, b, c, d;
        bool crosses;
        // Kept apart from crosses, because the output can be written although the result is false.
        bool written;
        t_Point2D out;
    };
    t_Point2D const untouched(-99, -99);
    // In the third row the lines y = x and x + y = 10 meet at (5, 5), but the second segment stops
    // at x = 4: the point is written and the result is false. In the last row the cross product is
    // 10 times 0.0000005, or 0.000005, so the lines count as parallel and nothing is written, even
    // though both segments start at the same point.
    Row const rows[] = {
        {"crossing", {0, 0}, {10, 0}, {5, -5}, {5, 5}, true, true, {5, 0}},
        {"touching at an end", {0, 0}, {10, 0}, {10, -5}, {10, 5}, true, true, {10, 0}},
        {"lines cross beyond the second segment", {0, 0}, {10, 10}, {0, 10}, {4, 6}, false, true, {5, 5}},
        {"second segment wholly above", {0, 0}, {10, 0}, {5, 1}, {5, 5}, false, false, untouched},
        {"parallel within the tolerance", {0, 0}, {10, 0}, {0, 0}, {10, 0.0000005}, false, false, untouched},
    };
    for (auto const& row : rows) {
        // Set again for each row, otherwise a crossing written by an earlier row could pass for an
        // untouched output.
        t_Point2D out = untouched;
        EXPECT_EQ(Inter_Segments(&row.a, &row.b, &row.c, &row.d, &out), row.crosses) << row.name;
        expectNear(out, row.written ? row.out : untouched, row.name);
    }

    // The lines alone: not limited to either segment, and no parallel test.
    t_Point2D const a(0, 0), b(1, 1), c(10, 0), d(10, 1);
    t_Point2D out;
    Inter_Ligne(&a, &b, &c, &d, &out);
    expectNear(out, t_Point2D(10, 10), "lines");
    // Despite the name, neither segment limits the result: (10, 10) lies outside both, and true
    // means only that the lines are not parallel.
    EXPECT_TRUE(Projete_Sur_Segment(&a, &b, &c, &d, &out));
    expectNear(out, t_Point2D(10, 10), "projected on the line cd");
    // Same direction as ab but five units higher, so the lines have no common point.
    t_Point2D const e(0, 5), f(1, 6);
    out = untouched;
    EXPECT_FALSE(Projete_Sur_Segment(&a, &b, &e, &f, &out));
    expectNear(out, untouched, "parallel lines leave the output");
    Inter_Ligne(&a, &b, &e, &f, &out);
    EXPECT_FALSE(std::isfinite(out.x)) << "parallel lines divide by zero: callers test first";
}

TEST(Geom_Vecteurs, CollinearOverlapFollowsTheDecisionTable)
{
    struct Row
    {
        char const* name;
        t_Point2D a, b, c, d;
        // 0 for no common point, 1 for a crossing, 2 for a shared stretch given by its two ends.
        short result;
        t_Point2D p1, p2;
    };
    // The ends of a shared stretch do not follow the direction of ab: with cd from -5 to 5, d
    // comes first and a second. Segments that touch end to end on one line still give 2, with (10,
    // 0) twice. In the last row the result is 0 but p1 holds the crossing of the lines, so p1
    // means nothing until the result has been looked at.
    Row const rows[] = {
        {"overlap past b", {0, 0}, {10, 0}, {5, 0}, {15, 0}, 2, {5, 0}, {10, 0}},
        {"cd inside ab", {0, 0}, {10, 0}, {2, 0}, {3, 0}, 2, {2, 0}, {3, 0}},
        {"cd inside ab, reversed", {0, 0}, {10, 0}, {3, 0}, {2, 0}, 2, {3, 0}, {2, 0}},
        {"ab inside cd", {2, 0}, {3, 0}, {0, 0}, {10, 0}, 2, {2, 0}, {3, 0}},
        {"overlap before a, d inside", {0, 0}, {10, 0}, {-5, 0}, {5, 0}, 2, {5, 0}, {0, 0}},
        {"end to end", {0, 0}, {10, 0}, {10, 0}, {20, 0}, 2, {10, 0}, {10, 0}},
        {"parallel, distinct lines", {0, 0}, {10, 0}, {0, 1}, {10, 1}, 0, {-1, -1}, {-1, -1}},
        {"collinear, apart", {0, 0}, {10, 0}, {20, 0}, {30, 0}, 0, {-1, -1}, {-1, -1}},
        {"crossing", {0, 0}, {10, 0}, {5, -5}, {5, 5}, 1, {5, 0}, {-1, -1}},
        {"lines crossing off the segments", {0, 0}, {10, 10}, {0, 10}, {4, 6}, 0, {5, 5}, {-1, -1}},
    };
    for (auto const& row : rows) {
        t_Point2D p1(-1, -1);
        t_Point2D p2(-1, -1);
        EXPECT_EQ(Inter_Segments_Meme_Colineaires(&row.a, &row.b, &row.c, &row.d, &p1, &p2), row.result) << row.name;
        expectNear(p1, row.p1, row.name);
        expectNear(p2, row.p2, row.name);
    }
}

TEST(Geom_Vecteurs, SegmentAgainstARectangleTestsItsFourSides)
{
    // The rectangle spans 0 to 10 on both axes.
    Rect_Reel const r(0, 10, 10, 0);
    struct Row
    {
        char const* name;
        t_Point2D a, b;
        bool crosses;
    };
    // Only crossing a side counts, so a segment wholly inside gives false, the same as one wholly
    // outside. The corner row has both ends outside, yet it cuts the left side at (0, 1) and the
    // bottom at (1, 0).
    Row const rows[] = {
        {"wholly inside", {2, 2}, {3, 3}, false},
        {"out through the right side", {5, 5}, {15, 5}, true},
        {"out through the top", {5, 5}, {5, 15}, true},
        {"across the left and bottom corners", {-1, 2}, {2, -1}, true},
        {"wholly outside", {20, 20}, {30, 30}, false},
    };
    for (auto row : rows)
        EXPECT_EQ(Est_Inter_Segment_Rect(&row.a, &row.b, &r), row.crosses) << row.name;
}

// ---------------------------------------------------------------------------------
// Projections and distances

TEST(Geom_Vecteurs, ProjectionsAndDistances)
{
    t_Point2D const a(0, 0), b(10, 0);
    t_Point2D out;
    t_Point2D const p(5, 5);
    Projection(&p, &a, &b, &out);
    expectNear(out, t_Point2D(5, 0), "foot on the line");
    t_Point2D const beyond(15, 3);
    Projection(&beyond, &a, &b, &out);
    expectNear(out, t_Point2D(15, 0), "the line is not bounded by the ends");
    t_Point2D const at_a(0.000005, 0.000005);
    Projection(&at_a, &a, &b, &out);
    EXPECT_EQ(out, a) << "a point within the tolerance of a projects onto a itself";
    // Being close to a is settled before the direction of the line is needed. With the same
    // zero-length line, the point (5, 5) has to be projected and raises the error below.
    Projection(&at_a, &a, &a, &out);
    EXPECT_EQ(out, a) << "at a, even when the line has no direction";
    EXPECT_EQ(thrownText<FatalError>([&] { Projection(&p, &a, &a, &out); }), "Unexpected error.");

    // The foot of (15, 3) lies past b, so the distance runs to b at (10, 0): 25 + 9 = 34 under the
    // root. The distance to the unbounded line is just the height, 3.
    EXPECT_DOUBLE_EQ(Distance_Vecteur_Segment(&beyond, &a, &b), std::sqrt(34.0)) << "to the nearer end";
    EXPECT_DOUBLE_EQ(Distance_Vecteur_A_Projection_Sur_Segment(&beyond, &a, &b), 3.0) << "to the line";
    EXPECT_DOUBLE_EQ(Distance_Vecteur_Segment(&p, &a, &b), 5.0);
    // The mirror case, with the foot before a: 3 and 4 give a distance of 5 to a.
    t_Point2D const before(-3, 4);
    EXPECT_DOUBLE_EQ(Distance_Vecteur_Segment(&before, &a, &b), 5.0);
    // With ends only 0.00000005 apart there is no usable direction, and this function raises its
    // own text rather than the general one of Projection.
    t_Point2D const close_b(0.00000005, 0);
    EXPECT_EQ(thrownText<FatalError>([&] { Distance_Vecteur_Segment(&p, &a, &close_b); }),
              "Import curve projection fail.");

    struct Row
    {
        char const* name;
        t_Point2D p;
        t_Point2D image;
    };
    // The axis is the x axis, so y changes sign. The last point has x = 7 while the axis is given
    // only up to 4, which shows that it is taken as an unbounded line.
    Row const rows[] = {
        {"above the axis", {1, 5}, {1, -5}},
        {"on the axis", {1, 0}, {1, 0}},
        {"below, past the segment", {7, -2}, {7, 2}},
    };
    t_Point2D const axis_end(4, 0);
    for (auto const& row : rows) {
        Symetrie_Selon_Axe(row.p, a, axis_end, &out);
        expectNear(out, row.image, row.name);
    }
    // Input and output are the same object, so the image must not depend on a coordinate that has
    // already been overwritten.
    t_Point2D same(1, 5);
    Symetrie_Selon_Axe(same, a, axis_end, &same);
    expectNear(same, t_Point2D(1, -5), "the output may be the input");
}

TEST(Geom_Vecteurs, NearestAxisSnapWorksWithoutTheSharedScratchPoint)
{
    // The scratch point is null until the globals are made: the snap must not need it.
    t_Point_KIV* const scratch = Vecteur_Accumulation_1;
    Vecteur_Accumulation_1 = nullptr;

    struct Row
    {
        char const* name;
        t_Point2D b;
        t_Point2D snapped;
    };
    // The candidates are the horizontal, the vertical and the two diagonals through a, and the
    // point moves to its foot on the nearest one. For (10, 8) the horizontal is 8 away and the
    // rising diagonal about 1.41, so both coordinates become (10 + 8) / 2 = 9.
    Row const rows[] = {
        {"near the horizontal", {10, 1}, {10, 0}},
        {"near the vertical", {1, 10}, {0, 10}},
        {"up the rising diagonal", {10, 8}, {9, 9}},
        {"down the falling diagonal", {10, -8}, {9, -9}},
        {"left and up, falling diagonal", {-10, 8}, {-9, 9}},
        {"on the diagonal already", {5, 5}, {5, 5}},
        {"on the horizontal already", {5, 0}, {5, 0}},
        {"on the vertical already", {0, -5}, {0, -5}},
    };
    t_Point2D const a(0, 0);
    for (auto const& row : rows) {
        // The snap overwrites its second argument, so it works on a copy of the constant row.
        t_Point2D b = row.b;
        Projection_Sur_Axe_Le_Plus_Proche(&a, &b);
        expectNear(b, row.snapped, row.name);
    }
    // Through another point than the origin.
    t_Point2D const centre(2, 3);
    // Relative to the centre this is (10, 8), which snaps to (9, 9) as above. Adding (2, 3) back
    // gives (11, 12).
    t_Point2D b(12, 11);
    Projection_Sur_Axe_Le_Plus_Proche(&centre, &b);
    expectNear(b, t_Point2D(11, 12), "diagonal through (2, 3)");

    // Other tests in the same process share this pointer. A failed comparison above does not leave
    // the test, so the pointer is put back in that case too.
    Vecteur_Accumulation_1 = scratch;
}

// ---------------------------------------------------------------------------------
// Angles, unit vectors and offsets

TEST(Geom_Vecteurs, SignedAngleBetweenTwoDirections)
{
    struct Row
    {
        char const* name;
        // The angle goes from the direction a to b to the direction c to d. Where the pairs lie
        // does not matter: from (5, 5) to (7, 5) is the same direction as from (0, 0) to (1, 0).
        t_Point2D a, b, c, d;
        double angle;
    };
    // Left turns are positive and right turns negative, and opposite directions give plus pi. A
    // pair without length gives 0 instead of an error, so 0 alone does not prove that the
    // directions agree. In the last row the cross product is 1 and the dot product -1, which gives
    // three quarters of pi.
    Row const rows[] = {
        {"quarter turn left", {0, 0}, {1, 0}, {0, 0}, {0, 1}, kPi / 2},
        {"quarter turn right", {0, 0}, {1, 0}, {0, 0}, {0, -1}, -kPi / 2},
        {"same direction", {0, 0}, {1, 0}, {5, 5}, {7, 5}, 0.0},
        {"opposite directions", {0, 0}, {1, 0}, {0, 0}, {-1, 0}, kPi},
        {"zero-length first direction", {3, 3}, {3, 3}, {0, 0}, {0, 1}, 0.0},
        {"three quarters", {0, 0}, {1, 0}, {0, 0}, {-1, 1}, 3 * kPi / 4},
    };
    for (auto const& row : rows)
        EXPECT_NEAR(Angle_Vect(&row.a, &row.b, &row.c, &row.d), row.angle, 1e-12) << row.name;
}

TEST(Geom_Vecteurs, UnitVectorsAndOffsets)
{
    t_Point2D out;
    Unitaire(t_Point2D(3, 4), &out);
    expectNear(out, t_Point2D(0.6, 0.8), "unit");
    // Far below the 0.00001 that counts as equal elsewhere, so a length test with that tolerance
    // would wrongly refuse this vector.
    t_Point2D tiny(1e-12, 0);
    Unitaire(tiny, &tiny);
    expectNear(tiny, t_Point2D(1, 0), "a very short vector still has a direction; in place");
    EXPECT_EQ(thrownText<FatalError>([&] { Unitaire(t_Point2D(0, 0), &out); }), "Unexpected error.");

    // a minus b is (-3, -4), and dividing by its length 5 gives (-0.6, -0.8).
    Directeur_Unitaire(t_Point2D(0, 0), t_Point2D(3, 4), &out);
    expectNear(out, t_Point2D(-0.6, -0.8), "from b towards a");
    // Unlike Unitaire, which raises an error for a zero vector, so a caller cannot count on a
    // result of length 1.
    Directeur_Unitaire(t_Point2D(0, 0), t_Point2D(0, 0), &out);
    EXPECT_EQ(out, t_Point2D(0, 0)) << "equal points give the null vector without error";

    struct Row
    {
        char const* name;
        double d;
        t_Point2D a;
        t_Point2D expected;
    };
    // The step is d times the unit vector from b to a: (3, 4) becomes (0.6, 0.8), and twice that
    // is (1.2, 1.6). A negative d steps the other way, and with a equal to b the point stays at p.
    Row const rows[] = {
        {"forward", 2, {3, 4}, {1.2, 1.6}},
        {"backward", -2, {3, 4}, {-1.2, -1.6}},
        {"no direction", 2, {0, 0}, {0, 0}},
    };
    t_Point2D const p(0, 0);
    t_Point2D const b(0, 0);
    for (auto const& row : rows) {
        V_D_U(&p, row.d, &row.a, &b, &out);
        expectNear(out, row.expected, row.name);
    }

    t_Point2D const origin(1, 1);
    t_Point2D const direction(2, 0);
    // 1 + 3 * 2 = 7 on x. With a unit direction the result would have been (4, 1).
    V_D_Dir(&origin, 3, &direction, &out);
    EXPECT_EQ(out, t_Point2D(7, 1)) << "the direction is not normalised";
}

TEST(Geom_Vecteurs, PointWithinDeltaOfASegment)
{
    struct Row
    {
        char const* name;
        // The segment runs from s to b, and a is the point tested. The call takes them in another
        // order, the point before the finish.
        t_Point2D s, b, a;
        bool within;
    };
    // Being in the box grown by 0.5 is not enough: (10.4, 0) is in it but lies past the finish.
    // Off the slanted segment the distances are about 0.28 and 0.85. When both ends coincide, each
    // axis is compared alone: (1.4, 0.6) passes although it is about 0.57 away, and a difference
    // of exactly 0.5 does not.
    Row const rows[] = {
        {"close to the middle", {0, 0}, {10, 0}, {5, 0.3}, true},
        {"outside the grown box", {0, 0}, {10, 0}, {5, 0.6}, false},
        {"inside the box past the end", {0, 0}, {10, 0}, {10.4, 0}, false},
        {"on the start", {0, 0}, {10, 0}, {0, 0}, true},
        {"on the finish", {0, 0}, {10, 0}, {10, 0}, true},
        {"near a slanted segment", {0, 0}, {10, 10}, {5.2, 4.8}, true},
        {"off a slanted segment", {0, 0}, {10, 10}, {5.6, 4.4}, false},
        {"degenerate segment, near", {1, 1}, {1, 1}, {1.4, 0.6}, true},
        {"degenerate segment, at delta", {1, 1}, {1, 1}, {1.5, 1}, false},
    };
    for (auto const& row : rows)
        EXPECT_EQ(row.s.Entre_Delta(&row.a, &row.b, 0.5), row.within) << row.name;
}

// ---------------------------------------------------------------------------------
// Area along a run of points

TEST(Geom_Vecteurs, AreaAlongARunOfLinkedPoints)
{
    LaybookTest::PatternFixture fixture;
    Gabarit_Objet* rectangle = fixture.outline({{0, 0}, {4, 0}, {4, 3}, {0, 3}});
    auto const ring = LaybookTest::PatternFixture::ring(rectangle);

    // The same point given as first and last means one full turn, not an empty run: 4 by 3 gives
    // 12.
    EXPECT_DOUBLE_EQ(Calculer_Aire(ring[0], ring[0]), 12.0) << "round the ring once";
    EXPECT_DOUBLE_EQ(Calculer_Aire(ring[1], ring[1]), 12.0) << "from any point";
    // (0,0)->(4,0)->(4,3): 0 + 12, no closing edge.
    EXPECT_DOUBLE_EQ(Calculer_Aire(ring[0], ring[2]), 6.0);
    // A null first point is an empty run of area 0, but only with a valid last point: two nulls
    // are refused.
    EXPECT_DOUBLE_EQ(Calculer_Aire(nullptr, ring[2]), 0.0);
    EXPECT_THROW(Calculer_Aire(nullptr, nullptr), AssertionError);

    // A last point the walk cannot reach used to keep it going for ever.
    t_Point_KIV* stranger = fixture.loosePoint(1, 1);
    EXPECT_EQ(thrownText<AssertionError>([&] { Calculer_Aire(ring[0], stranger); }), "Invalid Operation")
        << "round the ring without meeting it";
    // This point and the next form an open chain in the group, whose last link leads nowhere,
    // unlike the ring of the outline.
    fixture.freePoint(0, 0);
    t_Point_KIV* end = fixture.freePoint(2, 0);
    t_Point_KIV* chain_start = LaybookTest::PatternFixture::chain(fixture.group()).front();
    EXPECT_THROW(Calculer_Aire(chain_start, stranger), AssertionError) << "off the end of a chain";
    // Equal first and last points ask for a full turn, which an open chain cannot complete.
    EXPECT_THROW(Calculer_Aire(chain_start, chain_start), AssertionError) << "a chain is not a ring";
    EXPECT_THROW(Calculer_Aire(chain_start, nullptr), AssertionError);
    // The control case: the end can be reached, and the single edge along the x axis adds nothing,
    // so this 0 is a computed area and not a refusal.
    EXPECT_DOUBLE_EQ(Calculer_Aire(chain_start, end), 0.0);
}

// ---------------------------------------------------------------------------------
// Null arguments

TEST(Geom_Vecteurs, EachFunctionChecksItsOwnPointers)
{
    enum Kind { Assertion, Fatal };
    struct Row
    {
        char const* name;
        // Wrapped so that the call runs inside thrownText, where its exception is caught, and not
        // while the table is built.
        std::function<void()> call;
        Kind kind;
    };
    // Two distinct, valid points stand for the other arguments, so the null is the only thing
    // wrong in each call.
    t_Point2D p(1, 2);
    t_Point2D q(3, 5);
    t_Point2D* n = nullptr;
    Row const rows[] = {
        {"Egal_Vecteur_Delta", [&] { Egal_Vecteur_Delta(&p, n, 1); }, Assertion},
        {"Vecteur_A_L_Origine", [&] { Vecteur_A_L_Origine(n); }, Assertion},
        {"Para_Ligne", [&] { Para_Ligne(&p, &q, &p, n); }, Assertion},
        {"Vectoriel_Positif", [&] { Vectoriel_Positif(n, &p); }, Assertion},
        {"Exclusivement_Entre", [&] { Exclusivement_Entre(&p, n, &q); }, Assertion},
        {"Entre_Delta", [&] { p.Entre_Delta(n, &q, 1); }, Assertion},
        {"Inter_Possible", [&] { Inter_Possible(n, &p, &q, &p); }, Assertion},
        {"Inter_Ligne output", [&] { Inter_Ligne(&p, &q, &q, &p, n); }, Assertion},
        {"Projete_Sur_Segment", [&] { Projete_Sur_Segment(&p, &q, n, &p, &q); }, Assertion},
        {"Inter_Segments output", [&] { Inter_Segments(&p, &q, &q, &p, n); }, Assertion},
        {"Inter_Segments_Meme_Colineaires", [&] { Inter_Segments_Meme_Colineaires(&p, &q, &p, &q, &p, n); },
         Assertion},
        {"Est_Inter_Segment_Rect segment", [&] { Rect_Reel r(0, 1, 1, 0); Est_Inter_Segment_Rect(n, &q, &r); },
         Assertion},
        {"Est_Inter_Segment_Rect rectangle", [&] { Est_Inter_Segment_Rect(&p, &q, nullptr); }, Assertion},
        {"Projection", [&] { Projection(&p, &q, &p, n); }, Assertion},
        {"Distance_Vecteur_A_Projection_Sur_Segment", [&] { Distance_Vecteur_A_Projection_Sur_Segment(n, &p, &q); },
         Assertion},
        {"Distance_Vecteur_Segment", [&] { Distance_Vecteur_Segment(&p, &q, n); }, Assertion},
        {"Projection_Sur_Axe_Le_Plus_Proche", [&] { Projection_Sur_Axe_Le_Plus_Proche(&p, n); }, Assertion},
        {"Symetrie_Selon_Axe output", [&] { Symetrie_Selon_Axe(p, q, p, n); }, Assertion},
        {"Unitaire output", [&] { Unitaire(p, n); }, Assertion},
        {"Directeur_Unitaire output", [&] { Directeur_Unitaire(p, q, n); }, Assertion},
        {"V_D_U", [&] { V_D_U(&p, 1, n, &q, &p); }, Assertion},
        {"V_D_Dir reports nulls as a failed computation", [&] { V_D_Dir(&p, 1, n, &q); }, Fatal},
        {"Angle_Vect", [&] { Angle_Vect(&p, &q, n, &p); }, Assertion},
    };
    for (auto const& row : rows) {
        // Several rows pass p or q as an output next to a null. A function that wrote its first
        // output before checking the second would change them and fail the comparison after the
        // call.
        t_Point2D const before_p = p;
        t_Point2D const before_q = q;
        if (row.kind == Assertion)
            EXPECT_EQ(thrownText<AssertionError>(row.call), "Invalid Operation") << row.name;
        else
            EXPECT_EQ(thrownText<FatalError>(row.call), "Unexpected error.") << row.name;
        EXPECT_EQ(p, before_p) << row.name << ": nothing written";
        EXPECT_EQ(q, before_q) << row.name << ": nothing written";
    }
}

} // namespace
