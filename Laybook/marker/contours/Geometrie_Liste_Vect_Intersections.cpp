// Intersections of contour point lists, pieces in holes, and the tools that build
// and check lists.

#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect_p.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Paires_Boites.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"

#include <QVector>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace KivSystem {

using namespace GeometrieListeVect;

namespace {

// The edges (i - 1, i) that meet the rectangle, by their index i.
QVector<short> aretesDansRect(CDbVecteursObjectTable const& table, Rect_Reel const& r)
{
    // An index counts from 1 because it names the end point of an edge, so i - 1 stays valid; a
    // table of fewer than two points gives an empty list. The indices come out in rising order.
    QVector<short> aretes;
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        if (Segment_Valide(table[static_cast<short>(i - 1)], table[i], r))
            aretes.push_back(i);
    }
    return aretes;
}

// Box k belongs to edge aretes[k], and callers rely on this shared order to get from a box back to
// its edge. The min and max make the box independent of the edge's direction: (5, 2) to (1, 7)
// gives {1, 2, 5, 7}.
std::vector<Boite_Arete> boitesDesAretes(CDbVecteursObjectTable const& table, QVector<short> const& aretes)
{
    std::vector<Boite_Arete> boites;
    boites.reserve(static_cast<std::size_t>(aretes.size()));
    for (short i : aretes) {
        t_Point2D const& a = table[static_cast<short>(i - 1)];
        t_Point2D const& b = table[i];
        boites.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
    }
    return boites;
}

// Two edges meet only where their boxes do (the first test of Est_Inter), so only the
// pairs of meeting boxes are tried.
bool Intersection_Entre_Deux_Listes_Vecteurs(t_Acces_Liste_Vecteurs const& l1, t_Acces_Liste_Vecteurs const& l2,
                                             Rect_Reel r)
{
    CDbVecteursObjectTable const& t1 = tableDe(l1);
    CDbVecteursObjectTable const& t2 = tableDe(l2);
    // Edges that miss r are dropped here, so a crossing between two such edges is not reported. If
    // either list has none left, no pair can exist and the box search is skipped.
    QVector<short> const a1 = aretesDansRect(t1, r);
    if (a1.isEmpty())
        return false;
    QVector<short> const a2 = aretesDansRect(t2, r);
    if (a2.isEmpty())
        return false;
    // k and l are positions in the box vectors, not point indices; a1 and a2 turn them back into
    // the index of each edge's end point before the exact test.
    return Chercher_Paires_De_Boites(boitesDesAretes(t1, a1), boitesDesAretes(t2, a2), [&](int k, int l) {
        short const i = a1[k];
        short const j = a2[l];
        return Est_Inter(t1[static_cast<short>(i - 1)], t1[i], t2[static_cast<short>(j - 1)], t2[j]);
    });
}

// False when an edge lies exactly on the line where the coordinate across is
// `ligne` and runs the forbidden way (sign of its change along the line).
bool aucuneAreteSurLaLigne(CDbVecteursObjectTable const& table, double t_Point2D::*travers, double t_Point2D::*long_de,
                           double ligne, int sensInterdit)
{
    // Both ends are compared exactly with ligne, without tolerance. With x across, ligne 10 and
    // sensInterdit 1, the edge (10, 2) to (10, 5) gives 3 * 1 > 0 and fails the list, while the
    // same edge reversed gives -3 and passes. An edge of no length gives 0 and passes too.
    for (short i = 0; i + 1 < table.Get_Nb_Points(); ++i) {
        t_Point2D const& a = table[i];
        t_Point2D const& b = table[static_cast<short>(i + 1)];
        if (a.*travers != ligne || b.*travers != ligne)
            continue;
        if ((b.*long_de - a.*long_de) * sensInterdit > 0.0)
            return false;
    }
    return true;
}

} // namespace

// Intersections and holes.

bool Liste_Vect_Intersection(t_Acces_Liste_Vecteurs const& l1, t_Acces_Liste_Vecteurs const& l2, Rect_Reel const& r1,
                             Rect_Reel const& r2)
{
    // Contours whose rectangles share nothing cannot meet, so this settles the common case before
    // any point is read.
    Rect_Reel const commun = Intersection_Rectangle(&r1, &r2);
    if (commun.Vide)
        return false;
    CDbVecteursObjectTable const& t1 = tableDe(l1);
    CDbVecteursObjectTable const& t2 = tableDe(l2);
    // One rectangle inside the other: a contour may lie wholly inside the other
    // without any edge crossing.
    if (Rect_Egaux(commun, r1)) {
        // One point is enough: if no edges cross, the whole contour lies on the same side as its
        // first point, and if some do cross, the edge search at the end finds them.
        if (t1.Get_Nb_Points() > 0 && Est_Dans_Liste_Vect(t1[0], l2))
            return true;
    } else if (Rect_Egaux(commun, r2)) {
        if (t2.Get_Nb_Points() > 0 && Est_Dans_Liste_Vect(t2[0], l1))
            return true;
    }
    return Intersection_Entre_Deux_Listes_Vecteurs(l1, l2, commun);
}

// The flag picks the zone in which edges are compared. With within set, it is the common part of
// the two rectangles, and a piece whose rectangle lies entirely in the hole's rectangle is
// answered false with no edge tested. Otherwise it is the union, so that the rectangle filter
// drops no edge of either list as long as each rectangle encloses its list.
bool Piece_En_Intersect_Trou(bool within, t_Acces_Liste_Vecteurs const& piece, t_Acces_Liste_Vecteurs const& hole,
                             Rect_Reel const& r_piece, Rect_Reel const& r_hole)
{
    if (within) {
        Rect_Reel const commun = Intersection_Rectangle(&r_piece, &r_hole);
        if (commun.Vide || Rect_Egaux(commun, r_piece))
            return false;
        return Intersection_Entre_Deux_Listes_Vecteurs(piece, hole, commun);
    }
    Rect_Reel unionRect;
    unionRect.Union_Des_Rect(r_piece, r_hole);
    return Intersection_Entre_Deux_Listes_Vecteurs(piece, hole, unionRect);
}

// Tests points only, never edge crossings, and one point outside the hole is enough to refuse. The
// piece needs at least one point, because the search for the extremes starts from the first one.
bool Piece_Detectee_Dans_Trou(t_Acces_Liste_Vecteurs const& piece, t_Acces_Liste_Vecteurs const& hole)
{
    Point_Extrema e;
    Coord_Extreme_Liste_Vect(piece, &e);
    // The four extremes are points of the list and are met again in the full loop, so they do not
    // change the answer. They only let a piece that sticks out fail after at most four tests.
    for (t_Point2D const& p : {e.Max_Y, e.Min_Y, e.Max_X, e.Min_X}) {
        if (!Est_Dans_Liste_Vect(p, hole))
            return false;
    }
    CDbVecteursObjectTable const& table = tableDe(piece);
    for (short i = 0; i < table.Get_Nb_Points(); ++i) {
        if (!Est_Dans_Liste_Vect(table[i], hole))
            return false;
    }
    return true;
}

// True means that no edge meets the segment a-b, which also holds for a segment lying wholly
// inside the contour. A list of fewer than two points has no edge and gives true.
bool Segment_En_Dehors_De_Liste_Vect(CDbMarkPointObject const& a, CDbMarkPointObject const& b,
                                     t_Acces_Liste_Vecteurs const& list)
{
    CDbVecteursObjectTable const& table = tableDe(list);
    for (short i = 1; i < table.Get_Nb_Points(); ++i) {
        if (Est_Inter(a, b, table[static_cast<short>(i - 1)], table[i]))
            return false;
    }
    return true;
}

// Keeps the first crossing in list order, which need not be the one nearest to a. When nothing
// crosses, out holds the origin point set at the start. Since a and b are copies, out may point at
// the caller's own a or b without disturbing the tests.
void Vecteur_Croisement_Segment_Liste_Vect(CDbMarkPointObject a, CDbMarkPointObject b,
                                           t_Acces_Liste_Vecteurs const& list, CDbMarkPointObject* out)
{
    KIV_ASSERT(out != nullptr);
    CDbVecteursObjectTable const& table = tableDe(list);
    *out = CDbMarkerShareGlobales::instance()->getOriginePoint();
    for (short k = 0; k + 1 < table.Get_Nb_Points(); ++k) {
        CDbMarkPointObject const& c = table[k];
        CDbMarkPointObject const& d = table[static_cast<short>(k + 1)];
        if (Est_Inter(a, b, c, d)) {
            t_Point2D croisement;
            ::Inter_Ligne(&a, &b, &c, &d, &croisement);
            // Only the coordinates are replaced; the other fields of out keep the values taken
            // from the origin point.
            out->x = croisement.x;
            out->y = croisement.y;
            return;
        }
    }
}

// List tools.

void CDbVecteursObjectTable::Inverser_Ordre_Sommets_Liste_Vect()
{
    // Swaps from both ends towards the middle: with 5 points, 0 and 4, then 1 and 3, and point 2
    // stays. A closed list stays closed, since its equal first and last points trade places.
    int const n = Points.size();
    for (int i = 0; i < n / 2; ++i)
        std::swap(Points[i], Points[n - 1 - i]);
}

// Rotates a closed list so that it begins at point number start, counted from 1. With A B C D A
// and start 3, the first loop copies C D and the second A B C, giving C D A B C. The two loops
// together always write n points, so the new list is filled exactly.
void Retounrer_Liste_Rearrangee(t_Acces_Liste_Vecteurs const& list, short start, CDbVecteursObjectTable** out)
{
    KIV_ASSERT(out != nullptr);
    CDbVecteursObjectTable const& table = tableDe(list);
    short const n = table.Get_Nb_Points();
    // A start outside the list would read outside it.
    KIV_ASSERT(start >= 1 && start <= n);
    // The new list is handed over through out; whatever pointer out held before is overwritten,
    // not released.
    CDbVecteursObjectTable* liste = Nouvelle_Liste_De_N_Vecteurs(n);
    short place = 0;
    // Copies the position and Type_Vecteur only; any other field keeps what the new list was
    // created with.
    auto copier = [&](short i) {
        CDbMarkPointObject& cible = (*liste)[place++];
        cible.x = table[i].x;
        cible.y = table[i].y;
        cible.Type_Vecteur = table[i].Type_Vecteur;
    };
    // The repeated last point is left out; the new list closes on its own start.
    for (short i = static_cast<short>(start - 1); i <= n - 2; ++i)
        copier(i);
    for (short i = 0; i <= start - 1; ++i)
        copier(i);
    *out = liste;
}

// count is the number of the last point filled, counted from 1, with 0 for an empty list. A point
// equal to the last one within k_Tol_Marker takes its place instead of adding an edge of almost no
// length: with count 3, a near copy rewrites index 2 and count stays 3, while a distinct point
// goes to index 3 and count becomes 4.
void Ajoute_Point_Inter_A_Liste(CDbVecteursObjectTable* list, CDbMarkPointObject const& p, short* count)
{
    KIV_ASSERT(list != nullptr && count != nullptr);
    short place = 1;
    if (*count != 0) {
        t_1_Based const derniere(*count);
        if (list->Get_Point_Mk(t_0_Based(static_cast<short>(derniere - 1))).equal(p, k_Tol_Marker))
            place = derniere;
        else
            place = static_cast<short>(derniere + 1);
    }
    t_1_Based const cible(place);
    list->Get_Point_Mk(t_0_Based(static_cast<short>(cible - 1))) = p;
    *count = place;
}

// With dir true, an edge lying on x = x0 may not run towards larger y; with dir false, not towards
// smaller y.
bool Liste_Vect_Valide_X(t_Acces_Liste_Vecteurs const& list, bool dir, double x0)
{
    return aucuneAreteSurLaLigne(tableDe(list), &t_Point2D::x, &t_Point2D::y, x0, dir ? 1 : -1);
}

// The sign is the opposite of the one for x: with dir true, an edge on y = y0 may not run towards
// smaller x. For (8, 0) to (3, 0) and y0 = 0, -5 * -1 > 0 gives false.
bool Liste_Vect_Valide_y(t_Acces_Liste_Vecteurs const& list, bool dir, double y0)
{
    return aucuneAreteSurLaLigne(tableDe(list), &t_Point2D::y, &t_Point2D::x, y0, dir ? -1 : 1);
}

// Sorts in place in ascending order. For n = 5 the gaps are 2, then 1; the last pass is a plain
// insertion sort, which guarantees the order, and the wider gaps only shorten its moves. With n at
// most 1 no pass runs, so v may be null when n is 0 or less.
void ShellSort_Real_Mk(float* v, short n)
{
    KIV_ASSERT(v != nullptr || n <= 0);
    for (short gap = static_cast<short>(n / 2); gap > 0; gap = static_cast<short>(gap / 2)) {
        for (short i = gap; i < n; ++i) {
            float const valeur = v[i];
            short j = i;
            // The test on j must come first, since it keeps j - gap from going below 0.
            while (j >= gap && v[j - gap] > valeur) {
                v[j] = v[j - gap];
                j = static_cast<short>(j - gap);
            }
            v[j] = valeur;
        }
    }
}

} // namespace KivSystem
