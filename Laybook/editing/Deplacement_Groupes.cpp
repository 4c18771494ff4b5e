/*
 * Slides a run of groups across a fabric layer until the area's edge, a guide line, a match
 * position or another group stops it. Vecteur_Translation_GrPolys_Tissus computes the vector: it
 * copies one outline at a time into a work contour, sweeps its rectangle towards the edge, gathers
 * the groups after the run as obstacles and keeps the shortest move.
 * Faire_Translation_GrPolys_Tissus applies that vector to the same run, and
 * Translation_GrPolys_Tissus chains the two. Directions are 1 for falling x, 2 for rising x, 3 for
 * falling y and 4 for rising y. The other functions nudge one group in steps or query groups by
 * width or point.
 */
#include "Laybook/editing/Deplacement_Groupes.h"

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/editing/Echantillon.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/Blocking_Liste_Vect.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/Union_Polygones.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"

#include <cmath>
#include <vector>

namespace KivSystem {

namespace {

// Start value of the shortest move, and the component handed back for an empty run, so whoever
// reads the vector must expect it.
constexpr double k_Sans_Limite = 1e30;

// The work contour borrows the levels of what it copies; it must give them back
// before it is destroyed.
void Liberer_Travail(CDbContourObject& h)
{
    for (auto& level : h.Liste_Vect_Contour)
        level = nullptr;
    h.Contour_Suivant = nullptr;
    h.Contours_Travail.clear();
    // A polygon's current level is stored in slot 0, so the index has to point there again after a
    // contour copy.
    h.Index_Transfo = 0;
}

// The flag must tell the real type of the outline: with false the pointer is cast down to a
// polygon, which holds for the pointers gathered by Polygones_De but not for those of Contours_De.
void Copier_Dans_Travail(CDbContourObject* outline, bool isContour, CDbContourObject& h)
{
    Liberer_Travail(h);
    if (isContour) {
        h.Shallow_Copy(*outline);
        // Cut from its chain, the copy stands for this one outline; its neighbours get their own
        // turn in the caller's loop.
        h.Contour_Suivant = nullptr;
        h.Contours_Travail.clear();
        return;
    }
    auto* polygon = static_cast<CDbPolygone*>(outline);
    CDbContourObject const& source = *polygon;
    // Index_Transfo picks the polygon's current level, and that one alone is borrowed.
    h.Liste_Vect_Contour[0] = source.Liste_Vect_Contour[source.Index_Transfo];
    h.Rect_Englobant = source.Rect_Englobant;
    h.Centre = source.Centre;
}

std::vector<CDbContourObject*> Contours_De(CDbContourObject* head)
{
    std::vector<CDbContourObject*> out;
    for (CDbContourObject* c = head; c != nullptr; c = c->Contour_Suivant)
        out.push_back(c);
    return out;
}

std::vector<CDbContourObject*> Polygones_De(CDbGrPolysObject* group)
{
    std::vector<CDbContourObject*> out;
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        out.push_back(p);
    return out;
}

// Trims the rectangle across the move but keeps the sweep's full extent along it. With direction
// 1, a sweep of x 10 to 50 and y 0 to 20 and an obstacle of x 30 to 90 and y 5 to 40 give x 10 to
// 50 and y 5 to 20.
Rect_Reel Intersection_Elargie(Rect_Reel const& r, Rect_Reel const& s, short direction)
{
    Rect_Reel out(std::max(r.Gauche, s.Gauche), std::min(r.Haut, s.Haut), std::min(r.Droite, s.Droite),
                  std::max(r.Bas, s.Bas));
    if (direction == 1 || direction == 2) {
        out.Gauche = s.Gauche;
        out.Droite = s.Droite;
    } else {
        out.Haut = s.Haut;
        out.Bas = s.Bas;
    }
    return out;
}

// Every guide line between the outline and the end of the sweep shortens the sweep.
void Couper_Par_Lignes_Guides(CDbLineTableObject* lines, short direction, CDbContourObject& h)
{
    Rect_Reel& s = h.Rect_Inter;
    Rect_Reel const& r = h.Rect_Englobant;
    CDbLineTableObjectIter it(lines);
    CDbLineObject* line = nullptr;
    while (it.Suivant(&line)) {
        double const g = line->Position;
        switch (direction) {
        case 1:
            // The nearest line wins whatever the order of the table, since a line must lie inside
            // the sweep as shortened so far. For an outline starting at x = 50, lines at 10 and 30
            // leave the sweep ending just past 30. A line the outline already touches is ignored,
            // so a group resting on one can move on to the next.
            if (g > s.Gauche && r.Gauche > g + k_Tol)
                s.Gauche = g - k_Tol;
            break;
        case 2:
            if (g > r.Droite + k_Tol && g < s.Droite)
                s.Droite = g + k_Tol;
            break;
        case 3:
            if (g > s.Bas && r.Bas > g + k_Tol)
                s.Bas = g - k_Tol;
            break;
        case 4:
            if (g > r.Haut + k_Tol && g < s.Haut)
                s.Haut = g + k_Tol;
            break;
        default:
            break;
        }
    }
}

// Works on the last entry of the table, so it has to follow the insertion directly.
void Ajouter_Obstacle(CDbContourObjectsTable& obstacles, Rect_Reel const& sweep, short direction)
{
    CDbContourObject* added = obstacles[short(obstacles.Get_Nb_Contours() - 1)];
    added->Rect_Inter = Intersection_Elargie(added->Rect_Englobant, sweep, direction);
}

// Walks from the given group to the end of the list; starting at the group that ends the moving
// run keeps the run from blocking itself. Null means there is nothing to search.
void Chercher_Obstacles(CDbGrPolysObject* from, short section, short direction, Rect_Reel const& sweep,
                        CDbContourObjectsTable& obstacles)
{
    for (CDbGrPolysObject* g = from; g != nullptr; g = g->Suivant) {
        if (g->Premier_Poly == nullptr || g->getWorkSection() != section)
            continue;
        // Fused contours stand in for the group's polygons, which are then not tested one by one.
        if (g->Contours_Fusion != nullptr) {
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
                if (!c->Rect_Englobant.Intersection_Non_Vide(sweep))
                    continue;
                obstacles.Inserer_Contour_Liste(c);
                Ajouter_Obstacle(obstacles, sweep, direction);
            }
            continue;
        }
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            if (!p->Rect_Englobant.Intersection_Non_Vide(sweep))
                continue;
            obstacles.Inserer_Polygone_Liste(p);
            Ajouter_Obstacle(obstacles, sweep, direction);
        }
    }
}

bool Lignes_Swatch_Selon_Direction(CDbTissusObject* fabric, short direction)
{
    // A move along x is matched on vertical lines and the x repeat, a move along y on horizontal
    // lines and the y repeat.
    bool const alongX = direction == 1 || direction == 2;
    CDbLineTableObject* lines = alongX ? fabric->Lignes_Swatch_Verticales : fabric->Lignes_Swatch_Horizontales;
    double const repeat = alongX ? fabric->Repeat_X : fabric->Repeat_Y;
    return lines != nullptr && !lines->Lignes.empty() && Repetition_Utilisable(repeat);
}

// Whole vertical repeats come off a match move that an obstacle blocks; the groups
// then start again one or more horizontal repeats further, beyond the occupied length.
double Repli_Sur_Repetition(CDbTissusObject* fabric, short layer, CDbContourObject const& h, double k,
                            CDbMarkPointObject* vector)
{
    double const ry = fabric->Repeat_Y;
    double const ymin = h.Rect_Englobant.Bas;
    // Counts the repeats to take off so that the bottom lands above 0 and no higher than one
    // repeat. With a repeat of 10, a bottom at 5 and k = 32, n is ceil(2.7) = 3 and the move
    // shrinks to 2, which puts the bottom at 7.
    double const n = std::max(0.0, std::ceil((ymin + k - ry) / ry));
    double const m = k - ry * n;
    double const rx = fabric->Repeat_X;
    double const occupied = fabric->Get_Longueur_Occupee_Layer(layer);
    double const xmin = h.Rect_Englobant.Gauche;
    // Whole repeats keep the horizontal match. With a repeat of 20, an occupied length of 130 and
    // a left side at 15, ceil(5.75) = 6 repeats give 120, and the group starts at 135. Without a
    // usable repeat, or when the group already starts beyond the occupied length, x stays put.
    if (Repetition_Utilisable(rx) && occupied > xmin)
        vector->x = rx * std::max(1.0, std::ceil((occupied - xmin) / rx));
    else
        vector->x = 0.0;
    return m;
}

} // namespace

// The offset is signed: positive is overlap in the given direction, negative is distance the other
// way. It must hold the value left by the previous call, because both the step and the limits are
// taken from it.
void Translation_Fine_GrPolys(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, bool towardsOverlap,
                              bool toLimit, double* offset, short direction)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && offset != nullptr);
    CDbMarkerShareGlobales const* settings = CDbMarkerShareGlobales::instance();
    double const overlapStep = settings->getChevauchePas();
    double const overlapMax = settings->getChevaucheMax();
    double const apartStep = settings->getEloignPas();
    double const apartMax = settings->getEloignMax();
    double const o = *offset;

    // The step size belongs to the side the group is on, so going back to zero uses the same step
    // as going away from it. A move to the limit stops at zero first: with a maximum overlap of
    // 0.5, an offset of -0.4 goes to 0, and the next call goes to 0.5.
    double s = 0.0;
    if (towardsOverlap && !toLimit)
        s = o < -k_Tol ? apartStep : overlapStep;
    else if (!towardsOverlap && !toLimit)
        s = o > k_Tol ? -overlapStep : -apartStep;
    else if (towardsOverlap)
        s = o < -k_Tol ? -o : overlapMax - o;
    else
        s = o > k_Tol ? -o : -apartMax - o;

    double const n = o + s;
    // A step that would pass a limit is refused whole, not shortened; neither the group nor the
    // offset changes.
    if (n < -(apartMax + k_Tol) || n > overlapMax + k_Tol) {
        beep();
        return;
    }

    t_Point2D v(0.0, 0.0);
    switch (direction) {
    case 1:
        v.x = -s;
        break;
    case 2:
        v.x = s;
        break;
    case 3:
        v.y = -s;
        break;
    case 4:
        v.y = s;
        break;
    default:
        break;
    }
    // The stored offset follows the translation, and a sum within the tolerance of zero is stored
    // as exactly 0 so that rounding does not build up.
    group->Translate_GrPolys(fabric, layer, v);
    *offset = Egal_Zero(n, k_Tol) ? 0.0 : n;
}

// Finds the group that ends the moving run: the first unselected one with polygons in the section.
// The search starts after the head of the list, so the head is not returned even when it is
// unselected. Null means the run goes on to the end of the list.
CDbGrPolysObject* Premier_Groupe_A_Tasser(CDbTissusObject* fabric, short layer, short section)
{
    KIV_ASSERT(fabric != nullptr);
    CDbGrPolysObject* first = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer));
    if (first == nullptr)
        return nullptr;
    for (CDbGrPolysObject* g = first->Suivant; g != nullptr; g = g->Suivant) {
        if (!g->Get_Selection() && g->Premier_Poly != nullptr && g->getWorkSection() == section)
            return g;
    }
    return nullptr;
}

void Faire_Translation_GrPolys_Tissus(CDbMarkerDrawing*, short section, CDbTissusObject* fabric, short layer,
                                      CDbGrPolysObject* first, CDbContourObject* chain,
                                      CDbMarkPointObject const& vector)
{
    // A vector within the tolerance of zero on both axes moves nothing, the chain included.
    if (first == nullptr || (Egal_Zero(vector.x, k_Tol) && Egal_Zero(vector.y, k_Tol)))
        return;
    KIV_ASSERT(fabric != nullptr);
    t_Point2D const v(vector.x, vector.y);
    // The run has to end at the same group as in the vector computation, otherwise groups would
    // move that were not measured.
    CDbGrPolysObject* const stop = Premier_Groupe_A_Tasser(fabric, layer, section);
    for (CDbGrPolysObject* g = first; g != nullptr && g != stop; g = g->Suivant) {
        if (g->Premier_Poly != nullptr && g->getWorkSection() == section)
            g->Translate_GrPolys(fabric, layer, v);
    }
    // The outlines handed in separately are shifted too, so that they still lie over the moved
    // groups.
    if (chain != nullptr)
        chain->Add_Vect_Contours(v);
}

void Vecteur_Translation_GrPolys_Tissus(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                        CDbGrPolysObject* first, Rect_Reel* area, CDbContourObject* chain, bool noMatch,
                                        bool, short* error, CDbMarkPointObject* vector, bool* matched,
                                        bool repeatFallBack)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && area != nullptr && error != nullptr && vector != nullptr
               && matched != nullptr);
    *error = 0;
    *vector = CDbMarkerShareGlobales::instance()->getOriginePoint();
    // Kept so that a move given up later can hand back the value it started from.
    CDbMarkPointObject const start = *vector;
    *matched = false;
    short const d = fabric->Direction_Deplacement_Fin;

    Rect_Reel w = *area;
    double const width = fabric->Get_Largeur_Layer_Tissu(layer);
    // The area is held to the fabric at the bottom, top and left; its right side is taken as the
    // caller gave it.
    if (w.Bas < 0.0)
        w.Bas = 0.0;
    if (w.Haut > width)
        w.Haut = width;
    if (w.Gauche < 0.0)
        w.Gauche = 0.0;
    bool const gap = fabric->Un_Gap_Existe_Dans_Tissu();
    double const gapX = fabric->Get_Gap_En_X_Dans_Tissu();
    double const gapY = fabric->Get_Gap_En_Y_Dans_Tissu();
    // Outlines are grown by the gap further down. When the gap need not be kept at the border, the
    // area is widened by the same amounts so that the gap alone does not hold a group off the
    // edge.
    if (!Egal_Zero(fabric->Get_Gap_Max_Dans_Tissu(), k_Tol) && !fabric->Gap_Sur_Bord)
        w = w.Outset_Rect_CM_X_Y(gapX, gapY);

    CDbGrPolysObject* const stop = Premier_Groupe_A_Tasser(fabric, layer, section);
    CDbContourObject h;
    CDbContourObjectsTable obstacles;
    CDbContourObject* grown = nullptr;
    // Every way out gives back what the slide borrowed or made.
    auto release = [&]() {
        // The table is emptied and the grown outlines destroyed before the work contour drops its
        // borrowed pointers; that last step merely sets them to null and does not read the levels.
        obstacles.clearContents();
        Detruire_Suite_De_Contours(&grown);
        Liberer_Travail(h);
    };
    auto abandon = [&]() {
        release();
        *vector = start;
    };

    double best = k_Sans_Limite;
    short runLength = 0;
    // With no group to move, the loop is skipped and the result is the unlimited value.
    bool const emptyRun = first == nullptr || first == stop;
    for (CDbGrPolysObject* g = emptyRun ? nullptr : first; g != nullptr && g != stop; g = g->Suivant) {
        // Groups skipped just below are counted too, so this is the length of the run in the list,
        // not the number of groups measured.
        ++runLength;
        if (g->Premier_Poly == nullptr || g->getWorkSection() != section)
            continue;

        std::vector<CDbContourObject*> outlines;
        bool outlinesAreContours = true;
        // Picks the outlines to test: with a gap, the caller's chain or else outlines newly grown
        // around the group; without one, the fused contours or the plain polygons. The polygon
        // list is the one case that needs the cast in Copier_Dans_Travail, hence the flag.
        if (gap) {
            if (chain != nullptr) {
                outlines = Contours_De(chain);
            } else {
                if (g->Contours_Fusion != nullptr)
                    grown = Nouvelle_Liste_Contours_Blockee_Autour(g->Contours_Fusion, gapX, gapY, error);
                else
                    grown = Nouvelle_Liste_Contour_Poly_Blockee_Autour(g->Premier_Poly, gapX, gapY, error);
                if (*error != 0) {
                    abandon();
                    return;
                }
                outlines = Contours_De(grown);
            }
        } else if (g->Contours_Fusion != nullptr) {
            outlines = Contours_De(g->Contours_Fusion);
        } else {
            outlines = Polygones_De(g);
            outlinesAreContours = false;
        }

        for (CDbContourObject* outline : outlines) {
            Copier_Dans_Travail(outline, outlinesAreContours, h);
            Rect_Reel const& r = h.Rect_Englobant;
            bool vertical = true;
            switch (d) {
            case 1:
                // An outline already at or past the edge gives up the move for the whole run,
                // since the groups move together.
                if (w.Gauche >= r.Gauche) {
                    abandon();
                    return;
                }
                // The sweep reaches from just past the area's edge to the far side of the outline.
                // An outline of x 50 to 70 and an edge at 0 give x from 0 less the tolerance to
                // 70. That extra tolerance is taken off again from the final result.
                h.Rect_Inter = Rect_Reel(w.Gauche - k_Tol, r.Haut, r.Droite, r.Bas);
                break;
            case 2:
                if (r.Droite >= w.Droite) {
                    abandon();
                    return;
                }
                h.Rect_Inter = Rect_Reel(r.Gauche, r.Haut, w.Droite + k_Tol, r.Bas);
                break;
            case 3:
                if (w.Bas >= r.Bas) {
                    abandon();
                    return;
                }
                h.Rect_Inter = Rect_Reel(r.Gauche, r.Haut, r.Droite, w.Bas - k_Tol);
                vertical = false;
                break;
            case 4:
                if (r.Haut >= w.Haut) {
                    abandon();
                    return;
                }
                h.Rect_Inter = Rect_Reel(r.Gauche, w.Haut + k_Tol, r.Droite, r.Bas);
                vertical = false;
                break;
            default:
                // A direction outside 1 to 4, such as the 0 set at the end of a longer run, means
                // no move.
                abandon();
                return;
            }

            bool const guides = vertical ? fabric->Au_Moins_Une_Ligne_Verticale(layer)
                                         : fabric->Au_Moins_Une_Ligne_Horizontale(layer);
            if (drawing->getShowGuidesLine() && guides && !noMatch && section == 1) {
                CDbLineTableObject* lines = vertical ? fabric->Get_Lignes_Verticales(t_1_Based(layer))
                                                     : fabric->Get_Lignes_Horizontales(t_1_Based(layer));
                bool oldMatch = false;
                // A match point takes precedence over the guide lines: the lines shorten the sweep
                // only when this attempt finds no match.
                if (!fabric->Swatch_On && Traitement_Match_Possible(g->Premier_Poly, &h, outlinesAreContours, gap)) {
                    double k = 0.0;
                    oldMatch = Faire_Traitement_Pour_Vieux_Point_Match(g->Premier_Poly, *lines, &h, d, error, &k);
                    if (*error != 0) {
                        abandon();
                        return;
                    }
                    if (oldMatch)
                        Ajuster_Rect_Contour_Selon_Direction(w, d, k, &h);
                }
                if (!oldMatch)
                    Couper_Par_Lignes_Guides(lines, d, h);
            }

            double k = 0.0;
            bool matchedHere = false;
            // Matching on the swatch needs lines and a repeat for this direction, and is left out
            // when the caller supplies its own chain of outlines.
            if (fabric->Swatch_On && Lignes_Swatch_Selon_Direction(fabric, d) && !noMatch && section == 1
                && chain == nullptr) {
                CDbVecteursObjectTable* l1 = nullptr;
                CDbVecteursObjectTable* l2 = nullptr;
                CDbVecteursObjectTable* l3 = nullptr;
                CDbVecteursObjectTable* l4 = nullptr;
                if (Nouveau_Traitement_Match_Possible(g, g->Premier_Poly, &l1, &l2, &l3, &l4)) {
                    matchedHere = Faire_Traitement_Pour_Nouveau_Point_Match(drawing, fabric, layer, g->Premier_Poly, l1,
                                                                            l2, l3, l4, error, &k);
                    *matched = matchedHere;
                    if (*error != 0) {
                        abandon();
                        return;
                    }
                    if (matchedHere)
                        Ajuster_Rect_Contour_Selon_Direction(w, d, k, &h);
                }
            }

            // The obstacles are looked for in the sweep as shortened by lines and matches, so
            // nothing beyond the stopping place counts.
            Rect_Reel const s = h.Rect_Inter;
            Chercher_Obstacles(stop, section, d, s, obstacles);
            // Signed distance from the leading side of the outline to the end of the sweep:
            // negative for directions 1 and 3, positive for 2 and 4. Obstacles can then change it.
            double free = 0.0;
            switch (d) {
            case 1:
                free = s.Gauche - r.Gauche;
                break;
            case 2:
                free = s.Droite - r.Droite;
                break;
            case 3:
                free = s.Bas - r.Bas;
                break;
            default:
                free = s.Haut - r.Haut;
                break;
            }
            if (obstacles.Get_Nb_Contours() > 0)
                free = Distance_Poly_A_Liste_Poly_Ortho(&h, obstacles, free, d);
            // Each outline has its own sweep, so its obstacles must not carry over to the next
            // one.
            obstacles.clearContents();

            if (matchedHere) {
                // Gives the match distance the same sign and extra tolerance as the free distance,
                // so that the two can be compared directly.
                k = (d == 1 || d == 3) ? -(k + k_Tol) : k + k_Tol;
                if (!Egal_Zero(free - k, k_Tol)) {
                    // A match move is made in full or not at all. For a match at 12 and an
                    // obstacle at 8, stopping at 8 would miss the pattern, so the move becomes 0
                    // and is given up below. Upward moves with the fallback enabled drop whole
                    // repeats instead and store the sideways shift in the vector.
                    if (k > free && d == 4 && repeatFallBack) {
                        free = Repli_Sur_Repetition(fabric, layer, h, k, vector);
                    } else {
                        beep();
                        free = 0.0;
                    }
                }
            }
            // One blocked outline is enough to hold back the whole run.
            if (Egal_Zero(free, k_Tol)) {
                abandon();
                return;
            }
            // The run moves as one, so the smallest distance decides: -12 and -7 give -7.
            if (std::fabs(free) < std::fabs(best))
                best = free;
        }
        // The grown outlines belong to this group alone; the next one builds its own.
        Detruire_Suite_De_Contours(&grown);
    }

    // Takes back the tolerance that was added beyond the edge or line, so the outline stops on it:
    // a distance of -20 less the tolerance becomes -20.
    double const result = emptyRun ? k_Sans_Limite : (best > 0.0 ? best - k_Tol : best + k_Tol);
    if (d == 1 || d == 2)
        vector->x = result;
    else
        vector->y = result;
    // After a run of several groups the direction is cleared, so another call with an outline to
    // test gives up until a direction is set again.
    if (runLength > 1)
        fabric->Direction_Deplacement_Fin = 0;
    release();
}

void Translation_GrPolys_Tissus(CDbMarkerDrawing* drawing, short section, CDbTissusObject* fabric, short layer,
                                Rect_Reel* area, CDbContourObject* chain, bool noMatch, bool unused, short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    CDbGrPolysObject* const selected = fabric->GrPolys_Selectionne_Layer(layer);
    // Nothing moves, and no error is set, unless the selected group has polygons and belongs to
    // the section.
    if (selected == nullptr || selected->Premier_Poly == nullptr || selected->getWorkSection() != section)
        return;
    CDbMarkPointObject vector;
    bool matched = false;
    Vecteur_Translation_GrPolys_Tissus(drawing, section, fabric, layer, selected, area, chain, noMatch, unused, error,
                                       &vector, &matched, false);
    // The vector is applied only after an error-free computation; a move that was given up leaves
    // the origin point's value, which is dropped here when it is zero.
    if (*error == 0 && !(Egal_Zero(vector.x, k_Tol) && Egal_Zero(vector.y, k_Tol)))
        Faire_Translation_GrPolys_Tissus(drawing, section, fabric, layer, selected, chain, vector);
}

// Widest rectangle among the outlines whose right side lies beyond x, or 0 when there is none.
// With x = 100, outlines of 80 to 130 and 110 to 140 give 50, while one of 20 to 95 is ignored.
double Largeur_Poly_Max_Dans_GrPolys_Place(short section, CDbTissusObject* fabric, short layer, double x)
{
    KIV_ASSERT(fabric != nullptr);
    double widest = 0.0;
    auto consider = [&](Rect_Reel const& r) {
        if (r.Droite > x)
            widest = std::max(widest, r.Droite - r.Gauche);
    };
    for (CDbGrPolysObject* g = fabric->Get_Liste_Groupes_A_Placer(t_1_Based(layer)); g != nullptr; g = g->Suivant) {
        if (g->Premier_Poly == nullptr || g->getWorkSection() != section)
            continue;
        if (g->Contours_Fusion != nullptr) {
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant)
                consider(c->Rect_Englobant);
        } else {
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
                consider(p->Rect_Englobant);
        }
    }
    return widest;
}

// False also comes back on failure, so *error has to be read before the answer is taken as
// "outside".
bool Vecteur_Dans_Un_Des_GrPolys_Places(short section, CDbTissusObject* fabric, short layer, CDbMarkPointObject* point,
                                        short* error)
{
    KIV_ASSERT(point != nullptr && error != nullptr);
    *error = 0;
    if (fabric == nullptr) {
        *error = 3015;
        return false;
    }
    // The step to the next group is not given the current one, so the fabric must keep the
    // position itself; a second walk of this kind started inside the loop would disturb it.
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr;
         g = fabric->GrPolys_Suivant_Layer(layer, error)) {
        if (*error != 0)
            return false;
        if (g->Premier_Poly == nullptr || g->getWorkSection() != section)
            continue;
        if (g->Contours_Fusion != nullptr) {
            for (CDbContourObject* c = g->Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
                if (c->Liste_Vect_Contour[0] != nullptr && c->Liste_Vect_Contour[0]->Est_Dans_Liste_Vect(*point))
                    return true;
            }
        } else {
            for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
                if (Est_Dans_Polygone(p, *point))
                    return true;
            }
        }
    }
    return false;
}

} // namespace KivSystem
