// Get_Type_Piece is declared in PieceObject.h, beside the piece, but a piece's kind
// is the kind of its style, and only the drawing holds the styles. The drawing sits
// a floor above the pieces (docs/floors.txt), so the body lives here.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/FailureText.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"

namespace KivSystem {

short Get_Type_Piece(CDbPieceObject* piece, CDbMarkerDrawing* drawing)
{
    if (piece == nullptr || drawing == nullptr)
        KIV_FAIL("Unexpected error.");
    // A piece of no style (0) is refused by the style lookup.
    return static_cast<short>(drawing->Avoir_Style(static_cast<short>(piece->Get_No_Style_Piece() - 1))->Sorte);
}

} // namespace KivSystem
