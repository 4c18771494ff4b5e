#include "Laybook/pattern/outlines/Courbes_Gabarit.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"

bool G_Est_Intermediaire_Dans_Courbe(Gabarit_Objet const*, t_Point_KIV const*, Courbe_Objet**)
{
    KIV_NOT_BUILT_YET();
}

Courbe_Objet* G_Premiere_Courbe(Gabarit_Objet const* gabarit)
{
    KIV_ASSERT(gabarit != nullptr);
    return gabarit->Premiere_Courbe;
}

bool G_Est_Extremite_Dans_Courbe(Gabarit_Objet const*, t_Point_KIV*, Courbe_Objet**)
{
    KIV_NOT_BUILT_YET();
}

bool G_Est_Dans_Autre_Courbe_Sauf(Gabarit_Objet const*, t_Point_KIV const*, Courbe_Objet*, Courbe_Objet**)
{
    KIV_NOT_BUILT_YET();
}

bool G_Est_Vecteur_Dans_Courbe(Gabarit_Objet const*, t_Point_KIV const*, bool, bool, bool, Courbe_Objet**)
{
    KIV_NOT_BUILT_YET();
}
