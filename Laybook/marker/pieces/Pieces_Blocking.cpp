#include "Laybook/marker/pieces/Pieces_Blocking.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"

#include <QVector>

namespace KivSystem {

CDbPieceObject* Nouvelle_Piece_Blockee(CDbMarkerDrawing*, CDbPieceObject*, CDbBlockingObject*, t_Gradation*, short*)
{
    KIV_NOT_BUILT_YET();
}

CDbPieceObject* Nouvelle_Piece_Block_Fusion(short, bool, CDbVecteursObjectTable*, short*)
{
    KIV_NOT_BUILT_YET();
}

void Mettre_Info_Dans_Piece_Fusion(CDbTissusObject*, CDbPieceObject*, QVector<short> const&, short*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
