/*
 * Checks a rectangle type that carries its emptiness in a flag beside four bounds, Haut normally
 * being the larger y and Bas the smaller. The tests build small rectangles from literal numbers,
 * run an operation and compare the outcome, often through hasBounds, which relies on PrintTo to
 * show a mismatch. No state passes between tests, but inside one a rectangle may be changed in
 * steps, so later expectations depend on earlier calls. An empty rectangle may hold bounds of 0 or
 * of -1, depending on how it was made, and several expectations turn on that.
 */
#include "Laybook/geo/Rect_Reel.h"

#include "Laybook/geo/Rect_Util_Marker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the global
// namespace; inside the unnamed one below it would not be found.
void PrintTo(Rect_Reel const& r, std::ostream* out)
{
    *out << "(" << r.Gauche << ", " << r.Haut << ", " << r.Droite << ", " << r.Bas << (r.Vide ? ", empty)" : ")");
}

namespace {

// Bounds in the order Gauche, Haut, Droite, Bas, compared exactly, and the flag.
::testing::AssertionResult hasBounds(Rect_Reel const& r, double g, double h, double d, double b, bool vide = false)
{
    if (r.Gauche == g && r.Haut == h && r.Droite == d && r.Bas == b && r.Vide == vide)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(r);
}

// Starts from a filled rectangle to show what assignment writes for an empty source: bounds of -1,
// where the default constructor leaves 0.
Rect_Reel emptyByAssignment()
{
    Rect_Reel r(1, 2, 3, 4);
    r = Rect_Reel();
    return r;
}

} // namespace

TEST(Rect_Reel, Construction)
{
    EXPECT_TRUE(hasBounds(Rect_Reel(), 0, 0, 0, 0, true));
    EXPECT_TRUE(hasBounds(Rect_Reel(t_Point2D(2, 3)), 2, 3, 2, 3));
    // The two corners may come in any order: x values 3 and 1 give Gauche 1 and Droite 3, y values
    // 1 and 4 give Haut 4 and Bas 1.
    EXPECT_TRUE(hasBounds(Rect_Reel(t_Point2D(3, 1), t_Point2D(1, 4)), 1, 4, 3, 1));
    EXPECT_TRUE(hasBounds(Rect_Reel(5, 0, 1, 9), 5, 0, 1, 9)); // not reordered
}

// Assignment and copy differ on an empty source; Est_Vide reads the bounds only.
TEST(Rect_Reel, EmptinessThroughCopyAndAssignment)
{
    Rect_Reel odd(7, 8, 9, 10);
    odd.Vide = true;
    const Rect_Reel copied(odd);
    EXPECT_TRUE(hasBounds(copied, 7, 8, 9, 10, true));

    const Rect_Reel assigned = emptyByAssignment();
    EXPECT_TRUE(hasBounds(assigned, -1, -1, -1, -1, true));
    EXPECT_TRUE(assigned == Rect_Reel());
    // Bounds of -1 are not near 0, so the answer is no even though the flag is set.
    EXPECT_FALSE(assigned.Est_Vide());
    EXPECT_TRUE(Rect_Reel().Est_Vide());
    EXPECT_TRUE(Rect_Reel(0.000009, 0, 0, -0.000009).Est_Vide()); // not flagged, yet "empty"
    EXPECT_FALSE(Rect_Reel(0.00001, 0, 0, 0).Est_Vide());

    Rect_Reel target;
    target = Rect_Reel(1, 2, 3, 4);
    EXPECT_TRUE(hasBounds(target, 1, 2, 3, 4));
}

TEST(Rect_Reel, EqualityHonoursTheFlagAndTheTolerance)
{
    const Rect_Reel r(0, 2, 4, 0);
    // A bound may differ by 0.00005 here but not by 0.0001, while Rect_Egaux below already refuses
    // 0.00001, so the two comparisons cannot replace each other.
    EXPECT_TRUE(r == Rect_Reel(0.00005, 2.00005, 3.99995, -0.00005));
    EXPECT_FALSE(r == Rect_Reel(0.0001, 2, 4, 0));
    EXPECT_FALSE(r == Rect_Reel(0, 2, 4, 0.0001));
    Rect_Reel flagged(r);
    flagged.Vide = true;
    EXPECT_FALSE(r == flagged);
    EXPECT_TRUE(flagged == Rect_Reel());
    EXPECT_TRUE(Rect_Egaux(r, flagged)); // ignores the flag
    EXPECT_FALSE(Rect_Egaux(r, Rect_Reel(0.00001, 2, 4, 0)));
    EXPECT_TRUE(Rect_Egaux(r, Rect_Reel(0.0000099, 2, 4, 0)));
}

TEST(Rect_Reel, IntersectionAndInclusionTests)
{
    struct Case
    {
        Rect_Reel a, b;
        bool nonVide;     // a.Intersection_Non_Vide(b)
        bool interOuIncl; // a.Inter_Ou_Inclu(b)
        bool inclus;      // a.Est_Inclus(b)
    };
    // A shared edge satisfies the first test alone. Swapping a and b in the strictly nested pair
    // flips the other two results, so the order of the operands matters.
    const Case cases[] = {
        {{0, 1, 1, 0}, {1, 1, 2, 0}, true, false, false},    // a shared edge
        {{0, 1, 1, 0}, {1.5, 1, 2, 0}, false, false, false}, // apart
        {{1, 2, 2, 1}, {0, 3, 3, 0}, true, true, true},      // strictly inside the other
        {{0, 3, 3, 0}, {1, 2, 2, 1}, true, false, false},    // holds the other strictly
        {{0, 2, 2, 0}, {1, 3, 3, 1}, true, true, false},     // crossing
        {{0, 2, 2, 0}, {0, 2, 2, 0}, true, true, true},      // the same
        {{0, 2, 2, 0}, {0, 2, 3, -1}, true, true, true},     // inside, sharing two edges
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.a) + " " + ::testing::PrintToString(c.b));
        EXPECT_EQ(c.a.Intersection_Non_Vide(c.b), c.nonVide);
        EXPECT_EQ(c.a.Inter_Ou_Inclu(c.b), c.interOuIncl);
        EXPECT_EQ(c.a.Est_Inclus(c.b), c.inclus);
    }
}

TEST(Rect_Reel, PointsAndProjection)
{
    const Rect_Reel r(0, 2, 4, 0);
    EXPECT_TRUE(r.Inclut_Point(t_Point2D(4, 2)));
    EXPECT_TRUE(r.Inclut_Point(t_Point2D(0, 0)));
    EXPECT_FALSE(r.Inclut_Point(t_Point2D(4.0001, 1)));
    Rect_Reel empty(r);
    empty.Vide = true;
    // The flag wins over the bounds: (1, 1) lies within 0..4 by 0..2 and is still refused.
    EXPECT_FALSE(empty.Inclut_Point(t_Point2D(1, 1)));
    EXPECT_FALSE(Rect_Reel().Inclut_Point(t_Point2D(0, 0)));

    // Each coordinate is clamped on its own: 5 drops to Droite 4 and -3 rises to Bas 0.
    const t_Point2D projected = r.Projette_Point(t_Point2D(5, -3));
    EXPECT_EQ(projected.x, 4);
    EXPECT_EQ(projected.y, 0);
    const t_Point2D inside = r.Projette_Point(t_Point2D(1, 1));
    EXPECT_EQ(inside.x, 1);
    EXPECT_EQ(inside.y, 1);
}

TEST(Rect_Reel, MaxCoordAbsKeepsTheSignAndTheFirstOfATie)
{
    EXPECT_EQ(Rect_Reel(-5, 2, 3, -1).MaxCoordAbs(), -5);
    EXPECT_EQ(Rect_Reel(-3, 1, 3, 0).MaxCoordAbs(), -3);
    EXPECT_EQ(Rect_Reel(1, 2, 3, -7).MaxCoordAbs(), -7);
    EXPECT_EQ(Rect_Reel(1, 8, 3, -8).MaxCoordAbs(), 8);
}

TEST(Rect_Reel, Growing)
{
    Rect_Reel r;
    // The first point replaces the bounds of an empty rectangle. Extending them instead would
    // leave Gauche and Bas at 0.
    r.Englobe(t_Point2D(2, 3));
    EXPECT_TRUE(hasBounds(r, 2, 3, 2, 3));
    r.Englobe(t_Point2D(0, 5));
    EXPECT_TRUE(hasBounds(r, 0, 5, 2, 3));

    r.Englobe(Rect_Reel()); // an empty other changes nothing
    EXPECT_TRUE(hasBounds(r, 0, 5, 2, 3));
    r.Englobe(Rect_Reel(-1, 4, 1, 1));
    EXPECT_TRUE(hasBounds(r, -1, 5, 2, 1));

    Rect_Reel fromEmpty;
    fromEmpty.Englobe(Rect_Reel(1, 2, 3, 0));
    EXPECT_TRUE(hasBounds(fromEmpty, 1, 2, 3, 0));
    Rect_Reel bothEmpty;
    bothEmpty.Englobe(Rect_Reel());
    EXPECT_TRUE(hasBounds(bothEmpty, -1, -1, -1, -1, true));

    Rect_Reel u(9, 9, 9, 9);
    u.Union_Des_Rect(Rect_Reel(0, 1, 1, 0), Rect_Reel(2, 3, 3, 2));
    EXPECT_TRUE(hasBounds(u, 0, 3, 3, 0));
    // An empty operand is left out of the union; its zero bounds would otherwise pull Gauche and
    // Bas down to 0.
    u.Union_Des_Rect(Rect_Reel(), Rect_Reel(2, 3, 3, 2));
    EXPECT_TRUE(hasBounds(u, 2, 3, 3, 2));
    // The second rectangle may be this one: the union is still of the old value.
    Rect_Reel self(5, 6, 7, 4);
    self.Union_Des_Rect(Rect_Reel(0, 1, 1, 0), self);
    EXPECT_TRUE(hasBounds(self, 0, 6, 7, 0));
}

TEST(Rect_Reel, ScaleAndTurns)
{
    Rect_Reel r(0, 2, 4, 0);
    // Scaling keeps the centre (2, 1): the half extents 2 and 1 become 4 and 2, giving x from -2
    // to 6 and y from -1 to 3.
    r.Scale(2.0);
    EXPECT_TRUE(hasBounds(r, -2, 3, 6, -1));
    Rect_Reel s(0, 2, 4, 0);
    s.Scale(0.5);
    EXPECT_TRUE(hasBounds(s, 1, 1.5, 3, 0.5));
    Rect_Reel inverted(4, 0, 0, 2); // inverted extents count as 0
    inverted.Scale(3.0);
    EXPECT_TRUE(hasBounds(inverted, 4, 0, 0, 2));

    Rect_Reel quarter(0, 1, 2, 0);
    // The turn is counter-clockwise, (x, y) to (-y, x), so the corner (2, 1) lands on (-1, 2) and
    // the bounds are put back in order.
    quarter.Rotation_90(t_Point2D(0, 0));
    EXPECT_TRUE(hasBounds(quarter, -1, 2, 0, 0));
    Rect_Reel half(0, 1, 2, 0);
    half.Rotation_180(t_Point2D(1, 1));
    EXPECT_TRUE(hasBounds(half, 0, 2, 2, 1));
    Rect_Reel around(1, 3, 2, 2);
    around.Rotation_90(t_Point2D(1, 1));
    EXPECT_TRUE(hasBounds(around, -1, 2, 0, 1));
}

TEST(Rect_Reel, OutsetMakesANewRectangle)
{
    const Rect_Reel r(0, 2, 4, 0);
    EXPECT_TRUE(hasBounds(r.Outset_Rect_CM(0.5), -0.5, 2.5, 4.5, -0.5));
    EXPECT_TRUE(hasBounds(r, 0, 2, 4, 0));
    EXPECT_TRUE(hasBounds(r.Outset_Rect_CM_X_Y(1, -2), -1, 0, 5, 2)); // bounds may cross
    // The empty result starts from bounds of -1, not 0, before the margin of 1 moves them to -2
    // and 0; the flag stays set.
    EXPECT_TRUE(hasBounds(Rect_Reel().Outset_Rect_CM(1), -2, 0, 0, -2, true));
}

TEST(PairsAndCorners, SmallValueTypes)
{
    const Couple_Reel c(t_Point2D(1.5, -2));
    EXPECT_EQ(c.Premier, 1.5);
    EXPECT_EQ(c.Second, -2);
    EXPECT_TRUE(CoupleIndices(3, 4) == CoupleIndices(3, 4));
    EXPECT_FALSE(CoupleIndices(3, 4) == CoupleIndices(4, 3));

    const RectCoin toUnit(t_Point2D(2, 10), t_Point2D(6, 0));
    const t_Point2D origin = toUnit(t_Point2D(2, 10));
    const t_Point2D opposite = toUnit(t_Point2D(6, 0));
    const t_Point2D middle = toUnit(t_Point2D(4, 5));
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(opposite.x, 1);
    EXPECT_EQ(opposite.y, 1);
    EXPECT_EQ(middle.x, 0.5);
    EXPECT_EQ(middle.y, 0.5);
    // Corners with the same x leave a zero width, and the division yields infinity instead of an
    // exception.
    EXPECT_TRUE(std::isinf(RectCoin(t_Point2D(0, 0), t_Point2D(0, 1))(t_Point2D(1, 0)).x));
}
