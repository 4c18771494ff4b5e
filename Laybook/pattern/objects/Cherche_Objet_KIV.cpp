#include "Laybook/pattern/objects/Cherche_Objet_KIV.h"

#include "KivCore/core/Exceptions.h"

bool t_Cherche_Objet_KIV::Objet_Selon_ID(Gabarit_Objet const*, CDbID, t_Point_KIV**)
{
    KIV_NOT_BUILT_YET();
}
