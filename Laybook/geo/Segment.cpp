/*
 * Computes with plane segments, triangles and local frames: nearest points, sides of a line,
 * distances along and across, and the transfer of a point from one frame to another. The side
 * tests combine a slope and an intercept that share one threshold for vertical, so both turn
 * infinite together. Position_Relative builds a frame on each of two segments, then sends the
 * point through Relative and Universelle. Relative works through Parametre, so its single
 * precision reaches the frames too.
 */
#include "Laybook/geo/Segment.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/geo/Segment_p.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Below this x extent a segment counts as vertical.
constexpr double kToleranceVerticale = 0.00001;
// Below this length the parameter along a segment is 0.
constexpr double kLongueurMinimaleParametre = 0.00001;
// The decimal with thirteen threes that the centre of a triangle has always used.
constexpr double kTiers = 0.3333333333333;

} // namespace

bool operator==(Couple_Mesure const& a, Couple_Mesure const& b)
{
    return a.Premier == b.Premier && a.Second == b.Second;
}

bool operator==(Triplet_Mesure const& a, Triplet_Mesure const& b)
{
    return a.Premier == b.Premier && a.Second == b.Second && a.Troisieme == b.Troisieme;
}

t_Segment::t_Segment(QVector<t_Point2D>& points)
{
    KIV_ASSERT(points.size() >= 2);
    P1 = points[0];
    P2 = points[1];
}

double t_Segment::Longueur() const
{
    return t_Point2D::Distance(P1, P2);
}

t_Point2D t_Segment::Vect() const
{
    return P2 - P1;
}

t_Point2D t_Segment::Centre() const
{
    return 0.5 * (P1 + P2);
}

t_Point2D t_Segment::U(double const& t) const
{
    return P1 + t * (P2 - P1);
}

// Dot product over squared length: for (0,0)-(4,0) and p (1,3), 4 / 16 = 0.25.
float t_Segment::Parametre(t_Point2D const& p) const
{
    // Single precision throughout: stored positions along segments were computed so.
    const t_Point2D v = Vect();
    const float longueur = static_cast<float>(v.Module());
    // Written as a negation so that a length that is not a number also gives 0.
    if (!(longueur > kLongueurMinimaleParametre))
        return 0.0f;
    const float produit = static_cast<float>(t_Point2D::ProdScal(v, p - P1));
    return produit / (longueur * longueur);
}

t_Point2D t_Segment::Projette(t_Point2D const& p) const
{
    if (P1 == P2)
        return P1;
    return p.Projection(P1, P2);
}

// The foot lies between the ends when neither end is farther from it than the segment is long. For
// (0,0)-(10,0) and p (13,4) the foot (13,0) is 13 from P1, so P2 is nearest, at distance 5.
// plus_proche must not be the object passed as p, since it is written before p is last read.
double t_Segment::dist(t_Point2D const& p, t_Point2D& plus_proche) const
{
    const t_Point2D pied = Projette(p);
    plus_proche = pied;
    const double longueur = Longueur();
    const double a = t_Point2D::Distance(pied, P1);
    const double b = t_Point2D::Distance(pied, P2);
    if (longueur >= a && b <= longueur)
        return t_Point2D::Distance(p, pied);
    if (b > a) {
        plus_proche = P1;
        return t_Point2D::Distance(p, P1);
    }
    plus_proche = P2;
    return t_Point2D::Distance(p, P2);
}

double t_Segment::dist(t_Point2D const& p) const
{
    t_Point2D plus_proche;
    return dist(p, plus_proche);
}

// The tolerance bounds the extra length of the path P1-p-P2, not the distance to the segment. With
// (0,0)-(10,0), the point (5,1) makes a path of about 10.198 and passes at a tolerance of 0.2. The
// comparison is strict, so a tolerance of 0 refuses everything.
bool t_Segment::Contient_Point(t_Point2D const& p, double tolerance) const
{
    const double detour = Longueur() - t_Point2D::Distance(P1, p) - t_Point2D::Distance(P2, p);
    return std::fabs(detour) < tolerance;
}

bool t_Segment::Point_Colineaire(t_Point2D const& p, double tolerance) const
{
    return std::fabs(t_Point2D::ProdVect(Vect(), p - P1)) < tolerance;
}

// Refers to the segment's own end, so the caller can move it; valid only while the segment lives.
t_Point2D& t_Segment::Extremite_Proche(t_Point2D const& p)
{
    if (t_Point2D::Distance(p, P2) < t_Point2D::Distance(p, P1))
        return P2;
    return P1;
}

bool t_Segment::Degenere()
{
    return P1 == P2;
}

bool operator==(t_Segment const& a, t_Segment const& b)
{
    return a.P1 == b.P1 && a.P2 == b.P2;
}

t_Segment& t_Segment::operator+=(t_Point2D const& v)
{
    P1 += v;
    P2 += v;
    return *this;
}

void t_Segment::Permute_Points()
{
    std::swap(P1, P2);
}

void t_Segment::Scale(double k)
{
    const t_Point2D centre = Centre();
    P1 = centre + k * (P1 - centre);
    P2 = centre + k * (P2 - centre);
}

double t_Segment::Pente() const
{
    const double dx = P2.x - P1.x;
    if (std::fabs(dx) < kToleranceVerticale)
        return std::numeric_limits<double>::infinity();
    return (P2.y - P1.y) / dx;
}

// The y of the line at x = 0. For (1,3)-(3,7): (3 * 3 - 1 * 7) / 2 = 1, with slope 2.
double t_Segment::Ordonnee() const
{
    const double dx = P2.x - P1.x;
    if (std::fabs(dx) < kToleranceVerticale)
        return std::numeric_limits<double>::infinity();
    return (P2.x * P1.y - P1.x * P2.y) / dx;
}

// Neither this nor Point_Au_Dessous_Droite holds for a point on the line or for a vertical
// segment, so false from one does not mean true from the other.
bool t_Segment::Point_Au_Dessus_Droite(t_Point2D const& p) const
{
    const double m = Pente();
    if (estVerticale(m))
        return false;
    return p.y > Ordonnee() + m * p.x;
}

bool t_Segment::Point_Au_Dessous_Droite(t_Point2D const& p) const
{
    const double m = Pente();
    if (estVerticale(m))
        return false;
    return p.y < Ordonnee() + m * p.x;
}

bool t_Segment::Point_A_Droite_Du_Segment(t_Point2D const& p) const
{
    const double bas = std::min(P1.y, P2.y);
    const double haut = std::max(P1.y, P2.y);
    // Both end heights count, so a point level with an end shared by two segments passes this
    // check for both.
    if (p.y < bas || p.y > haut)
        return false;
    const double m = Pente();
    // estVerticale sees only +infinity; the second test catches a quotient that overflows
    // downwards. For a vertical segment P1.x serves for both ends, which differ by less than
    // 0.00001 in x.
    if (estVerticale(m) || m < -std::numeric_limits<double>::max())
        return p.x > P1.x;
    if (m == 0.0)
        return false;
    // Points to the right of a rising line lie below it, of a falling one above it. For
    // (0,0)-(4,4) and p (3,1), yDroite is 3 and 1 < 3 gives true.
    const double yDroite = Ordonnee() + m * p.x;
    // Strictly on the side of larger x of the line, at p's height.
    return m > 0.0 ? p.y < yDroite : p.y > yDroite;
}

t_Segment t_Segment::Demi_Droite() const
{
    const t_Point2D n = Vect().Normalise();
    return t_Segment(P1, P1 + kGrosNombre * n);
}

// Runs from behind P2 to ahead of P1, so a segment of length 10 gives one of length 1999990. It
// covers the original only while that is no longer than kGrosNombre.
t_Segment t_Segment::Droite() const
{
    const t_Point2D n = Vect().Normalise();
    return t_Segment(P2 - kGrosNombre * n, P1 + kGrosNombre * n);
}

namespace {

QString texteMesureEchouee()
{
    return QCoreApplication::translate("QCoreApplication", "Measure fail.");
}

QString texteInitialisationEchouee()
{
    return QCoreApplication::translate("QCoreApplication", "Initialization failed.");
}

} // namespace

// For (0,0)-(10,0), p (13,4) gives 4 across and 13 along; p (-3,4) is clamped to the first end and
// gives 5 and 0.
Couple_Mesure t_Segment::Mesure_Ortho(t_Point2D const& p) const
{
    const t_Point2D v = Vect();
    const t_Point2D w = p - P1;
    const double longueur = v.Module();
    if (longueur == 0.0)
        KIV_THROW(KivSystem::FatalError(texteMesureEchouee()));
    double le_long = t_Point2D::ProdScal(v, w) / longueur;
    // Measured against the half-line from the first end: no clamp at the second end.
    if (le_long <= 0.0)
        le_long = 0.0;
    const t_Point2D pied = (le_long / longueur) * v;
    return Couple_Mesure((w - pied).Module(), le_long);
}

// Unlike Mesure_Ortho, nothing is clamped at the first end: for (0,0)-(10,0), p (-3,4) gives -4
// across and -3 along.
Couple_Mesure t_Segment::Mesure_Ortho_Avec_Signe(t_Point2D const& p) const
{
    const t_Point2D v = Vect();
    const t_Point2D w = p - P1;
    const double longueur = v.Module();
    if (longueur == 0.0)
        KIV_THROW(KivSystem::FatalError(texteMesureEchouee()));
    const double produit = t_Point2D::ProdScal(v, w);
    const t_Point2D pied = (produit / (longueur * longueur)) * v;
    const double travers = (w - pied).Module();
    // Y points up: a point on the left of the segment's direction is negative.
    const double signe = t_Point2D::ProdVect(v, w) > 0.0 ? -1.0 : 1.0;
    return Couple_Mesure(signe * travers, produit / longueur);
}

double angle_signe(t_Segment const& s1, t_Segment const& s2)
{
    return s1.Vect().Angle_Signe(s2.Vect());
}

double Angle_Segments(t_Segment const& s1, t_Segment const& s2)
{
    return s1.Vect().Angle_Vecteurs(s2.Vect());
}

// Unit axes keep distances; axes as long as the segments keep proportions. From (0,0)-(10,0) to
// (0,0)-(0,20), the point (5,2) goes to (-2,5), or to (-4,10) when proportional.
t_Point2D Position_Relative(t_Point2D const& p, t_Segment const& depuis, t_Segment const& vers, bool proportionnel)
{
    const t_CoordAffine origine(depuis, !proportionnel);
    const t_CoordAffine destination(vers, !proportionnel);
    return destination.Universelle(origine.Relative(p));
}

t_Point2D t_Triangle::Center() const
{
    return kTiers * (A + B + C);
}

// The weights are used as given; the reverse of Coords_Bary only when they sum to 1.
t_Point2D t_Triangle::Calc_Point2D(Triplet_Reel const& t) const
{
    return t.Premier * A + t.Second * B + t.Troisieme * C;
}

Triplet_Reel t_Triangle::Coords_Bary(t_Point2D const& p) const
{
    return p.Coords_Bary(A, B, C);
}

bool t_Triangle::Contient_Coords_Bary_Point(Triplet_Reel const& t) const
{
    return Dans_Intervalle_Ferme_Zero_Un(t.Premier) && Dans_Intervalle_Ferme_Zero_Un(t.Second)
           && Dans_Intervalle_Ferme_Zero_Un(t.Troisieme);
}

bool t_Triangle::Contient_Point(t_Point2D const& p, Triplet_Reel& coords) const
{
    Triplet_Reel calculees;
    try {
        calculees = Coords_Bary(p);
    } catch (ExcPoint2D const&) {
        // A flat triangle holds nothing.
        return false;
    }
    // Written even when the point turns out to lie outside, so the caller can still read where it
    // is.
    coords = calculees;
    return Contient_Coords_Bary_Point(coords);
}

// Both ends suffice because a triangle is convex. When the first end is outside, sortie.Second is
// not computed.
bool t_Triangle::Contient_Segment(t_Segment const& s, ParamTri2D_Segment& sortie) const
{
    return Contient_Point(s.P1, sortie.Premier) && Contient_Point(s.P2, sortie.Second);
}

// Heron's area divided by the half perimeter: sides 3, 4, 5 give s = 6 and sqrt(3 * 2 * 1 / 6) =
// 1.
double t_Triangle::Rayon_Inscrit() const
{
    const double a = t_Point2D::Distance(B, C);
    const double b = t_Point2D::Distance(A, C);
    const double c = t_Point2D::Distance(A, B);
    const double s = (a + b + c) / 2.0;
    return std::sqrt((s - a) * (s - b) * (s - c) / s);
}

// Product of the sides over four times the area: 60 / 24 = 2.5 for sides 3, 4, 5.
double t_Triangle::Rayon_Circonscrit() const
{
    const double a = t_Point2D::Distance(B, C);
    const double b = t_Point2D::Distance(A, C);
    const double c = t_Point2D::Distance(A, B);
    const double s = (a + b + c) / 2.0;
    return a * b * c / (4.0 * std::sqrt(s * (s - a) * (s - b) * (s - c)));
}

t_CoordAffine::t_CoordAffine(t_Segment const& s, bool normalise)
{
    if (s.Longueur() == 0.0)
        KIV_THROW(KivSystem::FatalError(texteInitialisationEchouee()));
    O = s.P1;
    U = normalise ? s.Vect().Normalise() : s.Vect();
    // A quarter turn counter-clockwise.
    V = t_Point2D(-U.y, U.x);
    // Left null because Relative reads W only for axes that are not at right angles.
    W = t_Point2D::Point2D_Nul;
    Orthogonal = true;
}

t_CoordAffine::t_CoordAffine(t_Point2D const& origine, t_Point2D const& u, t_Point2D const& v)
    : O(origine), U(u), V(v)
{
    if (U == t_Point2D::Point2D_Nul && V == t_Point2D::Point2D_Nul)
        KIV_FAIL("Invalid point.");
    // Both replacements turn clockwise, unlike the frame on a segment.
    if (U == t_Point2D::Point2D_Nul)
        U = t_Point2D(V.y, -V.x);
    // Comes after U is settled. A V parallel to U is replaced as well, or the division below would
    // be by zero.
    if (V == t_Point2D::Point2D_Nul || t_Point2D::ProdVect(U, V) == 0.0)
        V = t_Point2D(U.y, -U.x);
    // W gives 1 against U and 0 against V, so its product with p - O is the coordinate along U
    // alone.
    W = (1.0 / t_Point2D::ProdVect(U, V)) * t_Point2D(V.y, -V.x);
    Orthogonal = t_Point2D::ProdScal(U, V) == 0.0;
}

// Coordinates count in axis lengths. With O (0,0), U (2,0), V (1,1), W is (0.5,-0.5): p (5,1)
// gives x = 2, the rest (1,1) is once V, and the result is (2,1). Taking x * U away first is
// needed because a skew U also has a part along V.
t_Point2D t_CoordAffine::Relative(t_Point2D const& p) const
{
    const t_Segment axeV(O, O + V);
    if (Orthogonal)
        return t_Point2D(t_Segment(O, O + U).Parametre(p), axeV.Parametre(p));
    const double x = t_Point2D::ProdScal(W, p - O);
    return t_Point2D(x, axeV.Parametre(p - x * U));
}

t_Point2D t_CoordAffine::Universelle(t_Point2D const& q) const
{
    const t_Point2D le_long = O + q.x * U;
    return le_long + q.y * V;
}
