/*
 * Checks the geometry helpers of t_Calcul against small cases worked by hand, many of them set
 * just inside or just outside a tolerance, so a changed threshold shows up as a failed
 * expectation. The helpers are called statically and the tests share only constants, so they can
 * run in any order. Simple calls are checked one by one; the two intersection routines run through
 * tables of CasDroites rows, whose name is printed with a failure. Exact comparison is used where
 * the expected result is exact, and a tolerance where rounding may enter.
 */
#include "estimator/engine/Calcul.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

using namespace n_Placeur;

namespace {

using KivTest::kPi;
const double k_infini = std::numeric_limits<double>::infinity();

// Two lines or segments, p1p2 and p3p4, with the expected answer and meeting point.
struct CasDroites
{
    std::string nom;
    t_Point p1, p2, p3, p4;
    // The expected return code: 1 for a single meeting point, 0 for none, and 2, for lines only,
    // when both are taken as one line.
    int attendu;
    // Compared only when the expected code is 1; other rows leave it empty.
    t_Point point;
};

} // namespace

// An x difference of 9e-6 already counts as vertical, on either side, and the intercept is then
// infinite too. Otherwise (2, 0) to (4, 1) has slope 0.5 and intercept 0 - 0.5 * 2 = -1.
TEST(Calcul, SlopeAndInterceptOfNearVerticalLinesAreInfinite)
{
    EXPECT_EQ(t_Calcul::pentePlanXY(t_Point(1, 0), t_Point(1 + 9e-6, 5)), k_infini);
    EXPECT_EQ(t_Calcul::ordonneePlanXY(t_Point(1, 0), t_Point(1 - 9e-6, 5)), k_infini);
    EXPECT_EQ(t_Calcul::pentePlanXY(t_Point(0, 1), t_Point(2, 5)), 2.0);
    EXPECT_EQ(t_Calcul::ordonneePlanXY(t_Point(0, 1), t_Point(2, 5)), 1.0);
    EXPECT_EQ(t_Calcul::ordonneePlanXY(t_Point(2, 0), t_Point(4, 1)), -1.0);
}

TEST(Calcul, Distances)
{
    EXPECT_EQ(t_Calcul::distanceCarree(t_Point(1, 1, 1), t_Point(2, 3, 3)), 9.0);
    EXPECT_EQ(t_Calcul::distance(t_Point(1, 1, 1), t_Point(2, 3, 3)), 3.0);
}

TEST(Calcul, Projections)
{
    // Not clamped to the segment.
    const t_Point sur = t_Calcul::projeterSurSegment(t_Point(1, 1), t_Point(0, 0), t_Point(2, 0));
    EXPECT_EQ(sur.x, 1.0);
    EXPECT_EQ(sur.y, 0.0);
    // The foot lies at 1.5 times the segment's length, past its end at x = 2.
    const t_Point au_dela = t_Calcul::projeterSurSegment(t_Point(3, 1), t_Point(0, 0), t_Point(2, 0));
    EXPECT_EQ(au_dela.x, 3.0);
    EXPECT_EQ(au_dela.y, 0.0);

    // The arguments are the point, a point of the plane and the normal. The normal has length 5,
    // so the result must not depend on its length.
    const t_Point plan = t_Calcul::projeterSurPlan(t_Point(1, 2, 3), t_Point(0, 0, 1), t_Point(0, 0, 5));
    EXPECT_EQ(plan.x, 1.0);
    EXPECT_EQ(plan.y, 2.0);
    EXPECT_EQ(plan.z, 1.0);
    // A null normal stands for the y axis.
    const t_Point defaut = t_Calcul::projeterSurPlan(t_Point(1, 2, 3), t_Point(0, -1, 0), t_Point(1e-8, 0, 0));
    EXPECT_EQ(defaut.x, 1.0);
    EXPECT_EQ(defaut.y, -1.0);
    EXPECT_EQ(defaut.z, 3.0);
}

TEST(Calcul, OrientationAndCollinearity)
{
    EXPECT_EQ(t_Calcul::avoirSensNormale(t_Point(1, 0), t_Point(0, 1), t_Point(0, 0)), 1);
    EXPECT_EQ(t_Calcul::avoirSensNormale(t_Point(0, 1), t_Point(1, 0), t_Point(0, 0)), -1);
    // Collinear points have no code of their own: they give -1, like a clockwise turn.
    EXPECT_EQ(t_Calcul::avoirSensNormale(t_Point(1, 1), t_Point(2, 2), t_Point(0, 0)), -1);

    // The test compares twice the triangle's area, whatever the lengths.
    EXPECT_TRUE(t_Calcul::estPointColineairePlanXY(t_Point(0, 0), t_Point(10, 0), t_Point(5, 0.009), 0.1));
    // Base 10 times height 0.011 is 0.11, above the tolerance of 0.1; the height of 0.009 before
    // it gave 0.09.
    EXPECT_FALSE(t_Calcul::estPointColineairePlanXY(t_Point(0, 0), t_Point(10, 0), t_Point(5, 0.011), 0.1));
    // The segments need only lie on one line; direction and overlap do not matter.
    EXPECT_TRUE(
        t_Calcul::estSegmentColineairePlanXY(t_Point(0, 0), t_Point(1, 1), t_Point(3, 3), t_Point(-2, -2), 1e-9));
    EXPECT_FALSE(
        t_Calcul::estSegmentColineairePlanXY(t_Point(0, 0), t_Point(1, 1), t_Point(3, 3), t_Point(-2, -1), 1e-9));

    EXPECT_TRUE(t_Calcul::estPointsEgaux(t_Point(1, 2, 3), t_Point(1 + 5e-8, 2 - 5e-8, 3), t_Point::kEpsilon_pt));
    // Only z differs here, so the comparison covers all three coordinates.
    EXPECT_FALSE(t_Calcul::estPointsEgaux(t_Point(1, 2, 3), t_Point(1, 2, 3 + 2e-7), t_Point::kEpsilon_pt));
}

TEST(Calcul, OnSegment)
{
    const t_Point a(0, 0);
    const t_Point b(4, 0);
    EXPECT_TRUE(t_Calcul::estSurSegment(a, b, t_Point(2, 0), 1e-5));
    EXPECT_TRUE(t_Calcul::estSurSegment(a, b, a, 1e-5));
    EXPECT_FALSE(t_Calcul::estSurSegment(a, b, t_Point(5, 0), 1e-5));
    EXPECT_FALSE(t_Calcul::estSurSegment(a, b, t_Point(2, 0.1), 1e-5));

    EXPECT_TRUE(t_Calcul::EstSurSegmentExclusif(a, b, t_Point(2, 0), 1e-5));
    EXPECT_FALSE(t_Calcul::EstSurSegmentExclusif(a, b, a, 1e-5));
    // The point is 1e-6 from the end, within the tolerance of 1e-5, so it counts as the excluded
    // end itself.
    EXPECT_FALSE(t_Calcul::EstSurSegmentExclusif(a, b, t_Point(4 - 1e-6, 0), 1e-5));
}

TEST(Calcul, Angles)
{
    const t_Point u(1, 1);
    EXPECT_EQ(t_Calcul::calculerAnglePlanXY(u, u), 0.0);
    // The angle runs counter-clockwise from the first vector to the second, so swapping them turns
    // pi/2 into 3pi/2.
    EXPECT_DOUBLE_EQ(t_Calcul::calculerAnglePlanXY(t_Point(1, 0), t_Point(0, -1)), 3 * kPi / 2);
    EXPECT_DOUBLE_EQ(t_Calcul::calculerAnglePlanXY(t_Point(1, 0), t_Point(0, 1)), kPi / 2);
    EXPECT_DOUBLE_EQ(t_Calcul::calculerAnglePlanXY(t_Point(0, 1), t_Point(1, 0)), 3 * kPi / 2);

    EXPECT_EQ(t_Calcul::calculerAngle(t_Point(2, 0, 0), t_Point(3, 0, 0)), 0.0);
    // The angle in space is unsigned and reaches pi at most, for opposite vectors.
    EXPECT_EQ(t_Calcul::calculerAngle(t_Point(2, 0, 0), t_Point(-3, 0, 0)), kPi);
    EXPECT_DOUBLE_EQ(t_Calcul::calculerAngle(t_Point(0, 0, 2), t_Point(3, 0, 0)), kPi / 2);
    // A vector as short as 5e-8 has no usable direction and throws just as a zero one does, in
    // either position.
    EXPECT_THROW(t_Calcul::calculerAngle(t_Point(1, 0), t_Point(5e-8, 0, 0)), std::bad_exception);
    EXPECT_THROW(t_Calcul::calculerAngle(t_Point::k_Zero, t_Point(1, 0)), std::bad_exception);
}

TEST(Calcul, LineCrossing)
{
    // A nearly vertical line is taken at the mean x of its ends: from 3 to 3 + 5e-6 gives 3 +
    // 2.5e-6, and y = x + 1 follows. Parallel lines count as one when their intercepts are close
    // enough, 0.005 but not 0.007. In the last row the slopes are 0 and 0.0005 / 100 = 5e-6, close
    // enough to count as parallel.
    const std::vector<CasDroites> cas = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
        {"crossing beyond the segments", {0, 0}, {1, 1}, {4, 0}, {5, -1}, 1, {2, 2}},
        {"first vertical", {3, -1}, {3, 1}, {0, 1}, {1, 2}, 1, {3, 4}},
        {"second vertical", {0, 1}, {1, 2}, {3, -1}, {3 + 5e-6, 1}, 1, {3 + 2.5e-6, 4 + 2.5e-6}},
        {"both vertical, one line", {3, 0}, {3, 1}, {3 + 5e-6, 5}, {3 + 5e-6, 6}, 2, {}},
        {"both vertical, apart", {3, 0}, {3, 1}, {4, 5}, {4, 6}, 0, {}},
        {"parallel, intercepts 0.005 apart", {0, 0}, {1, 1}, {0, 0.005}, {1, 1.005}, 2, {}},
        {"parallel, intercepts 0.007 apart", {0, 0}, {1, 1}, {0, 0.007}, {1, 1.007}, 0, {}},
        {"slopes within 1e-5, one line", {0, 0}, {1, 0}, {0, 0.001}, {100, 0.0015}, 2, {}},
    };
    for (CasDroites const& c : cas) {
        // The start value shows whether the point was written: it must survive codes 0 and 2,
        // while a crossing must also set z to 0.
        t_Point i(-99, -99, -99);
        EXPECT_EQ(t_Calcul::intersectionEntreDeuxDroitesPlanXY(c.p1, c.p2, c.p3, c.p4, i), c.attendu) << c.nom;
        if (c.attendu == 1) {
            EXPECT_NEAR(i.x, c.point.x, 1e-12) << c.nom;
            EXPECT_NEAR(i.y, c.point.y, 1e-12) << c.nom;
            EXPECT_EQ(i.z, 0.0) << c.nom;
        } else {
            EXPECT_EQ(i.x, -99.0) << c.nom;
        }
    }
}

TEST(Calcul, SegmentMeetingPoint)
{
    // Collinear segments meet only when they share an end and point away from each other; an
    // overlap gives 0, even when an end is shared. In the row with ends within 1e-7, the lines
    // cross at x = 1 - 5e-8 / 2e-5 = 0.9975, outside the second segment, so the answer must come
    // from the shared end, and it is the first segment's end, (1, 0).
    const std::vector<CasDroites> cas = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
        {"lines cross outside", {0, 0}, {1, 1}, {4, 0}, {5, -1}, 0, {}},
        {"shared end", {0, 0}, {1, 1}, {0, 0}, {1, -1}, 1, {0, 0}},
        // Nearly parallel lines cross far from the segments, which still share an end.
        {"ends within 1e-7", {0, 0}, {1, 0}, {1, 5e-8}, {2, 5e-8 + 2e-5}, 1, {1, 0}},
        {"collinear, pointing away from a shared end", {0, 0}, {1, 0}, {1, 0}, {2, 0}, 1, {1, 0}},
        {"collinear, first ends meet", {1, 0}, {2, 0}, {1, 0}, {0, 0}, 1, {1, 0}},
        {"collinear, ends meet reversed", {1, 0}, {2, 0}, {0, 0}, {1, 0}, 1, {1, 0}},
        {"collinear, last ends meet", {0, 0}, {1, 0}, {2, 0}, {1, 0}, 1, {1, 0}},
        {"collinear, overlapping", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, {}},
        {"collinear, folded back over a shared end", {0, 0}, {2, 0}, {2, 0}, {1, 0}, 0, {}},
        {"collinear, apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, 0, {}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, {}},
    };
    for (CasDroites const& c : cas) {
        // Unlike in the line test, nothing is checked about this point when the code is 0.
        t_Point i;
        EXPECT_EQ(t_Calcul::avoirPointIntersection(c.p1, c.p2, c.p3, c.p4, i), c.attendu) << c.nom;
        if (c.attendu == 1) {
            EXPECT_NEAR(i.x, c.point.x, 1e-12) << c.nom;
            EXPECT_NEAR(i.y, c.point.y, 1e-12) << c.nom;
        }
    }
}
