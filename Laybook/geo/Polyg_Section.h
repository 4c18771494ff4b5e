#pragma once

// Polygons cut into sections: maximal runs of consecutive points along which one
// coordinate (the priority coordinate) only grows or only shrinks. Two sweeps work on
// them: how far one polygon can travel along an axis before it touches another, and
// every crossing of two polygons with its fractional position along each.
//
// Point indexes are 16-bit, so a polygon has at most 32767 points.

#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"

#include <QVector>

namespace KivSystem {

// Closeness of indexes and points in the purger.
constexpr double Limite_De_Precision = 1e-10;
// Distances within this of zero count as contact.
constexpr double kToleranceDistancePolyg = 6e-05;
constexpr double kDistanceSansContact = 999999.0;
// Parameters within this of 0 or 1 snap to it.
constexpr double kAccrochageParametre = 1e-10;
// Not translated.
extern char const* const errPolygSectionString;

// 0: sections monotone in X; 1: in Y.
enum e_Priorite_Coords : int {
    e_Priorite_X = 0,
    e_Priorite_Y = 1
};

// 0: negative distances count; any other value passes over them.
enum e_Ignore_Negatif : int {
    e_Compte_Negatifs = 0,
    e_Ignore_Negatifs = 1
};

// Strict, without tolerance.
bool Coord_Plus_Petit_Selon_X(t_Point2D const& a, t_Point2D const& b);
bool Coord_Plus_Petit_Selon_Y(t_Point2D const& a, t_Point2D const& b);

using t_Compare_Coords = bool (*)(t_Point2D const&, t_Point2D const&);

class t_Polyg_Section;
class t_Pt_Intersection_Polyg;

// One monotone run, walked from its lowest point by its step to its highest.
class t_Section_Polyg
{
public:
    t_Section_Polyg() = default;

    // Directions: 1 towards decreasing X, 2 increasing X, 3 decreasing Y, 4 increasing Y.
    double Distance_Inter_Section(t_Section_Polyg const& autre, short direction, e_Ignore_Negatif ignore) const;
    // Adds the crossings of the two sections at the front of the list.
    void Intersections(t_Section_Polyg const& autre, t_NIntListe<t_Pt_Intersection_Polyg*>* liste) const;

    t_Polyg_Section const* Polygone = nullptr;
    short Index_Bas = 0;
    short Index_Haut = 0;
    // +1 when indexes grow from the lowest point to the highest, -1 when they shrink.
    short Pas = 0;
};

// Every field equal; the list of sections looks values up with it.
bool operator==(t_Section_Polyg const& a, t_Section_Polyg const& b);

// Neither the vector nor the points are copied: the vector must outlive the object.
class t_Polyg_Section
{
public:
    // FatalError "Coordinate error!" for a priority other than 0 or 1.
    t_Polyg_Section(QVector<t_Point2D*> const& polygone, e_Priorite_Coords priorite);
    t_Polyg_Section(t_Polyg_Section const&) = delete;
    t_Polyg_Section& operator=(t_Polyg_Section const&) = delete;

    void Init_Sections(t_Compare_Coords plus_petit);
    // How far this polygon can travel in the direction before it touches the other.
    double Distance_A_Polyg(t_Polyg_Section const& autre, short direction, e_Ignore_Negatif ignore) const;
    // Every crossing of the two polygons, purged of duplicates and linked in the order
    // of both. AssertionError for a null list.
    void Intersections(t_Polyg_Section const& autre, t_NIntListe<t_Pt_Intersection_Polyg*>* liste) const;

    QVector<t_Point2D*> const* Polygone = nullptr;
    // From the polygon's last section to its first.
    t_NIntListe<t_Section_Polyg> Sections;
    t_Compare_Coords Compare = nullptr;
};

// A crossing point with its fractional index on each polygon (the integer part names
// the segment's start point, the fraction the position along it) and the next
// crossing along each polygon.
class t_Pt_Intersection_Polyg : public t_Point2D
{
public:
    t_Pt_Intersection_Polyg() = default;
    t_Pt_Intersection_Polyg(t_Point2D const& p, double index_1, double index_2)
        : t_Point2D(p), Index_1(index_1), Index_2(index_2)
    {
    }

    double Index_1 = 0.0;
    double Index_2 = 0.0;
    t_Pt_Intersection_Polyg* Suivant_1 = nullptr;
    t_Pt_Intersection_Polyg* Suivant_2 = nullptr;
};

// Removes and deletes crossings that repeat another, and leaves the rest sorted by
// the index this purger reads.
class t_Epurateur_Inter_Redondantes
{
public:
    virtual ~t_Epurateur_Inter_Redondantes() = default;

    // AssertionError for a null array.
    virtual void Trie_Tableau(QVector<t_Pt_Intersection_Polyg*>* tableau) = 0;
    virtual double Extraire_Index(t_Pt_Intersection_Polyg const& point) = 0;

    // AssertionError for a null list.
    void Enleve_Intersections_Redondantes(t_NIntListe<t_Pt_Intersection_Polyg*>* liste);
};

class t_Epurateur_Index_1 : public t_Epurateur_Inter_Redondantes
{
public:
    void Trie_Tableau(QVector<t_Pt_Intersection_Polyg*>* tableau) override;
    double Extraire_Index(t_Pt_Intersection_Polyg const& point) override;
};

class t_Epurateur_Index_2 : public t_Epurateur_Inter_Redondantes
{
public:
    void Trie_Tableau(QVector<t_Pt_Intersection_Polyg*>* tableau) override;
    double Extraire_Index(t_Pt_Intersection_Polyg const& point) override;
};

// Strict, on one index.
bool Compare_Index_1(t_Pt_Intersection_Polyg const* a, t_Pt_Intersection_Polyg const* b);
bool Compare_Index_2(t_Pt_Intersection_Polyg const* a, t_Pt_Intersection_Polyg const* b);

// Directional distance of a point to the line of a segment: positive is the travel of
// p in the named direction until it meets it.
double Distance_Point_Segment_X_Negatif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b);
double Distance_Point_Segment_X_Positif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b);
double Distance_Point_Segment_Y_Negatif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b);
double Distance_Point_Segment_Y_Positif(t_Point2D const& p, t_Point2D const& a, t_Point2D const& b);

} // namespace KivSystem
