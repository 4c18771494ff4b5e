#include "Laybook/pattern/outlines/Gabarit_Edition.h"

#include "KivCore/core/Exceptions.h"

bool G_Est_Vecteur_Interne_De_Pince_Contour(Groupe_Objet*, Gabarit_Objet*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}
