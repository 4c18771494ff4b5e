#include "Laybook/marker/text/TextTransforms.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/MarkPointObject.h"

namespace KivSystem {

t_Rotation_Fine_Liste_Textes::t_Rotation_Fine_Liste_Textes(double* m)
{
    for (int i = 0; i < 6; ++i)
        M[i] = m[i];
}

void t_Add_Vect_Liste_Textes::Traite_V_Centre(CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void t_Rot_Liste_Textes_90::Traite_V_Centre(CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void t_Rot_Liste_Textes_Moins_90::Traite_V_Centre(CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void t_Rot_Liste_Textes_180::Traite_V_Centre(CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void t_Rotation_Fine_Liste_Textes::Traite_V_Centre(CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

void t_Scale_X_Y_Liste_Textes::Traite_V_Centre(CDbMarkPointObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
