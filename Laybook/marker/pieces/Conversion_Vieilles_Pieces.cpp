#include "Laybook/marker/pieces/Conversion_Vieilles_Pieces.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

void Convert_Vieille_Piece_Mk(CDbPieceObject*, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
