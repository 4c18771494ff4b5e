/*
 * Counts, orders and walks the vertices or segments of a polyline stretch given by two end indexes
 * and a direction. The descriptor answers by comparing indexes. A cursor takes its start,
 * direction and count from the descriptor in Debut, then each fetch steps the index and lowers
 * Restants until it reaches zero. Index steps share one modulo helper, which carries a walk across
 * the seam. Equal ends mean an empty stretch unless Courbe_Entiere is set, so that flag has to
 * travel with the indexes. Courbe_Physique copies vertices through the same cursor, so copy and
 * walk agree.
 */
#include "Laybook/geo/Descr_SousCourbe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Courbe_Polyg.h"

#include <algorithm>

namespace {

// A first index of -2 asks for the whole closed polyline.
constexpr short kCourbeEntiere = -2;

short sommetsDe(t_Courbe_Polyg const* polyligne)
{
    // Nb_Points comes here only for a whole or wrapped stretch, so a plain one is counted without
    // touching the polyline.
    KIV_ASSERT(polyligne);
    return polyligne->Nombre_Points;
}

// The descriptor's ends are vertices of its polyline and of the one walked. A
// descriptor left with -2 on an open polyline names no stretch and fails here.
bool extremitesValides(Descr_SousCourbe const& sous_courbe, t_Courbe_Polyg const* parcourue)
{
    if (!sous_courbe.Polyligne || !parcourue)
        return false;
    // A cursor may walk another polyline than the descriptor's, so an index has to exist in both
    // and the smaller size is the bound.
    const int n = std::min(sous_courbe.Polyligne->Points.size(), parcourue->Points.size());
    const short f = sous_courbe.Premier_Indice;
    const short l = sous_courbe.Dernier_Indice;
    return f >= 0 && f < n && l >= 0 && l < n;
}

// The index moved by a signed number of steps and wrapped into [0, taille), as that
// many single steps would leave it. Nothing to wrap over leaves the index alone.
short indiceDecale(short indice, int pas, int taille)
{
    if (taille <= 0)
        return indice;
    // The remainder takes the sign of its left side, hence the correction below. With taille 10,
    // index 8 moved by 5 gives 13 % 10 = 3, and index 0 moved by -1 gives -1, then 9.
    int resultat = (int(indice) + pas) % taille;
    if (resultat < 0)
        resultat += taille;
    return short(resultat);
}

int sensDuPas(short sens)
{
    return sens == Sens_Inverse ? -1 : 1;
}

} // namespace

// ---------------------------------------------------------------------------------
// Descr_SousCourbe

Descr_SousCourbe::Descr_SousCourbe(t_Courbe_Polyg const* polyligne, short premier, short dernier,
                                   e_Orientation orientation)
    : Polyligne(polyligne), Premier_Indice(premier), Dernier_Indice(dernier), Orientation(orientation)
{
    // The whole polyline is stored as 0 to 0 plus the flag, and the last index passed in is
    // ignored. An open or null polyline keeps the -2, which extremitesValides later rejects.
    if (premier == kCourbeEntiere && polyligne && !polyligne->Ouverte) {
        Premier_Indice = 0;
        Dernier_Indice = 0;
        Courbe_Entiere = true;
    }
}

bool operator==(Descr_SousCourbe const& a, Descr_SousCourbe const& b)
{
    // Whole descriptors of one polyline compare equal whatever last index they were built with,
    // because the constructor reset it to 0.
    return a.Orientation == b.Orientation && a.Courbe_Entiere == b.Courbe_Entiere
           && a.Premier_Indice == b.Premier_Indice && a.Dernier_Indice == b.Dernier_Indice
           && a.Polyligne == b.Polyligne;
}

short Descr_SousCourbe::Nb_Points() const
{
    const short f = Premier_Indice;
    const short l = Dernier_Indice;
    // Tested before f == l, since a whole polyline also has equal ends and would otherwise count
    // as empty.
    if (Courbe_Entiere)
        return sommetsDe(Polyligne);
    if (f == l)
        return 0;
    switch (Orientation) {
    case Sens_Direct:
        // Both ends count. On 10 vertices, 8 to 2 wraps and gives 10 + 2 - 8 + 1 = 5: vertices 8,
        // 9, 0, 1 and 2.
        return short(f < l ? l - f + 1 : sommetsDe(Polyligne) + l - f + 1);
    case Sens_Inverse:
        return short(f > l ? f - l + 1 : sommetsDe(Polyligne) + f - l + 1);
    }
    // Reached only when Orientation holds a value outside the enumeration.
    return 0;
}

bool Descr_SousCourbe::Est_Element(short i) const
{
    const short n = sommetsDe(Polyligne);
    const short f = Premier_Indice;
    const short l = Dernier_Indice;
    // Index n itself passes the range test.
    if (f < 0 || l < 0 || i < 0 || f > n || l > n || i > n)
        return false;
    if (f == l)
        return Courbe_Entiere;
    switch (Orientation) {
    case Sens_Direct:
        // A wrapped stretch is two runs, so either test is enough. For 8 to 2 on 10 vertices, 9
        // passes the first and 1 the second, while 5 fails both.
        return f < l ? f <= i && i <= l : i >= f || i <= l;
    case Sens_Inverse:
        return f > l ? l <= i && i <= f : i <= f || i >= l;
    }
    return false;
}

bool Descr_SousCourbe::Precede(short i, short j) const
{
    // -1 stands for the end of the walk.
    if (i == -1)
        return false;
    // Both -1 cases are settled before the polyline is needed. The end comes before nothing,
    // itself included, which is why i is looked at first.
    if (j == -1)
        return true;
    const short n = sommetsDe(Polyligne);
    const short f = Premier_Indice;
    const short l = Dernier_Indice;
    if (i < 0 || j < 0 || i > n || j > n)
        return false;
    if (f == l)
        return Courbe_Entiere && i < j;
    switch (Orientation) {
    case Sens_Direct:
        if (f < l)
            return i < j;
        // f ... n - 1, then 0 ... l.
        if (i < f)
            return i < l && j <= l && i < j;
        // Here i is in the run before the seam. With 8 to 2, 9 precedes 1 because 1 lies past the
        // seam, and 8 precedes 9 by plain order, but 9 does not precede 8.
        return j <= l || (j > f && i < j);
    case Sens_Inverse:
        if (f > l)
            return i > j;
        // f ... 0, then n - 1 ... l.
        if (i > f)
            return i > l && j >= l && i > j;
        // The mirror of the direct case. With 2 down to 8 on 10 vertices, 1 precedes 9 across the
        // seam and precedes 0 before it.
        return j >= l || (j < f && i > j);
    }
    return false;
}

t_Courbe_Polyg* Descr_SousCourbe::Courbe_Physique() const
{
    // Checked before anything is counted, because Nb_Points does not test the ends: a direct 3 to
    // 50 would give 48 on a polyline of any size.
    KIV_ASSERT(extremitesValides(*this, Polyligne));
    QVector<t_Point2D> sommets;
    sommets.reserve(Nb_Points());
    t_IterPoints_CourbePolyg points(Polyligne);
    points.Debut(*this);
    t_Point2D p;
    while (points.Point_Suivant(p))
        sommets.append(p);
    return new t_Courbe_Polyg(sommets, !Courbe_Entiere);
}

// ---------------------------------------------------------------------------------
// t_IterPoints_CourbePolyg

void t_IterPoints_CourbePolyg::Debut()
{
    KIV_ASSERT(Polyligne);
    Sens = Sens_Direct;
    Indice = 0;
    Restants = Polyligne->Nombre_Points;
}

void t_IterPoints_CourbePolyg::Debut(Descr_SousCourbe const& sous_courbe)
{
    KIV_ASSERT(extremitesValides(sous_courbe, Polyligne));
    Sens = short(sous_courbe.Orientation);
    Indice = sous_courbe.Premier_Indice;
    // A stretch with equal ends that is not whole gives 0 here, so the first Point_Suivant already
    // returns false.
    Restants = sous_courbe.Nb_Points();
}

bool t_IterPoints_CourbePolyg::Point_Suivant(t_Point2D& point)
{
    if (Restants <= 0)
        return false;
    // The polyline may have lost vertices since Debut.
    KIV_ASSERT(Polyligne && Indice >= 0 && Indice < Polyligne->Points.size());
    // The coordinates only: a derived point keeps the rest of what it holds.
    t_Point2D const& sommet = Polyligne->Points[Indice];
    point.x = sommet.x;
    point.y = sommet.y;
    // The step follows the read, so after the last point Indice stands one step past the stretch:
    // 8 to 2 walked forwards on 10 vertices finishes at 3.
    Avance_Indice_Iter();
    --Restants;
    return true;
}

void t_IterPoints_CourbePolyg::Avance_Indice_Iter()
{
    Avance_Indice_Iter(1);
}

void t_IterPoints_CourbePolyg::Avance_Indice_Iter(short k)
{
    // Restants is left alone: a caller that jumps ahead changes which vertices come next, not how
    // many. With no polyline the size is 0 and the index stays put.
    Indice = indiceDecale(Indice, sensDuPas(Sens) * k, Polyligne ? Polyligne->Points.size() : 0);
}

void t_IterPoints_CourbePolyg::Recule_Indice_Iter()
{
    Recule_Indice_Iter(1);
}

void t_IterPoints_CourbePolyg::Recule_Indice_Iter(short k)
{
    Indice = indiceDecale(Indice, -sensDuPas(Sens) * k, Polyligne ? Polyligne->Points.size() : 0);
}

// ---------------------------------------------------------------------------------
// t_IterSegments_CourbePolyg

void t_IterSegments_CourbePolyg::Debut(Descr_SousCourbe const& sous_courbe)
{
    KIV_ASSERT(extremitesValides(sous_courbe, Polyligne));
    Sens = short(sous_courbe.Orientation);
    Indice = sous_courbe.Premier_Indice;
    // Walked backwards, the first segment is the one that ends on the first vertex.
    if (sous_courbe.Orientation == Sens_Inverse)
        Indice = indiceDecale(Indice, -1, Polyligne->Nombre_Segments);
    const short points = sous_courbe.Nb_Points();
    // A closed walk over n vertices has n segments, counting the one back to the start. A stretch
    // has one fewer than its points, 5 vertices giving 4, and the floor of 0 covers an empty one.
    Restants = sous_courbe.Courbe_Entiere ? points : short(std::max(points - 1, 0));
}

bool t_IterSegments_CourbePolyg::Segment_Suivant(t_Segment& segment)
{
    if (Restants <= 0)
        return false;
    KIV_ASSERT(Polyligne);
    segment = Polyligne->Segment(Indice);
    // In a backward walk the index falls. From vertex 2 to 8 on a closed polyline of 10, Debut
    // starts at segment 1, and the steps give 1, 0, 9, 8.
    Avance_Indice_Iter();
    --Restants;
    return true;
}

void t_IterSegments_CourbePolyg::Avance_Indice_Iter()
{
    Avance_Indice_Iter(1);
}

void t_IterSegments_CourbePolyg::Avance_Indice_Iter(short k)
{
    Indice = indiceDecale(Indice, sensDuPas(Sens) * k, Polyligne ? Polyligne->Nombre_Segments : 0);
}

void t_IterSegments_CourbePolyg::Recule_Indice_Iter()
{
    Recule_Indice_Iter(1);
}

void t_IterSegments_CourbePolyg::Recule_Indice_Iter(short k)
{
    Indice = indiceDecale(Indice, -sensDuPas(Sens) * k, Polyligne ? Polyligne->Nombre_Segments : 0);
}

bool t_IterSegments_CourbePolyg::Courbe_Discontinue(Descr_SousCourbe const& sous_courbe)
{
    // A direct stretch wraps when its first index is above its last, an inverse one when it is
    // below. Equal ends give false.
    const short f = sous_courbe.Premier_Indice;
    const short l = sous_courbe.Dernier_Indice;
    if (sous_courbe.Orientation == Sens_Direct)
        return f > l;
    if (sous_courbe.Orientation == Sens_Inverse)
        return f < l;
    return false;
}
