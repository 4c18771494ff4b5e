#include "Laybook/pattern/objects/Objet_KIV.h"

#include "KivCore/core/Exceptions.h"

t_Objet_KIV::t_Objet_KIV(CDbID const&)
{
    KIV_NOT_BUILT_YET();
}

void t_Objet_KIV::Tout_Changer_Identificateurs()
{
    KIV_NOT_BUILT_YET();
}
