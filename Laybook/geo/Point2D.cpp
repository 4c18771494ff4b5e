/*
 * Implements point and vector arithmetic, tolerant comparison, angles, decomposition in a frame,
 * rotation, reflection and projection. Most of the geometry reduces to the scalar and cross
 * products, and equality and ordering share one point tolerance. Degenerate input is refused by an
 * exception before any result is written, except in Normalise, which falls back to a fixed
 * direction.
 */
#include "Laybook/geo/Point2D.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Besides comparing points, this bounds the cross product in Coords, where it is an area rather
// than a length.
constexpr double kTolerancePoint = 0.0001;
// Below this module a vector is scaled up before its angle is taken.
constexpr double kModuleMinimalAngle = 0.0001;
constexpr double kFacteurAngle = 100000.0;
// Tighter than kTolerancePoint, so two points that == calls equal can still define a line for the
// import projection.
constexpr double kToleranceProjectionImport = 1e-7;
constexpr double kMargeRectEnglobant = 1.3;

// A working copy scaled by 1e5 until its module reaches the threshold; returns
// the module of the copy. The vector must not be null.
double scaledForAngle(t_Point2D& v, double module)
{
    // A module of 2e-12 takes two passes: 2e-7, then 0.02. A null vector would stay null and the
    // loop would not end. Both axes get the same factor, so the direction is kept.
    while (module < kModuleMinimalAngle) {
        v.x *= kFacteurAngle;
        v.y *= kFacteurAngle;
        module = v.Module();
    }
    return module;
}

} // namespace

// Constant-initialised through the constexpr constructor.
const t_Point2D t_Point2D::Point2D_Nul(0.0, 0.0);

t_Point2D& t_Point2D::operator+=(t_Point2D const& v)
{
    x += v.x;
    y += v.y;
    return *this;
}

t_Point2D& t_Point2D::operator-=(t_Point2D const& v)
{
    x -= v.x;
    y -= v.y;
    return *this;
}

t_Point2D& t_Point2D::operator*=(double const& k)
{
    x *= k;
    y *= k;
    return *this;
}

t_Point2D& t_Point2D::operator/=(double const& k)
{
    if (k == 0.0)
        KIV_FAIL("Divide zero error.");
    x /= k;
    y /= k;
    return *this;
}

bool t_Point2D::equal(t_Point2D const& q, double tol) const
{
    return Meme_Position(q.x, q.y, tol);
}

bool t_Point2D::Meme_Abscisse(t_Point2D const& q) const
{
    return std::fabs(x - q.x) < kTolerancePoint;
}

bool t_Point2D::Meme_Ordonnee(t_Point2D const& q) const
{
    return std::fabs(y - q.y) < kTolerancePoint;
}

bool t_Point2D::Meme_Position(double px, double py, double tol) const
{
    return std::fabs(x - px) < tol && std::fabs(y - py) < tol;
}

double t_Point2D::ProdScal(t_Point2D const& u, t_Point2D const& v)
{
    return u.x * v.x + u.y * v.y;
}

// Positive when v lies counter-clockwise from u: (1, 0) and (0, 1) give 1.
double t_Point2D::ProdVect(t_Point2D const& u, t_Point2D const& v)
{
    return u.x * v.y - u.y * v.x;
}

short t_Point2D::Vectoriel_Positif(t_Point2D const& v) const
{
    const double p = ProdVect(*this, v);
    if (p > 0.0)
        return 1;
    if (p < 0.0)
        return -1;
    return 0;
}

double t_Point2D::Distance(t_Point2D const& p, t_Point2D const& q)
{
    return std::sqrt(Distance_carree(p, q));
}

double t_Point2D::Distance_carree(t_Point2D const& p, t_Point2D const& q)
{
    const double dx = p.x - q.x;
    const double dy = p.y - q.y;
    return dx * dx + dy * dy;
}

double t_Point2D::Module() const
{
    return std::sqrt(x * x + y * y);
}

t_Point2D t_Point2D::Normalise() const
{
    // This equality is tolerant, so a short vector counts as null too: (0.00005, 0) gives (0, 1),
    // not (1, 0).
    if (*this == Point2D_Nul)
        return t_Point2D(0.0, 1.0);
    const double m = Module();
    return t_Point2D(x / m, y / m);
}

// (1, 0) gives (0, -1). Vectors within the point tolerance of null take the fallback of Normalise,
// without being turned.
t_Point2D t_Point2D::Avoir_Vecteur_Perpendiculaire() const
{
    return t_Point2D(y, -x).Normalise();
}

double t_Point2D::Angle_Atan2(t_Point2D const& v) const
{
    const double sine = ProdVect(*this, v);
    const double cosine = ProdScal(*this, v);
    // atan2(0, 0) would return 0 and pass for a real angle, so the undefined case is raised
    // instead.
    if (sine == 0.0 && cosine == 0.0)
        throw t_Exception_Numerique();
    return std::atan2(sine, cosine);
}

double t_Point2D::Angle_Vecteurs(t_Point2D const& v) const
{
    t_Point2D a(*this);
    t_Point2D b(v);
    double ma = a.Module();
    double mb = b.Module();
    // Must come before the scaling, which cannot terminate on a null vector.
    if (ma == 0.0 || mb == 0.0)
        throw t_Exception_Numerique();
    ma = scaledForAngle(a, ma);
    mb = scaledForAngle(b, mb);
    // Rounding can push the cosine of nearly parallel vectors just past 1 or -1, where acos
    // returns NaN.
    const double c = std::clamp(ProdScal(a, b) / (ma * mb), -1.0, 1.0);
    return std::acos(c);
}

double t_Point2D::Angle_Signe(t_Point2D const& v) const
{
    const double a = Angle_Vecteurs(v);
    // The sign comes from the original vectors, the size from the angle: (1, 0) to (0, -1) gives
    // -1 times pi/2.
    short s = Vectoriel_Positif(v);
    if (s == 0)
        s = std::fabs(a) > 0.0 ? 1 : 0;
    return s * a;
}

bool t_Point2D::Colin(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, double tol)
{
    return std::fabs(ProdVect(b - a, c - a)) < tol;
}

// Cramer's rule: for (6, 8) with u = (2, 0) and v = (0, 4), d is 8, a is 24 / 8 = 3 and b is 16 /
// 8 = 2.
void t_Point2D::Coords(t_Point2D const& u, t_Point2D const& v, double& a, double& b) const
{
    const double d = ProdVect(u, v);
    if (std::fabs(d) < kTolerancePoint)
        throw ExcPoint2D(0);
    a = ProdVect(*this, v) / d;
    b = ProdVect(u, *this) / d;
}

std::pair<double, double> t_Point2D::Coords(t_Point2D const& u, t_Point2D const& v) const
{
    std::pair<double, double> ab(0.0, 0.0);
    Coords(u, v, ab.first, ab.second);
    return ab;
}

// Solves for the position relative to p0 along the two sides leaving it; p0 gets what remains, so
// the weights add up to 1. In the triangle (0, 0), (1, 0), (0, 1), the point (0.25, 0.25) gives
// 0.5, 0.25, 0.25.
Triplet_Reel t_Point2D::Coords_Bary(t_Point2D const& p0, t_Point2D const& p1, t_Point2D const& p2) const
{
    const std::pair<double, double> ab = (*this - p0).Coords(p1 - p0, p2 - p0);
    Triplet_Reel weights;
    weights.Premier = 1.0 - ab.first - ab.second;
    weights.Second = ab.first;
    weights.Troisieme = ab.second;
    return weights;
}

t_Point2D& t_Point2D::Rotation(t_Point2D const& c, double const& s, double const& co)
{
    // Expanded form: stored geometry was computed with this rounding.
    const double nx = x * co - s * y + (1.0 - co) * c.x + s * c.y;
    // Uses the old x, so both results must be ready before either coordinate is stored.
    const double ny = x * s + co * y + (1.0 - co) * c.y - s * c.x;
    x = nx;
    y = ny;
    return *this;
}

t_Point2D& t_Point2D::Rotation_Origine(double const& s, double const& co)
{
    return Rotation(Point2D_Nul, s, co);
}

// The foot of the perpendicular is the midpoint of the point and its image: (3, 2) in the x axis
// has foot (3, 0) and goes to (3, -2).
void t_Point2D::Symetrie(t_Point2D const& a, t_Point2D const& b)
{
    if (a == b)
        KIV_FAIL("symmetry fail.");
    *this = 2.0 * Projection(a, b) - *this;
}

namespace {

// The parameter t is not clamped, so the foot may lie beyond the segment: for a = (0, 0), b = (4,
// 0), p = (6, 3), t is 1.5 and the foot (6, 0). Callers must rule out a null ab, which would
// divide by 0.
t_Point2D projectOnLine(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b)
{
    const t_Point2D ab = b - a;
    const double t = t_Point2D::ProdScal(ab, p - a) / t_Point2D::ProdScal(ab, ab);
    return a + t * ab;
}

} // namespace

t_Point2D t_Point2D::Projection(t_Point2D const& a, t_Point2D const& b) const
{
    if (a == b)
        KIV_FAIL("Projection error.");
    return projectOnLine(*this, a, b);
}

t_Point2D t_Point2D::Projection_Import_Courbes(t_Point2D const& a, t_Point2D const& b) const
{
    if (a.Meme_Position(b.x, b.y, kToleranceProjectionImport))
        KIV_FAIL("Import curve projection fail.");
    return projectOnLine(*this, a, b);
}

Rect_Reel t_Point2D::Get_Rect_Englobant() const
{
    return Rect_Reel(x - kMargeRectEnglobant, y + kMargeRectEnglobant, x + kMargeRectEnglobant,
                     y - kMargeRectEnglobant);
}

t_Point2D operator+(t_Point2D const& p, t_Point2D const& q)
{
    return t_Point2D(p.x + q.x, p.y + q.y);
}

t_Point2D operator-(t_Point2D const& p, t_Point2D const& q)
{
    return t_Point2D(p.x - q.x, p.y - q.y);
}

t_Point2D operator-(t_Point2D const& p)
{
    return t_Point2D(-p.x, -p.y);
}

t_Point2D operator*(double const& k, t_Point2D const& p)
{
    return t_Point2D(k * p.x, k * p.y);
}

t_Vect2D operator/(t_Vect2D const& p, double const& k)
{
    if (k == 0.0)
        KIV_FAIL("Divide zero error.");
    return t_Vect2D(p.x / k, p.y / k);
}

// Not transitive: abscissas 0, 0.00006 and 0.00012 match pairwise in sequence, but the first and
// last differ.
bool operator==(t_Point2D const& p, t_Point2D const& q)
{
    return p.equal(q, kTolerancePoint);
}

bool operator!=(t_Point2D const& p, t_Point2D const& q)
{
    // Not !(p == q): a NaN coordinate is neither equal nor different.
    return std::fabs(p.x - q.x) >= kTolerancePoint || std::fabs(p.y - q.y) >= kTolerancePoint;
}

// Points equal under == are never less than each other. (1.00005, 5) comes before (1, 7), because
// the abscissas match and the ordinates decide.
bool operator<(t_Point2D const& p, t_Point2D const& q)
{
    if (!p.Meme_Abscisse(q))
        return p.x < q.x;
    if (p.Meme_Ordonnee(q))
        return false;
    return p.y < q.y;
}
