// Contour editing of an outline. Merging is decided here and done by the group
// (a merge reaches links, curves and features of the whole group); curve fitting
// halves a stretch until every half fits; recalculation is the standard outline
// recalculator, so the order of darts, pleats, curves and seams lives in one place.

#include "Laybook/pattern/outlines/Gabarit_Edition.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/base/MarkerNumeric.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/darts/Pince_Interne.h"
#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"
#include "Laybook/pattern/groups/Recalculeur_Gabarit.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/notches/Sens_Horaire_Gabarit.h"
#include "Laybook/pattern/outlines/Courbe_Calculs.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/pleats/Pli.h"
#include "Laybook/pattern/pleats/Shirring.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "Laybook/pattern/seams/Coin_Couture.h"
#include "Laybook/pattern/seams/Couture.h"

#include <QCoreApplication>

#include <memory>

namespace {

// Whether a seam, shirring, pleat or contour dart of the outline holds the vector.
// Only ever raises the flag.
void Tester_Eligibilite_Vecteur(t_Point_KIV* vecteur, Gabarit_Objet* gabarit, bool* tenu)
{
    KIV_ASSERT(vecteur != nullptr && gabarit != nullptr && tenu != nullptr);
    // A seam holds the vector only when it is the border vector at the seam's start or arrival;
    // vectors between the two don't count here.
    bool const frontiere
        = Chaine_Jusqu_A(gabarit->Premiere_Couture, &t_Couture::Couture_Suivante, [vecteur](t_Couture* couture) {
              return COU_Get_Vecteur(couture, e_Cote_Couture_Depart, e_Position_Couture_Frontiere) == vecteur
                  || COU_Get_Vecteur(couture, e_Cote_Couture_Arrivee, e_Position_Couture_Frontiere) == vecteur;
          });
    if (frontiere) {
        *tenu = true;
        return;
    }
    t_Shirring* shirring = nullptr;
    short segment = 0;
    short position = 0;
    if (SHR_Gab_Est_Dans_Quel_Shirring(gabarit, vecteur, &shirring, &segment, &position)) {
        *tenu = true;
        return;
    }
    t_Pli* pli = nullptr;
    short cote = 0;
    if (PLI_Gab_Est_Dans_Quel_Pli(gabarit, vecteur, &pli, &cote, &position)) {
        *tenu = true;
        return;
    }
    // The dart and the code are required by the call but not used: only the answer matters.
    t_Pince_Contour* pince = nullptr;
    short code = 0;
    if (PIC_Gab_Est_Dans_Quelle_Pince(gabarit, vecteur, &pince, &code))
        *tenu = true;
}

// Link ends, so that a link from the vector to itself counts twice.
int Nb_Bouts_De_Liens(Groupe_Objet const* groupe, t_Point_KIV const* vecteur)
{
    // The callback returns false throughout so that the walk covers the whole chain instead of
    // stopping at the first match.
    int bouts = 0;
    Chaine_Jusqu_A(G_Avoir_Premier_Lien(groupe), &Lien_Objet::Lien_Suivant, [&](Lien_Objet* lien) {
        bouts += (lien->V1 == vecteur ? 1 : 0) + (lien->V2 == vecteur ? 1 : 0);
        return false;
    });
    return bouts;
}

// Darts caught in a seam are passed over. The dart is set to null first, so it is non-null exactly
// when the answer is true.
bool Est_Un_Point_De_Base_De_Capucin_De_Pince(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pince_Contour** pince)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && pince != nullptr);
    *pince = nullptr;
    for (t_Pince_Contour* p = PIC_Gab_Avoir_Premiere_Pince(gabarit); p != nullptr;
         p = PIC_Gab_Avoir_Pince_Suivante(p)) {
        if (PIC_Gab_Est_Dans_Couture(p, gabarit))
            continue;
        if (p->Est_Un_Point_De_Base_Du_Capucin(vecteur)) {
            *pince = p;
            return true;
        }
    }
    return false;
}

// Same rule as for darts: pleats caught in a seam are skipped, and the first pleat that answers is
// handed out. The side is meaningful only when the answer is true.
bool Est_Un_Point_De_Base_De_Capucin_De_Pli(Gabarit_Objet* gabarit, t_Point_KIV* vecteur, t_Pli** pli, short* cote)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr && pli != nullptr && cote != nullptr);
    *pli = nullptr;
    return Chaine_Jusqu_A(gabarit->Premier_Pli, &t_Pli::Pli_Suivant, [&](t_Pli* p) {
        if (PLI_Gab_Est_Dans_Couture(p, gabarit) || !p->Est_Un_Point_De_Base_De_Capucin(vecteur, cote))
            return false;
        *pli = p;
        return true;
    });
}

// Owns the control vector of one fitting attempt until the curve takes it.
struct Controle_Temporaire
{
    // Covers the exits by exception: a failure while the stretch is collected or fitted still
    // destroys the control vector. The code that hands the vector over must null the pointer, or
    // it would be destroyed twice.
    ~Controle_Temporaire()
    {
        if (vecteur != nullptr)
            Detruire_Vecteur_Objet(&vecteur);
    }
    t_Point_KIV* vecteur = Nouveau_Vecteur_Objet();
};

} // namespace

// Decides whether two vectors may merge and which one survives, without changing anything.
// Refusals come first, then each vector is marked as held when something depends on it. Two held
// vectors can't merge, since one of them would have to go; a single held vector is kept. The
// outlines are null for vectors off any contour. On refusal garde is null.
bool Possibilite_Fusion_Vecteurs(t_Point_KIV* a, t_Point_KIV* b, double tolerance, Groupe_Objet* groupe,
                                 Gabarit_Objet* gabarit_a, Gabarit_Objet* gabarit_b, t_Point_KIV** garde)
{
    KIV_ASSERT(groupe != nullptr && a != nullptr && b != nullptr && a != b);
    KIV_ASSERT(garde != nullptr);
    *garde = nullptr;
    // Written so that a NaN distance refuses too.
    if (!(t_Point2D::Distance(*a, *b) <= tolerance))
        return false;
    Courbe_Objet* courbe = nullptr;
    // An inner point belongs to its curve's shape and can't be merged away; curve ends can, and
    // only weigh in the choice further down.
    if (gabarit_a != nullptr && G_Est_Intermediaire_Dans_Courbe(gabarit_a, a, &courbe))
        return false;
    if (gabarit_b != nullptr && G_Est_Intermediaire_Dans_Courbe(gabarit_b, b, &courbe))
        return false;
    // A contour keeps at least three vectors outside its curves.
    if (gabarit_a != nullptr && gabarit_a == gabarit_b && G_Nb_De_Vecteurs_Contour_Hors_Courbe(gabarit_a) <= 3)
        return false;
    // Merging the only two vectors of a group would leave a single point.
    if (gabarit_a == nullptr && gabarit_b == nullptr && G_Nb_De_Vecteur_Groupe(groupe) == 2)
        return false;

    bool tenu_a = false;
    bool tenu_b = false;
    if (gabarit_a != nullptr)
        Tester_Eligibilite_Vecteur(a, gabarit_a, &tenu_a);
    if (gabarit_b != nullptr)
        Tester_Eligibilite_Vecteur(b, gabarit_b, &tenu_b);
    // Internal darts belong to the group, so this test also applies to vectors off any contour.
    // The dart, side and position are discarded, which is why both calls can share them.
    t_Pince_Interne* pince = nullptr;
    short cote = 0;
    short position = 0;
    if (!tenu_a)
        tenu_a = PII_Gr_Est_Dans_Une_Pince(groupe, a, &pince, &cote, &position);
    if (!tenu_b)
        tenu_b = PII_Gr_Est_Dans_Une_Pince(groupe, b, &pince, &cote, &position);

    // Between a contour vector and a loose one, the contour vector is held, so the loose one gives
    // way.
    if (gabarit_a != nullptr && gabarit_b == nullptr) {
        tenu_a = true;
    } else {
        if (gabarit_a == nullptr && gabarit_b != nullptr)
            tenu_b = true;
        // A loose vector with exactly one link end is the free end of a link and counts as held.
        // Dropped on a contour vector, which is held too, it makes the merge refused; with two
        // link ends it can be absorbed.
        if (!tenu_a && gabarit_a == nullptr && Nb_Bouts_De_Liens(groupe, a) == 1)
            tenu_a = true;
    }
    if (!tenu_b && gabarit_b == nullptr && Nb_Bouts_De_Liens(groupe, b) == 1)
        tenu_b = true;

    // Anchors are weaker than holds: they never refuse a merge, they only settle which vector
    // stays when neither is held.
    bool ancre_a = gabarit_a != nullptr && G_Est_Extremite_Dans_Courbe(gabarit_a, a, &courbe);
    bool ancre_b = gabarit_b != nullptr && G_Est_Extremite_Dans_Courbe(gabarit_b, b, &courbe);
    if (a->Type_Vecteur == 1 && b->Type_Vecteur == 2)
        ancre_a = true;
    if (a->Type_Vecteur == 2 && b->Type_Vecteur == 1)
        ancre_b = true;

    if (tenu_a && tenu_b)
        return false;
    // When neither is held, a stays unless b alone is anchored. Two anchored vectors, or none,
    // therefore keep a.
    if (tenu_a)
        *garde = a;
    else if (tenu_b)
        *garde = b;
    else
        *garde = ancre_b && !ancre_a ? b : a;
    return true;
}

// Merges neighbouring vectors of the contour that lie within the tolerance and tells whether any
// merge was made. The walk stops once as many steps in a row as there are vectors left have merged
// nothing, so the pair closing the ring is tested too. With five free vectors P, P, P, Q, R
// outside curves, two merges bring the count to 3, then three steps without a merge end the loop.
bool Fusionner_Vecteurs_Superposes_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit, double tolerance)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    int n = G_Nb_De_Vecteurs_Contour(gabarit);
    bool fusion = false;
    t_Point_KIV* v = G_Premier_Vecteur_Contour(gabarit);
    // Restarting from the first vector after every merge lets a run of superposed
    // vectors collapse one pair at a time.
    for (int sans_fusion = 0; v != nullptr && sans_fusion < n;) {
        t_Point_KIV* const w = v->Vecteur_Suivant;
        // A broken ring: merges already made stay.
        if (w == nullptr)
            KIV_FAIL("Unexpected error.");
        t_Point_KIV* garde = nullptr;
        if (w != v && Possibilite_Fusion_Vecteurs(v, w, tolerance, groupe, gabarit, gabarit, &garde)) {
            Fusionner_Vecteurs(v, w, garde, groupe, gabarit, gabarit);
            --n;
            // Either v or w may have gone in the merge, so the walk takes a fresh start from the
            // outline instead of following them.
            v = G_Premier_Vecteur_Contour(gabarit);
            sans_fusion = 0;
            fusion = true;
        } else {
            v = w;
            ++sans_fusion;
        }
    }
    return fusion;
}

// Replaces the contour stretch from premier to dernier by one curve, or by several joined end to
// end when one doesn't fit. Each call collects the stretch, tries a fit, and either commits it or
// splits at the middle vector and calls itself on both parts. The contour is changed only by a
// call that commits.
void Construire_Courbes_Sur_Gabarit(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* premier,
                                    t_Point_KIV* dernier, short a, short b, double tolerance)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && premier != nullptr && dernier != nullptr);
    Controle_Temporaire controle;

    t_NIntListe_Indicee<t_Point_KIV*> troncon;
    troncon.Ajouter_Fin(premier);
    // Stepping along the contour goes through the outline's current vector, so it must be on
    // premier before the loop starts.
    G_Ajuster_Vecteur_Courant_Contour(gabarit, premier);
    t_Point_KIV* const depart = G_Courant_Vecteur_Contour(gabarit);
    if (depart != premier)
        KIV_FAIL("Unexpected error.");
    // A last vector off the contour would never be met: one turn at most.
    for (t_Point_KIV* v = premier; v != dernier;) {
        v = G_Suivant_Vecteur_Contour(gabarit);
        // Three ways to fail: a broken contour, a full turn without meeting dernier, and a stretch
        // over the vector limit. Nothing has been removed from the contour yet at this level.
        if (v == nullptr || v == depart || troncon.Get_Nb_Elements() >= k_Max_Vecteurs_Contour)
            KIV_FAIL("Unexpected error.");
        troncon.Ajouter_Fin(v);
    }
    int const n = troncon.Get_Nb_Elements();

    double const longueur = Lg_Contour_Pur(premier, dernier, true);
    t_Point_KIV* bout_1 = nullptr;
    t_Point_KIV* bout_2 = nullptr;
    double erreur = 0;
    Fit_Courbe(troncon, longueur, tolerance, 20, &bout_1, controle.vecteur, &bout_2, &erreur, e_Fit_Max_Deux_Sens);

    // Under five vectors the fit is taken whatever its error, which ends the recursion: a stretch
    // of five always splits into parts of fewer than five.
    if (n < 5 || tolerance >= erreur) {
        // The order matters: the old content of the stretch is cleared first, then the control
        // vector is put right after premier, and only then is the curve generated between the two
        // ends.
        G_Tout_Retirer_Contour_Entre(groupe, gabarit, premier, dernier);
        G_Ajouter_Un_Vecteur_Contour_Apres(gabarit, controle.vecteur, premier, groupe);
        Courbe_Objet* courbe = nullptr;
        // The curve takes the control vector over and destroys it.
        Genere_Courbe_Entre(groupe, gabarit, premier, dernier, &controle.vecteur, &courbe);
        controle.vecteur = nullptr;
        return;
    }
    // Released before the recursion because each part allocates its own control vector.
    Detruire_Vecteur_Objet(&controle.vecteur);
    // The middle vector ends the first part and starts the second, which keeps the curves joined.
    // With n = 10 the index is 5 - 1 = 4: the parts hold 5 and 6 vectors, that one counted in
    // both.
    t_Point_KIV* const milieu = troncon[LIB_Arrondir(0.5 * n) - 1];
    milieu->Type_Vecteur = 2;
    Construire_Courbes_Sur_Gabarit(groupe, gabarit, premier, milieu, a, b, tolerance);
    Construire_Courbes_Sur_Gabarit(groupe, gabarit, milieu, dernier, a, b, tolerance);
}

// The outline's direction is worked out only for an oriented notch. A caller handling many notches
// can compute it once and use the other overload.
void Gabarit_Objet::Calculer_Orientation_Du_Cran(t_Point_KIV* vecteur)
{
    KIV_ASSERT(vecteur != nullptr);
    if (vecteur->Est_Une_Notch_Orientee())
        Calculer_Orientation_Du_Cran(vecteur, Sens_Horaire_Gabarit(*this));
}

// A base point of a dart's or pleat's cap takes its orientation from that dart or pleat, the dart
// being asked first. Only the remaining notches follow the contour and its direction.
void Gabarit_Objet::Calculer_Orientation_Du_Cran(t_Point_KIV* vecteur, e_Sens_Horaire_Gabarit sens)
{
    KIV_ASSERT(vecteur != nullptr);
    if (!vecteur->Est_Une_Notch_Orientee())
        return;
    t_Pince_Contour* pince = nullptr;
    if (Est_Un_Point_De_Base_De_Capucin_De_Pince(this, vecteur, &pince)) {
        pince->Calcule_Orientation_Cran_Du_Capucin(vecteur);
        return;
    }
    t_Pli* pli = nullptr;
    short cote = 0;
    if (Est_Un_Point_De_Base_De_Capucin_De_Pli(this, vecteur, &pli, &cote)) {
        pli->Calcule_Orientation_Cran_Du_Capucin(vecteur, cote);
        return;
    }
    Donne_Orientation_Cran(sens, vecteur);
}

// Darts caught in a seam are ignored, as in the cap tests above, so a vector inside such a dart
// gives false.
bool G_Est_Vecteur_Interne_De_Pince_Contour(Groupe_Objet* groupe, Gabarit_Objet* gabarit, t_Point_KIV* vecteur)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr && vecteur != nullptr);
    for (t_Pince_Contour* pince = PIC_Gab_Avoir_Premiere_Pince(gabarit); pince != nullptr;
         pince = PIC_Gab_Avoir_Pince_Suivante(pince)) {
        if (!PIC_Gab_Est_Dans_Couture(pince, gabarit) && PIC_Est_Vecteur_Interne(groupe, pince, vecteur))
            return true;
    }
    return false;
}

void Set_Selection_G(Gabarit_Objet* gabarit, bool selection)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Point_KIV* const premier = G_Premier_Vecteur_Contour(gabarit);
    int pas = 0;
    // The walk ends on its return to the first vector; the step limit stops it if the ring never
    // closes there.
    for (t_Point_KIV* v = premier; v != nullptr && pas < k_Max_Vecteurs_Contour; ++pas) {
        // Type 3 vectors are left as they are by this loop, whether selecting or deselecting.
        if (v->Type_Vecteur != 3)
            Set_Selection_Vecteur(v, selection);
        v = G_Suivant_Vecteur_Contour(gabarit);
        if (v == premier)
            break;
    }
    // Each callback below returns false so that all the curves, corners and seams are visited, not
    // just the first.
    Chaine_Jusqu_A(gabarit->Premiere_Courbe, &Courbe_Objet::Courbe_Suivante, [selection](Courbe_Objet* courbe) {
        Set_Selection_Vecteur_Courbe(courbe, selection);
        // Selecting an outline leaves the curves' inner points as they are.
        if (!selection)
            courbe->Set_Selection_Pts_Interns_Courbe(false);
        return false;
    });
    Chaine_Jusqu_A(gabarit->Premier_Coin, &t_Coin_Couture::Coin_Suivant, [selection](t_Coin_Couture* coin) {
        COIN_Set_Selection(coin, selection);
        return false;
    });
    Chaine_Jusqu_A(gabarit->Premiere_Couture, &t_Couture::Couture_Suivante, [selection](t_Couture* couture) {
        couture->Selectionne = selection;
        return false;
    });
}

// Builds a recalculator for this one outline and runs it at once; grading is passed through
// unchanged, and no state is kept between calls here.
void G_Refait_Les_Objets(Gabarit_Objet* gabarit, bool gradation, t_Gradation const* nid, Groupe_Objet* groupe)
{
    t_Recalculeur_Gab_Standard recalculeur(groupe, gabarit, gradation, nid);
    recalculeur.Refais_Les_Objets();
}
