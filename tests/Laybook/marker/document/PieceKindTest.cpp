// The kind of a marker piece is the kind of its style in the drawing.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

using namespace KivSystem;

TEST(PieceKind, APieceTakesItsStylesKind)
{
    CDbMarkerDrawing drawing;
    drawing.Styles = new CDbStyleObjectTable();
    drawing.Styles->append(new CDbStyleObject(1));
    drawing.Styles->append(new CDbStyleObject(1));
    drawing.Styles->at(1)->Sorte = 1;
    CDbPieceObject piece(false);

    piece.Set_No_Style_Piece(1);
    EXPECT_EQ(Get_Type_Piece(&piece, &drawing), 0);
    piece.Set_No_Style_Piece(2);
    EXPECT_EQ(Get_Type_Piece(&piece, &drawing), 1);

    // No style, a style past the table, and missing arguments.
    for (short style : {short(0), short(3)}) {
        piece.Set_No_Style_Piece(style);
        KivTest::expectThrow<FatalError>([&] { Get_Type_Piece(&piece, &drawing); }, "Unexpected error.");
    }
    KivTest::expectThrow<FatalError>([&] { Get_Type_Piece(nullptr, &drawing); }, "Unexpected error.");
    KivTest::expectThrow<FatalError>([&] { Get_Type_Piece(&piece, nullptr); }, "Unexpected error.");
}
