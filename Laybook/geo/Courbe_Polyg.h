#pragma once

// The polyline: ordered plane vertices, open (a chain from the first vertex to the
// last) or closed (the last segment runs back to the first vertex). Segment i runs
// from vertex i to vertex i + 1. Indexes are 16-bit, so at most 32767 vertices; an
// operation that would hold more, or reads a vertex that is not there, raises
// AssertionError and changes nothing. The length and the bounding box are cached and
// recomputed on demand after any change; Inverse keeps them valid.

#include "Laybook/geo/Courbe2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Segment.h"

#include <QVector>

template <class T>
class t_NIntListe;

enum e_Ouverture_Courbe : int {
    Courbe_Fermee = 0,
    Courbe_Ouverte = 1
};

// The tolerance with which containment asks whether a point lies on a polyline.
constexpr double k_Segment_Epsilon_Contient = 0.00001;

class t_Courbe_Polyg : public t_Courbe2D
{
public:
    enum e_Avec_Ou_Sans_Signe : int {
        Sans_Signe = 0,
        Avec_Signe = 1
    };

    // No vertex, open.
    t_Courbe_Polyg() = default;
    // n vertices at (0, 0). AssertionError for a negative n.
    t_Courbe_Polyg(short n, e_Ouverture_Courbe ouverture);
    // Shares the vector until one side writes. AssertionError beyond 32767 vertices.
    t_Courbe_Polyg(QVector<t_Point2D> const& points, bool ouverte);
    // The list's points from its head. AssertionError beyond 32767 vertices.
    t_Courbe_Polyg(t_NIntListe<t_Point2D> const& points, bool ouverte);
    t_Courbe_Polyg(t_Point2D const& a, t_Point2D const& b)
        : Points{a, b}, Nombre_Segments(1), Nombre_Points(2)
    {
    }
    explicit t_Courbe_Polyg(t_Segment& segment) : t_Courbe_Polyg(segment.P1, segment.P2) {}
    explicit t_Courbe_Polyg(t_Point2D const& p) : Points{p}, Nombre_Segments(0), Nombre_Points(1) {}
    t_Courbe_Polyg(t_Courbe_Polyg const&) = default;
    t_Courbe_Polyg& operator=(t_Courbe_Polyg const&) = default;

    void Ouvre();
    void Ferme();
    // Flags both caches first: the caller may write through the reference.
    t_Point2D& operator[](short i);
    t_Courbe_Polyg& operator+=(t_Point2D const& v);
    void Inverse();
    // Appends the other's vertices; the other is left without any, its segment count
    // following its own open flag. AssertionError with itself.
    void Concat(t_Courbe_Polyg& autre);
    void Set_Flag_Longueur() const;

    // From the last vertex to vertex 0 when i + 1 is the vertex count, also on an open
    // polyline; a single vertex gives the null segment at it.
    t_Segment Segment(short i) const;
    double Calc_Longueur() const;
    double Longueur_Debut_A(short k);
    Rect_Reel Get_Rect_Englobant() const;
    void Calc_Rect_Englobant() const;

    // FatalError "Unexpected error." at or beyond the length plus 0.00001, below
    // -0.00001, or not a number.
    t_Point2D L(double l) const override;
    t_Point2D U(double u) const override;
    double Longueur() const override;
    // FatalError "Unexpected error." for u outside [0, 1] or not a number.
    t_Point2D Vect_Tangent(double& u) override;
    bool Contient_Point(t_Point2D const& p, double const& distance) const override;
    // 0 on a polyline of length 0; -1 without vertices.
    double Param_Unif_Point(t_Point2D const& p, double const& distance) const override;

    // The first segment containing the point, -1 when none.
    short Indice_Point(t_Point2D const& p, double const& distance) const;
    t_NIntListe<double> Liste_Param_Unif(t_Point2D const& p, double const& distance) const;
    double dist(t_Point2D const& p) const;
    void Projeter_Sur_Segment_Le_Plus_Proche(t_Point2D& p);
    // Appends the points from u1 to u2 in walking order; the list is not emptied.
    void Intermediaires(double const& u1, double const& u2, t_NIntListe<t_Point2D>& liste) const;
    t_Courbe_Polyg Sous_Courbe(double const& u1, double const& u2) const;
    // +infinity at the ends of an open polyline.
    double Angle_Point(short i, e_Avec_Ou_Sans_Signe mode) const;
    bool Angle_Concave(short i) const;

    // Crossings. A range [de, a] of segment indexes; 0, 0 means every segment, an empty
    // range meets nothing, and one reaching past the last segment is AssertionError.
    bool Intersecte_Segment(t_Segment& s, t_Point2D& point, short de, short a);
    bool Intersecte_Droite(t_Segment& s, t_Point2D& point, short de, short a);
    bool Intersecte_Segment_Excluant_Extremites(t_Segment const& s, t_Point2D& point, short de, short a) const;
    // Distinct meeting points; the first two are written. AssertionError for a null output.
    short Avoir_Nb_Intersections_Segment(t_Segment const& s, t_Point2D* premier, t_Point2D* second) const;
    short Avoir_Nb_Intersections_Droite(t_Segment const& s, t_Point2D* premier, t_Point2D* second) const;
    short Avoir_Nb_Intersections_Polyg(t_Courbe_Polyg& autre, t_Point2D& premier, t_Point2D& second);
    // Appends the parameters along s of every meeting point. AssertionError for a null list.
    void Intersections(t_Segment const& s, t_NIntListe<double>* parametres, short de, short a) const;

    // Closed polylines. Strictly inside; FatalError "No sense." for an open one.
    bool Polyg_Contient_Point(t_Point2D const& p) const;
    // Vertices on the border count as inside; edges are not tested. AssertionError for
    // a null polyline.
    bool Polyg_Contient_Polyg(t_Courbe_Polyg* autre);
    bool Intersecte_A_Gauche(short i, t_Point2D const& p) const;
    // FatalError "Curve is not closed." for an open one.
    bool Est_Sens_Horaire();
    double Longueur_Interieure(t_Segment const& s);

    bool Polygone_Ferme_Identique(t_Courbe_Polyg const& autre) const;
    // FatalError "Unexpected error." when both are open, the counts differ or the
    // start is out of range.
    bool Compare_Polygone_Ferme(t_Courbe_Polyg const& autre, short debut) const;

    QVector<t_Point2D> Points;
    // n - 1 when open, n when closed; -1 for an open polyline without vertices.
    short Nombre_Segments = -1;
    short Nombre_Points = 0;
    bool Ouverte = true;
    mutable double Longueur_Memo = 0.0;
    mutable bool Longueur_Perimee = true;
    mutable Rect_Reel Rect_Memo;
    mutable bool Rect_Perime = true;
};

// Open, the shared vertex taken once; a copy of the other when one has no vertex.
// AssertionError when both are closed.
t_Courbe_Polyg operator+(t_Courbe_Polyg const& a, t_Courbe_Polyg const& b);
// Closed polylines are also equal when one is the other started at another vertex.
bool operator==(t_Courbe_Polyg const& a, t_Courbe_Polyg const& b);
