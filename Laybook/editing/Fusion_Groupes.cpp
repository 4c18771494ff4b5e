#include "Laybook/editing/Fusion_Groupes.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

bool Contour_Fusing_Entoure_GrPolys(CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
