#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"

#include "KivCore/core/Exceptions.h"

bool G_Est_Un_Polygone(Gabarit_Objet*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool G_Est_Vecteur_Contour(Gabarit_Objet const*, t_Point_KIV const*)
{
    KIV_NOT_BUILT_YET();
}

bool G_Avoir_Index_Vecteur(Gabarit_Objet const*, t_Point_KIV const*, e_Lieu_Point*, short*)
{
    KIV_NOT_BUILT_YET();
}
