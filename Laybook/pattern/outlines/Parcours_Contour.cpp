#include "Laybook/pattern/outlines/Parcours_Contour.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/outlines/Courbe_Objet.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/points/Point_KIV.h"

std::vector<t_Point_KIV*> Vecteurs_Contour_En_Ordre(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    std::vector<t_Point_KIV*> vecteurs;
    t_Point_KIV* const premier = gabarit->Premier_Vecteur;
    for (t_Point_KIV* v = premier; v != nullptr && int(vecteurs.size()) < k_Max_Vecteurs_Contour;) {
        vecteurs.push_back(v);
        v = v->Vecteur_Suivant == premier ? nullptr : v->Vecteur_Suivant;
    }
    return vecteurs;
}

std::vector<Courbe_Objet*> Courbes_En_Ordre(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    std::vector<Courbe_Objet*> courbes;
    for (Courbe_Objet* c = gabarit->Premiere_Courbe; c != nullptr && int(courbes.size()) < k_Max_Vecteurs_Contour;
         c = c->Courbe_Suivante)
        courbes.push_back(c);
    return courbes;
}
