/*
 * Holds one function that reads none of its unnamed parameters, since its body is only the
 * KIV_NOT_BUILT_YET macro.
 */
#include "Laybook/update/MarkerUpdate.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/PieceObject.h"

namespace KivSystem {

void Remplacer_Piece_Dans_Tous_Les_Layer_Tissu(CDbMarkerDrawing*, CDbTissusObject*, short, bool, CDbPieceObject*,
                                               CDbPieceObject*, short, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
