/*
 * Pins down the numeric behaviour of the 2D point and size types and of rounding a point to whole
 * pixels. Each test stands alone; where a behaviour has many cases they sit in a table that one
 * loop runs, usually through both the copying and the in-place form of an operation. Two kinds of
 * tolerance run through the expectations: equality is relative to the size of the values, while
 * division, normalising, frames and collinearity compare against an absolute bound. The boundary
 * rows matter most, since they fix whether a bound itself is included.
 */
#include "tests/KivCore/geometry/GeometryTestSupport.h"

#include "KivCore/core/Numeric.h"

#include <QSize>
#include <QSizeF>

#include <boost/numeric/conversion/converter_policies.hpp>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace KivSystem;
using GeometryTest::expectExactly;
using GeometryTest::expectNear;
using GeometryTest::expectThrow;
using GeometryTest::Inf;
using GeometryTest::MarkingTranslator;
using GeometryTest::NaN;
using GeometryTest::Pi;

namespace {

// Fails to compile once the type gains a member or a copy operation that is not trivial, so
// byte-wise copies of points stay legal.
static_assert(std::is_trivially_copyable<Point2D>::value, "points travel in containers by value");
static_assert(std::is_trivially_copyable<Size2D>::value, "sizes travel in containers by value");

// The allowed difference scales with the values: 1e20 and 1e20 + 1e7 differ by one part in 1e13
// and are equal at 1e-12, while 0 and 1e-300 differ by the whole of the larger value and are not.
TEST(Point2DTest, EqualityIsRelativePerCoordinate)
{
    struct Row
    {
        char const* name;
        Point2D a, b;
        bool equal;
    } const rows[] = {
        {"zero equals only an exact zero", {0, 0}, {1e-300, 0}, false},
        {"within the relative tolerance", {1, 1}, {1 + 1e-13, 1}, true},
        {"beyond the relative tolerance", {1, 1}, {1 + 1e-11, 1}, false},
        {"large values compare relatively", {1e20, -3}, {1e20 + 1e7, -3}, true},
        {"y is compared too", {1, 1}, {1, 1.001}, false},
        {"NaN never equals", {NaN, 1}, {NaN, 1}, false},
        {"NaN against a number", {1, 1}, {1, NaN}, false},
    };
    for (Row const& row : rows) {
        // The checks in a loop share their line numbers, so the trace is what tells which row
        // failed.
        SCOPED_TRACE(row.name);
        // Both directions are tested because a relative measure could depend on which operand it
        // scales by. The operators must agree with equals at 1e-12, and != must be the plain
        // negation of ==, so it holds even between two NaN points.
        EXPECT_EQ(row.a.equals(row.b, 1e-12), row.equal);
        EXPECT_EQ(row.b.equals(row.a, 1e-12), row.equal);
        EXPECT_EQ(row.a == row.b, row.equal);
        EXPECT_EQ(row.a != row.b, !row.equal);
    }
}

// The bound is inclusive and ignores the sign: a divisor of 1e-12 or -1e-12 throws, 2e-12 divides.
TEST(Point2DTest, DivisionRefusesDivisorsUpToTheTolerance)
{
    // Translated texts show up as "context|text" in this test, which is how the expected strings
    // tell a translated message from a raw one.
    MarkingTranslator translator;
    struct Row
    {
        char const* name;
        double divisor;
        bool throws;
    } const rows[] = {
        {"exactly the tolerance", 1e-12, true},
        {"minus the tolerance", -1e-12, true},
        {"zero", 0.0, true},
        {"negative zero", -0.0, true},
        {"twice the tolerance", 2e-12, false},
        {"an ordinary divisor", 4.0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, because a successful in-place division changes them.
        Point2D p(2, -6);
        Size2D s(2, -6);
        if (row.throws) {
            // The point's text is translated, the size's is not.
            expectThrow<ZeroDivisionError>([&] { p /= row.divisor; }, "QCoreApplication|Divide by zero");
            expectThrow<ZeroDivisionError>([&] { (void)(p / row.divisor); }, "QCoreApplication|Divide by zero");
            expectThrow<ZeroDivisionError>([&] { s /= row.divisor; }, "Divide by zero");
            expectThrow<ZeroDivisionError>([&] { (void)(s / row.divisor); }, "Divide by zero");
            // The divisor is checked before anything is written, so a refused in-place division
            // leaves both coordinates as they were.
            expectExactly(p, Point2D(2, -6));
            EXPECT_EQ(s.width(), 2);
            EXPECT_EQ(s.height(), -6);
        } else {
            // The copying form has to come first: the next check divides p itself, after which p /
            // divisor would give another result.
            expectExactly(p / row.divisor, Point2D(2 / row.divisor, -6 / row.divisor));
            expectExactly(p /= row.divisor, Point2D(2 / row.divisor, -6 / row.divisor));
            // Sizes are compared with their tolerant ==, so this check is looser than the one for
            // points.
            EXPECT_EQ(s / row.divisor, Size2D(2 / row.divisor, -6 / row.divisor));
        }
    }
}

// Ordered comparisons with NaN are false, so NaN does not count as lying within the tolerance and
// spreads into both results. A guard turned round into !(|d| > tolerance) would throw here
// instead.
TEST(Point2DTest, NaNDivisorGoesThrough)
{
    Point2D p(1, 2);
    p /= NaN;
    EXPECT_TRUE(std::isnan(p.x()) && std::isnan(p.y()));
    const Size2D s = Size2D(1, 2) / NaN;
    EXPECT_TRUE(std::isnan(s.width()) && std::isnan(s.height()));
}

// One and the same error can be caught at three levels, so handlers written for any of these base
// types keep working.
TEST(Point2DTest, DivisionErrorIsAnArithmeticError)
{
    EXPECT_THROW(Point2D(1, 1) / 0.0, ArithmeticError);
    EXPECT_THROW(Point2D(1, 1) / 0.0, NonFatalError);
    EXPECT_THROW(Point2D(1, 1) / 0.0, std::logic_error);
}

TEST(Point2DTest, ArithmeticAndMeasures)
{
    // The 3-4-5 triangle keeps lengths whole, which is why the measures below can be compared
    // without a tolerance.
    const Point2D p(3, 4);
    expectExactly(p + Point2D(1, -1), Point2D(4, 3));
    expectExactly(p - Point2D(1, -1), Point2D(2, 5));
    expectExactly(-p, Point2D(-3, -4));
    expectExactly(2 * p, Point2D(6, 8));
    expectExactly(p * 2, Point2D(6, 8));
    expectExactly(p.translated(Size2D(1, 2)), Point2D(4, 6));
    expectExactly(p - Size2D(1, 2), Point2D(2, 2));
    Point2D q = p;
    q -= Size2D(3, 4);
    expectExactly(q, Point2D::origin());

    EXPECT_EQ(p.dotProduct(Point2D(2, -1)), 2);
    // The sign fixes the operand order: x1*y2 - y1*x2 = 3*(-1) - 4*2 = -11; swapping the points
    // would give 11.
    EXPECT_EQ(p.crossProduct(Point2D(2, -1)), -11);
    EXPECT_EQ(p.moduleSquared(), 25);
    EXPECT_EQ(p.module(), 5);
    EXPECT_EQ(Point2D::origin().distance(p), 5);
    EXPECT_EQ(Point2D(1, 1).distanceSquared(Point2D(4, 5)), 25);
}

// A vector too short to have a reliable direction is returned unchanged, with no exception:
// (1e-13, 0) does not become (1, 0), and the null vector is not divided by its length.
TEST(Point2DTest, NormalizeLeavesTinyVectorsAlone)
{
    struct Row
    {
        char const* name;
        Point2D p, expected;
    } const rows[] = {
        {"ordinary vector", {3, -4}, {0.6, -0.8}},
        {"below the tolerance", {1e-13, 0}, {1e-13, 0}},
        {"null vector", {0, 0}, {0, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        expectNear(row.p.normalized(), row.expected, 1e-15);
        // normalize() works in place and also returns the result, so it needs a copy of the const
        // row.
        Point2D p = row.p;
        expectNear(p.normalize(), row.expected, 1e-15);
    }
}

// Turns of 90, 180 and -90 degrees must give exact coordinates, which sine and cosine of a rounded
// pi cannot. Other angles are computed; -180 is among them. About a centre, the point is taken
// relative to it: (2, 1) about (1, 1) is (1, 0), turns to (0, 1) and moves back to (1, 2).
TEST(Point2DTest, Rotation)
{
    struct Row
    {
        char const* name;
        Point2D p;
        double degrees;
        Point2D centre, expected;
        bool exact;
    } const rows[] = {
        {"quarter turn is exact", {1, 0}, 90, {0, 0}, {0, 1}, true},
        {"half turn is exact", {1, 0}, 180, {0, 0}, {-1, 0}, true},
        {"minus a quarter turn is exact", {1, 0}, -90, {0, 0}, {0, -1}, true},
        {"about a centre", {2, 1}, 90, {1, 1}, {1, 2}, true},
        {"an ordinary angle", {2, 0}, 30, {0, 0}, {std::sqrt(3.0), 1}, false},
        {"minus a half turn is computed", {1, 0}, -180, {0, 0}, {-1, 0}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Point2D inPlace = row.p;
        inPlace.rotate(row.degrees, row.centre);
        // The copying and the in-place form are held to the same expectation.
        for (Point2D const& result : {row.p.rotated(row.degrees, row.centre), inPlace}) {
            if (row.exact)
                expectExactly(result, row.expected);
            else
                expectNear(result, row.expected, 1e-15);
        }
    }
    // Sine first, then cosine.
    expectExactly(Point2D(2, 1).rotated(1.0, 0.0, Point2D(1, 1)), Point2D(1, 2));
    // Without a centre the turn is about the origin.
    expectExactly(Point2D(0, 3).rotated(90), Point2D(-3, 0));
    // The computed half turn leaves the tiny sine of pi in y.
    EXPECT_NE(Point2D(1, 0).rotated(-180).y(), 0.0);
}

// Angles run from the positive x axis, counter-clockwise positive. On the negative x axis the sign
// of a zero y decides between 180 and -180, so adding or dropping a negation can flip the result
// by a full turn.
TEST(Point2DTest, Angles)
{
    struct Row
    {
        char const* name;
        Point2D p;
        double degrees;
    } const rows[] = {
        {"negative x axis", {-1, 0}, 180},
        {"negative x axis below a negative zero", {-1, -0.0}, -180},
        {"negative y axis", {0, -1}, -90},
        {"diagonal", {1, 1}, 45},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(row.p.angle(), row.degrees);
        EXPECT_DOUBLE_EQ(row.p.angleRad(), row.degrees * Pi / 180);
    }
    // With an argument, the angle is signed and goes from this vector to the other one; swapping
    // them changes the sign. The lengths play no part, as the pair of lengths 2 and 5 shows.
    EXPECT_DOUBLE_EQ(Point2D(1, 0).angle(Point2D(0, 1)), 90);
    EXPECT_DOUBLE_EQ(Point2D(0, 1).angle(Point2D(1, 0)), -90);
    EXPECT_DOUBLE_EQ(Point2D(2, 0).angleRad(Point2D(0, 5)), Pi / 2);
}

// The values match the distance from p to the point (|p|, 0) on the x axis: for (-2, 0) that is
// from (2, 0), so 4; for (0, 1) it is from (1, 0), so the square root of 2.
TEST(Point2DTest, Opening)
{
    EXPECT_EQ(Point2D(1, 0).opening(), 0);
    EXPECT_DOUBLE_EQ(Point2D(-2, 0).opening(), 4);
    EXPECT_DOUBLE_EQ(Point2D(0, 1).opening(), std::sqrt(2.0));
}

TEST(Point2DTest, ProjectionAndMirror)
{
    // The relative test finds these ends different, so the x axis is used.
    expectNear(Point2D(3, 4).projected(Point2D(0, 0), Point2D(1e-20, 0)), Point2D(3, 0), 1e-12);
    // The foot of (2, 0) on the diagonal is (1, 1), and the mirror image lies as far beyond it:
    // 2*(1, 1) - (2, 0) = (0, 2).
    expectNear(Point2D(2, 0).projected(Point2D(0, 0), Point2D(1, 1)), Point2D(1, 1), 1e-15);
    expectNear(Point2D(2, 0).flipped(Point2D(0, 0), Point2D(1, 1)), Point2D(0, 2), 1e-15);
    // The two points only define a line: x = 1 lies outside the stretch from 5 to 7 and is
    // mirrored all the same.
    expectNear(Point2D(1, 1).flipped(Point2D(5, 0), Point2D(7, 0)), Point2D(1, -1), 1e-15);

    Point2D p(1, 1);
    p.project(Point2D(0, 0), Point2D(0, 4));
    expectExactly(p, Point2D(0, 1));
    // Continues from the projected point (0, 1), so the result depends on the projection before
    // it.
    p.flip(Point2D(1, 0), Point2D(1, 3));
    expectExactly(p, Point2D(2, 1));
}

TEST(Point2DTest, DegenerateLinesAndFramesThrow)
{
    MarkingTranslator translator;
    const Point2D a(2, 3);
    Point2D p(5, 5);
    expectThrow<ArithmeticError>([&] { (void)p.projected(a, a); },
                                 "QCoreApplication|Project on a zero-length segment");
    // Ends 1e-13 apart near y = 3 are equal in the relative sense, so this counts as zero length,
    // unlike the far shorter segment from 0 to 1e-20 in the projection test.
    expectThrow<ArithmeticError>([&] { p.project(a, Point2D(2, 3 + 1e-13)); },
                                 "QCoreApplication|Project on a zero-length segment");
    expectThrow<ArithmeticError>([&] { (void)p.flipped(a, a); },
                                 "QCoreApplication|Mirror with zero-length segment");
    expectThrow<ArithmeticError>([&] { p.flip(a, a); }, "QCoreApplication|Mirror with zero-length segment");
    expectThrow<ArithmeticError>([&] { (void)p.coordinate(Point2D(1, 1), Point2D(2, 2)); },
                                 "QCoreApplication|U and V is co-linear");
    // The cross product of the two axes is 1e-12 here, exactly the bound, which is still refused.
    expectThrow<ArithmeticError>([&] { (void)p.coordinate(Point2D(1, 0), Point2D(0, 1e-12)); },
                                 "QCoreApplication|U and V is co-linear");
    // The failed in-place calls must not have moved the point.
    expectExactly(p, Point2D(5, 5));
}

TEST(Point2DTest, CoordinatesInAFrame)
{
    // The results are the factors of the two axes: 3*(1, 0) + 2*(0, 2) = (3, 4).
    const auto c = Point2D(3, 4).coordinate(Point2D(1, 0), Point2D(0, 2));
    EXPECT_EQ(c.get<0>(), 3);
    EXPECT_EQ(c.get<1>(), 2);
    // Just above the tolerance the frame is accepted.
    const auto d = Point2D(0, 1).coordinate(Point2D(1, 0), Point2D(0, 2e-12));
    EXPECT_EQ(d.get<0>(), 0);
    // 1 / 2e-12 = 5e11: a nearly flat frame is accepted but yields huge factors.
    EXPECT_DOUBLE_EQ(d.get<1>(), 5e11);
}

TEST(Point2DTest, CollinearBoundsTwiceTheTriangleArea)
{
    const Point2D p(0, 0);
    // Twice the area is 1 * 1e-13 here, below the bound; with (2, 1) on the next line it is 1.
    EXPECT_TRUE(p.collinear(Point2D(1, 0), Point2D(2, 1e-13), 1e-12));
    EXPECT_FALSE(p.collinear(Point2D(1, 0), Point2D(2, 1), 1e-12));
    // The test is on the area, not on a distance: a point 2e-18 off the line is
    // too far once the other point is a million away.
    EXPECT_FALSE(p.collinear(Point2D(1e6, 0), Point2D(0, 2e-18), 1e-12));
    // 1e6 * 5e-19 = 5e-13 is within the bound, while 2e-18 gives 2e-12.
    EXPECT_TRUE(p.collinear(Point2D(1e6, 0), Point2D(0, 5e-19), 1e-12));
}

// Validity needs both coordinates inside an open range whose limit lies above 1e308, so the
// largest double is refused along with infinities and NaN.
TEST(Point2DTest, Validity)
{
    struct Row
    {
        char const* name;
        Point2D p;
        bool valid;
    } const rows[] = {
        {"large but finite", {1e308, -1e308}, true},
        {"origin", {0, 0}, true},
        {"infinite x", {Inf, 0}, false},
        {"minus infinite y", {0, -Inf}, false},
        {"NaN", {NaN, 0}, false},
        {"the largest double is out of range", {std::numeric_limits<double>::max(), 0}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.p.isValid(), row.valid);
    }
}

TEST(Point2DTest, TextForm)
{
    // The text keeps six significant digits and turns to exponents for very small or large values.
    // 123456789 becomes 1.23457e+08, so a point cannot be restored exactly from its text.
    EXPECT_EQ(Point2D(1.5, -2).toString(), "(1.5, -2)");
    EXPECT_EQ(Point2D(1e-7, 123456789).toString(), "(1e-07, 1.23457e+08)");
    EXPECT_EQ(Point2D(0.0001, 1e15).toString(), "(0.0001, 1e+15)");
    EXPECT_EQ(Point2D(NaN, -Inf).toString(), "(nan, -inf)");
}

TEST(Point2DTest, SharedConstants)
{
    expectExactly(Point2D::origin(), Point2D(0, 0));
    expectExactly(Point2D::xAxis(), Point2D(1, 0));
    expectExactly(Point2D::yAxis(), Point2D(0, 1));
    // Comparing addresses proves that each call hands out the same object, not a fresh one.
    EXPECT_EQ(&Point2D::origin(), &Point2D::origin());
    EXPECT_EQ(Size2D::null(), Size2D(0, 0));
    EXPECT_EQ(&Size2D::null(), &Size2D::null());
}

TEST(Point2DTest, RoundToNearestRoundsHalvesToEvenAndYFirst)
{
    // Halves go to the even neighbour: 2.5 to 2, -3.5 to -4, -0.5 to 0 and 1.5 to 2.
    EXPECT_EQ(roundToNearest(Point2D(2.5, -3.5)), QPoint(2, -4));
    EXPECT_EQ(roundToNearest(Point2D(-0.5, 1.5)), QPoint(0, 2));
    // Both overflow: the exception is the one of y.
    EXPECT_THROW(roundToNearest(Point2D(3e9, -3e9)), boost::numeric::negative_overflow);
    // The signs are swapped against the check above, so the exception type really follows y.
    EXPECT_THROW(roundToNearest(Point2D(-3e9, 3e9)), boost::numeric::positive_overflow);
}

// Width decides first, height only between equal widths. The comparison is exact, because "equal
// within a tolerance" is not transitive and would break sorted containers. As a result two sizes
// can be == and still ordered, as in the last row.
TEST(Size2DTest, Ordering)
{
    struct Row
    {
        char const* name;
        Size2D a, b;
        bool less;
    } const rows[] = {
        {"smaller width wins", {1, 5}, {2, 0}, true},
        {"equal widths, smaller height", {1, 5}, {1, 6}, true},
        {"equal sizes", {1, 5}, {1, 5}, false},
        {"larger width", {2, 0}, {1, 5}, false},
        {"exact, not within the tolerance", {1, 5}, {1, 5 + 1e-13}, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a < row.b, row.less);
    }
}

TEST(Size2DTest, EqualityNullnessAndConversions)
{
    EXPECT_TRUE(Size2D(1, 2) == Size2D(1, 2 + 1e-13));
    EXPECT_TRUE(Size2D(1, 2) != Size2D(1, 2.001));
    EXPECT_FALSE(Size2D(0, 0) == Size2D(0, 1e-300));
    // isNull takes an absolute, inclusive bound on the magnitude of both sides, whereas == is
    // relative and accepts no nonzero value as equal to zero.
    EXPECT_TRUE(Size2D(0.5, -0.5).isNull(0.5));
    EXPECT_FALSE(Size2D(0.5, -0.6).isNull(0.5));
    EXPECT_TRUE(Size2D(1e-12, 0).isNull(1e-12));

    // Rounds halves to even, as for points, but converts the width before the height, while points
    // start with y.
    EXPECT_EQ(Size2D(2.5, 3.5).rounded(), QSize(2, 4));
    EXPECT_EQ(Size2D(-2.5, 0.5).rounded(), QSize(-2, 0));
    EXPECT_THROW(Size2D(1, 3e9).rounded(), boost::numeric::positive_overflow);
    // Width first when both overflow.
    EXPECT_THROW(Size2D(-3e9, 3e9).rounded(), boost::numeric::negative_overflow);

    EXPECT_EQ(QSizeF(Size2D(1.5, 2.5)), QSizeF(1.5, 2.5));
    EXPECT_EQ(Size2D(QSizeF(1.5, 2.5)), Size2D(1.5, 2.5));
    EXPECT_EQ(2.0 * Size2D(1.5, -2), Size2D(3, -4));
    Size2D s(1, 2);
    s *= 3;
    EXPECT_EQ(s, Size2D(3, 6));
}

} // namespace
