#pragma once

// A stretch of a polyline named without copying it, and two cursors that walk the
// vertices or the segments of a polyline or of such a stretch. Both wrap around from
// the last vertex to vertex 0 and back, so a stretch may cross the seam of a closed
// polyline. None owns the polyline, which must outlive them.

class t_Courbe_Polyg;
class t_Point2D;
class t_Segment;

enum e_Orientation : int {
    Sens_Direct = 0,
    Sens_Inverse = 1
};

class Descr_SousCourbe
{
public:
    // A first index of -2 on a closed polyline names the whole polyline.
    Descr_SousCourbe(t_Courbe_Polyg const* polyligne, short premier, short dernier, e_Orientation orientation);
    Descr_SousCourbe(Descr_SousCourbe const&) = default;
    Descr_SousCourbe& operator=(Descr_SousCourbe const&) = default;

    short Nb_Points() const;
    bool Est_Element(short i) const;
    // Vertex i comes strictly before vertex j along the stretch; -1 is the end.
    bool Precede(short i, short j) const;
    // A new polyline of the stretch's vertices in walking order, closed for the whole
    // polyline; the caller owns it. AssertionError without a polyline or for an end
    // that is not one of its vertices.
    t_Courbe_Polyg* Courbe_Physique() const;

    t_Courbe_Polyg const* Polyligne = nullptr;
    short Premier_Indice = 0;
    short Dernier_Indice = 0;
    e_Orientation Orientation = Sens_Direct;
    bool Courbe_Entiere = false;
};

// Same orientation, whole flag and indexes, and the same polyline object.
bool operator==(Descr_SousCourbe const& a, Descr_SousCourbe const& b);

// Yields nothing until a Debut. Steps wrap over the vertex count; k steps land where
// k single steps would. Debut on a stretch whose ends are not vertices of the
// polyline walked is AssertionError.
class t_IterPoints_CourbePolyg
{
public:
    explicit t_IterPoints_CourbePolyg(t_Courbe_Polyg const* polyligne) : Polyligne(polyligne) {}

    void Debut();
    void Debut(Descr_SousCourbe const& sous_courbe);
    bool Point_Suivant(t_Point2D& point);
    void Avance_Indice_Iter();
    void Avance_Indice_Iter(short k);
    void Recule_Indice_Iter();
    void Recule_Indice_Iter(short k);

    t_Courbe_Polyg const* Polyligne;
    short Sens = Sens_Direct;
    short Indice = 0;
    short Restants = 0;
};

// Segments always run in the polyline's own direction, also on a stretch walked
// backwards. Steps wrap over the segment count.
class t_IterSegments_CourbePolyg
{
public:
    explicit t_IterSegments_CourbePolyg(t_Courbe_Polyg const* polyligne) : Polyligne(polyligne) {}

    void Debut(Descr_SousCourbe const& sous_courbe);
    bool Segment_Suivant(t_Segment& segment);
    void Avance_Indice_Iter();
    void Avance_Indice_Iter(short k);
    void Recule_Indice_Iter();
    void Recule_Indice_Iter(short k);
    // The stretch crosses the seam between the last index and 0.
    bool Courbe_Discontinue(Descr_SousCourbe const& sous_courbe);

    t_Courbe_Polyg const* Polyligne;
    short Sens = Sens_Direct;
    short Indice = 0;
    short Restants = 0;
};
