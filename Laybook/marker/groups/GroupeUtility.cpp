/*
 * Maintains the doubly linked chains of polygon groups that a fabric layer holds: it inserts,
 * copies and ungroups them, selects them by piece, and moves texts between a layer and a group.
 * Selected groups are inserted at the head of a layer's chain and unselected ones behind them, and
 * selecting by piece may split a group in two so that each part is wholly selected or wholly not.
 * Fused groups take separate paths, because their contour stands for the polygons and may tie them
 * to slave pieces elsewhere. Some copies share their polygons with the source, so how a chain was
 * made decides how it must be destroyed. Failures are mostly reported through a short error that
 * callers test after each step.
 */
#include "Laybook/marker/groups/GroupeUtility.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/base/MarkerErrorCodes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/Blocs_Lies.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/marker/text/TextObjectIter.h"

#include <QPointer>

#include <algorithm>
#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// Reported when a null group is given for insertion.
constexpr short kErreurPasDeGroupe = 3018;

// A group still linked into a chain, or already at its head, would close a cycle.
void Verifier_Groupe_Libre(CDbGrPolysObject* group, CDbGrPolysObject* head)
{
    KIV_ASSERT(group->Precedent == nullptr && group->Suivant == nullptr && group != head);
}

// The new group's own links are set first, while before still points to the old successor.
// Overwriting before->Suivant earlier would lose the rest of the chain.
void Inserer_Apres(CDbGrPolysObject* group, CDbGrPolysObject* before)
{
    group->Precedent = before;
    group->Suivant = before->Suivant;
    if (before->Suivant != nullptr)
        before->Suivant->Precedent = group;
    before->Suivant = group;
}

// Both the placed list and the cut-view list order their groups by the same rule.
void Inserer_Dans_Liste_Du_Layer(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, short* error,
                                 CDbGrPolysObject* CDbLayerTissuObject::*list)
{
    // The list is chosen by a pointer to member, so one body serves both chains of the layer
    // record. A null fabric is reported as an error, whereas a null group is an assertion further
    // down.
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    Inserer_GrPolys_Dans_Un_Layer(group, &(record.*list));
}

// A group without a fusion measured on its polygons' outlines, as the reader of a
// file measures it: a polygon's own rectangle may still be the one the file kept, in
// floats, which a fusion around it never let count.
void Mesurer_Groupe_Sans_Fusion(CDbGrPolysObject* group, short* error)
{
    // The rectangle is left as it was when the area cannot be evaluated.
    group->Eval_Aire(error);
    if (*error == 0)
        group->Calcul_Rect_Englobant_Groupe();
}

// A fused group that lost polygons to a selection is no block any more.
void Defaire_Fusion_Groupe(CDbGrPolysObject* group, short* error)
{
    // The contours go before the measuring, so that area and rectangle come from the remaining
    // polygons and not from the old fusion.
    group->Detruire_Blocking_Fusion();
    group->Blocking.Effacer_Forme();
    Mesurer_Groupe_Sans_Fusion(group, error);
}

// The groups of a chain as they stand now: the walks below add groups to the chain
// they walk and move groups within it.
std::vector<CDbGrPolysObject*> Groupes_De_La_Chaine(CDbGrPolysObject* first)
{
    // The pointers are a snapshot and own nothing: a group freed during the walk would leave a
    // dangling entry.
    std::vector<CDbGrPolysObject*> groups;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        groups.push_back(g);
    return groups;
}

// Appends in constant time by keeping the tail, so copies come out in the order of their source.
// On an empty chain the group becomes both head and tail.
void Enchainer_En_Fin(CDbGrPolysObject** head, CDbGrPolysObject** tail, CDbGrPolysObject* group)
{
    group->Precedent = *tail;
    group->Suivant = nullptr;
    if (*tail != nullptr)
        (*tail)->Suivant = group;
    else
        *head = group;
    *tail = group;
}

// Tests one polygon against one selection mode. The first switch handles the modes that compare
// size and style, the second those that compare the piece alone. A failed piece lookup also
// returns false, so the caller has to read error before trusting a false.
bool Critere_Du_Polygone(CDbTissusObject* fabric, CDbPolygone* polygon, short pieceIndex, short sizeIndex, short style,
                         remonter_piece_enum mode, short bundleTableLimit, short* error)
{
    switch (mode) {
    case remonter_piece_grandeur_style:
    case remonter_piece_grandeur_style_simple:
    case remonter_piece_grandeur_piece: {
        if (polygon->Index_Grandeur != sizeIndex)
            return false;
        KIV_ASSERT(fabric != nullptr);
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, error);
        if (*error != 0 || piece == nullptr)
            return false;
        if (piece->Get_No_Style_Piece() != style)
            return false;
        if (mode == remonter_piece_grandeur_style_simple)
            return piece->Get_KIV_Piece_Simple();
        // Size and style already match here; this mode also wants the very piece.
        if (mode == remonter_piece_grandeur_piece)
            return polygon->Index_Piece == pieceIndex;
        return true;
    }
    default:
        break;
    }
    if (polygon->Index_Piece != pieceIndex)
        return false;
    switch (mode) {
    case remonter_piece_tous:
        return true;
    case remonter_piece_gauche_ou_paire:
        // Met by a polygon flagged Paire whatever its Cote, or by one whose Cote is false.
        return polygon->Paire || !polygon->Cote;
    case remonter_piece_selon_limite:
        // With a limit of 10, bundle 11 is met and bundle 10 is not. Bundle 0 is met whatever the
        // limit.
        return bundleTableLimit < polygon->No_Bundle || polygon->No_Bundle == 0;
    default:
        return false;
    }
}

} // namespace

// Puts the group at the head of the chain whatever its selection; ordering by selection belongs to
// Inserer_GrPolys_Dans_Un_Layer. The group must be unlinked.
void DbGroupeUtility::Inserer_GrPolys_Dans_Liste(CDbGrPolysObject* group, CDbGrPolysObject** list, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (group == nullptr) {
        *error = kErreurPasDeGroupe;
        return;
    }
    KIV_ASSERT(list != nullptr);
    Verifier_Groupe_Libre(group, *list);
    group->Suivant = *list;
    if (*list != nullptr)
        (*list)->Precedent = group;
    *list = group;
}

// Keeps the selected groups in front. With S1, S2, U1 in the list, an unselected group U gives S1,
// S2, U, U1; with U1, U2 it gives U1, U, U2. The selection must therefore be set on the group
// before it is inserted.
void Inserer_GrPolys_Dans_Un_Layer(CDbGrPolysObject* group, CDbGrPolysObject** list)
{
    KIV_ASSERT(group != nullptr && list != nullptr);
    Verifier_Groupe_Libre(group, *list);
    if (group->Get_Selection() || *list == nullptr) {
        // The one error that call reports is a null group, excluded above, so the local value is
        // not passed on.
        short error = 0;
        DbGroupeUtility::Inserer_GrPolys_Dans_Liste(group, list, &error);
        return;
    }
    // The selected groups stay together at the head; an unselected first group keeps
    // its place and the new one comes second.
    CDbGrPolysObject* before = *list;
    // Advances to the last group of the selected run at the head, the point after which the new
    // group goes.
    if (before->Get_Selection()) {
        while (before->Suivant != nullptr && before->Suivant->Get_Selection())
            before = before->Suivant;
    }
    Inserer_Apres(group, before);
}

void DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(CDbTissusObject* fabric, short layer,
                                                             CDbGrPolysObject* group, short* error)
{
    Inserer_Dans_Liste_Du_Layer(fabric, layer, group, error, &CDbLayerTissuObject::Groupes_Places);
}

void DbGroupeUtility::Inserer_GrPolys_Dans_Un_Layer_A_Decouper_Du_Tissu(CDbTissusObject* fabric, short layer,
                                                                        CDbGrPolysObject* group, short* error)
{
    Inserer_Dans_Liste_Du_Layer(fabric, layer, group, error, &CDbLayerTissuObject::Groupes_Cut_View);
}

int DbGroupeUtility::Compte_Nb_De_GrPolys_Du_Layer_Pour_Sauver_Doc(CDbGrPolysObject* first)
{
    int count = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        ++count;
    return count;
}

// Clones a chain in order, polygons included, and gives the caller a new chain to own. An empty
// source gives null.
CDbGrPolysObject* Copie_Liste_De_GrPolys(CDbGrPolysObject* first, bool keepCutInfo, bool keepSelection)
{
    CDbGrPolysObject* head = nullptr;
    CDbGrPolysObject* tail = nullptr;
    try {
        for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
            auto* copy = dynamic_cast<CDbGrPolysObject*>(g->clone(keepCutInfo));
            if (copy == nullptr)
                continue;
            // Copies made for cutting or for the clipboard start unselected unless asked.
            copy->Set_Selection(keepSelection && g->Get_Selection());
            Enchainer_En_Fin(&head, &tail, copy);
        }
    } catch (...) {
        // The copies made so far are reachable only from here, so they are destroyed before the
        // exception goes on.
        CDbGrPolysObject::Detruire_Suite_De_GrPolys(&head);
        throw;
    }
    return head;
}

// Gives each polygon of an unfused group a group of its own. The original keeps its first polygon
// and the others go to the head of the list one by one: a group holding A, B, C leaves C, B at the
// front, with A's group where it was.
void Degrouper_Liste_De_GrPolys(CDbGrPolysObject** list, bool keepPolygonChains, bool, short* error)
{
    KIV_ASSERT(list != nullptr && error != nullptr);
    *error = 0;
    // Walked over a snapshot because new groups are inserted into this same list.
    for (CDbGrPolysObject* g : Groupes_De_La_Chaine(*list)) {
        // A fused group stays whole; a group without polygons has nothing to hand out.
        if (g->Contours_Fusion != nullptr || g->Premier_Poly == nullptr)
            continue;
        CDbPolygone* const first = g->Premier_Poly;
        // The group is narrowed to its first polygon before the others leave: fold flag and both
        // rectangles now come from that polygon alone.
        g->Plie = first->Sur_Pli;
        g->Rect_Englobant = first->Rect_Englobant;
        g->Rect_Polys = first->Rect_Englobant;
        short const linkedBlock = g->Blocking.Index_Block;

        CDbPolygone* before = first;
        for (CDbPolygone* q = first->Poly_Suivant; q != nullptr;) {
            CDbPolygone* const next = q->Poly_Suivant;
            std::unique_ptr<CDbGrPolysObject> made(new CDbGrPolysObject());
            // With keepPolygonChains the new group shares the rest of the chain.
            made->Premier_Poly = q;
            // Only the new group's own record takes the number: a polygon keeps the block
            // it stands in, and with kept chains it is the placed list's polygon, which a
            // cutting list must leave as it found it.
            if (linkedBlock != 0)
                made->Blocking.Index_Block = linkedBlock;
            made->Invalide = g->Invalide;
            made->Set_Selection(g->Get_Selection());
            made->Plie = q->Sur_Pli;
            made->Rect_Englobant = q->Rect_Englobant;
            made->Rect_Polys = q->Rect_Englobant;
            made->Aire = q->Aire;
            CDbGrPolysObject* group = made.get();
            DbGroupeUtility::Inserer_GrPolys_Dans_Liste(group, list, error);
            if (*error != 0) {
                // The polygon still hangs in the original group's chain at this point, so the
                // discarded group must let go of it.
                made->Premier_Poly = nullptr;
                return;
            }
            made.release();
            // The area goes down polygon by polygon: a group of 10 that hands out 3 and 2 keeps 5.
            g->Aire -= q->Aire;
            // The link is cut only after the insertion succeeded, and next was saved beforehand,
            // so the loop can go on without it.
            if (!keepPolygonChains)
                before->Poly_Suivant = nullptr;
            before = q;
            q = next;
        }
    }
}

// Builds an unselected copy for cutting from the group's first polygon and, if fused, its
// contours. Area and rectangles are taken from the whole group. Null comes back without an error
// for a null group, and with the partial copy destroyed when copying the polygon fails.
CDbGrPolysObject* Copie_GrPolys_A_Decouper(CDbGrPolysObject* group, bool keepCutInfo, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (group == nullptr)
        return nullptr;
    KIV_ASSERT(group->Premier_Poly != nullptr);
    std::unique_ptr<CDbGrPolysObject> copy(new CDbGrPolysObject());
    copy->Invalide = group->Invalide;
    copy->Set_Selection(false);
    copy->Plie = group->Plie;
    copy->Rect_Englobant = group->Rect_Englobant;
    copy->Rect_Polys = group->Rect_Polys;
    copy->Aire = group->Aire;
    if (group->Contours_Fusion != nullptr) {
        // The block's kind and margins have a meaning only with a fusion contour, so an unfused
        // copy keeps the defaults.
        copy->Blocking.Sorte = group->Blocking.Sorte;
        copy->Blocking.Uniforme = group->Blocking.Uniforme;
        copy->Blocking.Marge_1 = group->Blocking.Marge_1;
        copy->Blocking.Marge_2 = group->Blocking.Marge_2;
        copy->Blocking.Marge_3 = group->Blocking.Marge_3;
        copy->Blocking.Marge_4 = group->Blocking.Marge_4;
    }
    // The first polygon alone is copied: its chain is cut for the copy and joined
    // again whatever the copy does.
    CDbPolygone* const first = group->Premier_Poly;
    struct Rejoindre
    {
        CDbPolygone* polygon;
        CDbPolygone* next;
        // Runs on return and on exception alike, so the source group gets its chain back even if
        // the copy fails.
        ~Rejoindre() { polygon->Poly_Suivant = next; }
    } const rejoin{first, first->Poly_Suivant};
    first->Poly_Suivant = nullptr;
    CDbPolygone* polygon = Copie_Polygone(first, keepCutInfo, error);
    if (*error != 0 || polygon == nullptr) {
        CDbPolygone::Detruire_Suite_De_Polygones(&polygon);
        return nullptr;
    }
    copy->Premier_Poly = polygon;
    if (group->Contours_Fusion != nullptr)
        copy->Contours_Fusion = Copie_Liste_Contours(group->Contours_Fusion);
    return copy.release();
}

// Makes light copies of one section's groups in their original order. Unfused groups share their
// polygons with the source. For fused ones, mode 1 shares as well, mode 2 makes one new polygon
// from the contour, and any other mode leaves them out.
CDbGrPolysObject* Copie_Liste_De_GrPolys_Sans_Nouveaux_Polys(CDbGrPolysObject* first, short section, short fusionMode,
                                                             bool keepBlockingIndex, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    CDbGrPolysObject* head = nullptr;
    CDbGrPolysObject* tail = nullptr;
    try {
        for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
            if (g->getWorkSection() != section)
                continue;
            bool const fused = g->Contours_Fusion != nullptr;
            if (fused && fusionMode != 1 && fusionMode != 2)
                continue;
            std::unique_ptr<CDbGrPolysObject> copy(new CDbGrPolysObject());
            copy->Invalide = false;
            copy->Set_Selection(false);
            copy->Plie = g->Plie;
            copy->Rect_Englobant = g->Rect_Englobant;
            copy->Rect_Polys = g->Rect_Polys;
            copy->Aire = g->Aire;
            if (!fused || fusionMode == 1) {
                // Shared, not copied: the copies go with Detruire_Suite_De_GrPolys_Sans_Detruire_Poly.
                copy->Premier_Poly = g->Premier_Poly;
            } else {
                CDbPolygone* made = nullptr;
                Nouveau_Polygone_Du_Contour(g->Contours_Fusion, g->Premier_Poly, error, &made);
                if (*error != 0) {
                    CDbPolygone::Detruire_Suite_De_Polygones(&made);
                    // The groups already copied are returned along with the error, so the caller
                    // still has a chain to release.
                    return head;
                }
                // The polygon made from the contour has no starting point chosen on it, so it
                // takes the one stored for the group's fusing.
                made->Cut_Info.Depart_Utilisateur = true;
                made->Cut_Info.Index_Depart = g->Get_Index_Depart_Cut_Info_Fusing();
                copy->Premier_Poly = made;
            }
            short kind = 0;
            short relation = 0;
            short index = 0;
            g->Get_Index_Et_Relation_Type_Blocking(&kind, &relation, &index);
            copy->Set_Index_Et_Relation_Type_Blocking(kind, relation, index);
            // The block index is written out explicitly when the caller does not keep it, and for
            // relation 1 in either case.
            if (!keepBlockingIndex || relation == 1)
                copy->Blocking.Index_Block = index;
            Enchainer_En_Fin(&head, &tail, copy.release());
        }
    } catch (...) {
        Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(&head);
        throw;
    }
    return head;
}

namespace {

// A polygon counts as met if it or its Poly_Cut_Down companion meets the criterion. The companion
// is tried only when the polygon itself fails without an error.
bool Critere_Selection_Piece(CDbTissusObject* fabric, CDbPolygone* polygon, short pieceIndex, short sizeIndex,
                             short style, remonter_piece_enum mode, short bundleTableLimit, short* error)
{
    bool const met = Critere_Du_Polygone(fabric, polygon, pieceIndex, sizeIndex, style, mode, bundleTableLimit, error);
    if (met || *error != 0 || polygon->Poly_Cut_Down == nullptr)
        return met;
    CDbPolygone* const second = polygon->Poly_Cut_Down;
    KIV_ASSERT(fabric != nullptr);
    bool const inseparable = fabric->Poly_De_Grandeur_CutDown_Inseparable(polygon, error);
    if (*error != 0)
        return false;
    if (!inseparable)
        return Critere_Du_Polygone(fabric, second, pieceIndex, sizeIndex, style, mode, bundleTableLimit, error);
    // The companion of an inseparable pair has no bundle of its own: it is tested as
    // such and left with none, whatever it held.
    second->No_Bundle = -1;
    bool secondMet = false;
    try {
        secondMet = Critere_Du_Polygone(fabric, second, pieceIndex, sizeIndex, style, mode, bundleTableLimit, error);
    } catch (...) {
        // The temporary -1 must not survive an exception, or later tests would read it as a bundle
        // number.
        second->No_Bundle = 0;
        throw;
    }
    second->No_Bundle = 0;
    return secondMet;
}

} // namespace

// Tries the main piece, then the other piece if its index is not 0. A null polygon is simply not
// met. False with a nonzero error means the answer is unknown, and the second piece is then not
// tried.
bool Critere_Selection(CDbTissusObject* fabric, CDbPolygone* polygon, short pieceIndex, short sizeIndex, short style,
                       remonter_piece_enum mode, short bundleTableLimit, short* error, short otherPieceIndex)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (polygon == nullptr)
        return false;
    if (Critere_Selection_Piece(fabric, polygon, pieceIndex, sizeIndex, style, mode, bundleTableLimit, error))
        return true;
    return *error == 0 && otherPieceIndex != 0
           && Critere_Selection_Piece(fabric, polygon, otherPieceIndex, sizeIndex, style, mode, bundleTableLimit,
                                      error);
}

// Selects the polygons of a layer that meet the piece criterion. A group of mixed polygons is
// split: those that answer like its first polygon stay, the others go together to one new group
// with the opposite selection. Answers yes, no, yes, no leave polygons 1 and 3 in the group and 2
// and 4 in the new one. On an error the work already done stays in place.
void DbGroupeUtility::Selection_Polys_Piece(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                            short pieceIndex, short sizeIndex, short style, remonter_piece_enum mode,
                                            short bundleTableLimit, bool cleanUp, short* error,
                                            short otherPieceIndex)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    auto const meets = [&](CDbPolygone* polygon) {
        return Critere_Selection(fabric, polygon, pieceIndex, sizeIndex, style, mode, bundleTableLimit, error,
                                 otherPieceIndex);
    };
    // Selected groups move to the front as they are met and new groups join the
    // chain: the walk follows the chain as it stood when it began. The slaves of the
    // fused masters it splits leave after it.
    QList<CDbGrPolysObject*> masters;
    for (CDbGrPolysObject* g : Groupes_De_La_Chaine(fabric->Premier_GrPolys_Layer(layer))) {
        if (g->Premier_Poly == nullptr)
            continue;
        // The first polygon decides for the group, so that it always keeps at least that one and
        // never ends up empty.
        bool const selected = meets(g->Premier_Poly);
        if (*error != 0)
            return;
        g->Set_Selection(selected);

        CDbGrPolysObject* split = nullptr;
        CDbPolygone* splitLast = nullptr;
        CDbPolygone* before = g->Premier_Poly;
        for (CDbPolygone* q = before->Poly_Suivant; q != nullptr;) {
            bool const met = meets(q);
            if (*error != 0)
                return;
            if (met == selected) {
                before = q;
                q = q->Poly_Suivant;
                continue;
            }
            CDbPolygone* const next = q->Poly_Suivant;
            // The polygon is taken out of the old chain before it joins the new group; before
            // stays put, since it is now followed by next.
            before->Poly_Suivant = next;
            q->Poly_Suivant = nullptr;
            if (split == nullptr) {
                std::unique_ptr<CDbGrPolysObject> made(new CDbGrPolysObject());
                // Set ahead of the insertion, which reads the selection to choose the place in the
                // chain.
                made->Set_Selection(!selected);
                made->Premier_Poly = q;
                // Hung in the layer at once, so that an error further on loses nothing.
                Inserer_GrPolys_Dans_Un_Layer_Du_Tissu(fabric, layer, made.get(), error);
                if (*error != 0) {
                    // Undoes the step completely: the new group lets go of the polygon and the old
                    // chain is closed around it again as it was.
                    made->Premier_Poly = nullptr;
                    q->Poly_Suivant = next;
                    before->Poly_Suivant = q;
                    return;
                }
                split = made.release();
            } else {
                splitLast->Poly_Suivant = q;
            }
            // Kept so that further polygons are appended in their original order without walking
            // the new chain.
            splitLast = q;
            q = next;
        }
        if (split != nullptr) {
            // The layer's placed area counts the group as it was, a fused one by its
            // contour: it follows what the two parts count now.
            double const areaBefore = g->Aire;
            g->Eval_Rect_Et_Aire(error);
            if (*error == 0)
                Mesurer_Groupe_Sans_Fusion(split, error);
            if (*error != 0)
                return;
            if (g->getWorkSection() == 1) {
                CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
                // With 500 placed, a group that counted 100 and parts that now count 60 and 35,
                // the layer goes to 495. The floor at 0 keeps rounding from leaving a negative
                // area. Only section 1 is counted.
                record.Aire_Placee = std::max(0.0, record.Aire_Placee + g->Aire + split->Aire - areaBefore);
            }
        }

        if (selected) {
            fabric->Mettre_Groupe_Premier_Du_Layer(layer, g);
        } else if (split != nullptr && g->Contours_Fusion != nullptr) {
            short relation = 0;
            // A master with relation 1 has slaves to remove first, which could free groups of the
            // chain being walked. It is put aside, still fused, and finished after the loop.
            if (g->Est_Blocking_Simulation_Maitre(&relation) && relation == 1) {
                masters.append(g);
                continue;
            }
            Defaire_Fusion_Groupe(g, error);
            if (*error != 0)
                return;
        }
    }
    // Reached only when the walk ended without an error, since this call starts by clearing error.
    Eliminer_Esclaves_Apres_Selection(drawing, fabric, layer, masters, cleanUp, error);
}

// Finishes the fused masters set aside by the selection: their slave pieces are eliminated, then
// the fusion is undone. The slaves go first, while the group is still a master. The drawing must
// be given even when there are no masters.
void DbGroupeUtility::Eliminer_Esclaves_Apres_Selection(CDbMarkerDrawing* drawing, CDbTissusObject* fabric,
                                                         short layer, QList<CDbGrPolysObject*> const& masters,
                                                         bool cleanUp, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && error != nullptr);
    *error = 0;
    if (masters.isEmpty())
        return;
    // A slave leaving this very fabric frees its groups here and deselects the layer.
    QList<QPointer<CDbGrPolysObject>> const held(masters.cbegin(), masters.cend());
    // The selection is recorded before any slave leaves and set again at the end on the groups
    // that still exist.
    QList<QPointer<CDbGrPolysObject>> selected;
    for (CDbGrPolysObject* g = fabric->Premier_GrPolys_Layer(layer); g != nullptr; g = g->Suivant) {
        if (g->Get_Selection())
            selected.append(g);
    }
    for (QPointer<CDbGrPolysObject> const& g : held) {
        if (!g)
            continue;
        DbCommun::Eliminer_Piece_Esclave_Si_Le_GrPolys_Est_Maitre(drawing, fabric, g, false, cleanUp, false, error);
        if (*error != 0)
            return;
        Defaire_Fusion_Groupe(g, error);
        if (*error != 0)
            return;
    }
    for (QPointer<CDbGrPolysObject> const& g : selected) {
        if (g)
            g->Set_Selection(true);
    }
}

// Moves the layer's selected texts into the group and widens the group's rectangle around each.
// The group must already have a text list, while a layer without one simply has nothing to give.
void Extraire_Texte_Layers_Selectionnes_Et_Grouper(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && group->Textes != nullptr);
    CDbLayerTissuObject& record = Layer_Tissu_Valide(*fabric, layer);
    if (record.Textes == nullptr)
        return;
    // Each move changes the layer's list: the scan starts again from its first text.
    for (;;) {
        CDbTextObject* chosen = nullptr;
        {
            // The inner block ends the iterator's life before the list it walks is changed.
            CDbTexObjectVoidPtrIter iter(*record.Textes);
            CDbTextObject* text = nullptr;
            while (chosen == nullptr && iter.Suivant(&text)) {
                if (text != nullptr && text->Get_Selection())
                    chosen = text;
                text = nullptr;
            }
        }
        if (chosen == nullptr)
            return;
        // Taken out of the layer before being added to the group, so the text is never in both
        // lists.
        CDbTextObject::Extraire_Texte_De_Liste_Textes(chosen, record.Textes);
        Mk_Ajouter_Texte_A_Liste_De_Texte(group->Textes, chosen, false);
        group->Rect_Englobant.Englobe(chosen->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
    }
}

// Hands the group's texts back to the layer, the reverse of
// Extraire_Texte_Layers_Selectionnes_Et_Grouper, except that all of them go, selected or not.
void Remettre_Texte_Groupes_Dans_Layer(CDbTissusObject* fabric, short layer, CDbGrPolysObject* group, short* error)
{
    KIV_ASSERT(error != nullptr && group != nullptr);
    *error = 0;
    if (fabric == nullptr) {
        *error = kErreurPasDeTissu;
        return;
    }
    CDbLayerTissuObject* const record = Layer_Tissu_Ou_Erreur(*fabric, layer, error);
    if (record == nullptr)
        return;
    if (group->Textes != nullptr) {
        // The texts are gathered first because each extraction below changes the list the iterator
        // would be walking.
        std::vector<CDbTextObject*> texts;
        {
            CDbTexObjectVoidPtrIter iter(*group->Textes);
            CDbTextObject* text = nullptr;
            while (iter.Suivant(&text)) {
                if (text != nullptr)
                    texts.push_back(text);
                text = nullptr;
            }
        }
        // The layer has no text list until it holds a text.
        if (!texts.empty() && record->Textes == nullptr)
            record->Textes = Nouvelle_Liste_De_N_Textes(0);
        for (CDbTextObject* text : texts) {
            CDbTextObject::Extraire_Texte_De_Liste_Textes(text, group->Textes);
            Mk_Ajouter_Texte_A_Liste_De_Texte(record->Textes, text, false);
        }
    }
    // Evaluated even if the group had no texts, so its rectangle no longer counts those that left.
    group->Eval_Rect(error);
}

// Applies the size index correction to each polygon of the chain and to its Poly_Cut_Down
// companion, which is not part of the Poly_Suivant chain. The first error stops the walk, and
// polygons corrected before it stay corrected.
void Corriger_Index_Grandeur_Display_Dans_GrPolys_Places(CDbDisplayGrandeurObjectTable* table, CDbTissusObject* fabric,
                                                         CDbGrPolysObject* first, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            Corriger_Index_Grandeur_Display_Dans_Poly_Place(table, fabric, p, error);
            if (*error == 0 && p->Poly_Cut_Down != nullptr)
                Corriger_Index_Grandeur_Display_Dans_Poly_Place(table, fabric, p->Poly_Cut_Down, error);
            if (*error != 0)
                return;
        }
    }
}

} // namespace KivSystem
