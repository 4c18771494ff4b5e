// Where two segments or two lines meet: the end-point family with its written and
// untouched outputs, and the slope family.

#include "Laybook/geo/Intersection.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Segment.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using CourbeTest::isAt;

namespace {

// Outputs start here; a value still here afterwards was not written.
const t_Point2D kIntactPoint(99, 99);
// No expected parameter in the tables exceeds 2, so 77 cannot be mistaken for a result.
constexpr double kParamIntact = 77;

// An expected point and its parameters, or nothing written.
struct Ecrit
{
    // When false, the other fields are ignored and all outputs must still hold their starting
    // values.
    bool ecrit;
    t_Point2D point;
    double t;
    double u;
};

const Ecrit kRien{false, {}, 0, 0};

// The parameters default to 0 for the expectations that are compared without them; there the
// values given here are not looked at.
Ecrit ecrit(t_Point2D p, double t = 0, double u = 0)
{
    return Ecrit{true, p, t, u};
}

::testing::AssertionResult sorties(Ecrit const& attendu, t_Point2D const& point, double t, double u, bool avecParametres)
{
    // All three outputs have to be intact. A function that wrote just one of them before giving up
    // would be caught here.
    if (!attendu.ecrit) {
        if (isAt(point, kIntactPoint.x, kIntactPoint.y) && t == kParamIntact && u == kParamIntact)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "outputs were written: (" << point.x << ", " << point.y << "), t "
                                             << t << ", u " << u;
    }
    ::testing::AssertionResult p = isAt(point, attendu.point.x, attendu.point.y, 1e-9);
    if (!p)
        return p;
    // The point was written but the parameters must not have been: test mode leaves them alone
    // even when it is given somewhere to put them.
    if (!avecParametres)
        return t == kParamIntact && u == kParamIntact ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << "parameters written";
    // Parameters are held to 1e-12, tighter than the 1e-9 for the point, because the rows near the
    // end of a segment differ from 1 by as little as 5e-11.
    if (std::fabs(t - attendu.t) > 1e-12 || std::fabs(u - attendu.u) > 1e-12)
        return ::testing::AssertionFailure() << "t " << t << ", u " << u << " instead of " << attendu.t << ", "
                                             << attendu.u;
    return ::testing::AssertionSuccess();
}

// One pair of segments, a-b and c-d, with three expectations: the auxiliary function with
// parameters, the same in test mode, and Intersection_Segment. Each is a result together with what
// it leaves in the outputs.
struct EndPointRow
{
    char const* name;
    t_Point2D a, b, c, d;
    Type_Intersection parametres;
    Ecrit ecritsParametres;
    Type_Intersection test;
    Ecrit ecritTest;
    Type_Intersection rapide;
    Ecrit ecritRapide;
};

TEST(Intersection, EndPointFamilyBothModes)
{
    // These two bracket the tolerance of parameter mode: a crossing 5e-11 past the end still
    // counts as a point, one 2e-10 past it does not. Test mode and Intersection_Segment refuse
    // both.
    const double proche = 1 + 5e-11;
    const double loin = 1 + 2e-10;
    // t runs along a-b and u along c-d, from 0 at the first end to 1 at the second. When the lines
    // cross outside a segment, parameter mode answers none but still writes the crossing, as with
    // t = 2 in the third row; the other two write nothing. Only parameter mode tells parallels
    // from a plain miss.
    const EndPointRow rows[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0},
         Intersection_Point, ecrit({1, 1}, 0.5, 0.5), Intersection_Point, ecrit({1, 1}),
         Intersection_Point, ecrit({1, 1})},
        {"T", {0, 0}, {2, 0}, {1, 0}, {1, 1},
         Intersection_Point, ecrit({1, 0}, 0.5, 0), Intersection_Point, ecrit({1, 0}),
         Intersection_Point, ecrit({1, 0})},
        {"lines cross beyond the first segment", {0, 0}, {1, 0}, {2, -1}, {2, 1},
         Intersection_Aucune, ecrit({2, 0}, 2, 0.5), Intersection_Aucune, kRien,
         Intersection_Aucune, kRien},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1},
         Intersection_Paralleles, kRien, Intersection_Aucune, kRien, Intersection_Aucune, kRien},
        {"end to end on one line", {0, 0}, {1, 0}, {1, 0}, {2, 0},
         Intersection_Point, ecrit({1, 0}, 1, 0), Intersection_Point, ecrit({1, 0}),
         Intersection_Point, ecrit({1, 0})},
        {"end to end, both reversed", {1, 0}, {0, 0}, {2, 0}, {1, 0},
         Intersection_Point, ecrit({1, 0}, 0, 1), Intersection_Point, ecrit({1, 0}),
         Intersection_Point, ecrit({1, 0})},
        {"end to end, second segment first", {1, 0}, {2, 0}, {0, 0}, {1, 0},
         Intersection_Point, ecrit({1, 0}, 0, 1), Intersection_Point, ecrit({1, 0}),
         Intersection_Point, ecrit({1, 0})},
        {"overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0},
         Intersection_Confondus, kRien, Intersection_Confondus, kRien, Intersection_Confondus, kRien},
        {"apart on one line", {0, 0}, {1, 0}, {2, 0}, {3, 0},
         Intersection_Aucune, kRien, Intersection_Aucune, kRien, Intersection_Aucune, kRien},
        {"parameter 1 + 5e-11", {0, 0}, {1, 0}, {proche, -1}, {proche, 1},
         Intersection_Point, ecrit({proche, 0}, proche, 0.5), Intersection_Aucune, kRien,
         Intersection_Aucune, kRien},
        {"parameter 1 + 2e-10", {0, 0}, {1, 0}, {loin, -1}, {loin, 1},
         Intersection_Aucune, ecrit({loin, 0}, loin, 0.5), Intersection_Aucune, kRien,
         Intersection_Aucune, kRien},
    };
    for (EndPointRow const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D point = kIntactPoint;
        double t = kParamIntact;
        double u = kParamIntact;
        EXPECT_EQ(Intersection_Segment_Aux(row.a, row.b, row.c, row.d, false, &point, &t, &u), row.parametres);
        EXPECT_TRUE(sorties(row.ecritsParametres, point, t, u, true));

        // The outputs go back to their starting values before each call, or a value left by the
        // previous one could pass for a result.
        point = kIntactPoint;
        t = u = kParamIntact;
        EXPECT_EQ(Intersection_Segment_Aux(row.a, row.b, row.c, row.d, true, &point, &t, &u), row.test);
        EXPECT_TRUE(sorties(row.ecritTest, point, t, u, false));

        point = kIntactPoint;
        EXPECT_EQ(Intersection_Segment(row.a, row.b, row.c, row.d, &point), row.rapide);
        // This function has no parameter outputs, so the starting value is passed for both and
        // that part of the check holds trivially.
        EXPECT_TRUE(sorties(row.ecritRapide, point, kParamIntact, kParamIntact, false));

        // The entry point with both ends of a shared stretch reports no parallels.
        point = kIntactPoint;
        t_Point2D second = kIntactPoint;
        double tA1 = kParamIntact, tA2 = kParamIntact, tB1 = kParamIntact, tB2 = kParamIntact;
        const Type_Intersection tous = Intersections_Segment(row.a, row.b, row.c, row.d, &point, &second, &tA1,
                                                             &tA2, &tB1, &tB2);
        if (row.parametres == Intersection_Paralleles)
            EXPECT_EQ(tous, Intersection_Aucune);
        else
            EXPECT_EQ(tous, row.parametres);
        // Without a shared stretch only the first point and its two parameters may be written,
        // just as in parameter mode, and the outputs for the second end stay untouched. The values
        // for a shared stretch are checked in the next test.
        if (tous != Intersection_Confondus) {
            EXPECT_TRUE(sorties(row.ecritsParametres, point, tA1, tB1, true));
            EXPECT_TRUE(isAt(second, kIntactPoint.x, kIntactPoint.y));
            EXPECT_EQ(tA2, kParamIntact);
            EXPECT_EQ(tB2, kParamIntact);
        }
    }
}

TEST(Intersection, SharedStretchEndsInTheOrderOfTheSecondSegment)
{
    struct Row
    {
        char const* name;
        t_Point2D a, b, c, d;
        t_Point2D premier, second;
        double tA1, tB1, tA2, tB2;
    };
    // The part in common is reported as seen when walking from c to d. In the third row c = (3, 0)
    // lies beyond b, so the stretch starts at (2, 0), at 1 along a-b and (3 - 2) / 2 = 0.5 along
    // c-d, and ends at d = (1, 0), at 0.5 and 1.
    const Row rows[] = {
        {"overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, {1, 0}, {2, 0}, 0.5, 0, 1, 0.5},
        {"inside, reversed", {0, 0}, {4, 0}, {2, 0}, {1, 0}, {2, 0}, {1, 0}, 0.5, 0, 0.25, 1},
        {"first end beyond B", {0, 0}, {2, 0}, {3, 0}, {1, 0}, {2, 0}, {1, 0}, 1, 0.5, 0.5, 1},
        {"covering the first segment", {1, 1}, {2, 2}, {0, 0}, {4, 4}, {1, 1}, {2, 2}, 0, 0.25, 1, 0.5},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D premier, second;
        double tA1 = 0, tA2 = 0, tB1 = 0, tB2 = 0;
        // The outputs are grouped by segment here, both tA before both tB, while the rows above
        // list them by end. Mixing up the two orders would still compile.
        ASSERT_EQ(Intersections_Segment(row.a, row.b, row.c, row.d, &premier, &second, &tA1, &tA2, &tB1, &tB2),
                  Intersection_Confondus);
        EXPECT_TRUE(isAt(premier, row.premier.x, row.premier.y));
        EXPECT_TRUE(isAt(second, row.second.x, row.second.y));
        EXPECT_DOUBLE_EQ(tA1, row.tA1);
        EXPECT_DOUBLE_EQ(tB1, row.tB1);
        EXPECT_DOUBLE_EQ(tA2, row.tA2);
        EXPECT_DOUBLE_EQ(tB2, row.tB2);
    }
}

TEST(Intersection, MissingOutputsAreRefused)
{
    // These segments cross at (1, 1), so every call on them has a point to deliver and cannot get
    // by without its outputs.
    const t_Point2D a(0, 0), b(2, 2), c(0, 2), d(2, 0);
    t_Point2D point;
    double t = 0;
    // The point is required even in test mode; only the parameters are optional there.
    EXPECT_THROW(Intersection_Segment_Aux(a, b, c, d, true, nullptr, nullptr, nullptr), KivSystem::AssertionError);
    // Each output is left out in turn, so that one missing pointer is enough for the refusal.
    EXPECT_THROW(Intersection_Segment_Aux(a, b, c, d, false, nullptr, &t, &t), KivSystem::AssertionError);
    EXPECT_THROW(Intersection_Segment_Aux(a, b, c, d, false, &point, nullptr, &t), KivSystem::AssertionError);
    EXPECT_THROW(Intersection_Segment_Aux(a, b, c, d, false, &point, &t, nullptr), KivSystem::AssertionError);
    // Test mode needs no parameters.
    EXPECT_EQ(Intersection_Segment_Aux(a, b, c, d, true, &point, nullptr, nullptr), Intersection_Point);
    // A pair rejected by its extents never looks at the point.
    EXPECT_EQ(Intersection_Segment(a, b, t_Point2D(5, 5), t_Point2D(6, 6), nullptr), Intersection_Aucune);
    // The same null point as above, but now the segments do cross, so the pointer is needed and
    // refused.
    EXPECT_THROW(Intersection_Segment(a, b, c, d, nullptr), KivSystem::AssertionError);
    // The ends of a shared stretch need somewhere to go.
    t_Point2D premier;
    double tA1 = 0, tB1 = 0;
    // The two segments share the stretch from (1, 0) to (2, 0). The outputs for its first end are
    // given, yet the call is refused because those for the second are missing.
    EXPECT_THROW(Intersections_Segment(t_Point2D(0, 0), t_Point2D(2, 0), t_Point2D(1, 0), t_Point2D(3, 0), &premier,
                                       nullptr, &tA1, nullptr, &tB1, nullptr),
                 KivSystem::AssertionError);
}

TEST(Intersection, LinesBySlopeAndIntercept)
{
    struct Row
    {
        char const* name;
        t_Segment s1, s2;
        // 1 for a single crossing, 2 when both lie on one line within tolerance, 0 when they never
        // meet. The point is written only for 1.
        int result;
        Ecrit point;
    };
    // The segments stand for endless lines: the short vertical stops at y = 0.5 and still crosses
    // y = x at (1, 1). The tolerance between horizontal lines lies somewhere between 0.005 and
    // 0.007, while verticals compare their x and are shown here to match at 0.000005.
    const Row rows[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 1, ecrit({1, 1})},
        {"horizontal, 0.005 apart: one line", {{0, 0}, {1, 0}}, {{5, 0.005}, {6, 0.005}}, 2, kRien},
        {"horizontal, 0.007 apart", {{0, 0}, {1, 0}}, {{5, 0.007}, {6, 0.007}}, 0, kRien},
        {"vertical, 0.000005 apart", {{1, 0}, {1, 1}}, {{1.000005, 5}, {1.000005, 6}}, 2, kRien},
        {"vertical, apart", {{1, 0}, {1, 1}}, {{2, 5}, {2, 6}}, 0, kRien},
        {"first vertical", {{1, 0}, {1, 10}}, {{0, 0}, {2, 2}}, 1, ecrit({1, 1})},
        {"first vertical and short", {{1, 0}, {1, 0.5}}, {{0, 0}, {2, 2}}, 1, ecrit({1, 1})},
        {"second vertical", {{0, 0}, {2, 2}}, {{1, 7}, {1, 8}}, 1, ecrit({1, 1})},
        {"degenerate counts as vertical", {{1, 1}, {1, 1}}, {{0, 3}, {2, 3}}, 1, ecrit({1, 3})},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D point = kIntactPoint;
        EXPECT_EQ(Intersecte_Droites(row.s1, row.s2, point), row.result);
        EXPECT_TRUE(sorties(row.point, point, kParamIntact, kParamIntact, false));
    }
}

// One pair seen by two functions: unPoint and point belong to Intersecte_En_Un_Point, tous to
// Intersection, whose order of points is part of the expectation.
struct SlopeRow
{
    char const* name;
    t_Segment s1, s2;
    int unPoint;
    Ecrit point;
    std::vector<t_Point2D> tous;
};

TEST(Intersection, SinglePointAndEveryPointOfTwoSegments)
{
    // In these rows the ends of the first segment that lie on the second come first, then those of
    // the second that lie on the first, and a shared end is listed once. For 0 to 2 against 1 to 3
    // that gives (2, 0), then (1, 0). In the last two rows the lines cross at x = 1.0000141, while
    // the end (1, 0) is only about 0.00000997 from the slanted line.
    const SlopeRow rows[] = {
        {"crossing", {{0, 0}, {2, 2}}, {{0, 2}, {2, 0}}, 1, ecrit({1, 1}), {{1, 1}}},
        {"T", {{0, 0}, {2, 0}}, {{1, 0}, {1, 1}}, 1, ecrit({1, 0}), {{1, 0}}},
        // The crossing of the lines is left in the output.
        {"lines cross beyond a segment", {{0, 0}, {1, 0}}, {{2, -1}, {2, 1}}, 0, ecrit({2, 0}), {}},
        {"end to end", {{0, 0}, {1, 0}}, {{1, 0}, {2, 0}}, 1, ecrit({1, 0}), {{1, 0}}},
        {"going apart from a shared first end", {{1, 0}, {0, 0}}, {{1, 0}, {2, 0}}, 1, ecrit({1, 0}), {{1, 0}}},
        {"overlap", {{0, 0}, {2, 0}}, {{1, 0}, {3, 0}}, 0, kRien, {{2, 0}, {1, 0}}},
        {"second inside the first", {{0, 0}, {4, 0}}, {{1, 0}, {2, 0}}, 0, kRien, {{1, 0}, {2, 0}}},
        {"second inside, reversed", {{0, 0}, {4, 0}}, {{2, 0}, {1, 0}}, 0, kRien, {{2, 0}, {1, 0}}},
        {"first inside the second", {{1, 0}, {2, 0}}, {{0, 0}, {4, 0}}, 0, kRien, {{1, 0}, {2, 0}}},
        {"overlap from the first end", {{1, 0}, {3, 0}}, {{0, 0}, {2, 0}}, 0, kRien, {{1, 0}, {2, 0}}},
        {"shared end, one inside the other", {{0, 0}, {2, 0}}, {{0, 0}, {1, 0}}, 0, kRien, {{0, 0}, {1, 0}}},
        {"apart on one line", {{0, 0}, {1, 0}}, {{2, 0}, {3, 0}}, 0, kRien, {}},
        {"parallel", {{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, 0, kRien, {}},
        // At an angle, an end within the tolerance of the other segment and the
        // lines crossing just beyond it: that end alone, once with the far end of
        // the other segment as if they overlapped.
        {"an end touching at an angle",
         {{0, 0}, {1, 0}},
         {{-4, 5.0000141}, {6, -4.9999859}},
         0,
         ecrit({1.0000141, 0}),
         {{1, 0}}},
        {"the other end touching at an angle",
         {{1, 0}, {0, 0}},
         {{-4, 5.0000141}, {6, -4.9999859}},
         0,
         ecrit({1.0000141, 0}),
         {{1, 0}}},
    };
    for (SlopeRow const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D point = kIntactPoint;
        // The result has to be read before the point: with 0 the output may be untouched or may
        // hold a crossing that lies outside a segment.
        EXPECT_EQ(Intersecte_En_Un_Point(row.s1, row.s2, point), row.unPoint);
        EXPECT_TRUE(sorties(row.point, point, kParamIntact, kParamIntact, false));

        const QVector<t_Point2D> tous = Intersection(row.s1, row.s2);
        // The count is asserted and not just expected, because the loop below indexes the expected
        // points by the number actually found.
        ASSERT_EQ(static_cast<size_t>(tous.size()), row.tous.size());
        for (int k = 0; k < tous.size(); ++k)
            EXPECT_TRUE(isAt(tous[k], row.tous[k].x, row.tous[k].y, 1e-9)) << "point " << k;
    }
}

} // namespace
