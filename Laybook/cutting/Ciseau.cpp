/*
 * Trims two copies of one piece to opposite sides of a cut, then closes each contour along its cut
 * link. Gere_Ciseau_Mk drives the work: it tests both groups first, then changes the second group,
 * then the first. The steps share no state beyond the groups and the cut lists, and they tell the
 * two sides apart by selection flags, so the second group has its flags toggled before it goes
 * through the same contour trim as the first. A cut link must outlive the rebuilding of the
 * contour, which reads its ends and its curve.
 */
#include "Laybook/cutting/Ciseau.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/geo/Point2D.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/groups/Recalculeur_Groupe.h"
#include "Laybook/pattern/iterators/Iter_KIVSt.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Edition.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Geom_Vecteurs.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_Caract.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/text/Texte_KIV.h"

#include <algorithm>
#include <vector>

namespace KivSystem {

namespace {

// A contour point closer than this to a cut end is that end.
constexpr double k_Meme_Position = 0.00001;

// The contour in ring order. A ring that does not come back to its first vector
// within a contour's bound is refused before anything is changed on it.
std::vector<t_Point_KIV*> anneauContour(Gabarit_Objet const* gabarit)
{
    std::vector<t_Point_KIV*> anneau = Vecteurs_Contour_En_Ordre(gabarit);
    // The last vector collected must lead back to the first. A ring that was cut short by the
    // bound, or that loops back somewhere else, fails here. An empty contour passes and gives an
    // empty list.
    if (!anneau.empty() && anneau.back()->Vecteur_Suivant != gabarit->Premier_Vecteur)
        KIV_FAIL("Unexpected error.");
    return anneau;
}

// The free points of the group in chain order, bounded like a contour walk.
std::vector<t_Point_KIV*> vecteursGroupe(Groupe_Objet const* groupe)
{
    std::vector<t_Point_KIV*> vecteurs;
    for (t_Point_KIV* v = G_Vecteurs_Groupe(groupe); v != nullptr; v = v->Vecteur_Suivant) {
        // Free points form a chain that ends in null, so a chain looping on itself would never end
        // without this limit. The test comes before the insertion: exactly k_Max_Vecteurs_Contour
        // points are accepted and one more fails. Callers get a snapshot and may destroy points
        // while they loop over it.
        if (int(vecteurs.size()) >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        vecteurs.push_back(v);
    }
    return vecteurs;
}

Lien_Objet* lienDe(t_Liste_Liens_Coupe* coupes, long i)
{
    // The list stores void*, so this cast holds only while everything put in it is a Lien_Objet*.
    // The index is 0-based.
    return static_cast<Lien_Objet*>((*coupes)[i]);
}

bool contient(t_Liste_Liens_Coupe const* coupes, Lien_Objet* lien)
{
    // A null list counts as an empty one, which lets Retirer_Les_Liens_Selon_Groupe run without
    // any link to spare. Links are compared by address, not by place.
    if (coupes == nullptr)
        return false;
    for (t_Elem<void*>* e = coupes->Get_Premier_Elem(); e != nullptr; e = e->Suivant) {
        if (e->Valeur == lien)
            return true;
    }
    return false;
}

void detruireVecteurGroupe(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    // The vector leaves the chain before it is destroyed, so the chain never names a dead vector.
    // The pointer is passed by value: the caller's own copy is not reset and must not be used
    // afterwards.
    G_Retirer_Un_Vecteur_Groupe(groupe, vecteur);
    Detruire_Vecteur_Objet(&vecteur);
}

bool estPointDePinceInterne(Groupe_Objet const* groupe, t_Point_KIV* vecteur)
{
    for (t_Pince_Interne* pince = PII_Gr_Avoir_Premiere_Pince(groupe); pince != nullptr;
         pince = PII_Gr_Avoir_Pince_Suivante(groupe, pince)) {
        short cote = 0;
        short position = 0;
        if (PII_Est_Dans_Cette_Pince(pince, vecteur, &cote, &position))
            return true;
    }
    return false;
}

// The curve end (1 or 10) that holds the vector.
short extremiteCourbe(Courbe_Objet const* courbe, t_Point_KIV const* vecteur)
{
    // Whatever is not point 1 is reported as point 10, so the caller must already know that the
    // vector is one of the curve's two ends.
    return Get_Courbe_Vecteur_i(courbe, 1) == vecteur ? 1 : 10;
}

// A copy of a cut end for the contour: it carries no notch.
t_Point_KIV* copieSansCran(t_Point_KIV const* vecteur)
{
    t_Point_KIV* copie = Copie_Le_Vecteur(vecteur);
    // The notch is cleared on the copy alone; the link's own end keeps its notch.
    V_Annule_Carac_Notch(copie);
    return copie;
}

} // namespace

bool Valider_Liens_Des_Pinces_Internes(t_Liste_Liens_Coupe* coupes, Groupe_Objet* groupe)
{
    KIV_ASSERT(coupes != nullptr && groupe != nullptr);
    for (long i = 0; i < coupes->Get_Nb_Elements(); ++i) {
        Lien_Objet* lien = lienDe(coupes, i);
        // True is the refusing answer here, the opposite sense of
        // Valider_Vecteurs_Internes_Et_Liens_Des_Pinces. An empty list gives false.
        if (estPointDePinceInterne(groupe, L_Get_V1(lien)) || estPointDePinceInterne(groupe, L_Get_V2(lien)))
            return true;
    }
    return false;
}

bool Teste_Vecteur_Sur_Pince_Pli_Shirring(t_Point_KIV* vecteur, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(vecteur != nullptr && gabarit != nullptr);
    t_Pli* pli = nullptr;
    short cote = 0;
    short position = 0;
    // A vector in no pleat passes this test. Position 1 or 2 is not an acceptance either: the
    // vector still has to get through the dart and shirring tests below, while position 3, for
    // example, is refused at once.
    if (PLI_Gab_Est_Dans_Quel_Pli(gabarit, vecteur, &pli, &cote, &position) && position != 1 && position != 2)
        return false;
    t_Pince_Contour* pince = nullptr;
    short code = 0;
    // Same pattern as for the pleat: codes 2 and 3 only let the vector go on to the remaining
    // tests.
    if (PIC_Gab_Est_Dans_Quelle_Pince(gabarit, vecteur, &pince, &code) && code != 2 && code != 3)
        return false;
    if (PIC_Gab_Est_Inter_Dans_Quelle_Pince(gabarit, vecteur, &pince))
        return false;
    t_Shirring* shirring = nullptr;
    short segment = 0;
    return !SHR_Gab_Est_Inter_Dans_Quel_Shirring(gabarit, vecteur, &shirring, &segment);
}

bool Valider_Vecteurs_Internes_Et_Liens_Des_Pinces(t_Liste_Liens_Coupe* coupes, Groupe_Objet* groupe)
{
    KIV_ASSERT(coupes != nullptr && groupe != nullptr);
    Gabarit_Objet* gabarit = Premier_Gabarit_Du_Groupe(groupe);
    KIV_ASSERT(gabarit != nullptr);
    for (long i = 0; i < coupes->Get_Nb_Elements(); ++i) {
        Lien_Objet* lien = lienDe(coupes, i);
        // The type is checked before the ends, and the first link that fails decides for the whole
        // list. An empty list is accepted.
        if (L_Get_Type(lien) != 0)
            return false;
        if (!Teste_Vecteur_Sur_Pince_Pli_Shirring(L_Get_V1(lien), gabarit)
            || !Teste_Vecteur_Sur_Pince_Pli_Shirring(L_Get_V2(lien), gabarit))
            return false;
    }
    return true;
}

void Retirer_Pinces_Internes(Groupe_Objet* groupe, bool selection)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Pince_Interne pinces(groupe);
    t_Pince_Interne* pince = nullptr;
    while (pinces.Suivant(pince)) {
        // The flag names the darts to drop, whereas the flag of Retirer_Les_Liens_Selon_Groupe
        // names the links to keep. Gere_Ciseau_Mk therefore passes opposite values to the two for
        // the same group: true then false for the second, false then true for the first. The dart
        // just handed out is destroyed inside the loop, so the loop relies on the iterator not
        // needing it to move on.
        if (PII_Get_Selection(pince) == selection) {
            PII_Gr_Retirer_Pince(groupe, pince);
            PII_Detruire_Pince_Interne(pince);
        }
    }
}

void Detruire_Pince_Interne_Utilisant(Groupe_Objet* groupe, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && vecteur != nullptr);
    t_Iter_Pince_Interne pinces(groupe);
    t_Pince_Interne* pince = nullptr;
    while (pinces.Suivant(pince)) {
        short cote = 0;
        short position = 0;
        if (PII_Est_Dans_Cette_Pince(pince, vecteur, &cote, &position)) {
            PII_Gr_Retirer_Pince(groupe, pince);
            PII_Detruire_Pince_Interne(pince);
        }
    }
}

void Retirer_Les_Liens_Selon_Groupe(Groupe_Objet* groupe, t_Liste_Liens_Coupe* coupes, bool garder_selection)
{
    KIV_ASSERT(groupe != nullptr);
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        // The cut links are spared whatever their selection, because the contour is rebuilt from
        // them later.
        if (contient(coupes, lien) || Get_Selection_Lien(lien) == garder_selection)
            continue;
        // The ends are read now, since the link is gone after the next statement. It must go
        // before the ends are examined, or it would itself count as a link using them. With two
        // doomed links sharing a free point, the first removal leaves the point and the second
        // takes it.
        t_Point_KIV* const bouts[2] = {L_Get_V1(lien), L_Get_V2(lien)};
        Retirer_Et_Detruire_Lien(groupe, &lien);
        // An end that an internal dart the group keeps still uses stays with the dart.
        for (t_Point_KIV* bout : bouts) {
            // An end on the contour is not a free point of the group, so it stays; so does an end
            // that another link still names.
            if (bout != nullptr && G_Est_Vecteur_Groupe(groupe, bout) && !G_Est_Dans_Un_Lien(groupe, bout)
                && !estPointDePinceInterne(groupe, bout))
                detruireVecteurGroupe(groupe, bout);
        }
    }
}

void Inverser_Selection_Vecteurs(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* a, t_Point_KIV* b)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    KIV_ASSERT(a != nullptr || b != nullptr);
    auto basculer = [](t_Point_KIV* v) { Set_Selection_Vecteur(v, !Get_Selection_Vecteur(v)); };
    for (t_Point_KIV* v : anneauContour(gabarit)) {
        // The two cut ends belong to both sides, so their flags stay as they came. If a selected
        // end were toggled, the trim that follows would take it off the contour. Either pointer
        // may be null, which then excludes nothing.
        if (v->Type_Vecteur != 3 && v != a && v != b)
            basculer(v);
    }
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        if (t_Point_KIV* controle = Get_Courbe_Vecteur_Ctl(courbe))
            basculer(controle);
    }
    for (t_Point_KIV* v : vecteursGroupe(groupe))
        basculer(v);
    for (t_Texte_KIV* texte : groupe->Textes)
        texte->setSelected(!texte->selected());
}

void Retirer_Pinces_Contours(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    // Always takes the current first dart, so no pointer to a destroyed dart is followed.
    while (t_Pince_Contour* pince = PIC_Gab_Avoir_Premiere_Pince(gabarit)) {
        PIC_Gab_Retirer_Pince(gabarit, pince);
        PIC_Detruire_Pince_Contour(pince);
    }
}

void Retirer_V_Contour_Non_Selec_En_Sauvant_Liens(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    // Checked before the first change: the trim below must not stop half way on a
    // broken ring.
    anneauContour(gabarit);
    // Curves are handled before the vectors because the vector trim at the end passes over curve
    // points (type 3) and would not take them off.
    for (Courbe_Objet* courbe : Courbes_En_Ordre(gabarit)) {
        if (!Get_Selection_Courbe(courbe))
            Retire_Et_Detruit_Courbe_Contour(groupe, gabarit, &courbe);
    }
    for (t_Pince_Contour* pince = PIC_Gab_Avoir_Premiere_Pince(gabarit); pince != nullptr;) {
        // The successor is read while the dart still exists, as the dart may be destroyed before
        // the loop moves on. The pleat and shirring loops do the same.
        t_Pince_Contour* suivante = PIC_Gab_Avoir_Pince_Suivante(pince);
        if (!PIC_Get_Selection(pince)) {
            PIC_Gab_Retirer_Pince(gabarit, pince);
            PIC_Detruire_Pince_Contour(pince);
        }
        pince = suivante;
    }
    for (t_Pli* pli = PLI_Gab_Avoir_Premier_Pli(gabarit); pli != nullptr;) {
        t_Pli* suivant = PLI_Gab_Avoir_Pli_Suivant(gabarit, pli);
        if (!PLI_Get_Selection(pli)) {
            PLI_Gab_Retirer_Pli(gabarit, pli);
            PLI_Detruire_Pli(pli);
        }
        pli = suivant;
    }
    for (t_Shirring* shirring = SHR_Gab_Avoir_Premier_Shirring(gabarit); shirring != nullptr;) {
        t_Shirring* suivant = SHR_Avoir_Shirring_Suivant(shirring);
        if (!SHR_Get_Selection(shirring)) {
            SHR_Gab_Retirer_Shirring(gabarit, shirring);
            SHR_Detruire_Shirring(shirring);
        }
        shirring = suivant;
    }
    // Each removal restarts the walk from the contour's new first vector, so the walk
    // always meets the first unselected vector in ring order; every restart removes one
    // vector, which bounds the restarts by the contour's length.
    for (;;) {
        std::vector<t_Point_KIV*> const anneau = anneauContour(gabarit);
        auto const retire = std::find_if(anneau.begin(), anneau.end(), [](t_Point_KIV const* v) {
            return !Get_Selection_Vecteur(v) && v->Type_Vecteur != 3;
        });
        // With a ring A, B, C, D where C and D are unselected, the first pass takes off C, the
        // second D, and the third finds nothing and returns.
        if (retire == anneau.end())
            return;
        t_Point_KIV* vecteur = *retire;
        G_Retirer_Un_Vecteur_Contour(groupe, gabarit, vecteur);
        // A vector named by a link cannot be destroyed without leaving that link a dead end, so it
        // moves to the group's free points instead. It has already left the contour by then, so it
        // is never in both lists.
        if (G_Est_Dans_Un_Lien(groupe, vecteur)) {
            vecteur->Type_Vecteur = 1;
            G_Ajouter_Un_Vecteur_Groupe(groupe, vecteur);
        } else {
            Detruire_Vecteur_Objet(&vecteur);
        }
    }
}

void Reconstruire_Contour_Avec_Liens_De_Coupe(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* de,
                                              t_Point_KIV* vers, t_Liste_Liens_Coupe* coupes, t_Gradation const* nid)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && de != nullptr && vers != nullptr);
    KIV_ASSERT(coupes != nullptr);
    // The links must form a chain with the from-vector at one end. Only the first link is looked
    // at; for a single link the reversal changes nothing.
    if (coupes->Get_Nb_Elements() != 0 && !L_Est_Dans_Ce_Lien(lienDe(coupes, 0), de))
        coupes->Inverser();
    // Two positions advance together: courant is the end reached on the links' own vectors,
    // insertion the contour vector before which the next one goes. They start equal and part as
    // soon as a copy is inserted.
    t_Point_KIV* courant = de;
    t_Point_KIV* insertion = de;
    // A cut end already on the contour (the to-vector, or a vector at its place)
    // closes the contour there; any other end enters as a copy without its notch.
    auto extremiteSurContour = [&](t_Point_KIV* bout) -> t_Point_KIV* {
        // The to-vector is tried first, so it wins over any other contour vector at the same
        // place. For a straight link that runs directly from de to vers, this match means nothing
        // is inserted: the trimmed ring already joins the two.
        if (Egal_Vecteur(*bout, *vers))
            return vers;
        t_Point2D position = *bout;
        t_Point_KIV* trouve = nullptr;
        if (G_Vecteur_Meme_Position(gabarit, &position, k_Meme_Position, &trouve))
            return trouve;
        return nullptr;
    };
    // Each insertion goes before the previous one, so the links are walked backwards relative to
    // the contour. From de through P and Q to vers, the contour first reads vers, P', de and then
    // vers, Q', P', de.
    for (long i = 0; i < coupes->Get_Nb_Elements(); ++i) {
        Lien_Objet* lien = lienDe(coupes, i);
        short code = 0;
        G_Ajuster_Lien_Courant(groupe, lien, &code);
        // The list must be chained: each link has to hold the end that the previous one reached,
        // since the walk continues from its other end.
        t_Point_KIV* bout = L_Autre_Vecteur_Lien(lien, courant);
        KIV_ASSERT(bout != nullptr);
        if (L_Est_Lien_Courbe(lien)) {
            // On the outline's list before it is filled: whatever fails below, the
            // outline holds the curve and the contour its new vectors.
            Courbe_Objet* courbe = Nouvelle_Courbe();
            G_Ajouter_Une_Courbe(gabarit, courbe);
            Copie_Vecteur(Get_Courbe_Vecteur_Ctl(L_Get_Courbe_Lien(lien)), Get_Courbe_Vecteur_Ctl(courbe));
            Set_Courbe_Vect_I(courbe, insertion, 10);
            // The curve is numbered against the walk. Point 10 is the vector already on the
            // contour, and points 9 down to 2 are eight new vectors, each placed before the last,
            // so the contour meets them in the order 2, 3, up to 10. Point 1, the far end, comes
            // after this loop.
            for (short n = 9; n >= 2; --n) {
                t_Point_KIV* interne = Nouveau_Vecteur_Objet();
                interne->Type_Vecteur = 3;
                G_Ajouter_Un_Vecteur_Contour_Avant(gabarit, interne, insertion, groupe);
                Set_Courbe_Vect_I(courbe, interne, n);
                insertion = interne;
            }
            t_Point_KIV* premier = extremiteSurContour(bout);
            if (premier == nullptr) {
                premier = copieSansCran(bout);
                G_Ajouter_Un_Vecteur_Contour_Avant(gabarit, premier, insertion, groupe);
                insertion = premier;
            }
            Set_Courbe_Vect_I(courbe, premier, 1);
            // Recalculated only now, when the control vector and all ten points are in place.
            Recalcule_Courbe(courbe, true, nid);
        } else if (extremiteSurContour(bout) == nullptr) {
            t_Point_KIV* copie = copieSansCran(bout);
            G_Ajouter_Un_Vecteur_Contour_Avant(gabarit, copie, insertion, groupe);
            insertion = copie;
        }
        // Each vector a link is left from loses its selection, starting with de; the end of the
        // last link keeps its own.
        Set_Selection_Vecteur(courant, false);
        courant = bout;
    }
}

void Retirer_Liens_Liste_Liens(Groupe_Objet* groupe, t_Liste_Liens_Coupe* coupes)
{
    KIV_ASSERT(groupe != nullptr && coupes != nullptr);
    for (long i = 0; i < coupes->Get_Nb_Elements(); ++i) {
        Lien_Objet* lien = lienDe(coupes, i);
        // The call gets the address of the local copy, so the list element is not reset.
        // Gere_Ciseau_Mk does not read a list again after this step.
        Retirer_Et_Detruire_Lien(groupe, &lien);
    }
}

void Retirer_V_Groupe_Isoles_Et_Textes_Non_Selectionnes(Groupe_Objet* groupe)
{
    KIV_ASSERT(groupe != nullptr);
    for (t_Point_KIV* v : vecteursGroupe(groupe)) {
        // Whether the cut link still exists matters here. In the second group it has already been
        // destroyed, so its ends no longer count as used; in the first group it is still there and
        // protects them.
        if (!G_Est_Dans_Un_Lien(groupe, v) && !Get_Selection_Vecteur(v))
            detruireVecteurGroupe(groupe, v);
    }
    // A piece's first text is its piece information: it always stays.
    int i = groupe->Est_Piece ? 1 : 0;
    // A removal shifts the next text into place i, so i advances only past a text that stays. For
    // a piece with its information text, A unselected and B selected, i starts at 1, A is deleted,
    // B moves to 1 and is kept, and the loop ends at 2.
    while (i < groupe->Textes.size()) {
        if (groupe->Textes[i]->selected())
            ++i;
        else
            delete groupe->Textes.takeAt(i);
    }
}

void Ajustement_Liens_Sur_Lien_De_Coupe(Groupe_Objet* groupe, t_Point_KIV* de, t_Point_KIV* vers)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(de != nullptr || vers != nullptr);
    Gabarit_Objet* gabarit = Premier_Gabarit_Du_Groupe(groupe);
    KIV_ASSERT(gabarit != nullptr);
    std::vector<t_Point_KIV*> const anneau = anneauContour(gabarit);
    if (anneau.empty())
        return;
    // The stretch strictly between the two vectors; both must be met on one turn.
    std::size_t const n = anneau.size();
    // A null from-vector starts the stretch at the contour's first vector.
    std::size_t debut = 0;
    if (de != nullptr) {
        auto const trouve = std::find(anneau.begin(), anneau.end(), de);
        if (trouve == anneau.end())
            KIV_FAIL("Unexpected error.");
        debut = std::size_t(trouve - anneau.begin()) + 1;
    }
    std::vector<t_Point_KIV*> troncon;
    // A null to-vector counts as reached from the outset, so the stretch then runs until the
    // from-vector comes round again or the whole ring has been taken.
    bool atteint = vers == nullptr;
    for (std::size_t k = 0; k < n; ++k) {
        // The index wraps past the end of the ring. With A, B, C, D, from C to B, debut is 3: the
        // walk takes D at index 3, then A at 4 % 4 = 0, and stops at B, giving the stretch D, A.
        t_Point_KIV* v = anneau[(debut + k) % n];
        if (v == vers) {
            atteint = true;
            break;
        }
        if (v == de)
            break;
        troncon.push_back(v);
    }
    if (!atteint)
        KIV_FAIL("Unexpected error.");

    std::vector<t_Point_KIV*> remplaces;
    for (t_Point_KIV* v : troncon) {
        if (v->Type_Vecteur == 3)
            continue;
        t_Iter_Lien liens(groupe);
        Lien_Objet* lien = nullptr;
        while (liens.Suivant(lien)) {
            short bout = 0;
            // Ends are matched by place, not by address. V2 is tried before V1, and one link has
            // at most one end moved for a given contour vector.
            if (Egal_Vecteur(*L_Get_V2(lien), *v))
                bout = 2;
            else if (Egal_Vecteur(*L_Get_V1(lien), *v))
                bout = 1;
            t_Point_KIV* ancien = bout == 0 ? nullptr : (bout == 1 ? L_Get_V1(lien) : L_Get_V2(lien));
            // Either no end lies at this place, or the link already ends on the contour vector
            // itself.
            if (ancien == nullptr || ancien == v)
                continue;
            // Several links may share the same old end, so it is noted once; a second entry would
            // lead to a dead pointer in the loop that destroys them.
            if (std::find(remplaces.begin(), remplaces.end(), ancien) == remplaces.end())
                remplaces.push_back(ancien);
            // The curve holds its end separately from the link, so both are changed. The number of
            // that end is found by looking for the old vector, which must therefore still be in
            // the curve.
            if (Courbe_Objet* courbe = L_Get_Courbe_Lien(lien))
                Set_Courbe_Vect_I(courbe, v, extremiteCourbe(courbe, ancien));
            if (bout == 1)
                L_Set_V1(lien, v);
            else
                L_Set_V2(lien, v);
        }
    }
    // Destroyed only after every link has been moved, so no link examined later is compared
    // through a dead end. Old ends that are not free points of the group are left alone.
    for (t_Point_KIV* ancien : remplaces) {
        if (G_Est_Vecteur_Groupe(groupe, ancien))
            detruireVecteurGroupe(groupe, ancien);
    }
}

bool Si_Un_Des_Vecteur_Lien_Sur_Lien_De_Coupe(Lien_Objet* lien, t_Liste_Liens_Coupe* coupes)
{
    KIV_ASSERT(lien != nullptr && coupes != nullptr);
    for (long i = 0; i < coupes->Get_Nb_Elements(); ++i) {
        Lien_Objet* coupe = lienDe(coupes, i);
        // All four pairs of ends are compared by place, so two distinct vectors at one point count
        // as touching. A link that is itself in the list matches itself.
        for (t_Point_KIV* a : {L_Get_V1(lien), L_Get_V2(lien)}) {
            for (t_Point_KIV* b : {L_Get_V1(coupe), L_Get_V2(coupe)}) {
                if (Egal_Vecteur(*a, *b))
                    return true;
            }
        }
    }
    return false;
}

void Retirer_Les_V_Groupes_Sur_Lien_De_Coupe_En_Sauvant_Liens(Groupe_Objet* groupe, t_Liste_Liens_Coupe* coupes)
{
    KIV_ASSERT(groupe != nullptr && coupes != nullptr);
    // Without free points there is nothing to take off the group's list, and the function returns
    // before looking at the outline.
    if (G_Nb_De_Vecteur_Groupe(groupe) == 0)
        return;
    Gabarit_Objet* gabarit = Premier_Gabarit_Du_Groupe(groupe);
    KIV_ASSERT(gabarit != nullptr);
    std::vector<t_Point_KIV*> const anneau = anneauContour(gabarit);
    t_Iter_Lien liens(groupe);
    Lien_Objet* lien = nullptr;
    while (liens.Suivant(lien)) {
        // This test reads the ends of the cut links, so the function has to run before
        // Retirer_Liens_Liste_Liens destroys them.
        if (!Si_Un_Des_Vecteur_Lien_Sur_Lien_De_Coupe(lien, coupes))
            continue;
        for (short bout = 1; bout <= 2; ++bout) {
            for (t_Point_KIV* v : anneau) {
                // The end is read afresh for each contour vector, because an earlier match may
                // just have replaced it.
                t_Point_KIV* ancien = bout == 1 ? L_Get_V1(lien) : L_Get_V2(lien);
                if (ancien == v || !Egal_Vecteur(*ancien, *v))
                    continue;
                // Only taken off the group's list: the vector is not destroyed here.
                if (G_Avoir_Index_Groupe(groupe, ancien) > 0)
                    G_Retirer_Un_Vecteur_Groupe(groupe, ancien);
                // As in Ajustement_Liens_Sur_Lien_De_Coupe, the curve's end is replaced along with
                // the link's, so that both name the same contour vector.
                if (Courbe_Objet* courbe = L_Get_Courbe_Lien(lien))
                    Set_Courbe_Vect_I(courbe, v, extremiteCourbe(courbe, ancien));
                if (bout == 1)
                    L_Set_V1(lien, v);
                else
                    L_Set_V2(lien, v);
            }
        }
    }
}

bool Gere_Ciseau_Mk(Groupe_Objet* premier, Groupe_Objet* second, t_Gradation const* nid, Lien_Objet* coupe_1,
                    Lien_Objet* coupe_2, short* erreur)
{
    // The nest is checked here too: the recalculation would refuse a null one only
    // after the second group was cut.
    KIV_ASSERT(premier != nullptr && second != nullptr && coupe_1 != nullptr && coupe_2 != nullptr);
    // The code is written only on success; a refusal leaves the caller's value as it was.
    KIV_ASSERT(nid != nullptr && erreur != nullptr);
    KIV_ASSERT(L_Get_V1(coupe_1) != nullptr && L_Get_V2(coupe_1) != nullptr);
    KIV_ASSERT(L_Get_V1(coupe_2) != nullptr && L_Get_V2(coupe_2) != nullptr);
    t_Liste_Liens_Coupe liste_1;
    t_Liste_Liens_Coupe liste_2;

    Gabarit_Objet* gabarit_1 = nullptr;
    if (!premier->Groupe_A_Gabarit_Unique(&gabarit_1))
        return false;
    t_Point_KIV* a = nullptr;
    t_Point_KIV* b = nullptr;
    short code = 0;
    if (!G_Est_Segment_Pur_Contour(gabarit_1, &a, &b, &code))
        return false;
    t_Point_KIV* const v1 = L_Get_V1(coupe_1);
    t_Point_KIV* const v2 = L_Get_V2(coupe_1);
    // The cut link is wrapped in a list of one because the validation and trimming steps work on
    // lists.
    liste_1.Ajouter_Fin(coupe_1);

    if (Valider_Liens_Des_Pinces_Internes(&liste_1, premier))
        return false;
    if (!Valider_Vecteurs_Internes_Et_Liens_Des_Pinces(&liste_1, premier))
        return false;
    t_Point2D p1 = *v1;
    t_Point2D p2 = *v2;
    // The intersection is computed only when the outline has a contour dart; the test for internal
    // darts below is guarded the same way.
    if (PIC_Gab_Avoir_Premiere_Pince(gabarit_1) != nullptr && Inter_Pince_Contour(*gabarit_1, p1, p2))
        return false;
    if (PII_Gr_Avoir_Premiere_Pince(premier) != nullptr && Inter_Pince_Interne(premier, &p1, &p2))
        return false;

    Gabarit_Objet* gabarit_2 = Premier_Gabarit_Du_Groupe(second);
    KIV_ASSERT(gabarit_2 != nullptr);
    G_Est_Segment_Pur_Contour(gabarit_2, &a, &b, &code);
    // Held in locals because the link is destroyed before Ajustement_Liens_Sur_Lien_De_Coupe needs
    // its two ends again.
    t_Point_KIV* const w1 = L_Get_V1(coupe_2);
    t_Point_KIV* const w2 = L_Get_V2(coupe_2);
    liste_2.Ajouter_Fin(coupe_2);
    // The second cut may lie apart from the first (a gap between the parts): an
    // internal dart it ends on or crosses would be kept half selected and lose
    // vectors it still names.
    if (Valider_Liens_Des_Pinces_Internes(&liste_2, second))
        return false;
    t_Point2D q1 = *w1;
    t_Point2D q2 = *w2;
    if (PII_Gr_Avoir_Premiere_Pince(second) != nullptr && Inter_Pince_Interne(second, &q1, &q2))
        return false;

    // The second group keeps its unselected side.
    Retirer_Pinces_Internes(second, true);
    // The internal darts of the dropped side must be gone by now, since this step spares any link
    // end that a remaining dart uses.
    Retirer_Les_Liens_Selon_Groupe(second, &liste_2, false);
    // From here on, unselected marks the side to drop, which is what the contour trim expects.
    Inverser_Selection_Vecteurs(second, gabarit_2, w1, w2);
    Retirer_Pinces_Contours(gabarit_2);
    Retirer_V_Contour_Non_Selec_En_Sauvant_Liens(second, gabarit_2);
    Set_Selection_G(gabarit_2, false);
    Set_Selection_Vecteur(w1, true);
    Set_Selection_Vecteur(w2, true);
    // The ends are given in the opposite order to the first group's call. The first group keeps
    // the stretch from V1 to V2 and must close from V2 back to V1, so it starts from v1; the
    // second keeps the stretch from V2 to V1 and closes from w1 to w2, so it starts from w2.
    Reconstruire_Contour_Avec_Liens_De_Coupe(second, gabarit_2, w2, w1, &liste_2, nid);
    Retirer_Liens_Liste_Liens(second, &liste_2);
    Retirer_V_Groupe_Isoles_Et_Textes_Non_Selectionnes(second);
    // After the rebuild, the stretch from w1 to w2 is the cut itself, so this looks at vectors
    // inserted along it.
    Ajustement_Liens_Sur_Lien_De_Coupe(second, w1, w2);
    // Runs after the last change to contour, links and texts, so the recalculation works on the
    // final shape.
    Gr_Refait_Les_Objets(second, true, nid);
    second->Centrer_Droit_Fil_Et_Text_Piece_Info();
    Tout_Selection_Groupe(second, false);

    // The first group keeps its selected side.
    Retirer_Pinces_Internes(premier, false);
    // No toggle is needed in this group: the selected side is the one to keep, so the flag is true
    // and the contour trim can follow directly.
    Retirer_Les_Liens_Selon_Groupe(premier, &liste_1, true);
    Retirer_Pinces_Contours(gabarit_1);
    Retirer_V_Contour_Non_Selec_En_Sauvant_Liens(premier, gabarit_1);
    Reconstruire_Contour_Avec_Liens_De_Coupe(premier, gabarit_1, v1, v2, &liste_1, nid);
    Retirer_V_Groupe_Isoles_Et_Textes_Non_Selectionnes(premier);
    Retirer_Les_V_Groupes_Sur_Lien_De_Coupe_En_Sauvant_Liens(premier, &liste_1);
    Retirer_Liens_Liste_Liens(premier, &liste_1);
    Gr_Refait_Les_Objets(premier, true, nid);
    premier->Centrer_Droit_Fil_Et_Text_Piece_Info();
    // The groups end with opposite flags: true here for the first, false above for the second.
    Tout_Selection_Groupe(premier, true);

    *erreur = 0;
    return true;
}

} // namespace KivSystem
