/*
 * Checks the point class by small cases with hand-computed results: tolerant comparison, vector
 * arithmetic, angles, frames, rotations, projections and the refusal of degenerate input. Computed
 * points go through isAt, which allows an error, while EXPECT_EQ holds results that must come out
 * exact. Refusals are checked by exception type or message, and where an operation changes its
 * object or fills output arguments, some cases also check that a refusal leaves them as they were.
 * The tests share no state, so their order does not matter.
 */
#include "Laybook/geo/Point2D.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using KivSystem::FatalError;
using LaybookTest::thrownText;

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay outside the
// unnamed namespace below. The SCOPED_TRACE lines depend on it to show which pair of points
// failed.
void PrintTo(t_Point2D const& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

using CourbeTest::isAt;

namespace {

} // namespace

TEST(Point2D, ComparisonsUseAStrictTolerance)
{
    struct Case
    {
        t_Point2D p, q;
        bool equal;
        bool pBeforeQ;
        bool qBeforeP;
    };
    // Coordinates closer than 0.0001 count as the same, and a difference of exactly 0.0001 already
    // separates them. The abscissa decides the order first; the ordinate counts only when the
    // abscissas are the same within that tolerance.
    const Case cases[] = {
        {{0, 0}, {0.00009, -0.00009}, true, false, false},
        {{0, 0}, {0.0001, 0}, false, true, false},
        {{0, 0}, {0, -0.0001}, false, false, true},
        {{1, 5}, {1.00005, 2}, false, false, true}, // same abscissa: the ordinates decide
        {{1, 2}, {3, 1}, false, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p) + " " + ::testing::PrintToString(c.q));
        EXPECT_EQ(c.p == c.q, c.equal);
        // Holds for ordinary numbers only: with NaN coordinates both operators can answer false,
        // as the next test shows.
        EXPECT_EQ(c.p != c.q, !c.equal);
        EXPECT_EQ(c.p < c.q, c.pBeforeQ);
        EXPECT_EQ(c.q < c.p, c.qBeforeP);
    }
    const t_Point2D p(2, 3);
    // The comparison is strict, so with a tolerance of 0 a point is not even equal to itself: 0 <
    // 0 is false.
    EXPECT_FALSE(p.equal(p, 0.0));
    EXPECT_TRUE(p.equal(t_Point2D(2.4, 2.6), 0.5));
    EXPECT_TRUE(p.Meme_Abscisse(t_Point2D(2.00009, 40)));
    EXPECT_FALSE(p.Meme_Ordonnee(t_Point2D(2, 3.0001)));
    EXPECT_TRUE(p.Meme_Position(2.1, 2.9, 0.11));
    EXPECT_FALSE(p.Meme_Position(2.1, 2.9, 0.1 - 1e-12));
}

// With a NaN coordinate every difference compares false: the points are neither
// equal nor different (!= once answered true, as the negation of ==).
TEST(Point2D, NaNCoordinateIsNeitherEqualNorDifferent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const t_Point2D rows[][2] = {
        {{nan, 0}, {0, 0}},
        {{0, 0}, {0, nan}},
        {{nan, nan}, {nan, nan}},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row[0]) + " " + ::testing::PrintToString(row[1]));
        EXPECT_FALSE(row[0] == row[1]);
        EXPECT_FALSE(row[0] != row[1]);
    }
    // One coordinate far enough apart still makes them different.
    EXPECT_TRUE(t_Point2D(nan, 0) != t_Point2D(0, 1));
}

TEST(Point2D, Arithmetic)
{
    EXPECT_TRUE(isAt(t_Point2D(1, 2) + t_Point2D(3, 5), 4, 7));
    EXPECT_TRUE(isAt(t_Point2D(1, 2) - t_Point2D(3, 5), -2, -3));
    EXPECT_TRUE(isAt(-t_Point2D(1, -2), -1, 2));
    EXPECT_TRUE(isAt(2.5 * t_Point2D(2, -4), 5, -10));
    // Only an exact zero divisor is refused, so a tiny one must still divide. Neighbouring doubles
    // near 2e300 are more than 1e284 apart, hence the huge allowed error.
    EXPECT_TRUE(isAt(t_Point2D(2, 4) / 1e-300, 2e300, 4e300, 1e288));
    // Runs through (3, 5), (3, 3) and (6, 6) to (1.5, 1.5).
    t_Point2D p(2, 4);
    p += t_Point2D(1, 1);
    p -= t_Point2D(0, 2);
    p *= 2.0;
    p /= 4.0;
    EXPECT_TRUE(isAt(p, 1.5, 1.5));
}

TEST(Point2D, DivisionByExactZeroIsRefused)
{
    EXPECT_EQ(thrownText<FatalError>([] { t_Point2D(2, 4) / 0.0; }), "Divide zero error.");
    t_Point2D p(2, 4);
    EXPECT_EQ(thrownText<FatalError>([&p] { p /= 0.0; }), "Divide zero error.");
    // The refused division must leave both coordinates untouched.
    EXPECT_TRUE(isAt(p, 2, 4));
}

TEST(Point2D, ProductsLengthsAndNormals)
{
    EXPECT_EQ(t_Point2D::ProdScal({1, 2}, {3, 4}), 11);
    // 1 * 4 - 2 * 3 = -2; swapping the vectors would flip the sign.
    EXPECT_EQ(t_Point2D::ProdVect({1, 2}, {3, 4}), -2);
    // Gives only the sign of the cross product: 1 when the argument lies counter-clockwise, -1
    // when clockwise, 0 when parallel, opposite directions included.
    EXPECT_EQ(t_Point2D(1, 0).Vectoriel_Positif({0, 1}), 1);
    EXPECT_EQ(t_Point2D(0, 1).Vectoriel_Positif({1, 0}), -1);
    EXPECT_EQ(t_Point2D(1, 0).Vectoriel_Positif({-2, 0}), 0);
    EXPECT_EQ(t_Point2D(1, 0).Vectoriel_Positif({1, 1e-300}), 1); // exact, no tolerance
    EXPECT_EQ(t_Point2D::Distance({0, 0}, {3, 4}), 5);
    EXPECT_EQ(t_Point2D::Distance_carree({1, 1}, {4, 5}), 25);
    EXPECT_EQ(t_Point2D(3, 4).Module(), 5);
    EXPECT_TRUE(isAt(t_Point2D(3, 4).Normalise(), 0.6, 0.8));
    EXPECT_TRUE(isAt(t_Point2D(0.00005, 0).Normalise(), 0, 1)); // null within the tolerance
    EXPECT_TRUE(isAt(t_Point2D(0.0001, 0).Normalise(), 1, 0));
    // A quarter turn clockwise; the null vector has no perpendicular and yields (0, 1) instead.
    EXPECT_TRUE(isAt(t_Point2D(1, 0).Avoir_Vecteur_Perpendiculaire(), 0, -1));
    EXPECT_TRUE(isAt(t_Point2D(0, 0).Avoir_Vecteur_Perpendiculaire(), 0, 1));
    EXPECT_TRUE(t_Point2D::Colin({0, 0}, {1, 0}, {2, 0.00004}, 0.0001));
    EXPECT_FALSE(t_Point2D::Colin({0, 0}, {1, 0}, {2, 0.0001}, 0.0001)); // cross product 0.0001
    EXPECT_TRUE(isAt(t_Point2D::Point2D_Nul, 0, 0));
}

TEST(Point2D, Angles)
{
    struct Case
    {
        t_Point2D u, v;
        double unsignedAngle;
        double signedAngle;
    };
    // The signed angle is positive counter-clockwise, and opposite vectors give +pi, not -pi. In
    // the last row the vectors point at 45 and 180 degrees, so the angle is 135 degrees however
    // short they are.
    const Case cases[] = {
        {{1, 0}, {-1, 0}, M_PI, M_PI},
        {{1, 0}, {0, -1}, M_PI_2, -M_PI_2},
        {{1, 0}, {0, 1}, M_PI_2, M_PI_2},
        {{2, 0}, {5, 0}, 0, 0},
        {{0.00001, 0}, {0, 3}, M_PI_2, M_PI_2},        // a short vector is scaled, not refused
        {{1e-12, 1e-12}, {-1e-9, 0}, 3 * M_PI_4, 3 * M_PI_4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.u) + " " + ::testing::PrintToString(c.v));
        EXPECT_NEAR(c.u.Angle_Vecteurs(c.v), c.unsignedAngle, 1e-12);
        EXPECT_NEAR(c.u.Angle_Signe(c.v), c.signedAngle, 1e-12);
    }
    EXPECT_NEAR(t_Point2D(1, 0).Angle_Atan2({0, 1}), M_PI_2, 1e-15);
    EXPECT_NEAR(t_Point2D(1, 0).Angle_Atan2({0, -1}), -M_PI_2, 1e-15);
    // A null vector has no direction, so all three angle methods throw.
    EXPECT_THROW(t_Point2D(1, 0).Angle_Atan2({0, 0}), t_Exception_Numerique);
    EXPECT_THROW(t_Point2D(0, 0).Angle_Vecteurs({1, 0}), t_Exception_Numerique);
    EXPECT_THROW(t_Point2D(1, 0).Angle_Signe({0, 0}), t_Exception_Numerique);
    // Caught through the legacy base, by value.
    EXPECT_THROW(t_Point2D(0, 0).Angle_Vecteurs({1, 0}), t_Exception_KIV);
}

TEST(Point2D, CoordinatesInAFrame)
{
    double a = -1;
    double b = -1;
    t_Point2D(3, 5).Coords({1, 0}, {0, 1}, a, b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 5);
    // (3, 1) = 2 * (1, 1) + 1 * (1, -1).
    const std::pair<double, double> ab = t_Point2D(3, 1).Coords({1, 1}, {1, -1});
    EXPECT_DOUBLE_EQ(ab.first, 2);
    EXPECT_DOUBLE_EQ(ab.second, 1);

    // Parallel axes span no frame. The -1 values are sentinels, showing that the outputs are not
    // written before the throw.
    a = b = -1;
    try {
        t_Point2D(3, 5).Coords({1, 0}, {2, 0}, a, b);
        FAIL() << "nothing thrown";
    } catch (ExcPoint2D const& e) {
        EXPECT_EQ(e.Valeur, 0);
    }
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);

    const t_Point2D p0(0, 0), p1(4, 0), p2(0, 4);
    const Triplet_Reel corner = p0.Coords_Bary(p0, p1, p2);
    EXPECT_EQ(corner.Premier, 1);
    EXPECT_EQ(corner.Second, 0);
    EXPECT_EQ(corner.Troisieme, 0);
    // The weights sum to 1 and rebuild the point: 0.25 * (0, 0) + 0.25 * (4, 0) + 0.5 * (0, 4) =
    // (1, 2).
    const Triplet_Reel inside = t_Point2D(1, 2).Coords_Bary(p0, p1, p2);
    EXPECT_DOUBLE_EQ(inside.Premier, 0.25);
    EXPECT_DOUBLE_EQ(inside.Second, 0.25);
    EXPECT_DOUBLE_EQ(inside.Troisieme, 0.5);
    // The three corners lie on one line, so the triangle has no area.
    EXPECT_THROW(t_Point2D(1, 1).Coords_Bary(p0, p1, t_Point2D(8, 0)), ExcPoint2D);
}

TEST(Point2D, RotationsTakeTheSineFirst)
{
    t_Point2D p(2, 1);
    // Sine 1 and cosine 0 make a quarter turn counter-clockwise: the offset (1, 0) from the centre
    // becomes (0, 1). With the arguments swapped the point would not move.
    p.Rotation(t_Point2D(1, 1), 1.0, 0.0);
    EXPECT_TRUE(isAt(p, 1, 2));
    t_Point2D q(1, 0);
    q.Rotation_Origine(1.0, std::cos(M_PI_2));
    EXPECT_TRUE(isAt(q, 0, 1, 1e-15));
    t_Point2D r(1, 0);
    r.Rotation_Origine(std::sin(M_PI / 6), std::cos(M_PI / 6));
    EXPECT_TRUE(isAt(r, std::cos(M_PI / 6), 0.5));
}

TEST(Point2D, ProjectionsAndReflection)
{
    EXPECT_TRUE(isAt(t_Point2D(1, 5).Projection({0, 0}, {4, 0}), 1, 0));
    // Projects onto the whole line, not the segment: the parameter is (1 * 2 + 5 * 2) / 8 = 1.5,
    // past the end point (2, 2).
    EXPECT_TRUE(isAt(t_Point2D(1, 5).Projection({0, 0}, {2, 2}), 3, 3));
    EXPECT_EQ(thrownText<FatalError>([] { t_Point2D(1, 5).Projection({0, 0}, {0.00005, 0}); }),
              "Projection error.");
    // The import variant accepts much shorter bases, down to a coordinate difference of 1e-7.
    EXPECT_TRUE(isAt(t_Point2D(1, 5).Projection_Import_Courbes({0, 0}, {0.00005, 0}), 1, 0));
    EXPECT_TRUE(isAt(t_Point2D(1, 5).Projection_Import_Courbes({0, 0}, {1e-7, 0}), 1, 0));
    // This base is about 1.27e-7 long yet refused: the limit applies to each coordinate
    // difference, not to the length.
    EXPECT_EQ(thrownText<FatalError>([] { t_Point2D(1, 5).Projection_Import_Courbes({0, 0}, {0.9e-7, 0.9e-7}); }),
              "Import curve projection fail.");

    t_Point2D p(1, 5);
    p.Symetrie(t_Point2D(0, 0), t_Point2D(4, 0));
    EXPECT_TRUE(isAt(p, 1, -5));
    // An axis this short gives no usable direction; the point keeps its earlier reflected
    // position.
    EXPECT_EQ(thrownText<FatalError>([&p] { p.Symetrie(t_Point2D(1, 1), t_Point2D(1.00001, 1)); }),
              "symmetry fail.");
    EXPECT_TRUE(isAt(p, 1, -5));
}

TEST(Point2D, BoundingRectangleOfAPoint)
{
    // The rectangle reaches 1.3 to each side of the point, and Haut is the larger ordinate.
    const Rect_Reel r = t_Point2D(1, 1).Get_Rect_Englobant();
    EXPECT_DOUBLE_EQ(r.Gauche, -0.3);
    EXPECT_DOUBLE_EQ(r.Haut, 2.3);
    EXPECT_DOUBLE_EQ(r.Droite, 2.3);
    EXPECT_DOUBLE_EQ(r.Bas, -0.3);
    EXPECT_FALSE(r.Vide);
}

// Derived points are destroyed through the base.
TEST(Point2D, DestroyedThroughABasePointer)
{
    // The override compiles only while the base destructor is virtual, and the counter shows that
    // deleting through the base reaches the derived destructor.
    struct Derived : t_Point2D
    {
        explicit Derived(int* count) : mCount(count) {}
        ~Derived() override { ++*mCount; }
        int* mCount;
    };
    int destroyed = 0;
    t_Point2D* p = new Derived(&destroyed);
    delete p;
    EXPECT_EQ(destroyed, 1);
}
