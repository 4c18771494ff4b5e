#include "Laybook/marker/objects/Polygone_Scission.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

namespace KivSystem {

bool Split_Polygone_y(CDbPolygone*, CDbVecteursObjectTable**, CDbVecteursObjectTable**, double, bool)
{
    KIV_NOT_BUILT_YET();
}

bool test_split(CDbPolygone*, CDbPolygone*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
