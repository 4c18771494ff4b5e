// Merging the information texts of pieces: the pieces are found by their place in a
// fabric's chain, so the merge is written against the fabric.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/PieceObject.h"

namespace KivSystem {

void Met_Info_Dans_String(CDbPieceObject* piece, CDbTissusObject* fabric, QVector<short> const& pieceIndexes,
                          CDbPieceInfo::e_Piece_Info_String kind)
{
    KIV_ASSERT(piece != nullptr && fabric != nullptr);
    // Built whole before it is stored: a failed search leaves the target's text alone.
    QString merged;
    for (short index : pieceIndexes) {
        short error = 0;
        CDbPieceObject* source = fabric->Trouve_Piece_Selon_Index(index, &error);
        if (error != 0 || source == nullptr)
            KIV_FAIL("Unexpected error:invalid index according to the search.");
        QString const text = source->Get_KIV_Piece_String(kind);
        if (!merged.contains(text, Qt::CaseSensitive))
            merged += text;
    }
    piece->Set_KIV_Piece_String(kind, merged);
}

} // namespace KivSystem
