/*
 * Implements a group of polygons that owns its polygon chain, its texts and its optional
 * Contours_Fusion chain, and that is itself a link in a doubly linked chain of groups. Free
 * functions unlink and destroy groups, with or without their polygons, while the save table keeps
 * deep copies of a chain and can put one back. Rectangles and area are cached values: changing
 * polygons or texts leaves them stale until Calcul_Rect_Englobant_Groupe or the Eval methods run.
 * Many single-value getters answer for the first polygon alone, so its place at the head matters.
 * Problems come back through a short error code, or stop at an assertion where the caller broke a
 * precondition.
 */
#include "Laybook/marker/groups/GrPolysObject.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/Polygone_Groupes.h"
#include "Laybook/marker/objects/Polygone_Voisinage.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/text/TextObject.h"

#include <QDataStream>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

namespace KivSystem {

QString const CDbGrPolysObject::mObjectName = QStringLiteral("CDbGrPolysObject");

// Both text lists exist from the start, so code that dereferences Textes works on a group without
// texts. A new group also starts out selected; clone overrides that with the state of its source.
CDbGrPolysObject::CDbGrPolysObject() : Textes(new t_Liste_VoidPtr()), Textes_CD(new t_Liste_VoidPtr())
{
    Set_Selection(true);
    setObjectName(mObjectName);
}

// The neighbours are not told: Precedent and Suivant are ignored here, so a group must be taken
// out of its chain before it is deleted, or the others keep pointers to freed memory.
CDbGrPolysObject::~CDbGrPolysObject()
{
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    // May already be null after Detruire_La_Liste_De_Textes, which delete accepts.
    delete Textes_CD;
    Textes_CD = nullptr;
    CDbPolygone::Detruire_Suite_De_Polygones(&Premier_Poly);
    Detruire_Suite_De_Contours(&Contours_Fusion);
}

// Frees the whole chain from the head on, including what each group owns, and leaves the caller's
// head null. An empty chain is accepted.
void CDbGrPolysObject::Detruire_Suite_De_GrPolys(CDbGrPolysObject** head)
{
    KIV_ASSERT(head != nullptr);
    while (*head != nullptr) {
        CDbGrPolysObject* groupe = *head;
        *head = groupe->Suivant;
        // The head has already moved on, so the rest is a valid chain with no link back to the
        // group about to be deleted.
        if (*head != nullptr)
            (*head)->Precedent = nullptr;
        groupe->Suivant = nullptr;
        groupe->Precedent = nullptr;
        delete groupe;
    }
}

CDbGrPolysSauvegardeTable::~CDbGrPolysSauvegardeTable()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Copies);
}

// ---- The chain of groups.

bool CDbGrPolysObjectIter::Suivant(CDbGrPolysObject** out)
{
    KIV_ASSERT(out != nullptr);
    if (Courant == nullptr)
        return false;
    *out = Courant;
    // Stepping on before returning means the caller may unlink or delete the group it was just
    // given without breaking the walk. At the end the output pointer is left as it was.
    Courant = Courant->Suivant;
    return true;
}

// Takes a group out of its chain without freeing it. The caller's pointer to the group stays
// valid, unless it is the head variable itself, which then names the next group.
void Pop_GrPolys_From_liste(CDbGrPolysObject** group, CDbGrPolysObject** head)
{
    KIV_ASSERT(group != nullptr && head != nullptr);
    KIV_ASSERT(*group != nullptr);
    // The pointer is copied first because group and head may be the same variable, and moving the
    // head would then lose the group.
    CDbGrPolysObject* g = *group;
    if (*head == g) {
        *head = g->Suivant;
        if (*head != nullptr)
            (*head)->Precedent = nullptr;
    } else {
        if (g->Precedent != nullptr)
            g->Precedent->Suivant = g->Suivant;
        if (g->Suivant != nullptr)
            g->Suivant->Precedent = g->Precedent;
    }
    // Clean links are what Detruire_GrPolys_Handle_Sans_Detruire_Poly demands before it deletes a
    // group.
    g->Precedent = nullptr;
    g->Suivant = nullptr;
}

// Frees the group but leaves its polygons alive, for use once they belong elsewhere. A null group
// is ignored; one that still has a neighbour is refused, so call Pop_GrPolys_From_liste first.
void Detruire_GrPolys_Handle_Sans_Detruire_Poly(CDbGrPolysObject** group)
{
    KIV_ASSERT(group != nullptr);
    CDbGrPolysObject* g = *group;
    if (g == nullptr)
        return;
    if (g->Precedent != nullptr || g->Suivant != nullptr)
        KIV_FAIL("Unexpected error.");
    // The polygons went to another owner; what the group owns otherwise goes with it.
    g->Premier_Poly = nullptr;
    g->Cut_Info_Fusion.Destruction_Explicite();
    delete g;
    *group = nullptr;
}

void Detruire_Suite_De_GrPolys_Sans_Detruire_Poly(CDbGrPolysObject** head)
{
    KIV_ASSERT(head != nullptr);
    while (*head != nullptr) {
        CDbGrPolysObject* g = *head;
        // A local pointer is passed rather than the head, since the head moves to the next group
        // while this one still has to be destroyed.
        Pop_GrPolys_From_liste(&g, head);
        Detruire_GrPolys_Handle_Sans_Detruire_Poly(&g);
    }
}

// Clears only the unbroken run of selected groups right after the given one, which keeps its own
// state. If the followers are selected, selected, unselected, selected, the first two are cleared
// and the last stays selected.
void Annuler_Reste_Selection(CDbGrPolysObject* group, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (group == nullptr)
        return;
    for (CDbGrPolysObject* g = group->Suivant; g != nullptr && g->Get_Selection(); g = g->Suivant)
        g->Set_Selection(false);
}

// Counts from the given group to the end of the chain; groups before it are not seen, so pass the
// head for a full count.
short Nb_GrPolys_Selectionnes(CDbGrPolysObject* first)
{
    short n = 0;
    for (CDbGrPolysObject* g = first; g != nullptr; g = g->Suivant)
        if (g->Get_Selection())
            ++n;
    return n;
}

// Counts, from this group onward, those whose first polygon lies in section 1. The other polygons
// of a group are not consulted.
short CDbGrPolysObject::Compte_Nb_De_Polys_A_Decouper_Du_Layer()
{
    // A group without polygons or in section 0 is simply not in the fabric: the
    // code is an answer here, not a fault.
    short n = 0;
    for (CDbGrPolysObject* g = this; g != nullptr; g = g->Suivant) {
        short err = 0;
        if (Get_Poly_Dans_Quelle_Section(g->Premier_Poly, &err) == 1 && err == 0)
            ++n;
    }
    return n;
}

// ---- Polygons.

void CDbGrPolysObject::Inserer_Polygone_Dans_Groupe(CDbPolygone* polygon, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    // Both refusals, 3023 for a null polygon and 3025 for one already linked, happen before
    // anything is changed.
    if (polygon == nullptr) {
        *err = 3023;
        return;
    }
    // The last polygon of a chain has no successor: without the second test it would
    // be linked to itself.
    if (polygon->Poly_Suivant != nullptr || Poly_Dans_List_Poly(polygon)) {
        *err = 3025;
        return;
    }
    // Insertion is at the head: adding C to A, B gives C, A, B, and the getters that go through
    // Premier then answer for C. The cached rectangles and area are not updated, so they must be
    // evaluated again.
    polygon->Poly_Suivant = Premier_Poly;
    Premier_Poly = polygon;
    // One polygon on a fold is enough to set the flag, and a later insertion cannot clear it.
    Plie = Plie || polygon->Sur_Pli;
}

short CDbGrPolysObject::Get_Nb_Polygones() const
{
    short n = 0;
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        ++n;
    return n;
}

// Looks at two links at most instead of counting the chain.
bool CDbGrPolysObject::A_Plus_D_Un_Polygone() const
{
    return Premier_Poly != nullptr && Premier_Poly->Poly_Suivant != nullptr;
}

bool CDbGrPolysObject::Poly_Dans_List_Poly(CDbPolygone* polygon) const
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (p == polygon)
            return true;
    return false;
}

bool CDbGrPolysObject::Un_Blocking_Dans_Le_Groupe() const
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (CDbPolygone::A_Blocking_Poly(p))
            return true;
    return false;
}

void CDbGrPolysObject::Detruire_La_Liste_De_Polygones()
{
    CDbPolygone::Detruire_Suite_De_Polygones(&Premier_Poly);
}

// Works through the contents of the two polygons and leaves Premier_Poly itself unassigned. The
// group must not be empty; with a single polygon nothing is done.
void CDbGrPolysObject::Echanger_Premier_Dernier_Polys()
{
    KIV_ASSERT(Premier_Poly != nullptr);
    CDbPolygone* dernier = Premier_Poly;
    while (dernier->Poly_Suivant != nullptr)
        dernier = dernier->Poly_Suivant;
    if (dernier != Premier_Poly)
        Premier_Poly->Echanger_Polys_Infos(dernier);
}

void CDbGrPolysObject::Set_Parametres_Rotation(short angle, double fine)
{
    auto tourner = [angle, fine](CDbPolygone* p) {
        // Integer division drops what is not a full step of 45: 90 adds 2, -90 takes away 2 and 30
        // adds nothing. The sum is not brought back into one turn, so 7 plus 2 is stored as 9.
        p->Nb_Rotations_45 = static_cast<signed char>(p->Nb_Rotations_45 + angle / 45);
        p->Angle_Fin += fine;
    };
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        tourner(p);
        // The companion polygon is not in the group's chain, so it has to be turned along with its
        // owner here.
        if (p->Poly_Cut_Down != nullptr)
            tourner(p->Poly_Cut_Down);
    }
}

// ---- Copies and exchanges.

CDbMarkerObject* CDbGrPolysObject::clone(bool keepCutInfo)
{
    // The copy gets no chain links, so it stands alone until the caller links it, as Creer_Copie
    // does.
    std::unique_ptr<CDbGrPolysObject> copie(new CDbGrPolysObject());
    copie->Invalide = Invalide;
    copie->Set_Selection(Get_Selection());
    copie->Plie = Plie;
    copie->Rect_Englobant = Rect_Englobant;
    copie->Rect_Polys = Rect_Polys;
    copie->Aire = Aire;
    copie->Tag = Tag;
    if (Contours_Fusion != nullptr)
        copie->Blocking = Blocking;
    t_Liste_VoidPtr* textes = nullptr;
    CDbTexObjectVoidPtrIter iter(*Textes);
    CDbTextObject::Dupliquer_Liste_De_Textes(&iter, &textes);
    // The constructor gave the copy an empty list, which must go before the duplicated one takes
    // its place.
    CDbTextObject::Detruire_Liste_De_Textes(&copie->Textes);
    copie->Textes = textes;
    // A copy that throws leaves through the unique pointer, which frees the partial clone.
    copie->Premier_Poly = CDbPolygone::Copie_Liste_Poly(Premier_Poly, keepCutInfo);
    if (Contours_Fusion != nullptr)
        copie->Contours_Fusion = Copie_Liste_Contours(Contours_Fusion);
    if (keepCutInfo)
        copie->Cut_Info_Fusion = Cut_Info_Fusion;
    short err = 0;
    // An error here means the source has no usable section; the copy is then still returned, with
    // its section left unset by this method.
    short const section = Get_Poly_Dans_Quelle_Section(Premier_Poly, &err);
    if (err == 0)
        copie->setWorkSection(section);
    return copie.release();
}

// Swaps contents and chain links alike without copying polygons, texts or contours. The neighbours
// are not adjusted, so their pointers still name the old objects; exchangeInfos is the variant
// that keeps each group in its place.
void CDbGrPolysObject::Echanger_Infos(CDbGrPolysObject* other)
{
    KIV_ASSERT(other != nullptr);
    bool const selection = Get_Selection();
    Set_Selection(other->Get_Selection());
    other->Set_Selection(selection);
    std::swap(Selection_CD, other->Selection_CD);
    std::swap(Plie, other->Plie);
    std::swap(Invalide, other->Invalide);
    std::swap(Textes, other->Textes);
    std::swap(Premier_Poly, other->Premier_Poly);
    std::swap(Rect_Englobant, other->Rect_Englobant);
    std::swap(Rect_Polys, other->Rect_Polys);
    std::swap(Contours_Fusion, other->Contours_Fusion);
    std::swap(Cut_Info_Fusion, other->Cut_Info_Fusion);
    std::swap(Blocking, other->Blocking);
    std::swap(Aire, other->Aire);
    std::swap(Precedent, other->Precedent);
    std::swap(Suivant, other->Suivant);
    std::swap(Tag, other->Tag);
}

void CDbGrPolysObject::exchangeInfos(CDbMarkerObject* object, short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    CDbGrPolysObject* other = qobject_cast<CDbGrPolysObject*>(object);
    if (other == nullptr) {
        *err = 3018;
        return;
    }
    Echanger_Infos(other);
    // Echanger_Infos has already swapped the links, so this second swap puts them back: the
    // contents change hands while both groups keep their position in their chains.
    std::swap(Precedent, other->Precedent);
    std::swap(Suivant, other->Suivant);
}

// Copies pointers, not what they point to: afterwards both groups name the same texts, polygons
// and contours, and the same neighbours. Since the destructor frees such contents, they must not
// be left to both groups.
void CDbGrPolysObject::replaceInfos(CDbGrPolysObject* other)
{
    KIV_ASSERT(other != nullptr);
    Set_Selection(other->Get_Selection());
    Selection_CD = other->Selection_CD;
    Plie = other->Plie;
    Invalide = other->Invalide;
    Textes = other->Textes;
    Premier_Poly = other->Premier_Poly;
    Rect_Englobant = other->Rect_Englobant;
    Rect_Polys = other->Rect_Polys;
    Contours_Fusion = other->Contours_Fusion;
    Cut_Info_Fusion = other->Cut_Info_Fusion;
    Blocking = other->Blocking;
    Aire = other->Aire;
    Precedent = other->Precedent;
    Suivant = other->Suivant;
    Tag = other->Tag;
}

// ---- The save table.

CDbGrPolysSauvegardeTable::CDbGrPolysSauvegardeTable(CDbGrPolysObject* group)
{
    Creer_Copie(group);
}

CDbGrPolysSauvegardeTable::CDbGrPolysSauvegardeTable(CDbGrPolysSauvegardeTable const& other)
{
    // Clones the other table's copies rather than sharing them, because each table destroys its
    // own chain.
    Creer_Copie(other.Copies);
}

// Replaces an earlier save by deep copies of the given group and its successors, in the same order
// and with cut information kept. A null group just leaves the table empty.
void CDbGrPolysSauvegardeTable::Creer_Copie(CDbGrPolysObject* group)
{
    Detruire_Sauvegarde();
    CDbGrPolysObject* dernier = nullptr;
    for (CDbGrPolysObject* g = group; g != nullptr; g = g->Suivant) {
        auto* copie = static_cast<CDbGrPolysObject*>(g->clone(true));
        copie->Precedent = dernier;
        if (dernier == nullptr)
            Copies = copie;
        else
            dernier->Suivant = copie;
        dernier = copie;
    }
}

void CDbGrPolysSauvegardeTable::Detruire_Sauvegarde()
{
    CDbGrPolysObject::Detruire_Suite_De_GrPolys(&Copies);
}

// Puts the first saved group's contents back into the given one. With a null group or an empty
// table nothing is restored, but the save is still discarded.
void CDbGrPolysSauvegardeTable::Restaurer_Originale(CDbGrPolysObject* group)
{
    if (Copies != nullptr && group != nullptr) {
        short err = 0;
        // The group keeps its links to its live neighbours, and its replaced contents now sit in
        // the copy, so destroying the save below frees them.
        Copies->exchangeInfos(group, &err);
    }
    Detruire_Sauvegarde();
}

// ---- Rectangles and area.

void CDbGrPolysObject::Englober_Textes()
{
    // Only Rect_Englobant grows here, so this must run after it has been set from the polygons or
    // contours; an assignment afterwards would drop the texts.
    CDbTexObjectVoidPtrIter iter(*Textes);
    CDbTextObject* texte = nullptr;
    while (iter.Suivant(&texte)) {
        if (texte != nullptr)
            Rect_Englobant.Englobe(texte->Mk_TEXT_Get_Rect_Englobant(e_Affichage_Rect_Bloc));
        texte = nullptr;
    }
}

// Recomputes the rectangle of each contour or polygon before joining them, whereas Eval_Rect joins
// the polygons' stored ones. When Contours_Fusion exists, its contours alone decide the result. A
// group without polygons keeps its old rectangles.
void CDbGrPolysObject::Calcul_Rect_Englobant_Groupe()
{
    if (Premier_Poly == nullptr)
        return;
    Rect_Reel r;
    if (Contours_Fusion != nullptr) {
        for (CDbContourObject* c = Contours_Fusion; c != nullptr; c = c->Contour_Suivant) {
            c->Calc_Rect_Englobant_Selon_Premier_Contour(false);
            r.Englobe(c->Rect_Englobant);
        }
    } else {
        for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            p->Calc_Rect_Englobant_Selon_Dernier_Contour(true);
            r.Englobe(p->Rect_Englobant);
        }
    }
    Rect_Englobant = r;
    Rect_Polys = r;
    Englober_Textes();
}

void CDbGrPolysObject::Eval_Rect(short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (Contours_Fusion != nullptr) {
        Calcul_Rect_Englobant_Groupe();
        Rect_Polys = Rect_Englobant;
        return;
    }
    if (Premier_Poly == nullptr) {
        *err = 3024;
        return;
    }
    Rect_Reel r;
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        r.Englobe(p->Rect_Englobant);
    // Texts count for one rectangle only: with polygons spanning 0 to 10 in x and a text from 8 to
    // 14, Rect_Englobant spans 0 to 14 and Rect_Polys stays 0 to 10.
    Rect_Englobant = r;
    Rect_Polys = r;
    Englober_Textes();
}

void CDbGrPolysObject::Eval_Aire(short* err)
{
    KIV_ASSERT(err != nullptr);
    *err = 0;
    if (Premier_Poly == nullptr) {
        *err = 3024;
        return;
    }
    // Adds up the areas stored in the polygons without recomputing them, so those must be current.
    // The local sum leaves Aire untouched when the group is empty and 3024 is reported.
    double aire = 0.0;
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        aire += p->Aire;
    Aire = aire;
}

void CDbGrPolysObject::Eval_Rect_Et_Aire(short* err)
{
    Eval_Rect(err);
    // The area is skipped after a failed rectangle, so the caller sees the first error instead of
    // having it reset by Eval_Aire.
    if (*err == 0)
        Eval_Aire(err);
}

Rect_Reel CDbGrPolysObject::boundingRealRect() const
{
    return Rect_Englobant;
}

Rect_Reel CDbGrPolysObject::Get_Rect_Englobant_Du_Polygone() const
{
    return Premier()->Rect_Englobant;
}

Rect_Reel CDbGrPolysObject::Get_Rect_Englobant_Blocking_Fusion() const
{
    return Premier_Fusion()->Rect_Englobant;
}

Rect_Reel CDbGrPolysObject::Get_Rect_Englobant_Selon_Blocking() const
{
    // Takes the first contour of Contours_Fusion only; without one, the cached group rectangle is
    // returned, texts included.
    return Contours_Fusion != nullptr ? Contours_Fusion->Rect_Englobant : Rect_Englobant;
}

void CDbGrPolysObject::Set_Rect_Englobant_Blocking_Fusion(Rect_Reel const& rect)
{
    Premier_Fusion()->Rect_Englobant = rect;
}

CDbPolygone* CDbGrPolysObject::Premier() const
{
    KIV_ASSERT(Premier_Poly != nullptr);
    return Premier_Poly;
}

CDbContourObject* CDbGrPolysObject::Premier_Fusion() const
{
    KIV_ASSERT(Contours_Fusion != nullptr);
    return Contours_Fusion;
}

// ---- Work section.

short CDbGrPolysObject::getWorkSection() const
{
    short err = 0;
    short const section = Get_Poly_Dans_Quelle_Section(Premier_Poly, &err);
    if (err != 0)
        KIV_FAIL("Unexpected error:cannot get the work selection.");
    return section;
}

void CDbGrPolysObject::setWorkSection(short section)
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        short err = 0;
        Set_Poly_Dans_Section(p, section, &err);
        // Stops at the first polygon that reports an error, so the texts change section only once
        // all the polygons have.
        if (err != 0)
            return;
    }
    CDbTexObjectVoidPtrIter iter(*Textes);
    CDbTextObject::Set_Section_Liste_Textes(&iter, section);
}

// ---- Texts.

void CDbGrPolysObject::Set_Liste_Textes(t_Liste_VoidPtr* list)
{
    // The group takes over the list and deletes the one it held; without this test, handing back
    // its own list would free the very list it keeps.
    if (list == Textes)
        return;
    delete Textes;
    Textes = list;
}

void CDbGrPolysObject::Detruire_La_Liste_De_Textes()
{
    CDbTextObject::Detruire_Liste_De_Textes(&Textes);
    delete Textes_CD;
    Textes_CD = nullptr;
}

t_Liste_VoidPtr* CDbGrPolysObject::Get_CD_Liste_Textes()
{
    // Created again on demand because Detruire_La_Liste_De_Textes leaves it null. The group stays
    // the owner, so the caller must not delete the result.
    if (Textes_CD == nullptr)
        Textes_CD = new t_Liste_VoidPtr();
    return Textes_CD;
}

short CDbGrPolysObject::Get_Nb_Textes() const
{
    return Textes == nullptr ? short(0) : static_cast<short>(Textes->Get_Nb_Elements());
}

// ---- Notches and marks.

void CDbGrPolysObject::Set_Convert_Notch(CDbMarkerDrawing* drawing, bool convert)
{
    // When Contours_Fusion exists, its first contour is treated in place of the individual
    // polygons.
    if (Contours_Fusion != nullptr) {
        Liste_Vect_Set_Convert_Notch(drawing, Contours_Fusion->Get_Liste_Dernier_Contour(), convert);
        return;
    }
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
        short const actif = p->Index_Transfo;
        // A blocking polygon whose active contour is of kind 0 is passed over. For a polygon
        // without blocking and of kind 1, its own contour is handled here, but its companion is
        // skipped by the test below.
        if (!(CDbPolygone::A_Blocking_Poly(p) && p->Sorte_liste_vect_poly[actif] == 0))
            Liste_Vect_Set_Convert_Notch(drawing, p->Liste_Contour_Active_Du_Poly_Pour_Selection(), convert);
        CDbPolygone* second = p->Poly_Cut_Down;
        // The companion's kind is read at the polygon's active index, not its own.
        if (second != nullptr && p->Sorte_liste_vect_poly[actif] != 1
            && !(CDbPolygone::A_Blocking_Poly(second) && second->Sorte_liste_vect_poly[actif] == 0))
            Liste_Vect_Set_Convert_Notch(drawing, second->Liste_Contour_Active_Du_Poly_Pour_Selection(), convert);
    }
}

// Accepts any state other than 0, while Conversion_Crans_Pull_Down_Existe wants exactly 2: a
// polygon in state 1 satisfies the first and not the second.
bool CDbGrPolysObject::Conversion_Crans_Existe() const
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (p->Etat_Conversion_Notch != 0)
            return true;
    return false;
}

bool CDbGrPolysObject::Conversion_Crans_Pull_Down_Existe() const
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (p->Etat_Conversion_Notch == 2)
            return true;
    return false;
}

void CDbGrPolysObject::Set_Marque_Intersect_Polys(bool mark)
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        Set_Marque_Intersect_Poly(p, mark);
}

// One marked polygon is enough, although Set_Marque_Intersect_Polys writes the mark on them all.
bool CDbGrPolysObject::Get_Marque_Intersect_Polys() const
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (Get_Marque_Intersect_Poly(p))
            return true;
    return false;
}

bool CDbGrPolysObject::Groupe_En_Intersect(CDbContourObjectsTable& contours)
{
    for (CDbPolygone* p = Premier_Poly; p != nullptr; p = p->Poly_Suivant)
        if (Intersect_Poly_Avec_Liste_Contours(p, contours))
            return true;
    return false;
}

// ---- The first polygon.

short CDbGrPolysObject::Get_Index_Grandeur_Poly() const
{
    return Premier()->Index_Grandeur;
}

short CDbGrPolysObject::Get_Index_Bundle_Poly() const
{
    return Premier()->Bundle_Lettre;
}

// Changes the first polygon only; the others keep their value. Set_Index_Bundle_Table_Poly writes
// a different field, No_Bundle, which Get_Index_Bundle_Poly does not read.
void CDbGrPolysObject::Set_Index_Bundle_Poly(short index)
{
    Premier()->Bundle_Lettre = index;
}

void CDbGrPolysObject::Set_Index_Bundle_Table_Poly(short index)
{
    Premier()->No_Bundle = index;
}

bool CDbGrPolysObject::Avec_Sym_x() const
{
    return Premier()->Sym_X;
}

bool CDbGrPolysObject::Avec_Sym_y() const
{
    return Premier()->Sym_Y;
}

bool CDbGrPolysObject::Poly_Est_A_Droite() const
{
    return Premier()->Cote;
}

bool CDbGrPolysObject::Poly_Est_Sur_Un_Pli() const
{
    return Premier()->Sur_Pli;
}

bool CDbGrPolysObject::Poly_Est_Dedouble() const
{
    return Premier()->Paire;
}

short CDbGrPolysObject::Get_Rang_Cut_Poly() const
{
    return Premier()->Cut_Info.Rang_Cut;
}

void CDbGrPolysObject::Set_Rang_Cut_Poly(short rank)
{
    Premier()->Cut_Info.Rang_Cut = rank;
}

CDbVecteursObjectTable* CDbGrPolysObject::Get_Dernier_Contour_Poly() const
{
    return Premier()->Get_Liste_Dernier_Contour();
}

void CDbGrPolysObject::Dupliquer_Le_Cut_Down_Polygone(CDbCutDownObject* cutDown)
{
    CDbPolygone* p = Premier();
    // The record it held is replaced, not left behind.
    CDbCutDownObject* copie = nullptr;
    // Copying before the old record is destroyed lets the caller pass the very record this polygon
    // already holds.
    Dupliquer_Le_Cut_Down(cutDown, &copie);
    Detruire_Le_Cut_Down_Hdl(&p->Pos_Cut_Down);
    p->Pos_Cut_Down = copie;
}

CDbTextesGrPolysTableIter::CDbTextesGrPolysTableIter(CDbGrPolysObject const& group)
    : CDbTexObjectVoidPtrIter(group.Textes)
{
}

} // namespace KivSystem
