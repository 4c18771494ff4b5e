// Whole chains of placed groups: sorting by size and bundle, numbering the polygons of
// a hybrid marker, and making one chain follow the positions of another.

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"

#include <cmath>
#include <functional>

namespace KivSystem {

namespace {

// One pass: each group takes the contents of the later group of the same class with the
// smallest key strictly below its own; ties keep the earliest. Contents move, links
// stay, so the layer's first-group pointer stays valid.
void Passe_De_Tri(CDbGrPolysObject* first, std::function<short(CDbGrPolysObject const*)> const& key,
                  std::function<bool(CDbGrPolysObject const*, CDbGrPolysObject const*)> const& sameClass, short* err)
{
    // Selection sort by exchange of contents: keys 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
    // Because contents move between groups, a pointer to a group may show other polygons
    // afterwards.
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        CDbGrPolysObject* meilleur = nullptr;
        // Starting from the group's own key means that an equal key never causes an exchange.
        short minimum = key(g);
        for (CDbGrPolysObject* h = g->Suivant; h != nullptr; h = h->Suivant) {
            if (sameClass(g, h) && key(h) < minimum) {
                meilleur = h;
                minimum = key(h);
            }
        }
        if (meilleur != nullptr) {
            // One exchange at most per position. On an error the exchanges already made are kept,
            // so the chain may be left partly sorted.
            g->exchangeInfos(meilleur, err);
            if (*err != 0)
                return;
        }
    }
}

// All six numbers must equal i, which is the state Attribuer_Indexes_Polys_Hybrides writes. A
// polygon whose numbers differ among themselves matches no position.
bool Meme_Identite(CDbPolygone const* p, short i)
{
    return p->Index_Piece == i && p->Index_Grandeur == i && p->Bundle_Lettre == i && p->No_Grandeur == i
        && p->Index_Grandeur_Display == i && p->No_Bundle == i;
}

} // namespace

void CDbGrPolysObject::Trier_GrPolys_Par_Grandeur_Bundle(short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // Every group is read through its first polygon: refuse before anything moves.
    for (CDbGrPolysObject* g = this; g != nullptr; g = g->Suivant)
        KIV_ASSERT(g->Premier_Poly != nullptr);
    auto const taille = [](CDbGrPolysObject const* g) { return g->Get_Index_Grandeur_Poly(); };
    auto const bundle = [](CDbGrPolysObject const* g) { return g->Get_Index_Bundle_Poly(); };
    // Size is sorted over the whole chain first, then bundle within equal sizes; the second pass
    // exchanges only groups of the same size, so the size order holds. As size and bundle, (2,1),
    // (1,2), (1,1) becomes (1,2), (1,1), (2,1), then (1,1), (1,2), (2,1).
    Passe_De_Tri(
        this, taille, [](CDbGrPolysObject const*, CDbGrPolysObject const*) { return true; }, err);
    if (*err != 0)
        return;
    Passe_De_Tri(
        this, bundle,
        [&taille](CDbGrPolysObject const* a, CDbGrPolysObject const* b) { return taille(a) == taille(b); }, err);
}

void Attribuer_Indexes_Polys_Hybrides(CDbGrPolysObject* first, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (first == nullptr) {
        *err = 3018;
        return;
    }
    // The count runs on across groups: groups of 2 and 3 polygons get 1, 2 and 3, 4, 5. A group
    // without polygons uses no number.
    short n = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            ++n;
            p->Index_Piece = n;
            p->Index_Grandeur = n;
            p->Bundle_Lettre = n;
            p->No_Grandeur = n;
            p->Index_Grandeur_Display = n;
            p->No_Bundle = n;
        }
    }
}

// Moves each placed polygon to its treated counterpart. The link is the position in the placed
// chain, counted from 1: a treated polygon whose six numbers are 4 drives the fourth placed
// polygon. Reordering the placed chain after numbering would break the match.
void Asservir_GrPolys_Place_Au_GrPolys_Traite(CDbGrPolysObject* placed, CDbGrPolysObject* treated, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    for (CDbGrPolysObject* gt = treated; gt != nullptr; gt = gt->Suivant) {
        // An empty placed chain is an error only when there is a treated group to follow; two
        // empty chains succeed.
        if (placed == nullptr) {
            *err = 3018;
            return;
        }
        // Polygons already moved for earlier groups stay moved when this stops the work.
        if (gt->Premier_Poly == nullptr) {
            *err = 3023;
            return;
        }
        for (CDbPolygone* t = gt->Premier_Poly; t != nullptr; t = t->Poly_Suivant) {
            CDbGrPolysObject* groupe = nullptr;
            CDbPolygone* p = nullptr;
            // Restarts for each treated polygon, since the count from the head is the identity
            // being compared.
            short i = 0;
            for (CDbGrPolysObject* gp = placed; gp != nullptr && p == nullptr; gp = gp->Suivant) {
                for (CDbPolygone* q = gp->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
                    ++i;
                    if (Meme_Identite(t, i)) {
                        p = q;
                        groupe = gp;
                        break;
                    }
                }
            }
            if (p == nullptr)
                continue;
            // Treated minus placed, taken at the left and bottom edges: a left edge at 10 against
            // 7 gives a move of +3.
            t_Point2D const d(t->Rect_Englobant.Gauche - p->Rect_Englobant.Gauche,
                              t->Rect_Englobant.Bas - p->Rect_Englobant.Bas);
            // A difference of 0.00006 or less on both axes counts as already in place, which
            // avoids a needless move and recalculation.
            if (std::fabs(d.x) > 0.00006 || std::fabs(d.y) > 0.00006) {
                p->Translate_Poly(d);
                // Only one polygon was moved, so the enclosing rectangle of its group must be
                // computed again.
                groupe->Calcul_Rect_Englobant_Groupe();
            }
        }
    }
}

// The list holds the groups themselves in chain order, not copies, so it is usable only while they
// exist. A null first group gives an empty list.
QList<CDbGrPolysObject*> Gather_Placement_Original(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject* first)
{
    QList<CDbGrPolysObject*> groupes;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        groupes.append(g);
    return groupes;
}

} // namespace KivSystem
