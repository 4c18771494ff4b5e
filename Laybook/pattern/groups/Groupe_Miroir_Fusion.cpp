#include "Laybook/pattern/groups/Groupe_Miroir_Fusion.h"

#include "KivCore/core/Exceptions.h"

void Fusionner_Vecteurs(t_Point_KIV*, t_Point_KIV*, t_Point_KIV*, Groupe_Objet*, Gabarit_Objet*, Gabarit_Objet*)
{
    KIV_NOT_BUILT_YET();
}
