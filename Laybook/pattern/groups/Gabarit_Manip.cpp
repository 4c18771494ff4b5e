#include "Laybook/pattern/groups/Gabarit_Manip.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/groups/Courbe_Manip.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Courbes_Gabarit.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Listes_Vecteurs.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

void t_Gabarit_Manip::Attacher_Courbe(Gabarit_Objet* gabarit, Courbe_Objet* courbe)
{
    KIV_ASSERT(gabarit != nullptr && courbe != nullptr);
    t_Point_KIV* const debut = courbe->Extremite(1);
    t_Point_KIV* const fin = courbe->Extremite(2);
    Courbe_Objet* autre = nullptr;
    // Checked in this order, every one before the contour changes.
    if (gabarit->Contient_Courbe(courbe))
        KIV_FAIL("Additional curve error.");
    for (t_Point_KIV* extremite : {debut, fin}) {
        if (extremite == nullptr || !G_Est_Vecteur_Contour(gabarit, extremite))
            KIV_FAIL("Additional curve error.");
    }
    for (t_Point_KIV* extremite : {debut, fin}) {
        if (G_Est_Intermediaire_Dans_Courbe(gabarit, extremite, &autre))
            KIV_FAIL("Additional curve error.");
    }
    if (!G_Sont_Consecutifs(debut, fin))
        KIV_FAIL("Additional curve error.");
    t_Courbe_Manip::Insere_Points_Interieurs(courbe, gabarit);
    G_Ajouter_Une_Courbe(gabarit, courbe);
}

void t_Gabarit_Manip::Detacher_Courbe(Gabarit_Objet* gabarit, Courbe_Objet const& courbe)
{
    KIV_ASSERT(gabarit != nullptr);
    if (!gabarit->Contient_Courbe(&courbe))
        KIV_FAIL("Curve is not in the list.");
    t_Point_KIV* const premier = C_Avoir_Premier_Vect_Sens_Contour(&courbe, true);
    t_Point_KIV* const dernier = C_Avoir_Dernier_Vect_Sens_Contour(&courbe, true);
    // The inner points keep their own links; they stay the curve's.
    premier->Vecteur_Suivant = dernier;
    dernier->Vecteur_Precedent = premier;
    G_Retirer_Une_Courbe(gabarit, &courbe);
}

void t_Gabarit_Manip::Detacher_Vecteur_Contour(Gabarit_Objet* gabarit, t_Point_KIV* vecteur)
{
    KIV_ASSERT(gabarit != nullptr && vecteur != nullptr);
    if (!G_Est_Vecteur_Contour(gabarit, vecteur))
        KIV_FAIL("Not a vector contour.");
    gabarit->Vecteur_Courant = nullptr;
    if (vecteur == gabarit->Premier_Vecteur) {
        // The new start is the first plain vector (type 1 or 2) after the old one,
        // in the order of the contour walk from the start; the walk is the bounded
        // one, so a ring broken past its start cannot hold it.
        t_Point_KIV* nouveau = Premier_Vecteur_Contour_Tel_Que(gabarit, [vecteur](t_Point_KIV const* v) {
            return v != vecteur && (v->Type_Vecteur == 1 || v->Type_Vecteur == 2);
        });
        if (nouveau == nullptr)
            nouveau = vecteur->Vecteur_Suivant == vecteur ? nullptr : vecteur->Vecteur_Suivant;
        gabarit->Premier_Vecteur = nouveau;
    }
    t_Point_KIV* const precedent = vecteur->Vecteur_Precedent;
    t_Point_KIV* const suivant = vecteur->Vecteur_Suivant;
    if (suivant != nullptr)
        suivant->Vecteur_Precedent = precedent;
    if (precedent != nullptr)
        precedent->Vecteur_Suivant = suivant;
    vecteur->Vecteur_Suivant = nullptr;
    vecteur->Vecteur_Precedent = nullptr;
}
