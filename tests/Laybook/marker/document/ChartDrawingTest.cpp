// What the piece chart reads from and does through the drawing: the pieces still to
// place on a layer, the quantities shown for a size, and the clicks and operations on
// the pieces of an open pattern refresh.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PieceOptions;
using LaybookTest::thrownText;

namespace {

PieceOptions paired()
{
    PieceOptions options;
    options.single = false;
    return options;
}

} // namespace

// Only a size with garments ordered in the layer counts, on either side; a quantity
// left on a size the layer orders none of is not something to place.
TEST(ChartDrawing, PiecesStillToPlaceOnALayer)
{
    struct Row
    {
        char const* what;
        short garments;
        short right;
        short left;
        bool expected;
    };
    Row const rows[] = {
        {"nothing left", 2, 0, 0, false},
        {"right left over", 2, 1, 0, true},
        {"left left over", 2, 0, 1, true},
        {"no garments in the layer", 0, 3, 3, false},
        {"overplaced", 2, -1, -1, false},
    };
    for (Row const& row : rows) {
        MarkerFixture m({true, true});
        short const style = m.addStyle("S", {{36, "36", {0, 5}}, {38, "38", {row.garments, 0}}});
        CDbPieceObject* piece = m.addPiece(1, style, 20.0, 10.0, paired());
        piece->Set_Qte_Piece_Grandeur_Layer(2, true, 1, row.right);
        piece->Set_Qte_Piece_Grandeur_Layer(2, false, 1, row.left);
        // The other layer's order and quantities are not this layer's.
        piece->Set_Qte_Piece_Grandeur_Layer(1, true, 2, 4);
        EXPECT_EQ(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(1), 1), row.expected) << row.what;
    }
}

// Each piece is read through its style's breakdown for the fabric it is in, not the
// current fabric's; the first piece with something left answers.
TEST(ChartDrawing, PiecesStillToPlaceReadTheirOwnFabricsBreakdown)
{
    MarkerFixture m({true}, 2);
    short const style = m.addStyle("S", {{1, "1", {0}}}, {1, 2});
    m.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(1, 0, 0, 3);
    CDbPieceObject* big = m.addPiece(2, style, 30.0, 10.0);
    CDbPieceObject* small = m.addPiece(2, style, 10.0, 10.0);
    small->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 2);
    EXPECT_TRUE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    small->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 0);
    EXPECT_FALSE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    big->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 1);
    EXPECT_TRUE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    // Fabric 1 holds no piece.
    EXPECT_FALSE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(1), 1));
}

// A piece whose style has no breakdown for the fabric cannot be in a consistent
// document; an empty fabric has nothing to place.
TEST(ChartDrawing, PiecesStillToPlaceWithoutBreakdownIsFatal)
{
    MarkerFixture m({true}, 2);
    short const style = m.addStyle("S", {{1, "1", {2}}}, {1});
    EXPECT_FALSE(m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1));
    m.addPiece(2, style, 10.0, 10.0);
    EXPECT_EQ(thrownText<FatalError>([&] { m.drawing().Reste_Des_Pieces_A_Placer(m.fabric(2), 1); }),
              "Unexpected error.");
}
