// A piece's kind is the kind of its style, and only the drawing holds the styles, so
// the kind is read through the drawing.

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
