#pragma once

// The plane point of the pattern layer, which is also its plane vector: operations
// that only make sense for vectors read the coordinates as the vector from the
// origin. The Y axis points up, so a positive angle turns counter-clockwise.
//
// Comparisons use the point tolerance 0.0001 and are strict: a difference equal to
// the tolerance counts as a difference.

#include <utility>

class Rect_Reel;

// Barycentric weights, in the order of the triangle's corners.
struct Triplet_Reel
{
    double Premier = 0.0;
    double Second = 0.0;
    double Troisieme = 0.0;
};

// Thrown by value for a degenerate frame (the value is 0).
class ExcPoint2D
{
public:
    explicit ExcPoint2D(int value = 0) : Valeur(value) {}

    int Valeur;
};

class t_Point2D
{
public:
    constexpr t_Point2D() noexcept = default;
    constexpr t_Point2D(double px, double py) noexcept : x(px), y(py) {}
    constexpr t_Point2D(t_Point2D const& other) noexcept = default;
    t_Point2D& operator=(t_Point2D const& other) noexcept = default;
    // Virtual only so that the derived point classes can be destroyed through a base pointer.
    virtual ~t_Point2D() = default;

    // (0, 0), ready before any static initialiser runs.
    static const t_Point2D Point2D_Nul;

    t_Point2D& operator+=(t_Point2D const& v);
    t_Point2D& operator-=(t_Point2D const& v);
    t_Point2D& operator*=(double const& k);
    // FatalError "Divide zero error." for a divisor of exactly 0; the point is unchanged.
    t_Point2D& operator/=(double const& k);

    bool equal(t_Point2D const& q, double tol) const;
    bool Meme_Abscisse(t_Point2D const& q) const;
    bool Meme_Ordonnee(t_Point2D const& q) const;
    bool Meme_Position(double px, double py, double tol) const;

    static double ProdScal(t_Point2D const& u, t_Point2D const& v);
    // The Z component of the cross product.
    static double ProdVect(t_Point2D const& u, t_Point2D const& v);
    // The exact sign of ProdVect(*this, v): 1, -1 or 0.
    short Vectoriel_Positif(t_Point2D const& v) const;
    static double Distance(t_Point2D const& p, t_Point2D const& q);
    static double Distance_carree(t_Point2D const& p, t_Point2D const& q);
    double Module() const;
    // The unit vector of the same direction; (0, 1) for a null vector.
    t_Point2D Normalise() const;
    // The unit vector a quarter turn clockwise; (0, 1) for a null vector.
    t_Point2D Avoir_Vecteur_Perpendiculaire() const;
    // Signed angle to v in [-pi, pi]; t_Exception_Numerique when both the cross and
    // the scalar product are exactly 0.
    double Angle_Atan2(t_Point2D const& v) const;
    // Unsigned angle in [0, pi]; t_Exception_Numerique for a vector of module exactly 0.
    double Angle_Vecteurs(t_Point2D const& v) const;
    // Angle_Vecteurs signed by Vectoriel_Positif; exactly collinear vectors count as
    // positive, so opposite vectors give +pi.
    double Angle_Signe(t_Point2D const& v) const;
    // The tolerance bounds twice the triangle's area, not a distance.
    static bool Colin(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c, double tol);

    // Solves *this = a*u + b*v. ExcPoint2D when |ProdVect(u, v)| < 0.0001; a and b
    // are then unchanged.
    void Coords(t_Point2D const& u, t_Point2D const& v, double& a, double& b) const;
    std::pair<double, double> Coords(t_Point2D const& u, t_Point2D const& v) const;
    // Weights of p0, p1, p2; ExcPoint2D for a flat triangle.
    Triplet_Reel Coords_Bary(t_Point2D const& p0, t_Point2D const& p1, t_Point2D const& p2) const;

    // Turns about c by the angle of sine s and cosine co (the sine comes first).
    t_Point2D& Rotation(t_Point2D const& c, double const& s, double const& co);
    t_Point2D& Rotation_Origine(double const& s, double const& co);
    // Reflects in the line through a and b; FatalError "symmetry fail." when a == b.
    void Symetrie(t_Point2D const& a, t_Point2D const& b);

    // Orthogonal projection on the line through a and b; FatalError "Projection
    // error." when a == b.
    t_Point2D Projection(t_Point2D const& a, t_Point2D const& b) const;
    // The same with a guard of 1e-7 on both axes, so that very short segments still
    // project; FatalError "Import curve projection fail." inside it.
    t_Point2D Projection_Import_Courbes(t_Point2D const& a, t_Point2D const& b) const;

    // Point a lies within delta of the segment from this point to b. Written with
    // the point-pair tests it is made of (Laybook/pattern/points/Geom_Vecteurs.cpp).
    bool Entre_Delta(t_Point2D const* a, t_Point2D const* b, double delta) const;

    // The point grown by 1.3 on every side.
    Rect_Reel Get_Rect_Englobant() const;

    double x = 0.0;
    double y = 0.0;
};

// Read as a vector where a signature says so; the same type.
using t_Vect2D = t_Point2D;

t_Point2D operator+(t_Point2D const& p, t_Point2D const& q);
t_Point2D operator-(t_Point2D const& p, t_Point2D const& q);
t_Point2D operator-(t_Point2D const& p);
// The scalar stands on the left only.
t_Point2D operator*(double const& k, t_Point2D const& p);
// FatalError "Divide zero error." for a divisor of exactly 0.
t_Vect2D operator/(t_Vect2D const& p, double const& k);

bool operator==(t_Point2D const& p, t_Point2D const& q);
bool operator!=(t_Point2D const& p, t_Point2D const& q);
// By abscissa, then ordinate, both within the point tolerance.
bool operator<(t_Point2D const& p, t_Point2D const& q);
