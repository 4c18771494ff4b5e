// The members of the placed polygon and of the marker content that choose and prepare
// what a cutter cuts.

#include "Laybook/marker/objects/Polygone.h"

#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbPolygone::Le_Contour_Actif_Pour_Decouper(e_Export_Cut_File, bool, CDbVecteursObjectTable**, bool*,
                                                 bool*) const
{
    KIV_NOT_BUILT_YET();
}

void CDbPolygone::Optimise_Polygones(QVector<CDbPolygone*> const&)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Copier_Liste_Groupes_Et_Liste_Polys(short, CDbTissusObject*, short, bool, short*,
                                                           CDbPolygoneTable**, CDbPolygoneTable**,
                                                           CDbGrPolysObject**, CDbGrPolysObject**)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
