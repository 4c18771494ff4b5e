/*
 * Tests AffineTransform, a plane transform held in six numbers, from building it step by step to
 * mapping points, lines, angles, rectangles and point lists. A point (x, y) goes to (m11 x + m21 y
 * + dx, m12 x + m22 y + dy), and a step added to a transform acts on the result of those already
 * in it, so many expected values depend on the order of calls. Floating results are compared
 * exactly or within a small tolerance; integer results also pin down rounding, pixel edges and
 * saturation.
 */
#include "tests/KivCore/geometry/GeometryTestSupport.h"

#include <QLine>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <array>
#include <limits>
#include <type_traits>

using namespace KivSystem;
using GeometryTest::expectExactly;
using GeometryTest::expectNear;
using GeometryTest::NaN;

namespace {

static_assert(std::is_trivially_copyable<AffineTransform>::value, "transforms are plain values");

// Compares with == and no tolerance, so it suits results that come out exact. Zero and minus zero
// count as equal.
void expectFields(AffineTransform const& t, double m11, double m12, double m21, double m22, double dx, double dy)
{
    EXPECT_EQ(t.m11(), m11);
    EXPECT_EQ(t.m12(), m12);
    EXPECT_EQ(t.m21(), m21);
    EXPECT_EQ(t.m22(), m22);
    EXPECT_EQ(t.dx(), dx);
    EXPECT_EQ(t.dy(), dy);
}

TEST(AffineTransformTest, IdentityAndEquality)
{
    const AffineTransform identity;
    expectFields(identity, 1, 0, 0, 1, 0, 0);
    EXPECT_EQ(identity.toString(), "(1, 0, 0, 1, 0, 0)");
    // The numbers follow the %g style of printf, so 1e-7 prints as 1e-07 and 3e10 as 3e+10.
    EXPECT_EQ(AffineTransform(0.5, 1e-7, -2, 3e10, 4, 5).toString(), "(0.5, 1e-07, -2, 3e+10, 4, 5)");

    // A relative tolerance shrinks to nothing at 0: 1 + 1e-13 passes for 1, while 1e-300 in a
    // field that should be 0 does not.
    struct Row
    {
        char const* name;
        AffineTransform t;
        bool identity;
    } const rows[] = {
        {"default", {}, true},
        {"diagonal within the relative tolerance", {1 + 1e-13, 0, 0, 1, 0, 0}, true},
        {"a zero field must be exactly zero", {1, 1e-300, 0, 1, 0, 0}, false},
        {"translation", {1, 0, 0, 1, 0, 1e-300}, false},
        {"NaN", {NaN, 0, 0, 1, 0, 0}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.t.isIdentity(), row.identity);
    }

    AffineTransform t(1, 2, 3, 4, 5, 6);
    EXPECT_TRUE(t.equals(AffineTransform(1, 2, 3, 4 * (1 + 1e-13), 5, 6)));
    EXPECT_FALSE(t.equals(AffineTransform(1, 2, 3, 4, 5, 6.001)));
    // The determinant leaves the shift out: 1 * 4 - 2 * 3 = -2.
    EXPECT_EQ(t.det(), -2);
    t.reset();
    EXPECT_TRUE(t.isIdentity());
    t.setMatrix(6, 5, 4, 3, 2, 1);
    expectFields(t, 6, 5, 4, 3, 2, 1);
}

TEST(AffineTransformTest, StepsApplyAfterTheExistingTransform)
{
    AffineTransform translateThenScale;
    // (1, 1) moves to (6, 1) and is then doubled to (12, 2). Scaling first gives (2, 2) and then
    // (7, 2). QTransform's own translate and scale work the other way round, so a chain written
    // for it gives other results here.
    translateThenScale.translate(5, 0).scale(2, 2);
    expectExactly(translateThenScale.map(Point2D(1, 1)), Point2D(12, 2));
    AffineTransform scaleThenTranslate;
    scaleThenTranslate.scale(2, 2).translate(Point2D(5, 0));
    expectExactly(scaleThenTranslate.map(Point2D(1, 1)), Point2D(7, 2));

    AffineTransform sheared;
    // The first factor adds a multiple of y to x: 1 + 2 * 1 = 3.
    sheared.shear(2, 0);
    expectExactly(sheared.map(Point2D(1, 1)), Point2D(3, 1));
    AffineTransform translatedThenSheared;
    // The shift comes first, so the shear sees (0, 1) and adds 2 * 1 to x. In the next case it
    // sees (2, 0) and adds 3 * 2 to y.
    translatedThenSheared.translate(0, 1).shear(2, 0);
    expectExactly(translatedThenSheared.map(Point2D(0, 0)), Point2D(2, 1));
    AffineTransform shearedBoth;
    shearedBoth.translate(1, 0).shear(0, 3);
    expectExactly(shearedBoth.map(Point2D(1, 0)), Point2D(2, 6));

    AffineTransform mirrors;
    // vflip negates x and hflip negates y, both about the fixed origin and not the shifted one:
    // (0, 0) goes to (1, 1) and then to (-1, 1).
    mirrors.translate(1, 1).vflip();
    expectExactly(mirrors.map(Point2D(0, 0)), Point2D(-1, 1));
    mirrors.hflip();
    // (2, 3) passes through (3, 4) and (-3, 4) to (-3, -4), as hflip is added to the two steps
    // already there.
    expectExactly(mirrors.map(Point2D(2, 3)), Point2D(-3, -4));
}

TEST(AffineTransformTest, Rotation)
{
    AffineTransform quarter;
    quarter.rotate(90);
    // These fields must be exact. In floating point the cosine of half of pi is about 6e-17 and
    // not 0, so a quarter turn cannot simply go through cos and sin. The signs show that a
    // positive angle turns the x axis towards the y axis.
    expectFields(quarter, 0, 1, -1, 0, 0, 0);
    expectExactly(quarter.map(Point2D(1, 0)), Point2D(0, 1));

    AffineTransform half;
    half.rotate(180);
    expectExactly(half.map(Point2D(1, 2)), Point2D(-1, -2));
    // Minus a half turn is computed, and keeps a trace of the sine of pi.
    AffineTransform minusHalf;
    minusHalf.rotate(-180);
    EXPECT_NE(minusHalf.m12(), 0.0);
    EXPECT_NEAR(minusHalf.m12(), 0.0, 1e-15);

    AffineTransform aboutCentre;
    // (2, 1) lies (1, 0) from the centre, which the turn makes (0, 1), so the result is (1, 2).
    aboutCentre.rotate(90, Point2D(1, 1));
    expectExactly(aboutCentre.map(Point2D(2, 1)), Point2D(1, 2));
    AffineTransform afterTranslation;
    // The centre is given in the coordinates after the shift. (1, 1) moves to (2, 1), which is (1,
    // 0) from the centre; the turn makes that (0, -1), giving (1, 0).
    afterTranslation.translate(1, 0).rotate(-90, Point2D(1, 1));
    expectExactly(afterTranslation.map(Point2D(1, 1)), Point2D(1, 0));
}

TEST(AffineTransformTest, MirrorInALine)
{
    // A line stands for a x + b y + c = 0, so (1, 0, -3) is x = 3 and sends x = 1 to 5. The null
    // line has a = b = 0 and so no direction to mirror in, and flip must leave the transform as it
    // is.
    struct Row
    {
        char const* name;
        Line2D line;
        Point2D p, expected;
        double tolerance;
    } const rows[] = {
        {"vertical x = 3", Line2D(1, 0, -3), {1, 5}, {5, 5}, 0},
        {"horizontal y = 2", Line2D(0, 1, -2), {1, 5}, {1, -1}, 0},
        {"diagonal y = x", Line2D(1, -1, 0), {2, 0}, {0, 2}, 1e-15},
        {"diagonal y = x + 1", Line2D(1, -1, 1), {0, 0}, {-1, 1}, 1e-15},
        {"null line changes nothing", Line2D(), {1, 5}, {1, 5}, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        AffineTransform t;
        t.flip(row.line);
        expectNear(t.map(row.p), row.expected, row.tolerance);
        // Mirroring twice gives the point back.
        t.flip(row.line);
        expectNear(t.map(row.p), row.p, 1e-14);
    }
    AffineTransform moved;
    // (1, 5) is first shifted to (2, 5) and then mirrored in x = 3 to (4, 5).
    moved.translate(1, 0).flip(Line2D(1, 0, -3));
    expectExactly(moved.map(Point2D(1, 5)), Point2D(4, 5));
}

TEST(AffineTransformTest, Inversion)
{
    // isInvertible and inverted judge differently. The nearly singular matrix has a determinant of
    // about 1e-15: isInvertible rejects it, while inverted still computes a result and reports
    // success. A caller that wants such a matrix refused has to ask isInvertible. NaN is refused
    // by neither.
    struct Row
    {
        char const* name;
        AffineTransform t;
        bool invertible, ok;
    } const rows[] = {
        {"diagonal", {2, 0, 0, 4, 1, 1}, true, true},
        {"singular", {1, 2, 2, 4, 0, 0}, false, false},
        {"nearly singular is refused yet inverted", {1, 1, 1, 1 + 1e-15, 0, 0}, false, true},
        {"zero matrix", {0, 0, 0, 0, 3, 3}, false, false},
        {"NaN counts as invertible", {NaN, 0, 0, 1, 0, 0}, true, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.t.isInvertible(), row.invertible);
        // Starts as the opposite of the expected value, so the check fails if inverted never
        // writes the flag.
        bool ok = !row.ok;
        const AffineTransform inverse = row.t.inverted(&ok);
        EXPECT_EQ(ok, row.ok);
        if (!row.ok) {
            // On failure the result is the identity, which is also a possible real inverse, so the
            // flag is what tells the two apart.
            EXPECT_TRUE(inverse.isIdentity());
        }
    }

    // x' = 2x + 1 and y' = 4y + 1 turn round into x = 0.5x' - 0.5 and y = 0.25y' - 0.25.
    expectFields(AffineTransform(2, 0, 0, 4, 1, 1).inverted(), 0.5, 0, 0, 0.25, -0.5, -0.25);
    const AffineTransform t(2, 0.5, -1, 3, 4, -2);
    const AffineTransform inverse = t.inverted();
    for (Point2D const& p : {Point2D(0, 0), Point2D(1, 2), Point2D(-7, 3.5)})
        expectNear(inverse.map(t.map(p)), p, 1e-14);
}

TEST(AffineTransformTest, CompositionMapsFirstByTheLeftOperand)
{
    const AffineTransform a(1, 2, 3, 4, 5, 6);
    const AffineTransform b(0.5, -1, 2, 0.25, -3, 7);
    // *= changes its left operand, while * must leave a as it was, which expectFields checks
    // below. For (1, 0), a gives (6, 8) and b turns that into (16, 3).
    AffineTransform ab = a;
    ab *= b;
    const AffineTransform product = a * b;
    expectFields(a, 1, 2, 3, 4, 5, 6);
    for (Point2D const& p : {Point2D(0, 0), Point2D(1, 0), Point2D(-2, 3.5)}) {
        expectNear(ab.map(p), b.map(a.map(p)), 1e-12);
        expectNear(product.map(p), b.map(a.map(p)), 1e-12);
    }
}

TEST(AffineTransformTest, MappingFloatingValues)
{
    const AffineTransform t(2, 0.5, -1, 3, 4, -2);
    double x, y;
    // x is 2 * 1 - 1 * 2 + 4 = 4 and y is 0.5 * 1 + 3 * 2 - 2 = 4.5; the point overloads below
    // have to agree.
    t.map(1.0, 2.0, x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 4.5);
    expectExactly(t.map(Point2D(1, 2)), Point2D(4, 4.5));
    EXPECT_EQ(t.map(QPointF(1, 2)), QPointF(4, 4.5));
    // A vector has no position, so dx and dy are left out: (4, 4.5) less the shift (4, -2) is (0,
    // 6.5).
    expectExactly(t.mapVector(Point2D(1, 2)), Point2D(0, 6.5));
    EXPECT_EQ(t.map(QLineF(0, 0, 1, 2)), QLineF(4, -2, 4, 4.5));

    const QVector<Point2D> points = t.map(QVector<Point2D>{Point2D(0, 0), Point2D(1, 2)});
    ASSERT_EQ(points.size(), 2);
    expectExactly(points[0], Point2D(4, -2));
    expectExactly(points[1], Point2D(4, 4.5));
    // The expected list has round brackets of its own because the macro would otherwise split it
    // at the commas inside the braces.
    EXPECT_EQ(t.map(QVector<QPointF>{QPointF(1, 2), QPointF(0, 0)}), (QVector<QPointF>{QPointF(4, 4.5), QPointF(4, -2)}));
}

TEST(AffineTransformTest, MappingAngles)
{
    AffineTransform t;
    t.rotate(45);
    // The result fits an angle counted from the image of the x axis. After the turn the axis lies
    // at 45 and the direction at 75, which leaves 30; hflip makes these -45 and -75, which leaves
    // -30.
    EXPECT_NEAR(t.mapAngle(30), 30, 1e-12);
    t.hflip();
    EXPECT_NEAR(t.mapAngle(30), -30, 1e-12);
    AffineTransform moved;
    moved.translate(3, 4);
    // A shift does not change angles, and the negative value comes back as -120, not as 240.
    EXPECT_NEAR(moved.mapAngle(-120), -120, 1e-12);
}

TEST(AffineTransformTest, MappingLines)
{
    const AffineTransform t(2, 0.5, -1, 3, 4, -2);
    const Point2D p1(1, 2), p2(3, 5);
    const Line2D image = t.map(Line2D(p1, p2));
    // A line's coefficients are fixed only up to a factor, so the test checks that the mapped
    // points satisfy the mapped equation instead of comparing a, b and c.
    EXPECT_NEAR(image.substitute(t.map(p1)), 0, 1e-12);
    EXPECT_NEAR(image.substitute(t.map(p2)), 0, 1e-12);

    // The points mapped onto x = 3 by a shift of 1 are those of x = 2.
    AffineTransform shift;
    shift.translate(1, 0);
    // Putting x + 1 for x into x - 3 = 0 gives x - 2 = 0, so this direction works without an
    // inverse. Mapping a line forwards does need one, which is why a singular transform is a
    // special case below.
    const Line2D before = shift.invertedMap(Line2D(1, 0, -3));
    EXPECT_EQ(before.a(), 1);
    EXPECT_EQ(before.b(), 0);
    EXPECT_EQ(before.c(), -2);

    // A singular transform hands the line back.
    const Line2D same = AffineTransform(1, 2, 2, 4, 0, 0).map(Line2D(1, 2, 3));
    EXPECT_EQ(same.a(), 1);
    EXPECT_EQ(same.b(), 2);
    EXPECT_EQ(same.c(), 3);
}

TEST(AffineTransformTest, IntegerPointsRoundHalvesUp)
{
    // The rule is floor(v + 0.5): 2.5 goes to 3, -2.5 to -2 and -0.51 to -1. std::round would take
    // -2.5 to -3, so it cannot stand in here.
    struct Row
    {
        char const* name;
        AffineTransform t;
        QPoint p, expected;
    } const rows[] = {
        {"1.5 and 2.5 go up", AffineTransform().scale(1.5, 2.5), {1, 1}, {2, 3}},
        {"-2.5 goes up to -2", AffineTransform().scale(-2.5, 1), {1, 1}, {-2, 1}},
        {"-0.5 goes up to 0", AffineTransform().translate(-0.5, -3.5), {0, 0}, {0, -3}},
        {"just below a half goes down", AffineTransform().translate(-0.51, 0.49), {0, 0}, {-1, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.t.map(row.p), row.expected);
        int x, y;
        row.t.map(row.p.x(), row.p.y(), x, y);
        EXPECT_EQ(QPoint(x, y), row.expected);
    }
    // The two ends are mapped one by one: (1, 1) to (1.5, 2.5) and so to (2, 3), and (2, 0) to (3,
    // 0).
    EXPECT_EQ(AffineTransform().scale(1.5, 2.5).map(QLine(1, 1, 2, 0)), QLine(2, 3, 3, 0));
}

TEST(AffineTransformTest, FloatingRectangles)
{
    // The result is the upright box around the mapped corners, with positive width and height. The
    // shear turns x into x + y, so its box runs to 10 + 5 = 15; the mirrored scale takes y from 1
    // down to -14.
    struct Row
    {
        char const* name;
        AffineTransform t;
        QRectF expected;
    } const rows[] = {
        {"mirror in the y axis", AffineTransform().scale(-1, 1), {-10, 0, 10, 5}},
        {"quarter turn", AffineTransform().rotate(90), {-5, 0, 5, 10}},
        {"scale with a mirror and a shift", {2, 0, 0, -3, 1, 1}, {1, -14, 20, 15}},
        {"shear", AffineTransform().shear(1, 0), {0, 0, 15, 5}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.t.map(QRectF(0, 0, 10, 5)), row.expected);
    }
}

TEST(AffineTransformTest, IntegerRectangles)
{
    // A QRect of width 10 at 0 ends at pixel 9. The quarter turn takes the pixel rows 0 to 4 to
    // the columns 0 to -4, hence the left edge -4. In the collapsed rows x + y reaches 15 at the
    // far corner, which is pulled back by one to pixel 14, while the extent of 0 stays one pixel
    // wide.
    struct Row
    {
        char const* name;
        AffineTransform t;
        QRect expected;
    } const rows[] = {
        // The source pixels land on the result's pixels: 5 by 10, not 6 by 11.
        {"quarter turn", AffineTransform().rotate(90), QRect(QPoint(-4, 0), QPoint(0, 9))},
        {"scale with a mirror and a shift", {2, 0, 0, -3, 1, 1}, QRect(1, -14, 20, 15)},
        {"sub-pixel translation", AffineTransform().translate(0.4, 0.6), QRect(0, 1, 10, 5)},
        // Every corner maps onto x = 0 (or y = 0): that extent has nothing to pull.
        {"collapsed onto a vertical line", {0, 1, 0, 1, 0, 0}, QRect(QPoint(0, 0), QPoint(0, 14))},
        {"collapsed onto a horizontal line", {1, 0, 1, 0, 0, 0}, QRect(QPoint(0, 0), QPoint(14, 0))},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.t.map(QRect(0, 0, 10, 5)), row.expected);
    }
}

// Images beyond the int range once overflowed while a negative extent was made
// positive; each edge now saturates on the side where the image lies. Edges are
// compared one by one: QRect's width of such a rectangle does not fit an int.
TEST(AffineTransformTest, IntegerRectanglesBeyondTheIntRangeSaturate)
{
    constexpr int Min = std::numeric_limits<int>::min();
    constexpr int Max = std::numeric_limits<int>::max();
    // In the second row the start 10 maps to -2e9 and the mirrored extent takes another 2e9 off.
    // The left edge of -4e9 saturates at Min, while the right edge, one pixel before the start at
    // -2000000001, still fits. NaN ends at Min on both sides.
    struct Row
    {
        char const* name;
        AffineTransform t;
        QRect rect;
        std::array<int, 4> edges; // left, top, right, bottom
    } const rows[] = {
        {"extent beyond the range", {1e10, 0, 0, 1, 0, 0}, QRect(0, 0, 10, 5), {0, 0, Max, 4}},
        {"start and mirrored extent below the range", {-2e8, 0, 0, 1, 0, 0}, QRect(10, 0, 10, 5),
         {Min, 0, -2000000001, 4}},
        {"start beyond the range", {1, 0, 0, 1, 3e9, 0}, QRect(0, 0, 10, 5), {Max, 0, Max, 4}},
        {"start and extent each in range, their sum not", {1, 0, 0, 1, 2e9, 0}, QRect(0, 0, 2000000000, 5),
         {2000000000, 0, Max, 4}},
        {"not a number", {NaN, 0, 0, 1, 0, 0}, QRect(0, 0, 10, 5), {Min, 0, Min, 4}},
        {"turned and beyond the range", AffineTransform().rotate(90).scale(1e10, 1), QRect(0, 0, 10, 5),
         {Min, 0, 0, 9}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QRect const r = row.t.map(row.rect);
        EXPECT_EQ((std::array<int, 4>{r.left(), r.top(), r.right(), r.bottom()}), row.edges);
    }
}

TEST(AffineTransformTest, IntegerPointLists)
{
    // The points count as pixels of an outline, not as bare coordinates. (1, 1) and (3, 2) span 3
    // by 2 pixels, which double to 6 by 4, so from (2, 2) the last pixel is (7, 5) and not (6, 4).
    struct Row
    {
        char const* name;
        AffineTransform t;
        QVector<QPoint> points, expected;
    } const rows[] = {
        {"scale with a sub-pixel shift", {2, 0, 0, 2, 0.25, 0}, {{1, 1}, {3, 2}}, {{2, 2}, {7, 5}}},
        {"outline keeps its size under a quarter turn", AffineTransform().rotate(90),
         {{0, 0}, {9, 0}, {9, 4}, {0, 4}}, {{0, 0}, {0, 9}, {-4, 9}, {-4, 0}}},
        {"single point", AffineTransform().translate(0.5, 0.5), {{3, 4}}, {{4, 5}}},
        {"empty", AffineTransform().rotate(30), {}, {}},
        // Beyond the second pass's fixed bounds the extent comes out wrong and the
        // outline grows by a pixel; callers have always had this.
        {"beyond the fixed bounds", {}, {{9000000, 0}, {9000010, 0}}, {{9000000, 0}, {9000011, 0}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty list comes back empty, and a single point is merely rounded, (3.5, 4.5) to (4,
        // 5).
        EXPECT_EQ(row.t.map(row.points), row.expected);
    }
}

} // namespace
