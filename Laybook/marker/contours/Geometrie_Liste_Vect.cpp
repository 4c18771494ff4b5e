/*
 * Computes the basic arithmetic of contour geometry: near-equality, unit vectors and normals,
 * signed angles, and how points, lines, segments and rectangles meet. No state is kept between
 * calls; results come back by value or through pointers the caller supplies. Longer tests are
 * built on shorter ones: line crossings go through slope and intercept or through a parametric
 * step along the second line, and the rectangle test interpolates the segment at the rectangle's
 * sides. Versions taking a marker point work on a copy, so the data attached to the point travels
 * with the new coordinates.
 */
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect_p.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <algorithm>
#include <cmath>

namespace KivSystem {

using namespace GeometrieListeVect;

namespace {

// Each test states its own tolerance: the marker's geometry mixes several.
constexpr double k_Tol_Auto = 0.02;
// Compared with cross products, so it measures an area rather than a distance from the line.
constexpr double k_Tol_Cote_Ligne = 1e-8;
constexpr double k_Longueur_Min_Unitaire = 1e-10;
// The slope Equation_Droite gives a vertical line.
constexpr double k_Pente_Verticale = 1e20;

constexpr short k_Err_Normale_Nulle = 3012;

// The vector points from q towards p: a caller wanting the direction a to b passes b first.
t_Point2D Directeur_Unitaire_Mk(t_Point2D const& p, t_Point2D const& q)
{
    return Calculer_Unitaire(p - q);
}

void Multi_Scalaire_Mk(double s, t_Point2D const& v, t_Point2D* out)
{
    KIV_ASSERT(out != nullptr);
    *out = s * v;
}

// Whether ab crosses the vertical line x0 at a height within [ymin, ymax], limits included. A
// vertical ab is refused because the interpolation below divides by b.x - a.x.
bool Est_Inter_Y(t_Point2D const& a, t_Point2D const& b, double ymin, double ymax, double x0)
{
    if (a.x == b.x)
        return false;
    if (x0 < std::min(a.x, b.x) || x0 > std::max(a.x, b.x))
        return false;
    if ((a.y > ymax && b.y > ymax) || (a.y < ymin && b.y < ymin))
        return false;
    double const y = a.y + (b.y - a.y) * (x0 - a.x) / (b.x - a.x);
    return ymin <= y && y <= ymax;
}

bool estDansRect(t_Point2D const& p, Rect_Reel const& r)
{
    return r.Gauche <= p.x && p.x <= r.Droite && r.Bas <= p.y && p.y <= r.Haut;
}

} // namespace

// Tolerance tests and vectors.

bool Presque_Egal_Zero_Auto(double v)
{
    return std::fabs(v) < k_Tol_Auto;
}

bool sont_presque_egaux_Auto(double a, double b)
{
    return std::fabs(a - b) < k_Tol_Auto;
}

// Positive when v lies counter-clockwise of u: (1, 0) and (0, 1) give 1.
double Determinant(t_Point2D const& u, t_Point2D const& v)
{
    return u.x * v.y - v.x * u.y;
}

t_Point2D Calculer_Unitaire(t_Point2D const& v)
{
    double const longueur = v.Module();
    // A shorter vector is returned as it is, so callers cannot count on a length of 1.
    if (longueur > k_Longueur_Min_Unitaire)
        return t_Point2D(v.x / longueur, v.y / longueur);
    return v;
}

CDbMarkPointObject Unitaire(CDbMarkPointObject const& p)
{
    CDbMarkPointObject u(p);
    // Assigning through the base reference replaces the coordinates alone; what else the copy took
    // from p stays.
    static_cast<t_Point2D&>(u) = Calculer_Unitaire(p);
    return u;
}

CDbMarkPointObject Add_Vect(CDbMarkPointObject const& p, t_Point2D const& v)
{
    CDbMarkPointObject moved(p);
    moved.x += v.x;
    moved.y += v.y;
    return moved;
}

CDbMarkPointObject Normale_Segment(CDbMarkPointObject const& a, CDbMarkPointObject const& b, short* err)
{
    KIV_ASSERT(err != nullptr);
    // Not normalised: its length is that of ab. From (0, 0) to (3, 0) it is (0, -3), which points
    // outwards on a counter-clockwise outline.
    CDbMarkPointObject normale = copieEn(b, b.y - a.y, a.x - b.x);
    *err = std::fabs(normale.x) < k_Tol_Marker && std::fabs(normale.y) < k_Tol_Marker ? k_Err_Normale_Nulle : 0;
    return normale;
}

double Angle_Vect_Mk(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, t_Point2D const& d)
{
    double const croise = (a.x - b.x) * (c.y - d.y) - (a.y - b.y) * (c.x - d.x);
    if (std::fabs(croise) < k_Tol_Marker) {
        // Parallel: the same way or the opposite way.
        return Directeur_Unitaire_Mk(a, b).equal(Directeur_Unitaire_Mk(c, d), k_Tol_Marker) ? 0.0 : M_PI;
    }
    // Here the arguments are swapped to get a to b and c to d. The parallel test above can leave
    // both reversed, since it only compares them with each other.
    t_Point2D const u = Directeur_Unitaire_Mk(b, a);
    t_Point2D const v = Directeur_Unitaire_Mk(d, c);
    // Rounding can push the product of two unit vectors slightly past 1, outside the domain of the
    // arc cosine.
    double const angle = LIB_Arc_Cosinus(std::clamp(t_Point2D::ProdScal(u, v), -1.0, 1.0));
    double const s = u.x * v.y - u.y * v.x;
    if (std::fabs(s) < k_Tol_Marker)
        return 0.0;
    // The arc cosine has no sign; the cross product supplies it. Turning from (1, 0) to (0, 1)
    // gives s = 1 and plus a quarter turn.
    return s > 0.0 ? angle : -angle;
}

// Lines and segments.

void Equation_Droite(t_Point2D* p1, t_Point2D* p2, double* slope, double* intercept)
{
    KIV_ASSERT(p1 != nullptr && p2 != nullptr && slope != nullptr && intercept != nullptr);
    double const dx = p2->x - p1->x;
    double const dy = p2->y - p1->y;
    if (dx == 0.0)
        *slope = k_Pente_Verticale;
    else if (dy == 0.0)
        *slope = 0.0;
    else
        *slope = dy / dx;
    *intercept = p1->y - *slope * p1->x;
}

void Pt_Rencontre_2_Segments(t_Point2D* a, t_Point2D* b, t_Point2D* c, t_Point2D* d, t_Point2D* i, bool* parallel)
{
    KIV_ASSERT(i != nullptr && parallel != nullptr);
    double m1 = 0.0;
    double b1 = 0.0;
    double m2 = 0.0;
    double b2 = 0.0;
    Equation_Droite(a, b, &m1, &b1);
    Equation_Droite(c, d, &m2, &b2);
    *parallel = false;
    // Exact comparison; two vertical lines also land here, as both carry the same substitute
    // slope.
    if (m1 == m2) {
        *parallel = true;
        *i = t_Point2D(k_Pente_Verticale, k_Pente_Verticale);
    } else if (a->x != b->x && c->x != d->x) {
        // Reached only when neither line is vertical, since a vertical line's intercept is
        // unusable. With y = x and y = -x + 4, x is (4 - 0) / (1 + 1) = 2. The crossing is that of
        // the lines and may lie outside both segments.
        i->x = (b2 - b1) / (m1 - m2);
        i->y = b1 + m1 * i->x;
    } else if (c->x == d->x) {
        *i = t_Point2D(c->x, m1 * c->x + b1);
    } else {
        *i = t_Point2D(a->x, m2 * a->x + b2);
    }
}

bool Est_Inter(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, t_Point2D const& d)
{
    if (std::max(a.x, b.x) < std::min(c.x, d.x) || std::max(c.x, d.x) < std::min(a.x, b.x))
        return false;
    if (std::max(a.y, b.y) < std::min(c.y, d.y) || std::max(c.y, d.y) < std::min(a.y, b.y))
        return false;
    // d1 and d2 tell on which side of line ab the points c and d lie; e1 and e2 below do the same
    // for a and b against line cd. For a (0, 0), b (4, 0), c (2, -1), d (2, 3) they are -4 and 12,
    // then 8 and -8: the signs differ in both pairs, so the segments cross.
    double const d1 = (a.y - c.y) * (a.x - b.x) - (a.x - c.x) * (a.y - b.y);
    double const d2 = (a.y - d.y) * (a.x - b.x) - (a.x - d.x) * (a.y - b.y);
    bool const d1Nul = std::fabs(d1) <= k_Tol_Cote_Ligne;
    bool const d2Nul = std::fabs(d2) <= k_Tol_Cote_Ligne;
    // Collinear segments stop here, and so does an ab of zero length, for which both products are
    // 0.
    if (d1Nul && d2Nul)
        return false;
    if (!d1Nul && !d2Nul && (d1 > 0.0) == (d2 > 0.0))
        return false;
    double const e1 = (c.y - a.y) * (c.x - d.x) - (c.x - a.x) * (c.y - d.y);
    double const e2 = (c.y - b.y) * (c.x - d.x) - (c.x - b.x) * (c.y - d.y);
    // An end of ab on line cd is a touch, because the side test above has already placed c and d
    // on either side of ab or on it.
    if (std::fabs(e1) <= k_Tol_Cote_Ligne || std::fabs(e2) <= k_Tol_Cote_Ligne)
        return true;
    return (e1 > 0.0) != (e2 > 0.0);
}

bool Segment_Valide(t_Point2D const& a, t_Point2D const& b, Rect_Reel const& r)
{
    if (estDansRect(a, r) || estDansRect(b, r))
        return true;
    if ((a.x < r.Gauche && b.x < r.Gauche) || (a.x > r.Droite && b.x > r.Droite) || (a.y > r.Haut && b.y > r.Haut)
        || (a.y < r.Bas && b.y < r.Bas))
        return false;
    // The top side needs no test of its own: with both ends outside, a segment entering through
    // the top must leave through the bottom, left or right.
    bool const memeCoteBas = (a.y > r.Bas && b.y > r.Bas) || (a.y < r.Bas && b.y < r.Bas);
    if (a.y != b.y && !memeCoteBas) {
        double const x = a.x + (b.x - a.x) * (r.Bas - a.y) / (b.y - a.y);
        if (r.Gauche <= x && x <= r.Droite)
            return true;
    }
    return Est_Inter_Y(a, b, r.Bas, r.Haut, r.Gauche) || Est_Inter_Y(a, b, r.Bas, r.Haut, r.Droite);
}

void Inter_Ligne(CDbMarkPointObject const& a, CDbMarkPointObject const& b, CDbMarkPointObject const& c,
                 CDbMarkPointObject const& d, CDbMarkPointObject* out)
{
    KIV_ASSERT(out != nullptr);
    t_Point2D const v = d - c;
    double const num = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    double const den = (b.y - a.y) * v.x - (b.x - a.x) * v.y;
    // Parallel lines have no crossing: the result stays at c rather than carrying
    // infinities into a contour.
    double t = den != 0.0 ? num / den : 0.0;
    // A tiny divisor can still overflow the quotient, which is then treated as parallel.
    if (!std::isfinite(t))
        t = 0.0;
    t_Point2D pas;
    Multi_Scalaire_Mk(t, v, &pas);
    *out = Add_Vect(c, pas);
}

void Inter_Ligne_KIV(CDbMarkPointObject const& a, CDbMarkPointObject const& b, CDbMarkPointObject const& c,
                     CDbMarkPointObject const& d, CDbMarkPointObject* out)
{
    KIV_ASSERT(out != nullptr);
    // Same solution as Inter_Ligne with the step taken along c - d, so t has the opposite sign.
    double const num = (a.x - b.x) * (c.y - a.y) - (a.y - b.y) * (c.x - a.x);
    double const den = (a.y - b.y) * (c.x - d.x) - (a.x - b.x) * (c.y - d.y);
    double t = den != 0.0 ? num / den : 0.0;
    if (!std::isfinite(t))
        t = 0.0;
    out->x = c.x + t * (c.x - d.x);
    out->y = c.y + t * (c.y - d.y);
}

bool Exclusivement_Entre_KIV(t_Point2D const& p, t_Point2D const& q, t_Point2D const& r)
{
    if (q.equal(p, k_Tol_Marker) || q.equal(r, k_Tol_Marker))
        return false;
    // Bounds the detour through q, not its offset from the line: on a segment 100 long, a midpoint
    // 0.05 to the side adds about 0.00005 and passes.
    double const ecart = t_Point2D::Distance(p, r) - t_Point2D::Distance(p, q) - t_Point2D::Distance(q, r);
    return std::fabs(ecart) < k_Tol_Marker;
}

double Distance_Point_Segment_x(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    if (Sont_Egaux(a.x, b.x))
        return a.x - p.x;
    // Interpolates on the whole line, without checking that p's row falls between a and b. For p
    // (1, 1), a (2, 0), b (4, 2) the offset is 3 - 1 = 2.
    if (a.y != b.y)
        return a.x + (b.x - a.x) * (p.y - a.y) / (b.y - a.y) - p.x;
    double const da = a.x - p.x;
    double const db = b.x - p.x;
    return std::fabs(da) < std::fabs(db) ? da : db;
}

double Distance_Point_Segment_y(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    // The horizontal offset in the plane mirrored about the diagonal.
    return Distance_Point_Segment_x(t_Point2D(p.y, p.x), t_Point2D(a.y, a.x), t_Point2D(b.y, b.x));
}

} // namespace KivSystem
