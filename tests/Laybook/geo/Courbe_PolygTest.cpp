// The polyline as a curve: construction and its counts, the two caches, edits,
// walking by length and parameter, tangents, parameters of points, the points
// between two parameters, angles, and what it refuses.

#include "Laybook/geo/Courbe_Polyg.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using CourbeTest::isAt;
using CourbeTest::sameVertices;
using CourbeTest::triangle345;
using CourbeTest::values;
using CourbeTest::vertices;
using CourbeTest::kInvalide;
using CourbeTest::kInattendue;
using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

// Ordered comparisons with NaN are false, so a range check that only asks "below the start or past
// the end?" would let it through. The refusal tests below pass it as a length and as a parameter.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
using KivTest::kInfini;
using KivTest::kPi;

// A polyline's whole state, to show that a refused operation changed nothing.
struct Etat
{
    // Reads the fields directly: Longueur() and Get_Rect_Englobant() would refresh the caches and
    // clear the very flags being recorded. Everything is taken by value, so the snapshot outlives
    // later changes to c.
    explicit Etat(t_Courbe_Polyg const& c)
        : Points(vertices(c)), Segments(c.Nombre_Segments), Sommets(c.Nombre_Points), Ouverte(c.Ouverte),
          Longueur_Perimee(c.Longueur_Perimee), Rect_Perime(c.Rect_Perime)
    {
    }

    bool operator==(Etat const& o) const
    {
        // Covers vertices, counts, the open flag and both cache flags. The remembered length and
        // box themselves are not compared, so two equal states may still hold different stale
        // values.
        return sameVertices(Points, o.Points) && Segments == o.Segments && Sommets == o.Sommets
               && Ouverte == o.Ouverte && Longueur_Perimee == o.Longueur_Perimee && Rect_Perime == o.Rect_Perime;
    }

    std::vector<t_Point2D> Points;
    // Signed on purpose of the count's range: an open polyline without vertices has -1 segments.
    short Segments;
    short Sommets;
    bool Ouverte;
    bool Longueur_Perimee;
    bool Rect_Perime;
};

// Vertices sit one unit apart on the x axis, so the last of n is at x = n - 1: ligneDe(30000) ends
// at (29999, 0). With n = 0 the result is empty.
QVector<t_Point2D> ligneDe(int n)
{
    QVector<t_Point2D> points;
    for (int i = 0; i < n; ++i)
        points.append(t_Point2D(i, 0));
    return points;
}

// Segments follow from vertices and the open flag: an open polyline has one fewer segment than
// vertices, a closed one has as many. That is why no vertices gives -1 when open and 0 when
// closed, and a single open vertex gives 0.
TEST(Courbe_Polyg, ConstructorsCountsAndFreshCaches)
{
    t_NIntListe<t_Point2D> liste;
    liste.Ajouter_Fin(t_Point2D(1, 2));
    liste.Ajouter_Fin(t_Point2D(3, 4));
    liste.Ajouter_Fin(t_Point2D(5, 6));
    t_Segment segment(t_Point2D(1, 1), t_Point2D(2, 3));

    struct Row
    {
        char const* name;
        t_Courbe_Polyg courbe;
        std::vector<t_Point2D> points;
        // Counted as vertices minus one when open, so -1 is a legitimate value here and not an
        // error mark.
        short segments;
        bool ouverte;
    };
    const Row rows[] = {
        {"default", t_Courbe_Polyg(), {}, -1, true},
        {"zero closed", t_Courbe_Polyg(0, Courbe_Fermee), {}, 0, false},
        {"three open at origin", t_Courbe_Polyg(3, Courbe_Ouverte), {{0, 0}, {0, 0}, {0, 0}}, 2, true},
        {"three closed at origin", t_Courbe_Polyg(3, Courbe_Fermee), {{0, 0}, {0, 0}, {0, 0}}, 3, false},
        {"vector open", triangle345(true), {{0, 0}, {3, 0}, {3, 4}}, 2, true},
        {"vector closed", triangle345(false), {{0, 0}, {3, 0}, {3, 4}}, 3, false},
        {"empty vector open", t_Courbe_Polyg(QVector<t_Point2D>(), true), {}, -1, true},
        {"list open", t_Courbe_Polyg(liste, true), {{1, 2}, {3, 4}, {5, 6}}, 2, true},
        {"list closed", t_Courbe_Polyg(liste, false), {{1, 2}, {3, 4}, {5, 6}}, 3, false},
        {"empty list", t_Courbe_Polyg(t_NIntListe<t_Point2D>(), false), {}, 0, false},
        {"two points", t_Courbe_Polyg(t_Point2D(1, 1), t_Point2D(2, 3)), {{1, 1}, {2, 3}}, 1, true},
        {"segment", t_Courbe_Polyg(segment), {{1, 1}, {2, 3}}, 1, true},
        {"one point", t_Courbe_Polyg(t_Point2D(7, 8)), {{7, 8}}, 0, true},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(sameVertices(vertices(r.courbe), r.points));
        EXPECT_EQ(r.courbe.Nombre_Points, short(r.points.size()));
        EXPECT_EQ(r.courbe.Nombre_Segments, r.segments);
        EXPECT_EQ(r.courbe.Ouverte, r.ouverte);
        // Flagged, with an empty box of zero bounds and a zero length.
        EXPECT_TRUE(r.courbe.Longueur_Perimee);
        EXPECT_TRUE(r.courbe.Rect_Perime);
        EXPECT_TRUE(r.courbe.Rect_Memo.Vide);
        EXPECT_EQ(r.courbe.Rect_Memo.Gauche, 0.0);
        EXPECT_EQ(r.courbe.Rect_Memo.Haut, 0.0);
        EXPECT_EQ(r.courbe.Longueur_Memo, 0.0);
    }
    // The length must come out as 0 for segment counts of -1 and 0 alike; a loop that treated -1
    // as a large unsigned number would run off the vertices.
    EXPECT_EQ(t_Courbe_Polyg().Longueur(), 0.0);
    EXPECT_EQ(t_Courbe_Polyg(t_Point2D(7, 8)).Longueur(), 0.0);
}

TEST(Courbe_Polyg, CopiesTakeTheCachesAndTheirFlags)
{
    // The open 3-4-5 triangle measures 3 + 4 = 7. Asking for the length fills that cache alone, so
    // the copy made next has a valid length and a box still flagged as stale.
    t_Courbe_Polyg source = triangle345(true);
    EXPECT_EQ(source.Longueur(), 7.0);
    t_Courbe_Polyg copie(source);
    EXPECT_FALSE(copie.Longueur_Perimee);
    EXPECT_EQ(copie.Longueur_Memo, 7.0);
    EXPECT_TRUE(copie.Rect_Perime);

    // Fills the box cache before the assignment, so that affectee receives both caches as valid.
    const Rect_Reel boite = source.Get_Rect_Englobant();
    t_Courbe_Polyg affectee;
    affectee = source;
    EXPECT_FALSE(affectee.Rect_Perime);
    EXPECT_EQ(affectee.Rect_Memo, boite);
    EXPECT_EQ(affectee.Nombre_Segments, 2);
    EXPECT_TRUE(sameVertices(vertices(affectee), vertices(source)));

    // The copy shares the vertices until one side writes.
    affectee[1] = t_Point2D(9, 9);
    // QVector shares its data between copies and detaches on a write through a non-const access.
    // The source must therefore still hold (3, 0) after affectee[1] became (9, 9).
    EXPECT_TRUE(isAt(source.Points[1], t_Point2D(3, 0)));

    // Self-assignment through a second name for the same object. The vertex written above has to
    // survive it.
    t_Courbe_Polyg& meme = affectee;
    affectee = meme;
    EXPECT_TRUE(isAt(affectee.Points[1], t_Point2D(9, 9)));
}

// Each row starts from valid caches, applies one edit, then looks at the flags and at the
// recomputed length. Reversing the order of the vertices alters neither the length nor the box,
// which is why "inverse" is the one row that leaves the caches valid.
TEST(Courbe_Polyg, EveryChangeFlagsBothCachesAndInverseKeepsThem)
{
    struct Row
    {
        char const* name;
        std::function<void(t_Courbe_Polyg&)> edit;
        bool flagged;
        double longueur;
    };
    // Merely calling the non-const c[2] flags the caches, since the polyline cannot tell whether
    // the returned reference is written to. Opening the ring drops the side of length 5: 12
    // becomes 7. The vertex (0, 0) added to the ring keeps 12: the side from (3, 4) still measures
    // 5 and the new closing segment 0.
    const Row rows[] = {
        {"open", [](t_Courbe_Polyg& c) { c.Ouvre(); }, true, 7},
        {"close", [](t_Courbe_Polyg& c) { c.Ferme(); }, true, 12},
        {"writable vertex", [](t_Courbe_Polyg& c) { c[2]; }, true, 12},
        {"move", [](t_Courbe_Polyg& c) { c += t_Point2D(1, 1); }, true, 12},
        {"concat", [](t_Courbe_Polyg& c) { t_Courbe_Polyg p(t_Point2D(0, 0)); c.Concat(p); }, true, 12},
        {"flag", [](t_Courbe_Polyg const& c) { c.Set_Flag_Longueur(); }, true, 12},
        {"inverse", [](t_Courbe_Polyg& c) { c.Inverse(); }, false, 12},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_Courbe_Polyg c = triangle345(false);
        // A closed ring first, so that opening it changes something.
        if (std::string(r.name) == "close")
            c.Ouvre();
        // Both caches are filled here so that their flags are down before the edit. Without this a
        // freshly built polyline would be flagged already and the "true" rows would prove nothing.
        c.Longueur();
        c.Get_Rect_Englobant();
        ASSERT_FALSE(c.Longueur_Perimee);
        ASSERT_FALSE(c.Rect_Perime);
        r.edit(c);
        // The flags are read before Longueur() is called below, because that call recomputes the
        // length and takes its flag down.
        EXPECT_EQ(c.Longueur_Perimee, r.flagged);
        EXPECT_EQ(c.Rect_Perime, r.flagged);
        // Catches a stale value as well as a wrong one: for "open" the remembered length is 12 and
        // the answer must be 7, for "close" it is 7 and the answer must be 12.
        EXPECT_NEAR(c.Longueur(), r.longueur, 1e-12);
    }
}

TEST(Courbe_Polyg, EditsOfVerticesAndCounts)
{
    t_Courbe_Polyg c = triangle345(true);
    // Closing adds a segment from the last vertex back to vertex 0 but no vertex, so the segment
    // count goes from 2 to 3. Ferme and Ouvre do nothing when repeated; otherwise the count would
    // drift by one with each call.
    c.Ferme();
    EXPECT_FALSE(c.Ouverte);
    EXPECT_EQ(c.Nombre_Segments, 3);
    c.Ferme();
    EXPECT_EQ(c.Nombre_Segments, 3);
    c.Ouvre();
    c.Ouvre();
    EXPECT_TRUE(c.Ouverte);
    EXPECT_EQ(c.Nombre_Segments, 2);

    // The moved box is seen.
    EXPECT_EQ(c.Get_Rect_Englobant(), Rect_Reel(0, 4, 3, 0));
    // Rect_Reel takes left, top, right, bottom, with the top at the larger y. The box (0, 4, 3, 0)
    // has just been cached, so a move that failed to flag it would return those bounds instead of
    // (1, 5, 4, 1).
    c += t_Point2D(1, 1);
    EXPECT_EQ(c.Get_Rect_Englobant(), Rect_Reel(1, 5, 4, 1));

    c.Inverse();
    EXPECT_TRUE(sameVertices(vertices(c), {{4, 5}, {4, 1}, {1, 1}}));

    // A polyline without vertices keeps an empty box of zero bounds, also after it had
    // some.
    t_Courbe_Polyg autre(t_Point2D(3, 3), t_Point2D(5, 6));
    EXPECT_EQ(autre.Get_Rect_Englobant(), Rect_Reel(3, 6, 5, 3));
    // Concat empties its argument. The box of autre was computed just before, so the next call
    // must notice that it is out of date and not return (3, 6, 5, 3).
    c.Concat(autre);
    const Rect_Reel vide = autre.Get_Rect_Englobant();
    EXPECT_TRUE(vide.Vide);
    EXPECT_TRUE(vide.Est_Vide());
}

TEST(Courbe_Polyg, ConcatLeavesTheArgumentEmptyWithItsOwnCounts)
{
    t_Courbe_Polyg c = triangle345(true);
    t_Courbe_Polyg ouverte(t_Point2D(5, 5), t_Point2D(6, 6));
    // The gap between the two polylines becomes a segment of its own, here from (3, 4) to (5, 5):
    // 3 + 2 vertices give 4 segments.
    c.Concat(ouverte);
    EXPECT_TRUE(sameVertices(vertices(c), {{0, 0}, {3, 0}, {3, 4}, {5, 5}, {6, 6}}));
    EXPECT_EQ(c.Nombre_Points, 5);
    EXPECT_EQ(c.Nombre_Segments, 4);
    EXPECT_TRUE(ouverte.Points.isEmpty());
    EXPECT_EQ(ouverte.Nombre_Points, 0);
    // The emptied argument keeps its own open flag and its count follows from it: -1 here, and 0
    // for the closed ring further down.
    EXPECT_EQ(ouverte.Nombre_Segments, -1);
    EXPECT_TRUE(ouverte.Longueur_Perimee);

    t_Courbe_Polyg fermee = triangle345(false);
    t_Courbe_Polyg autre(t_Point2D(5, 5));
    // The receiver's open flag decides the result. A ring stays a ring, and 3 + 1 vertices give 4
    // segments.
    fermee.Concat(autre);
    EXPECT_EQ(fermee.Nombre_Segments, 4);
    t_Courbe_Polyg anneau = triangle345(false);
    // Adding a ring to an open polyline loses the ring's closing segment: 5 + 3 vertices give 7
    // segments, not 8.
    c.Concat(anneau);
    EXPECT_EQ(c.Nombre_Points, 8);
    EXPECT_EQ(c.Nombre_Segments, 7);
    EXPECT_EQ(anneau.Nombre_Segments, 0);
    EXPECT_FALSE(anneau.Ouverte);
}

// When the last vertex of the left operand meets the first of the right one within the point
// tolerance, the two become one vertex. Otherwise all vertices are kept and a segment bridges the
// gap. Unlike Concat, the sum leaves both operands as they were.
TEST(Courbe_Polyg, SumOfTwoPolylines)
{
    const t_Courbe_Polyg a(t_Point2D(0, 0), t_Point2D(1, 0));
    struct Row
    {
        char const* name;
        t_Courbe_Polyg a;
        t_Courbe_Polyg b;
        std::vector<t_Point2D> points;
        bool ouverte;
    };
    // In a tolerant join the right operand's vertex is the one that stays: (1, 0) and (1.00005, 0)
    // leave (1.00005, 0). A closed polyline plus an open one with vertices gives an open result, 5
    // vertices and 4 segments in the row "closed and open".
    const Row rows[] = {
        {"joined", a, t_Courbe_Polyg(t_Point2D(1, 0), t_Point2D(1, 1)), {{0, 0}, {1, 0}, {1, 1}}, true},
        {"joined within the point tolerance", a, t_Courbe_Polyg(t_Point2D(1.00005, 0), t_Point2D(1, 1)),
         {{0, 0}, {1.00005, 0}, {1, 1}}, true},
        {"apart", a, t_Courbe_Polyg(t_Point2D(2, 0), t_Point2D(3, 0)), {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, true},
        {"closed and open", triangle345(false), a, {{0, 0}, {3, 0}, {3, 4}, {0, 0}, {1, 0}}, true},
        // An empty operand gives the other as it is, closed too.
        {"empty and closed", t_Courbe_Polyg(), triangle345(false), {{0, 0}, {3, 0}, {3, 4}}, false},
        {"closed and empty", triangle345(false), t_Courbe_Polyg(), {{0, 0}, {3, 0}, {3, 4}}, false},
        {"both empty", t_Courbe_Polyg(), t_Courbe_Polyg(), {}, true},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        const t_Courbe_Polyg somme = r.a + r.b;
        EXPECT_TRUE(sameVertices(vertices(somme), r.points));
        EXPECT_EQ(somme.Ouverte, r.ouverte);
        EXPECT_EQ(somme.Nombre_Points, short(r.points.size()));
        // For the sum of two empty polylines the unsigned 0 - 1 wraps around, and the conversion
        // to short turns it into the expected -1.
        EXPECT_EQ(somme.Nombre_Segments, short(r.points.size() - (r.ouverte ? 1 : 0)));
    }
    // Two closed operands are refused even when one of them has no vertices. The rule that an
    // empty operand returns the other therefore applies only if at least one of the two is open.
    EXPECT_EQ(thrownText<AssertionError>([] { return triangle345(false) + triangle345(false); }), kInvalide);
    EXPECT_EQ(thrownText<AssertionError>([] { return triangle345(false) + t_Courbe_Polyg(0, Courbe_Fermee); }),
              kInvalide);
}

TEST(Courbe_Polyg, SegmentsLengthsAndDistances)
{
    const t_Courbe_Polyg ouverte = triangle345(true);
    const t_Courbe_Polyg fermee = triangle345(false);

    // Segment i runs from vertex i to the next one, wrapping to vertex 0 after the last. The index
    // is limited by the number of vertices, not by Nombre_Segments.
    EXPECT_EQ(ouverte.Segment(1), t_Segment(t_Point2D(3, 0), t_Point2D(3, 4)));
    // The closing segment is answered on an open polyline too.
    EXPECT_EQ(ouverte.Segment(2), t_Segment(t_Point2D(3, 4), t_Point2D(0, 0)));
    EXPECT_EQ(ouverte.Longueur(), 7.0);
    EXPECT_EQ(fermee.Longueur(), 12.0);

    t_Courbe_Polyg c = triangle345(false);
    // The length from the start up to vertex i, with negative indices giving 0. Index 3, one past
    // the last vertex, takes in the closing side: 3 + 4 + 5 = 12.
    EXPECT_EQ(c.Longueur_Debut_A(-1), 0.0);
    EXPECT_EQ(c.Longueur_Debut_A(0), 0.0);
    EXPECT_EQ(c.Longueur_Debut_A(1), 3.0);
    EXPECT_EQ(c.Longueur_Debut_A(3), 12.0);

    // Only the closed one has the hypotenuse, 2.4 from (0, 4).
    EXPECT_NEAR(ouverte.dist(t_Point2D(0, 4)), 3.0, 1e-12);
    // The line through (0, 0) and (3, 4) is |3 * 4 - 4 * 0| / 5 = 2.4 away from (0, 4). Without
    // that side the nearest place is the vertex (3, 4), at 3.
    EXPECT_NEAR(fermee.dist(t_Point2D(0, 4)), 2.4, 1e-12);
    // Returns the index of a segment within the given distance of the point, or -1 if there is
    // none. The point (1.5, 2) is the middle of the closing side, so the open polyline does not
    // find it and the closed one answers 2.
    EXPECT_EQ(ouverte.Indice_Point(t_Point2D(3, 2), 0.001), 1);
    EXPECT_EQ(ouverte.Indice_Point(t_Point2D(1.5, 2), 0.001), -1);
    EXPECT_EQ(fermee.Indice_Point(t_Point2D(1.5, 2), 0.001), 2);
    EXPECT_TRUE(fermee.Contient_Point(t_Point2D(1.5, 2), 0.001));
    EXPECT_FALSE(ouverte.Contient_Point(t_Point2D(1.5, 2), 0.001));
    // The first segment that holds the point wins: vertex 1 is on segments 0 and 1.
    EXPECT_EQ(ouverte.Indice_Point(t_Point2D(3, 0), 0.001), 0);
}

// The point is moved in place to its nearest place on the segments, ends included. For (0, 4) the
// fraction along the hypotenuse is (0 * 3 + 4 * 4) / 25 = 0.64, which gives (1.92, 2.56).
TEST(Courbe_Polyg, ProjectionOnTheNearestSegment)
{
    t_Courbe_Polyg c = triangle345(false);
    struct Row
    {
        char const* name;
        t_Point2D p;
        t_Point2D attendu;
    };
    const Row rows[] = {
        {"below the base", {1, -2}, {1, 0}},
        {"right of the side", {5, 3}, {3, 3}},
        {"beyond a corner", {4, -1}, {3, 0}},
        {"near the hypotenuse", {0, 4}, {1.92, 2.56}},
        // Nothing beats 999999: the point stays.
        {"too far", {2e6, 0}, {2e6, 0}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_Point2D p = r.p;
        c.Projeter_Sur_Segment_Le_Plus_Proche(p);
        EXPECT_TRUE(isAt(p, r.attendu, 1e-12));
    }
    // A single open vertex has no segment to project on, so the point is left where it is, and is
    // not moved to the vertex.
    t_Courbe_Polyg seul(t_Point2D(1, 1));
    t_Point2D p(5, 5);
    seul.Projeter_Sur_Segment_Le_Plus_Proche(p);
    EXPECT_TRUE(isAt(p, t_Point2D(5, 5)));
}

// L takes a length from the start and U a fraction of the whole length. On the ring, 10 is 3 past
// vertex 2 on a side of 5, so the answer is 0.6 of the way from (3, 4) to (0, 0): (1.2, 1.6).
// Lengths within 0.00001 of the end give the end itself.
TEST(Courbe_Polyg, PointAtALength)
{
    const t_Courbe_Polyg ouverte = triangle345(true);
    const t_Courbe_Polyg fermee = triangle345(false);
    // Two vertices at (1, 0): the segment of length 0 between them never stops the walk.
    const t_Courbe_Polyg doublon(QVector<t_Point2D>{{0, 0}, {1, 0}, {1, 0}, {2, 0}}, true);
    struct Row
    {
        char const* name;
        t_Courbe_Polyg const& c;
        double l;
        t_Point2D attendu;
    };
    const Row rows[] = {
        {"start", ouverte, 0, {0, 0}},
        {"vertex", ouverte, 3, {3, 0}},
        {"second segment", ouverte, 5, {3, 2}},
        {"end", ouverte, 7, {3, 4}},
        {"within the end tolerance", ouverte, 7.000009, {3, 4}},
        {"just short of the end", ouverte, 6.9999, {3, 3.9999}},
        {"closing segment", fermee, 10, {1.2, 1.6}},
        {"closed end is vertex 0", fermee, 12, {0, 0}},
        {"closed within the tolerance", fermee, 11.999995, {0, 0}},
        {"past a null segment", doublon, 1.5, {1.5, 0}},
        {"on a null segment", doublon, 1, {1, 0}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(isAt(r.c.L(r.l), r.attendu, 1e-9));
    }
    // U scales by the total length: 5/7 of 7 is 5, which lies 2 up the second side, and half of
    // the ring's 12 is 6, which lies 3 up that side.
    EXPECT_TRUE(isAt(ouverte.U(1), t_Point2D(3, 4)));
    EXPECT_TRUE(isAt(ouverte.U(5.0 / 7.0), t_Point2D(3, 2), 1e-12));
    EXPECT_TRUE(isAt(fermee.U(0.5), t_Point2D(3, 3)));
}

// The tolerance at the end excludes its own bound: 7.000009 is accepted as the end, 7.00001 is
// refused. A polyline of length 0 accepts lengths near 0 only, whether it has one vertex or two
// equal ones.
TEST(Courbe_Polyg, LengthsOutsideTheCurveAreRefused)
{
    const t_Courbe_Polyg ouverte = triangle345(true);
    const t_Courbe_Polyg seul(t_Point2D(2, 2));
    const t_Courbe_Polyg nulle(t_Point2D(2, 2), t_Point2D(2, 2));
    struct Row
    {
        char const* name;
        t_Courbe_Polyg const& c;
        double l;
    };
    const Row rows[] = {
        {"beyond the end", ouverte, 7.00002},
        {"at the end plus the tolerance", ouverte, 7.0 + 0.00001},
        {"below the start", ouverte, -0.0001},
        {"not a number", ouverte, kNaN},
        {"infinite", ouverte, kInfini},
        {"length 0, beyond", nulle, 1},
        {"length 0, below", nulle, -1},
        {"one vertex, beyond", seul, 0.5},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(thrownText<FatalError>([&] { return r.c.L(r.l); }), kInattendue);
    }
    EXPECT_EQ(thrownText<FatalError>([&] { return ouverte.U(1.01); }), kInattendue);
    EXPECT_EQ(thrownText<FatalError>([&] { return ouverte.U(kNaN); }), kInattendue);
    // A length of 0 answers its one place.
    EXPECT_TRUE(isAt(seul.L(0), t_Point2D(2, 2)));
    EXPECT_TRUE(isAt(nulle.U(0.5), t_Point2D(2, 2)));
    // Slightly below the start is accepted too, but not pulled back to vertex 0: the first segment
    // is extended, so x comes out as -0.000005.
    EXPECT_TRUE(isAt(ouverte.L(-0.000005), t_Point2D(-0.000005, 0), 1e-12));
}

// Inside a segment the tangent is its direction; at a vertex between two segments it is the
// normalised sum of both directions. For vertex 2 of the ring, (0, 1) + (-0.6, -0.8) gives (-0.6,
// 0.2) before normalising. At exactly 0 and 1 there is no averaging, even on a ring.
TEST(Courbe_Polyg, TangentAtAParameter)
{
    t_Courbe_Polyg ouverte = triangle345(true);
    t_Courbe_Polyg fermee = triangle345(false);
    const double r = std::sqrt(0.5);
    // On the ring this is 12 * 1e-7 = 0.0000012 short of the end, near enough to be taken as
    // vertex 0, whose bisector is expected. With u exactly 1 the closing side's own direction is
    // expected instead.
    const double juste_avant_1 = 1 - 1e-7;
    struct Row
    {
        char const* name;
        t_Courbe_Polyg& c;
        double u;
        t_Point2D attendu;
    };
    const Row rows[] = {
        // The closing segment continues into segment 0 at vertex 0: the bisector of
        // (-0.6, -0.8) and (1, 0).
        {"closed just below 1", fermee, juste_avant_1, t_Point2D(0.4, -0.8).Normalise()},
        {"open just below 1", ouverte, juste_avant_1, {0, 1}},
        {"open start", ouverte, 0, {1, 0}},
        {"open end", ouverte, 1, {0, 1}},
        {"open on the base", ouverte, 0.2, {1, 0}},
        {"open vertex 1", ouverte, 3.0 / 7.0, {r, r}},
        {"open on the side", ouverte, 0.8, {0, 1}},
        {"closed start", fermee, 0, {1, 0}},
        {"closed end", fermee, 1, {-0.6, -0.8}},
        {"closed vertex 2", fermee, 7.0 / 12.0, t_Point2D(-0.6, 0.2).Normalise()},
        {"closed hypotenuse", fermee, 0.9, {-0.6, -0.8}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        // The call gets a local variable, and the check after it shows that the parameter comes
        // back unchanged.
        double u = row.u;
        EXPECT_TRUE(isAt(row.c.Vect_Tangent(u), row.attendu, 1e-9));
        EXPECT_EQ(u, row.u);
    }
}

TEST(Courbe_Polyg, TangentsOutsideTheDomainAndOfDegenerateLines)
{
    t_Courbe_Polyg ouverte = triangle345(true);
    // No tolerance here, unlike with L: even -1e-12 is refused.
    for (double u : {-0.1, 1.1, -1e-12, kNaN, kInfini}) {
        SCOPED_TRACE(u);
        EXPECT_EQ(thrownText<FatalError>([&] { return ouverte.Vect_Tangent(u); }), kInattendue);
    }
    // One vertex: the null segment at it, whose direction is (0, 1), whatever u and
    // whether open or closed.
    t_Courbe_Polyg seul(t_Point2D(2, 2));
    t_Courbe_Polyg seul_ferme(t_Point2D(2, 2));
    seul_ferme.Ferme();
    t_Courbe_Polyg nulle(t_Point2D(2, 2), t_Point2D(2, 2));
    for (double u : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(u);
        EXPECT_TRUE(isAt(seul.Vect_Tangent(u), t_Point2D(0, 1)));
        EXPECT_TRUE(isAt(seul_ferme.Vect_Tangent(u), t_Point2D(0, 1)));
        EXPECT_TRUE(isAt(nulle.Vect_Tangent(u), t_Point2D(0, 1)));
    }
}

// Param_Unif_Point gives one parameter, or -1 if the point is farther than d from the curve.
// Liste_Param_Unif collects one for each passage of the curve through the point. The two treat the
// ends differently: the single answer is clamped to 1, while the list holds 10.000001 / 10 =
// 1.0000001 as computed.
TEST(Courbe_Polyg, ParametersOfPoints)
{
    const t_Courbe_Polyg ouverte = triangle345(true);
    const t_Courbe_Polyg fermee = triangle345(false);
    const t_Courbe_Polyg ligne(t_Point2D(0, 0), t_Point2D(10, 0));
    const t_Courbe_Polyg nulle(t_Point2D(2, 2), t_Point2D(2, 2));
    const t_Courbe_Polyg seul(t_Point2D(2, 2));
    const t_Courbe_Polyg vide;
    struct Row
    {
        char const* name;
        t_Courbe_Polyg const& c;
        t_Point2D p;
        double d;
        double unique;
        std::vector<double> tous;
    };
    const Row rows[] = {
        {"on the side", ouverte, {3, 2}, 0.001, 5.0 / 7.0, {5.0 / 7.0}},
        {"off the curve", ouverte, {10, 10}, 0.001, -1, {}},
        // Seen by both segments, listed once.
        {"on vertex 1", ouverte, {3, 0}, 0.001, 3.0 / 7.0, {3.0 / 7.0}},
        {"start", ouverte, {0, 0}, 0.001, 0, {0}},
        {"on the closing segment", fermee, {1.5, 2}, 0.001, 9.5 / 12.0, {9.5 / 12.0}},
        // Vertex 0 of a ring is its start and its end.
        {"closed vertex 0", fermee, {0, 0}, 0.001, 0, {0, 1}},
        {"just past the end, clamped", ligne, {10.000001, 0}, 0.0001, 1, {1.0000001}},
        // Length 0: every point on it is at parameter 0.
        {"length 0", nulle, {2, 2}, 0.001, 0, {0}},
        // Segment 0 is tested even without segments.
        {"one vertex", seul, {2, 2}, 0.001, 0, {}},
        {"one vertex, off", seul, {3, 3}, 0.001, -1, {}},
        {"no vertex", vide, {0, 0}, 0.001, -1, {}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.c.Param_Unif_Point(r.p, r.d), r.unique, 1e-12);
        const std::vector<double> tous = values(r.c.Liste_Param_Unif(r.p, r.d));
        // Stops the test when the sizes differ, since the loop below indexes both vectors.
        ASSERT_EQ(tous.size(), r.tous.size());
        for (std::size_t i = 0; i < tous.size(); ++i)
            EXPECT_NEAR(tous[i], r.tous[i], 1e-12);
    }

    // The distance is also the gap a parameter must keep from the one listed before:
    // the spike passes (0.75, 0) at 0.5 and again at 1.25 / 1.5.
    const t_Courbe_Polyg pointe(QVector<t_Point2D>{{0, 0}, {1, 0}, {0.5, 0}}, true);
    // The spike is 1 + 0.5 = 1.5 long, so the passages are at 0.75 / 1.5 and 1.25 / 1.5. They lie
    // 0.333 apart: more than 0.001, so both are listed, but less than the 0.5 of the second call,
    // which drops the later one.
    const std::vector<double> deux = values(pointe.Liste_Param_Unif(t_Point2D(0.75, 0), 0.001));
    ASSERT_EQ(deux.size(), 2u);
    EXPECT_NEAR(deux[0], 0.5, 1e-12);
    EXPECT_NEAR(deux[1], 1.25 / 1.5, 1e-12);
    const std::vector<double> un = values(pointe.Liste_Param_Unif(t_Point2D(0.75, 0), 0.5));
    ASSERT_EQ(un.size(), 1u);
    EXPECT_NEAR(un[0], 0.5, 1e-12);
}

// The result is the point at u1, the vertices strictly between, then the point at u2, in walking
// order. On the open triangle of length 7, 0.2 is 1.4 along the base and 0.8 is 5.6, or 2.6 up the
// side, with vertex 1 between them. Equal parameters give the same point twice.
TEST(Courbe_Polyg, PointsBetweenTwoParameters)
{
    const t_Courbe_Polyg ligne(t_Point2D(0, 0), t_Point2D(10, 0));
    const t_Courbe_Polyg ouverte = triangle345(true);
    const t_Courbe_Polyg fermee = triangle345(false);
    struct Row
    {
        char const* name;
        t_Courbe_Polyg const& c;
        double u1;
        double u2;
        std::vector<t_Point2D> points;
    };
    const Row rows[] = {
        {"inside one segment", ligne, 0.2, 0.8, {{2, 0}, {8, 0}}},
        {"inside one segment, backwards", ligne, 0.8, 0.2, {{8, 0}, {2, 0}}},
        {"over a vertex", ouverte, 0.2, 0.8, {{1.4, 0}, {3, 0}, {3, 2.6}}},
        {"over a vertex, backwards", ouverte, 0.8, 0.2, {{3, 2.6}, {3, 0}, {1.4, 0}}},
        // Bounds on vertices are not added twice.
        {"vertex to vertex", ouverte, 3.0 / 7.0, 1, {{3, 0}, {3, 4}}},
        {"whole open", ouverte, 0, 1, {{0, 0}, {3, 0}, {3, 4}}},
        {"whole open, backwards", ouverte, 1, 0, {{3, 4}, {3, 0}, {0, 0}}},
        // Vertex 0 again closes the ring.
        {"to the end of a ring", fermee, 0.5, 1, {{3, 3}, {3, 4}, {0, 0}}},
        {"whole ring", fermee, 0, 1, {{0, 0}, {3, 0}, {3, 4}, {0, 0}}},
        {"one parameter", ouverte, 0.2, 0.2, {{1.4, 0}, {1.4, 0}}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        // A new list for each row, because Intermediaires adds to what the list already holds.
        t_NIntListe<t_Point2D> liste;
        r.c.Intermediaires(r.u1, r.u2, liste);
        EXPECT_TRUE(sameVertices(values(liste), r.points, 1e-9));
        const t_Courbe_Polyg sous = r.c.Sous_Courbe(r.u1, r.u2);
        // A part of a curve is open even when it covers the whole ring; vertex 0 then appears at
        // both ends instead of a closing segment.
        EXPECT_TRUE(sous.Ouverte);
        EXPECT_TRUE(sameVertices(vertices(sous), r.points, 1e-9));
    }
}

TEST(Courbe_Polyg, PointsBetweenParametersGoAroundWhatTheListHeld)
{
    // The list is not emptied: the first point goes to its front and the last to its
    // back, vertices of a backward walk to its front.
    const t_Courbe_Polyg ouverte = triangle345(true);
    t_NIntListe<t_Point2D> liste;
    liste.Ajouter_Fin(t_Point2D(99, 99));
    ouverte.Intermediaires(0.2, 0.8, liste);
    EXPECT_TRUE(sameVertices(values(liste), {{1.4, 0}, {99, 99}, {3, 0}, {3, 2.6}}, 1e-9));

    t_NIntListe<t_Point2D> arriere;
    arriere.Ajouter_Fin(t_Point2D(99, 99));
    ouverte.Intermediaires(0.8, 0.2, arriere);
    EXPECT_TRUE(sameVertices(values(arriere), {{3, 2.6}, {3, 0}, {99, 99}, {1.4, 0}}, 1e-9));

    // A bound outside the curve is refused before the list changes.
    for (double u2 : {1.5, -0.5, kNaN}) {
        SCOPED_TRACE(u2);
        EXPECT_EQ(thrownText<FatalError>([&] { ouverte.Intermediaires(0.2, u2, liste); }), kInattendue);
        // Still the 4 points left by the first call: both bounds have to be checked before the
        // first insertion.
        EXPECT_EQ(liste.Get_Nb_Elements(), 4);
    }
    // Without vertices the refusal is an AssertionError about the polyline itself, not the
    // FatalError given for a bound outside the curve.
    EXPECT_EQ(thrownText<AssertionError>([&] { t_Courbe_Polyg().Intermediaires(0, 1, liste); }), kInvalide);
    EXPECT_EQ(liste.Get_Nb_Elements(), 4);
}

// With a sign, the angle is the change of direction at the vertex, positive for a left turn.
// Without one, it is the opening between the two sides, which is pi minus the size of the turn:
// straight on gives 0 and pi, a reversal pi and 0.
TEST(Courbe_Polyg, AnglesAtVertices)
{
    const t_Courbe_Polyg ouverte = triangle345(true);
    const t_Courbe_Polyg fermee = triangle345(false);
    const t_Courbe_Polyg horaire(QVector<t_Point2D>{{0, 0}, {3, 4}, {3, 0}}, false);
    const t_Courbe_Polyg droite(QVector<t_Point2D>{{0, 0}, {1, 0}, {2, 0}}, true);
    const t_Courbe_Polyg pointe(QVector<t_Point2D>{{0, 0}, {1, 0}, {0, 0.000001}}, true);
    struct Row
    {
        char const* name;
        t_Courbe_Polyg const& c;
        short i;
        double signe;
        double sans_signe;
    };
    const Row rows[] = {
        {"open left turn", ouverte, 1, kPi / 2, kPi / 2},
        // Ends have no angle, and count as concave.
        {"open start", ouverte, 0, kInfini, kInfini},
        {"open end", ouverte, 2, kInfini, kInfini},
        {"closed vertex 0", fermee, 0, kPi - std::acos(0.6), std::acos(0.6)},
        {"closed vertex 2", fermee, 2, kPi - std::acos(0.8), std::acos(0.8)},
        {"clockwise ring", horaire, 1, -(kPi - std::acos(0.8)), std::acos(0.8)},
        {"straight on", droite, 1, 0, kPi},
        {"reversal", pointe, 1, kPi, 0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        const double signe = r.c.Angle_Point(r.i, t_Courbe_Polyg::Avec_Signe);
        const double sans_signe = r.c.Angle_Point(r.i, t_Courbe_Polyg::Sans_Signe);
        // Infinity minus infinity is not a number, so a comparison by difference would fail on
        // equal infinities. The ends are compared exactly instead.
        if (std::isinf(r.signe)) {
            EXPECT_EQ(signe, r.signe);
            EXPECT_EQ(sans_signe, r.sans_signe);
        } else {
            // The tolerance has to cover the "reversal" row, whose last vertex is 0.000001 off the
            // base: the turn there is about pi - 0.000001.
            EXPECT_NEAR(signe, r.signe, 1e-5);
            EXPECT_NEAR(sans_signe, r.sans_signe, 1e-5);
        }
        // Concave means a signed angle above 0. Infinity passes that test, which is how the ends
        // of an open polyline come to count as concave, while going straight on does not.
        EXPECT_EQ(r.c.Angle_Concave(r.i), r.signe > 0);
    }
    // The opening angles of a triangle add up to pi.
    double somme = 0;
    for (short i = 0; i < 3; ++i)
        somme += fermee.Angle_Point(i, t_Courbe_Polyg::Sans_Signe);
    // acos(0.6) + pi / 2 + acos(0.8) = 0.9273 + 1.5708 + 0.6435, which is pi.
    EXPECT_NEAR(somme, kPi, 1e-12);
    // Vertex indices do not wrap around, even on a ring: 3 is refused and not read as vertex 0.
    EXPECT_EQ(thrownText<AssertionError>([&] { return fermee.Angle_Point(3, t_Courbe_Polyg::Avec_Signe); }),
              kInvalide);
}

// Operations that must return a place, a direction or a distance raise when there is no vertex.
// Searches and the length have a natural answer instead: -1, false and 0.
TEST(Courbe_Polyg, PolylinesWithoutVerticesRefuseWhatNeedsOne)
{
    t_Courbe_Polyg vide;
    t_Courbe_Polyg vide_fermee(0, Courbe_Fermee);
    for (t_Courbe_Polyg* c : {&vide, &vide_fermee}) {
        SCOPED_TRACE(c->Ouverte);
        EXPECT_EQ(thrownText<AssertionError>([&] { return c->Segment(0); }), kInvalide);
        EXPECT_EQ(thrownText<AssertionError>([&] { return c->dist(t_Point2D(1, 1)); }), kInvalide);
        EXPECT_EQ(thrownText<AssertionError>([&] { return c->L(0); }), kInvalide);
        EXPECT_EQ(thrownText<AssertionError>([&] { return c->U(0); }), kInvalide);
        double u = 0.5;
        EXPECT_EQ(thrownText<AssertionError>([&] { return c->Vect_Tangent(u); }), kInvalide);
        EXPECT_EQ(thrownText<AssertionError>([&] { return (*c)[0]; }), kInvalide);
        EXPECT_EQ(c->Param_Unif_Point(t_Point2D(0, 0), 1), -1.0);
        EXPECT_FALSE(c->Contient_Point(t_Point2D(0, 0), 1));
        EXPECT_EQ(c->Longueur(), 0.0);
    }
    // One vertex is a valid polyline: segment 0 is the null segment at it.
    const t_Courbe_Polyg seul(t_Point2D(2, 2));
    EXPECT_EQ(seul.Segment(0), t_Segment(t_Point2D(2, 2), t_Point2D(2, 2)));
    EXPECT_NEAR(seul.dist(t_Point2D(5, 6)), 5.0, 1e-12);
    // Open or closed, the valid segment indices run up to the number of vertices minus one. One
    // vertex therefore allows index 0 and nothing above it.
    EXPECT_EQ(thrownText<AssertionError>([&] { return seul.Segment(1); }), kInvalide);
    EXPECT_EQ(thrownText<AssertionError>([&] { return triangle345(true).Segment(-1); }), kInvalide);
}

// Counts are held in a short, whose largest value is 32767. Anything that would reach 32768
// vertices is refused before a count can wrap to a negative number.
TEST(Courbe_Polyg, SixteenBitCountsAreNeverExceeded)
{
    EXPECT_EQ(thrownText<AssertionError>([] { return t_Courbe_Polyg(-1, Courbe_Ouverte); }), kInvalide);
    EXPECT_EQ(thrownText<AssertionError>([] { return t_Courbe_Polyg(ligneDe(32768), true); }), kInvalide);
    // The largest ring allowed: closing adds no vertex, so the segment count equals the vertex
    // count and still fits.
    EXPECT_EQ(t_Courbe_Polyg(ligneDe(32767), false).Nombre_Segments, 32767);
    t_NIntListe<t_Point2D> longue;
    for (int i = 0; i < 32768; ++i)
        longue.Ajouter_Fin(t_Point2D(i, 0));
    EXPECT_EQ(thrownText<AssertionError>([&] { return t_Courbe_Polyg(longue, true); }), kInvalide);

    // Refused sums and concatenations change nothing.
    t_Courbe_Polyg grande(ligneDe(30000), true);
    // 30000 + 2768 = 32768, one too many. The lines run from x = 0, so the end of grande at 29999
    // does not meet the start of autre and no vertex is shared.
    t_Courbe_Polyg autre(ligneDe(2768), true);
    // Both operands are recorded, because Concat also empties its argument: a refusal must come
    // before either side is touched.
    const Etat avant(grande);
    const Etat autre_avant(autre);
    EXPECT_EQ(thrownText<AssertionError>([&] { grande.Concat(autre); }), kInvalide);
    EXPECT_TRUE(Etat(grande) == avant);
    EXPECT_TRUE(Etat(autre) == autre_avant);
    EXPECT_EQ(thrownText<AssertionError>([&] { return grande + autre; }), kInvalide);
    // Sharing the joining vertex brings the sum back within bounds.
    t_Courbe_Polyg jointe(ligneDe(2768), true);
    // Moves the first vertex onto the last one of grande, (29999, 0). The sum then stores that
    // vertex once: 30000 + 2768 - 1 = 32767, just within the limit.
    jointe += t_Point2D(29999, 0);
    EXPECT_EQ((grande + jointe).Nombre_Points, 32767);

    // Concatenating a polyline with itself would empty it.
    t_Courbe_Polyg c = triangle345(true);
    const Etat c_avant(c);
    EXPECT_EQ(thrownText<AssertionError>([&] { c.Concat(c); }), kInvalide);
    EXPECT_TRUE(Etat(c) == c_avant);
}

} // namespace
