#include "estimator/engine/PolygonePlacement.h"

#include "estimator/engine/Calcul.h"
#include "estimator/engine/IndexAretes.h"
#include "estimator/engine/Rect2D.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>

namespace n_Placeur {

namespace {

// Edges cross when both of their orientation products fall below this.
constexpr double k_seuilCroisement = 1e-5;

double aireContour(t_Point const* points, std::size_t n)
{
    if (n == 0)
        return 0.0;
    double somme = 0.0;
    t_Point const* precedent = &points[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        t_Point const& courant = points[i];
        somme += precedent->x * courant.y - precedent->y * courant.x;
        precedent = &courant;
    }
    return somme / 2.0;
}

// Planar cross product.
double vectoriel(t_Point const& e, t_Point const& f)
{
    return e.x * f.y - e.y * f.x;
}

// Whether the edge from q0 to q1, half-open, crosses the horizontal ray from p
// toward increasing x.
bool croiseRayon(t_Point const* q0, t_Point const* q1, t_Point const& p)
{
    if ((q1->y <= p.y && p.y < q0->y) || (q0->y <= p.y && p.y < q1->y)) {
        const double x = q1->x + (q0->x - q1->x) * (p.y - q1->y) / (q0->y - q1->y);
        return x > p.x;
    }
    return false;
}

// The point before point i of a closed outline of n points.
std::size_t precedent(std::size_t i, std::size_t n)
{
    return i == 0 ? n - 1 : i - 1;
}

// Point in polygon by the crossings of a horizontal ray toward increasing x, with
// half-open edges: points on bottom and left edges are inside, on top and right
// edges outside. With an index of the outline's edges, only the edges across p's
// height are counted: no other can cross the ray.
bool contientPoint(t_Point const* points, std::size_t n, t_Rect2D const& rectangle, t_Point const& p,
                   t_IndexAretes const* index = nullptr)
{
    if (n == 0 || !rectangle.estInclus(p))
        return false;
    bool dedans = false;
    if (index != nullptr && index->estUtilisable()) {
        index->pourChaqueAHauteur(p.y, [&](std::size_t i) {
            if (croiseRayon(&points[precedent(i, n)], &points[i], p))
                dedans = !dedans;
        });
        return dedans;
    }
    t_Point const* q0 = &points[n - 1];
    for (std::size_t i = 0; i < n; ++i) {
        t_Point const* q1 = &points[i];
        if (croiseRayon(q0, q1, p))
            dedans = !dedans;
        q0 = q1;
    }
    return dedans;
}

enum class e_Verdict { Separes, Croises, Indecis };

// Edges of a and b that cross, looking only at edges of a whose box meets the
// common window of the two bounding rectangles (rectangles that are not apart).
// Touching edges, and collinear edges even when apart on their line, count as
// crossing.
bool areteCroise(t_Point const* a0, t_Point const* a1, t_Point const* b, std::size_t nb, t_Rectangle const& fenetre)
{
    if (!t_Rect2D(*a0, *a1).intersecte(fenetre))
        return false;
    const t_Point u = *a1 - *a0;
    // The side of a's line each vertex of b lies on, computed once per vertex:
    // an edge's end is the next edge's start.
    t_Point const* c = &b[nb - 1];
    double cotec = vectoriel(u, *c - *a0);
    for (std::size_t j = 0; j < nb; ++j) {
        t_Point const* d = &b[j];
        const double coted = vectoriel(u, *d - *a0);
        if (cotec * coted < k_seuilCroisement) {
            const t_Point v = *d - *c;
            if (vectoriel(v, *a0 - *c) * vectoriel(v, *a1 - *c) < k_seuilCroisement)
                return true;
        }
        c = d;
        cotec = coted;
    }
    return false;
}

// With an index of a's edges, only the edges whose box may meet the window are tried.
bool aretesSeCroisent(t_Point const* a, std::size_t na, t_Point const* b, std::size_t nb, t_Rectangle const& fenetre,
                      t_IndexAretes const* index = nullptr)
{
    if (na == 0 || nb == 0)
        return false;
    if (index != nullptr && index->estUtilisable())
        return index->chercherPres(fenetre, [&](std::size_t i) {
            return areteCroise(&a[precedent(i, na)], &a[i], b, nb, fenetre);
        });

    t_Point const* a0 = &a[na - 1];
    for (std::size_t i = 0; i < na; ++i) {
        t_Point const* a1 = &a[i];
        if (areteCroise(a0, a1, b, nb, fenetre))
            return true;
        a0 = a1;
    }
    return false;
}

// The cheap parts of the overlap of two simple polygons: apart bounding rectangles,
// then crossing edges. Indecis leaves the containment test to the caller.
e_Verdict comparerAretes(t_Point const* a, std::size_t na, t_Rectangle const& ra, t_Point const* b, std::size_t nb,
                         t_Rect2D const& rb, t_IndexAretes const* indexA)
{
    if (t_PolygonePlacement::SontSepares(ra, rb))
        return e_Verdict::Separes;
    return aretesSeCroisent(a, na, b, nb, ra.avoirChevauchement(rb), indexA) ? e_Verdict::Croises
                                                                               : e_Verdict::Indecis;
}

// Motion and cross coordinates of a collision distance along an axis.
template <e_Axe A>
double mouvement(t_Point const& p)
{
    return A == k_AxeY ? p.y : p.x;
}

template <e_Axe A>
double travers(t_Point const& p)
{
    return A == k_AxeY ? p.x : p.y;
}

// One edge (q0, q1) of an outline as the collision distance reads it: its span
// along the cross axis and what the gap from a vertex to it needs, worked out once
// for every vertex it is measured from.
struct t_AreteCollision
{
    // The closed range between the ends' cross coordinates (a NaN end gives a
    // range that holds nothing).
    double bas;
    double haut;
    // q0's cross and motion coordinates, q1's motion coordinate, and the
    // differences q1 - q0 along both axes.
    double c0;
    double m0;
    double m1;
    double dm;
    double dc;
    // The edge runs along the motion: its cross extent is below s_epsilon_polygone.
    bool longeante;
};

template <e_Axe A>
t_AreteCollision areteCollision(t_Point const& q0, t_Point const& q1)
{
    const double c0 = travers<A>(q0);
    const double c1 = travers<A>(q1);
    t_AreteCollision a;
    a.bas = c0 <= c1 ? c0 : c1;
    a.haut = c0 <= c1 ? c1 : c0;
    a.c0 = c0;
    a.m0 = mouvement<A>(q0);
    a.m1 = mouvement<A>(q1);
    a.dm = a.m1 - a.m0;
    a.dc = c1 - c0;
    a.longeante = std::fabs(a.dc) < t_PolygonePlacement::s_epsilon_polygone;
    return a;
}

// Gap along the motion from vertex p (cross coordinate c, motion coordinate m) to
// the edge at p's cross coordinate: negative when the edge lies toward decreasing
// motion coordinate from p.
inline double ecartArete(t_AreteCollision const& a, double c, double m)
{
    if (a.longeante) {
        // An edge along the motion has no single coordinate at p: one of its ends
        // stands for it.
        const double g0 = a.m0 - m;
        const double g1 = a.m1 - m;
        if (g0 < 0.0 || g1 < 0.0)
            return std::max(g0, g1);
        return std::min(g0, g1);
    }
    return a.m0 + (c - a.c0) * a.dm / a.dc - m;
}

// Calls ecart(g, a) with the gap g from every vertex whose cross coordinate lies in
// the window [bas, haut] to every edge a of the other outline that spans it, edges
// taken from (last, first) onward.
template <e_Axe A, typename F>
void pourChaqueEcart(t_Point const* sommets, std::size_t nbSommets, t_Point const* aretes, std::size_t nbAretes,
                     double bas, double haut, F&& ecart)
{
    if (nbAretes == 0)
        return;
    // Only an edge whose cross extent meets the window can span a vertex of the
    // window: the others are left out once, not for every vertex, and what the gaps
    // to an edge need is worked out once. The callers take the least of the gaps,
    // which does not depend on the order they come in. The edges kept are listed on
    // the stack; an outline with more of them than that list holds is walked whole
    // for every vertex.
    constexpr std::size_t k_aretesListees = 64;
    t_AreteCollision listees[k_aretesListees];
    std::size_t utiles = 0;
    bool debordement = false;
    t_Point const* q0 = &aretes[nbAretes - 1];
    for (std::size_t j = 0; j < nbAretes; ++j) {
        t_Point const* q1 = &aretes[j];
        const double c0 = travers<A>(*q0);
        const double c1 = travers<A>(*q1);
        if (std::min(c0, c1) <= haut && std::max(c0, c1) >= bas) {
            if (utiles == k_aretesListees) {
                debordement = true;
                break;
            }
            listees[utiles++] = areteCollision<A>(*q0, *q1);
        }
        q0 = q1;
    }
    if (!debordement && utiles == 0)
        return;
    for (std::size_t i = 0; i < nbSommets; ++i) {
        t_Point const& p = sommets[i];
        const double c = travers<A>(p);
        if (!(bas <= c && c <= haut))
            continue;
        const double m = mouvement<A>(p);
        if (!debordement) {
            for (std::size_t k = 0; k < utiles; ++k)
                if (listees[k].bas <= c && c <= listees[k].haut)
                    ecart(ecartArete(listees[k], c, m), listees[k]);
        } else {
            t_Point const* r0 = &aretes[nbAretes - 1];
            for (std::size_t j = 0; j < nbAretes; ++j) {
                t_Point const* r1 = &aretes[j];
                const t_AreteCollision a = areteCollision<A>(*r0, *r1);
                if (a.bas <= c && c <= a.haut)
                    ecart(ecartArete(a, c, m), a);
                r0 = r1;
            }
        }
    }
}

// Whether an edge faces toward increasing motion coordinate (the outline lies on
// its decreasing side), for an outline turned counter-clockwise when direct, else
// clockwise. With the cross and motion axes as (x, y) the turn is the plane's; as
// (y, x) it is reversed.
template <e_Axe A>
bool faceVersLAvant(t_AreteCollision const& a, bool direct)
{
    const bool antihoraireCM = (A == k_AxeY) == direct;
    return antihoraireCM ? a.dc < 0.0 : a.dc > 0.0;
}

template <e_Axe A>
bool faceVersLArriere(t_AreteCollision const& a, bool direct)
{
    const bool antihoraireCM = (A == k_AxeY) == direct;
    return antihoraireCM ? a.dc > 0.0 : a.dc < 0.0;
}

// An outline as built is counter-clockwise; a mirror among the moves since turns it
// over, which the determinant of its matrix's linear part tells.
bool estDirect(t_Matrice4x4 const& m)
{
    return !(m.avoirElement(0, 0) * m.avoirElement(1, 1) - m.avoirElement(0, 1) * m.avoirElement(1, 0) < 0.0);
}

// s moves toward decreasing motion coordinate; o is the obstacle. ms and mo: the
// outlines' matrices, which tell which way round they turn.
template <e_Axe A>
double distanceCollision(t_Point const* s, std::size_t ns, t_Rect2D const& rs, t_Matrice4x4 const& ms, t_Point const* o,
                         std::size_t no, t_Rect2D const& ro, t_Matrice4x4 const& mo)
{
    double bas;
    double haut;
    if (A == k_AxeY) {
        if (!(rs.avoirHaut() > ro.avoirBas()) || ro.avoirDroite() - rs.avoirGauche() <= k_chevauchementMinimal
            || rs.avoirDroite() - ro.avoirGauche() <= k_chevauchementMinimal)
            return -DBL_MAX;
        bas = std::max(rs.avoirGauche(), ro.avoirGauche());
        haut = std::min(rs.avoirDroite(), ro.avoirDroite());
    } else {
        if (!(rs.avoirDroite() > ro.avoirGauche()) || ro.avoirHaut() - rs.avoirBas() <= k_chevauchementMinimal
            || rs.avoirHaut() - ro.avoirBas() <= k_chevauchementMinimal)
            return -DBL_MAX;
        bas = std::max(rs.avoirBas(), ro.avoirBas());
        haut = std::min(rs.avoirHaut(), ro.avoirHaut());
    }

    // Vertices of s falling onto edges of o, then edges of s falling onto vertices
    // of o: the two read the sign of the gap differently.
    //
    // Pieces whose boxes overlap by up to k_chevauchementMinimal count as apart, so
    // a piece may stand a rounding error inside another one (put exactly against
    // it by a corner position). A vertex that lies that little way past an edge that
    // faces the other outline is inside it, touching: taken as a gap of 0, it stops
    // the motion. Read by the sign alone, that edge would be passed over, and the
    // piece would slide right through the other one. Past an edge that faces away,
    // the vertex is outside, in front of an overhang the motion leaves behind: that
    // edge does not stop it.
    double d = DBL_MAX;
    pourChaqueEcart<A>(s, ns, o, no, bas, haut, [&d, &mo](double g, t_AreteCollision const& a) {
        if (g <= 0.0)
            d = std::min(d, -g);
        else if (g <= k_chevauchementMinimal && faceVersLAvant<A>(a, estDirect(mo)))
            d = std::min(d, 0.0);
    });
    // The result is min(0, s_epsilon_polygone - min(d, f)): with d within the
    // clearance it is 0 whatever f.
    if (d <= t_PolygonePlacement::s_epsilon_polygone)
        return 0.0;
    double f = DBL_MAX;
    pourChaqueEcart<A>(o, no, s, ns, bas, haut, [&f, &ms](double g, t_AreteCollision const& a) {
        if (g >= 0.0)
            f = std::min(f, g);
        else if (g >= -k_chevauchementMinimal && faceVersLArriere<A>(a, estDirect(ms)))
            f = std::min(f, 0.0);
    });

    const double a = std::min(d, f);
    return std::min(0.0, t_PolygonePlacement::s_epsilon_polygone - a);
}

} // namespace

// ---------------------------------------------------------------------------
// t_PolygonePlacement

t_PolygonePlacement::t_PolygonePlacement(std::vector<t_Point> const& points_)
    : aire(CalculerAire(points_)), perimetre(CalculerPerimetre(points_)), points(points_)
{
    if (aire < 0.0) {
        std::reverse(points.begin(), points.end());
        aire = -aire;
    }
    t_PolygonePlacement::calculerRectangleEnglobant();
}

double t_PolygonePlacement::CalculerAire(std::vector<t_Point> const& points)
{
    return aireContour(points.data(), points.size());
}

double t_PolygonePlacement::CalculerPerimetre(std::vector<t_Point> const& points)
{
    if (points.empty())
        return 0.0;
    double somme = 0.0;
    t_Point const* precedent = &points.back();
    for (t_Point const& courant : points) {
        somme += t_Calcul::distance(*precedent, courant);
        precedent = &courant;
    }
    return somme;
}

bool t_PolygonePlacement::SontSepares(t_Rect2D const& a, t_Rect2D const& b)
{
    return a.avoirHaut() - b.avoirBas() <= k_chevauchementMinimal
        || b.avoirHaut() - a.avoirBas() <= k_chevauchementMinimal
        || a.avoirDroite() - b.avoirGauche() <= k_chevauchementMinimal
        || b.avoirDroite() - a.avoirGauche() <= k_chevauchementMinimal;
}

std::int32_t t_PolygonePlacement::avoirID() const
{
    return id;
}

t_PieceInfo const& t_PolygonePlacement::avoirPieceInfo() const
{
    return pieceInfo;
}

void t_PolygonePlacement::fixerPieceInfo(t_PieceInfo const& info)
{
    pieceInfo = info;
    const std::uint32_t cote = info.signeCote == 0 ? 1u : (info.signeCote < 0 ? 9u : 5u);
    // Sizes from 100 on run into the piece digits; ids only decide which exchanges
    // of identical pieces are refused, so the collision is harmless. The sum wraps
    // like the 32-bit arithmetic it has always been.
    id = static_cast<std::int32_t>(static_cast<std::uint32_t>(info.numeroPiece) * 100000u
                                   + static_cast<std::uint32_t>(info.numeroTaille) * 1000u + cote);
}

t_PolygonePlacement* t_PolygonePlacement::copier() const
{
    return new t_PolygonePlacement(*this);
}

void t_PolygonePlacement::calculerRectangleEnglobant()
{
    rectangle.mettreANeant();
    for (t_Point const& p : points)
        rectangle.englober(p);
}

void t_PolygonePlacement::appliquerTransformation(t_Matrice4x4 const& m)
{
    for (t_Point& p : points)
        p = p * m;
    calculerRectangleEnglobant();
    matrice *= m;
}

void t_PolygonePlacement::appliquerTranslation(t_Point const& t)
{
    // A plain addition per point, and the rectangle shifted rather than recomputed:
    // placements replay these sums exactly.
    for (t_Point& p : points)
        p += t;
    rectangle.translater(t.x, t.y);
    matrice.ajouterTranslation(t);
}

void t_PolygonePlacement::appliquerRotation(double angle)
{
    t_Matrice4x4 rotation;
    rotation.ajouterRotation(t_Point::k_Z_unitaire, angle, rectangle.avoirCentre());
    appliquerTransformation(rotation);
}

void t_PolygonePlacement::initialiser(t_Matrice4x4 const& m)
{
    t_Matrice4x4 passage(matrice);
    passage.inverser();
    passage *= m;
    appliquerTransformation(passage);
}

bool t_PolygonePlacement::estInclus(t_Point const& p) const
{
    return contientPoint(points.data(), points.size(), rectangle, p);
}

bool t_PolygonePlacement::estInclusSelonIndex(t_Point const& p, t_IndexAretes const& index) const
{
    assert(index.avoirNombreAretes() == points.size());
    return contientPoint(points.data(), points.size(), rectangle, p, &index);
}

bool t_PolygonePlacement::estSuperpose(t_PolygonePlacement const& o) const
{
    return !SontSepares(rectangle, o.rectangle) && estSuperposeRectanglesVus(o);
}

bool t_PolygonePlacement::estSuperposeRectanglesVus(t_PolygonePlacement const& o) const
{
    if (aretesSeCroisent(points.data(), points.size(), o.points.data(), o.points.size(),
                         rectangle.avoirChevauchement(o.rectangle)))
        return true;
    // No edges cross: one polygon holds the other or they are apart. A polygon
    // without points holds nothing and is held by nothing.
    return (!o.points.empty() && estInclus(o.points.front())) || (!points.empty() && o.estInclus(points.front()));
}

bool t_PolygonePlacement::estSuperpose(t_Rectangle const& r, t_IndexAretes const* index) const
{
    assert(index == nullptr || index->avoirNombreAretes() == points.size());
    // The rectangle as a four-corner polygon, built in place: bottom-left,
    // bottom-right, top-right, top-left, reversed if that comes out clockwise.
    t_Point coins[4]
        = {r.avoirPointBasGauche(), r.avoirPointBasDroit(), r.avoirPointHautDroit(), r.avoirPointHautGauche()};
    if (aireContour(coins, 4) < 0.0)
        std::reverse(coins, coins + 4);
    t_Rect2D cadre;
    for (t_Point const& p : coins)
        cadre.englober(p);

    const e_Verdict verdict = comparerAretes(points.data(), points.size(), rectangle, coins, 4, cadre, index);
    if (verdict != e_Verdict::Indecis)
        return verdict == e_Verdict::Croises;
    const bool coinDedans
        = index != nullptr ? contientPoint(points.data(), points.size(), rectangle, coins[0], index) : estInclus(coins[0]);
    return coinDedans || (!points.empty() && contientPoint(coins, 4, cadre, points.front()));
}

double t_PolygonePlacement::avoirDistanceCollision(t_PolygonePlacement const& o, e_Axe axe) const
{
    if (axe == k_AxeY)
        return distanceCollision<k_AxeY>(points.data(), points.size(), rectangle, matrice, o.points.data(),
                                         o.points.size(), o.rectangle, o.matrice);
    return distanceCollision<k_AxeX>(points.data(), points.size(), rectangle, matrice, o.points.data(), o.points.size(),
                                     o.rectangle, o.matrice);
}

// ---------------------------------------------------------------------------
// t_PolygoneCompositePlacement

t_PolygoneCompositePlacement::t_PolygoneCompositePlacement(t_PolygonePlacement const& p)
{
    ajouterPolygone(new t_PolygonePlacement(p));
}

t_PolygoneCompositePlacement::t_PolygoneCompositePlacement(t_PolygoneCompositePlacement const& c)
    : t_PolygonePlacement(c)
{
    polygones.reserve(c.polygones.size());
    for (auto const& partie : c.polygones)
        polygones.push_back(std::make_unique<t_PolygonePlacement>(*partie));
}

t_PolygoneCompositePlacement::~t_PolygoneCompositePlacement() = default;

void t_PolygoneCompositePlacement::ajouterPolygone(t_PolygonePlacement* p)
{
    std::unique_ptr<t_PolygonePlacement> partie(p);
    perimetre += partie->avoirPerimetre();
    aire += partie->avoirAire();
    polygones.push_back(std::move(partie));
    calculerRectangleEnglobant();
}

std::int32_t t_PolygoneCompositePlacement::avoirID() const
{
    return polygones.size() == 1 ? polygones.front()->avoirID() : s_id_invalide;
}

t_PieceInfo const& t_PolygoneCompositePlacement::avoirPieceInfo() const
{
    assert(!polygones.empty());
    return polygones.front()->avoirPieceInfo();
}

void t_PolygoneCompositePlacement::appliquerTranslation(t_Point const& t)
{
    for (auto const& partie : polygones)
        partie->appliquerTranslation(t);
    rectangle.translater(t.x, t.y);
    matrice.ajouterTranslation(t);
}

void t_PolygoneCompositePlacement::appliquerTransformation(t_Matrice4x4 const& m)
{
    for (auto const& partie : polygones)
        partie->appliquerTransformation(m);
    calculerRectangleEnglobant();
    matrice *= m;
}

bool t_PolygoneCompositePlacement::estInclus(t_Point const& p) const
{
    for (auto const& partie : polygones)
        if (partie->estInclus(p))
            return true;
    return false;
}

t_PolygoneCompositePlacement* t_PolygoneCompositePlacement::copier() const
{
    return new t_PolygoneCompositePlacement(*this);
}

void t_PolygoneCompositePlacement::calculerRectangleEnglobant()
{
    rectangle.mettreANeant();
    for (auto const& partie : polygones)
        rectangle.englober(partie->avoirRectangleEnglobant());
}

bool t_PolygoneCompositePlacement::estSuperpose(t_PolygoneCompositePlacement const& o) const
{
    return !SontSepares(rectangle, o.rectangle) && estSuperposeRectanglesVus(o);
}

bool t_PolygoneCompositePlacement::estSuperposeRectanglesVus(t_PolygoneCompositePlacement const& o) const
{
    // A single part's rectangle is the composite's (every move updates both the same
    // way): for two single parts the rectangles are those already seen.
    if (polygones.size() == 1 && o.polygones.size() == 1)
        return polygones.front()->estSuperposeRectanglesVus(*o.polygones.front());
    for (auto const& partie : polygones)
        for (auto const& autre : o.polygones)
            if (partie->estSuperpose(*autre))
                return true;
    return false;
}

double t_PolygoneCompositePlacement::avoirDistanceCollision(t_PolygoneCompositePlacement const& o, e_Axe axe) const
{
    double distance = -DBL_MAX;
    for (auto const& partie : polygones)
        for (auto const& autre : o.polygones)
            distance = std::max(distance, partie->avoirDistanceCollision(*autre, axe));
    return distance;
}

} // namespace n_Placeur
