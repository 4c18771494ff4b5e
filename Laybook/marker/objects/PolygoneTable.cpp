/*
 * Flattens chains of groups and their polygons into lists of polygon pointers, then sorts,
 * queries, annotates and converts those lists. The builders count the chain, allocate null slots
 * and fill them with one running index, so slot order equals chain order, and
 * Mettre_Les_Info_Block_Dans_Les_Polys relies on that to pair slots with polygons by position. A
 * list does not own its polygons, except the one made by treatGrPolysFusionReferencePiece, which
 * hands over polygons copied or built for it. Refusals that come from data leave through err,
 * which is reset on entry, while broken preconditions raise through KIV_ASSERT.
 */
#include "Laybook/marker/objects/PolygoneTable.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/Tri_Shell.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObjectsTable.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Polys_Piece_Grandeur.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/placement/SemiAutomatic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include <QCoreApplication>

namespace KivSystem {

namespace {

// Lists made with n slots keep their null slots until filled: reading one as a polygon
// would crash, so the operations that read every slot refuse such a list whole.
void exigerSlotsRemplis(CDbPolygoneTable const& list)
{
    // The list is const here, so walking it does not detach a vector that shares its data with
    // another.
    for (CDbPolygone const* polygone : list)
        KIV_ASSERT(polygone != nullptr);
}

// Counts are 16-bit: a list of more slots could not be walked.
bool nombreDeSlotsValide(long n)
{
    // The fill loops count slots in a short. With n = 32767 the last slot is 32766 and the counter
    // stops at 32767, the largest value it can hold; n = 40000 is refused.
    return n >= 0 && n <= 32767;
}

// The lists never grow: a chain holding more polygons than the slots the caller
// counted would be written past the end.
long nombreDePolygones(CDbGrPolysObject* first)
{
    // The total is a long so that a chain of more than 32767 polygons is still counted correctly
    // when it is compared with the caller's n.
    long total = 0;
    CDbGrPolysObjectIter groupes(first);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        // A group without polygons adds nothing, because the iterator ends at once on a null head.
        CDbPolygoneIter polygones(groupe->Premier_Poly);
        CDbPolygone* polygone = nullptr;
        while (polygones.Suivant(&polygone))
            ++total;
    }
    return total;
}

} // namespace

// Deletes the polygons as well as the list, so use it where nothing else still points at them. A
// polygon standing twice in the list would be deleted twice, since just the slot being visited is
// nulled; the caller must keep entries distinct. A handle on a null list is accepted and left
// alone.
void CDbPolygoneTable::Detruire_Liste_De_Polygones(CDbPolygoneTable** list)
{
    KIV_ASSERT(list != nullptr);
    CDbPolygoneTable* liste = *list;
    if (liste == nullptr)
        return;
    // The loop variable is a reference to the slot, which lets the pointer be nulled in place.
    // Unfilled slots pass through, as delete ignores null.
    for (CDbPolygone*& polygone : *liste) {
        delete polygone;
        polygone = nullptr;
    }
    delete liste;
    *list = nullptr;
}

// The slots start null, and the caller has to fill them before passing the list to operations such
// as Rect_Englobant_Liste_Polys, which refuse a null slot. Zero gives an empty list.
CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones(short n)
{
    if (n < 0)
        KIV_FAIL("Unexpected error.");
    return new CDbPolygoneTable(n);
}

// For lists whose polygons live on in their groups. A null handle is ignored here, whereas
// Detruire_Liste_De_Polygones asserts on it.
void Detruire_Le_Handle_Liste_De_Polygones(CDbPolygoneTable** list)
{
    if (list == nullptr)
        return;
    delete *list;
    *list = nullptr;
}

// Looks the polygon up by address and takes out its first occurrence; a second one would stay. The
// polygon itself is not deleted.
void CDbPolygoneTable::Retirer_Poly_De_Liste_De_Polys(CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    int const position = indexOf(polygon);
    // 0xF436 is 62518, which does not fit a signed 16-bit value and becomes 62518 - 65536 = -3018.
    if (position < 0) {
        *err = static_cast<short>(0xF436);
        return;
    }
    // The later slots move down by one, so an index the caller kept past this position now names
    // the next polygon.
    remove(position);
}

// Works through the list in order and stops at the first code. Bundles handled before that point
// are not restored.
void CDbPolygoneTable::Liberer_Bundles_Polys_Non_Descendus(CDbTissusObject* fabric, short layer, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    for (CDbPolygone const* polygone : *this) {
        Liberer_Bundle(polygone, fabric, layer, err);
        if (*err != 0)
            return;
    }
}

// Compares addresses, not the piece, size and bundle that identify a polygon. A null list answers
// false, and a null polygon is found if the list still has an unfilled slot.
bool Poly_Est_Dans_Liste_Polys(CDbPolygone* polygon, CDbPolygoneTable* list)
{
    return list != nullptr && list->contains(polygon);
}

// Reports the first polygon of the list, in slot order, whose outline meets that of the given one.
// Both a null polygon and a null list give 8006, with hit left null.
bool Intersect_Poly_Avec_Liste_Polygones(CDbPolygone* polygon, CDbPolygoneTable* list, short* err, CDbPolygone** hit)
{
    KIV_ASSERT(err != nullptr && hit != nullptr);
    *err = 0;
    *hit = nullptr;
    if (polygon == nullptr || list == nullptr) {
        *err = 8006;
        return false;
    }
    exigerSlotsRemplis(*list);
    CDbVecteursObjectTable* const actif = polygon->Get_Liste_Dernier_Contour();
    KIV_ASSERT(actif != nullptr);
    for (CDbPolygone* autre : *list) {
        // The polygon may stand in the list it is tested against; without this skip it would be
        // compared with its own outline.
        if (autre == polygon)
            continue;
        CDbVecteursObjectTable* const liste = autre->Get_Liste_Dernier_Contour();
        // Outlines are checked as the walk reaches them, so a hit found earlier returns before a
        // later polygon without an outline is noticed.
        KIV_ASSERT(liste != nullptr);
        if (Liste_Vect_Intersection(t_Acces_Liste_Vecteurs(actif), t_Acces_Liste_Vecteurs(liste),
                                    polygon->Get_Rectangle_Englobant(), autre->Get_Rectangle_Englobant())) {
            *hit = autre;
            return true;
        }
    }
    return false;
}

// Grows a default Rect_Reel over the polygons, so an empty list returns that default.
// Union_Rectangles_Liste_Polys differs there: it gives a zero rectangle marked as not empty.
Rect_Reel Rect_Englobant_Liste_Polys(CDbPolygoneTable* list)
{
    KIV_ASSERT(list != nullptr);
    exigerSlotsRemplis(*list);
    Rect_Reel rect;
    for (CDbPolygone const* polygone : *list)
        rect.Englobe(polygone->Get_Rectangle_Englobant());
    return rect;
}

void Union_Rectangles_Liste_Polys(CDbPolygoneTable* list, Rect_Reel* out)
{
    KIV_ASSERT(list != nullptr && out != nullptr);
    exigerSlotsRemplis(*list);
    Rect_Reel rect(0.0, 0.0, 0.0, 0.0);
    rect.Vide = false;
    for (int i = 0; i < list->size(); ++i) {
        Rect_Reel const& suivant = list->at(i)->Get_Rectangle_Englobant();
        // The first rectangle replaces the zero one instead of being united with it, or the origin
        // would be drawn in: a lone polygon from x = 10 to 20 would come out as 0 to 20.
        if (i == 0)
            rect = suivant;
        else
            rect.Union_Des_Rect(rect, suivant);
    }
    *out = rect;
}

// Returns 0 both when nothing is found and on failure, so the caller must read err to tell them
// apart.
short Retourne_Index_Premier_Tracer(CDbPolygoneTable* list, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (list == nullptr) {
        *err = 8006;
        return 0;
    }
    exigerSlotsRemplis(*list);
    for (int i = 0; i < list->size(); ++i) {
        // A polygon whose section is 0 makes this call report a code, which ends the search.
        // Sections 2, 1 return position 2, while sections 0, 1 return 0 with the code, although a
        // polygon in section 1 follows.
        short const section = Get_Poly_Dans_Quelle_Section(list->at(i), err);
        if (*err != 0)
            return 0;
        if (section == 1)
            return static_cast<short>(i + 1);
    }
    return 0;
}

// Reorders the pointers in the list; the polygons and their groups stay as they are. The mode
// picks both the key that is read and the direction in which keys are compared.
void ShellSort_Cutter_Selon_Parametre(CDbPolygoneTable* list, Mode_Triage_Enum mode)
{
    KIV_ASSERT(list != nullptr);
    exigerSlotsRemplis(*list);
    // Keys are read from the polygon at each comparison and not stored, so nothing may change
    // rectangles, centres or ranks while the sort runs.
    auto cle = [mode](CDbPolygone const* p) -> double {
        Rect_Reel const& r = p->Get_Rectangle_Englobant();
        switch (mode) {
        case Triage_Rang_Cut:
            return p->Cut_Info.Rang_Cut;
        case Triage_Y_Min_Croissant:
        case Triage_Y_Max_Decroissant:
            return mode == Triage_Y_Min_Croissant ? r.Bas : r.Haut;
        case Triage_X_Min_Croissant:
            return r.Gauche;
        case Triage_X_Max_Decroissant:
            return r.Droite;
        // The square root is not needed, since squares sort like distances: a centre at (3, 4)
        // gives 25 and goes before one at (0, 6), which gives 36.
        case Triage_Distance_Origine:
            return p->Centre.x * p->Centre.x + p->Centre.y * p->Centre.y;
        }
        // Reached for a mode outside the enumeration, as soon as the first key is asked for; an
        // empty list asks for none.
        KIV_FAIL("Unexpected error.");
    };
    // Which of two equal keys goes first is what cutting ranks and compaction read:
    // modes 2, 4 and 5 exchange them, the others keep them.
    auto enOrdre = [mode](double a, double b) {
        // The answer tells whether the pair may stay as it stands. Two ranks of 3 in mode 0 give 3
        // <= 3, true, and stay; two tops of 50 in mode 2 give 50 > 50, false, and are exchanged.
        switch (mode) {
        case Triage_Y_Max_Decroissant:
        case Triage_X_Max_Decroissant:
            return a > b;
        case Triage_Distance_Origine:
            return a < b;
        default:
            return a <= b;
        }
    };
    // With a NaN key both a <= b and b <= a are false, so this comparison is no consistent order.
    // The test below therefore looks for NaN before choosing the sort that relies on one.
    auto const enOrdreDesCles = [&](CDbPolygone const* premier, CDbPolygone const* second) {
        return enOrdre(cle(premier), cle(second));
    };
    // Keys that all compare let the sort take its shorter way to the same order.
    if (std::none_of(list->begin(), list->end(), [&](CDbPolygone const* p) { return std::isnan(cle(p)); }))
        Tri_Shell_Coherent(*list, enOrdreDesCles);
    else
        Tri_Shell(*list, enOrdreDesCles);
}

// Flattens the chain into n slots. Groups of 2 and 1 polygons with n = 5 fill slots 0 to 2 and
// leave 3 and 4 null, and operations that need filled slots then refuse the list; pass the exact
// count for those. As a side effect, the group's texts are set on its first polygon.
CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places(CDbGrPolysObject* first, long n, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (!nombreDeSlotsValide(n)) {
        *err = 3002;
        return nullptr;
    }
    // Checked before the allocation, so a raise here leaves no list behind.
    KIV_ASSERT(nombreDePolygones(first) <= n);
    auto* list = new CDbPolygoneTable(static_cast<int>(n));
    short slot = 0;
    CDbGrPolysObjectIter groupes(first);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        // Just the head of the group receives the texts, so they appear once in the flat list
        // however many polygons the group has.
        if (groupe->Premier_Poly != nullptr)
            groupe->Premier_Poly->Textes_Groupe = groupe->Textes;
        CDbPolygoneIter polygones(groupe->Premier_Poly);
        CDbPolygone* polygone = nullptr;
        while (polygones.Suivant(&polygone))
            (*list)[slot++] = polygone;
    }
    return list;
}

// Flattens like Nouvelle_Liste_De_Polygones_De_GrPolys_Places and also stamps kind, relation and
// block number on the polygons. With blocking the triple comes from the group's blocking data,
// otherwise from its master or slave role in the fabric, and that second query can fail. On
// failure the result is null.
CDbPolygoneTable* Nouvelle_Liste_De_Polygones_De_GrPolys_Places_Indexes(CDbTissusObject* fabric,
                                                                        CDbGrPolysObject* first, long n, bool blocking,
                                                                        short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (!nombreDeSlotsValide(n)) {
        *err = 3002;
        return nullptr;
    }
    KIV_ASSERT(nombreDePolygones(first) <= n);
    // A code ends the walk: the list goes with it, the triples written stay.
    std::unique_ptr<CDbPolygoneTable> list(new CDbPolygoneTable(static_cast<int>(n)));
    short slot = 0;
    CDbGrPolysObjectIter groupes(first);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        if (groupe->Premier_Poly != nullptr) {
            groupe->Premier_Poly->Textes_Groupe = groupe->Textes;
            // The head's triple is cleared before the group is queried, so values from an earlier
            // call do not linger on it when the query ends the walk.
            Set_Info_Block_GrPolys_Dans_Poly(groupe->Premier_Poly, 0, 0, 0);
        }
        short sorte = 0;
        short relation = 0;
        short numero = 0;
        bool tousLesPolys = true;
        if (blocking) {
            groupe->Get_Index_Et_Relation_Type_Blocking(&sorte, &relation, &numero);
            // The number the group's own blocking record holds, even when the kind and
            // relation came from its first polygon's.
            numero = groupe->Blocking.Index_Block;
        } else {
            groupe->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(fabric, err, &sorte, &relation, &numero);
            if (*err != 0)
                return nullptr;
            // A fused group is cut along its fusion contour, which the first polygon stands for.
            tousLesPolys = groupe->Contours_Fusion == nullptr;
        }
        CDbPolygoneIter polygones(groupe->Premier_Poly);
        CDbPolygone* polygone = nullptr;
        while (polygones.Suivant(&polygone)) {
            // In a fused group of three polygons outside blocking mode, the three enter the list
            // but just the first gets the new triple; the other two keep what they had.
            if (tousLesPolys || polygone == groupe->Premier_Poly)
                Set_Info_Block_GrPolys_Dans_Poly(polygone, sorte, relation, numero);
            (*list)[slot++] = polygone;
        }
    }
    // From here the caller owns the list. Until this point an early return frees the slots and
    // leaves the polygons in their groups.
    return list.release();
}

// Gives one slot per group, holding its first polygon: groups of 4, 1 and 2 polygons fill three
// slots. A group without polygons still uses its slot, which then holds null.
CDbPolygoneTable* Nouvelle_Liste_De_N_Polygones_Groupes_Cut_View(CDbGrPolysObject* first, long n, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (!nombreDeSlotsValide(n)) {
        *err = 3002;
        return nullptr;
    }
    // Groups are counted here, not polygons, because n has to cover one slot per group.
    long groupesCompte = 0;
    CDbGrPolysObjectIter compte(first);
    CDbGrPolysObject* groupe = nullptr;
    while (compte.Suivant(&groupe))
        ++groupesCompte;
    KIV_ASSERT(groupesCompte <= n);
    auto* list = new CDbPolygoneTable(static_cast<int>(n));
    short slot = 0;
    // A second iterator is needed because the first was used up by counting.
    CDbGrPolysObjectIter groupes(first);
    while (groupes.Suivant(&groupe))
        (*list)[slot++] = groupe->Premier_Poly;
    return list;
}

// Stamps each group's triple on the polygons found at the matching positions of the list. The list
// must still be in chain order: if it was sorted in between, polygons would receive the triple of
// another group.
void Mettre_Les_Info_Block_Dans_Les_Polys(CDbMarkerDrawing*, CDbTissusObject* fabric, CDbGrPolysObject* first,
                                          CDbPolygoneTable* list, short* err)
{
    KIV_ASSERT(err != nullptr && list != nullptr);
    *err = 0;
    // The list comes from the same chain: a shorter one, or a null slot where a
    // polygon of the chain should stand, is refused before any triple is written.
    long const nombre = nombreDePolygones(first);
    // A longer list is accepted. Slots past the chain's count are neither checked nor written, so
    // they may be null.
    KIV_ASSERT(nombre <= list->size());
    for (long i = 0; i < nombre; ++i)
        KIV_ASSERT(list->at(static_cast<int>(i)) != nullptr);
    short slot = 0;
    CDbGrPolysObjectIter groupes(first);
    CDbGrPolysObject* groupe = nullptr;
    while (groupes.Suivant(&groupe)) {
        short sorte = 0;
        short relation = 0;
        short numero = 0;
        // A failure here ends the walk with the triples of the earlier groups already written.
        groupe->Get_Index_GrPolys_Maitre_Esclave_Ou_Autre_Et_Son_Type(fabric, err, &sorte, &relation, &numero);
        if (*err != 0)
            return;
        // The contour is stamped just when the group has exactly one. With none or several the
        // contours are left alone, and the polygons below still get the triple.
        if (Compte_Fusions_Groupe(groupe->Contours_Fusion) == 1)
            Set_Info_Block_GrPolys_Dans_Contour(groupe->Contours_Fusion, sorte, relation, numero);
        CDbPolygoneIter polygones(groupe->Premier_Poly);
        CDbPolygone* polygone = nullptr;
        // The chain's iterator just sets the number of turns; the polygon written to is the one in
        // the list.
        while (polygones.Suivant(&polygone))
            Set_Info_Block_GrPolys_Dans_Poly((*list)[slot++], sorte, relation, numero);
    }
}

// Keeps the start index of each polygon within the points of the contour it is cut along, then
// copies the cutting rank of fusion polygons to their reference in the chain.
void Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places_Liste(CDbPolygoneTable* list, CDbGrPolysObject* first,
                                                                   short* err)
{
    KIV_ASSERT(list != nullptr && err != nullptr);
    *err = 0;
    exigerSlotsRemplis(*list);
    // Every contour to cut is found before any start index moves: a polygon without
    // one stops the call with nothing changed.
    QVector<short> nombres;
    nombres.reserve(list->size());
    // The counts are stored in list order, so nombres.at(i) below belongs to list->at(i).
    for (CDbPolygone* polygone : *list)
        nombres.append(polygone->Liste_Contour_Active_Du_Poly_A_Decouper()->Get_Nb_Points());
    // The chain's references are found once, when the first fusion polygon asks.
    std::optional<t_References_Dans_Groupes> references;
    for (int i = 0; i < list->size(); ++i) {
        CDbPolygone* polygone = list->at(i);
        polygone->Cut_Info.Borner_Index_Depart(nombres.at(i));
        if (polygone->Est_Poly_Fusion()) {
            // Building the index walks the whole chain, so a list without fusion polygons skips
            // that cost. It stays usable through the loop because neither the chain nor the
            // polygons' identities change here.
            if (!references)
                references.emplace(first);
            polygone->Synchroniser_Cut_Info_Poly_Rang_Cut_Dans_GrPolys_Places(*references, err);
            if (*err != 0)
                return;
        }
    }
}

// Makes one contour per polygon, in list order, and refills the table the caller provides, which
// must already exist.
void Retourne_Liste_Contours_De_Liste_Polys(CDbPolygoneTable* list, bool duplicate, short* err,
                                            CDbContourObjectsTable*& contours)
{
    KIV_ASSERT(list != nullptr && err != nullptr && contours != nullptr);
    exigerSlotsRemplis(*list);
    // Outlines are checked in a pass of their own, before the table is cleared, so a refusal
    // leaves its former contents in place.
    for (CDbPolygone const* polygone : *list)
        KIV_ASSERT(polygone->Get_Liste_Dernier_Contour() != nullptr);
    *err = 0;
    // The table's entries are its own; their level-0 lists are not, the table leaves them.
    contours->clearContents();
    for (CDbPolygone const* polygone : *list) {
        CDbVecteursObjectTable* actif = polygone->Get_Liste_Dernier_Contour();
        auto* contour = new CDbContourObject;
        if (duplicate)
            Dupliquer_Liste_Vect(actif, &contour->Liste_Vect_Contour[0]);
        else
            contour->Liste_Vect_Contour[0] = actif;
        // Rectangles and centre are values copied now. They do not follow a later move of the
        // polygon, even when the vector list is shared with it.
        contour->Rect_Englobant = polygone->Rect_Englobant;
        contour->Rect_Inter = polygone->Rect_Englobant;
        contour->Centre = polygone->Centre;
        contours->Mettre_Contour_dans_Liste(contour);
    }
}

namespace {

// Owns the reference polygons until they are handed back: whatever ends the build
// early takes them with it.
struct ListeReferences
{
    ListeReferences() : Liste(new CDbPolygoneTable()) {}
    // After Liberer the pointer is null and the destroy call returns at once, so polygons handed
    // over are not deleted.
    ~ListeReferences() { CDbPolygoneTable::Detruire_Liste_De_Polygones(&Liste); }
    // A copy would own the same polygons and delete them a second time.
    ListeReferences(ListeReferences const&) = delete;
    ListeReferences& operator=(ListeReferences const&) = delete;

    CDbPolygoneTable* Liberer()
    {
        CDbPolygoneTable* liste = Liste;
        Liste = nullptr;
        return liste;
    }

    // Owns its polygons, unlike the lists made from a chain. Null once Liberer has run, so no
    // further use may follow.
    CDbPolygoneTable* Liste;
};

// The first reference group of the block on a layer of the fabric, with its 1-based layer.
CDbGrPolysObject* Groupe_Reference(CDbMarkerDrawing const& drawing, CDbTissusObject& fabric, short blockNumber,
                                   short* layer)
{
    // Searches layers from 1 upward and groups in chain order for kind 1 with the wanted number.
    // The layer is written on success alone; a null return leaves it as the caller set it.
    for (short l = 1; l <= drawing.Get_Nb_Layers(); ++l) {
        CDbGrPolysObjectIter groupes(fabric.Get_Liste_Groupes_A_Placer(t_1_Based(l)));
        CDbGrPolysObject* groupe = nullptr;
        while (groupes.Suivant(&groupe)) {
            short sorte = 0;
            short relation = 0;
            short numero = 0;
            groupe->Get_Index_Et_Relation_Type_Blocking(&sorte, &relation, &numero);
            if (sorte == 1 && numero == blockNumber) {
                *layer = l;
                return groupe;
            }
        }
    }
    return nullptr;
}

// 45 * turns + fine degrees about the pivot, when the angle is not nothing.
void Tourner_Liste(CDbVecteursObjectTable* liste, t_Point2D const& pivot, short tours, double degres)
{
    // Two turns and 10 fine degrees make 100 degrees, about 1.745 radians after the multiplication
    // by pi / 180. Turns and fine angle go into a single matrix here, whereas Tourner_Poly takes
    // them one after the other.
    double const angle = 45.0 * tours + degres;
    if (std::fabs(angle) <= 1e-12)
        return;
    double m[6];
    Eval_Mat_Rot_Fine(m, pivot, angle * 0.017453292519943295);
    liste->Rotation_Fine_Liste_Vect(m);
}

void Tourner_Poly(CDbPolygone* polygone, t_Point2D const& pivot, short tours, double degres)
{
    // The sign gives the direction and the magnitude the number of steps: -3 makes three 45-degree
    // steps with the direction flag false.
    for (short k = 0; k < std::abs(tours); ++k)
        polygone->Rot_Poly_45_Autour(tours >= 0, pivot);
    if (degres != 0.0) {
        Rot_Fine_Poly_Autour(polygone, degres, pivot);
        // The recorded fine angle is raised by the same degrees, so that it keeps describing the
        // outline after the rotation.
        polygone->Angle_Fin += degres;
    }
}

} // namespace

// Finds the reference of the block, brings it to the orientation of the given polygon and centres
// it on that polygon. Relations 1 and 2 copy the polygons of a reference group; relation 3 builds
// one polygon from the block piece. An early return leaves the three outputs untouched, but a
// search that finds nothing does not return early: it delivers fabric 1, layer 0 and an empty
// list.
void treatGrPolysFusionReferencePiece(CDbMarkerDrawing const* drawing, CDbTissusObject* fabric, CDbPolygone* polygon,
                                      short blockNumber, short blockRelation, CDbPolygoneTable** references,
                                      short* fabricIndex, short* layerIndex)
{
    if (fabric == nullptr)
        return;
    KIV_ASSERT(drawing != nullptr && polygon != nullptr);
    t_Point2D pivot = CDbMarkerShareGlobales::instance()->getOriginePoint();
    // Owns the polygons gathered below, so the returns inside the search need no cleanup of their
    // own.
    ListeReferences resultat;

    short code = 0;
    CDbPieceObject* piece = fabric->Trouve_Piece_Selon_Index(polygon->Index_Piece, &code);
    if (code != 0 || piece == nullptr)
        return;
    CDbLinkedBlockObject const* bloc = piece->Get_Linked_Block_Piece();
    // A piece outside any linked block has the block piece's orientation of nothing.
    bool const blocSymX = bloc != nullptr && bloc->Sym_X;
    bool const blocSymY = bloc != nullptr && bloc->Sym_Y;
    short const blocTours = bloc != nullptr ? bloc->Nb_Rotations_45 : short(0);
    double const blocAngle = bloc != nullptr ? bloc->Angle_Fin : 0.0;

    // These defaults are also the answer for relation 3, which stands on the first fabric and has
    // no layer.
    short tissuTrouve = 1;
    short layerTrouve = 0;
    CDbGrPolysObject* groupeTrouve = nullptr;
    bool trouve = false;
    // Fabrics are numbered from 1 here but fetched from 0, hence f - 1. The first fabric with a
    // match ends the search.
    for (short f = 1; f <= drawing->Get_Nb_Tissus() && !trouve; ++f) {
        CDbTissusObject* tissu = drawing->Avoir_Tissu(static_cast<short>(f - 1));
        if (tissu == nullptr)
            continue;
        if (blockRelation == 1 || blockRelation == 2) {
            short l = 0;
            groupeTrouve = Groupe_Reference(*drawing, *tissu, blockNumber, &l);
            if (groupeTrouve != nullptr) {
                CDbPolygone* copies = CDbPolygone::Copie_Liste_Poly(groupeTrouve->Premier_Poly, true);
                while (copies != nullptr) {
                    // The link is saved before it is cut. Each copy must leave the chain, because
                    // from now on the flat list owns it singly.
                    CDbPolygone* suivante = copies->Poly_Suivant;
                    copies->Poly_Suivant = nullptr;
                    resultat.Liste->Ajouter_Polygone_Liste_Polygones(copies);
                    copies = suivante;
                }
                Rect_Reel const r = groupeTrouve->Get_Rect_Englobant_Polys();
                pivot = t_Point2D((r.Gauche + r.Droite) * 0.5, (r.Haut + r.Bas) * 0.5);
                tissuTrouve = f;
                layerTrouve = l;
                trouve = true;
            }
        } else if (blockRelation == 3) {
            // k is the 1-based rank of the candidate in the fabric's piece chain. It advances in
            // the loop header, so skipped pieces are counted too.
            short k = 1;
            for (CDbPieceObject* candidate = tissu->Premiere_Piece; candidate != nullptr;
                 candidate = candidate->Get_Piece_Suivante(), ++k) {
                short sorte = 0;
                short numero = 0;
                candidate->Get_Index_Block_Et_Relation_Piece(&code, &sorte, &numero);
                if (code != 0)
                    return;
                // Block pieces stand on the first fabric only.
                if (sorte != 1 || numero != blockNumber || f != 1)
                    continue;
                short const section = Get_Poly_Dans_Quelle_Section(polygon, &code);
                if (code != 0)
                    return;
                short const taille = candidate->Trouve_Piece_Index_Grandeur(
                    polygon->No_Grandeur, CDbPieceObject::Valeur_Initiale_Grandeur_CD(), &code);
                if (code != 0)
                    return;
                CDbPolygone* reference = nullptr;
                Construire_Le_Poly_De_Piece_Grandeur(drawing, false, section, tissu, candidate, k, taille,
                                                     polygon->Index_Grandeur_Display, true, polygon->Paire, &code,
                                                     &reference);
                if (code != 0 || reference == nullptr) {
                    // The polygon is not in the owning list yet, so whatever was built must be
                    // freed by hand.
                    delete reference;
                    return;
                }
                // The built polygon takes the size index and side of the polygon it stands for.
                reference->Index_Grandeur = polygon->Index_Grandeur;
                reference->Cote = polygon->Cote;
                resultat.Liste->Ajouter_Polygone_Liste_Polygones(reference);
                pivot = reference->Centre;
                trouve = true;
                break;
            }
        }
    }

    // The block piece's orientation is undone, then p's applied, about the pivot.
    // The remainders keep the dividend's sign, so the turns stay within one round.
    short const u1 = static_cast<short>((-8 - blocTours) % 8);
    // A block turned by 3 gives u1 = -11 % 8 = -3, three steps back, and one turned by 0 gives 0.
    // A polygon at -2 gives u2 = 6 % 8 = 6, six steps forward, the same direction as two back.
    short const u2 = static_cast<short>((polygon->Nb_Rotations_45 + 8) % 8);
    double const a1 = -blocAngle;
    double const a2 = polygon->Angle_Fin;
    // A mirror present on both sides cancels out, so one is applied just when the two flags
    // differ.
    bool const mx = polygon->Sym_X != blocSymX;
    bool const my = polygon->Sym_Y != blocSymY;
    // The order matters: a mirror reverses the sense of a turn, so mirroring after the second
    // rotation would leave the reference turned the wrong way. The block's own rotation is undone
    // first, so that the mirror acts on the unturned shape.
    for (CDbPolygone* reference : *resultat.Liste) {
        Tourner_Poly(reference, pivot, u1, a1);
        if (mx)
            reference->Sym_X_Poly(pivot.y);
        if (my)
            reference->Sym_Y_Poly(pivot.x);
        Tourner_Poly(reference, pivot, u2, a2);
    }

    Rect_Reel placement;
    if (groupeTrouve != nullptr && groupeTrouve->Contours_Fusion != nullptr) {
        // A fused group is placed by its fusion contours, not by its polygons. They go through the
        // same turns and mirrors as the references, but as copies, so the group in the drawing
        // keeps its own.
        for (CDbContourObject* fusion = groupeTrouve->Contours_Fusion; fusion != nullptr;
             fusion = fusion->Contour_Suivant) {
            CDbContourObject* copie = nullptr;
            Dupliquer_Contour(fusion, &copie);
            std::unique_ptr<CDbContourObject, void (*)(CDbContourObject*)> garde(
                copie, [](CDbContourObject* c) { Detruire_Contour(&c); });
            CDbVecteursObjectTable* liste = copie->Liste_Vect_Contour[0];
            Tourner_Liste(liste, pivot, u1, a1);
            if (mx)
                liste->Sym_X_Liste_Vect(pivot.y);
            if (my)
                liste->Sym_Y_Liste_Vect(pivot.x);
            Tourner_Liste(liste, pivot, u2, a2);
            // The rectangle copied with the contour describes the shape before the rotation, so it
            // is computed again before it is merged.
            copie->Calc_Rect_Englobant_Selon_Premier_Contour(false);
            placement.Englobe(copie->Get_Rectangle_Englobant());
        }
    } else {
        for (CDbPolygone const* reference : *resultat.Liste)
            placement.Englobe(reference->Get_Rectangle_Englobant());
    }

    // A reference box from x = 0 to 40 has its centre at 20; with the polygon's centre at x = 100
    // the shift is 80. The references share one shift, which keeps their positions relative to
    // each other.
    t_Point2D const centre((placement.Gauche + placement.Droite) * 0.5, (placement.Haut + placement.Bas) * 0.5);
    t_Point2D const decalage(polygon->Centre.x - centre.x, polygon->Centre.y - centre.y);
    for (CDbPolygone* reference : *resultat.Liste)
        reference->Translate_Poly(decalage);

    if (fabricIndex != nullptr)
        *fabricIndex = tissuTrouve;
    if (layerIndex != nullptr)
        *layerIndex = layerTrouve;
    // The caller receives the list and its polygons. If it passed null, resultat still owns them
    // and deletes them on return.
    if (references != nullptr)
        *references = resultat.Liberer();
}

} // namespace KivSystem
