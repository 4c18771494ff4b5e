#include "Laybook/editing/Pieces_Coupees.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void Refaire_Bundles_Liste_Groupes_Par_Grandeurs(CDbMarkerDrawing*, CDbTissusObject*, short, CDbGrPolysObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Invalide_Split(CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Selection_Split(CDbGrPolysObject**, CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

bool Extraire_Gr_poly_Coupe(Document*, CDbTissusObject*, short, bool, bool, CDbGrPolysObject**, short*)
{
    KIV_NOT_BUILT_YET();
}

bool Est_Invalide_Pair_Unpair(CDbTissusObject*, CDbGrPolysObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
