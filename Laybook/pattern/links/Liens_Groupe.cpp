/*
 * Searches and edits the chain of links of a pattern group, which starts at Premier_Lien and runs
 * through Lien_Suivant. Some walks use t_Iter_Lien, others the group's own cursor Lien_Courant; a
 * cursor walk that calls another one loses its place and has to set it again. Links refer to their
 * end vectors by pointer, so detaching hands the links a copy of the vector that is added to the
 * group, and attaching brings coincident ends back onto one vector and destroys those left without
 * a link. Removal goes through a single routine that releases the curve, clears the ends, unchains
 * the link and then destroys it.
 */
#include "Laybook/pattern/links/Liens_Groupe.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/LegacyExceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/groups/Groupe_Liens.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_p.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

#include <vector>

using namespace Liens;

namespace {

// The order of the ends does not matter and curved links count too. Vectors are compared by
// address, so two distinct vectors at the same place do not match.
bool joint(Lien_Objet const* lien, t_Point_KIV const* va, t_Point_KIV const* vb)
{
    return (lien->V1 == va && lien->V2 == vb) || (lien->V1 == vb && lien->V2 == va);
}

bool lienAPourExtremite(Lien_Objet const* lien, t_Point_KIV const* vecteur)
{
    return lien->V1 == vecteur || lien->V2 == vecteur;
}

// With standards set, only links of type 0 are redirected. Each link has one end replaced at most
// per call, so a link with both ends on ancien still holds it afterwards. The walk moves the
// group's cursor.
void remplacerDansLiens(Groupe_Objet* groupe, t_Point_KIV* ancien, t_Point_KIV* nouveau, bool standards)
{
    KIV_ASSERT(groupe != nullptr && ancien != nullptr && nouveau != nullptr);
    if (ancien == nouveau)
        return;
    for (Lien_Objet* lien = G_Premier_Lien(groupe); !G_Fin_Lien(groupe); lien = G_Lien_Suivant(groupe)) {
        if (!standards || lien->Type == 0)
            L_Remplacer_Vecteur(lien, ancien, nouveau);
    }
}

// Attaching one link to v: only a free vector of the group lying on v
// moves, and it goes once no link holds it any more. v itself is never destroyed.
void attacherLien(Groupe_Objet* groupe, Lien_Objet* lien, t_Point_KIV* vecteur)
{
    t_Point_KIV* extremite = nullptr;
    if (!L_Vecteur_Est_Sur_Extremite_De_Ce_Lien(lien, vecteur, &extremite))
        return;
    // An end that already is the vector needs no change, and an end that is not a vector of the
    // group itself must stay where it is.
    if (extremite == vecteur || !G_Est_Vecteur_Groupe(groupe, extremite))
        return;
    L_Remplacer_Vecteur(lien, extremite, vecteur);
    // Other links may still share the old end. If two links end at w, the first one attached
    // leaves w in place because the second still holds it; attaching the second then removes and
    // destroys w. Links of all types are counted here, even when only standard ones are being
    // attached.
    if (!G_Est_Dans_Un_Lien(groupe, extremite)) {
        G_Retirer_Un_Vecteur_Groupe(groupe, extremite);
        Detruire_Vecteur_Objet(&extremite);
    }
}

} // namespace

short Gr_Nb_De_Liens_Du_Groupe(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    short nombre = 0;
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien))
        ++nombre;
    return nombre;
}

// Moves the cursor one link on and returns its new position. Past the last link the cursor is null
// and stays null on further calls.
Lien_Objet* G_Lien_Suivant(Groupe_Objet const* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // The cursor is walking state, not part of the group's value.
    Groupe_Objet* g = const_cast<Groupe_Objet*>(groupe);
    if (g->Lien_Courant != nullptr)
        g->Lien_Courant = g->Lien_Courant->Lien_Suivant;
    return g->Lien_Courant;
}

// Looks ahead without moving the cursor. Null means either that the cursor is off the chain or
// that it stands on the last link.
Lien_Objet* G_Voir_Lien_Suivant(Groupe_Objet* groupe, short* code)
{
    KIV_ASSERT(code != nullptr);
    *code = 0;
    KIV_ASSERT(groupe != nullptr);
    return groupe->Lien_Courant != nullptr ? groupe->Lien_Courant->Lien_Suivant : nullptr;
}

// Positions count from 1, as in Gr_Avoir_Lien_i, and -1 means the link is not in this group's
// chain.
short Gr_Avoir_Index_Lien(Groupe_Objet const* groupe, Lien_Objet const* lien)
{
    KIV_ASSERT(lien != nullptr);
    KIV_ASSERT(groupe != nullptr);
    short index = 0;
    t_Iter_Lien iter(groupe);
    Lien_Objet* courant = nullptr;
    while (iter.Suivant(courant)) {
        ++index;
        if (courant == lien)
            return index;
    }
    return -1;
}

// The first link is 1, so i = 3 follows Lien_Suivant twice. An index below 1 or beyond the end of
// the chain gives null, which the two callers below turn into different failures.
Lien_Objet* Gr_Avoir_Lien_i_Aux(Groupe_Objet const* groupe, short i)
{
    KIV_ASSERT(groupe != nullptr);
    if (i < 1)
        return nullptr;
    Lien_Objet* lien = groupe->Premier_Lien;
    for (short k = 1; k < i && lien != nullptr; ++k)
        lien = lien->Lien_Suivant;
    return lien;
}

Lien_Objet* Gr_Avoir_Lien_i(Groupe_Objet const* groupe, short i)
{
    Lien_Objet* lien = Gr_Avoir_Lien_i_Aux(groupe, i);
    KIV_ASSERT(lien != nullptr);
    return lien;
}

// An index outside the chain is thrown as a semantic input error, where Gr_Avoir_Lien_i asserts.
Lien_Objet* Gr_Avoir_Lien_i_Lecture(Groupe_Objet const* groupe, short i)
{
    Lien_Objet* lien = Gr_Avoir_Lien_i_Aux(groupe, i);
    if (lien == nullptr)
        throw t_Exception_IO_Semantique(0);
    return lien;
}

bool G_Est_Dans_Un_Lien(Groupe_Objet const* groupe, t_Point_KIV* vecteur)
{
    Lien_Objet* lien = nullptr;
    return G_Est_Dans_Et_Quel_Lien(groupe, vecteur, &lien);
}

// Counts links, not ends: a link with both ends on the vector adds one.
short G_Est_Dans_Combien_Liens(Groupe_Objet const* groupe, t_Point_KIV const* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    short nombre = 0;
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien)) {
        if (lienAPourExtremite(lien, vecteur))
            ++nombre;
    }
    return nombre;
}

// Appends to the list without emptying it first; the result is the number of links added by this
// call.
short G_Est_Dans_Et_Quels_Liens(Groupe_Objet const* groupe, t_Point_KIV const* vecteur, t_NIntListe<Lien_Objet*>* liens)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && liens != nullptr);
    short nombre = 0;
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien)) {
        if (lienAPourExtremite(lien, vecteur)) {
            liens->Ajouter_Fin(lien);
            ++nombre;
        }
    }
    return nombre;
}

bool G_Est_Dans_Et_Quel_Lien(Groupe_Objet const* groupe, t_Point_KIV* vecteur, Lien_Objet** trouve)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && trouve != nullptr);
    *trouve = nullptr;
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien)) {
        if (lienAPourExtremite(lien, vecteur)) {
            *trouve = lien;
            return true;
        }
    }
    return false;
}

// The type is the caller's choice, 0 for standard links. On success the cursor stays on the link
// found; on failure it has run off the chain.
bool G_Est_Dans_Un_Lien_Standard(Groupe_Objet* groupe, t_Point_KIV const* vecteur, short type, Lien_Objet** trouve)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    *trouve = nullptr;
    for (Lien_Objet* lien = G_Premier_Lien(groupe); !G_Fin_Lien(groupe); lien = G_Lien_Suivant(groupe)) {
        if (lien->Type == type && lienAPourExtremite(lien, vecteur)) {
            *trouve = lien;
            return true;
        }
    }
    return false;
}

bool G_Sont_Lies(Groupe_Objet const* groupe, t_Point_KIV* va, t_Point_KIV* vb, t_NIntListe<Lien_Objet*>* liens)
{
    KIV_ASSERT(groupe != nullptr && va != nullptr && vb != nullptr && liens != nullptr);
    bool trouve = false;
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien)) {
        if (joint(lien, va, vb)) {
            liens->Ajouter_Fin(lien);
            trouve = true;
        }
    }
    return trouve;
}

// Gives the first matching link in chain order and leaves the group's cursor on it, unlike the
// list form above, which collects them all.
bool G_Sont_Lies(Groupe_Objet const* groupe, t_Point_KIV* va, t_Point_KIV* vb, Lien_Objet** trouve)
{
    KIV_ASSERT(groupe != nullptr && va != nullptr && vb != nullptr);
    *trouve = nullptr;
    for (Lien_Objet* lien = G_Premier_Lien(groupe); !G_Fin_Lien(groupe); lien = G_Lien_Suivant(groupe)) {
        if (joint(lien, va, vb)) {
            *trouve = lien;
            return true;
        }
    }
    return false;
}

// Two vectors can be joined by several links, so all of them are gathered first and the curved
// ones are then left out.
bool G_Sont_Lies_Droit(Groupe_Objet const* groupe, t_Point_KIV* va, t_Point_KIV* vb, t_NIntListe<Lien_Objet*>* liens)
{
    KIV_ASSERT(liens != nullptr);
    t_NIntListe<Lien_Objet*> lies;
    G_Sont_Lies(groupe, va, vb, &lies);
    bool trouve = false;
    for (t_Elem<Lien_Objet*>* e = lies.Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (e->Valeur->Courbe == nullptr) {
            liens->Ajouter_Fin(e->Valeur);
            trouve = true;
        }
    }
    return trouve;
}

// Answers only when the choice is unambiguous. With links a and b on the vector, asking from a
// gives b; with a third link c there, the result is null, just as when a is alone.
Lien_Objet* G_Autre_Lien(Groupe_Objet const* groupe, Lien_Objet* lien, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    Lien_Objet* candidat = nullptr;
    for (Lien_Objet* l = G_Premier_Lien(groupe); !G_Fin_Lien(groupe); l = G_Lien_Suivant(groupe)) {
        if (l == lien || !lienAPourExtremite(l, vecteur))
            continue;
        if (candidat != nullptr) {
            G_Lien_Suivant(groupe);
            return nullptr;
        }
        candidat = l;
    }
    return candidat;
}

// True when exactly two links of the group hold the vector and both are straight. The two outputs
// may be filled even when the result is false, so they mean something only on true.
bool G_Est_Au_Centre_De_2_Liens(Groupe_Objet* groupe, t_Point_KIV* vecteur, Lien_Objet** premier, Lien_Objet** second)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    *premier = nullptr;
    *second = nullptr;
    if (!G_Est_Vecteur_Groupe(groupe, vecteur) || groupe->Premier_Lien == nullptr)
        return false;
    int compte = 0;
    for (Lien_Objet* lien = G_Premier_Lien(groupe); !G_Fin_Lien(groupe); lien = G_Lien_Suivant(groupe)) {
        if (lienAPourExtremite(lien, vecteur)) {
            ++compte;
            if (compte == 1)
                *premier = lien;
            else if (compte == 2)
                *second = lien;
            // Forcing the count to 3 rejects the vector at once, even if the curved link is the
            // first one met.
            if (lien->Courbe != nullptr)
                compte = 3;
        }
        if (compte > 2) {
            G_Lien_Suivant(groupe);
            return false;
        }
    }
    return compte == 2;
}

// Compares by value with Egal_Vecteur, not by address, so the end returned may be a different
// object from the vector given, or that very vector. V1 wins when both ends match.
bool L_Vecteur_Est_Sur_Extremite_De_Ce_Lien(Lien_Objet* lien, t_Point_KIV* vecteur, t_Point_KIV** extremite)
{
    KIV_ASSERT(lien != nullptr && vecteur != nullptr);
    *extremite = nullptr;
    if (lien->V1 != nullptr && Egal_Vecteur(*lien->V1, *vecteur))
        *extremite = lien->V1;
    else if (lien->V2 != nullptr && Egal_Vecteur(*lien->V2, *vecteur))
        *extremite = lien->V2;
    return *extremite != nullptr;
}

void Gr_Remplacer_Vecteur_Dans_Liens(Groupe_Objet* groupe, t_Point_KIV* ancien, t_Point_KIV* nouveau)
{
    remplacerDansLiens(groupe, ancien, nouveau, false);
}

void Gr_Remplacer_Vecteur_Dans_Liens_Standards(Groupe_Objet* groupe, t_Point_KIV* ancien, t_Point_KIV* nouveau)
{
    remplacerDansLiens(groupe, ancien, nouveau, true);
}

// The vector stays in the group and its links move to a copy. One pass is enough for ordinary
// links; a link with both ends on the vector needs two, since each pass replaces one end: V1 goes
// to a first copy, then V2 to a second.
void G_Detacher_Tous_Les_Liens_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    if (estPointDeCourbe(vecteur))
        return;
    // The copy keeps v's identifier: the mirror building that detaches and attaches
    // back names the vector by it.
    while (G_Est_Dans_Un_Lien(groupe, vecteur)) {
        t_Point_KIV* copie = new t_Point_KIV(vecteur, 1);
        // The copy must belong to the group, because a link's ends are saved by their location
        // there and a vector found nowhere is written as four zeros.
        G_Ajouter_Un_Vecteur_Groupe(groupe, copie);
        Gr_Remplacer_Vecteur_Dans_Liens(groupe, vecteur, copie);
    }
}

// All type 0 links on the vector move together to one shared copy; links of other types keep the
// original.
void G_Detacher_Tous_Les_Liens_Standards_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    if (estPointDeCourbe(vecteur))
        return;
    Lien_Objet* lien = nullptr;
    if (G_Est_Dans_Un_Lien_Standard(groupe, vecteur, 0, &lien)) {
        t_Point_KIV* copie = Copie_Le_Vecteur(vecteur);
        G_Ajouter_Un_Vecteur_Groupe(groupe, copie);
        Gr_Remplacer_Vecteur_Dans_Liens_Standards(groupe, vecteur, copie);
    }
    // The search and the replacement both moved the cursor, so it is cleared and no later step
    // continues from a leftover position.
    groupe->Lien_Courant = nullptr;
}

void G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur, e_Attacher_Liens)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien))
        attacherLien(groupe, lien, vecteur);
}

void G_Attacher_Tous_Les_Liens_Standards_Sur_Un_Vecteur(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    for (Lien_Objet* lien = G_Premier_Lien(groupe); !G_Fin_Lien(groupe); lien = G_Lien_Suivant(groupe)) {
        if (lien->Type == 0)
            attacherLien(groupe, lien, vecteur);
        short code = 0;
        // Attaching may move the group's cursor, so it is put back on the current link before the
        // loop advances. A non-zero code means the link is no longer in the chain.
        G_Ajuster_Lien_Courant(groupe, lien, &code);
        if (code != 0) {
            KIV_FAIL("Unexpected error:fail to adjust the existing contact group.");
        }
    }
}

// Both bounds keep their links. On a contour a, b, c, d, going from a to d detaches b and c only.
// Detaching leaves each vector in place, so its neighbour can still be asked for afterwards.
void G_Detacher_Liens_Contour_Entre(Groupe_Objet* groupe, t_Point_KIV const* va, t_Point_KIV const* vb)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(va != nullptr && vb != nullptr);
    // Each vector is detached as the walk reaches it: when vb is not met, the error
    // comes once the whole contour has been detached.
    t_Point_KIV* v = G_Vecteur_Voisin_Contour(va, true);
    while (v != vb) {
        if (v == va)
            KIV_THROW(KivSystem::FatalError(std::string("Cannot delete")));
        G_Detacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, v);
        v = G_Vecteur_Voisin_Contour(v, true);
    }
}

// Destroys the run of links leading from va to vb, starting with the given one, and lists the
// vectors between them without destroying them. For va-p-q-vb, three links go and internes
// receives p and q. The caller's pointer to the first link is invalid afterwards. Each
// intermediate vector must lead to exactly one other link; a dead end or a fork fails the
// assertion, after the links before it are already gone.
void L_Tout_Retirer_Liens_Entre_2(Groupe_Objet* groupe, Lien_Objet* lien, t_Point_KIV* va, t_Point_KIV* vb,
                                  t_NIntListe<t_Point_KIV*>* internes)
{
    KIV_ASSERT(groupe != nullptr && lien != nullptr && va != nullptr && vb != nullptr && internes != nullptr);
    t_Point_KIV* x = L_Autre_Vecteur_Lien(lien, va);
    Lien_Objet* courant = lien;
    while (x != vb) {
        KIV_ASSERT(x != nullptr);
        if (x != va)
            internes->Ajouter_Fin(x);
        // The next link is looked up before the current one is destroyed, since the search
        // excludes the current link by its address.
        Lien_Objet* suivant = G_Autre_Lien(groupe, courant, x);
        Retirer_Et_Detruire_Lien(groupe, &courant);
        KIV_ASSERT(suivant != nullptr);
        courant = suivant;
        x = L_Autre_Vecteur_Lien(courant, x);
    }
    // The link that reaches vb is still standing here; it is the only one removed when the given
    // link joins va and vb directly.
    Retirer_Et_Detruire_Lien(groupe, &courant);
}

// Keeps the earliest link of each set of equals. The chain is copied to a vector first because
// destroying links during a walk would cut the path to the next one.
void Retirer_Liens_Identiques(Groupe_Objet* groupe)
{
    std::vector<Lien_Objet*> liens;
    for (Lien_Objet* lien = G_Premier_Lien(groupe); !G_Fin_Lien(groupe); lien = G_Lien_Suivant(groupe))
        liens.push_back(lien);
    // Written as i + 1 < size because size() - 1 would wrap around for an empty group.
    for (std::size_t i = 0; i + 1 < liens.size(); ++i) {
        if (liens[i] == nullptr)
            continue;
        for (std::size_t k = i + 1; k < liens.size(); ++k) {
            // Destroyed links are recognised by a null entry, so this relies on Detruire_Lien
            // clearing the pointer it receives.
            if (liens[k] != nullptr && Egal_Lien(liens[i], liens[k]))
                Retirer_Et_Detruire_Lien(groupe, &liens[k]);
        }
    }
}

void Retirer_Et_Detruire_Lien(Groupe_Objet* groupe, Lien_Objet** lien)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(lien != nullptr && *lien != nullptr);
    KIV_ASSERT(groupe->Premier_Lien != nullptr);
    // A link the group does not hold is refused before its curve and ends are touched.
    if (Gr_Avoir_Index_Lien(groupe, *lien) <= 0)
        KIV_FAIL("Remove link fail.");
    // The destructor does not release the curve, so it goes first, along with its inner points.
    // The end vectors are only let go, never destroyed, and the link leaves the chain before it is
    // freed so that no neighbour points to it.
    Retire_Et_Detruit_Courbe_De_Lien(*lien);
    L_Set_V1_V2(*lien, nullptr, nullptr);
    G_Retirer_Un_Lien(groupe, *lien);
    Detruire_Lien(lien);
}
