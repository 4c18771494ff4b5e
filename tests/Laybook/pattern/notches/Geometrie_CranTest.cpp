// The plane geometry of notches: edge and mean normals in both windings, the mouth
// points of a notch on a contour given as its edges, V and U notch bottoms, and slit
// or T notches. Most cases stand on a straight contour through the notch point
// (0, 0) between (-10, 0) and (10, 0), the piece lying above it (anticlockwise).

#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Segment.h"
#include "Laybook/pattern/notches/Notch.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using KivTest::expectThrow;

namespace {

// The cases run from the normal of one edge, through the mean normal and the mouth, to whole
// notches, each table holding coordinates worked out by hand. Outputs are often loaded with a
// value such as (99, 99) first, so a function that writes nothing cannot pass. Geometry without an
// answer gives false or a FatalError, depending on the function, and a missing mandatory pointer
// gives an AssertionError. Winding and the inner or outer choice each turn a normal round, so many
// rows differ only in sign.
constexpr e_Sens_Horaire_Gabarit k_Horaire = e_Gabarit_Sens_Horaire;
constexpr e_Sens_Horaire_Gabarit k_Anti = e_Gabarit_Sens_Anti_Horaire;

::testing::AssertionResult near(t_Point2D const& actual, t_Point2D const& expected, double tolerance = 0.0001)
{
    // The tolerance applies to each coordinate apart and is strict. The default 0.0001 lets a
    // table write 0.7071 for half the square root of 2, and a NaN fails because its comparisons
    // are false.
    if (std::abs(actual.x - expected.x) < tolerance && std::abs(actual.y - expected.y) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") instead of (" << expected.x
                                         << ", " << expected.y << ")";
}

// Edges in order through the given corners, closed back to the first.
std::vector<t_Segment> closedContour(std::vector<t_Point2D> const& coins)
{
    std::vector<t_Segment> contour;
    // The modulo makes the last edge end on the first corner, so n corners give n edges. An empty
    // list never enters the loop and gives an empty contour.
    for (std::size_t i = 0; i < coins.size(); ++i)
        contour.emplace_back(coins[i], coins[(i + 1) % coins.size()]);
    return contour;
}

// The straight bottom edge from (-20, 0) to (20, 0) with vertices every 10, under a
// 10 high piece walked anticlockwise.
std::vector<t_Segment> straightContour()
{
    // The vertices at -10, 0 and 10 are exactly k_Prev, k_Point and k_Next: the mouth search needs
    // edges running from the notch point to its neighbours.
    return closedContour({{-20, 0}, {-10, 0}, {0, 0}, {10, 0}, {20, 0}, {20, 10}, {-20, 10}});
}

t_Point2D const k_Point(0, 0);
t_Point2D const k_Prev(-10, 0);
t_Point2D const k_Next(10, 0);

// The sign of the depth chooses the side, positive inwards and negative outwards when the normal
// is followed. The bottom width is used by the U cases and is 0 in the V cases; selon_point makes
// the notch follow the point's own direction instead of the normal.
t_Notch notchOf(float profondeur, float largeur, float fond, bool selon_point = false)
{
    t_Notch n;
    n.Profondeur = profondeur;
    n.Largeur = largeur;
    n.Largeur_Fond = fond;
    n.Selon_Direction_Point = selon_point;
    return n;
}

// A notch point (its class is not copied) at a place with a notch direction.
struct NotchPoint
{
    // The default direction (0, 0) suits notches that follow the normal. The casts are there
    // because the point stores its direction as floats.
    explicit NotchPoint(t_Point2D const& position, t_Point2D const& direction = t_Point2D(0, 0))
    {
        point.x = position.x;
        point.y = position.y;
        point.Direction_Notch_X = float(direction.x);
        point.Direction_Notch_Y = float(direction.y);
    }
    t_Point_Caract point;
};

} // namespace

TEST(NotchNormals, EdgeNormalsInBothWindings)
{
    struct Row
    {
        char const* name;
        bool inner;
        e_Sens_Horaire_Gabarit winding;
        t_Point2D expected;
    };
    // For the edge (0, 0) to (1, 0) walked anticlockwise the piece lies to the left, so the inner
    // normal is (0, 1); changing either the side or the winding negates it, and changing both
    // restores it.
    for (Row const& row :
         {Row{"inner, anticlockwise", true, k_Anti, {0, 1}}, Row{"outer, anticlockwise", false, k_Anti, {0, -1}},
          Row{"inner, clockwise", true, k_Horaire, {0, -1}}, Row{"outer, clockwise", false, k_Horaire, {0, 1}},
          Row{"any other winding reads as anticlockwise", true, e_Sens_Horaire_Gabarit(7), {0, 1}}}) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(near(Calculer_Normale_Segment(row.inner, row.winding, {0, 0}, {1, 0}), row.expected));
        // The normal is unit whatever the edge's length.
        EXPECT_TRUE(near(Calculer_Normale_Segment(row.inner, row.winding, {0, 0}, {7, 0}), row.expected));
    }
    // An edge 0.000005 long counts as having no direction, and the function throws rather than
    // return a normal.
    expectThrow<KivSystem::FatalError>(
        [] {
            Calculer_Normale_Segment(true, k_Anti, {1, 1}, {1.000005, 1});
        },
        "Unexpected error.");
}

TEST(NotchNormals, NormalBetweenTwoContourNeighbours)
{
    std::unique_ptr<t_Point_KIV> p(Nouveau_Vecteur_Objet());
    std::unique_ptr<t_Point_KIV> q(Nouveau_Vecteur_Objet());
    std::unique_ptr<t_Point_KIV> sortie(Nouveau_Vecteur_Objet());
    std::unique_ptr<t_Point_KIV> stranger(Nouveau_Vecteur_Objet());
    *p = t_Point2D(0, 0);
    *q = t_Point2D(2, 0);
    *stranger = t_Point2D(5, 5);
    // Both links are set by hand, making p and q neighbours without an outline around them.
    p->Vecteur_Suivant = q.get();
    q->Vecteur_Precedent = p.get();

    // Whichever is given first, the edge runs from p to its successor q.
    for (bool swap : {false, true}) {
        *sortie = t_Point2D(9, 9);
        // Taken in argument order, the swapped call would run from q to p and give (0, -1).
        // Getting (0, 1) both times shows that the links decide the direction.
        Normale_2_Interieure_Exterieure(true, k_Anti, swap ? q.get() : p.get(), swap ? p.get() : q.get(), sortie.get());
        EXPECT_TRUE(near(*sortie, {0, 1})) << swap;
    }
    // The stranger is linked to neither vector, so no edge joins it to p.
    expectThrow<KivSystem::FatalError>(
        [&] { Normale_2_Interieure_Exterieure(true, k_Anti, p.get(), stranger.get(), sortie.get()); },
        "Unexpected error.");
    *stranger = t_Point2D(0, 0);
    // Now the stranger stands exactly on p, and is still refused: sharing a position does not make
    // two vectors neighbours.
    expectThrow<KivSystem::FatalError>(
        [&] { Normale_2_Interieure_Exterieure(true, k_Anti, p.get(), stranger.get(), sortie.get()); },
        "Unexpected error.");
    for (int absent = 0; absent < 3; ++absent) {
        // Rebuilt on each round, so that exactly one of the three pointers is null at a time.
        t_Point_KIV* args[3] = {p.get(), q.get(), sortie.get()};
        args[absent] = nullptr;
        expectThrow<KivSystem::AssertionError>(
            [&] { Normale_2_Interieure_Exterieure(true, k_Anti, args[0], args[1], args[2]); }, "Invalid Operation");
    }
    // The links are cut before the owners destroy the vectors, so neither goes while still tied to
    // the other.
    p->Vecteur_Suivant = nullptr;
    q->Vecteur_Precedent = nullptr;
}

TEST(NotchNormals, MeanNormalAtAPoint)
{
    struct Row
    {
        char const* name;
        bool inner;
        e_Sens_Horaire_Gabarit winding;
        t_Point2D point;
        t_Point2D prev;
        t_Point2D next;
        bool result;
        t_Point2D expected;
    };
    // At the square's corner the edge normals (0, 1) and (-1, 0) add up to (-1, 1), which has unit
    // form (-0.7071, 0.7071). At the spike they are (0, 1) and (0, -1) and cancel, so the
    // direction from the neighbours to the point serves instead, with its sign set by side and
    // winding. An unknown winding acts there like clockwise, unlike in the edge normal table.
    Row const rows[] = {
        {"corner of an anticlockwise square", true, k_Anti, {1, 0}, {0, 0}, {1, 1}, true, {-0.7071, 0.7071}},
        {"straight contour", true, k_Anti, {0, 0}, {-10, 0}, {10, 0}, true, {0, 1}},
        {"on the previous point: the next edge alone", true, k_Anti, {0, 0}, {0.000005, 0}, {0, 3}, true, {-1, 0}},
        {"on the next point: the previous edge alone", true, k_Anti, {0, 0}, {-3, 0}, {0, 0.000005}, true, {0, 1}},
        {"on both neighbours", true, k_Anti, {2, 2}, {2, 2}, {2.000001, 2}, false, {0, 0}},
        // The normals cancel at a spike; the point itself says which side is in.
        {"spike, inner, anticlockwise", true, k_Anti, {1, 0}, {0, 0}, {0, 0}, true, {1, 0}},
        {"spike, outer, anticlockwise", false, k_Anti, {1, 0}, {0, 0}, {0, 0}, true, {-1, 0}},
        {"spike, inner, clockwise", true, k_Horaire, {1, 0}, {0, 0}, {0, 0}, true, {-1, 0}},
        {"spike, outer, clockwise", false, k_Horaire, {1, 0}, {0, 0}, {0, 0}, true, {1, 0}},
        {"spike, another winding value", true, e_Sens_Horaire_Gabarit(3), {1, 0}, {0, 0}, {0, 0}, true, {-1, 0}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D sortie(9, 9);
        EXPECT_EQ(Calculer_Moyenne_Des_Normales(row.inner, row.winding, row.point, row.prev, row.next, &sortie),
                  row.result);
        // Checked on failing rows too: with the point on both neighbours the function returns
        // false and still overwrites (9, 9) with (0, 0).
        EXPECT_TRUE(near(sortie, row.expected));
    }
    expectThrow<KivSystem::AssertionError>(
        [] { Calculer_Moyenne_Des_Normales(true, k_Anti, k_Point, k_Prev, k_Next, nullptr); }, "Invalid Operation");
}

TEST(NotchMouth, PointsWhereTheSidesMeetTheContour)
{
    struct Row
    {
        char const* name;
        std::vector<t_Segment> contour;
        float width;
        bool result;
        t_Point2D prev;
        t_Point2D next;
        // The contour vertices the mouth swallows, those of the previous side first.
        std::vector<t_Point2D> removed;
    };
    // The width is shared equally: 24 gives 12 on each side, past the vertices at -10 and 10, so
    // both are reported as removed. In the last row the bottom edge runs from (-10, 0) to (10, 0)
    // without a vertex at the notch point, so the search has no edge to start from.
    std::vector<Row> const rows{
        {"within the neighbouring edges", straightContour(), 2, true, {-1, 0}, {1, 0}, {}},
        // Half of 24 reaches past both neighbours: each walk passes one vertex.
        {"past the neighbouring vertices", straightContour(), 24, true, {-12, 0}, {12, 0}, {{-10, 0}, {10, 0}}},
        {"no edge from the point to its neighbour",
         closedContour({{-10, 0}, {10, 0}, {10, 10}, {-10, 10}}),
         2,
         false,
         {},
         {},
         {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D prev(99, 99);
        t_Point2D next(99, 99);
        std::vector<t_Point2D> removed;
        EXPECT_EQ(Calculer_Vecteurs_Adjacent_Notch(k_Point, k_Prev, k_Next, {0, 1}, row.width, row.contour, &prev,
                                                   &next, &removed),
                  row.result);
        // The outputs carry no promise when the search fails, so they are not looked at.
        if (!row.result)
            continue;
        EXPECT_TRUE(near(prev, row.prev));
        EXPECT_TRUE(near(next, row.next));
        // An ASSERT, because the loop below indexes both lists by the same counter.
        ASSERT_EQ(removed.size(), row.removed.size());
        for (std::size_t i = 0; i < removed.size(); ++i)
            EXPECT_TRUE(near(removed[i], row.removed[i])) << i;
    }

    // Point and neighbours must all differ.
    t_Point2D a;
    t_Point2D b;
    // Here the point coincides with its previous neighbour; in the next call the two neighbours
    // coincide with each other.
    EXPECT_FALSE(
        Calculer_Vecteurs_Adjacent_Notch(k_Point, k_Point, k_Next, {0, 1}, 2, straightContour(), &a, &b, nullptr));
    EXPECT_FALSE(
        Calculer_Vecteurs_Adjacent_Notch(k_Point, k_Next, k_Next, {0, 1}, 2, straightContour(), &a, &b, nullptr));
    expectThrow<KivSystem::AssertionError>(
        [&] {
            // The null that matters is the next mouth point. The list of removed vertices, also
            // null here, is optional, as the V and U cases succeed without it.
            Calculer_Vecteurs_Adjacent_Notch(k_Point, k_Prev, k_Next, {0, 1}, 2, straightContour(), &a, nullptr,
                                             nullptr);
        },
        "Invalid Operation");
    expectThrow<KivSystem::AssertionError>(
        [&] {
            Obtenir_Vecteur_Selon_Distance(k_Point, k_Next, {0, 1}, straightContour(), 1, nullptr, nullptr);
        },
        "Invalid Operation");
    // A neighbour straight along the direction has no side to measure from.
    EXPECT_FALSE(Obtenir_Vecteur_Selon_Distance(k_Point, {0, 5}, {0, 1}, straightContour(), 1, nullptr, &a));
}

// An edge parallel to the search line that passes through (0, 0): the lines do not
// cross, and the untouched crossing point (0, 0) must not count as found on it.
TEST(NotchMouth, AParallelEdgeThroughTheOriginIsSteppedOver)
{
    // From (-4, 0) towards (0, -2), 6 units across the direction (0, 1), the search line is x = 2.
    // The first edge ends at x = 0, the second is the parallel one along x = 0, and the third,
    // from (0, 2) to (6, 2), meets the line at (2, 2).
    std::vector<t_Segment> const contour = closedContour({{-4, 0}, {0, -2}, {0, 2}, {6, 2}, {6, 8}, {-4, 8}});
    t_Point2D bouche(99, 99);
    std::vector<t_Point2D> removed;
    ASSERT_TRUE(Obtenir_Vecteur_Selon_Distance({-4, 0}, {0, -2}, {0, 1}, contour, 6, &removed, &bouche));
    EXPECT_TRUE(near(bouche, {2, 2}));
    // Both ends of the parallel edge were passed on the way, so both must be reported, in walking
    // order.
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_TRUE(near(removed[0], {0, -2}));
    EXPECT_TRUE(near(removed[1], {0, 2}));
}

TEST(NotchShapes, VNotch)
{
    struct Row
    {
        char const* name;
        t_Notch notch;
        t_Point2D direction;
        bool result;
        t_Point2D tip;
    };
    // The mouth is 1 either side of the point for a width of 2, and the tip stands at the depth.
    // The point's direction (0, 5) gives its bearing but not its length: the tip is at 3, not 5. A
    // depth of 0.000005 counts as zero and makes no notch.
    Row const rows[] = {
        {"depth 3 along the inner normal", notchOf(3, 2, 0), {0, 0}, true, {0, 3}},
        {"negative depth along the outer normal", notchOf(-3, 2, 0), {0, 0}, true, {0, -3}},
        {"along the point's direction", notchOf(3, 2, 0, true), {0, 5}, true, {0, 3}},
        {"negative depth reverses the point's direction", notchOf(-3, 2, 0, true), {0, 5}, true, {0, -3}},
        {"depth zero within the tolerance", notchOf(0.000005f, 2, 0), {0, 0}, false, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D prev;
        t_Point2D next;
        t_Point2D tip(99, 99);
        // The temporary NotchPoint lives until the end of the whole expression, so the reference
        // to its point stays valid throughout the call.
        EXPECT_EQ(Calculer_V_Notch(NotchPoint(k_Point, row.direction).point, k_Prev, k_Next, row.notch, k_Anti,
                                   straightContour(), &prev, &next, &tip, nullptr),
                  row.result);
        // Tip and mouth mean something only when a notch was made; the zero depth row stops at the
        // returned false.
        if (row.result) {
            EXPECT_TRUE(near(prev, {-1, 0}));
            EXPECT_TRUE(near(next, {1, 0}));
            EXPECT_TRUE(near(tip, row.tip));
        }
    }
    t_Point2D a;
    t_Point2D b;
    // The triangle has no vertex at (0, 0), so the mouth cannot be found and the failure is passed
    // on as false. One variable can serve two outputs because neither is read.
    EXPECT_FALSE(Calculer_V_Notch(NotchPoint(k_Point).point, k_Prev, k_Next, notchOf(3, 2, 0), k_Anti,
                                  closedContour({{-10, 0}, {10, 0}, {10, 10}}), &a, &b, &a, nullptr))
        << "the contour lacks the point's edges";
    // A mouth of width 0 has both its points on the notch point: no line to project on.
    expectThrow<KivSystem::FatalError>(
        [&] {
            Calculer_V_Notch(NotchPoint(k_Point).point, k_Prev, k_Next, notchOf(3, 0, 0), k_Anti, straightContour(), &a,
                             &b, &a, nullptr);
        },
        "Projection error.");
    expectThrow<KivSystem::AssertionError>(
        [&] {
            // The tip is mandatory; the null list after it is not what triggers the assertion.
            Calculer_V_Notch(NotchPoint(k_Point).point, k_Prev, k_Next, notchOf(3, 2, 0), k_Anti, straightContour(), &a,
                             &b, nullptr, nullptr);
        },
        "Invalid Operation");
}

TEST(NotchShapes, UNotch)
{
    struct Row
    {
        char const* name;
        t_Notch notch;
        t_Point2D direction;
        t_Point2D bottomPrev;
        t_Point2D bottomNext;
    };
    // The bottom is centred on the direction followed: a width of 1 gives half a unit either side,
    // at the depth of the notch, and a negative depth puts it outside the piece.
    Row const rows[] = {
        {"depth 3, mouth 2, bottom 1", notchOf(3, 2, 1), {0, 0}, {-0.5, 3}, {0.5, 3}},
        {"outwards", notchOf(-3, 2, 1), {0, 0}, {-0.5, -3}, {0.5, -3}},
        // Along the tilted direction the mouth points lie 1.41 from the point, deeper
        // than the notch: the mean normal takes over.
        {"a mouth deeper than the notch falls back on the mean normal",
         notchOf(1, 2, 1, true),
         {1, 1},
         {-0.5, 1},
         {0.5, 1}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        t_Point2D prev;
        t_Point2D next;
        t_Point2D bottomPrev(99, 99);
        t_Point2D bottomNext(99, 99);
        // An ASSERT, since the four points below have no meaning if no notch was made.
        ASSERT_TRUE(Calculer_U_Notch(NotchPoint(k_Point, row.direction).point, k_Prev, k_Next, row.notch, k_Anti,
                                     straightContour(), &prev, &next, &bottomPrev, &bottomNext, nullptr));
        // This holds for the fallback row too. Sides parallel to (1, 1) would meet the contour at
        // -1.41 and 1.41, so finding -1 and 1 shows that the mouth, and not just the bottom, was
        // taken again along the normal.
        EXPECT_TRUE(near(prev, {-1, 0}));
        EXPECT_TRUE(near(next, {1, 0}));
        EXPECT_TRUE(near(bottomPrev, row.bottomPrev));
        EXPECT_TRUE(near(bottomNext, row.bottomNext));
    }
    t_Point2D a;
    // As for the V notch, a contour without the point's edges gives false. The outputs are not
    // read, so one variable stands in for all four.
    EXPECT_FALSE(Calculer_U_Notch(NotchPoint(k_Point).point, k_Prev, k_Next, notchOf(3, 2, 1), k_Anti,
                                  closedContour({{-10, 0}, {10, 0}, {10, 10}}), &a, &a, &a, &a, nullptr));
    expectThrow<KivSystem::AssertionError>(
        [&] {
            // Only the second bottom point is missing among the mandatory outputs, and that is
            // enough to assert.
            Calculer_U_Notch(NotchPoint(k_Point).point, k_Prev, k_Next, notchOf(3, 2, 1), k_Anti, straightContour(), &a,
                             &a, &a, nullptr, nullptr);
        },
        "Invalid Operation");
}

TEST(NotchShapes, OrientationOfANotchPoint)
{
    NotchPoint notch(k_Point);
    t_Point_Caract& point = notch.point;
    // The orientation is the inner normal, written into the point's own direction fields.
    Calculer_Orientation_Cran(k_Anti, &point, k_Prev, k_Next);
    EXPECT_TRUE(near({point.Direction_Notch_X, point.Direction_Notch_Y}, {0, 1}));
    // The same point is used again: the call replaces the direction left by the one before.
    Calculer_Orientation_Cran(k_Horaire, &point, k_Prev, k_Next);
    EXPECT_TRUE(near({point.Direction_Notch_X, point.Direction_Notch_Y}, {0, -1}));
    // No normal where the point sits on both neighbours.
    Calculer_Orientation_Cran(k_Anti, &point, k_Point, k_Point);
    // The fallback is (1, 0). It differs from the (0, -1) of the previous call, so the fields were
    // written and not merely left alone.
    EXPECT_EQ(point.Direction_Notch_X, 1.0f);
    EXPECT_EQ(point.Direction_Notch_Y, 0.0f);
    expectThrow<KivSystem::AssertionError>([] { Calculer_Orientation_Cran(k_Anti, nullptr, k_Prev, k_Next); },
                                           "Invalid Operation");
}

TEST(NotchShapes, SlitAndTNotches)
{
    struct Row
    {
        char const* name;
        float width;
        t_Point2D direction;
        t_Point2D expectedDirection;
        // The expected Valeur_Notch: the width for a T notch, 0 for a slit.
        float value;
    };
    // The depth is 3 throughout and becomes the length of the stored direction: the normal (0, 1)
    // gives (0, 3) and the given direction (1, 0) gives (3, 0). The null direction asks for the
    // inner normal.
    Row const rows[] = {
        {"slit along the inner normal", 0, t_Point2D::Point2D_Nul, {0, 3}, 0},
        {"T notch along the inner normal", 2, t_Point2D::Point2D_Nul, {0, 3}, 2},
        {"width zero within the tolerance is a slit", 0.000005f, t_Point2D::Point2D_Nul, {0, 3}, 0},
        {"along a given direction", 0, {1, 0}, {3, 0}, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        NotchPoint notch(k_Point);
        t_Point_Caract& point = notch.point;
        Calculer_Slit_Ou_T_Notch(&point, k_Prev, k_Next, k_Anti, 3, row.width, row.direction);
        // Slits and T notches get the same characteristic; Valeur_Notch is what tells them apart.
        EXPECT_EQ(point.Caracteristique, 10);
        EXPECT_TRUE(near({point.Direction_Notch_X, point.Direction_Notch_Y}, row.expectedDirection));
        // For a width of 0.000005 this is exactly 0, although Inside_Notch.Reel_3 below keeps the
        // width as it was given.
        EXPECT_EQ(point.Valeur_Notch, row.value);
        EXPECT_EQ(point.Inside_Notch.Reel_1, 3.0);
        // Widening the float to double is exact, so equality can be asked for even at 0.000005f,
        // which is not the same number as the double literal 0.000005.
        EXPECT_EQ(point.Inside_Notch.Reel_3, double(row.width));
    }
    // The short form takes the null direction.
    NotchPoint notch(k_Point);
    t_Point_Caract& point = notch.point;
    // Depth 2 and width 0: a slit along the inner normal, hence the direction (0, 2).
    Calculer_Slit_Ou_T_Notch(&point, k_Prev, k_Next, k_Anti, 2, 0);
    EXPECT_TRUE(near({point.Direction_Notch_X, point.Direction_Notch_Y}, {0, 2}));
    expectThrow<KivSystem::AssertionError>([] { Calculer_Slit_Ou_T_Notch(nullptr, k_Prev, k_Next, k_Anti, 3, 0); },
                                           "Invalid Operation");
}
