// The polyline as a polygon: crossings with segments, lines and other polylines,
// containment of points and polylines, orientation, the inner length of a segment,
// and the comparisons. Containment and inner length are also checked against
// Boost.Geometry on random star-shaped polygons.

#include "Laybook/geo/Courbe_Polyg.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/geo/CourbeTestSupport.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/linestring.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using CourbeTest::isAt;
using CourbeTest::notchedSquare;
using CourbeTest::square;
using CourbeTest::triangle345;
using CourbeTest::values;
using CourbeTest::vertices;
using CourbeTest::kInvalide;
using CourbeTest::kInattendue;
using KivSystem::AssertionError;
using KivSystem::FatalError;
using LaybookTest::thrownText;

namespace {

const std::string kSansSens = "No sense.";
const std::string kNonFermee = "Curve is not closed.";
// Outputs start here; a value still here afterwards was not written.
const t_Point2D kIntact(99, 99);

t_Courbe_Polyg polygone(std::vector<t_Point2D> const& points, bool ouverte = false)
{
    return t_Courbe_Polyg(QVector<t_Point2D>(points.begin(), points.end()), ouverte);
}

TEST(Courbe_PolygPolygon, PointInTheSquare)
{
    const t_Courbe_Polyg carre = square();
    struct Row
    {
        char const* name;
        t_Point2D p;
        bool dedans;
    };
    const Row rows[] = {
        {"centre", {5, 5}, true},
        {"near the base", {5, 0.1}, true},
        {"outside", {15, 5}, false},
        {"on an edge", {10, 5}, false},
        // The detour through it is longer than the edge by 0.0000002 only.
        {"a thousandth above the base", {5, 0.001}, false},
        {"on a corner", {0, 0}, false},
        // Level with corners: after the upward nudge the ray from (15, 0) crosses both
        // vertical edges, the others none.
        {"right, level with the base", {15, 0}, false},
        {"left, level with the base", {-1, 0}, false},
        {"left, level with the top", {-1, 10}, false},
        {"inside, level with nothing", {0.5, 9.5}, true},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(carre.Polyg_Contient_Point(r.p), r.dedans);
    }

    // A concave ring: the notch is outside, the arms inside.
    const t_Courbe_Polyg u = notchedSquare();
    EXPECT_FALSE(u.Polyg_Contient_Point(t_Point2D(5, 8)));
    EXPECT_TRUE(u.Polyg_Contient_Point(t_Point2D(5, 2)));
    EXPECT_TRUE(u.Polyg_Contient_Point(t_Point2D(2, 8)));
    // Level with the notch's floor, whose two corners the ray passes.
    EXPECT_TRUE(u.Polyg_Contient_Point(t_Point2D(8, 4)));
    EXPECT_FALSE(u.Polyg_Contient_Point(t_Point2D(12, 4)));
}

TEST(Courbe_PolygPolygon, ContainmentMakesNoSenseOnOpenOrEmptyPolylines)
{
    const t_Courbe_Polyg ouverte = triangle345(true);
    const t_Courbe_Polyg vide(0, Courbe_Fermee);
    t_Courbe_Polyg interieur = polygone({{1, 1}, {2, 1}, {2, 2}});
    EXPECT_EQ(thrownText<FatalError>([&] { return ouverte.Polyg_Contient_Point(t_Point2D(1, 1)); }), kSansSens);
    EXPECT_EQ(thrownText<FatalError>([&] { return vide.Polyg_Contient_Point(t_Point2D(1, 1)); }), kSansSens);
    EXPECT_EQ(thrownText<FatalError>([&] { return triangle345(true).Polyg_Contient_Polyg(&interieur); }),
              kSansSens);
    // Closed but without vertices: the text passes through the inner length.
    EXPECT_EQ(thrownText<FatalError>([&] {
                  t_Courbe_Polyg c(0, Courbe_Fermee);
                  return c.Longueur_Interieure(t_Segment(t_Point2D(0, 0), t_Point2D(1, 1)));
              }),
              kSansSens);
    EXPECT_EQ(thrownText<FatalError>([&] {
                  t_Courbe_Polyg c = triangle345(true);
                  return c.Longueur_Interieure(t_Segment(t_Point2D(0, 0), t_Point2D(1, 1)));
              }),
              kNonFermee);
}

TEST(Courbe_PolygPolygon, PolylineInAPolygonByItsVertices)
{
    t_Courbe_Polyg u = notchedSquare();
    struct Row
    {
        char const* name;
        t_Courbe_Polyg autre;
        bool dedans;
    };
    const Row rows[] = {
        {"inside", polygone({{1, 1}, {3, 1}, {3, 3}}), true},
        {"a vertex on the border", polygone({{0, 0}, {3, 1}, {3, 3}}), true},
        {"a vertex in the notch", polygone({{1, 1}, {5, 8}, {3, 3}}), false},
        {"a vertex outside", polygone({{1, 1}, {11, 1}, {3, 3}}, true), false},
        // Edges are not tested: this one crosses the notch between two arms.
        {"across the notch", polygone({{2, 8}, {8, 8}}, true), true},
        {"no vertex", t_Courbe_Polyg(), true},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_Courbe_Polyg autre = r.autre;
        EXPECT_EQ(u.Polyg_Contient_Polyg(&autre), r.dedans);
    }
    EXPECT_EQ(thrownText<AssertionError>([&] { return u.Polyg_Contient_Polyg(nullptr); }), kInvalide);
}

TEST(Courbe_PolygPolygon, LeftCrossing)
{
    const t_Courbe_Polyg carre = square();
    const t_Courbe_Polyg penche = polygone({{0, 0}, {10, 0.00005}, {10, 10}});
    // Segment 1 runs up x = 10, segment 0 along the base.
    EXPECT_TRUE(carre.Intersecte_A_Gauche(1, t_Point2D(15, 5)));
    EXPECT_FALSE(carre.Intersecte_A_Gauche(1, t_Point2D(5, 5)));
    EXPECT_FALSE(carre.Intersecte_A_Gauche(0, t_Point2D(15, 0)));
    // Level with an end: tested 0.0001 higher, which is still on the segment's span.
    EXPECT_TRUE(carre.Intersecte_A_Gauche(1, t_Point2D(15, 0)));
    // ... and level with its top end, or within 0.00001 below it, off it.
    EXPECT_FALSE(carre.Intersecte_A_Gauche(1, t_Point2D(15, 10)));
    EXPECT_FALSE(carre.Intersecte_A_Gauche(1, t_Point2D(15, 9.999995)));
    EXPECT_TRUE(carre.Intersecte_A_Gauche(1, t_Point2D(15, 9.99998)));
    // A slope below 0.00001 counts as horizontal.
    EXPECT_FALSE(penche.Intersecte_A_Gauche(0, t_Point2D(20, 0.00002)));
}

TEST(Courbe_PolygPolygon, Orientation)
{
    t_Courbe_Polyg carre = square();
    EXPECT_FALSE(carre.Est_Sens_Horaire());
    carre.Inverse();
    EXPECT_TRUE(carre.Est_Sens_Horaire());
    t_Courbe_Polyg vide(0, Courbe_Fermee);
    EXPECT_FALSE(vide.Est_Sens_Horaire());
    t_Courbe_Polyg ouverte = triangle345(true);
    EXPECT_EQ(thrownText<FatalError>([&] { return ouverte.Est_Sens_Horaire(); }), kNonFermee);
}

TEST(Courbe_PolygPolygon, InnerLengthOfASegment)
{
    t_Courbe_Polyg carre = square();
    t_Courbe_Polyg u = notchedSquare();
    t_Courbe_Polyg pointe = polygone({{-4, 5.0000141}, {6, -4.9999859}, {6, 5.0000141}});
    struct Row
    {
        char const* name;
        t_Courbe_Polyg& c;
        t_Segment s;
        double longueur;
    };
    const Row rows[] = {
        {"across", carre, {{-5, 5}, {15, 5}}, 10},
        {"inside", carre, {{2, 2}, {8, 8}}, std::sqrt(72.0)},
        {"along an edge", carre, {{0, 0}, {10, 0}}, 10},
        {"along an edge and beyond", carre, {{-3, 0}, {13, 0}}, 10},
        {"outside", carre, {{20, 0}, {30, 0}}, 0},
        {"from inside out", carre, {{5, 5}, {15, 5}}, 5},
        {"across both arms", u, {{-1, 8}, {11, 8}}, 8},
        {"along the notch floor", u, {{0, 4}, {10, 4}}, 10},
        {"reversed", carre, {{15, 5}, {-5, 5}}, 10},
        // The segment's end lies within the tolerance of the hypotenuse, whose line
        // crosses the segment's line just beyond that end: once measured 5, from
        // the far end of the hypotenuse.
        {"an end touching an edge at an angle", pointe, {{0, 0}, {1, 0}}, 0},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        // Meeting points are located in single precision along the segment.
        EXPECT_NEAR(r.c.Longueur_Interieure(r.s), r.longueur, 1e-5);
        t_NIntListe<double> parametres;
        r.c.Intersections(r.s, &parametres, 0, 0);
        for (t_Elem<double>* cellule = parametres.Get_Premier_Elem(); cellule; cellule = cellule->Suivant) {
            EXPECT_GE(cellule->Valeur, 0.0);
            EXPECT_LE(cellule->Valeur, 1.0);
        }
    }
}

TEST(Courbe_PolygPolygon, CountingMeetingPoints)
{
    const t_Courbe_Polyg carre = square();
    // Meets (0, 0), (0.5, 0), then (2, 0) on two segments: a third point met twice
    // counts twice.
    const t_Courbe_Polyg zigzag = polygone({{0, -1}, {0, 1}, {1, -1}, {2, 0}, {3, 1}}, true);
    struct Row
    {
        char const* name;
        t_Courbe_Polyg const& c;
        t_Segment s;
        bool droite;
        short nombre;
        t_Point2D premier;
        t_Point2D second;
    };
    const Row rows[] = {
        {"across", carre, {{-5, 5}, {15, 5}}, false, 2, {10, 5}, {0, 5}},
        {"diagonal through two corners", carre, {{0, 0}, {10, 10}}, false, 2, {0, 0}, {10, 10}},
        {"inside", carre, {{4, 5}, {6, 5}}, false, 0, kIntact, kIntact},
        {"line of an inside segment", carre, {{4, 5}, {6, 5}}, true, 2, {10, 5}, {0, 5}},
        {"touching at one corner", carre, {{10, 10}, {12, 12}}, false, 1, {10, 10}, kIntact},
        {"third point met twice", zigzag, {{-1, 0}, {10, 0}}, false, 4, {0, 0}, {0.5, 0}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_Point2D premier = kIntact;
        t_Point2D second = kIntact;
        const short n = r.droite ? r.c.Avoir_Nb_Intersections_Droite(r.s, &premier, &second)
                                 : r.c.Avoir_Nb_Intersections_Segment(r.s, &premier, &second);
        EXPECT_EQ(n, r.nombre);
        EXPECT_TRUE(isAt(premier, r.premier, 1e-9));
        EXPECT_TRUE(isAt(second, r.second, 1e-9));
    }

    const t_Segment s(t_Point2D(-5, 5), t_Point2D(15, 5));
    t_Point2D p = kIntact;
    EXPECT_EQ(thrownText<AssertionError>([&] { return carre.Avoir_Nb_Intersections_Segment(s, nullptr, &p); }),
              kInvalide);
    EXPECT_EQ(thrownText<AssertionError>([&] { return carre.Avoir_Nb_Intersections_Segment(s, &p, nullptr); }),
              kInvalide);
    EXPECT_EQ(thrownText<AssertionError>([&] { return carre.Avoir_Nb_Intersections_Droite(s, nullptr, &p); }),
              kInvalide);
    EXPECT_TRUE(isAt(p, kIntact));
}

TEST(Courbe_PolygPolygon, CountingMeetingsWithAnotherPolyline)
{
    t_Courbe_Polyg carre = square();
    struct Row
    {
        char const* name;
        t_Courbe_Polyg autre;
        short nombre;
        t_Point2D premier;
        t_Point2D second;
    };
    const Row rows[] = {
        // Each segment of the other counts its first meeting only.
        {"one segment across", polygone({{-5, 5}, {15, 5}}, true), 1, {10, 5}, kIntact},
        {"in and out", polygone({{5, 5}, {15, 5}, {15, 2}, {5, 2}}, true), 2, {10, 5}, {10, 2}},
        {"apart", polygone({{20, 20}, {30, 20}}, true), 0, kIntact, kIntact},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_Courbe_Polyg autre = r.autre;
        t_Point2D premier = kIntact;
        t_Point2D second = kIntact;
        EXPECT_EQ(carre.Avoir_Nb_Intersections_Polyg(autre, premier, second), r.nombre);
        EXPECT_TRUE(isAt(premier, r.premier, 1e-9));
        EXPECT_TRUE(isAt(second, r.second, 1e-9));
    }
}

TEST(Courbe_PolygPolygon, FirstCrossingOverARangeOfSegments)
{
    t_Courbe_Polyg carre = square();
    t_Segment travers(t_Point2D(-5, 5), t_Point2D(15, 5));
    struct Row
    {
        char const* name;
        short de;
        short a;
        bool trouve;
        t_Point2D point;
    };
    const Row rows[] = {
        {"every segment", 0, 0, true, {10, 5}},
        {"from segment 2", 2, 3, true, {0, 5}},
        {"segment 1 only", 1, 1, true, {10, 5}},
        {"segment 2 only", 2, 2, false, kIntact},
        {"empty range", 3, 1, false, kIntact},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_Point2D point = kIntact;
        EXPECT_EQ(carre.Intersecte_Segment(travers, point, r.de, r.a), r.trouve);
        EXPECT_TRUE(isAt(point, r.point, 1e-9));
        point = kIntact;
        EXPECT_EQ(carre.Intersecte_Segment_Excluant_Extremites(travers, point, r.de, r.a), r.trouve);
        EXPECT_TRUE(isAt(point, r.point, 1e-9));
    }

    // The carrying line of a segment inside the square meets segment 1 first.
    t_Segment court(t_Point2D(4, 5), t_Point2D(6, 5));
    t_Point2D point = kIntact;
    EXPECT_TRUE(carre.Intersecte_Droite(court, point, 0, 0));
    EXPECT_TRUE(isAt(point, t_Point2D(10, 5), 1e-9));
    EXPECT_FALSE(carre.Intersecte_Segment(court, point, 0, 0));

    // Ranges reaching past the last segment read nothing and raise.
    const std::vector<std::pair<short, short>> trop_longues{{0, 4}, {-1, 2}, {3, 4}};
    for (auto plage : trop_longues) {
        SCOPED_TRACE(plage.first);
        point = kIntact;
        EXPECT_EQ(thrownText<AssertionError>([&] { return carre.Intersecte_Segment(travers, point, plage.first,
                                                                                    plage.second); }),
                  kInvalide);
        EXPECT_EQ(thrownText<AssertionError>([&] {
                      return carre.Intersecte_Segment_Excluant_Extremites(travers, point, plage.first, plage.second);
                  }),
                  kInvalide);
        EXPECT_TRUE(isAt(point, kIntact));
    }
    // A polyline without segments meets nothing over "every segment".
    t_Courbe_Polyg seul(t_Point2D(0, 5));
    EXPECT_FALSE(seul.Intersecte_Segment(travers, point, 0, 0));
}

TEST(Courbe_PolygPolygon, CrossingsAwayFromEnds)
{
    const t_Courbe_Polyg carre = square();
    // Through two corners only: every meeting is an end of a side.
    const t_Segment diagonale(t_Point2D(0, 0), t_Point2D(10, 10));
    t_Point2D point = kIntact;
    t_Courbe_Polyg copie = carre;
    t_Segment d = diagonale;
    EXPECT_TRUE(copie.Intersecte_Segment(d, point, 0, 0));
    EXPECT_TRUE(isAt(point, t_Point2D(0, 0), 1e-9));
    point = kIntact;
    EXPECT_FALSE(carre.Intersecte_Segment_Excluant_Extremites(diagonale, point, 0, 0));
    // The output took the meetings that did not count.
    EXPECT_TRUE(isAt(point, t_Point2D(0, 0), 1e-9));

    // Ending on an edge: the meeting is an end of s.
    point = kIntact;
    EXPECT_FALSE(carre.Intersecte_Segment_Excluant_Extremites(t_Segment(t_Point2D(5, 5), t_Point2D(10, 5)), point, 0, 0));
    EXPECT_TRUE(isAt(point, t_Point2D(10, 5), 1e-9));
    EXPECT_TRUE(carre.Intersecte_Segment_Excluant_Extremites(t_Segment(t_Point2D(5, 5), t_Point2D(10.001, 5)),
                                                             point, 0, 0));
}

TEST(Courbe_PolygPolygon, ParametersOfEveryMeetingPoint)
{
    const t_Courbe_Polyg carre = square();
    struct Row
    {
        char const* name;
        t_Segment s;
        short de;
        short a;
        std::vector<double> parametres;
    };
    const Row rows[] = {
        {"across", {{-5, 5}, {15, 5}}, 0, 0, {0.75, 0.25}},
        // Overlapping segment 0: both ends of the common part, then each corner again.
        {"along the base", {{-5, 0}, {15, 0}}, 0, 0, {0.25, 0.75, 0.75, 0.25}},
        {"segment 1 only", {{-5, 5}, {15, 5}}, 1, 1, {0.75}},
        {"empty range", {{-5, 5}, {15, 5}}, 2, 1, {}},
        {"apart", {{20, 5}, {30, 5}}, 0, 0, {}},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        t_NIntListe<double> liste;
        liste.Ajouter_Fin(-7);
        carre.Intersections(r.s, &liste, r.de, r.a);
        std::vector<double> attendus{-7};
        attendus.insert(attendus.end(), r.parametres.begin(), r.parametres.end());
        EXPECT_EQ(values(liste), attendus);
    }
    t_NIntListe<double> liste;
    const t_Segment s(t_Point2D(-5, 5), t_Point2D(15, 5));
    EXPECT_EQ(thrownText<AssertionError>([&] { carre.Intersections(s, nullptr, 0, 0); }), kInvalide);
    EXPECT_EQ(thrownText<AssertionError>([&] { carre.Intersections(s, &liste, 1, 4); }), kInvalide);
    EXPECT_EQ(liste.Get_Nb_Elements(), 0);
}

TEST(Courbe_PolygPolygon, EqualityAndRingsStartedElsewhere)
{
    const t_Courbe_Polyg carre = square();
    const t_Courbe_Polyg tourne = polygone({{10, 10}, {0, 10}, {0, 0}, {10, 0}});
    t_Courbe_Polyg inverse = square();
    inverse.Inverse();
    struct Row
    {
        char const* name;
        t_Courbe_Polyg a;
        t_Courbe_Polyg b;
        bool egaux;
    };
    const Row rows[] = {
        {"itself", carre, carre, true},
        {"within the point tolerance", carre, polygone({{0.00009, 0}, {10, 0}, {10, 10}, {0, 10}}), true},
        {"started at another vertex", carre, tourne, true},
        {"walked the other way", carre, inverse, false},
        {"open and closed", triangle345(true), triangle345(false), false},
        {"different counts", carre, polygone({{0, 0}, {10, 0}, {10, 10}}), false},
        {"open, started elsewhere", polygone({{0, 0}, {1, 0}, {2, 0}}, true), polygone({{1, 0}, {2, 0}, {0, 0}}, true),
         false},
        // Without vertices, the open flag decides.
        {"no vertex, open", t_Courbe_Polyg(), t_Courbe_Polyg(), true},
        {"no vertex, closed", t_Courbe_Polyg(0, Courbe_Fermee), t_Courbe_Polyg(0, Courbe_Fermee), true},
        {"no vertex, open and closed", t_Courbe_Polyg(), t_Courbe_Polyg(0, Courbe_Fermee), false},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.a == r.b, r.egaux);
        EXPECT_EQ(r.b == r.a, r.egaux);
    }

    EXPECT_TRUE(carre.Polygone_Ferme_Identique(tourne));
    EXPECT_FALSE(carre.Polygone_Ferme_Identique(inverse));
    EXPECT_FALSE(triangle345(true).Polygone_Ferme_Identique(triangle345(true)));
    // Vertex 0's value twice in the other ring: the second start is the right one.
    const t_Courbe_Polyg aller_retour = polygone({{0, 0}, {1, 0}, {0, 0}, {2, 0}});
    EXPECT_TRUE(aller_retour.Polygone_Ferme_Identique(polygone({{0, 0}, {2, 0}, {0, 0}, {1, 0}})));
}

TEST(Courbe_PolygPolygon, CompareFromAStartIndex)
{
    const t_Courbe_Polyg carre = square();
    const t_Courbe_Polyg tourne = polygone({{10, 10}, {0, 10}, {0, 0}, {10, 0}});
    struct Row
    {
        char const* name;
        t_Courbe_Polyg autre;
        short k;
        bool egaux;
    };
    const Row rows[] = {
        {"k = 2", tourne, 2, true},
        {"k = -2 is k = 2", tourne, -2, true},
        {"k = 1", tourne, 1, false},
        {"k = -4 is k = 0", carre, -4, true},
        // One open is still compared; only both open raise.
        {"other open", polygone({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true), 0, true},
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(carre.Compare_Polygone_Ferme(r.autre, r.k), r.egaux);
    }
    const t_Courbe_Polyg ouvert = polygone({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
    EXPECT_EQ(thrownText<FatalError>([&] { return carre.Compare_Polygone_Ferme(tourne, 4); }), kInattendue);
    EXPECT_EQ(thrownText<FatalError>([&] { return carre.Compare_Polygone_Ferme(tourne, -5); }), kInattendue);
    EXPECT_EQ(thrownText<FatalError>([&] { return ouvert.Compare_Polygone_Ferme(ouvert, 0); }), kInattendue);
    EXPECT_EQ(thrownText<FatalError>([&] { return carre.Compare_Polygone_Ferme(triangle345(false), 0); }),
              kInattendue);
}

// Random star-shaped polygons against Boost.Geometry. A point counts as on the border
// when the detour through it along an edge is below 0.00001, which for edges up to 20
// long reaches about 0.01 from the edge; inputs are kept farther than that, and so are
// the middles of the pieces a segment is cut into, where the answers would differ by
// design. The ends of a segment are kept as far: a segment that ends on an edge
// while nearly along it is read as overlapping it.
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false>;
using BLine = bg::model::linestring<BPoint>;

constexpr double kLoinDuBord = 0.02;

struct Etoile
{
    t_Courbe_Polyg courbe;
    BPolygon oracle;
    BLine bord;
};

// One vertex per equal sector about the origin, jittered within it: no gap between
// neighbours reaches a half turn from four vertices on, so the ring is simple.
Etoile etoile(std::mt19937& gen)
{
    std::uniform_int_distribution<int> nombre(3, 12);
    std::uniform_real_distribution<double> rayon(2.0, 10.0);
    std::uniform_real_distribution<double> decalage(-0.4, 0.4);
    const int n = nombre(gen);
    const double secteur = 2 * std::acos(-1.0) / n;
    Etoile e;
    QVector<t_Point2D> points;
    for (int i = 0; i < n; ++i) {
        const double a = (i + decalage(gen)) * secteur;
        const double r = rayon(gen);
        points.append(t_Point2D(r * std::cos(a), r * std::sin(a)));
        bg::append(e.oracle.outer(), BPoint(points.last().x, points.last().y));
    }
    bg::correct(e.oracle);
    e.bord.assign(e.oracle.outer().begin(), e.oracle.outer().end());
    e.courbe = t_Courbe_Polyg(points, false);
    return e;
}

bool loinDuBord(Etoile const& e, BPoint const& p)
{
    return bg::distance(p, e.bord) > kLoinDuBord;
}

// The oracle's inner length, or -1 when a piece's middle lies near the border.
double longueurInterieure(Etoile const& e, BLine const& ligne)
{
    std::vector<BLine> dedans;
    std::vector<BLine> dehors;
    bg::intersection(ligne, e.oracle, dedans);
    bg::difference(ligne, e.oracle, dehors);
    for (std::vector<BLine> const* morceaux : {&dedans, &dehors}) {
        for (BLine const& m : *morceaux) {
            const BPoint milieu((m.front().x() + m.back().x()) / 2, (m.front().y() + m.back().y()) / 2);
            if (!loinDuBord(e, milieu))
                return -1;
        }
    }
    double longueur = 0;
    for (BLine const& m : dedans)
        longueur += bg::length(m);
    return longueur;
}

TEST(Courbe_PolygPolygon, AgreesWithBoostGeometryOnStarShapedPolygons)
{
    std::mt19937 gen(20240527);
    std::uniform_real_distribution<double> coord(-12.0, 12.0);
    int points_testes = 0;
    int segments_testes = 0;
    for (int k = 0; k < 150; ++k) {
        Etoile e = etoile(gen);
        SCOPED_TRACE(k);
        for (int i = 0; i < 20; ++i) {
            const BPoint p(coord(gen), coord(gen));
            if (!loinDuBord(e, p))
                continue;
            ++points_testes;
            EXPECT_EQ(e.courbe.Polyg_Contient_Point(t_Point2D(p.x(), p.y())), bg::within(p, e.oracle))
                << "(" << p.x() << ", " << p.y() << ")";
        }
        for (int i = 0; i < 10; ++i) {
            BLine ligne;
            bg::append(ligne, BPoint(coord(gen), coord(gen)));
            bg::append(ligne, BPoint(coord(gen), coord(gen)));
            if (!loinDuBord(e, ligne[0]) || !loinDuBord(e, ligne[1]))
                continue;
            const double attendu = longueurInterieure(e, ligne);
            if (attendu < 0)
                continue;
            ++segments_testes;
            const t_Segment s(t_Point2D(ligne[0].x(), ligne[0].y()), t_Point2D(ligne[1].x(), ligne[1].y()));
            // Meeting points are located in single precision along the segment.
            EXPECT_NEAR(e.courbe.Longueur_Interieure(s), attendu, 1e-4)
                << "(" << s.P1.x << ", " << s.P1.y << ") to (" << s.P2.x << ", " << s.P2.y << ")";
        }
    }
    EXPECT_GT(points_testes, 2000);
    EXPECT_GT(segments_testes, 1000);
}

} // namespace
