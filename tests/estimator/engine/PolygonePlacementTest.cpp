/*
 * Checks outline polygons and composites of several outlines: area, identifier, point inclusion,
 * moves, overlap and the distance a piece can travel before it hits another. Hand-made cases fix
 * the expected values and tolerances first. The last test then compares the engine with a direct
 * version of the same geometry, kept in the namespace simple, on thousands of random pairs.
 * Distances must agree there to the last bit, so the arithmetic in simple is part of the contract.
 * Moving pieces travel toward smaller coordinates, which makes distances zero or negative, with
 * -DBL_MAX when nothing stands in the way.
 */
#include "estimator/engine/PolygonePlacement.h"

#include "tests/estimator/engine/Formes.h"
#include "tests/support/Numeric.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace n_Placeur;
using formes::carre;
using formes::formeL;

namespace {

using KivTest::kPi;

// Arguments run left, top, right, bottom, with top the larger y. The default tolerance of 0
// demands exact equality.
void expectRectangle(t_Rect2D const& r, double g, double h, double d, double b, double tolerance = 0.0)
{
    EXPECT_NEAR(r.avoirGauche(), g, tolerance);
    EXPECT_NEAR(r.avoirHaut(), h, tolerance);
    EXPECT_NEAR(r.avoirDroite(), d, tolerance);
    EXPECT_NEAR(r.avoirBas(), b, tolerance);
}

// Every point of p, compared with the outline as built moved by m.
void expectPointsTransformes(t_PolygonePlacement const& p, std::vector<t_Point> const& origine, t_Matrice4x4 const& m,
                             double tolerance)
{
    // Guards the indexing below. It leaves this helper only, so the calling test goes on. Points
    // are compared by index, which means origine must be counter-clockwise: a clockwise outline is
    // stored in reverse.
    ASSERT_EQ(p.avoirPoints().size(), origine.size());
    for (std::size_t i = 0; i < origine.size(); ++i)
        EXPECT_TRUE(KivTest::pointProche(p.avoirPoints()[i], origine[i] * m, tolerance)) << i;
}

// The exact tests written the plain way, step by step as the algorithm states them:
// every vertex against every edge, nothing listed, sorted or skipped early. The
// orientation that decides which way an edge faces comes from the signed area here,
// not from the matrix.
namespace simple {

// Coordinate along the motion; its partner travers gives the one across it. Together they let a
// single piece of code serve both axes.
double mouvement(t_Point const& p, e_Axe axe)
{
    return axe == k_AxeY ? p.y : p.x;
}

double travers(t_Point const& p, e_Axe axe)
{
    return axe == k_AxeY ? p.x : p.y;
}

// The outline lies on the side of edge (q0, q1) opposite to the one toward which the
// motion coordinate grows (sens +1) or falls (sens -1).
bool faceVers(t_Point const& q0, t_Point const& q1, bool antihoraire, e_Axe axe, int sens)
{
    // For a counter-clockwise unit square the top edge runs from (1, 1) to (0, 1): dx = -1, so ny
    // = 1 and the edge faces up, true for k_AxeY with sens +1. An edge parallel to the motion has
    // n = 0 and faces neither way.
    const double dx = q1.x - q0.x;
    const double dy = q1.y - q0.y;
    // Outward normal: right of the edge for a counter-clockwise outline.
    const double nx = antihoraire ? dy : -dy;
    const double ny = antihoraire ? -dx : dx;
    const double n = axe == k_AxeY ? ny : nx;
    return sens > 0 ? n > 0.0 : n < 0.0;
}

// Moves s toward smaller coordinates until it meets o. It rejects pairs whose rectangles cannot
// meet, then takes the smallest gap from two passes, the vertices of s against the edges of o and
// the reverse. Neither pass is enough alone: for a square falling on an apex, the corners of the
// square miss the apex and the second pass finds it.
double distance(t_PolygonePlacement const& s, t_PolygonePlacement const& o, e_Axe axe)
{
    t_Rect2D const& rs = s.avoirRectangleEnglobant();
    t_Rect2D const& ro = o.avoirRectangleEnglobant();
    double bas;
    double haut;
    if (axe == k_AxeY) {
        // No contact is possible if s is already wholly below o, or if their x ranges share 1e-5
        // or less. That tolerance lets pieces standing side by side slide past each other despite
        // rounding.
        if (!(rs.avoirHaut() > ro.avoirBas()) || ro.avoirDroite() - rs.avoirGauche() <= 1e-5
            || rs.avoirDroite() - ro.avoirGauche() <= 1e-5)
            return -DBL_MAX;
        // The band across the motion that both rectangles share. Vertices outside it have nothing
        // opposite them and are skipped in both passes.
        bas = std::max(rs.avoirGauche(), ro.avoirGauche());
        haut = std::min(rs.avoirDroite(), ro.avoirDroite());
    } else {
        if (!(rs.avoirDroite() > ro.avoirGauche()) || ro.avoirHaut() - rs.avoirBas() <= 1e-5
            || rs.avoirHaut() - ro.avoirBas() <= 1e-5)
            return -DBL_MAX;
        bas = std::max(rs.avoirBas(), ro.avoirBas());
        haut = std::min(rs.avoirHaut(), ro.avoirHaut());
    }
    // Signed gap along the motion from point p to the edge, measured at p's position across it:
    // positive when the edge lies at a larger coordinate than p, negative when it lies at a
    // smaller one.
    const auto ecart = [axe](t_Point const& q0, t_Point const& q1, t_Point const& p) {
        const double c0 = travers(q0, axe);
        const double c1 = travers(q1, axe);
        // An edge almost parallel to the motion would mean dividing by nearly zero, so one of its
        // ends is used instead. Gaps of -3 and -1 give -1 and gaps of 1 and 3 give 1, the nearer
        // end each time; with ends on both sides of p the positive gap is taken.
        if (std::fabs(c1 - c0) < 1e-4) {
            const double g0 = mouvement(q0, axe) - mouvement(p, axe);
            const double g1 = mouvement(q1, axe) - mouvement(p, axe);
            return g0 < 0.0 || g1 < 0.0 ? std::max(g0, g1) : std::min(g0, g1);
        }
        const double m0 = mouvement(q0, axe);
        // Interpolates along the edge. On k_AxeY, edge (0, 10) to (4, 12) and point (1, 5) give 10
        // + 1 * 2 / 4 - 5 = 5.5. Keep the order of the operations: the random test compares
        // results bit for bit, and a regrouped formula may round differently.
        return m0 + (travers(p, axe) - c0) * (mouvement(q1, axe) - m0) / (c1 - c0) - mouvement(p, axe);
    };
    // Both ends count, so a point exactly opposite a vertex meets the two edges that share it and
    // cannot slip between them.
    const auto enFace = [axe](t_Point const& q0, t_Point const& q1, double c) {
        const double c0 = travers(q0, axe);
        const double c1 = travers(q1, axe);
        return std::min(c0, c1) <= c && c <= std::max(c0, c1);
    };
    // Construction makes outlines counter-clockwise, but a later mirror turns them clockwise, so
    // the direction has to be read again from the current points.
    const bool sAntihoraire = t_PolygonePlacement::CalculerAire(s.avoirPoints()) >= 0.0;
    const bool oAntihoraire = t_PolygonePlacement::CalculerAire(o.avoirPoints()) >= 0.0;
    std::vector<t_Point> const& ps = s.avoirPoints();
    std::vector<t_Point> const& po = o.avoirPoints();

    double d = DBL_MAX;
    for (t_Point const& p : ps) {
        if (!(bas <= travers(p, axe) && travers(p, axe) <= haut))
            continue;
        for (std::size_t j = 0; j < po.size(); ++j) {
            // The edge ending at vertex j starts at the previous vertex; for j = 0 the modulo
            // picks the last one and closes the outline.
            t_Point const& q0 = po[(j + po.size() - 1) % po.size()];
            t_Point const& q1 = po[j];
            if (!enFace(q0, q1, travers(p, axe)))
                continue;
            const double g = ecart(q0, q1, p);
            // An edge at or below the vertex leaves a gap of -g to travel. One up to 1e-5 above it
            // means the vertex has sunk in by rounding, which counts as contact provided the edge
            // faces the moving piece. An edge facing away is an overhang that s is leaving, and it
            // must not block.
            if (g <= 0.0)
                d = std::min(d, -g);
            else if (g <= 1e-5 && faceVers(q0, q1, oAntihoraire, axe, +1))
                d = std::min(d, 0.0);
        }
    }
    double f = DBL_MAX;
    for (t_Point const& q : po) {
        if (!(bas <= travers(q, axe) && travers(q, axe) <= haut))
            continue;
        for (std::size_t j = 0; j < ps.size(); ++j) {
            t_Point const& s0 = ps[(j + ps.size() - 1) % ps.size()];
            t_Point const& s1 = ps[j];
            if (!enFace(s0, s1, travers(q, axe)))
                continue;
            const double g = ecart(s0, s1, q);
            // Same rule with the signs swapped: here the edge belongs to the moving piece, so a
            // free gap is positive and the facing side is the one toward smaller coordinates.
            if (g >= 0.0)
                f = std::min(f, g);
            else if (g >= -1e-5 && faceVers(s0, s1, sAntihoraire, axe, -1))
                f = std::min(f, 0.0);
        }
    }
    // Stops 1e-4 short of contact: a gap of 9 gives -(9 - 1e-4). For a gap of 5e-5 the difference
    // is positive, and the minimum with 0 keeps the piece from being pushed back. If no gap was
    // found, 1e-4 is lost in rounding and the result is exactly -DBL_MAX.
    return std::min(0.0, 1e-4 - std::min(d, f));
}

// Counts the edges crossed by a ray going from q toward larger x; an odd count means inside. In
// the unit square, (0, 0.5) crosses the right edge alone and is inside, while (1, 0.5) crosses
// none.
bool contient(t_PolygonePlacement const& p, t_Point const& q)
{
    std::vector<t_Point> const& pts = p.avoirPoints();
    if (pts.empty() || !p.avoirRectangleEnglobant().estInclus(q))
        return false;
    bool dedans = false;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        t_Point const& q0 = pts[(i + pts.size() - 1) % pts.size()];
        t_Point const& q1 = pts[i];
        // Each y range includes its lower end and excludes its upper one, so a vertex shared by a
        // rising pair of edges is counted once. Horizontal edges fail both tests, which also keeps
        // the division below from having a zero divisor.
        if ((q1.y <= q.y && q.y < q0.y) || (q0.y <= q.y && q.y < q1.y))
            if (q1.x + (q0.x - q1.x) * (q.y - q1.y) / (q0.y - q1.y) > q.x)
                dedans = !dedans;
    }
    return dedans;
}

// Works in three stages: separate rectangles end the test, then a pair of meeting edges proves an
// overlap, and finally one outline may lie wholly inside the other with no edges meeting.
bool superposes(t_PolygonePlacement const& a, t_PolygonePlacement const& b)
{
    if (t_PolygonePlacement::SontSepares(a.avoirRectangleEnglobant(), b.avoirRectangleEnglobant()))
        return false;
    const t_Rectangle w = t_Rectangle(a.avoirRectangleEnglobant()).avoirIntersection(b.avoirRectangleEnglobant());
    std::vector<t_Point> const& pa = a.avoirPoints();
    std::vector<t_Point> const& pb = b.avoirPoints();
    const auto vectoriel = [](t_Point const& e, t_Point const& f) { return e.x * f.y - e.y * f.x; };
    for (std::size_t i = 0; i < pa.size(); ++i) {
        t_Point const& a0 = pa[(i + pa.size() - 1) % pa.size()];
        t_Point const& a1 = pa[i];
        // Edges of a whose box misses the common part of the two rectangles cannot meet an edge of
        // b and are skipped.
        if (!t_Rect2D(a0, a1).intersecte(w))
            continue;
        for (std::size_t j = 0; j < pb.size(); ++j) {
            t_Point const& c = pb[(j + pb.size() - 1) % pb.size()];
            t_Point const& d = pb[j];
            const t_Point u = a1 - a0;
            const t_Point v = d - c;
            // Each product is negative when the ends of one edge lie on opposite sides of the
            // other edge's line, and zero when an end lies on it. The limit of 1e-5 instead of 0
            // makes touching edges count as meeting.
            if (vectoriel(u, c - a0) * vectoriel(u, d - a0) < 1e-5
                && vectoriel(v, a0 - c) * vectoriel(v, a1 - c) < 1e-5)
                return true;
        }
    }
    // With no edges meeting, one vertex decides for a whole outline, so testing the first point of
    // each in the other is enough. Both directions are needed, as either outline may be the inner
    // one.
    return (!pb.empty() && contient(a, pb.front())) || (!pa.empty() && contient(b, pa.front()));
}

double distance(t_PolygoneCompositePlacement const& s, t_PolygoneCompositePlacement const& o, e_Axe axe)
{
    // Distances are zero or negative, so the largest is the shortest travel: parts allowing -7 and
    // -2 give -2. A composite without parts leaves -DBL_MAX, free travel.
    double d = -DBL_MAX;
    for (auto const& a : s.avoirPolygones())
        for (auto const& b : o.avoirPolygones())
            d = std::max(d, distance(*a, *b, axe));
    return d;
}

bool superposes(t_PolygoneCompositePlacement const& s, t_PolygoneCompositePlacement const& o)
{
    // The rectangles of the whole composites are compared before any parts, so the answer for
    // distant groups does not depend on their parts.
    if (t_PolygonePlacement::SontSepares(s.avoirRectangleEnglobant(), o.avoirRectangleEnglobant()))
        return false;
    for (auto const& a : s.avoirPolygones())
        for (auto const& b : o.avoirPolygones())
            if (superposes(*a, *b))
                return true;
    return false;
}

} // namespace simple

} // namespace

TEST(PolygonePlacement, AClockwiseOutlineIsTurnedCounterClockwise)
{
    const std::vector<t_Point> horaire = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
    EXPECT_EQ(t_PolygonePlacement::CalculerAire(horaire), -4.0);

    const t_PolygonePlacement p(horaire);
    EXPECT_EQ(p.avoirAire(), 4.0);
    EXPECT_EQ(p.avoirPerimetre(), 8.0);
    EXPECT_GT(t_PolygonePlacement::CalculerAire(p.avoirPoints()), 0.0);
    // The outline was given as (0, 0), (0, 2), (2, 2), (2, 0) and is stored in reverse, so the
    // last point given comes first. Code that matches stored points with input points by index
    // must allow for this.
    EXPECT_EQ(p.avoirPoints().front().x, 2.0);
    EXPECT_EQ(p.avoirPoints().front().y, 0.0);
    expectRectangle(p.avoirRectangleEnglobant(), 0, 2, 2, 0);
    EXPECT_FALSE(p.avoirRectangleEnglobant().estNeant());
    EXPECT_EQ(p.avoirID(), t_PolygonePlacement::s_id_invalide);
    EXPECT_EQ(p.avoirPieceInfo().numeroPiece, 0);

    EXPECT_EQ(t_PolygonePlacement::CalculerAire({}), 0.0);
    EXPECT_EQ(t_PolygonePlacement::CalculerPerimetre({}), 0.0);
    // The L is a 10 by 10 square with a 5 by 5 corner cut away. The cut leaves the perimeter at 4
    // * 10 = 40, although the area drops to 75.
    EXPECT_EQ(t_PolygonePlacement::CalculerPerimetre(formeL()), 40.0);

    const t_PolygonePlacement vide;
    EXPECT_EQ(vide.avoirAire(), 0.0);
    EXPECT_TRUE(vide.avoirRectangleEnglobant().estNeant());
    EXPECT_TRUE(vide.avoirRectangleEnglobant().estVide());
    EXPECT_EQ(vide.avoirID(), -1);
    EXPECT_EQ(t_PolygonePlacement::s_epsilon_polygone, 1e-4);

    // The estimating program may put the piece's own area in its place.
    t_PolygonePlacement corrige(horaire);
    // Replaces the computed area without touching the points, so the two need not agree
    // afterwards.
    corrige.fixerAire(3.5);
    EXPECT_EQ(corrige.avoirAire(), 3.5);
}

// The identifier is piece * 100000 + size * 1000 plus a digit for the side: 9 for -1, 1 for 0 and
// 5 for 1. Piece 3, size 12, side -1 gives 300000 + 12000 + 9 = 312009.
TEST(PolygonePlacement, IdentifierFromPieceInfo)
{
    struct Cas
    {
        t_PieceInfo info;
        std::int32_t id;
    };
    // The last two rows share the identifier 100001, so it is unique only while sizes stay below
    // 100.
    const std::vector<Cas> cas = {
        {{3, 12, -1}, 312009},
        {{3, 12, 0}, 312001},
        {{3, 12, 1}, 312005},
        {{0, 0, 0}, 1},
        // Sizes from 100 on run into the piece digits.
        {{0, 100, 0}, 100001},
        {{1, 0, 0}, 100001},
    };
    for (Cas const& c : cas) {
        t_PolygonePlacement p(carre(0, 0, 1));
        p.fixerPieceInfo(c.info);
        EXPECT_EQ(p.avoirID(), c.id) << c.info.numeroPiece << "/" << c.info.numeroTaille << "/" << c.info.signeCote;
        EXPECT_EQ(p.avoirPieceInfo().numeroTaille, c.info.numeroTaille);
        EXPECT_EQ(p.avoirPieceInfo().signeCote, c.info.signeCote);
    }
}

TEST(PolygonePlacement, PointsOnTheBottomAndLeftEdgesAreInside)
{
    const t_PolygonePlacement p(carre(0, 0, 1));
    struct Cas
    {
        std::string nom;
        t_Point point;
        bool dedans;
    };
    // The top and right edges are outside, so two squares side by side do not both claim a point
    // on their common edge.
    const std::vector<Cas> cas = {
        {"centre", {0.5, 0.5}, true},         {"bottom edge", {0.5, 0}, true}, {"left edge", {0, 0.5}, true},
        {"bottom-left corner", {0, 0}, true}, {"top edge", {0.5, 1}, false},   {"right edge", {1, 0.5}, false},
        {"outside", {1.5, 0.5}, false},
    };
    for (Cas const& c : cas)
        EXPECT_EQ(p.estInclus(c.point), c.dedans) << c.nom;

    const t_PolygonePlacement l(formeL());
    EXPECT_TRUE(l.estInclus(t_Point(2, 8)));
    EXPECT_FALSE(l.estInclus(t_Point(7, 7))); // in the bounding rectangle, in the cut-away corner
    EXPECT_FALSE(t_PolygonePlacement().estInclus(t_Point(0, 0)));
}

TEST(PolygonePlacement, Overlap)
{
    struct Cas
    {
        std::string nom;
        std::vector<t_Point> a;
        std::vector<t_Point> b;
        bool superposes;
    };
    // Two L shapes: the second is the first turned half a turn and moved so that it
    // fills the first one's cut-away corner and touches it along two edges.
    const std::vector<t_Point> lRetourne = {{15, 15}, {5, 15}, {5, 10}, {10, 10}, {10, 5}, {15, 5}};
    // Touching gives two different answers. Squares sharing an edge have rectangles that count as
    // separate, and the test ends there with false. The two L shapes have rectangles that overlap
    // from 5 to 10 on both axes, so their edges are compared and contact is reported as overlap.
    const std::vector<Cas> cas = {
        {"squares sharing an edge", carre(0, 0, 1), carre(1, 0, 1), false},
        {"squares overlapping by 1e-5 or less", carre(0, 0, 1), carre(1 - 5e-6, 0, 1), false},
        {"squares overlapping", carre(0, 0, 1), carre(0.5, 0.5, 1), true},
        {"square inside square", carre(0, 0, 4), carre(1, 1, 1), true},
        {"L shapes touching along edges", formeL(), lRetourne, true},
        {"square in the hollow of an L, clear of it", formeL(), carre(6, 6, 3), false},
        {"square in the hollow of an L, touching it", formeL(), carre(5, 5, 3), true},
        {"apart", carre(0, 0, 1), carre(3, 3, 1), false},
    };
    for (Cas const& c : cas) {
        const t_PolygonePlacement a(c.a);
        const t_PolygonePlacement b(c.b);
        // Asked both ways round, because the answer must not depend on which polygon does the
        // asking.
        EXPECT_EQ(a.estSuperpose(b), c.superposes) << c.nom;
        EXPECT_EQ(b.estSuperpose(a), c.superposes) << c.nom;
    }
}

TEST(PolygonePlacement, OverlapWithARectangle)
{
    const t_PolygonePlacement l(formeL());
    // The rectangle takes left, top, right, bottom. It lies in the cut-away corner, where x and y
    // both exceed 5; moving its left side to 4 in the next check brings it into the upright arm.
    EXPECT_FALSE(l.estSuperpose(t_Rectangle(6, 9, 9, 6)));
    EXPECT_TRUE(l.estSuperpose(t_Rectangle(4, 9, 9, 6)));
    EXPECT_TRUE(l.estSuperpose(t_Rectangle(1, 2, 2, 1)));     // inside the L
    EXPECT_TRUE(l.estSuperpose(t_Rectangle(-1, 11, 11, -1))); // around the L
    EXPECT_FALSE(l.estSuperpose(t_Rectangle(10, 5, 12, 0)));  // touching the right edge only
}

TEST(PolygonePlacement, CollisionDistance)
{
    struct Cas
    {
        std::string nom;
        std::vector<t_Point> mobile;
        std::vector<t_Point> obstacle;
        e_Axe axe;
        // Signed travel along the axis: negative toward smaller coordinates, 0 for already in
        // contact, -DBL_MAX for nothing to hit.
        double distance;
    };
    // A triangle whose apex at (1, 5) is the first thing a square falling onto it meets.
    const std::vector<t_Point> triangle = {{0, 0}, {2, 0}, {1, 5}};
    // The first square starts at y = 10 above a top edge at y = 1: a gap of 9, less the 1e-4 kept
    // free. With the apex at (1, 5) the gap is 5, although the corners of the square are 10 above
    // the triangle's base.
    const std::vector<Cas> cas = {
        {"falling square", carre(0, 10, 1), carre(0, 0, 1), k_AxeY, -(9 - 1e-4)},
        {"sliding square", carre(10, 0, 1), carre(0, 0, 1), k_AxeX, -(9 - 1e-4)},
        {"falling square, partly across", carre(0.5, 10, 1), carre(0, 0, 1), k_AxeY, -(9 - 1e-4)},
        {"square 5e-5 above", carre(0, 1 + 5e-5, 1), carre(0, 0, 1), k_AxeY, 0.0},
        {"square touching", carre(0, 1, 1), carre(0, 0, 1), k_AxeY, 0.0},
        {"square below", carre(0, 0, 1), carre(0, 10, 1), k_AxeY, -DBL_MAX},
        {"x ranges overlapping by 1e-5 or less", carre(0, 10, 1), carre(1 - 5e-6, 0, 1), k_AxeY, -DBL_MAX},
        {"y ranges apart", carre(10, 0, 1), carre(0, 5, 1), k_AxeX, -DBL_MAX},
        {"square onto an apex", carre(0, 10, 2), triangle, k_AxeY, -(5 - 1e-4)},
        {"apex onto a square", {{0, 20}, {1, 12}, {2, 20}}, carre(0, 0, 2), k_AxeY, -(10 - 1e-4)},
        // Boxes overlapping by a rounding error count as apart, so a piece may be put
        // there; it must then be stopped, not fall through the other one.
        {"square a rounding error into the one below", carre(0, 1 - 1e-12, 1), carre(0, 0, 1), k_AxeY, 0.0},
        {"square a rounding error into the one left of it", carre(1 - 1e-12, 0, 1), carre(0, 0, 1), k_AxeX, 0.0},
        {"triangle a rounding error into the flat top of a triangle below",
         {{2, 10 - 1e-14}, {8, 10 - 1e-14}, {5, 14}},
         {{10, 0}, {10, 10}, {0, 10}},
         k_AxeY,
         0.0},
        // The same rounding error past an edge that faces away from the moving piece
        // leaves it outside, under an overhang it moves away from: no contact.
        {"square under an overhang 5e-6 above it",
         carre(0, 10, 1),
         {{2, 0}, {3, 0}, {3, 12}, {0.5, 12}, {0.5, 11 + 5e-6}, {2, 11 + 5e-6}},
         k_AxeY,
         -DBL_MAX},
        {"square beside an overhang 5e-6 right of it",
         carre(10, 0, 1),
         {{0, 2}, {0, 3}, {12, 3}, {12, 0.5}, {11 + 5e-6, 0.5}, {11 + 5e-6, 2}},
         k_AxeX,
         -DBL_MAX},
    };
    // Each case also with both outlines mirrored across the motion (x negated for a
    // fall, y for a slide): the same distances, with outlines that turn clockwise.
    for (const bool miroir : {false, true})
        for (Cas const& c : cas) {
            t_PolygonePlacement mobile(c.mobile);
            t_PolygonePlacement obstacle(c.obstacle);
            if (miroir) {
                // Scaling by -1 across the motion leaves the coordinates along it untouched, which
                // is why the expected distance does not change.
                const t_Matrice4x4 m
                    = t_Matrice4x4().fixerScale(c.axe == k_AxeY ? t_Point(-1, 1, 1) : t_Point(1, -1, 1));
                mobile.appliquerTransformation(m);
                obstacle.appliquerTransformation(m);
                // Makes sure the mirrored run really works on clockwise outlines: a transformation
                // moves the points but does not put them back in counter-clockwise order.
                ASSERT_LT(t_PolygonePlacement::CalculerAire(mobile.avoirPoints()), 0.0) << c.nom;
            }
            EXPECT_DOUBLE_EQ(mobile.avoirDistanceCollision(obstacle, c.axe), c.distance)
                << c.nom << (miroir ? " (mirrored)" : "");
        }
}

TEST(PolygonePlacement, Moves)
{
    const std::vector<t_Point> l = formeL();
    t_PolygonePlacement p(l);

    p.appliquerTranslation(t_Point(3, -2));
    // The tolerance can be 0 since adding small whole numbers is exact in floating point.
    expectPointsTransformes(p, l, t_Matrice4x4(t_Point(3, -2)), 0.0);
    expectRectangle(p.avoirRectangleEnglobant(), 3, 8, 13, -2);
    EXPECT_EQ(p.avoirMatrice().avoirTranslation().x, 3.0);

    // A quarter turn about the rectangle's centre (8, 3).
    p.appliquerRotation(kPi / 2);
    // The rectangle is 10 by 10 and the turn is about its centre, so it keeps its place. Relative
    // to (8, 3) the first corner is (-5, -5), which turns to (5, -5) and lands on (13, -2).
    expectRectangle(p.avoirRectangleEnglobant(), 3, 8, 13, -2, 1e-12);
    EXPECT_NEAR(p.avoirPoints()[0].x, 13, 1e-12); // (3, -2) turned to the bottom-right corner
    EXPECT_NEAR(p.avoirPoints()[0].y, -2, 1e-12);
    // The polygon's matrix gathers the shift and the turn, so applied to the outline as built it
    // must give the current points.
    expectPointsTransformes(p, l, p.avoirMatrice(), 1e-12);

    // Back to an absolute placement, whatever happened before.
    t_Matrice4x4 cible(t_Point(100, 50));
    cible.ajouterRotation(t_Point::k_Z_unitaire, 0.3);
    // Sets the placement instead of adding to it: earlier moves must leave no trace beyond
    // rounding, hence the wider tolerances on the next two lines.
    p.initialiser(cible);
    expectPointsTransformes(p, l, cible, 1e-9);
    EXPECT_TRUE(KivTest::matricesProches(p.avoirMatrice(), cible, 1e-10));
    EXPECT_EQ(p.avoirAire(), 75.0);
}

TEST(PolygonePlacement, InitialiserFailsOnASingularMatrixAndLeavesThePolygon)
{
    t_PolygonePlacement p(carre(0, 0, 2));
    // A scale of 0 in y flattens the square, and the resulting matrix has no inverse. The earlier
    // placement can then no longer be undone, which makes initialiser fail.
    p.appliquerTransformation(t_Matrice4x4().fixerScale(t_Point(1, 0, 1)));
    expectRectangle(p.avoirRectangleEnglobant(), 0, 0, 2, 0);
    const std::vector<t_Point> avant = p.avoirPoints();
    EXPECT_THROW(p.initialiser(t_Matrice4x4()), std::bad_exception);
    ASSERT_EQ(p.avoirPoints().size(), avant.size());
    for (std::size_t i = 0; i < avant.size(); ++i)
        EXPECT_EQ(p.avoirPoints()[i].y, avant[i].y);
    // Still 0, the flattened scale: the failed call has not replaced the matrix by the identity it
    // was given, where this element would be 1.
    EXPECT_EQ(p.avoirMatrice().avoirElement(1, 1), 0.0);
}

TEST(PolygoneCompositePlacement, PartsAddUp)
{
    t_PolygoneCompositePlacement vide;
    EXPECT_EQ(vide.avoirID(), -1);
    EXPECT_TRUE(vide.avoirRectangleEnglobant().estNeant());

    t_PolygonePlacement simple(carre(0, 0, 2));
    simple.fixerPieceInfo({4, 2, 1});
    simple.appliquerTranslation(t_Point(1, 1));
    const t_PolygoneCompositePlacement un(simple);
    EXPECT_EQ(un.avoirID(), 402005);
    EXPECT_EQ(un.avoirPieceInfo().numeroPiece, 4);
    // A composite has no outline of its own. Code that reads its points directly sees nothing and
    // has to go through its parts.
    EXPECT_TRUE(un.avoirPoints().empty());
    EXPECT_EQ(un.avoirAire(), 4.0);
    // The copy keeps its own matrix; the composite's starts as the identity.
    EXPECT_EQ(un.avoirPolygones().front()->avoirMatrice().avoirTranslation().x, 1.0);
    EXPECT_EQ(un.avoirMatrice().avoirTranslation().x, 0.0);
    expectRectangle(un.avoirRectangleEnglobant(), 1, 3, 3, 1);

    t_PolygoneCompositePlacement deux(simple);
    auto seconde = std::make_unique<t_PolygonePlacement>(formeL(10, -5));
    seconde->fixerPieceInfo({5, 2, -1});
    // Ownership passes to the composite, as release() shows. Adding the part also updates the
    // identifier, sums and rectangle checked below.
    deux.ajouterPolygone(seconde.release());
    // The parts have different identifiers, so the composite has no valid one, yet its piece
    // information is still that of the first part.
    EXPECT_EQ(deux.avoirID(), t_PolygonePlacement::s_id_invalide);
    EXPECT_EQ(deux.avoirPieceInfo().numeroPiece, 4);
    // Sums over the parts: areas 4 + 75 = 79 and perimeters 8 + 40 = 48.
    EXPECT_EQ(deux.avoirAire(), 79.0);
    EXPECT_EQ(deux.avoirPerimetre(), 48.0);
    expectRectangle(deux.avoirRectangleEnglobant(), 1, 5, 20, -5);
    EXPECT_TRUE(deux.estInclus(t_Point(2, 2)));
    EXPECT_TRUE(deux.estInclus(t_Point(12, 0)));
    // The point lies in the common rectangle but between the parts, so inclusion is decided part
    // by part.
    EXPECT_FALSE(deux.estInclus(t_Point(5, 0)));
}

TEST(PolygoneCompositePlacement, MovesReachEveryPartAndCopiesAreDeep)
{
    t_PolygoneCompositePlacement c(t_PolygonePlacement(carre(0, 0, 1)));
    c.ajouterPolygone(new t_PolygonePlacement(carre(3, 0, 1)));

    c.appliquerTranslation(t_Point(1, 2));
    expectRectangle(c.avoirRectangleEnglobant(), 1, 3, 5, 2);
    expectRectangle(c.avoirPolygones()[1]->avoirRectangleEnglobant(), 4, 3, 5, 2);

    t_Matrice4x4 miroir;
    miroir.fixerScale(t_Point(-1, 1, 1));
    c.appliquerTransformation(miroir);
    // Mirroring is about the origin, not the composite's centre: x from 1 to 5 becomes -5 to -1.
    expectRectangle(c.avoirRectangleEnglobant(), -5, 3, -1, 2);
    // Element (3, 0) is the shift in x. The earlier shift of 1 becomes -1, which shows that a new
    // move is applied after those already gathered; in the other order it would stay 1.
    EXPECT_EQ(c.avoirMatrice().avoirElement(3, 0), -1.0);
    EXPECT_EQ(c.avoirPolygones()[0]->avoirMatrice().avoirElement(3, 0), -1.0);

    // copier() returns a raw pointer that the caller owns, so it goes straight into a unique_ptr.
    const std::unique_ptr<t_PolygoneCompositePlacement> copie(c.copier());
    copie->appliquerTranslation(t_Point(100, 0));
    expectRectangle(c.avoirRectangleEnglobant(), -5, 3, -1, 2);
    expectRectangle(c.avoirPolygones()[1]->avoirRectangleEnglobant(), -5, 3, -4, 2);
    expectRectangle(copie->avoirPolygones()[1]->avoirRectangleEnglobant(), 95, 3, 96, 2);
    EXPECT_EQ(copie->avoirAire(), 2.0);
}

TEST(PolygoneCompositePlacement, OverlapAndCollisionDistance)
{
    t_PolygoneCompositePlacement a(t_PolygonePlacement(carre(0, 0, 1)));
    a.ajouterPolygone(new t_PolygonePlacement(carre(4, 0, 1)));

    // Over the second part of a only.
    t_PolygoneCompositePlacement b(t_PolygonePlacement(carre(4, 3, 1)));
    // This part spans x from 2 to 3, between the parts of a at 0 to 1 and 4 to 5, so it has
    // nothing beneath it. The other part, 2 above a, therefore sets the distance.
    b.ajouterPolygone(new t_PolygonePlacement(carre(2, 10, 1)));
    EXPECT_FALSE(a.estSuperpose(b));
    // The two parts of b: the nearer one limits the fall.
    EXPECT_DOUBLE_EQ(b.avoirDistanceCollision(a, k_AxeY), -(2 - 1e-4));

    // The lower part drops from y = 3 to 0.5, half a unit into the square at x = 4.
    b.appliquerTranslation(t_Point(0, -2.5));
    EXPECT_TRUE(a.estSuperpose(b));
    EXPECT_TRUE(b.estSuperpose(a));

    // Rectangles apart: no overlap even though parts are tested only after.
    t_PolygoneCompositePlacement loin(t_PolygonePlacement(carre(50, 50, 1)));
    EXPECT_FALSE(a.estSuperpose(loin));

    const t_PolygoneCompositePlacement vide;
    EXPECT_EQ(a.avoirDistanceCollision(vide, k_AxeX), -DBL_MAX);
    EXPECT_EQ(vide.avoirDistanceCollision(a, k_AxeY), -DBL_MAX);
}

// The exact tests against their plain forms on random pairs of outlines: points on a
// coarse grid, so that edges touch, run along each other and share coordinates, put
// near each other and often nudged by a rounding error or by about the tolerances;
// some turned over by a mirror, some composites of two parts.
TEST(PolygonePlacement, ExactTestsAgreeWithTheirPlainForms)
{
    // The fixed seed makes a failure repeatable with the same build. Another compiler or library
    // may give other pairs, as neither the real distribution's algorithm nor the order in which
    // function arguments are evaluated is fixed by the standard. The comparison holds either way,
    // since both versions receive the same pair.
    std::mt19937 alea(20260114u);
    // Multiples of 0.5 from 0 to (n - 1) / 2: grille(6) gives 0 to 2.5.
    const auto grille = [&alea](int n) { return 0.5 * static_cast<double>(alea() % static_cast<unsigned>(n)); };
    // A star-shaped outline about (cx, cy), its vertices on the grid.
    const auto contour = [&]() {
        const int n = 3 + static_cast<int>(alea() % 8);
        std::vector<double> angles;
        for (int i = 0; i < n; ++i)
            angles.push_back(std::uniform_real_distribution<double>(0.0, 2.0 * kPi)(alea));
        // Taking the angles in rising order walks once around the centre.
        std::sort(angles.begin(), angles.end());
        std::vector<t_Point> points;
        for (const double a : angles) {
            const double r = 0.5 + grille(6);
            // Rounds to the nearest half: 1.3 becomes round(2.6) / 2 = 1.5. This is what produces
            // aligned and touching edges, which free coordinates would hardly ever give.
            points.emplace_back(std::round(2.0 * r * std::cos(a)) / 2.0, std::round(2.0 * r * std::sin(a)) / 2.0);
        }
        points.erase(std::unique(points.begin(), points.end(),
                                 [](t_Point const& a, t_Point const& b) { return a.x == b.x && a.y == b.y; }),
                     points.end());
        // Rounding may merge vertices or bring them into line. Such outlines enclose nothing, so a
        // rectangle with sides from 1 to 2.5 takes their place.
        if (points.size() < 3 || t_PolygonePlacement::CalculerAire(points) == 0.0)
            return formes::rectangle(0, 0, 1 + grille(4), 1 + grille(4));
        return points;
    };
    // The sizes fall on both sides of the 1e-5 tolerance (5e-6 and 2e-5) and reach the 1e-4
    // clearance. Zero is listed three times, so exact contact stays frequent.
    const double nudges[] = {0.0, 0.0, 0.0, 1e-12, -1e-12, 5e-6, -5e-6, 2e-5, -2e-5, 1e-4, -1e-4};
    const auto nudge = [&]() { return nudges[alea() % (sizeof nudges / sizeof nudges[0])]; };
    // One part, built from an outline and moved: mirrored across x or y now and then.
    const auto partie = [&]() {
        auto p = std::make_unique<t_PolygonePlacement>(contour());
        // Two values in five mirror the part, leaving a clockwise outline. The mirror comes before
        // the shift, so mirrored parts land in the same area as the others and still meet them.
        switch (alea() % 5) {
        case 0:
            p->appliquerTransformation(t_Matrice4x4().fixerScale(t_Point(-1, 1, 1)));
            break;
        case 1:
            p->appliquerTransformation(t_Matrice4x4().fixerScale(t_Point(1, -1, 1)));
            break;
        default:
            break;
        }
        p->appliquerTranslation(t_Point(grille(12) + nudge(), grille(12) + nudge()));
        return p;
    };
    const auto composite = [&]() {
        auto c = std::make_unique<t_PolygoneCompositePlacement>();
        c->ajouterPolygone(partie().release());
        if (alea() % 4 == 0)
            c->ajouterPolygone(partie().release());
        return c;
    };

    int contacts = 0;
    int superpositions = 0;
    int bloques = 0;
    for (int n = 0; n < 4000; ++n) {
        const auto a = composite();
        const auto b = composite();
        for (const e_Axe axe : {k_AxeX, k_AxeY}) {
            const double attendue = simple::distance(*a, *b, axe);
            // Compares bit patterns, stricter than a tolerance: it catches a faster path that
            // groups the arithmetic differently.
            ASSERT_TRUE(KivTest::memesBits(a->avoirDistanceCollision(*b, axe), attendue)) << n << " axis " << axe;
            contacts += attendue == 0.0 ? 1 : 0;
            bloques += attendue > -DBL_MAX ? 1 : 0;
        }
        const bool superpose = simple::superposes(*a, *b);
        ASSERT_EQ(a->estSuperpose(*b), superpose) << n;
        // estSuperposeRectanglesVus relies on the caller having compared the rectangles first, so
        // it is called only for pairs that are not separate.
        if (!t_PolygonePlacement::SontSepares(a->avoirRectangleEnglobant(), b->avoirRectangleEnglobant())) {
            ASSERT_EQ(a->estSuperposeRectanglesVus(*b), superpose) << n;
        }
        superpositions += superpose ? 1 : 0;
        // Tests the first parts directly as well, so a disagreement hidden by the maximum over a
        // composite's parts can still show up.
        t_PolygonePlacement const& pa = *a->avoirPolygones().front();
        t_PolygonePlacement const& pb = *b->avoirPolygones().front();
        ASSERT_EQ(pa.estSuperpose(pb), simple::superposes(pa, pb)) << n;
        for (const e_Axe axe : {k_AxeX, k_AxeY})
            ASSERT_TRUE(KivTest::memesBits(pa.avoirDistanceCollision(pb, axe), simple::distance(pa, pb, axe)))
                << n << " axis " << axe;
    }
    // The pairs are mixed enough for every branch to answer both ways.
    EXPECT_GT(contacts, 200);
    // Overlaps are counted once per pair, so out of 4000 these bounds ask for at least a tenth of
    // each answer. The contact and blocked counts are taken on both axes, out of 8000.
    EXPECT_GT(superpositions, 400);
    EXPECT_LT(superpositions, 3600);
    EXPECT_GT(bloques, 2000);
}
