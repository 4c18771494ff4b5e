/*
 * Exact-value tests for lines stored as a*x + b*y + c = 0 and for segments stored as two end
 * points. Many tests are tables: each row gives an input with its hand-worked result, and a loop
 * runs the call and names the row on failure. Two conventions run through the numbers: a line's
 * direction is (-b, a) with normal (a, b), and coefficients are kept unscaled, so raw values grow
 * with them. Calls that write through an output point or flag are given sentinel values first, so
 * a test can see what was written and what was left alone. The cases share no mutable state; the
 * translator some of them install lasts only for that test.
 */
#include "tests/KivCore/geometry/GeometryTestSupport.h"

#include <QLineF>

#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

using namespace KivSystem;
using GeometryTest::expectExactly;
using GeometryTest::expectNear;
using GeometryTest::expectThrow;
using GeometryTest::Inf;
using GeometryTest::MarkingTranslator;
using GeometryTest::Pi;

namespace {

// Checked at compile time: adding a virtual function, an owning member or a user-written copy to
// the type stops the build here rather than failing a test.
static_assert(std::is_trivially_copyable<Line2D>::value, "lines are plain values");
static_assert(std::is_trivially_copyable<Segment2D>::value, "segments are plain values");

// Compares exactly, without a tolerance, so a scaled but equivalent line fails. Since 0 == -0, the
// sign of a zero passes unseen; tests that care about it check signbit as well.
void expectCoefficients(Line2D const& line, double a, double b, double c)
{
    EXPECT_EQ(line.a(), a);
    EXPECT_EQ(line.b(), b);
    EXPECT_EQ(line.c(), c);
}

// Pins the coefficients each constructor stores. From two points, a = y2 - y1, b = x1 - x2 and c
// makes the first point satisfy the equation: (1, 2) and (3, 5) give 3, -2 and -(3*1 - 2*2) = 1.
TEST(Line2DTest, Construction)
{
    struct Row
    {
        char const* name;
        Line2D line;
        // The expected values carry orientation too. Angle 90 through (5, 0) stores -1, 0, 5, and
        // angle -90 stores 1, 0, -5: the same points x = 5, but with opposite directions (-b, a).
        double a, b, c;
    } const rows[] = {
        {"default", Line2D(), 0, 0, 0},
        {"coefficients", Line2D(1, 2, 3), 1, 2, 3},
        {"tuple", Line2D(boost::make_tuple(4.0, 5.0, 6.0)), 4, 5, 6},
        {"two points, kept unscaled", Line2D(Point2D(0, 0), Point2D(2, 2)), 2, -2, 0},
        {"two points off the origin", Line2D(Point2D(1, 2), Point2D(3, 5)), 3, -2, 1},
        {"equal points give the null line", Line2D(Point2D(1, 2), Point2D(1, 2)), 0, 0, 0},
        {"slope and intercept", Line2D(2.0, 3.0), 2, -1, 3},
        {"angle 90", Line2D(90, Point2D(5, 0)), -1, 0, 5},
        {"angle -90", Line2D(-90, Point2D(5, 0)), 1, 0, -5},
        {"angle 450 is 90", Line2D(450, Point2D(5, 0)), -1, 0, 5},
        {"angle -270 is 90", Line2D(-270, Point2D(5, 0)), -1, 0, 5},
        {"angle within the tolerance of 90", Line2D(90 + 1e-13, Point2D(5, 0)), -1, 0, 5},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        expectCoefficients(row.line, row.a, row.b, row.c);
    }

    // A half turn is computed, not exact: the line is nearly y = 2 directed along -x.
    const Line2D half(180, Point2D(0, 2));
    // Only a gets a tolerance, because the tangent of a half turn is taken from a rounded pi. The
    // other two must come out exact, and the same line from -180 must match all three without
    // tolerance.
    EXPECT_NEAR(half.a(), 0, 1e-15);
    EXPECT_EQ(half.b(), -1);
    EXPECT_EQ(half.c(), 2);
    const Line2D minusHalf(-180, Point2D(0, 2));
    expectCoefficients(minusHalf, half.a(), half.b(), half.c());

    // Angle 0 keeps the negative zero of tan(-0): the line points along -x.
    const Line2D flat(0, Point2D(1, 2));
    expectCoefficients(flat, 0, 1, -2);
    // expectCoefficients cannot see this sign, yet it decides the angle: the direction is (-1,
    // -0), which atan2 places at -180, while (-1, +0) would give 180.
    EXPECT_TRUE(std::signbit(flat.a()));
    EXPECT_EQ(flat.angle(), -180);

    double a, b, c;
    Line2D(7, 8, 9).getCoeff(a, b, c);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 9);
    Line2D line;
    line.setCoeff(1, -1, 4);
    expectCoefficients(line, 1, -1, 4);
}

TEST(Line2DTest, LineFromAnAngleReducesWholeTurns)
{
    // The direction is the opposite of the angle given.
    EXPECT_DOUBLE_EQ(Line2D(30, Point2D(0, 0)).angle(), -150);
    // A tolerance of 0 makes this an exact comparison: the quarter turn must not leave a rounding
    // residue in x.
    expectNear(Line2D(90, Point2D(0, 0)).direction(), Point2D(0, -1), 0);
    EXPECT_TRUE(Line2D(30, Point2D(1, 1)).intersect(Point2D(1, 1), 1e-15));

    // Whole turns come off exactly, however many there are.
    const Line2D thirty(30.25, Point2D(1, 2));
    // The fraction .25 is exact in binary, so 30.25 + 360 * 1000 = 360030.25 carries no rounding
    // of its own. With a fraction such as .1 the sum could round, and the exact comparison below
    // would fail whatever the constructor did.
    for (double turns : {1.0, -1.0, 3.0, -7.0, 1000.0}) {
        SCOPED_TRACE(turns);
        const Line2D line(30.25 + 360 * turns, Point2D(1, 2));
        expectCoefficients(line, thirty.a(), thirty.b(), thirty.c());
    }

    // Whole turns end on +0 as steps of 360 do, whatever their sign; only -0 keeps
    // its sign. The sign of a's zero turns the line's direction, so it is compared
    // by itself (0 == -0 would hide it), and with it the direction's angle.
    struct ZeroRow
    {
        double degrees;
        bool negativeA;
        double angle;
    } const zeroRows[] = {
        {0.0, true, -180}, {-0.0, false, 180}, {360, true, -180}, {-360, true, -180}, {-720, true, -180},
        {720, true, -180},
    };
    for (ZeroRow const& row : zeroRows) {
        char name[16];
        // %g prints the sign of a negative zero, so the rows for 0 and -0 can be told apart in a
        // failure message.
        std::snprintf(name, sizeof name, "%g", row.degrees); // -0 for -0.0
        SCOPED_TRACE(name);
        const Line2D line(row.degrees, Point2D(1, 2));
        EXPECT_EQ(line.a(), 0);
        EXPECT_EQ(std::signbit(line.a()), row.negativeA);
        EXPECT_EQ(line.angle(), row.angle);
    }

    // Angles too large to reduce by steps of 360, or not finite, still give a line.
    const Line2D huge(1e300, Point2D(1, 2));
    // At 1e300 neighbouring doubles lie far more than 360 apart, so subtracting 360 changes
    // nothing and a plain reduction loop would never end. The test asks only for finite
    // coefficients, not for a particular direction.
    EXPECT_TRUE(std::isfinite(huge.a()) && std::isfinite(huge.c()));
    const Line2D infinite(Inf, Point2D(1, 2));
    // The tangent of an infinite angle is NaN, and the constructor lets it through into the
    // coefficients instead of throwing.
    EXPECT_TRUE(std::isnan(infinite.a()));
    const Line2D negativeInfinite(-Inf, Point2D(1, 2));
    EXPECT_TRUE(std::isnan(negativeInfinite.a()));
}

TEST(Line2DTest, ClassificationAndIntercepts)
{
    // The points give 2, -2, 0, so the direction keeps the full length (2, 2) of the step between
    // them and is not a unit vector.
    const Line2D diagonal(Point2D(0, 0), Point2D(2, 2));
    expectExactly(diagonal.direction(), Point2D(2, 2));
    expectExactly(diagonal.normal(), Point2D(2, -2));
    EXPECT_DOUBLE_EQ(diagonal.angle(), 45);
    EXPECT_DOUBLE_EQ(diagonal.angleRad(), Pi / 4);
    EXPECT_EQ(diagonal.slope(), 1);
    EXPECT_EQ(diagonal.interceptY(), 0);

    struct Row
    {
        char const* name;
        Line2D line;
        // The three flags are not exclusive: a null line has a = b = 0 and so counts as vertical
        // and horizontal at once. Its slope is then that of a vertical line, infinite, not 0.
        bool null, vertical, horizontal;
        // A b of 1e-12 still counts as zero and makes the line vertical, while 2e-12 does not and
        // gives the slope -1 / 2e-12 = -5e11. These two rows hold the tolerance in place from both
        // sides.
        double slope, interceptX, interceptY;
    } const rows[] = {
        {"vertical x = 0", Line2D(Point2D(0, 0), Point2D(0, 1)), false, true, false, Inf, 0, Inf},
        {"horizontal y = 2", Line2D(0, 2, -4), false, false, true, 0, Inf, 2},
        {"null", Line2D(), true, true, true, Inf, Inf, Inf},
        {"nearly vertical", Line2D(1, 1e-12, -3), false, true, false, Inf, 3, Inf},
        {"just not vertical", Line2D(1, 2e-12, 0), false, false, false, -5e11, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.line.isNull(), row.null);
        EXPECT_EQ(row.line.isVertical(), row.vertical);
        EXPECT_EQ(row.line.isHorizontal(), row.horizontal);
        EXPECT_DOUBLE_EQ(row.line.slope(), row.slope);
        // The absolute value leaves the sign of an intercept open, so an infinite one may come
        // back as either infinity.
        EXPECT_DOUBLE_EQ(std::fabs(row.line.interceptX()), row.interceptX);
        EXPECT_DOUBLE_EQ(std::fabs(row.line.interceptY()), row.interceptY);
    }

    expectCoefficients(Line2D::yAxis(), 1, 0, 0);
    expectCoefficients(Line2D::xAxis(), 0, 1, 0);
    expectExactly(Line2D::xAxis().direction(), Point2D(-1, 0));
    // Compares addresses, not values: repeated calls must hand out the same object, so returning a
    // fresh line by value would not fit this test.
    EXPECT_EQ(&Line2D::xAxis(), &Line2D::xAxis());
}

TEST(Line2DTest, PointTestsUseTheRawSubstitution)
{
    const Line2D x1(2, 0, -2); // x = 1 with unscaled coefficients
    // The raw value is 2*4 + 0*7 - 2 = 6. The distance below divides it by the length of the
    // normal, 2, and gives 3; a null line, whose normal has length 0, must give 0 rather than 0 /
    // 0.
    EXPECT_EQ(x1.substitute(4, 7), 6);
    EXPECT_EQ(x1.substitute(Point2D(4, 7)), 6);
    EXPECT_DOUBLE_EQ(x1.distance(Point2D(4, 7)), 3);
    EXPECT_EQ(Line2D().distance(Point2D(4, 7)), 0);
    // 1e-12 away from the line, but the raw value is 2e-12.
    EXPECT_FALSE(x1.intersect(Point2D(1 + 1e-12, 0), 1e-12));
    // The raw value here is 2 * 4e-13 = 8e-13, within the tolerance. Doubling the coefficients of
    // a line therefore halves the distance at which a point still counts as on it.
    EXPECT_TRUE(x1.intersect(Point2D(1 + 4e-13, 0), 1e-12));
}

TEST(Line2DTest, RelationsBetweenLines)
{
    struct Row
    {
        char const* name;
        Line2D l1, l2;
        // Equality includes orientation: a copy scaled by 2 is equal, one scaled by -1 is only
        // parallel, although both hold the same points. Two null lines are parallel and
        // perpendicular to each other, yet not equal.
        bool parallel, perpendicular, equal;
        double distance;
    } const rows[] = {
        {"x = 1 and x = 3", Line2D(1, 0, -1), Line2D(1, 0, -3), true, false, false, 2},
        {"the two axes", Line2D::xAxis(), Line2D::yAxis(), false, true, false, 0},
        {"opposite orientations", Line2D(Point2D(0, 0), Point2D(1, 0)), Line2D(Point2D(1, 0), Point2D(0, 0)),
         true, false, false, 0},
        {"scaled copy", Line2D(2, -2, 2), Line2D(1, -1, 1), true, false, true, 0},
        {"negatively scaled copy", Line2D(-1, 1, -1), Line2D(1, -1, 1), true, false, false, 0},
        {"horizontal scaled copy", Line2D(0, 1, -2), Line2D(0, 2, -4), true, false, true, 0},
        {"horizontal lines apart", Line2D(0, 1, -2), Line2D(0, 1, 3), true, false, false, 5},
        {"two null lines", Line2D(), Line2D(), true, true, false, 0},
        {"crossing lines", Line2D(1, -1, 0), Line2D(1, 1, -2), false, true, false, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.l1.parallel(row.l2), row.parallel);
        EXPECT_EQ(row.l1.perpendicular(row.l2), row.perpendicular);
        EXPECT_EQ(row.l1.equals(row.l2), row.equal);
        // Equality is asked both ways round, so it must not depend on which line supplies the
        // scale.
        EXPECT_EQ(row.l2.equals(row.l1), row.equal);
        // The distance is compared only when the first line has a direction, so the 0 in the row
        // of null lines is a filler, not a promised result.
        if (!row.l1.isNull()) {
            EXPECT_DOUBLE_EQ(row.l1.distance(row.l2), row.distance);
        }
    }
    EXPECT_TRUE(Line2D(450, Point2D(2, 3)).equals(Line2D(90, Point2D(2, 3))));
    // The angle runs from this line to the argument. The x axis is directed along -x, at 180, and
    // the y axis along +y, at 90, which makes 90 - 180 = -90; swapping the two flips the sign.
    EXPECT_DOUBLE_EQ(Line2D::xAxis().angle(Line2D::yAxis()), -90);
    EXPECT_DOUBLE_EQ(Line2D::yAxis().angleRad(Line2D::xAxis()), Pi / 2);
}

TEST(Line2DTest, CrossingOfTwoLines)
{
    const Point2D untouched(-7, -7);
    Point2D out = untouched;
    // x = 1 and x = 3 are parallel. The sentinel shows that a failed crossing leaves the caller's
    // point as it was.
    EXPECT_FALSE(Line2D(1, 0, -1).intersect(Line2D(2, 0, -6), &out));
    expectExactly(out, untouched);
    EXPECT_TRUE(Line2D(1, 0, -1).intersect(Line2D(0, 1, -2), &out));
    expectExactly(out, Point2D(1, 2));
    // The output point is optional; callers that only need the yes or no can leave it out.
    EXPECT_TRUE(Line2D(1, -1, 0).intersect(Line2D(1, 1, -2)));
}

TEST(Line2DTest, ProjectionAndReflection)
{
    const Line2D diagonal(1, -1, 0);
    expectNear(diagonal.project(Point2D(2, 0)), Point2D(1, 1), 1e-15);
    expectNear(diagonal.reflect(Point2D(2, 0)), Point2D(0, 2), 1e-15);
    // These are the coefficients of x = 3 times two. Projection must divide the scale out again:
    // (1, 5) lands on (3, 5), and reflection goes the same step further to (5, 5).
    const Line2D x3(2, 0, -6);
    expectExactly(x3.project(Point2D(1, 5)), Point2D(3, 5));
    expectExactly(x3.reflect(Point2D(1, 5)), Point2D(5, 5));
    // A null line hands the point back.
    expectExactly(Line2D().project(Point2D(1, 5)), Point2D(1, 5));
    expectExactly(Line2D().reflect(Point2D(1, 5)), Point2D(1, 5));

    // Each end is mirrored in place, so p1 remains the image of p1 and the segment keeps its order
    // of ends.
    const Segment2D mirrored = x3.reflect(Segment2D(Point2D(0, 0), Point2D(1, 5)));
    expectExactly(mirrored.p1(), Point2D(6, 0));
    expectExactly(mirrored.p2(), Point2D(5, 5));
}

TEST(Line2DTest, CrossingWithASegment)
{
    const Point2D untouched(-7, -7);
    const Line2D x1(1, 0, -1);
    // LeftAlone marks a call that returns before it touches the flag, which is a different result
    // from writing false.
    enum Flag { No, Yes, LeftAlone };
    struct Row
    {
        char const* name;
        Segment2D segment;
        bool bounded;
        // The return value and the flag are separate answers. A segment lying along the line has
        // no single crossing, so the call returns false and leaves the point alone, yet reports
        // inside as true. With no output point, the bounded check below returns true for that same
        // segment.
        bool result;
        Point2D out;
        Flag inside;
    } const rows[] = {
        {"bounded, across", {{0, 0}, {2, 0}}, true, true, {1, 0}, Yes},
        {"unbounded, across", {{0, 0}, {2, 0}}, false, true, {1, 0}, Yes},
        {"bounded, both ends on one side", {{2, 0}, {3, 1}}, true, false, untouched, LeftAlone},
        {"unbounded, beyond the segment", {{2, 0}, {3, 0}}, false, true, {1, 0}, No},
        {"bounded, through an end", {{1, 0}, {2, 5}}, true, true, {1, 0}, Yes},
        {"unbounded, through an end", {{2, 5}, {1, 0}}, false, true, {1, 0}, Yes},
        {"bounded, along the line", {{1, 0}, {1, 5}}, true, false, untouched, Yes},
        {"unbounded, along the line", {{1, 0}, {1, 5}}, false, false, untouched, Yes},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row runs with the flag starting at false and at true. One start alone could not
        // tell a flag that was written from one that happened to hold the expected value.
        for (bool before : {false, true}) {
            Point2D out = untouched;
            bool inside = before;
            EXPECT_EQ(x1.intersect(row.segment, &out, row.bounded, &inside), row.result);
            expectExactly(out, row.out);
            EXPECT_EQ(inside, row.inside == LeftAlone ? before : row.inside == Yes);
        }
    }

    // Without an output point a bounded crossing only needs the ends on both sides.
    EXPECT_TRUE(x1.intersect(Segment2D(Point2D(1, 0), Point2D(1, 5)), nullptr, true));
    // A null line crosses nothing and writes nothing.
    Point2D out = untouched;
    bool inside = false;
    EXPECT_FALSE(Line2D().intersect(Segment2D(Point2D(0, 0), Point2D(2, 0)), &out, false, &inside));
    expectExactly(out, untouched);
    EXPECT_FALSE(inside);
}

TEST(Line2DTest, TranslationAndRotation)
{
    // Moving a line changes only c, by -(a*dx + b*dy): here -1 - (1*2 + 0*5) = -3, which is x = 3.
    expectCoefficients(Line2D(1, 0, -1).translated(2, 5), 1, 0, -3);
    expectCoefficients(Line2D(2, -1, 0).translated(Point2D(1, 1)), 2, -1, -1);
    Line2D moved(0, 2, -4);
    moved.translate(Point2D(9, 1));
    expectCoefficients(moved, 0, 2, -6);

    // x = 1 directed along +y, turned a quarter about (1, 0): y = 0 directed along -x.
    const Line2D turned = Line2D(1, 0, -1).rotated(90, Point2D(1, 0));
    // The comparison is exact, so a quarter turn must use a cosine of exactly 0; the cosine of a
    // rounded pi / 2 would leave about 6e-17 in a.
    expectCoefficients(turned, 0, 1, 0);
    expectExactly(turned.direction(), Point2D(-1, 0));
    // About the origin the constant term stays.
    expectCoefficients(Line2D(1, 0, -1).rotated(90), 0, 1, -1);
    // The pair is sine first, then cosine: 1.0, 0.0 is the quarter turn of the line above. Swapped
    // arguments would mean no turn at all.
    expectCoefficients(Line2D(1, 0, -1).rotated(1.0, 0.0), 0, 1, -1);
    expectCoefficients(Line2D(1, 0, -1).rotated(1.0, 0.0, Point2D(1, 0)), 0, 1, 0);

    // The rotated line holds the rotated points of the line.
    const Line2D line(Point2D(1, 2), Point2D(4, -3));
    const Point2D centre(-2, 5);
    Line2D inPlace = line;
    inPlace.rotate(37, centre);
    // The third point was not used to build the line; it lies one more step of (3, -5) past the
    // second, so the check covers the line beyond its defining points.
    for (Point2D const& p : {Point2D(1, 2), Point2D(4, -3), Point2D(7, -8)})
        EXPECT_NEAR(inPlace.substitute(p.rotated(37, centre)), 0, 1e-12);
    Line2D aboutOrigin = line;
    aboutOrigin.rotate(-20);
    EXPECT_NEAR(aboutOrigin.substitute(Point2D(1, 2).rotated(-20)), 0, 1e-12);
}

TEST(Line2DTest, Anchors)
{
    struct Row
    {
        char const* name;
        Line2D line;
        // The first anchor is the axis crossing nearer to the origin, the second lies one
        // direction vector (-b, a) further: 2, -1, -4 crosses at (2, 0) and (0, -4), so it gives
        // (2, 0) and then (2, 0) + (1, 2) = (3, 2). Lines parallel to an axis step by +1 along it
        // instead, whatever their orientation and scale. A null line gives the origin twice.
        Point2D first, second;
    } const rows[] = {
        {"tie goes to the y axis crossing", Line2D(1, -1, -1), {0, -1}, {1, 0}},
        {"x axis crossing is nearer", Line2D(2, -1, -4), {2, 0}, {3, 2}},
        {"y axis crossing is nearer", Line2D(1, -4, 4), {0, 1}, {4, 2}},
        {"horizontal", Line2D(0, 2, -4), {0, 2}, {1, 2}},
        {"vertical", Line2D(2, 0, -4), {2, 0}, {2, 1}},
        {"null", Line2D(), {0, 0}, {0, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const Segment2D anchors = row.line.anchors();
        expectExactly(anchors.p1(), row.first);
        expectExactly(anchors.p2(), row.second);
    }
}

TEST(Line2DTest, TextForm)
{
    EXPECT_EQ(Line2D(Point2D(0, 0), Point2D(2, 2)).toString(), "(2, -2, 0)");
    // Pins the switch to exponent notation for very small and very large coefficients, and the
    // two-digit exponent in 1e-07.
    EXPECT_EQ(Line2D(0.5, 1e-7, -3e10).toString(), "(0.5, 1e-07, -3e+10)");
}

TEST(Segment2DTest, BasicsAndOrientation)
{
    const Segment2D s(Point2D(1, 1), Point2D(3, 2));
    expectExactly(s.direction(), Point2D(2, 1));
    expectExactly(s.normal(), Point2D(1, -2));
    // A segment and the line through its ends must agree on the side the normal points to; for the
    // step (2, 1) both give (1, -2).
    expectExactly(s.normal(), Line2D(s.p1(), s.p2()).normal());
    // The parameter counts segment lengths from p1 and is not limited to 0..1: (1, 1) + 2 * (2, 1)
    // = (5, 3). Negative values run back past p1.
    expectExactly(s.pointAt(2), Point2D(5, 3));
    expectExactly(s.pointAt(-0.5), Point2D(0, 0.5));
    expectExactly(s.center(), Point2D(2, 1.5));
    EXPECT_EQ(QLineF(s), QLineF(1, 1, 3, 2));
    EXPECT_EQ(Segment2D(Point2D(0, 0), Point2D(1, 2)).toString(), "((0, 0), (1, 2))");

    EXPECT_TRUE(s.equals(Segment2D(Point2D(1, 1 + 1e-13), Point2D(3, 2))));
    // The ends are compared in order, within a small tolerance, so the same segment reversed is a
    // different one.
    EXPECT_FALSE(s.equals(Segment2D(Point2D(3, 2), Point2D(1, 1))));

    Segment2D t = s.translated(1, -1);
    expectExactly(t.p1(), Point2D(2, 0));
    t.translate(Point2D(-2, 0));
    expectExactly(t.p2(), Point2D(2, 1));
    t.setSegment(Point2D(5, 5), Point2D(6, 6));
    expectExactly(t.p1(), Point2D(5, 5));

    const Segment2D x(Point2D(0, 0), Point2D(1, 0));
    const Segment2D y(Point2D(0, 0), Point2D(0, 1));
    EXPECT_DOUBLE_EQ(x.angle(y), 90);
    EXPECT_DOUBLE_EQ(x.angleRad(y), Pi / 2);
    EXPECT_DOUBLE_EQ(y.angle(), 90);
    EXPECT_DOUBLE_EQ(Segment2D(Point2D(1, 1), Point2D(0, 0)).angleRad(), -3 * Pi / 4);
}

TEST(Segment2DTest, RotationAndMirror)
{
    const Segment2D s(Point2D(2, 1), Point2D(3, 1));
    const Segment2D turned = s.rotated(90, Point2D(1, 1));
    // The offset (1, 0) from the centre (1, 1) turns into (0, 1), giving (1, 2) with no rounding
    // left over.
    expectExactly(turned.p1(), Point2D(1, 2));
    expectExactly(turned.p2(), Point2D(1, 3));
    Segment2D t = s;
    t.rotate(1.0, 0.0, Point2D(1, 1));
    EXPECT_TRUE(t.equals(turned));

    // The two points name the mirror line, here the x axis, so only the signs of the y values
    // change.
    const Segment2D mirrored = s.flipped(Point2D(0, 0), Point2D(1, 0));
    expectExactly(mirrored.p1(), Point2D(2, -1));
    expectExactly(mirrored.p2(), Point2D(3, -1));

    // Must exist before the throw, because the text is translated when the message is built. The
    // prefix in the expected message is the proof that it went through translation.
    MarkingTranslator translator;
    Segment2D unchanged = s;
    expectThrow<ArithmeticError>([&] { unchanged.flip(Point2D(4, 4), Point2D(4, 4)); },
                                 "QCoreApplication|Mirror with zero-length segment");
    // A refused flip must leave both ends as they were, so a caller that catches the error can go
    // on using the segment.
    EXPECT_TRUE(unchanged.equals(s));
}

TEST(Segment2DTest, PointOnTheSegment)
{
    const Segment2D s(Point2D(0, 0), Point2D(4, 2));
    struct Row
    {
        char const* name;
        Point2D q;
        // (6, 3) and (-2, -1) satisfy the line's equation exactly and fail only because they lie
        // past an end; (2, 1.5) fails on the equation itself.
        bool on;
    } const rows[] = {
        {"middle", {2, 1}, true},
        {"an end", {4, 2}, true},
        {"beyond the second end", {6, 3}, false},
        {"before the first end", {-2, -1}, false},
        {"off the line", {2, 1.5}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s.intersect(row.q, 1e-12), row.on);
    }
}

TEST(Segment2DTest, Projection)
{
    const Segment2D s(Point2D(0, 0), Point2D(2, 0));
    struct Row
    {
        char const* name;
        Point2D q;
        bool bounded;
        Point2D expected;
        // The flag describes the point returned, not the foot of the perpendicular: a bounded
        // projection of (5, 1) is pulled back to the end (2, 0) and so reports true, while the
        // unbounded one returns (5, 0) and reports false.
        bool inside;
    } const rows[] = {
        {"unbounded beyond p2", {5, 1}, false, {5, 0}, false},
        {"bounded beyond p2", {5, 1}, true, {2, 0}, true},
        {"bounded before p1", {-1, 3}, true, {0, 0}, true},
        {"unbounded before p1", {-1, 3}, false, {-1, 0}, false},
        {"bounded within", {1, -4}, true, {1, 0}, true},
        {"unbounded within", {1, -4}, false, {1, 0}, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts at the opposite of the expected value, so a call that forgets to write the flag
        // fails.
        bool inside = !row.inside;
        expectExactly(s.project(row.q, row.bounded, &inside), row.expected);
        EXPECT_EQ(inside, row.inside);
        // Without the flag the result is the same.
        expectExactly(s.project(row.q, row.bounded), row.expected);
    }
}

TEST(Segment2DTest, ProjectionOnANullSegment)
{
    MarkingTranslator translator;
    // The ends differ by only 1e-13, which already counts as null. A bounded projection then falls
    // back to p1, while an unbounded one has no direction to follow and throws.
    const Segment2D s(Point2D(2, 3), Point2D(2, 3 + 1e-13));
    bool inside = false;
    expectExactly(s.project(Point2D(9, 9), true, &inside), Point2D(2, 3));
    EXPECT_FALSE(inside) << "the flag is left alone";
    // Not translated, unlike the point's texts.
    expectThrow<ArithmeticError>([&] { (void)s.project(Point2D(9, 9), false); },
                                 "Un-bounded projection on a null segment!");
    // Asking for the flag must not change the outcome: the same error is thrown as without it.
    expectThrow<ArithmeticError>([&] { (void)s.project(Point2D(9, 9), false, &inside); },
                                 "Un-bounded projection on a null segment!");
}

TEST(Segment2DTest, CrossingOfTwoSegments)
{
    const Point2D untouched(-7, -7);
    const Segment2D s(Point2D(0, 0), Point2D(4, 0));
    struct Row
    {
        char const* name;
        Segment2D other;
        bool bounded;
        bool result;
        Point2D out;
        // The flag speaks of this segment alone. Unbounded, the other segment from (1, 1) to (1,
        // 3) never reaches (1, 0), but the crossing lies on this one, so the flag is true. Two
        // bounded segments along one line return false with the flag true, as they have no single
        // crossing point.
        bool inside;
    } const rows[] = {
        {"bounded, across", {{1, -1}, {1, 1}}, true, true, {1, 0}, true},
        {"bounded, at an end", {{4, 0}, {5, 3}}, true, true, {4, 0}, true},
        {"bounded, the other passes by", {{6, -1}, {6, 1}}, true, false, untouched, false},
        {"bounded, this one falls short", {{1, 1}, {1, 3}}, true, false, untouched, false},
        {"bounded, along one line", {{1, 0}, {9, 0}}, true, false, untouched, true},
        {"unbounded, beyond this segment", {{6, 1}, {6, 3}}, false, true, {6, 0}, false},
        {"unbounded, within this segment only", {{1, 1}, {1, 3}}, false, true, {1, 0}, true},
        {"unbounded, parallel reads the old point", {{0, 1}, {4, 1}}, false, false, untouched, false},
        {"degenerate other", {{1, 1}, {1, 1}}, true, false, untouched, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Point2D out = untouched;
        bool inside = false;
        EXPECT_EQ(s.intersect(row.other, &out, row.bounded, &inside), row.result);
        expectExactly(out, row.out);
        EXPECT_EQ(inside, row.inside);
    }

    // Unbounded and parallel: the flag describes whatever the output point held.
    Point2D out(2, 0);
    // The point (2, 0) put into the output beforehand lies on this segment. The parallel call
    // finds no crossing and leaves it there, so the flag ends up true although the call returns
    // false; callers must check the result before reading the flag.
    bool inside = false;
    EXPECT_FALSE(s.intersect(Segment2D(Point2D(0, 1), Point2D(4, 1)), &out, false, &inside));
    EXPECT_TRUE(inside);
    // Without an output point the flag describes the crossing itself.
    EXPECT_TRUE(s.intersect(Segment2D(Point2D(6, 1), Point2D(6, 3)), nullptr, false, &inside));
    // The crossing is (6, 0), beyond this segment's end at (4, 0), so the unbounded call succeeds
    // while the flag goes from true back to false.
    EXPECT_FALSE(inside);
    EXPECT_FALSE(s.intersect(Segment2D(Point2D(0, 1), Point2D(4, 1)), nullptr, false, &inside));
    EXPECT_FALSE(inside);
    // A degenerate segment itself crosses nothing.
    EXPECT_FALSE(Segment2D(Point2D(1, 1), Point2D(1, 1)).intersect(s, &out, false, &inside));
}

} // namespace
