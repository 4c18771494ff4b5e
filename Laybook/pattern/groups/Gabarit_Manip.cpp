#include "Laybook/pattern/groups/Gabarit_Manip.h"

#include "KivCore/core/Exceptions.h"

void t_Gabarit_Manip::Detacher_Vecteur_Contour(Gabarit_Objet*, t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}
