/*
 * Answers questions about contour darts and converts them to their external state. Most queries
 * are layered: a group query goes through the outlines, an outline query through its darts, and a
 * test on one dart decides; the first match stops the search and fills the output parameters.
 * Tests on one dart compare the vector with a table of coded slots or walk the contour from
 * V_Autre to V_Ferme in the direction of the cap. The link functions rebuild the dart from the
 * group's links instead, and those using the group's own link cursor move it, so they must not be
 * called inside a caller's loop on that cursor.
 */
#include "Laybook/pattern/darts/Pince_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pinces_p.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <array>
#include <initializer_list>
#include <unordered_set>
#include <utility>
#include <vector>

using namespace Pinces;

namespace {

// Every dart built by its constructors has a cap; a dart without one is refused.
t_Capucin& capucinDe(t_Pince_Contour const* pince)
{
    // Callers rely on this check and pass their dart on without testing it first, so null is
    // refused here for all of them.
    KIV_ASSERT(pince != nullptr && pince->Capucin != nullptr);
    return *pince->Capucin;
}

// The vectors of codes 1 to 13 at [code - 1], empty where the dart has none.
std::array<t_Point_KIV*, 13> vecteursParCode(t_Pince_Contour const* pince)
{
    // The codes are 1 pivot, 2 V_Ferme, 3 V_Autre, 4 and 5 the two fold points, 6 to 12 the
    // punches and 13 the cap vector. Queries hand these numbers back to their callers, so the
    // order of the slots must not change.
    t_Capucin const& capucin = capucinDe(pince);
    std::array<t_Point_KIV*, 13> vecteurs{pince->V_Pivot, capucin.V_Ferme, capucin.V_Autre, pince->V_Pli_Ferme,
                                          pince->V_Pli_Autre};
    // Poincons[0] lands at index 5, which is code 6, and Poincons[6] at index 11, which is code
    // 12.
    for (int k = 0; k < 7; ++k)
        vecteurs[std::size_t(5 + k)] = pince->Poincons[k];
    vecteurs[12] = capucin.V_Capucin;
    return vecteurs;
}

bool estLienDePince(Lien_Objet const* lien)
{
    // Both types count, so the link lookups work alike for a dart on the contour and for one taken
    // into a seam.
    short const type = L_Get_Type(lien);
    return type == k_Lien_Pince || type == k_Lien_Pince_Dans_Couture;
}

// A walk along a contour from a vector that must meet its target within one turn.
// Vectors named by file references may lie off the contour (in a group's open chain
// of free vectors, or on a broken ring), so the walk ends with "Unexpected error."
// at a missing link, when it would go on past its start, or after more steps than
// a contour can hold, instead of running for ever. The start itself is handed out
// once more at the end of the turn, for targets that are the start.
class t_Marche_Contour
{
public:
    t_Marche_Contour(t_Point_KIV const* depart, bool sens) : Depart(depart), Courant(depart), Sens(sens)
    {
        KIV_ASSERT(depart != nullptr);
    }

    // The neighbour, curve points included.
    t_Point_KIV* Pas()
    {
        // Before the first step the walk also stands on its start, hence the test on Pas_Faits. A
        // step that comes back to the start is still returned; it is the next call that fails.
        if (Pas_Faits > 0 && Courant == Depart)
            KIV_FAIL("Unexpected error.");
        t_Point_KIV* const voisin = Sens ? Courant->Vecteur_Suivant : Courant->Vecteur_Precedent;
        // The counter moves only when there is a neighbour to go to, so exactly
        // k_Max_Vecteurs_Contour steps are granted and the one after them fails.
        if (voisin == nullptr || ++Pas_Faits > k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        Courant = voisin;
        return voisin;
    }

    // The next vector that is not a curve point.
    t_Point_KIV* Pas_Dur()
    {
        // Skipped curve points go through Pas as well, so they count towards the limit and a ring
        // made of curve points alone still ends.
        t_Point_KIV* v = Pas();
        while (v->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe)
            v = Pas();
        return v;
    }

private:
    t_Point_KIV const* Depart;
    t_Point_KIV const* Courant;
    bool Sens;
    int Pas_Faits = 0;
};

// The outlines of a group in order, up to the first the test accepts.
template <class Test>
bool unGabarit(Groupe_Objet const* groupe, Test&& test)
{
    // The result tells whether a test stopped the search. A test that returns false for each
    // outline turns this into a plain visit of all of them, which the change of state below makes
    // use of.
    t_Iter_Gabarit iter(groupe);
    Gabarit_Objet* gabarit = nullptr;
    while (iter.Suivant(gabarit)) {
        if (test(gabarit))
            return true;
    }
    return false;
}

// The darts of an outline in list order, up to the first the test accepts; with
// `hors_couture`, darts that lie in a seam are passed over.
template <class Test>
t_Pince_Contour* unePince(Gabarit_Objet const* gabarit, bool hors_couture, Test&& test)
{
    t_Iter_Pince_Contour iter(gabarit);
    t_Pince_Contour* pince = nullptr;
    while (iter.Suivant(pince)) {
        // A dart passed over here never reaches the test, so the test's side effects, such as
        // writing a code, do not happen for it.
        if (hors_couture && PIC_Gab_Est_Dans_Couture(pince, gabarit))
            continue;
        if (test(pince))
            return pince;
    }
    return nullptr;
}

// Linear search by address: two distinct curve objects of the same shape count as different.
bool estDansListe(t_NIntListe<Courbe_Objet*> const& liste, Courbe_Objet const* courbe)
{
    for (t_Elem<Courbe_Objet*>* cellule = liste.Get_Premier_Elem(); cellule != nullptr;
         cellule = liste.Get_Suivant(cellule)) {
        if (cellule->Valeur == courbe)
            return true;
    }
    return false;
}

// A missing end matches nothing; otherwise two links that each lack an end would pass for
// neighbours.
bool partagentUneExtremite(Lien_Objet const* a, Lien_Objet const* b)
{
    for (t_Point_KIV const* v : {L_Get_V1(a), L_Get_V2(a)}) {
        if (v != nullptr && (v == L_Get_V1(b) || v == L_Get_V2(b)))
            return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------
// Direction, seam and selection.

bool PIC_Get_Sens_Contour(t_Pince_Contour const* pince, short depart)
{
    // For a start other than 2, the contour is walked forward from the pivot, and the answer is
    // true when V_Ferme is met before V_Autre. With the forward order pivot, x, V_Ferme, V_Autre
    // the result is true; with V_Autre ahead of V_Ferme it is false.
    t_Capucin const& capucin = capucinDe(pince);
    // From the cap vector this is the direction of the cap itself.
    if (depart == 2)
        return capucin.Get_Sens_Contour();
    // This false cannot be told from a real backward direction, so a caller that depends on the
    // direction has to make sure of the pivot itself.
    if (pince->V_Pivot == nullptr)
        return false;
    return Contour_Premier_Vecteur_Tel_Que(
               pince->V_Pivot, true, [&](t_Point_KIV const* v) { return v == capucin.V_Ferme || v == capucin.V_Autre; })
        == capucin.V_Ferme;
}

// The cap vector decides for the whole dart: the dart lies in a seam when that vector is internal
// to the outline. Without a cap vector the dart is taken to be outside any seam.
bool PIC_Gab_Est_Dans_Couture(t_Pince_Contour const* pince, Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Point_KIV const* const capucin = capucinDe(pince).V_Capucin;
    return capucin != nullptr && gabarit->Est_Vecteur_Interne(capucin);
}

bool PIC_Get_Selection(t_Pince_Contour* pince)
{
    // All thirteen codes take part, punches and cap vector included. Empty slots are passed over,
    // so one unselected vector is enough for false and a dart holding no vector gives true.
    for (t_Point_KIV const* v : vecteursParCode(pince)) {
        if (v != nullptr && !Get_Selection_Vecteur(v))
            return false;
    }
    return true;
}

bool PIC_Get_Selection_Vecteurs_Du_Capucin(Gabarit_Objet* gabarit, t_Pince_Contour* pince)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Capucin const& capucin = capucinDe(pince);
    bool const sens = PIC_Get_Sens_Contour(pince, 2);
    KIV_ASSERT(capucin.V_Autre != nullptr);
    // V_Autre is settled before the walk, so an unselected one answers without going along the
    // contour.
    if (!Get_Selection_Vecteur(capucin.V_Autre))
        return false;
    // Over hard vectors up to the first one unselected, or to the closing vector.
    return Get_Selection_Vecteur(Contour_Premier_Vecteur_Tel_Que(capucin.V_Autre, sens, [&](t_Point_KIV const* v) {
        // The vector where the walk stops gives the answer by its own selection: an unselected
        // vector on the way yields false, and V_Ferme yields true only if it is selected too. The
        // second condition is what ends the walk when everything is selected.
        return v->Type_Vecteur != t_Point_Caract::k_Type_Point_De_Courbe
            && (!Get_Selection_Vecteur(v) || v == capucin.V_Ferme);
    }));
}

// ---------------------------------------------------------------------------------
// Which dart holds a vector.

bool PIC_Est_Dans_Cette_Pince(t_Pince_Contour const* pince, t_Point_KIV const* vecteur, short* code)
{
    // Compares the vector with the dart's named slots, without walking the contour. On failure the
    // code is left at 0, which names no slot.
    KIV_ASSERT(vecteur != nullptr && code != nullptr);
    std::array<t_Point_KIV*, 13> const vecteurs = vecteursParCode(pince);
    *code = 0;
    // Punches, codes 6 to 12, are left out because PIC_Est_Poincon_Dans_Cette_Pince answers for
    // them. A vector held in two slots gets the lower code.
    for (short c : {1, 2, 3, 4, 5, 13}) {
        if (vecteurs[std::size_t(c - 1)] == vecteur) {
            *code = c;
            return true;
        }
    }
    return false;
}

bool PIC_Gab_Est_Dans_Quelle_Pince(Gabarit_Objet const* gabarit, t_Point_KIV const* vecteur, t_Pince_Contour** pince,
                                   short* code)
{
    // Darts in a seam are searched too. The test on one dart resets the code each time, so after a
    // miss the caller gets a null dart and code 0.
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && pince != nullptr && code != nullptr);
    *code = 0;
    *pince = unePince(gabarit, false, [&](t_Pince_Contour* p) { return PIC_Est_Dans_Cette_Pince(p, vecteur, code); });
    return *pince != nullptr;
}

bool PIC_Gab_Est_Dans_Une_Pince(Gabarit_Objet* gabarit, t_Point_KIV const* vecteur)
{
    t_Pince_Contour* pince = nullptr;
    short code = 0;
    // The dart and its code are found as usual and dropped; callers that need them use
    // PIC_Gab_Est_Dans_Quelle_Pince directly.
    return PIC_Gab_Est_Dans_Quelle_Pince(gabarit, vecteur, &pince, &code);
}

bool PIC_Est_Dans_Quelle_Pince(Groupe_Objet const* groupe, t_Point_KIV const* vecteur, t_Pince_Contour** pince,
                               short* code)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && pince != nullptr && code != nullptr);
    // The outputs are written by the query on one outline. For a group without outlines they keep
    // the values the caller gave them, so the returned value has to be read first.
    return unGabarit(
        groupe, [&](Gabarit_Objet* gabarit) { return PIC_Gab_Est_Dans_Quelle_Pince(gabarit, vecteur, pince, code); });
}

bool PIC_Est_Poincon_Dans_Cette_Pince(t_Pince_Contour* pince, t_Point_KIV* vecteur, short* code)
{
    KIV_ASSERT(vecteur != nullptr && code != nullptr);
    std::array<t_Point_KIV*, 13> const vecteurs = vecteursParCode(pince);
    *code = 0;
    // The counterpart of PIC_Est_Dans_Cette_Pince for the punch slots, with the same numbering:
    // the punch in Poincons[2] comes back as code 8.
    for (short c = 6; c <= 12; ++c) {
        if (vecteurs[std::size_t(c - 1)] == vecteur) {
            *code = c;
            return true;
        }
    }
    return false;
}

bool PIC_Est_Poincon_Dans_Quelle_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Contour** pince, short* code)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && pince != nullptr && code != nullptr);
    // Each outline starts again from code 0 and its own result for the dart, so nothing found or
    // cleared on an earlier outline leaks into the next. Darts in a seam are included.
    return unGabarit(groupe, [&](Gabarit_Objet* gabarit) {
        *code = 0;
        *pince = unePince(gabarit, false,
                          [&](t_Pince_Contour* p) { return PIC_Est_Poincon_Dans_Cette_Pince(p, vecteur, code); });
        return *pince != nullptr;
    });
}

bool PIC_Est_Inter_Dans_Cette_Pince(t_Pince_Contour* pince, t_Point_KIV* vecteur)
{
    KIV_ASSERT(vecteur != nullptr);
    t_Capucin const& capucin = capucinDe(pince);
    // The seam test runs against the cap's own outline, which therefore must be set:
    // PIC_Gab_Est_Dans_Couture refuses a null one.
    if (PIC_Gab_Est_Dans_Couture(pince, capucin.Gabarit))
        return false;
    bool const sens = PIC_Get_Sens_Contour(pince, 2);
    // The walk stops at the vector or at V_Ferme, whichever comes first. Reaching V_Ferme first
    // means the vector is not strictly inside the stretch. Curve points are accepted here, unlike
    // in PIC_Est_Vecteur_Du_Capucin.
    if (Contour_Premier_Vecteur_Tel_Que(capucin.V_Autre, sens,
                                        [&](t_Point_KIV const* v) { return v == capucin.V_Ferme || v == vecteur; })
        == capucin.V_Ferme)
        return false;
    short code = 0;
    // A vector on the stretch may still be one of the dart's own, such as the cap vector with code
    // 13. Those are not intermediate, so a match in the named slots turns the answer to false.
    return !PIC_Est_Dans_Cette_Pince(pince, vecteur, &code);
}

bool PIC_Gab_Est_Inter_Dans_Quelle_Pince(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pince_Contour** pince)
{
    // Seam darts are dropped against the outline passed in, before the test on one dart repeats
    // the check against the cap's own outline.
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && pince != nullptr);
    *pince = unePince(gabarit, true, [&](t_Pince_Contour* p) { return PIC_Est_Inter_Dans_Cette_Pince(p, vecteur); });
    return *pince != nullptr;
}

bool PIC_Gr_Est_Intermediaire_Dans_Quelle_Pince(Groupe_Objet* groupe, t_Point_KIV* vecteur, t_Pince_Contour** pince)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && pince != nullptr);
    // As in the other group queries, the dart is written once per outline visited and ends up null
    // when none of them matches.
    return unGabarit(
        groupe, [&](Gabarit_Objet* gabarit) { return PIC_Gab_Est_Inter_Dans_Quelle_Pince(gabarit, vecteur, pince); });
}

bool PIC_Est_Vecteur_Du_Capucin(t_Pince_Contour* pince, t_Point_KIV* vecteur)
{
    KIV_ASSERT(vecteur != nullptr);
    t_Capucin const& capucin = capucinDe(pince);
    // The two ends bound the stretch and do not belong to it. Ruling out V_Ferme here also keeps
    // the comparison below from accepting it as a vector found on the way.
    if (vecteur == capucin.V_Ferme || vecteur == capucin.V_Autre)
        return false;
    bool const sens = PIC_Get_Sens_Contour(pince, 2);
    // Hard vectors only: the curves of the stretch are asked for by the curve query.
    return Contour_Premier_Vecteur_Tel_Que(capucin.V_Autre, sens,
                                           [&](t_Point_KIV const* v) {
                                               // A curve point can never satisfy this condition, so
                                               // asking about one carries the walk on to V_Ferme
                                               // and gives false. The cap vector is not excluded as
                                               // it is in PIC_Est_Inter_Dans_Cette_Pince.
                                               return v->Type_Vecteur != t_Point_Caract::k_Type_Point_De_Courbe
                                                   && (v == vecteur || v == capucin.V_Ferme);
                                           })
        == vecteur;
}

bool PIC_Gab_Est_Vecteur_Du_Capucin(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pince_Contour** pince)
{
    // Darts lying in a seam are skipped here, because PIC_Est_Vecteur_Du_Capucin does not check
    // for them itself.
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && pince != nullptr);
    *pince = unePince(gabarit, true, [&](t_Pince_Contour* p) { return PIC_Est_Vecteur_Du_Capucin(p, vecteur); });
    return *pince != nullptr;
}

bool PIC_Est_Courbe_Dans_Cette_Pince(Gabarit_Objet* gabarit, t_Pince_Contour* pince, Courbe_Objet* courbe)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr);
    t_Capucin const& capucin = capucinDe(pince);
    bool const sens = PIC_Get_Sens_Contour(pince, 2);
    // The guarded walk makes the loop below end even if V_Ferme is not on the same contour: it
    // then fails after one turn instead of circling.
    t_Marche_Contour marche(capucin.V_Autre, sens);
    // Every vector is stepped on so that a curve's first inner point is met; once
    // its curve is known to be another, the rest of it is jumped.
    for (t_Point_KIV* v = capucin.V_Autre; v != capucin.V_Ferme;) {
        v = marche.Pas();
        if (v->Type_Vecteur == t_Point_Caract::k_Type_Point_De_Courbe) {
            // The carrier starts out null and the curve asked for is not null, so a point for
            // which no carrier is filled in cannot match by accident.
            Courbe_Objet* porteuse = nullptr;
            G_Est_Intermediaire_Dans_Courbe(gabarit, v, &porteuse);
            if (porteuse == courbe)
                return true;
            // For V_Autre, c1, c2, h, V_Ferme, where c1 and c2 belong to another curve, Pas hands
            // out c1 and this call passes c2 and lands on h. If it lands on V_Ferme, the loop
            // condition ends the search.
            v = marche.Pas_Dur();
        }
    }
    return false;
}

bool PIC_Est_Courbe_Dans_Quelle_Pince(Gabarit_Objet* gabarit, Courbe_Objet* courbe, t_Pince_Contour** pince,
                                      short* code)
{
    // The code is part of the signature but carries nothing for curves: it is 0 on success as well
    // as on failure.
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr && pince != nullptr && code != nullptr);
    *code = 0;
    *pince = unePince(gabarit, true,
                      [&](t_Pince_Contour* p) { return PIC_Est_Courbe_Dans_Cette_Pince(gabarit, p, courbe); });
    return *pince != nullptr;
}

// ---------------------------------------------------------------------------------
// Other vector tests.

bool PIC_Est_Vecteur_Interne(Groupe_Objet* groupe, t_Pince_Contour* pince, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && pince != nullptr && vecteur != nullptr);
    // A scratch list for this one question. The function below takes the address of a list
    // pointer, hence the local pointer; the links themselves stay the group's. If no link starts
    // at V_Ferme the list stays empty and the answer is false.
    t_Liste_VoidPtr liens;
    t_Liste_VoidPtr* chaine = &liens;
    PIC_Liste_Ordonnee_Des_Liens_Formant_La_Pince_Contour(groupe, pince, &chaine);
    for (t_Elem<void*>* cellule = liens.Get_Premier_Elem(); cellule != nullptr; cellule = liens.Get_Suivant(cellule)) {
        if (L_Est_Dans_Ce_Lien(static_cast<Lien_Objet*>(cellule->Valeur), vecteur))
            return true;
    }
    return false;
}

bool PIC_Gr_Est_Vecteur_Interne(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    return unGabarit(groupe, [vecteur](Gabarit_Objet* gabarit) {
        return unePince(gabarit, false,
                        [vecteur](t_Pince_Contour* p) {
                            // Narrower than PIC_Est_Vecteur_Interne: only the pivot and the two
                            // fold points count, and the links are not followed, so the group's
                            // link cursor does not move.
                            return vecteur == p->V_Pivot || vecteur == p->V_Pli_Ferme || vecteur == p->V_Pli_Autre;
                        })
            != nullptr;
    });
}

bool PIC_Gr_Autre_Que_Capucin_Est_Vecteur_Externe(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    // One vector per outline is compared, its Vecteur_Courant; no contour is walked.
    return unGabarit(groupe, [vecteur](Gabarit_Objet* gabarit) { return gabarit->Vecteur_Courant == vecteur; });
}

// ---------------------------------------------------------------------------------
// Contour of the cap.

void PIC_Avoir_Vecteurs_Contour(t_Pince_Contour* pince, t_NIntListe<t_Point_KIV*>* vecteurs)
{
    KIV_ASSERT(pince != nullptr && vecteurs != nullptr);
    // Unlike the queries that go through capucinDe, a dart without a cap is accepted here and
    // simply leaves the list as it came.
    if (pince->Capucin != nullptr)
        pince->Capucin->Get_Vecteurs_Contour(vecteurs);
}

void PIC_Avoir_Courbes_Contour(t_Pince_Contour* pince, t_NIntListe<Courbe_Objet*>* courbes)
{
    KIV_ASSERT(courbes != nullptr);
    t_Capucin& capucin = capucinDe(pince);
    Gabarit_Objet const* const gabarit = capucin.Gabarit;
    // Curves are looked up in the cap's outline, so without one there is nothing to search and the
    // list stays as it was.
    if (gabarit == nullptr)
        return;
    t_NIntListe<t_Point_KIV*> vecteurs;
    capucin.Get_Vecteurs_Contour(&vecteurs);
    for (t_Elem<t_Point_KIV*>* cellule = vecteurs.Get_Premier_Elem(); cellule != nullptr;
         cellule = vecteurs.Get_Suivant(cellule)) {
        Courbe_Objet* courbe = nullptr;
        // Several points of one curve lead to the same curve object: three inner points of a curve
        // add it once. The check covers the caller's list as a whole, so curves it already held
        // are not repeated either.
        if (G_Est_Intermediaire_Dans_Courbe(gabarit, cellule->Valeur, &courbe) && !estDansListe(*courbes, courbe))
            courbes->Ajouter_Fin(courbe);
    }
}

// ---------------------------------------------------------------------------------
// Links that form a dart. The lookups walk with the group's own link cursor and
// leave it where they stopped.

Lien_Objet* PIC_Gr_Avoir_Lien_Suivant(Groupe_Objet const* groupe, Lien_Objet* courant, t_Point_KIV const* vecteur,
                                      t_Point_KIV** autre_extremite)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr && autre_extremite != nullptr);
    *autre_extremite = nullptr;
    // Takes the first dart link in the group's order that touches the vector, whichever way round
    // the link is stored. Leaving out the current link is what makes a walk advance instead of
    // turning back; a null current link excludes nothing.
    for (Lien_Objet* lien = G_Premier_Lien(groupe); lien != nullptr; lien = G_Lien_Suivant(groupe)) {
        if (lien == courant || !estLienDePince(lien))
            continue;
        if (L_Get_V1(lien) == vecteur) {
            *autre_extremite = L_Get_V2(lien);
            return lien;
        }
        if (L_Get_V2(lien) == vecteur) {
            *autre_extremite = L_Get_V1(lien);
            return lien;
        }
    }
    // On failure the other end is null as well, as set at the start.
    return nullptr;
}

void PIC_Gr_Avoir_Les_2_Liens_Du_Pivot(t_Pince_Contour* pince, Groupe_Objet* groupe, Lien_Objet** premier,
                                       Lien_Objet** second)
{
    KIV_ASSERT(pince != nullptr && groupe != nullptr && premier != nullptr && second != nullptr);
    *premier = nullptr;
    *second = nullptr;
    // The two links come in the order of the group, so the first is not tied to the V_Ferme side
    // or to the V_Autre side. With a single link at the pivot, the second stays null.
    for (Lien_Objet* lien = G_Premier_Lien(groupe); lien != nullptr; lien = G_Lien_Suivant(groupe)) {
        if (!estLienDePince(lien) || !L_Est_Dans_Ce_Lien(lien, pince->V_Pivot))
            continue;
        if (*premier == nullptr) {
            *premier = lien;
        } else {
            *second = lien;
            return;
        }
    }
}

void PIC_Liste_Ordonnee_Des_Liens_Formant_La_Pince_Contour(Groupe_Objet* groupe, t_Pince_Contour* pince,
                                                           t_Liste_VoidPtr** liens)
{
    KIV_ASSERT(groupe != nullptr && liens != nullptr && *liens != nullptr);
    t_Capucin const& capucin = capucinDe(pince);
    t_Point_KIV* extremite = nullptr;
    // The walk starts at V_Ferme and goes from link to link by the end they share, until it
    // reaches V_Autre, comes back to V_Ferme or finds no further link.
    Lien_Objet* lien = PIC_Gr_Avoir_Lien_Suivant(groupe, nullptr, capucin.V_Ferme, &extremite);
    if (lien == nullptr)
        return;
    // Links that ring back on each other would hand the walk round for ever: no sound
    // chain holds more links than the group.
    int const borne = Gr_Nb_De_Liens_Du_Groupe(groupe);
    std::vector<Lien_Objet*> chaine{lien};
    for (;;) {
        t_Point_KIV* suivante = nullptr;
        lien = PIC_Gr_Avoir_Lien_Suivant(groupe, lien, extremite, &suivante);
        if (lien == nullptr)
            break;
        // Tested before the link is added: in a group of three links a fourth one fails.
        if (int(chaine.size()) >= borne)
            KIV_FAIL("Unexpected error.");
        chaine.push_back(lien);
        extremite = suivante;
        if (extremite == capucin.V_Autre || extremite == capucin.V_Ferme)
            break;
    }
    // Each link goes to the front, which reverses the walk: with L1 from V_Ferme to the pivot and
    // L2 from the pivot to V_Autre, the list reads L2, L1. Filling it only now means that a failed
    // walk adds nothing to the caller's list.
    for (Lien_Objet* l : chaine)
        (*liens)->Ajouter_Debut(l);
}

void t_Pince_Contour::Avoir_Tous_Vecteurs_Pince(Groupe_Objet* groupe, t_NIntListe<t_Point_KIV*>* vecteurs)
{
    KIV_ASSERT(groupe != nullptr && vecteurs != nullptr);
    // The list receives the pivot, then the vectors of each leg from the pivot outwards, then the
    // punches, then the copies that exist. It is gathered aside, so a failure on the way leaves
    // the caller's list unchanged.
    std::vector<t_Point_KIV*> tous{V_Pivot};
    Lien_Objet* jambes[2] = {nullptr, nullptr};
    PIC_Gr_Avoir_Les_2_Liens_Du_Pivot(this, groupe, &jambes[0], &jambes[1]);
    int const borne = Gr_Nb_De_Liens_Du_Groupe(groupe);
    for (Lien_Objet* lien : jambes) {
        if (lien == nullptr)
            continue;
        t_Point_KIV* v = L_Autre_Vecteur_Lien(lien, V_Pivot);
        for (int n = 0; lien != nullptr; ++n) {
            // The limit applies to each leg on its own: a leg may use as many links as the group
            // has, and one more means that the links form a ring.
            if (n >= borne)
                KIV_FAIL("Unexpected error.");
            // The control vector of a curved link comes before the link's far end.
            if (L_Est_Lien_Courbe(lien))
                tous.push_back(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(lien)));
            tous.push_back(v);
            // The vector searched for is passed by value and the same variable receives the far
            // end, so the reset inside the lookup does not disturb the search. The leg ends where
            // no other dart link touches its last vector, not at a particular vector.
            lien = PIC_Gr_Avoir_Lien_Suivant(groupe, lien, v, &v);
        }
    }
    for (t_Point_KIV* poincon : Poincons) {
        if (poincon != nullptr)
            tous.push_back(poincon);
    }
    for (t_Point_KIV* copie : {V_Copie_Pivot, V_Copie_Ferme, V_Copie_Autre}) {
        if (copie != nullptr)
            tous.push_back(copie);
    }
    for (t_Point_KIV* v : tous)
        vecteurs->Ajouter_Fin(v);
}

void PIC_Obtenir_Arbre_Liens(Groupe_Objet const* groupe, t_Pince_Contour const* pince, short type, t_Point_KIV* debut,
                             t_Point_KIV* fin, t_NIntListe<Lien_Objet*>* resultat, t_NIntListe<Lien_Objet*>* frontiere)
{
    // Another type returns before the checks, so in that case the other arguments may be null and
    // the lists are untouched.
    if (type != k_Lien_Pince && type != k_Lien_Pince_Dans_Couture)
        return;
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(pince != nullptr);
    KIV_ASSERT(debut != nullptr);
    KIV_ASSERT(fin != nullptr);
    KIV_ASSERT(resultat != nullptr);
    KIV_ASSERT(frontiere != nullptr);

    // The links of the type are gathered once with a separate iterator, and the spreading below
    // scans this array. For A(debut,p), B(p,q), C(q,fin) and D(fin,r) the result is A, B, C: C
    // touches the end and does not spread, so D is not reached.
    std::vector<Lien_Objet*> du_type;
    t_Iter_Lien iter(groupe);
    Lien_Objet* lien = nullptr;
    while (iter.Suivant(lien)) {
        if (L_Get_Type(lien) == type)
            du_type.push_back(lien);
    }
    // Links already in the result count as taken, so a call that continues from a given frontier
    // does not add them again.
    std::unordered_set<Lien_Objet const*> pris;
    for (t_Elem<Lien_Objet*>* cellule = resultat->Get_Premier_Elem(); cellule != nullptr;
         cellule = resultat->Get_Suivant(cellule))
        pris.insert(cellule->Valeur);
    // A link taken spreads further unless it touches the end.
    auto prendre = [&](Lien_Objet* l, std::vector<Lien_Objet*>* bord) {
        resultat->Ajouter_Fin(l);
        // Marked as soon as it is taken, so a link touching two links of the same frontier is
        // added once.
        pris.insert(l);
        if (!L_Est_Dans_Ce_Lien(l, fin))
            bord->push_back(l);
    };

    // Breadth first, one frontier after the other: the links met from a frontier
    // make the next one.
    auto etendre = [&](std::vector<Lien_Objet*> const& bord) {
        std::vector<Lien_Objet*> suivant;
        for (Lien_Objet* f : bord) {
            for (Lien_Objet* l : du_type) {
                if (l != f && pris.count(l) == 0 && partagentUneExtremite(l, f))
                    prendre(l, &suivant);
            }
        }
        return suivant;
    };
    std::vector<Lien_Objet*> bord;
    if (frontiere->Get_Nb_Elements() == 0) {
        // The first frontier does not look for links already gathered.
        for (Lien_Objet* l : du_type) {
            if (L_Est_Dans_Ce_Lien(l, debut))
                prendre(l, &bord);
        }
    } else {
        // The given frontier is only a starting point: its links are not added to the result here,
        // and the caller's list is not changed.
        std::vector<Lien_Objet*> donnee;
        for (t_Elem<Lien_Objet*>* cellule = frontiere->Get_Premier_Elem(); cellule != nullptr;
             cellule = frontiere->Get_Suivant(cellule))
            donnee.push_back(cellule->Valeur);
        bord = etendre(donnee);
    }
    // Ends because each round takes only links not yet marked, and their number is finite.
    while (!bord.empty())
        bord = etendre(bord);
}

// ---------------------------------------------------------------------------------
// States and crossing.

void PIC_Mettre_En_Etat_Externe(t_Pince_Contour* pince, Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    t_Capucin& capucin = capucinDe(pince);
    // Without its apex the direction would silently come out false and the wrong
    // stretch of contour would become links.
    KIV_ASSERT(pince->V_Pivot != nullptr && capucin.V_Ferme != nullptr && capucin.V_Autre != nullptr);
    // Has to be read before the contour is replaced by links, since it is found by walking that
    // very contour from the pivot.
    bool const sens = PIC_Get_Sens_Contour(pince, 1);
    // Walking forward from a passes the apex before reaching b.
    t_Point_KIV* const a = sens ? capucin.V_Autre : capucin.V_Ferme;
    t_Point_KIV* const b = sens ? capucin.V_Ferme : capucin.V_Autre;
    CTR_Remplacer_Contour_Par_Liens(groupe, gabarit, a, b);

    t_Point_KIV* vecteur = capucin.V_Capucin;
    // A cap vector the dart already has is put back with its own position. A new one starts
    // halfway between the two ends: (0, 0) and (4, 2) give (2, 1).
    bool const nouveau = vecteur == nullptr;
    if (nouveau) {
        vecteur = Nouveau_Vecteur_Objet();
        *vecteur = t_Point2D((a->x + b->x) / 2, (a->y + b->y) / 2);
    }
    try {
        G_Ajouter_Un_Vecteur_Contour_Entre(gabarit, vecteur, a, b, groupe);
    } catch (...) {
        // Only a vector made in this call is destroyed; one the dart already held is still
        // referenced by its cap.
        if (nouveau)
            Detruire_Vecteur_Objet(&vecteur);
        throw;
    }
    // Stored only after the insertion has succeeded, so the cap never points to a vector destroyed
    // in the handler above.
    capucin.V_Capucin = vecteur;
    Set_Type_Vecteur(vecteur, k_Type_Vecteur_Capucin);
}

void PIC_Gab_Mettre_En_Etat_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    // The test returns false each time, which turns the search into a visit of all darts, those in
    // a seam included. An exception from one dart stops the visit and leaves the following ones
    // unconverted.
    unePince(gabarit, false, [&](t_Pince_Contour* pince) {
        PIC_Mettre_En_Etat_Externe(pince, groupe, gabarit);
        return false;
    });
}

void PIC_Gr_Mettre_En_Etat_Externe(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    // Returning false keeps the visit going through all the outlines of the group.
    unGabarit(groupe, [groupe](Gabarit_Objet* gabarit) {
        PIC_Gab_Mettre_En_Etat_Externe(groupe, gabarit);
        return false;
    });
}

bool PIC_Est_Inter_Pince_Segment(t_Pince_Contour const* pince, t_Point2D const& a, t_Point2D const& b)
{
    t_Capucin const& capucin = capucinDe(pince);
    t_Point_KIV const* const pivot = pince->V_Pivot;
    KIV_ASSERT(pivot != nullptr && capucin.V_Ferme != nullptr && capucin.V_Autre != nullptr);
    std::vector<std::pair<t_Point_KIV const*, t_Point_KIV const*>> jambes;
    // V_Pli_Ferme alone decides whether the dart is folded; a folded dart must then have both fold
    // points. Each side is two segments through its fold point, otherwise one straight segment to
    // the pivot.
    if (pince->V_Pli_Ferme != nullptr) {
        KIV_ASSERT(pince->V_Pli_Autre != nullptr);
        jambes = {{capucin.V_Ferme, pince->V_Pli_Ferme},
                  {pince->V_Pli_Ferme, pivot},
                  {capucin.V_Autre, pince->V_Pli_Autre},
                  {pince->V_Pli_Autre, pivot}};
    } else {
        jambes = {{capucin.V_Ferme, pivot}, {capucin.V_Autre, pivot}};
    }
    t_Point2D croisement;
    for (auto const& jambe : jambes) {
        // The first side crossed is enough, and the crossing point is not handed out. The gap
        // between V_Ferme and V_Autre is not among the segments, so a segment passing only through
        // it gives false.
        if (Inter_Segments(&a, &b, jambe.first, jambe.second, &croisement))
            return true;
    }
    return false;
}
