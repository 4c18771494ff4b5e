// Common cut lines between adjacent polygons of the optimised cut view.

#include "Laybook/cutting/Lignes_Communes.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/cutting/CutInfoObject.h"
#include "Laybook/cutting/Lignes_Communes_p.h"
#include "Laybook/geo/Courbe_Polyg.h"
#include "Laybook/geo/Descr_SousCourbe.h"
#include "Laybook/geo/Intersection.h"
#include "Laybook/geo/Rect_Util_Marker.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/document/Pieces_Identiques.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

namespace KivSystem {

namespace {

// Tolerances passed to Contient_Point when a projected point is tested against a segment. The test
// that opens a common line uses the tight values, and the one that extends it accepts ten to a
// thousand times more, so a small gap at a vertex does not cut a line that has already started.
constexpr double kSurSegmentPremier = 0.00001;
constexpr double kSurSegmentPremierU = 0.001;
constexpr double kSurSegmentSuite = 0.01;
constexpr double kSurSegmentAvance = 0.001;
// A length in contour units, not a parameter: Ajouter_Ligne_Commune multiplies the parameter by
// the segment length before comparing. With a segment of length 10, t = 0.0005 lies 0.005 from the
// end and snaps to 0.
constexpr double kAccrochage = 0.01;

// The list is a walk of at most 32767 contour points.
void Inserer_A(t_Liste_Face* list, long position, CDbMarkPointObject const& point)
{
    // The point ends up at index position, and later elements move back by one. In a list of
    // three, position 1 inserts after element 0. Positions outside the list are clamped to the
    // head or the tail.
    if (position <= 0)
        list->Ajouter_Debut(point);
    else if (position >= list->Get_Nb_Elements())
        list->Ajouter_Fin(point);
    else
        list->Ajouter_Apres_Position(position - 1, point);
}

bool Dans_Contour(short i, short n)
{
    return i >= 0 && i < n;
}

// Each side is clamped before the product. Rectangles apart on both axes, say by -2 and -3, would
// otherwise give an area of 6 instead of 0.
double Aire_Positive(Rect_Reel const& a, Rect_Reel const& b)
{
    double const largeur = std::min(a.Droite, b.Droite) - std::max(a.Gauche, b.Gauche);
    double const hauteur = std::min(a.Haut, b.Haut) - std::max(a.Bas, b.Bas);
    return std::max(0.0, largeur) * std::max(0.0, hauteur);
}

// Only x and y are set; whatever else the mark point holds keeps its default.
CDbMarkPointObject Point_Mk(t_Point2D const& p)
{
    CDbMarkPointObject point;
    point.x = p.x;
    point.y = p.y;
    return point;
}

} // namespace

// An empty rectangle is returned unchanged, since widening it could turn it into a real area that
// overlaps neighbours.
Rect_Reel Rect_Elargi(Rect_Reel const& rect)
{
    return rect.Est_Vide() ? rect : rect.Outset_Rect_CM(k_Elargissement_Voisins);
}

void Init_Parcours(short layout, bool forward, short n, Rect_Reel const& rect, short* first, short* end, short* step,
                   t_Segment* probe)
{
    // The end is exclusive in both directions: for n = 5 the walk is 0 to 4 with end 5, or 4 to 0
    // with end -1. Loops must therefore test i != end, not i < end.
    KIV_ASSERT(first != nullptr && end != nullptr && step != nullptr && probe != nullptr);
    if (forward) {
        *first = 0;
        *end = n;
        *step = 1;
    } else {
        *first = static_cast<short>(n - 1);
        *end = -1;
        *step = -1;
    }
    // The probe is the middle line of the overlap, from top to bottom for layout 3 and from left
    // to right otherwise. It stands in for the overlap when no contour point falls inside it.
    if (layout == 3) {
        double const x = (rect.Gauche + rect.Droite) / 2.0;
        *probe = t_Segment(t_Point2D(x, rect.Haut), t_Point2D(x, rect.Bas));
    } else {
        double const y = (rect.Haut + rect.Bas) / 2.0;
        *probe = t_Segment(t_Point2D(rect.Gauche, y), t_Point2D(rect.Droite, y));
    }
}

// Gathers the contour points inside rect, run by run, with the outside point on either side of
// each run so that edges crossing the border are kept. The list must be empty on entry because the
// first run initialises the mark. False means only that the contour is too short; callers judge
// the result by the size of the list.
bool Premier_A_Dernier_Points2(CDbPolygone* polygon, bool forward, short layout, Rect_Reel const& rect,
                               t_Liste_Face* list)
{
    KIV_ASSERT(polygon != nullptr && list != nullptr);
    CDbVecteursObjectTable* const contour = polygon->Cut_Info.Contour_Interne;
    KIV_ASSERT(contour != nullptr);
    short const n = contour->Get_Nb_Points();
    // Less than a closed triangle has no edge to face anything.
    if (n < 4)
        return false;
    short first = 0;
    short end = 0;
    short step = 0;
    t_Segment probe;
    Init_Parcours(layout, forward, n, rect, &first, &end, &step, &probe);

    // Marks points already listed, so that a point that ends one run and precedes the next is
    // added once.
    std::vector<bool> visite(static_cast<std::size_t>(n), false);
    // Mark for insertion: -1 means that points are appended at the tail, otherwise it is the list
    // index of the last point placed. Insertions before it must increase it by one.
    long m = 0;
    CDbMarkPointObject tete;
    short plusProche = 0;
    double meilleure = std::numeric_limits<double>::infinity();

    // A point of the run goes after the mark, or at the end while there is none.
    auto placer_suite = [&](CDbMarkPointObject const& p) {
        // Once a run is being built in the middle or at the head, each point follows the previous
        // one, which keeps the run in walk order.
        if (m == -1) {
            list->Ajouter_Fin(p);
            return;
        }
        Inserer_A(list, m + 1, p);
        ++m;
    };

    short i = first;
    while (i != end) {
        CDbMarkPointObject const& point = (*contour)[i];
        if (visite[i] || !rect.Inclut_Point(point)) {
            // Skipped points still compete for nearest to the probe. That index is used only if
            // the walk ends with an empty list.
            double const d = probe.dist(point);
            if (d < meilleure) {
                meilleure = d;
                plusProche = i;
            }
            i = static_cast<short>(i + step);
            continue;
        }
        // G opens a run.
        short const g = i;
        CDbMarkPointObject const G = point;
        visite[g] = true;
        long positionG = 0;
        if (list->Get_Nb_Elements() == 0) {
            list->Ajouter_Fin(G);
            m = -1;
            tete = G;
            positionG = 0;
        } else if (m == -1) {
            // Runs are ordered across the facing border: by decreasing y for layout 1, by
            // increasing x otherwise. A run that starts before the current head is put in front of
            // it, and the mark then makes its other points follow it there.
            bool const devant = layout == 1 ? G.y > tete.y : tete.x > G.x;
            if (devant) {
                list->Ajouter_Debut(G);
                m = 0;
                tete = G;
                positionG = 0;
            } else {
                list->Ajouter_Fin(G);
                positionG = list->Get_Nb_Elements() - 1;
            }
        } else {
            bool apresMarque = true;
            // E is the first point of what follows the mark. If G comes before E in the border
            // order, the run goes between the two; otherwise it goes to the tail and the mark
            // returns to -1. With nothing after the mark, G simply follows it.
            if (m + 1 < list->Get_Nb_Elements()) {
                CDbMarkPointObject const& E = (*list)[m + 1];
                apresMarque = layout == 1 ? G.y > E.y : E.x > G.x;
            }
            if (apresMarque) {
                Inserer_A(list, m + 1, G);
                ++m;
                positionG = m;
            } else {
                list->Ajouter_Fin(G);
                m = -1;
                positionG = list->Get_Nb_Elements() - 1;
            }
        }

        // The outside neighbour before G.
        if (g == first) {
            // The contour is closed, so the last point of the walk repeats the first and is marked
            // as taken. The true predecessor is one step further back: for n = 5 going forward, 4
            // is the repeat and 3 the predecessor. If that one is inside rect it is left for the
            // walk to reach.
            short const dernier = static_cast<short>(end - step);
            if (Dans_Contour(dernier, n))
                visite[dernier] = true;
            short const avant = static_cast<short>(end - 2 * step);
            if (Dans_Contour(avant, n) && !visite[avant] && !rect.Inclut_Point((*contour)[avant])) {
                list->Ajouter_Debut((*contour)[avant]);
                visite[avant] = true;
                if (m >= 0)
                    ++m;
            }
        } else {
            // This neighbour is either outside rect or already listed, since an inside point would
            // have opened the run itself. Inserting it at positionG pushes G back by one, so the
            // mark has to follow.
            short const avant = static_cast<short>(g - step);
            if (Dans_Contour(avant, n) && !visite[avant]) {
                Inserer_A(list, positionG, (*contour)[avant]);
                visite[avant] = true;
                if (m >= 0)
                    ++m;
            }
        }

        // The rest of the run, up to the first point outside R or already taken.
        short j = static_cast<short>(g + step);
        while (j != end) {
            // The first outside point is added before the loop stops, because it ends the edge
            // that leaves rect. A point already taken stops the run without being added again.
            bool const dejaVu = visite[j];
            bool const dehors = !rect.Inclut_Point((*contour)[j]);
            if (!dejaVu) {
                visite[j] = true;
                placer_suite((*contour)[j]);
            }
            if (dejaVu || dehors)
                break;
            j = static_cast<short>(j + step);
        }
        // A run that reaches the end of the walk ends the collection.
        if (j == end)
            return true;
        i = j;
    }
    // An edge can cross the overlap with both ends outside it. The list is then filled from an
    // edge that crosses the probe.
    if (list->Get_Nb_Elements() == 0) {
        short i1 = 0;
        short i2 = 0;
        Trouver_Plus_Proches(contour, probe, first, end, step, plusProche, &i1, &i2, list);
    }
    return true;
}

// Looks for an edge that crosses the probe, trying the two edges at the nearest point before
// walking the whole contour. If none crosses, the list, i1 and i2 are left untouched.
void Trouver_Plus_Proches(t_Acces_Liste_Vecteurs const& contour, t_Segment& probe, short first, short end, short step,
                          short nearest, short* i1, short* i2, t_Liste_Face* list)
{
    KIV_ASSERT(i1 != nullptr && i2 != nullptr && list != nullptr);
    short const n = static_cast<short>(contour.Get_Nb_Elements());
    auto croise = [&](short a, short b) {
        // An edge with an end outside the contour counts as not crossed, so neighbours can be
        // passed without a prior range check. Only a single intersection point counts, not any
        // other result.
        if (!Dans_Contour(a, n) || !Dans_Contour(b, n))
            return false;
        t_Point2D point;
        return Intersection_Segment(probe.P1, probe.P2, contour.Get_Element_Ref(a), contour.Get_Element_Ref(b), &point)
            == Intersection_Point;
    };
    short a = nearest != 0 ? static_cast<short>(nearest - step) : short(0);
    short b = nearest != 0 ? nearest : step;
    bool pris = false;
    // At the start of a forward walk there is no edge before the nearest point, so the edge from 0
    // to 1 is taken without a crossing test.
    if (nearest < step || nearest - step >= n) {
        pris = true;
    } else if (croise(static_cast<short>(nearest - step), nearest)) {
        pris = true;
    } else if (Dans_Contour(static_cast<short>(nearest + step), n) && croise(nearest, short(nearest + step))) {
        a = nearest;
        b = static_cast<short>(nearest + step);
        pris = true;
    } else {
        for (short u = static_cast<short>(first + step); u != end; u = static_cast<short>(u + step)) {
            if (croise(static_cast<short>(u - step), u)) {
                a = static_cast<short>(u - step);
                b = u;
                pris = true;
                break;
            }
        }
    }
    if (!pris)
        return;
    *i1 = a;
    *i2 = b;
    // A candidate next to the ends of the walk may name a point outside the contour.
    for (short k : {a, b}) {
        if (Dans_Contour(k, n))
            list->Ajouter_Fin(contour.Get_Element_Ref(k));
    }
}

void Courbe_DApres_Points_Mk(t_Liste_Face const* list, t_Courbe_Polyg* curve, bool open)
{
    KIV_ASSERT(list != nullptr && curve != nullptr);
    QVector<t_Point2D> points;
    points.reserve(list->Get_Nb_Elements());
    // The list may be circular, so the loop stops on returning to the first cell as well as on a
    // null one. An empty list gives a curve without points.
    for (t_Elem<CDbMarkPointObject>* cell = list->Get_Premier_Elem(); cell != nullptr;) {
        points.append(t_Point2D(cell->Valeur.x, cell->Valeur.y));
        cell = list->Get_Suivant(cell);
        if (cell == list->Get_Premier_Elem())
            break;
    }
    *curve = t_Courbe_Polyg(points, open);
}

// Decides whether s2 runs along s1: nearly the same direction, both ends of s2 within distance of
// the line through s1, and an overlap along it. tB is a parameter on s1 and tA one on s2. With
// first set they describe where the overlap starts; otherwise they describe where it ends, and
// start is not written.
bool Verifient_Proprietes(t_Segment const& s1, t_Segment const& s2, double distance, double angle, bool first,
                          double* length, t_Point2D* start, t_Point2D* end, double* tB, double* tA)
{
    KIV_ASSERT(length != nullptr && start != nullptr && end != nullptr && tB != nullptr && tA != nullptr);
    t_Point2D const& a1 = s1.P1;
    t_Point2D const& b1 = s1.P2;
    t_Point2D const& a2 = s2.P1;
    t_Point2D const& b2 = s2.P2;
    if (a1 == b1 || a2 == b2)
        return false;
    // Written as a negated range so that an angle that is not a number is rejected too.
    double const theta = my_angle(b1 - a1, b2 - a2);
    if (!(theta >= 0.0 && theta <= angle))
        return false;
    t_Point2D const ha = s1.Projette(a2);
    t_Point2D const hb = s1.Projette(b2);
    if (t_Point2D::Distance(a2, ha) > distance || t_Point2D::Distance(b2, hb) > distance)
        return false;
    if (first) {
        // Here s2 starts within s1. For s1 from (0,0) to (10,0) and s2 from (4,0.1) to (14,0.1),
        // the start is (4,0.1) with tB = 0.4 and tA = 0. The end of s2 falls beyond s1, so the
        // overlap ends at (10,0.1) with length 6.
        bool const haSur = s1.Contient_Point(ha, kSurSegmentPremier);
        bool const hbSur = s1.Contient_Point(hb, kSurSegmentPremier);
        if (haSur) {
            *start = a2;
            *tB = s1.Parametre(ha);
            *tA = 0.0;
            if (hbSur) {
                *end = b2;
                *length = s2.Longueur();
            } else {
                *end = s2.Projette(b1);
                *length = t_Point2D::Distance(a2, *end);
            }
            return true;
        }
        // Here s2 starts before s1, so the overlap can only begin at the start of s1 projected on
        // s2. For s1 from x = 4 to 10 and s2 from 0 to 20, tA = 0.2 and tB = 0. If that projection
        // misses s2 there is no overlap.
        t_Point2D const u = s2.Projette(a1);
        if (!s2.Contient_Point(u, hbSur ? kSurSegmentPremierU : kSurSegmentPremier))
            return false;
        *start = u;
        *tA = s2.Parametre(u);
        *tB = 0.0;
        if (hbSur) {
            *end = b2;
            *length = t_Point2D::Distance(u, b2);
        } else {
            *end = s2.Projette(b1);
            *length = s1.Longueur();
        }
        return true;
    }
    bool const haSur = s1.Contient_Point(ha, kSurSegmentSuite);
    bool const hbSur = s1.Contient_Point(hb, kSurSegmentSuite);
    // Whichever segment finishes first sets the end. If s2 does, tA is 1; otherwise the end of s1
    // is projected on s2 and tB is 1, as with s1 from 0 to 10 and s2 from 4 to 14, where tA = 0.6.
    if (hbSur) {
        *end = b2;
        *tB = s1.Parametre(hb);
        *tA = 1.0;
        *length = haSur ? s2.Longueur() : t_Point2D::Distance(b2, s2.Projette(a1));
        return true;
    }
    t_Point2D const u = s2.Projette(b1);
    if (!s2.Contient_Point(u, kSurSegmentSuite))
        return false;
    *end = u;
    *tA = s2.Parametre(u);
    *tB = 1.0;
    *length = haSur ? t_Point2D::Distance(a2, u) : s1.Longueur();
    return true;
}

// Moves past the segment that ends first, or past both when they end together. The member indices
// move only when a walker yields a segment, which keeps them matched to the curves' segment
// numbers. The result is that of the last walker asked, and false when neither end projects on the
// other segment.
bool Constructeur_Ligne_Commune::Incrementer_Segments(t_Segment* s1, t_Segment* s2, t_IterSegments_CourbePolyg* walkerB,
                                                      t_IterSegments_CourbePolyg* walkerA)
{
    KIV_ASSERT(s1 != nullptr && s2 != nullptr && walkerB != nullptr && walkerA != nullptr);
    // Both projections are taken before any walker moves, because Segment_Suivant overwrites s1
    // and the second test needs the old one.
    t_Point2D const p1 = s2->Projette(s1->P2);
    t_Point2D const p2 = s1->Projette(s2->P2);
    bool const p1Sur = s2->Contient_Point(p1, kSurSegmentAvance);
    bool const p2Sur = s1->Contient_Point(p2, kSurSegmentAvance);
    bool resultat = false;
    if (p1Sur) {
        resultat = walkerB->Segment_Suivant(*s1);
        if (resultat)
            ++Index_Place;
    }
    if (p2Sur) {
        resultat = walkerA->Segment_Suivant(*s2);
        if (resultat)
            ++Index_A_Placer;
    }
    return resultat;
}

bool Trouver_Indices(t_Acces_Liste_Vecteurs const& contour, t_Point2D const& a, t_Point2D const& b, short* ia,
                     short* ib)
{
    KIV_ASSERT(ia != nullptr && ib != nullptr);
    long const n = contour.Get_Nb_Elements();
    // Edges are matched in either direction, and ia is the lower index whatever the order of a and
    // b. The closing edge is found only because the contour repeats its first point. The first
    // match wins.
    for (long k = 0; k + 1 < n; ++k) {
        t_Point2D const& p = contour.Get_Element_Ref(k);
        t_Point2D const& q = contour.Get_Element_Ref(k + 1);
        if ((p == a && q == b) || (p == b && q == a)) {
            *ia = static_cast<short>(k);
            *ib = static_cast<short>(k + 1);
            return true;
        }
    }
    return false;
}

bool Indice_Point_LC(t_Point2D const& a, t_Point2D const& b, double t, CDbMarkPointObject const& point,
                     CDbVecteursObjectTable* contour, short* index, bool* inserted)
{
    KIV_ASSERT(contour != nullptr && index != nullptr && inserted != nullptr);
    short k = 0;
    short suivant = 0;
    if (!Trouver_Indices(contour, a, b, &k, &suivant))
        return false;
    // Exactly 0 or 1 means that the point is an existing vertex: nothing is inserted and index is
    // not written. Callers must therefore snap t beforehand. For the edge 3-4, index becomes 4 and
    // insert receives 5, one more than the index.
    if (t != 0.0 && t != 1.0) {
        *index = static_cast<short>(k + 1);
        contour->insert(static_cast<short>(k + 2), point);
        *inserted = true;
    } else {
        *inserted = false;
    }
    return true;
}

// Splits the contour where the common line starts and ends, then records the piece between the two
// points. Returns 1 when recorded and 0 when a segment is not an edge of the contour.
int Ajouter_Ligne_Commune(CDbPolygone* polygon, e_Liste_Pts_Est_CCW kind, t_Segment const& first, double tStart,
                          double tEnd, t_Segment const& last)
{
    KIV_ASSERT(polygon != nullptr);
    CDbVecteursObjectTable* const contour = polygon->Cut_Info.Contour_Interne;
    KIV_ASSERT(contour != nullptr);
    double const longueurF = first.Longueur();
    double const longueurL = last.Longueur();
    // Snapping an end close to a vertex avoids a tiny edge and gives the exact 0 or 1 that
    // Indice_Point_LC tests for.
    if (std::fabs(tStart) * longueurF <= kAccrochage)
        tStart = 0.0;
    else if (std::fabs(1.0 - tStart) * longueurF <= kAccrochage)
        tStart = 1.0;
    if (std::fabs(tEnd) * longueurL <= kAccrochage)
        tEnd = 0.0;
    else if (std::fabs(1.0 - tEnd) * longueurL < kAccrochage)
        tEnd = 1.0;

    short const depart = polygon->Cut_Info.Get_Index_Depart();
    KIV_ASSERT(depart >= 1 && depart <= contour->Get_Nb_Points());
    // Copied by value before any insertion, since the start index may name another point
    // afterwards.
    t_Point2D const ancienDepart = (*contour)[short(depart - 1)];

    CDbMarkPointObject const S = Point_Mk(first.P1 + tStart * (first.P2 - first.P1));
    short indexS = 0;
    bool insereS = false;
    if (!Indice_Point_LC(first.P1, first.P2, tStart, S, contour, &indexS, &insereS))
        return 0;
    CDbMarkPointObject const E = Point_Mk(last.P1 + tEnd * (last.P2 - last.P1));
    short indexE = 0;
    bool insereE = false;
    // Once S has split the segment, its original edge is gone from the contour and E must be
    // sought between S and P2. With tStart = 0.2 and tEnd = 0.7, the value passed is 0.5; it only
    // tells whether E coincides with an end, as E is already computed from the full segment.
    bool const memeSegment = first.P1 == last.P1 && first.P2 == last.P2;
    bool const place = insereS && memeSegment
        ? Indice_Point_LC(S, last.P2, tEnd != 1.0 ? tEnd - tStart : 1.0, E, contour, &indexE, &insereE)
        : Indice_Point_LC(last.P1, last.P2, tEnd, E, contour, &indexE, &insereE);
    if (!place) {
        // Takes S out again so that a failed call leaves the contour as it was. The position is
        // index plus one, as for the insertion.
        if (insereS) {
            short err = 0;
            contour->remove(static_cast<short>(indexS + 1), &err);
        }
        return 0;
    }
    // The neighbour is walked backwards and the examined polygon forwards, so the order of the two
    // ends depends on both the role and the contour's direction.
    bool const horaire = polygon->Cut_Info.Sens_Horaire;
    if ((horaire && kind == e_Liste_Polygone_Voisin) || (!horaire && kind == e_Liste_Polygone_Examine))
        polygon->Cut_Info.Ajouter_Morceau(S, E);
    else
        polygon->Cut_Info.Ajouter_Morceau(E, S);
    // The insertions shifted the indices behind them.
    if (insereS || insereE)
        polygon->Cut_Info.Set_Index_Depart_Selon_Vieux_Depart(contour, ancienDepart);
    return 1;
}

// Walks the two curves together, finds stretches that run close and parallel, and records each on
// one of the polygons. Returns the position of the polygon that was given the lines, or -1 when
// there is none.
short Constructeur_Ligne_Commune::Construire_Ligne_Commune(CDbPolygone* b, t_Liste_Face* listB, CDbPolygone* a,
                                                           t_Liste_Face* listA, Rect_Reel const& rect, short positionB,
                                                           short positionA, double distance, double angle)
{
    KIV_ASSERT(b != nullptr && listB != nullptr && a != nullptr && listA != nullptr);
    // A polygon whose bounding box lies within the overlap has its whole contour there, so its
    // curve is closed; otherwise the curve is an open stretch.
    bool const fermeeB = b->Get_Rectangle_Englobant().Est_Inclus(rect);
    bool const fermeeA = a->Get_Rectangle_Englobant().Est_Inclus(rect);
    t_Courbe_Polyg courbeB;
    t_Courbe_Polyg courbeA;
    Courbe_DApres_Points_Mk(listB, &courbeB, !fermeeB);
    Courbe_DApres_Points_Mk(listA, &courbeA, !fermeeA);
    if (courbeB.Nombre_Points < 2 || courbeA.Nombre_Points < 2)
        return -1;
    Descr_SousCourbe const partieB(&courbeB, fermeeB ? short(-2) : short(0), short(courbeB.Nombre_Points - 1),
                                   Sens_Direct);
    Descr_SousCourbe const partieA(&courbeA, fermeeA ? short(-2) : short(0), short(courbeA.Nombre_Points - 1),
                                   Sens_Direct);
    t_IterSegments_CourbePolyg marcheB(&courbeB);
    t_IterSegments_CourbePolyg marcheA(&courbeA);
    t_Segment sb;
    t_Segment sa;
    marcheA.Debut(partieA);
    if (!marcheA.Segment_Suivant(sa))
        return -1;
    Index_A_Placer = 0;
    marcheB.Debut(partieB);
    if (!marcheB.Segment_Suivant(sb))
        return -1;
    // Index_Place and Index_A_Placer number the current segments of curves B and A. Each walker
    // move must update its index, since the segments are later fetched from the curves by these
    // numbers.
    Index_Place = 0;

    bool surA = false;
    bool surB = false;
    for (;;) {
        double longueur = 0.0;
        t_Point2D debut;
        t_Point2D fin;
        double tB0 = 0.0;
        double tA0 = 0.0;
        // For the current segment of A, segments of B are tried until one opens a common line.
        if (Verifient_Proprietes(sb, sa, distance, angle, true, &longueur, &debut, &fin, &tB0, &tA0)) {
            short const pB0 = Index_Place;
            short const pA0 = Index_A_Placer;
            short pB1 = pB0;
            short pA1 = pA0;
            double tB1 = 0.0;
            double tA1 = 0.0;
            for (;;) {
                // The end parameters are taken before the walkers move, because that call
                // overwrites sb and sa. If the next pair fails, they still describe the last
                // accepted pair, as do pB1 and pA1, which change only on success. The end point
                // lies on A, so it is projected for B only.
                tB1 = sb.Parametre(sb.Projette(fin));
                tA1 = sa.Parametre(fin);
                double tB = 0.0;
                double tA = 0.0;
                t_Point2D inutile;
                if (Incrementer_Segments(&sb, &sa, &marcheB, &marcheA)
                    && Verifient_Proprietes(sb, sa, distance, angle, false, &longueur, &inutile, &fin, &tB, &tA)) {
                    pB1 = Index_Place;
                    pA1 = Index_A_Placer;
                    continue;
                }
                break;
            }
            // The examined polygon receives the line unless it is on a fold; then the neighbour
            // does, unless it is on a fold too, in which case nothing is recorded. The line is
            // never recorded on both.
            if (!a->Sur_Pli) {
                Ajouter_Ligne_Commune(a, e_Liste_Polygone_Examine, courbeA.Segment(pA0), tA0, tA1,
                                      courbeA.Segment(pA1));
                surA = true;
            } else if (!b->Sur_Pli) {
                Ajouter_Ligne_Commune(b, e_Liste_Polygone_Voisin, courbeB.Segment(pB0), tB0, tB1, courbeB.Segment(pB1));
                surB = true;
            }
        } else {
            ++Index_Place;
            if (marcheB.Segment_Suivant(sb))
                continue;
            // B is exhausted without a match, so it restarts from its first segment for the next
            // segment of A. After a match B is not rewound and the search resumes where the line
            // stopped.
            marcheB.Debut(partieB);
            marcheB.Segment_Suivant(sb);
            Index_Place = 0;
        }
        ++Index_A_Placer;
        if (!marcheA.Segment_Suivant(sa))
            break;
    }
    if (surA)
        return positionA;
    return surB ? positionB : short(-1);
}

// Lists the neighbours of one polygon that may share a cut line with it. The matrix is marked in
// both orders so that a pair is listed once; a rejected pair stays unmarked and can still qualify
// when the other polygon is examined.
void Trouver_Polys_Plus_Colles(QVector<CDbPolygone*> const& polygons, short index, t_NIntListe_Indicee_2D<bool>& matrix,
                               t_NIntListe_Indicee<Commun>* pairs)
{
    KIV_ASSERT(pairs != nullptr);
    KIV_ASSERT(index >= 0 && index < polygons.size());
    CDbPolygone* const examine = polygons.at(index);
    Rect_Reel const r1 = Rect_Elargi(examine->Get_Rectangle_Englobant());
    double const d = CDbMarkerShareGlobales::instance()->getParvexDistMax();
    for (short j = static_cast<short>(polygons.size() - 1); j >= 0; --j) {
        if (j == index || matrix.Contenu(index, j) || matrix.Contenu(j, index))
            continue;
        CDbPolygone* const voisin = polygons.at(j);
        Rect_Reel const r2 = Rect_Elargi(voisin->Get_Rectangle_Englobant());
        Rect_Reel const inter = Intersection_Rectangle(&r1, &r2);
        if (inter.Est_Vide())
            continue;
        t_Point2D const c((inter.Gauche + inter.Droite) / 2.0, (inter.Haut + inter.Bas) / 2.0);
        double const largeur = std::max(0.0, inter.Droite - inter.Gauche);
        double const hauteur = std::max(0.0, inter.Haut - inter.Bas);
        t_Point2D const ci = examine->Get_Centre();
        t_Point2D const cj = voisin->Get_Centre();
        // The examined polygon stands on the right of its neighbour or above it.
        bool candidat = r1.Est_Inclus(inter);
        if (!candidat && largeur <= hauteur)
            candidat = ci.x > cj.x && ci.x > c.x;
        else if (!candidat)
            candidat = ci.y > cj.y && ci.y > c.y;
        if (!candidat)
            continue;
        // Stretching the two boxes towards and past each other shows which way they face. Two
        // boxes of equal height 20 overlapping by 1 in width, with d = 2, give 5 x 20 = 100
        // sideways against 1 x 20 = 20 vertically, hence layout 1. Equal areas give 3.
        Rect_Reel gaucheA = r1;
        gaucheA.Gauche -= d;
        Rect_Reel droiteB = r2;
        droiteB.Droite += d;
        Rect_Reel basA = r1;
        basA.Bas -= d;
        Rect_Reel hautB = r2;
        hautB.Haut += d;
        double const va = Aire_Positive(gaucheA, droiteB);
        double const vb = Aire_Positive(basA, hautB);
        if (va == 0.0 && vb == 0.0)
            continue;
        Commun pair;
        pair.Index_Voisin = j;
        pair.Index_Piece = index;
        pair.Disposition = va > vb ? 1 : 3;
        pair.Reserve = 0.0;
        pairs->Ajouter_Fin(pair);
        matrix.Contenu(j, index) = true;
        matrix.Contenu(index, j) = true;
    }
}

// The polygons must match the pair: a is the one at Index_Piece and b the one at Index_Voisin,
// because the returned position comes from the pair and not from the polygons.
short Traite_Commun(CDbPolygone* a, CDbPolygone* b, double distance, double angle, Commun const& pair)
{
    KIV_ASSERT(a != nullptr && b != nullptr);
    Rect_Reel const ra = Rect_Elargi(a->Get_Rectangle_Englobant());
    Rect_Reel const rb = Rect_Elargi(b->Get_Rectangle_Englobant());
    Rect_Reel const r = Intersection_Rectangle(&ra, &rb);
    t_Liste_Face listeB;
    t_Liste_Face listeA;
    // Contours of the same orientation run in opposite directions along a shared border. Walking b
    // backwards makes facing segments point the same way, which the angle test in
    // Verifient_Proprietes requires.
    Premier_A_Dernier_Points2(b, false, pair.Disposition, r, &listeB);
    Premier_A_Dernier_Points2(a, true, pair.Disposition, r, &listeA);
    if (listeB.Get_Nb_Elements() == 0 || listeA.Get_Nb_Elements() == 0)
        return -1;
    Constructeur_Ligne_Commune constructeur;
    return constructeur.Construire_Ligne_Commune(b, &listeB, a, &listeA, r, pair.Index_Voisin, pair.Index_Piece,
                                                 distance, angle);
}

void CDbCutInfoObject::Duplique_Liste_Dans_Interne(CDbVecteursObjectTable* contour)
{
    // The target must still be null, so that a contour already held is not overwritten. Common
    // lines insert their points into Contour_Interne.
    KIV_ASSERT(contour != nullptr && Contour_Interne == nullptr);
    Dupliquer_Liste_Vect(contour, &Contour_Interne);
}

void CDbCutInfoObject::Message_Polys_Modifies()
{
    // The set yields the positions in ascending order without duplicates, and it is only read
    // here. When it is empty no alert is shown.
    std::set<short> const& modifies = s_liste_polys_modifies();
    if (modifies.empty())
        return;
    QStringList numeros;
    for (short position : modifies)
        numeros << QString::number(position);
    QString const texte
        = QCoreApplication::translate("QCoreApplication", "The following polygons had their start points moved:")
        + QStringLiteral("\r\r\n") + numeros.join(QStringLiteral(", "));
    Afficher_Avertissement_Taille_Variable(texte, 10002, static_cast<e_Type_Alerte_Taille_Variable>(2));
}

} // namespace KivSystem
