#include "Laybook/editing/Chevauchement.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/geo/Rect_Reel.h"

#include <QVector>

namespace KivSystem {

bool Full_Check_Overlap_Entre_Polys_Layer(CDbMarkerDrawing*, short, CDbTissusObject*, short, CDbGrPolysObject*, bool)
{
    KIV_NOT_BUILT_YET();
}

void Check_Overlap_Polys_Deplaces(CDbMarkerDrawing*, short, CDbTissusObject*, short, CDbGrPolysObject*,
                                  Rect_Reel const&, Rect_Reel const&, bool, QVector<Rect_Reel>*)
{
    KIV_NOT_BUILT_YET();
}

void Verifier_Intersection_Apres_Placement(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject*,
                                           CDbContourObject*, bool, CDbContourObjectsTable*)
{
    KIV_NOT_BUILT_YET();
}

void Invalide_GrPolys(CDbMarkerDrawing*, CDbTissusObject*, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Invalider_GrPolys_Inter(CDbMarkerDrawing*, short, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
