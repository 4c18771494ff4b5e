#include "Laybook/marker/styles/BundUtil.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

bool Poly_Est_Dedouble(CDbTissusObject*, CDbPieceObject*, short, short)
{
    KIV_NOT_BUILT_YET();
}

bool Evalue_Bundle(CDbPolygone*, CDbPieceObject*, short)
{
    KIV_NOT_BUILT_YET();
}

void Reserver_Index_Bundle(CDbTissusObject*, short, CDbPieceObject*, short, bool, short*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Liberer_Index_Bundle(CDbTissusObject*, short, CDbPieceObject*, short, bool, short, short)
{
    KIV_NOT_BUILT_YET();
}

void Liberer_Bundle(CDbPolygone const*, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void Restaurer_Bundle(CDbPolygone const*, CDbTissusObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbChemin2IndicesObjectTable::Creation_Liste_Index_Styles(short, CDbChemin2IndicesObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

void CDbChemin2IndicesObjectTable::Creation_Liste_Index_Layers(CDbLayerObjectTable&, CDbChemin2IndicesObjectTable**)
{
    KIV_NOT_BUILT_YET();
}

CDbChemin2IndicesObjectTable* Copie_Liste_Deux_Index(CDbChemin2IndicesObjectTable const&)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
