#include "Laybook/editing/views/Charte_Operations.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/ScaleObject.h"

namespace KivSystem {

double Aire_Contour(t_Point_KIV*)
{
    KIV_NOT_BUILT_YET();
}

bool Index_Grand_CD_Existe(CDbTissusObject*, short, short, short, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Index_Grandeur_Liste_Polygones(CDbPolygone*, CDbTissusObject*, short, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Ajuster_Index_Grandeur_Polys(short, CDbTissusObject*, CDbGrandeurCutDownDisplayObject const&, short*)
{
    KIV_NOT_BUILT_YET();
}

void Detruire_Les_Polys_Cut_Down_Grandeur_Disparue(CDbMarkerDrawing*, CDbTissusObject*, short,
                                                   CDbGrandeurCutDownDisplayObject const&, short*, bool*)
{
    KIV_NOT_BUILT_YET();
}

bool La_Grandeur_CD_Est_Desactive_Dans_Layers_Tissu(short, CDbTissusObject*, CDbGrandeurCutDownDisplayObject const&)
{
    KIV_NOT_BUILT_YET();
}

void Set_Selection_Tissus_Refresh(CDbMarkerDrawing*, short)
{
    KIV_NOT_BUILT_YET();
}

void Operer_Piece_KIV(CDbMarkerDrawing*, CDbPieceObject*, short, CDbScaleObject, short&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
