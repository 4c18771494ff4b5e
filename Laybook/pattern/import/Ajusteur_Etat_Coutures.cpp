/*
 * Moves the seams of a piece, and of its template, to the external or the internal state.
 * Ajuste_Etat_Coutures decides from the state the piece outline reports whether there is work;
 * Change_Etat_Coutures then converts one outline, through the virtual step towards external or the
 * static utility towards internal, and adjusts link types and the outline's starting point. The
 * template goes through a second adjuster built for it, with the same target and grading.
 */
#include "Laybook/pattern/import/Ajusteur_Etat_Coutures.h"

#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/darts/Pince_Contour.h"
#include "Laybook/pattern/groups/Groupe_Objet.h"
#include "Laybook/pattern/links/Lien_Objet.h"
#include "Laybook/pattern/links/Liens_Groupe.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/seams/Coin_Couture.h"

t_Ajusteur_Etat_Coutures::t_Ajusteur_Etat_Coutures(Groupe_Objet* groupe, t_Gradation const* gradation,
                                                   e_Etat_Coutures cible)
    : Groupe(groupe), Gradation(gradation), Cible(cible)
{
    KIV_ASSERT(groupe != nullptr);
    KIV_ASSERT(cible == e_Etat_Coutures_Externe || cible == e_Etat_Coutures_Interne);
}

t_Ajusteur_Etat_Coutures::~t_Ajusteur_Etat_Coutures() = default;

void t_Ajusteur_Etat_Coutures::Ajuste_Etat_Coutures()
{
    Gabarit_Objet* const gabarit = Groupe->Gabarit_Piece();
    e_Etat_Coutures const etat = COU_Gab_Avoir_Etat_Coutures(gabarit);
    // Returns before the template is looked at: a piece already in the target state leaves its
    // template alone, whatever that one reports.
    if (etat == Cible || etat == e_Etat_Coutures_Aucune)
        return;
    Change_Etat_Coutures(gabarit);
    Groupe_Objet* const modele = Groupe->Template;
    if (modele != nullptr && modele->Est_Piece) {
        // The conversion steps pass the adjuster's own Groupe along with the outline, so the
        // template needs an instance whose group is the template itself.
        std::unique_ptr<t_Ajusteur_Etat_Coutures> const pour_modele = Duplique_Instance_Pour_Template_De_Groupe();
        pour_modele->Change_Etat_Coutures(modele->Gabarit_Piece());
    }
}

void t_Ajusteur_Etat_Coutures::Change_Etat_Coutures(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Coin_Couture* coin = nullptr;
    // A corner is kept only when the outline starts on a seam's frontier vector; otherwise null
    // skips the restart below.
    if (gabarit->Premier_Vecteur != nullptr && !COIN_Est_Vecteur_Frontiere(gabarit, gabarit->Premier_Vecteur, &coin))
        coin = nullptr;
    switch (Cible) {
    case e_Etat_Coutures_Externe:
        Change_Etat_Interne_A_Externe(gabarit);
        break;
    // This direction adjusts the internal link types here; towards external the override does it
    // itself, so a new override has to as well.
    case e_Etat_Coutures_Interne:
        t_Cont_Ext_Util::Gabarit_Externe_A_Interne(Groupe, gabarit);
        Ajuste_Type_Liens_Internes(Groupe);
        break;
    default:
        KIV_ASSERT(false);
    }
    PIC_Gab_Cou_Ajuster_Type_Liens_Et_Vecteurs(Groupe, gabarit);
    // The corner's frontier vector may have moved with the conversion.
    if (coin != nullptr) {
        if (t_Point_KIV* const frontiere = COIN_Avoir_Vecteur(coin, e_Position_Couture_Frontiere))
            G_Rends_Premier_Vecteur_Contour(gabarit, frontiere);
    }
}

t_Ajusteur_Coutures_Sans_Reconstruction::~t_Ajusteur_Coutures_Sans_Reconstruction() = default;

void t_Ajusteur_Coutures_Sans_Reconstruction::Change_Etat_Interne_A_Externe(Gabarit_Objet* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    t_Cont_Ext_Util::Gabarit_Interne_A_Externe(Groupe, gabarit);
    Ajuste_Type_Liens_Internes(Groupe);
}

std::unique_ptr<t_Ajusteur_Etat_Coutures>
t_Ajusteur_Coutures_Sans_Reconstruction::Duplique_Instance_Pour_Template_De_Groupe() const
{
    // Needs a non-null Template, since the constructor asserts its group; Ajuste_Etat_Coutures
    // checks that before calling.
    return std::make_unique<t_Ajusteur_Coutures_Sans_Reconstruction>(Groupe->Template, Gradation, Cible);
}

void t_Cont_Ext_Util::Gabarit_Interne_A_Externe(Groupe_Objet* groupe, Gabarit_Objet* gabarit)
{
    KIV_ASSERT(groupe != nullptr && gabarit != nullptr);
    for (t_Point_KIV* point : Vecteurs_Contour_En_Ordre(gabarit))
        G_Attacher_Tous_Les_Liens_Sur_Un_Vecteur(groupe, point, e_Attacher_Standard);
}

void COU_Gab_Construire_Etat_Coutures(Groupe_Objet* groupe, t_Gradation const* gradation, e_Etat_Coutures etat)
{
    KIV_ASSERT(groupe != nullptr);
    t_Ajusteur_Coutures_Sans_Reconstruction(groupe, gradation, etat).Ajuste_Etat_Coutures();
}
