#include "Laybook/placement/SemiAutomatic.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/marker/fabrics/TissusObject.h"

namespace KivSystem {

void SemiAutomatic::Placement_Semi_Automatique(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject*,
                                               Rect_Reel*, short*, bool*)
{
    KIV_NOT_BUILT_YET();
}

void Dupliquer_Contour(CDbContourObject*, CDbContourObject**)
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Allocation_Listes_De_Polys_Pieces_Grandeurs()
{
    KIV_NOT_BUILT_YET();
}

void CDbTissusObject::Desallocation_Listes_De_Polys_Pieces_Grandeurs()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
