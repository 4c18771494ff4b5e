/*
 * Keeps the portions of split and cut-down polygons together while groups are selected, removed,
 * paired or given new bundles. A portion is either a polygon in a group's own chain or one hanging
 * from it through Poly_Cut_Down, which is why searches exist in two forms and pair tests cross
 * both. Some functions only check and report or warn, Selection_Split pulls partners into the
 * selection, and the extraction functions take whole groups out of the tables, the placed area and
 * the list before freeing them. Public functions with an error argument reset it on entry, and
 * callers read it together with the result.
 */
#include "Laybook/editing/Pieces_Coupees.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/editing/Edition_p.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/groups/GroupeUtility.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/objects/Polygone_Scission.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/BundUtil.h"

#include <QUndoStack>

#include <memory>
#include <vector>

namespace KivSystem {

namespace {

// Lowest y above which a piece no longer lies on the fold at y = 0.
constexpr double k_Bord_Pli = 0.00006;

// A Partie_Coupee of -1 marks an unsplit polygon; any other value, 0 included, counts as a split
// portion. Null answers false, so Poly_Split can pass a second portion that is absent.
bool Est_Coupee(CDbPolygone const* polygon)
{
    return polygon != nullptr && polygon->Partie_Coupee != -1;
}

// Any pairing of a polygon or its second portion with another polygon or its second portion.
bool Partenaires_Split(CDbPolygone* q, CDbPolygone* p)
{
    // Four tests are needed because the matching portion may hang from either side. When p is the
    // other half of the polygon attached to q, the first test misses it and the second finds it.
    return test_split(q, p) || test_split(q->Poly_Cut_Down, p) || test_split(q, p->Poly_Cut_Down)
        || test_split(q->Poly_Cut_Down, p->Poly_Cut_Down);
}

// Looks only at this group's polygons, not at the groups after it; callers walk the list
// themselves.
bool Groupe_A_Partenaire(CDbGrPolysObject* group, CDbPolygone* p)
{
    for (CDbPolygone* q = group->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
        if (Partenaires_Split(q, p))
            return true;
    }
    return false;
}

// True for a member of a linked block, and also when the lookup itself fails (safer
// to refuse).
bool Membre_De_Blocking(CDbGrPolysObject* group, CDbTissusObject* fabric, short* error)
{
    short kind = 0;
    short relation = 0;
    short index = 0;
    group->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(fabric, error, &kind, &relation, &index);
    // Membership needs both a nonzero index and a kind of 1 or 2: index 5 with kind 3 answers
    // false.
    return *error == 0 && index != 0 && (kind == 1 || kind == 2);
}

// Recognises another portion of p's split piece by the bundle both had before p was given a new
// one. The portions must differ in Partie_Coupee, so p never qualifies as its own partner. A null
// candidate answers false, which lets callers pass Poly_Cut_Down without testing it.
bool Qualifie_Pour_Bundle(CDbPolygone const* q, CDbPolygone const* p, short oldBundle, short oldBundleTable)
{
    // A paired polygon stands for both hands, so either hand shares its bundle.
    return q != nullptr && (q->Cote == p->Cote || p->Paire || q->Paire) && q->Index_Piece == p->Index_Piece
        && q->Index_Grandeur == p->Index_Grandeur && q->No_Bundle == oldBundleTable && q->Bundle_Lettre == oldBundle
        && q->Partie_Coupee != p->Partie_Coupee;
}

// A new bundle for one polygon and the same bundle for the other portions of its split piece.
void Reassigner_Bundle(CDbTissusObject* fabric, short layer, CDbGrPolysObject* first, CDbPolygone* q, short* error)
{
    CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(q->Index_Piece, error);
    if (*error != 0)
        return;
    // Both old values are read before the polygon is evaluated again, because the other portions
    // still carry them and are found by them afterwards.
    short const oldBundle = q->Bundle_Lettre;
    short const oldBundleTable = q->No_Bundle;
    Evalue_Bundle(q, piece, layer);
    if (q->Partie_Coupee != -1)
        Imposer_Bundle_Autre_Partie_Coupee(oldBundle, oldBundleTable, q, first);
}

// Layers are numbered from 1 while the list starts at 0, so layer 1 is read at index 0. A layer of
// 0 or one past the list's size fails the assertion.
CDbLayerTissuObject* Layer_De(CDbTissusObject* fabric, short layer)
{
    KIV_ASSERT(fabric != nullptr && fabric->Layers != nullptr && layer >= 1 && layer <= fabric->Layers->size());
    return fabric->Layers->at(layer - 1);
}

// The group's polygons leave (or return to) the piece's quantities and the display.
void Retirer_Des_Tables(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer, CDbGrPolysObject* group,
                        bool updateDisplay, short* error)
{
    // A hybrid fabric leaves both tables untouched and error as it was, so its groups go on to be
    // removed without any change of quantities.
    if (fabric->Est_Tissu_Hybride())
        return;
    for (CDbPolygone* q = group->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
        // The quantities change before the display entry, and the first error ends the walk
        // without undoing the polygons already handled.
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(drawing, q, layer, fabric, 1, error, false);
        if (*error != 0)
            return;
        if (updateDisplay) {
            drawing->Modifier_Poly_Dans_La_Table_Affichage(layer, q, fabric, error);
            if (*error != 0)
                return;
        }
    }
}

void Vider_Undo(CDbMarkerDrawing* drawing)
{
    if (drawing != nullptr && drawing->undoStack() != nullptr)
        drawing->undoStack()->clear();
}

} // namespace

// True when the polygon or the one attached to it is a split portion. The polygon itself must
// exist; its second portion may be absent.
bool Poly_Split(CDbPolygone const* polygon)
{
    return Est_Coupee(polygon) || Est_Coupee(polygon->Poly_Cut_Down);
}

void Chercher_Autre_Poly_Coupe(CDbGrPolysObject* first, CDbPolygone* polygon, CDbPolygone** other)
{
    Chercher_Autre_Poly_Coupe_Liste_Gr(first, polygon, other);
}

// Searches second portions only, in list order, and stops at the first that test_split accepts.
// Without a match, other is null and the answer is false.
bool Chercher_Autre_Poly_Coupe_CD(CDbGrPolysObject* first, CDbPolygone* polygon, CDbPolygone** other)
{
    KIV_ASSERT(polygon != nullptr && other != nullptr);
    *other = nullptr;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            CDbPolygone* const second = q->Poly_Cut_Down;
            if (second != nullptr && test_split(second, polygon)) {
                *other = second;
                return true;
            }
        }
    }
    return false;
}

bool Poly_Est_Dans_GrPolys_CD(CDbPolygone* polygon, CDbGrPolysObject* first)
{
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            // Compared by address, not by piece or bundle. The null test keeps a null polygon from
            // matching every polygon that has no second portion.
            if (q->Poly_Cut_Down != nullptr && q->Poly_Cut_Down == polygon)
                return true;
        }
    }
    return false;
}

// Finds the partner of the polygon and, separately, that of its second portion. With amongAttached
// the partners are sought among second portions, otherwise through the plain search. Either result
// stays null when there is no partner, and the second also when nothing is attached.
void Chercher_Autre_Poly_Coupe_Liste_Gr_Locale(CDbGrPolysObject* first, CDbPolygone* polygon, bool amongAttached,
                                               CDbPolygone** otherOfPolygon, CDbPolygone** otherOfAttached)
{
    KIV_ASSERT(first != nullptr && polygon != nullptr && otherOfPolygon != nullptr && otherOfAttached != nullptr);
    *otherOfPolygon = nullptr;
    *otherOfAttached = nullptr;
    auto chercher = [&](CDbPolygone* p, CDbPolygone** out) {
        if (amongAttached)
            Chercher_Autre_Poly_Coupe_CD(first, p, out);
        else
            Chercher_Autre_Poly_Coupe(first, p, out);
    };
    chercher(polygon, otherOfPolygon);
    if (polygon->Poly_Cut_Down != nullptr)
        chercher(polygon->Poly_Cut_Down, otherOfAttached);
}

// Hands the polygon's present bundle on to the other portion of its split piece. The polygon must
// already carry its new bundle, with the old values passed apart, since the other portion is still
// known by those.
void Imposer_Bundle_Autre_Partie_Coupee(short oldBundle, short oldBundleTable, CDbPolygone* polygon,
                                        CDbGrPolysObject* first)
{
    KIV_ASSERT(polygon != nullptr);
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            bool pris = false;
            for (CDbPolygone* candidat : {q, q->Poly_Cut_Down}) {
                if (Qualifie_Pour_Bundle(candidat, polygon, oldBundle, oldBundleTable)) {
                    candidat->No_Bundle = polygon->No_Bundle;
                    candidat->Bundle_Lettre = polygon->Bundle_Lettre;
                    pris = true;
                }
            }
            // Both portions of q are tried before leaving, so the two can change together;
            // polygons further on are not looked at once one has matched.
            if (pris)
                return;
        }
    }
}

// Here bundle is the value to look for, not the one to assign. Each portion of the given size that
// still carries it gets a new bundle, shared with its split partner. A partner that has received
// another value this way no longer matches when the walk reaches it, so it is not assigned a
// second time.
void Ajuste_Bundle_Une_Grandeur(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                CDbGrPolysObject* first, short sizeIndex, short bundle, short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            for (CDbPolygone* portion : {q, q->Poly_Cut_Down}) {
                if (portion == nullptr || portion->Index_Grandeur != sizeIndex || portion->Bundle_Lettre != bundle)
                    continue;
                Reassigner_Bundle(fabric, layer, first, portion, error);
                if (*error != 0)
                    return;
            }
            // Evaluated after both portions, since either may have changed, and for each polygon
            // walked, whether or not its bundle did.
            q->Eval_ID_Poly(drawing, fabric, false, error);
            if (*error != 0)
                return;
        }
    }
}

// Gives real bundles to the polygons marked with a negative letter, one mark per pass over the
// whole list. A polygon marked -67 is left alone by the first two passes and handled by the third.
// The first portion found is assigned, then the rest of its size with the same mark follow before
// the walk goes on.
void Refaire_Bundles_Liste_Groupes_Par_Grandeurs(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                 CDbGrPolysObject* first, short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    // -65 to -90 mark the bundles A to Z to assign again.
    for (short v = -65; v >= -90; --v) {
        for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant) {
            for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
                for (CDbPolygone* portion : {q, q->Poly_Cut_Down}) {
                    if (portion == nullptr || portion->Bundle_Lettre != v)
                        continue;
                    Reassigner_Bundle(fabric, layer, first, portion, error);
                    if (*error != 0)
                        return;
                    // The mark v is passed rather than the portion's letter, which has just been
                    // replaced. Portions of another size with the same mark are left for this walk
                    // to reach.
                    Ajuste_Bundle_Une_Grandeur(drawing, fabric, layer, first, portion->Index_Grandeur, v, error);
                    if (*error != 0)
                        return;
                }
                q->Eval_ID_Poly(drawing, fabric, false, error);
                if (*error != 0)
                    return;
            }
        }
    }
}

// Tells whether the selection holds a split portion whose partner is placed on the layer but not
// selected, so that acting on the selection would part the two.
bool Invalide_Split(CDbTissusObject* fabric, short layer, short* error)
{
    KIV_ASSERT(fabric != nullptr && error != nullptr);
    *error = 0;
    CDbGrPolysObject* const placed = Layer_De(fabric, layer)->Groupes_Places;
    // The following group is asked for without naming the current one, so the fabric keeps the
    // position of the scan; another scan of selected groups started inside this loop would disturb
    // it.
    for (CDbGrPolysObject* s = fabric->GrPolys_Selectionne_Layer(layer); s != nullptr;
         s = fabric->GrPolys_Selectionne_Suivant_Layer(layer, error)) {
        for (CDbPolygone* p = s->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            if (!Poly_Split(p))
                continue;
            for (CDbGrPolysObject* h = placed; h != nullptr; h = h->Suivant) {
                // A partner that is selected goes along with the portion, so only unselected
                // groups count.
                if (!h->Get_Selection() && Groupe_A_Partenaire(h, p))
                    return true;
            }
        }
    }
    // A failed step to the next selected group also ends the loop, and is answered as invalid.
    return *error != 0;
}

// Asks the same question for a removal that has not happened yet: the predicate tells which
// polygons would go, whatever is selected. With two halves of one piece, taking just one answers
// true, while taking both or neither answers false.
bool Invalide_Split_Si_Retrait(CDbTissusObject* fabric, short layer, std::function<bool(CDbPolygone*)> const& taken)
{
    KIV_ASSERT(fabric != nullptr);
    std::vector<CDbPolygone*> going;
    std::vector<CDbPolygone*> staying;
    for (CDbGrPolysObject* g = Layer_De(fabric, layer)->Groupes_Places; g != nullptr; g = g->Suivant) {
        // The predicate is called once per placed polygon and its answer kept, so both lists stay
        // consistent during the comparison.
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant)
            (taken(p) ? going : staying).push_back(p);
    }
    for (CDbPolygone* p : going) {
        if (!Poly_Split(p))
            continue;
        for (CDbPolygone* q : staying) {
            if (Partenaires_Split(q, p))
                return true;
        }
    }
    return false;
}

// Extends the selection to the groups holding partners of this group's split polygons, and moves
// those groups to the head of the list. From G, X, H, where H holds a partner of G, the list
// becomes H, G, X.
void Selection_Split(CDbGrPolysObject** list, CDbGrPolysObject* group)
{
    KIV_ASSERT(list != nullptr && group != nullptr);
    for (CDbPolygone* p = group->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        if (!Poly_Split(p))
            continue;
        CDbGrPolysObject* h = *list;
        while (h != nullptr) {
            // Read before the move: the group goes to the head, behind the walk.
            CDbGrPolysObject* const suivant = h->Suivant;
            // Groups already selected are passed over, so a partner matching several polygons is
            // moved only once.
            if (!h->Get_Selection() && Groupe_A_Partenaire(h, p)) {
                h->Set_Selection(true);
                Pop_GrPolys_From_liste(&h, list);
                short err = 0;
                DbGroupeUtility::Inserer_GrPolys_Dans_Liste(h, list, &err);
                if (err != 0)
                    KIV_FAIL("Unexpected error.");
            }
            h = suivant;
        }
    }
}

// Removes and frees the whole group that holds the polygon, including its other polygons. With
// asAttached the polygon is matched as a second portion, otherwise as a member of the group's own
// chain. False means that nothing was found or that the tables reported an error, in which case
// the group stays in the list.
bool Extraire_Poly_de_liste_Gr_Locale(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                      CDbPolygone* polygon, bool asAttached, bool updateDisplay,
                                      CDbGrPolysObject** list, short* error)
{
    KIV_ASSERT(fabric != nullptr && list != nullptr && error != nullptr);
    *error = 0;
    CDbGrPolysObject* r = nullptr;
    for (CDbGrPolysObject* g = *list; g != nullptr && r == nullptr; g = g->Suivant) {
        for (CDbPolygone* q = g->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
            if ((asAttached ? q->Poly_Cut_Down : q) == polygon) {
                r = g;
                break;
            }
        }
    }
    if (r == nullptr || polygon == nullptr)
        return false;
    // Older undo steps may point to this group; clear them while the marker is still
    // consistent, before the group is freed.
    Vider_Undo(drawing);
    Retirer_Des_Tables(drawing, fabric, layer, r, updateDisplay, error);
    if (*error != 0)
        return false;
    // Only groups in work section 1 count in the placed area, so only they are subtracted from it.
    if (r->getWorkSection() == 1)
        Layer_De(fabric, layer)->Aire_Placee -= r->Aire;
    Pop_GrPolys_From_liste(&r, list);
    std::unique_ptr<CDbGrPolysObject> const gone(r);
    // Selections drop the pointer while the group still exists; it is freed when the function
    // returns.
    Oublier_Objets_Des_Selections({r});
    return true;
}

bool Chercher_Et_Extraire_Poly_De_Liste(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                        CDbGrPolysObject* current, CDbGrPolysObject** list, short layer,
                                        bool asAttached, bool updateDisplay, short* error)
{
    KIV_ASSERT(list != nullptr && error != nullptr);
    *error = 0;
    // A partner inside the current group needs no removal of its own, because it leaves with that
    // group. Extracting it here would free the group the caller is still working on.
    if (polygon == nullptr || (current != nullptr && current->Poly_Dans_List_Poly(polygon)))
        return false;
    // The caller may have found the partner in another list than this one, so membership is
    // settled before anything is cleared or changed.
    if (!Poly_Est_Dans_Groupe(polygon, *list))
        return false;
    return Extraire_Poly_de_liste_Gr_Locale(drawing, fabric, layer, polygon, asAttached, updateDisplay, list, error);
}

// Removes each group that holds a split polygon, together with the groups of its partners. Groups
// without a split polygon stay. The result can be true along with an error, when something was
// removed before the failure, so callers need to read both.
bool Extraire_Gr_poly_Coupe(Document* document, CDbTissusObject* fabric, short layer, bool selectedOnly,
                            bool updateDisplay, CDbGrPolysObject** list, short* error)
{
    KIV_ASSERT(document != nullptr && fabric != nullptr && list != nullptr && error != nullptr);
    *error = 0;
    CDbMarkerDrawing* const drawing = document->drawing().get();
    CDbLayerTissuObject* const record = Layer_De(fabric, layer);
    // Decided once by comparing the heads, before the removals below change the list.
    bool const liste_placee = *list == record->Groupes_Places;
    bool retire = false;
    bool historiqueVide = false;
    CDbGrPolysObject* g = selectedOnly ? fabric->GrPolys_Selectionne_Layer(layer) : *list;
    // With selectedOnly the walk ends at the first unselected group, so it relies on the selected
    // groups standing next to each other in the list.
    while (g != nullptr && (!selectedOnly || g->Get_Selection())) {
        CDbPolygone* p = g->Premier_Poly;
        // One split polygon is enough for the group to go; the search for partners starts from the
        // first one found.
        while (p != nullptr && !Poly_Split(p))
            p = p->Poly_Suivant;
        if (p == nullptr) {
            g = g->Suivant;
            continue;
        }
        // Older undo steps may point to the groups we are about to free; clear them
        // first, while the marker is still consistent.
        if (!historiqueVide) {
            Vider_Undo(drawing);
            historiqueVide = true;
        }
        // Partners are looked for among the placed groups even when another list is being emptied,
        // but they are removed only if they are also in that list.
        CDbGrPolysObject** const partenaires = liste_placee ? list : &record->Groupes_Places;
        CDbPolygone* autre = nullptr;
        CDbPolygone* autre_cd = nullptr;
        Chercher_Autre_Poly_Coupe_Liste_Gr_Locale(*partenaires, p, false, &autre, &autre_cd);
        for (CDbPolygone* o : {autre, autre_cd}) {
            retire
                |= Chercher_Et_Extraire_Poly_De_Liste(drawing, fabric, o, g, list, layer, false, updateDisplay, error);
            if (*error != 0)
                break;
        }
        if (*error == 0) {
            Chercher_Autre_Poly_Coupe_Liste_Gr_Locale(*partenaires, p, true, &autre, &autre_cd);
            for (CDbPolygone* o : {autre, autre_cd}) {
                if (o == nullptr || Poly_Est_Dans_GrPolys_CD(o, g) || !Poly_Est_Dans_GrPolys_CD(o, *list))
                    continue;
                // Only this group's own polygons are searched, not the groups after it.
                retire |= Extraire_Poly_de_liste_Gr_Locale(drawing, fabric, layer, o, true, updateDisplay, list, error);
                if (*error != 0)
                    break;
            }
        }
        // The partners go first and the group itself last; an error in any earlier step leaves
        // this group in its list.
        if (*error == 0)
            Retirer_Des_Tables(drawing, fabric, layer, g, updateDisplay, error);
        if (*error != 0)
            break;
        // A partner removed above may have been this group's successor.
        CDbGrPolysObject* const suivant = g->Suivant;
        if (g->getWorkSection() == 1)
            record->Aire_Placee -= g->Aire;
        Pop_GrPolys_From_liste(&g, list);
        // Owned from here on, so the group is freed even if the purge throws.
        std::unique_ptr<CDbGrPolysObject> retenu(g);
        retire = true;
        document->purgeSelection(false, false);
        Oublier_Objets_Des_Selections({g});
        // Freed only once it is out of the tables and the list and no selection names it.
        retenu.reset();
        g = suivant;
    }
    return retire;
}

// Checks that exactly one group with one polygon is selected and may be cut down, alone or over
// the other group, which may be null. The user is warned for each refusal except a reported error,
// which returns false silently.
bool CDbTissusObject::Est_Valide_Cut_Down(short layer, CDbGrPolysObject* other, short* error)
{
    KIV_ASSERT(error != nullptr);
    *error = 0;
    CDbGrPolysObject* const s = GrPolys_Selectionne_Layer(layer);
    if (s == nullptr) {
        Avertir("Please select a single group or piece, before a cut down. ");
        return false;
    }
    if (other == s) {
        Avertir("Cannot cut down over same piece. ");
        return false;
    }
    for (CDbGrPolysObject* g : {s, other}) {
        if (g == nullptr)
            continue;
        // The error is tested before the answer, because a failed lookup comes back as false and
        // would pass for a free group.
        bool const membre = Membre_De_Blocking(g, this, error);
        if (*error != 0)
            return false;
        if (membre) {
            Avertir("Number of transformations on this piece is at maximum.");
            return false;
        }
    }
    if (s->A_Plus_D_Un_Polygone()) {
        Avertir("Please ungroup selected items, before a cut down.");
        return false;
    }
    CDbPolygone* const p = s->Premier_Poly;
    bool verifier = true;
    if (p->Poly_Cut_Down != nullptr) {
        if (other != nullptr) {
            Avertir("Selection is already cut down. ");
            return false;
        }
        if (p->Index_Transfo == 2 && p->Sorte_liste_vect_poly[2] == 1) {
            Avertir("Cut Down pieces are already blocked.");
            return false;
        }
        // A polygon that already has a second portion is accepted when no other group is given;
        // the limit on transformations and the fold checks are then skipped.
        verifier = false;
    }
    if (verifier) {
        if (p->Index_Transfo == 2) {
            Avertir("Number of transformations on this piece is at maximum.");
            return false;
        }
        if (other != nullptr) {
            if (s->Poly_Est_Dedouble() != other->Poly_Est_Dedouble() || s->Poly_Est_Sur_Un_Pli() != other->Plie) {
                Avertir("Both pieces must be folded/unfolded, before a cut down.");
                return false;
            }
            // Being on the fold at y = 0 must be true of both or of neither. Lowest points of
            // 0.00001 and 12.0 give true and false, so the pair is refused.
            if (s->Poly_Est_Sur_Un_Pli() && other->Plie && other->Premier_Poly != nullptr
                && (p->Rect_Englobant.Bas < k_Bord_Pli) != (other->Premier_Poly->Rect_Englobant.Bas < k_Bord_Pli)) {
                Avertir("Both pieces must be on the same fold.");
                return false;
            }
        }
    }
    // Continues the scan begun by the first call above; any further selected group means that the
    // selection is not single.
    CDbGrPolysObject* const suivant = GrPolys_Selectionne_Suivant_Layer(layer, error);
    if (*error != 0)
        return false;
    if (suivant != nullptr) {
        Avertir("Please select a single group or piece, before a cut down.");
        return false;
    }
    return true;
}

// Checks that the group may be split, and warns with the first reason that applies, in the order
// of the chain below. A failed lookup returns false without a warning, so error tells the two
// refusals apart.
bool CDbTissusObject::Est_Valide_Selection_Decoupe(CDbGrPolysObject* group, bool horizontal, short* error)
{
    KIV_ASSERT(group != nullptr && group->Premier_Poly != nullptr && error != nullptr);
    *error = 0;
    bool const membre = Membre_De_Blocking(group, this, error);
    if (*error != 0)
        return false;
    CDbPolygone const* const p = group->Premier_Poly;
    char const* refus = nullptr;
    if (membre)
        refus = "Selection is already blocked. ";
    else if (group->A_Plus_D_Un_Polygone())
        refus = "Please ungroup selected items, before splitting.";
    else if (group->Plie && horizontal)
        refus = "A folded piece can only be split vertically.";
    else if (p->Partie_Coupee != -1)
        refus = "Selection is already split.";
    else if (p->Poly_Cut_Down != nullptr)
        refus = "Selection is already cut down.";
    else if (CDbPolygone::A_Blocking_Poly(p))
        refus = "Selection is already blocked. ";
    else if (p->Bundle_Lettre == 0)
        refus = "This function is not implemented for pieces without bundle.";
    if (refus == nullptr)
        return true;
    Avertir(refus);
    return false;
}

// True means that pairing or unpairing must not go ahead: the group is empty, an error occurred,
// or a warning was shown. The first walk sorts the polygons into paired, simple and pairable; a
// second walk then looks for placed twins, if there is anything to pair.
bool Est_Invalide_Pair_Unpair(CDbTissusObject* fabric, CDbGrPolysObject* group, short layer, short* error)
{
    KIV_ASSERT(fabric != nullptr && group != nullptr && error != nullptr);
    *error = 0;
    if (group->Premier_Poly == nullptr)
        return true;
    // Returns whether the lookup worked, and gives the answer itself through single; a piece that
    // comes back null without an error counts as not simple.
    auto simple = [&](CDbPolygone const* q, bool* single) {
        CDbPieceObject* const piece = fabric->Trouve_Piece_Selon_Index(q->Index_Piece, error);
        *single = *error == 0 && piece != nullptr && piece->Get_KIV_Piece_Simple();
        return *error == 0;
    };
    auto refuser = [](char const* texte) {
        Avertir(texte);
        return true;
    };
    bool vuPaire = false;
    bool vuSimple = false;
    bool vuAppariable = false;
    for (CDbPolygone* q = group->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
        CDbPolygone const* const second = q->Poly_Cut_Down;
        if (q->Paire) {
            if (Est_Coupee(q))
                return refuser("Cannot Pair/Unpair. Selection is already split.");
            vuPaire = true;
            continue;
        }
        bool qSimple = false;
        if (!simple(q, &qSimple))
            return true;
        bool secondSimple = false;
        if (second != nullptr && !simple(second, &secondSimple))
            return true;
        if (qSimple) {
            if (second != nullptr && !secondSimple)
                return refuser("Cannot Pair/Unpair cut down pieces single and paired.");
            vuSimple = true;
        } else if (q->Sur_Pli) {
            return refuser("Cannot Pair/Unpair a folded piece.");
        } else if (Poly_Split(q)) {
            return refuser("Cannot Pair/Unpair. Selection is already split.");
        } else if (second != nullptr && secondSimple) {
            return refuser("Cannot Pair/Unpair cut down pieces single and paired.");
        } else {
            // Reached only by an unpaired polygon that is neither simple, folded nor split, and
            // whose second portion, if there is one, is not simple either.
            vuAppariable = true;
        }
    }
    // A group is switched as a whole, so one paired and one pairable polygon together are refused.
    // Simple polygons may stand beside either kind, unless the group has Contours_Fusion and also
    // holds pairable ones.
    if (vuPaire && vuAppariable)
        return refuser("All pieces of a group must be either paired or unpaired.");
    if (vuSimple && vuAppariable && group->Contours_Fusion != nullptr)
        return refuser("Please ungroup selected items, before blocking.");
    // With only paired or simple polygons there is nothing to pair, so the search for twins is not
    // needed.
    if (!vuAppariable)
        return false;
    CDbGrPolysObject* const placed = Layer_De(fabric, layer)->Groupes_Places;
    for (CDbPolygone* q = group->Premier_Poly; q != nullptr; q = q->Poly_Suivant) {
        bool qSimple = false;
        // The test is also true when the lookup fails, so error is read inside to tell a failure
        // from a polygon to pass over.
        if (q->Paire || !simple(q, &qSimple) || qSimple) {
            if (*error != 0)
                return true;
            continue;
        }
        // The second portion can have a twin of its own, so both are looked up among the placed
        // groups.
        for (CDbPolygone* portion : {q, q->Poly_Cut_Down}) {
            if (portion == nullptr)
                continue;
            CDbPolygone* twin = nullptr;
            CDbGrPolysObject* twinGroup = nullptr;
            bool found = false;
            short code = 0;
            Jumeau_Deja_Place(portion, placed, &twin, &twinGroup, &found, &code, error);
            if (*error != 0)
                return true;
            // A twin alone in its group can still be paired with: only a twin inside a
            // group or already cut down refuses.
            if (found)
                return refuser(code == 59 ? "Selection is already cut down. "
                                          : "Please ungroup both bundle elements before pairing.");
        }
    }
    return false;
}

// Checks the arguments and resets error for callers outside this unit; the group stays in its list
// and is not freed, and the placed area is unchanged.
void Retirer_GrPolys_Des_Tables(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                CDbGrPolysObject* group, bool updateDisplay, short* error)
{
    KIV_ASSERT(drawing != nullptr && fabric != nullptr && group != nullptr && error != nullptr);
    *error = 0;
    Retirer_Des_Tables(drawing, fabric, layer, group, updateDisplay, error);
}

} // namespace KivSystem
