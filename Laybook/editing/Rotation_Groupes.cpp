#include "Laybook/editing/Rotation_Groupes.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

bool Est_Invalide_Rotation(CDbTissusObject*, CDbGrPolysObject*, short, bool, bool*, bool*, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Invalide_Rotation_Fine(CDbTissusObject*, CDbGrPolysObject*, short, bool, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Invalide_Sym(CDbTissusObject*, CDbGrPolysObject*, short, bool, bool, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Rotation_GrPolys(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject*, short, bool, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
