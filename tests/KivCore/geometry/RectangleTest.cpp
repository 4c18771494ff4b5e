/*
 * Pins down the rectangle type: four edges in the order left, right, bottom, top, plus a validity
 * flag that is independent of them. Much of what is tested follows from that split: invalidating
 * leaves the edges in place, some operations read the flag and others look only at the edges, and
 * in-place changes keep it while copies come out valid. Edges may also be stored in reverse order,
 * and the tests show which operations sort them first. A shared helper compares flag and edges one
 * by one.
 */
#include "tests/KivCore/geometry/GeometryTestSupport.h"

#include <QRectF>

#include <limits>
#include <type_traits>

using namespace KivSystem;
using GeometryTest::expectExactly;
using GeometryTest::Inf;
using GeometryTest::NaN;

namespace {

// A member with its own copy logic would stop this from compiling.
static_assert(std::is_trivially_copyable<Rectangle>::value, "rectangles are plain values");

// Flag and the four coordinates, exactly.
void expectRect(Rectangle const& r, bool valid, double left, double right, double bottom, double top)
{
    // The parts are compared singly because == is of no use here: it is false for invalid
    // rectangles and tolerant for valid ones.
    EXPECT_EQ(r.isValid(), valid);
    EXPECT_EQ(r.left(), left);
    EXPECT_EQ(r.right(), right);
    EXPECT_EQ(r.bottom(), bottom);
    EXPECT_EQ(r.top(), top);
}

TEST(RectangleTest, InvalidRectangle)
{
    const Rectangle r;
    expectRect(r, false, 0, 0, 0, 0);
    EXPECT_EQ(r.toString(), "()");
    EXPECT_EQ(QRectF(r), QRectF(0, 0, 0, 0));
    // An invalid rectangle equals nothing, itself included, much like NaN. Searching for one with
    // == therefore cannot succeed.
    EXPECT_FALSE(r == r);
    EXPECT_TRUE(r != r);
    EXPECT_TRUE(r.empty());
    EXPECT_FALSE(r.contains(Point2D(0, 0)));

    // Invalidating keeps the coordinates; the text hides them.
    Rectangle cleared(1, 2, 3, 4);
    cleared.invalidate();
    expectRect(cleared, false, 1, 2, 3, 4);
    EXPECT_EQ(cleared.toString(), "()");
    // The conversion reads the flag, so the edges that are still stored do not leak into the
    // QRectF.
    EXPECT_EQ(QRectF(cleared), QRectF(0, 0, 0, 0));
    Rectangle alsoCleared(1, 2, 3, 4);
    alsoCleared.clear();
    expectRect(alsoCleared, false, 1, 2, 3, 4);
}

TEST(RectangleTest, ConstructionAndQueries)
{
    const Rectangle r(0, 10, 0, 5);
    EXPECT_TRUE(r.isValid());
    expectExactly(r.center(), Point2D(5, 2.5));
    EXPECT_EQ(r.surface(), 50);
    EXPECT_EQ(r.toString(), "(0, 10, 0, 5)");
    // The bottom edge becomes the y of the QRectF, and the other two numbers are width and height,
    // not right and top.
    EXPECT_EQ(QRectF(r), QRectF(0, 0, 10, 5));
    // Both word orders name the same corner.
    expectExactly(r.leftTop(), Point2D(0, 5));
    expectExactly(r.topLeft(), Point2D(0, 5));
    expectExactly(r.leftBottom(), Point2D(0, 0));
    expectExactly(r.bottomLeft(), Point2D(0, 0));
    expectExactly(r.rightTop(), Point2D(10, 5));
    expectExactly(r.topRight(), Point2D(10, 5));
    expectExactly(r.rightBottom(), Point2D(10, 0));
    expectExactly(r.bottomRight(), Point2D(10, 0));

    // From a QRectF the y of the QRectF becomes the bottom; nothing is normalised.
    expectRect(Rectangle(QRectF(1, 2, 3, 4)), true, 1, 4, 2, 6);
    // The right edge is x plus width, 1 - 3 = -2, and stays left of the left edge.
    expectRect(Rectangle(QRectF(1, 2, -3, 4)), true, 1, -2, 2, 6);
    // From two corners it is normalised.
    expectRect(Rectangle(Point2D(10, 5), Point2D(0, 0)), true, 0, 10, 0, 5);
    Rectangle set;
    // Sets the flag too: the rectangle was invalid before. The corners may come in any order,
    // since each pair of coordinates is sorted.
    set.setRect(Point2D(3, -1), Point2D(-2, 4));
    expectRect(set, true, -2, 3, -1, 4);
    // Four plain numbers are stored as given, even with left 9 beyond right 8.
    set.setRect(9, 8, 7, 6);
    expectRect(set, true, 9, 8, 7, 6);
}

TEST(RectangleTest, UnnormalisedBox)
{
    Rectangle r(10, 0, 5, 0);
    // The test asks for left <= x <= right, and 10 <= 5 fails, so a reversed box contains no
    // point.
    EXPECT_FALSE(r.contains(Point2D(5, 2.5)));
    // Two reversed pairs cancel out: (0 - 10) * (0 - 5) = 50. With only one pair reversed the
    // surface is negative, as the -10 further down shows.
    EXPECT_EQ(r.surface(), 50);
    EXPECT_EQ(QRectF(r), QRectF(0, 0, 10, 5));
    // The conversion normalised a copy, not the box itself.
    expectRect(r, true, 10, 0, 5, 0);
    // Sorts each pair of edges in place.
    r.resetRect();
    expectRect(r, true, 0, 10, 0, 5);
    EXPECT_EQ(Rectangle(3, 1, 0, 5).surface(), -10);

    // Normalising keeps the flag.
    Rectangle invalid(10, 0, 5, 0);
    invalid.invalidate();
    invalid.resetRect();
    expectRect(invalid, false, 0, 10, 0, 5);
}

// Edges belong to the rectangle and no tolerance is applied, although == would take 10 and 10 * (1
// + 1e-15) for equal. NaN is outside because its comparisons are false.
TEST(RectangleTest, ContainsIncludesEdgesExactly)
{
    const Rectangle r(0, 10, 0, 5);
    struct Row
    {
        char const* name;
        Point2D p;
        bool inside;
    } const rows[] = {
        {"corner", {10, 5}, true},
        {"just outside", {10.000001, 5}, false},
        {"within the tolerance outside still out", {10 * (1 + 1e-15), 5}, false},
        {"centre", {5, 2.5}, true},
        {"below", {5, -1e-300}, false},
        {"NaN", {NaN, 1}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(r.contains(row.p), row.inside);
    }
}

TEST(RectangleTest, EqualityAndEmptiness)
{
    EXPECT_TRUE(Rectangle(0, 10, 0, 5) == Rectangle(0, 10 + 1e-12, 0, 5));
    EXPECT_FALSE(Rectangle(0, 10, 0, 5) == Rectangle(1e-300, 10, 0, 5));
    // The tolerance is relative per edge: 0.5 on about 10 is some 5 percent, within the 10 percent
    // allowed.
    EXPECT_TRUE(Rectangle(0, 10, 0, 5).equals(Rectangle(0, 10.5, 0, 5), 0.1));
    Rectangle invalid(0, 10, 0, 5);
    invalid.invalidate();
    // Even a tolerance of 1 does not help when either side is invalid.
    EXPECT_FALSE(invalid.equals(Rectangle(0, 10, 0, 5), 1));
    EXPECT_FALSE(Rectangle(0, 10, 0, 5).equals(invalid, 1));

    // Emptiness compares the opposite edges with each other, not the width with a bound. A width
    // of 1e-7 at 1e6 is one part in 1e13 and counts as empty, while the smaller width from 0 to
    // 1e-13 does not, since zero equals only zero.
    struct Row
    {
        char const* name;
        Rectangle r;
        bool empty;
    } const rows[] = {
        {"zero width", {1, 1, 0, 5}, true},
        {"zero height", {0, 5, 2, 2}, true},
        {"tiny but not zero width", {0, 1e-13, 0, 5}, false},
        {"width within the relative tolerance", {1e6, 1e6 + 1e-7, 0, 5}, true},
        {"ordinary", {0, 10, 0, 5}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.r.empty(), row.empty);
    }
}

TEST(RectangleTest, GrowingByRectanglesAndPoints)
{
    const Rectangle box(0, 10, 0, 5);
    Rectangle r = box;
    // Including an invalid rectangle changes nothing; its zero edges must not pull the box towards
    // the origin.
    r.include(Rectangle());
    expectRect(r, true, 0, 10, 0, 5);
    r.include(Rectangle(-1, 3, 2, 8));
    // Each edge takes the outer of the two values: left -1 and top 8 from the new rectangle, right
    // 10 and bottom 0 from the old one.
    expectRect(r, true, -1, 10, 0, 8);

    Rectangle fromNothing;
    fromNothing.include(box);
    expectRect(fromNothing, true, 0, 10, 0, 5);
    // An invalid box is replaced, whatever its old coordinates.
    Rectangle stale(-100, 100, -100, 100);
    stale.invalidate();
    stale.include(box);
    expectRect(stale, true, 0, 10, 0, 5);

    // A first point gives a valid rectangle of no size at that point. A point with one coordinate
    // that is not finite is dropped as a whole: the 20 beside NaN does not raise the top.
    struct Row
    {
        char const* name;
        Rectangle start;
        Point2D p;
        bool valid;
        double left, right, bottom, top;
    } const rows[] = {
        {"into an invalid rectangle", {}, {3, 4}, true, 3, 3, 4, 4},
        {"outside", box, {12, -1}, true, 0, 12, -1, 5},
        {"inside", box, {1, 1}, true, 0, 10, 0, 5},
        {"NaN is ignored", box, {NaN, 20}, true, 0, 10, 0, 5},
        {"infinity is ignored", box, {Inf, 20}, true, 0, 10, 0, 5},
        {"NaN into an invalid rectangle", {}, {NaN, 1}, false, 0, 0, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Rectangle grown = row.start;
        grown.include(row.p);
        expectRect(grown, row.valid, row.left, row.right, row.bottom, row.top);
    }

    // unite copies, include changes.
    const Rectangle united = box.unite(Rectangle(20, 30, 1, 2));
    expectRect(united, true, 0, 30, 0, 5);
    expectRect(box, true, 0, 10, 0, 5);
    // With nothing valid on either side the result stays invalid.
    EXPECT_FALSE(Rectangle().unite(Rectangle()).isValid());
}

TEST(RectangleTest, CommonPart)
{
    const Rectangle box(0, 10, 0, 5);
    // Overlap is strict: a box from 10 to 20 needs 10 < 10 against the right edge and fails, so
    // touching is no meeting. The edges are sorted first, so 20 to 5 acts as 5 to 20. The last row
    // meets although the default rectangle is invalid and has no size, because 0 lies strictly
    // between -1 and 1.
    struct Row
    {
        char const* name;
        Rectangle a, b;
        bool meets;
        double left, right, bottom, top;
    } const rows[] = {
        {"touching along an edge", box, {10, 20, 0, 5}, false, 0, 0, 0, 0},
        {"touching at a corner", box, {10, 20, 5, 9}, false, 0, 0, 0, 0},
        {"overlapping", box, {5, 20, 2, 3}, true, 5, 10, 2, 3},
        {"overlapping an unnormalised box", box, {20, 5, 3, 2}, true, 5, 10, 2, 3},
        {"apart", box, {-5, -1, 0, 5}, false, 0, 0, 0, 0},
        {"the flags are not read", {}, {-1, 1, -1, 1}, true, 0, 0, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Meeting must not depend on which rectangle asks; without it the common part is invalid
        // with zero edges.
        EXPECT_EQ(row.a.intersect(row.b), row.meets);
        EXPECT_EQ(row.b.intersect(row.a), row.meets);
        expectRect(row.a.intersected(row.b), row.meets, row.left, row.right, row.bottom, row.top);
    }
}

TEST(RectangleTest, ExpandScaleAndTranslate)
{
    // New rectangles are valid even from an invalid one; in place keeps the flag.
    expectRect(Rectangle().expanded(1, 1), true, -1, 1, -1, 1);
    Rectangle invalid;
    invalid.expand(1, 1);
    // The edges move although the rectangle is invalid, and it remains invalid.
    expectRect(invalid, false, -1, 1, -1, 1);
    expectRect(Rectangle().translated(1, 2), true, 1, 1, 2, 2);

    Rectangle r(0, 10, 0, 5);
    // Scaling keeps the centre (5, 2.5): the half width 5 becomes 10, giving -5 to 15, and the
    // half height 2.5 becomes 5, giving -2.5 to 7.5.
    r.scale(2, 2);
    expectRect(r, true, -5, 15, -2.5, 7.5);
    expectRect(Rectangle(0, 10, 0, 5).scaled(0.5, 1), true, 2.5, 7.5, 0, 5);

    const Rectangle box(0, 10, 0, 5);
    expectRect(box.translated(1, -1), true, 1, 11, -1, 4);
    expectRect(box.translated(Point2D(1, -1)), true, 1, 11, -1, 4);
    expectRect(box + Point2D(1, -1), true, 1, 11, -1, 4);
    expectRect(box - Point2D(1, -1), true, -1, 9, 1, 6);
    Rectangle moved = box;
    moved += Point2D(2, 2);
    expectRect(moved, true, 2, 12, 2, 7);
    moved -= Point2D(2, 2);
    expectRect(moved, true, 0, 10, 0, 5);
    // The calls chain because translate returns the rectangle itself; if it returned a copy, the
    // second move would be lost.
    moved.translate(Point2D(0, 1)).translate(1, 0);
    expectRect(moved, true, 1, 11, 1, 6);
}

TEST(RectangleTest, ClippingALine)
{
    const Rectangle box(0, 10, 0, 5);
    // Lines given by three numbers are the coefficients of ax + by + c = 0, so (0, 1, -2) is y =
    // 2. The order of the two points is part of the expectation: left before right or top, and top
    // before bottom.
    struct Row
    {
        char const* name;
        Line2D line;
        bool crosses;
        Point2D a, b;
    } const rows[] = {
        {"horizontal through", Line2D(0, 1, -2), true, {0, 2}, {10, 2}},
        {"horizontal above", Line2D(0, 1, -7), false, {0, 0}, {0, 0}},
        // Enters at the corner on the left and bottom edges, leaves through the top
        // at (5, 5); only the corner is reported.
        {"diagonal through a corner", Line2D(Point2D(0, 0), Point2D(1, 1)), true, {0, 0}, {0, 0}},
        // The right edge lies along the line and does not count.
        {"along the right edge", Line2D(1, 0, -10), true, {10, 5}, {10, 0}},
        {"vertical through", Line2D(1, 0, -4), true, {4, 5}, {4, 0}},
        {"steep, left and top", Line2D(Point2D(0, 1), Point2D(2, 5)), true, {0, 1}, {2, 5}},
        {"null line", Line2D(), false, {0, 0}, {0, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The odd start values reveal an output that was never written: a miss must set both
        // points to the origin.
        Point2D a(-9, -9), b(-9, -9);
        EXPECT_EQ(box.intersect(row.line, a, b), row.crosses);
        expectExactly(a, row.a);
        expectExactly(b, row.b);
        // For these rows the form without points gives the same answer; the box of no size below
        // is where the two part.
        EXPECT_EQ(box.intersect(row.line), row.crosses);
    }
    // The flag is not read.
    Rectangle invalid = box;
    invalid.invalidate();
    EXPECT_TRUE(invalid.intersect(Line2D(0, 1, -2)));

    // A box of no size on the line: its edges have no supporting line, so no
    // crossing point exists, yet without points the line counts as crossing.
    const Rectangle dot(2, 2, 2, 2);
    const Line2D throughDot(Point2D(0, 0), Point2D(1, 1));
    Point2D a, b;
    EXPECT_FALSE(dot.intersect(throughDot, a, b));
    EXPECT_TRUE(dot.intersect(throughDot));
    // The line y = 3 passes the point (2, 2) by, so the form without points does not simply accept
    // every line.
    EXPECT_FALSE(dot.intersect(Line2D(0, 1, -3)));
}

} // namespace
