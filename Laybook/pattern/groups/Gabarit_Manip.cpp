#include "Laybook/pattern/groups/Gabarit_Manip.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Point_KIV.h"

#include <QCoreApplication>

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
        t_Point_KIV* nouveau = nullptr;
        for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(gabarit)) {
            if (v != vecteur && (v->Type_Vecteur == 1 || v->Type_Vecteur == 2)) {
                nouveau = v;
                break;
            }
        }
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
