// The counts of a fabric layer on a whole marker: the pieces its styles' breakdowns ask
// for, and the pieces placed in its placing area, cut-down couples included.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

short toPlace(MarkerFixture& m, short fabric, short layer, short* err)
{
    Compte_pieces_A_Placer_Dans_Layer(m.drawing().Get_Styles(), m.fabric(fabric), fabric, layer, err);
    return m.layer(fabric, layer)->Nb_Pieces_A_Placer;
}

} // namespace

// A paired piece with 3 garments of a size and 2 copies per garment asks for 12.
TEST(PiecesToPlace, GarmentsTimesCopiesTwiceForAPair)
{
    MarkerFixture m({true, true});
    short const style
        = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {3, 1}}, {40, QStringLiteral("L"), {0, 4}}});
    m.addPiece(1, style, 10, 4, PieceOptions{false, 2, 0.0});
    m.addPiece(1, style, 8, 4, PieceOptions{true, 3, 0.0});
    short err = -1;
    EXPECT_EQ(toPlace(m, 1, 1, &err), 3 * 2 * 2 + 3 * 3);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(toPlace(m, 1, 2, &err), (1 + 4) * 2 * 2 + (1 + 4) * 3);
    EXPECT_EQ(err, 0);
    err = -1;
    Compte_pieces_A_Placer_Dans_Layer(m.drawing().Get_Styles(), m.fabric(1), 1, 3, &err);
    EXPECT_EQ(err, 3048);
}

// A style without a list for the fabric asks for nothing; a piece of style 0 or beyond
// the table and a size without one quantity per layer end the count with what it had.
TEST(PiecesToPlace, LookupAndLayerCountFailuresEndTheCount)
{
    MarkerFixture m({true, true}, 2);
    short const first = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {2, 2}}});
    short const otherFabric = m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("M"), {5, 5}}}, {2});
    m.addPiece(1, first, 20, 4);
    CDbPieceObject* foreign = m.addPiece(1, otherFabric, 10, 4);
    short err = -1;
    EXPECT_EQ(toPlace(m, 1, 1, &err), 2);
    EXPECT_EQ(err, 0);

    struct Row
    {
        char const* name;
        short style;
    };
    for (Row const& row : {Row{"style 0", 0}, Row{"beyond the table", 3}}) {
        SCOPED_TRACE(row.name);
        foreign->Set_No_Style_Piece(row.style);
        EXPECT_EQ(toPlace(m, 1, 1, &err), 2);
        EXPECT_EQ(err, 3047);
    }
    foreign->Set_No_Style_Piece(otherFabric);

    m.drawing().Avoir_Style(static_cast<short>(first - 1))->Retire_Quantite_Layer_L_BreakDowns(0, 0, 0);
    EXPECT_EQ(toPlace(m, 1, 1, &err), 0);
    EXPECT_EQ(err, 3054);
}

// Placing area only; a paired polygon counts twice, the second part of a piece cut
// with an angle not at all; an attached second part counts unless its piece is a
// cut-down piece or it is of an inseparable cut-down size.
TEST(PiecesPlaced, CountsWholePiecesPairsAndSeparableSecondParts)
{
    MarkerFixture m;
    short const style
        = m.addStyle(QStringLiteral("S"), {{38, QStringLiteral("M"), {1}}, {40, QStringLiteral("L"), {1}}});
    CDbPieceObject* single = m.addPiece(1, style, 10, 4);
    CDbPieceObject* joined = m.addPiece(1, style, 30, 4);
    joined->Set_Piece_CutDown_Un(new CDbPieceObject(false));
    joined->Set_Piece_CutDown_Deux(new CDbPieceObject(false));
    short err = -1;
    CDbGrandeurCutDownDisplayObject entry;
    entry.Premiere_Grandeur = 38;
    entry.Seconde_Grandeur = 40;
    entry.No_Style = style;
    Ajouter_Les_Pieces_Grandeurs_Cut_Down_Sur_Pieces_Tissu(1, m.fabric(1), entry, &err);
    ASSERT_EQ(err, 0);

    auto withSecondPart = [](CDbGrPolysObject* group) {
        group->Premier_Poly->Poly_Cut_Down = PolygoneTest::polygone(50, 0, 2, 2);
        group->Premier_Poly->Pos_Cut_Down = new CDbCutDownObject();
        return group->Premier_Poly;
    };
    withSecondPart(m.place(1, 1, single, 1));                            // 1 + 1
    CDbPolygone* cutDownSize = withSecondPart(m.place(1, 1, single, 1)); // 1
    cutDownSize->Index_Grandeur = 3;
    withSecondPart(m.place(1, 1, joined, 1));                            // 1
    m.place(1, 1, single, 2, Placement{0, 0, true, true});               // 2
    m.place(1, 1, single, 1, Placement{0, 0, true, false, 1});           // 0
    m.place(1, 1, single, 1, Placement{0, 0, true, false, 0});           // 1
    m.place(1, 1, single, 1, Placement{0, 0, true, true, -1, false, 2}); // stand-by
    err = -1;
    EXPECT_EQ(Nombre_Pieces_En_Place_Dans_Layer(m.fabric(1), 1, &err), 2 + 1 + 1 + 2 + 0 + 1);
    EXPECT_EQ(err, 0);

    // A polygon whose piece is not in the chain ends the count with what it had.
    cutDownSize->Index_Piece = 9;
    EXPECT_EQ(Nombre_Pieces_En_Place_Dans_Layer(m.fabric(1), 1, &err), 2 + 1);
    EXPECT_EQ(err, 3007);
}
