#pragma once

// Plane segments, triangles, measures and local affine frames of the pattern layer,
// on top of the plane point. All are values computed in double precision, except the
// parameter of a point along a segment, which the layer has always taken in single
// precision. A segment is oriented: its first end comes first.

#include "Laybook/geo/Point2D.h"

#include <QVector>

// The distance by which a segment is extended to stand for a half-line or a line.
constexpr double kGrosNombre = 1000000.0;

class Triplet_Mesure;

// A distance across a segment (first) and along it (second).
class Couple_Mesure
{
public:
    Couple_Mesure(double premier, double second) : Premier(premier), Second(second) {}
    // The first two values.
    explicit Couple_Mesure(Triplet_Mesure const& triplet);

    double Premier;
    double Second;
};

class Triplet_Mesure
{
public:
    Triplet_Mesure(double premier, double second, double troisieme)
        : Premier(premier), Second(second), Troisieme(troisieme)
    {
    }
    // The couple's values, then 0.
    explicit Triplet_Mesure(Couple_Mesure const& couple)
        : Premier(couple.Premier), Second(couple.Second), Troisieme(0.0)
    {
    }

    double Premier;
    double Second;
    double Troisieme;
};

inline Couple_Mesure::Couple_Mesure(Triplet_Mesure const& triplet)
    : Premier(triplet.Premier), Second(triplet.Second)
{
}

// Every value exactly equal; a value that is not a number is never equal.
bool operator==(Couple_Mesure const& a, Couple_Mesure const& b);
bool operator==(Triplet_Mesure const& a, Triplet_Mesure const& b);

class t_Segment
{
public:
    t_Segment() = default;
    t_Segment(t_Point2D const& premier, t_Point2D const& second) : P1(premier), P2(second) {}
    // Elements 0 and 1. AssertionError for a vector of fewer than two points.
    explicit t_Segment(QVector<t_Point2D>& points);

    double Longueur() const;
    t_Point2D Vect() const;
    t_Point2D Centre() const;
    t_Point2D U(double const& t) const;
    // 0 at the first end and 1 at the second, unclamped; 0 for a segment shorter than
    // 0.00001.
    float Parametre(t_Point2D const& p) const;
    // The first end when the two ends are equal points.
    t_Point2D Projette(t_Point2D const& p) const;
    double dist(t_Point2D const& p, t_Point2D& plus_proche) const;
    double dist(t_Point2D const& p) const;
    bool Contient_Point(t_Point2D const& p, double tolerance) const;
    // The tolerance bounds twice the triangle's area, not a distance.
    bool Point_Colineaire(t_Point2D const& p, double tolerance) const;
    // The second end only when it is strictly nearer.
    t_Point2D& Extremite_Proche(t_Point2D const& p);
    bool Degenere();
    t_Segment& operator+=(t_Point2D const& v);
    void Permute_Points();
    // About the centre taken before the change.
    void Scale(double k);
    // +infinity for a segment whose x extent is below 0.00001.
    double Pente() const;
    double Ordonnee() const;
    bool Point_Au_Dessus_Droite(t_Point2D const& p) const;
    bool Point_Au_Dessous_Droite(t_Point2D const& p) const;
    // Whether a ray from p towards smaller x meets the segment.
    bool Point_A_Droite_Du_Segment(t_Point2D const& p) const;
    t_Segment Demi_Droite() const;
    t_Segment Droite() const;
    // FatalError "Measure fail." for ends that coincide exactly.
    Couple_Mesure Mesure_Ortho(t_Point2D const& p) const;
    Couple_Mesure Mesure_Ortho_Avec_Signe(t_Point2D const& p) const;

    t_Point2D P1;
    t_Point2D P2;
};

// Both ends equal, in the same order.
bool operator==(t_Segment const& a, t_Segment const& b);

double angle_signe(t_Segment const& s1, t_Segment const& s2);
double Angle_Segments(t_Segment const& s1, t_Segment const& s2);
// The point that stands to `vers` as p stands to `depuis`, keeping distances, or
// proportions when asked. FatalError "Initialization failed." for a null segment.
t_Point2D Position_Relative(t_Point2D const& p, t_Segment const& depuis, t_Segment const& vers, bool proportionnel);

// The barycentric coordinates of both ends of a segment in a triangle.
struct ParamTri2D_Segment
{
    // Read and written by nothing.
    double Reserve = 0.0;
    Triplet_Reel Premier;
    Triplet_Reel Second;
};

class t_Triangle
{
public:
    t_Triangle() = default;
    t_Triangle(t_Point2D const& a, t_Point2D const& b, t_Point2D const& c) : A(a), B(b), C(c) {}
    t_Triangle(t_Triangle const&) = default;
    t_Triangle& operator=(t_Triangle const&) = default;
    virtual ~t_Triangle() = default;

    t_Point2D Center() const;
    t_Point2D Calc_Point2D(Triplet_Reel const& t) const;
    // ExcPoint2D for a flat triangle.
    Triplet_Reel Coords_Bary(t_Point2D const& p) const;
    bool Contient_Coords_Bary_Point(Triplet_Reel const& t) const;
    // False for a flat triangle, leaving the coordinates untouched.
    bool Contient_Point(t_Point2D const& p, Triplet_Reel& coords) const;
    bool Contient_Segment(t_Segment const& s, ParamTri2D_Segment& sortie) const;
    // Not for a flat triangle.
    double Rayon_Inscrit() const;
    double Rayon_Circonscrit() const;

    t_Point2D A;
    t_Point2D B;
    t_Point2D C;
};

// A local frame: origin, two axes, and the first row of the inverse of the axes'
// matrix, used when they are not at right angles.
class t_CoordAffine
{
public:
    // FatalError "Initialization failed." for a segment of length 0.
    t_CoordAffine(t_Segment const& s, bool normalise);
    // FatalError "Invalid point." when both axes are null.
    t_CoordAffine(t_Point2D const& origine, t_Point2D const& u, t_Point2D const& v);

    t_Point2D Relative(t_Point2D const& p) const;
    t_Point2D Universelle(t_Point2D const& q) const;

    static constexpr bool b_est_normalise = true;

    t_Point2D O;
    t_Point2D U;
    t_Point2D V;
    t_Point2D W;
    bool Orthogonal = true;
};
