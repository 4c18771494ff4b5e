#include "Laybook/editing/Pliage.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {
namespace DbGroupeUtility {

void Plier_poly(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject*, CDbPolygone*, bool, short*)
{
    KIV_NOT_BUILT_YET();
}

void Deplier_poly(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject*, CDbPolygone*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Traite_remonter_plis(CDbGrPolysObject**, short, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace DbGroupeUtility
} // namespace KivSystem
