// The repairs a content read from a file of an older version needs.

#include "Laybook/marker/document/MarkerDrawing.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void CDbMarkerDrawing::Accumulation_Des_Quantites_Dans_Premier_Layer(short*, bool*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Nettoyer_Layers_Excedants(short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Corriger_Bundle_Des_GrPolys_Places(short*)
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Eliminer_Les_Sens_Tissus_Du_Document()
{
    KIV_NOT_BUILT_YET();
}

void CDbMarkerDrawing::Indexer_Les_Blocking_Des_Pieces_Groupes_Polys(short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
