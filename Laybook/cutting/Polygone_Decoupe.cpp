// The members of the placed polygon that choose and prepare what a cutter cuts.

#include "Laybook/marker/objects/Polygone.h"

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

} // namespace KivSystem
