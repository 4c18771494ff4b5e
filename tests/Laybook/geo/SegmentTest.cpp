// Segments, triangles, measures and local frames.

#include "Laybook/geo/Segment.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

using CourbeTest::isAt;

namespace {

using KivTest::kInfini;

// Restores the process-wide [0, 1] tolerance whatever the test does with it.
class ToleranceZeroUnRestoree
{
public:
    ToleranceZeroUnRestoree() : mAvant(GeomToleranceIntervalleZeroUn()) {}
    // Runs when the test ends normally and also when an exception unwinds it, so a changed
    // tolerance does not reach later tests in the same process.
    ~ToleranceZeroUnRestoree() { Set_GeomToleranceIntervalleZeroUn(mAvant); }

private:
    double mAvant;
};

TEST(Segment, LengthCentrePointAlongAndParameter)
{
    const t_Segment s(t_Point2D(1, 1), t_Point2D(4, 5));
    EXPECT_EQ(s.Longueur(), 5.0);
    EXPECT_TRUE(isAt(s.Vect(), 3, 4));
    EXPECT_TRUE(isAt(s.Centre(), 2.5, 3));
    // U steps from P1 by a multiple of the vector: (1, 1) + 2 x (3, 4) = (7, 9). Values above 1 go
    // past P2.
    EXPECT_TRUE(isAt(s.U(2.0), 7, 9));

    const t_Segment x(t_Point2D(0, 0), t_Point2D(3, 0));
    // The point is projected first, so its height of 7 has no effect and 1.5 / 3 remains.
    EXPECT_EQ(x.Parametre(t_Point2D(1.5, 7)), 0.5f);
    EXPECT_EQ(x.Parametre(t_Point2D(-3, 0)), -1.0f); // not clamped
    // Single precision, as stored positions were computed.
    EXPECT_EQ(x.Parametre(t_Point2D(1, 0)), 1.0f / 3.0f);
    EXPECT_NE(static_cast<double>(x.Parametre(t_Point2D(1, 0))), 1.0 / 3.0);
    // A segment shorter than 0.00001 yields 0 for its own second end, where the plain ratio would
    // be 1.
    EXPECT_EQ(t_Segment(t_Point2D(0, 0), t_Point2D(0.000009, 0)).Parametre(t_Point2D(0.000009, 0)), 0.0f);
}

TEST(Segment, BuiltFromAVectorNeedsTwoPoints)
{
    // The third point is ignored: two are required and the rest are not read.
    QVector<t_Point2D> deux{t_Point2D(1, 2), t_Point2D(3, 4), t_Point2D(9, 9)};
    const t_Segment s(deux);
    EXPECT_TRUE(isAt(s.P1, 1, 2));
    EXPECT_TRUE(isAt(s.P2, 3, 4));
    QVector<t_Point2D> un{t_Point2D(1, 2)};
    // The braces matter: as a statement, t_Segment(un); would declare a new variable named un
    // instead of building a segment from the vector.
    EXPECT_THROW(t_Segment{un}, AssertionError);
    QVector<t_Point2D> aucun;
    EXPECT_THROW(t_Segment{aucun}, AssertionError);
}

TEST(Segment, DistanceAndNearestPoint)
{
    const t_Segment s(t_Point2D(0, 0), t_Point2D(4, 0));
    struct Row
    {
        char const* name;
        t_Point2D p;
        double distance;
        t_Point2D nearest;
    };
    const Row rows[] = {
        {"level with the middle", {2, 3}, 3, {2, 0}},
        {"beyond the second end", {7, 4}, 5, {4, 0}},
        {"behind the first end", {-3, -4}, 5, {0, 0}},
        {"on the segment", {1, 0}, 0, {1, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts far from the expected points, so a call that left the output unwritten would fail
        // the check below.
        t_Point2D nearest(99, 99);
        EXPECT_DOUBLE_EQ(s.dist(row.p, nearest), row.distance);
        EXPECT_TRUE(isAt(nearest, row.nearest.x, row.nearest.y));
        EXPECT_DOUBLE_EQ(s.dist(row.p), row.distance);
    }
    // The ends coincide: the projection is the first end.
    const t_Segment point(t_Point2D(1, 1), t_Point2D(1, 1));
    EXPECT_TRUE(isAt(point.Projette(t_Point2D(4, 5)), 1, 1));
    EXPECT_DOUBLE_EQ(point.dist(t_Point2D(4, 5)), 5);
    EXPECT_TRUE(isAt(s.Projette(t_Point2D(9, 2)), 9, 0)); // the line, not the segment
}

TEST(Segment, ContainmentCollinearityAndEnds)
{
    const t_Segment s(t_Point2D(0, 0), t_Point2D(10, 0));
    // Both ends belong to the segment. The tolerance also bounds the overshoot: 0.001 past an end
    // is refused with 0.00001.
    EXPECT_TRUE(s.Contient_Point(t_Point2D(0, 0), 0.00001));
    EXPECT_TRUE(s.Contient_Point(t_Point2D(10, 0), 0.00001));
    EXPECT_TRUE(s.Contient_Point(t_Point2D(5, 0), 0.00001));
    EXPECT_FALSE(s.Contient_Point(t_Point2D(10.001, 0), 0.00001));
    EXPECT_FALSE(s.Contient_Point(t_Point2D(-0.001, 0), 0.00001));

    // Twice the area: 10 x 0.00009.
    EXPECT_TRUE(s.Point_Colineaire(t_Point2D(5, 0.00009), 0.001));
    EXPECT_FALSE(s.Point_Colineaire(t_Point2D(5, 0.00009), 0.0005));

    t_Segment m(t_Point2D(0, 0), t_Point2D(4, 0));
    // Comparing addresses proves that the result refers to the member itself; a copy with equal
    // coordinates would not pass.
    EXPECT_EQ(&m.Extremite_Proche(t_Point2D(2, 1)), &m.P1); // a tie goes to the first end
    EXPECT_EQ(&m.Extremite_Proche(t_Point2D(2.1, 1)), &m.P2);
    m.Extremite_Proche(t_Point2D(5, 0)) = t_Point2D(6, 0); // a reference into the segment
    EXPECT_TRUE(isAt(m.P2, 6, 0));

    // Ends 0.00005 apart count as degenerate, but 0.0001 is already long enough.
    EXPECT_TRUE(t_Segment(t_Point2D(0, 0), t_Point2D(0.00005, 0)).Degenere());
    EXPECT_FALSE(t_Segment(t_Point2D(0, 0), t_Point2D(0.0001, 0)).Degenere());
}

TEST(Segment, EqualityMovesAndScaling)
{
    const t_Segment s(t_Point2D(0, 0), t_Point2D(2, 0));
    EXPECT_TRUE(s == t_Segment(t_Point2D(0.00005, 0), t_Point2D(2, -0.00005)));
    EXPECT_FALSE(s == t_Segment(t_Point2D(2, 0), t_Point2D(0, 0))); // orientation counts

    t_Segment m = s;
    m += t_Point2D(1, 1);
    EXPECT_TRUE(isAt(m.P1, 1, 1));
    EXPECT_TRUE(isAt(m.P2, 3, 1));
    m.Permute_Points();
    EXPECT_TRUE(isAt(m.P1, 3, 1));
    // The centre (2, 1) stays put and the half length grows from 1 to 3, so P1 goes to x = 5 and
    // P2 to x = -1, keeping the swapped direction.
    m.Scale(3);
    EXPECT_TRUE(isAt(m.P1, 5, 1));
    EXPECT_TRUE(isAt(m.P2, -1, 1));
    m = m;
    EXPECT_TRUE(isAt(m.P1, 5, 1));
}

TEST(Segment, SlopeInterceptAndSideTests)
{
    struct Row
    {
        char const* name;
        t_Segment s;
        t_Point2D p;
        // Above and below are judged against the endless line, but right also needs the point's y
        // within the segment's height. At (5, 2.1) the line y = x passes overhead, so below holds,
        // while 2.1 exceeds the upper end at 2 and right fails.
        bool above;
        bool below;
        bool right;
    };
    const t_Segment montante(t_Point2D(0, 0), t_Point2D(2, 2));
    const t_Segment descendante(t_Point2D(0, 2), t_Point2D(2, 0));
    // An x difference of 0.000005 still counts as vertical: above and below both answer no, and
    // the slope and the intercept are infinite.
    const t_Segment verticale(t_Point2D(0, 0), t_Point2D(0.000005, 3));
    const t_Segment horizontale(t_Point2D(0, 1), t_Point2D(5, 1));
    const Row rows[] = {
        {"rising, left of it", montante, {0.5, 1}, true, false, false},
        {"rising, right of it", montante, {1.5, 1}, false, true, true},
        {"rising, level with the upper end", montante, {3, 2}, false, true, true},
        {"rising, level with the upper end, left", montante, {1, 2}, true, false, false},
        {"rising, 0.1 above the upper end", montante, {5, 2.1}, false, true, false},
        {"falling, right of it", descendante, {1.5, 1}, true, false, true},
        {"falling, left of it", descendante, {0.5, 1}, false, true, false},
        {"vertical, right", verticale, {1, 1}, false, false, true},
        {"vertical, left", verticale, {-1, 1}, false, false, false},
        {"horizontal", horizontale, {9, 1}, false, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.s.Point_Au_Dessus_Droite(row.p), row.above);
        EXPECT_EQ(row.s.Point_Au_Dessous_Droite(row.p), row.below);
        EXPECT_EQ(row.s.Point_A_Droite_Du_Segment(row.p), row.right);
    }
    EXPECT_EQ(verticale.Pente(), kInfini);
    EXPECT_EQ(verticale.Ordonnee(), kInfini);
    const t_Segment s(t_Point2D(1, 3), t_Point2D(3, 7));
    EXPECT_DOUBLE_EQ(s.Pente(), 2);
    // The intercept follows from the slope: 3 - 2 x 1 = 1.
    EXPECT_DOUBLE_EQ(s.Ordonnee(), 1);
    // Downward vertical segments count as vertical too.
    EXPECT_TRUE(t_Segment(t_Point2D(0, 3), t_Point2D(0, 0)).Point_A_Droite_Du_Segment(t_Point2D(1, 1)));
}

TEST(Segment, HalfLineAndLine)
{
    const t_Segment s(t_Point2D(0, 0), t_Point2D(2, 0));
    // The first end is kept and the second is placed 1000000 units from it along the direction,
    // whatever the segment's own length.
    const t_Segment demi = s.Demi_Droite();
    EXPECT_TRUE(isAt(demi.P1, 0, 0));
    EXPECT_TRUE(isAt(demi.P2, 1000000, 0));
    // From beyond the second end backwards to beyond the first, keeping the direction.
    const t_Segment droite = s.Droite();
    // Each end is measured from the opposite one: P1 lies 1000000 before the old P2, hence 2 -
    // 1000000, and P2 lies 1000000 after the old P1.
    EXPECT_TRUE(isAt(droite.P1, 2 - 1000000, 0));
    EXPECT_TRUE(isAt(droite.P2, 1000000, 0));

    // Ends that coincide point straight up.
    const t_Segment point(t_Point2D(1, 1), t_Point2D(1.00005, 1));
    EXPECT_TRUE(isAt(point.Demi_Droite().P2, 1, 1000001));
    EXPECT_TRUE(isAt(point.Droite().P1, 1.00005, 1 - 1000000));
    EXPECT_TRUE(isAt(point.Droite().P2, 1, 1000001));
}

TEST(Segment, MeasuresAcrossAndAlong)
{
    const t_Segment s(t_Point2D(0, 0), t_Point2D(4, 0));
    struct Row
    {
        char const* name;
        t_Point2D p;
        Couple_Mesure ortho;
        Couple_Mesure signee;
    };
    // Premier is the distance across and Second the position along. Behind the first end, the
    // unsigned form gives the distance to that end, 5 for (-3, 4), and 0 along; beyond the second
    // end it keeps counting, up to 6 here. The signed form keeps the true position, -3, and is
    // negative across on the left of the direction.
    const Row rows[] = {
        {"behind the first end", {-3, 4}, {5, 0}, {-4, -3}},
        {"beyond the second end", {6, -2}, {2, 6}, {2, 6}},
        {"above the middle", {2, 1}, {1, 2}, {-1, 2}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const Couple_Mesure ortho = s.Mesure_Ortho(row.p);
        EXPECT_DOUBLE_EQ(ortho.Premier, row.ortho.Premier);
        EXPECT_DOUBLE_EQ(ortho.Second, row.ortho.Second);
        const Couple_Mesure signee = s.Mesure_Ortho_Avec_Signe(row.p);
        EXPECT_DOUBLE_EQ(signee.Premier, row.signee.Premier);
        EXPECT_DOUBLE_EQ(signee.Second, row.signee.Second);
    }
    const t_Segment unite(t_Point2D(0, 0), t_Point2D(1, 0));
    EXPECT_TRUE(unite.Mesure_Ortho_Avec_Signe(t_Point2D(0, 1)) == Couple_Mesure(-1, 0));
    EXPECT_TRUE(unite.Mesure_Ortho_Avec_Signe(t_Point2D(0, -1)) == Couple_Mesure(1, 0));

    // Only ends that coincide exactly are refused.
    const t_Segment nul(t_Point2D(1, 1), t_Point2D(1, 1));
    EXPECT_EQ(thrownText<FatalError>([&] { nul.Mesure_Ortho(t_Point2D(0, 0)); }), "Measure fail.");
    EXPECT_EQ(thrownText<FatalError>([&] { nul.Mesure_Ortho_Avec_Signe(t_Point2D(0, 0)); }), "Measure fail.");
    // This segment is short enough for Degenere to call it degenerate, yet it still has a
    // direction to measure against.
    const t_Segment court(t_Point2D(0, 0), t_Point2D(0.00005, 0));
    EXPECT_NO_THROW(court.Mesure_Ortho(t_Point2D(1, 1)));
    EXPECT_NO_THROW(court.Mesure_Ortho_Avec_Signe(t_Point2D(1, 1)));
}

TEST(Segment, AnglesBetweenSegments)
{
    const t_Segment x(t_Point2D(5, 5), t_Point2D(6, 5));
    // Directions alone count, not positions: x starts at (5, 5) and the other segment at the
    // origin. Counter-clockwise is positive, and Angle_Segments below drops the sign.
    EXPECT_DOUBLE_EQ(angle_signe(x, t_Segment(t_Point2D(0, 0), t_Point2D(0, 2))), M_PI_2);
    EXPECT_DOUBLE_EQ(angle_signe(x, t_Segment(t_Point2D(0, 0), t_Point2D(0, -2))), -M_PI_2);
    EXPECT_DOUBLE_EQ(Angle_Segments(x, t_Segment(t_Point2D(0, 0), t_Point2D(0, -2))), M_PI_2);
    const t_Segment nul(t_Point2D(1, 1), t_Point2D(1, 1));
    EXPECT_THROW(angle_signe(x, nul), t_Exception_Numerique);
    EXPECT_THROW(Angle_Segments(nul, x), t_Exception_Numerique);
}

TEST(Measures, ConversionsAndExactEquality)
{
    // Widening a couple fills the third measure with 0; narrowing a triplet drops it.
    const Triplet_Mesure t(Couple_Mesure(1, 2));
    EXPECT_TRUE(t == Triplet_Mesure(1, 2, 0));
    EXPECT_TRUE(Couple_Mesure(Triplet_Mesure(4, 5, 6)) == Couple_Mesure(4, 5));
    // At 2, neighbouring doubles lie about 4.4e-16 apart, so adding 1e-15 really changes the
    // value. A much smaller step would round away and the two would compare equal.
    EXPECT_FALSE(Couple_Mesure(1, 2) == Couple_Mesure(1, 2 + 1e-15));
    EXPECT_FALSE(Triplet_Mesure(1, 2, 3) == Triplet_Mesure(1, 2, 3 + 1e-15));
    const double nan = std::nan("");
    // NaN differs from itself, so a measure holding one does not even equal an identical copy.
    EXPECT_FALSE(Couple_Mesure(nan, 0) == Couple_Mesure(nan, 0));
    EXPECT_FALSE(Triplet_Mesure(0, 0, nan) == Triplet_Mesure(0, 0, nan));
}

TEST(Triangle, CentrePointsAndRadii)
{
    const t_Triangle t(t_Point2D(0, 0), t_Point2D(3, 0), t_Point2D(0, 3));
    // Thirteen threes, not the exact third.
    EXPECT_TRUE(isAt(t.Center(), 0.9999999999999, 0.9999999999999, 1e-15));
    // The centre misses 1 by 1e-13, ten times this tolerance, so replacing the rounded factor with
    // an exact third would break the check.
    EXPECT_FALSE(isAt(t.Center(), 1, 1, 1e-14));

    Triplet_Reel poids;
    poids.Premier = 0.5;
    poids.Second = 0.25;
    poids.Troisieme = 0.25;
    // The weights apply to the vertices in order: x = 0.25 x 3 and y = 0.25 x 3, the first vertex
    // adding nothing at the origin.
    EXPECT_TRUE(isAt(t.Calc_Point2D(poids), 0.75, 0.75));
    // The inverse operation: 1.5 / 3 = 0.5 for the second vertex, 0.75 / 3 = 0.25 for the third,
    // and the first takes what is left of 1.
    const Triplet_Reel b = t.Coords_Bary(t_Point2D(1.5, 0.75));
    EXPECT_DOUBLE_EQ(b.Premier, 0.25);
    EXPECT_DOUBLE_EQ(b.Second, 0.5);
    EXPECT_DOUBLE_EQ(b.Troisieme, 0.25);
    // Vertices on one line span no area, so no weights can be solved for and the call throws.
    EXPECT_THROW(t_Triangle(t_Point2D(0, 0), t_Point2D(1, 1), t_Point2D(2, 2)).Coords_Bary(t_Point2D(0, 1)),
                 ExcPoint2D);

    const t_Triangle rectangle(t_Point2D(0, 0), t_Point2D(4, 0), t_Point2D(0, 3));
    // For this 3-4-5 right triangle the area 6 over the half perimeter 6 gives 1, and half the
    // hypotenuse gives 2.5.
    EXPECT_DOUBLE_EQ(rectangle.Rayon_Inscrit(), 1);
    EXPECT_DOUBLE_EQ(rectangle.Rayon_Circonscrit(), 2.5);
}

TEST(Triangle, ContainmentWidenedByTheProcessTolerance)
{
    // Must be created before the tolerance is set to 0 further down, since it puts back the value
    // it read at construction.
    ToleranceZeroUnRestoree restore;
    const t_Triangle t(t_Point2D(0, 0), t_Point2D(1, 0), t_Point2D(0, 1));
    struct Row
    {
        char const* name;
        t_Point2D p;
        bool inside;
    };
    const Row rows[] = {
        {"inside", {0.25, 0.25}, true},
        {"a vertex", {1, 0}, true},
        {"0.0005 below an edge", {0.5, -0.0005}, true},
        {"0.002 below an edge", {0.5, -0.002}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        Triplet_Reel coords;
        EXPECT_EQ(t.Contient_Point(row.p, coords), row.inside);
        // On this unit triangle the second weight equals x, so the point itself supplies the
        // expected value, even for the row that is refused.
        EXPECT_DOUBLE_EQ(coords.Second, row.p.x); // written either way
    }
    // With no widening, the point 0.0005 below the edge, accepted in the table, is now refused.
    Set_GeomToleranceIntervalleZeroUn(0.0);
    Triplet_Reel coords;
    EXPECT_FALSE(t.Contient_Point(t_Point2D(0.5, -0.0005), coords));

    // A flat triangle holds nothing and leaves the output alone.
    const t_Triangle plat(t_Point2D(0, 0), t_Point2D(1, 1), t_Point2D(2, 2));
    Triplet_Reel intact;
    // A marker value: finding 7 again after the call shows that the output was not touched.
    intact.Premier = 7;
    EXPECT_FALSE(plat.Contient_Point(t_Point2D(1, 1), intact));
    EXPECT_EQ(intact.Premier, 7);
}

TEST(Triangle, SegmentContainmentStopsAtTheFirstEndOutside)
{
    const t_Triangle t(t_Point2D(0, 0), t_Point2D(4, 0), t_Point2D(0, 4));
    ParamTri2D_Segment out;
    EXPECT_TRUE(t.Contient_Segment(t_Segment(t_Point2D(1, 1), t_Point2D(2, 1)), out));
    // The output holds the weights of each end. With a side of 4, x = 1 gives 0.25 and x = 2 gives
    // 0.5 on the second vertex.
    EXPECT_DOUBLE_EQ(out.Premier.Second, 0.25);
    EXPECT_DOUBLE_EQ(out.Second.Second, 0.5);

    ParamTri2D_Segment dehors;
    // The 7 survives because the first end, (5, 5), is outside and the weights of the second are
    // then not computed.
    dehors.Second.Premier = 7;
    EXPECT_FALSE(t.Contient_Segment(t_Segment(t_Point2D(5, 5), t_Point2D(1, 1)), dehors));
    EXPECT_EQ(dehors.Second.Premier, 7);
    EXPECT_FALSE(t.Contient_Segment(t_Segment(t_Point2D(1, 1), t_Point2D(5, 5)), dehors));
}

TEST(CoordAffine, FramesOnASegment)
{
    const t_CoordAffine f(t_Segment(t_Point2D(1, 1), t_Point2D(1, 4)), true);
    EXPECT_TRUE(isAt(f.O, 1, 1));
    EXPECT_TRUE(isAt(f.U, 0, 1));
    EXPECT_TRUE(isAt(f.V, -1, 0)); // counter-clockwise
    EXPECT_TRUE(isAt(f.W, 0, 0));
    EXPECT_TRUE(f.Orthogonal);
    // Seen from O, (0, 3) is offset by (-1, 2): 2 along U, which points up, and 1 along V, which
    // points left. Universelle undoes this as O + 2U + V.
    EXPECT_TRUE(isAt(f.Relative(t_Point2D(0, 3)), 2, 1));
    EXPECT_TRUE(isAt(f.Universelle(t_Point2D(2, 1)), 0, 3));

    // Ends equal within the point tolerance normalise to straight up; unnormalised
    // frames keep the short axis.
    const t_Segment court(t_Point2D(0, 0), t_Point2D(0.00005, 0));
    const t_CoordAffine normalise(court, true);
    EXPECT_TRUE(isAt(normalise.U, 0, 1));
    EXPECT_TRUE(isAt(normalise.V, -1, 0));
    const t_CoordAffine brut(court, false);
    EXPECT_TRUE(isAt(brut.U, 0.00005, 0));
    EXPECT_TRUE(isAt(brut.V, 0, 0.00005));
    // Axes shorter than 0.00001 give the coordinate 0.
    const t_CoordAffine minuscule(t_Segment(t_Point2D(0, 0), t_Point2D(0.000005, 0)), false);
    EXPECT_TRUE(isAt(minuscule.Relative(t_Point2D(1, 1)), 0, 0));

    // Coordinates of an orthogonal frame come back in single precision.
    const t_CoordAffine tiers(t_Segment(t_Point2D(0, 0), t_Point2D(3, 0)), false);
    EXPECT_EQ(tiers.Relative(t_Point2D(1, 0)).x, static_cast<double>(1.0f / 3.0f));

    // Exactly equal ends cannot be normalised and throw, unlike the nearly equal ends above, which
    // fall back to straight up.
    EXPECT_EQ(thrownText<FatalError>([] { t_CoordAffine(t_Segment(t_Point2D(2, 2), t_Point2D(2, 2)), true); }),
              "Initialization failed.");
    EXPECT_NO_THROW(t_CoordAffine(t_Segment(t_Point2D(2, 2), t_Point2D(2.00005, 2)), false));
}

TEST(CoordAffine, FramesFromTwoAxes)
{
    struct Row
    {
        char const* name;
        t_Point2D u;
        t_Point2D v;
        t_Point2D U;
        t_Point2D V;
        // W is the vector whose dot product with U is 1 and with V is 0, which is how it picks out
        // the first coordinate. For U = (2, 0) it is (0.5, 0); for the skew axes, (1, -1) gives 1
        // with (1, 0) and 0 with (1, 1).
        t_Point2D W;
        bool orthogonal;
    };
    const Row rows[] = {
        {"parallel axes: the second turns clockwise", {2, 0}, {2, 0}, {2, 0}, {0, -2}, {0.5, 0}, true},
        {"null first axis: the second turned clockwise", {0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 0}, true},
        {"null second axis", {0, 3}, {0.00005, 0}, {0, 3}, {3, 0}, {0, 1.0 / 3.0}, true},
        {"skew axes", {1, 0}, {1, 1}, {1, 0}, {1, 1}, {1, -1}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        const t_CoordAffine f(t_Point2D(5, 5), row.u, row.v);
        EXPECT_TRUE(isAt(f.O, 5, 5));
        EXPECT_TRUE(isAt(f.U, row.U.x, row.U.y));
        EXPECT_TRUE(isAt(f.V, row.V.x, row.V.y));
        EXPECT_TRUE(isAt(f.W, row.W.x, row.W.y));
        EXPECT_EQ(f.Orthogonal, row.orthogonal);
    }
    const t_CoordAffine oblique(t_Point2D(0, 0), t_Point2D(1, 0), t_Point2D(1, 1));
    // The second coordinate is a parameter along V, in single precision.
    EXPECT_TRUE(isAt(oblique.Relative(t_Point2D(2, 1)), 1, 1, 1e-6));
    EXPECT_TRUE(isAt(oblique.Universelle(t_Point2D(1, 1)), 2, 1));

    // A single null axis is rebuilt from the other, but with both null within tolerance no
    // direction is left and the constructor throws.
    EXPECT_EQ(thrownText<FatalError>([] { t_CoordAffine(t_Point2D(1, 1), t_Point2D(0, 0), t_Point2D(0.00005, 0)); }),
              "Invalid point.");
}

TEST(CoordAffine, RelativePositionKeepsDistancesOrProportions)
{
    const t_Segment depuis(t_Point2D(0, 0), t_Point2D(2, 0));
    const t_Segment vers(t_Point2D(0, 0), t_Point2D(0, 4));
    // The point sits 1 along depuis and 1 to its left. On vers, which points up, that becomes y =
    // 1 and x = -1.
    EXPECT_TRUE(isAt(Position_Relative(t_Point2D(1, 1), depuis, vers, false), -1, 1));
    // With proportions kept, both offsets grow by the ratio of the lengths, 4 / 2 = 2, giving (-2,
    // 2).
    EXPECT_TRUE(isAt(Position_Relative(t_Point2D(1, 1), depuis, vers, true), -2, 2));
    const t_Segment nul(t_Point2D(3, 3), t_Point2D(3, 3));
    EXPECT_EQ(thrownText<FatalError>([&] { Position_Relative(t_Point2D(1, 1), depuis, nul, true); }),
              "Initialization failed.");
    EXPECT_EQ(thrownText<FatalError>([&] { Position_Relative(t_Point2D(1, 1), nul, vers, false); }),
              "Initialization failed.");
}

} // namespace
