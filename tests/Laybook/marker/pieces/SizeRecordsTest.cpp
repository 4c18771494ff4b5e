// A new size record of a marker piece and a piece's size by its index.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;

TEST(SizeRecord, NewRecordHasZeroQuantitiesAndNullBundlesPerLayer)
{
    std::unique_ptr<CDbPieceGrandeurObject> record(Nouveau_Piece_Grandeur(3));
    EXPECT_EQ(record->No_Grandeur, 0);
    EXPECT_EQ(record->Valeur_CD, -32000);
    EXPECT_EQ(record->Pos_Cut_Down, nullptr);
    ASSERT_NE(record->Quantites_Gauche, nullptr);
    ASSERT_NE(record->Quantites_Droite, nullptr);
    EXPECT_NE(record->Quantites_Gauche, record->Quantites_Droite);
    EXPECT_EQ(*record->Quantites_Gauche, QVector<short>(3, 0));
    EXPECT_EQ(*record->Quantites_Droite, QVector<short>(3, 0));
    ASSERT_NE(record->Bundles, nullptr);
    EXPECT_EQ(record->Bundles->Get_Nb_Layers(), 3);
    for (short layer = 1; layer <= 3; ++layer) {
        EXPECT_TRUE(record->Bundles->Bundle_Est_Nul(layer, false));
        EXPECT_TRUE(record->Bundles->Bundle_Est_Nul(layer, true));
    }
    EXPECT_EQ(record->Aire, 0.0);
    EXPECT_EQ(record->Contour, nullptr);
    EXPECT_EQ(record->Polys_Droite, nullptr);

    std::unique_ptr<CDbPieceGrandeurObject> none(Nouveau_Piece_Grandeur(0));
    EXPECT_TRUE(none->Quantites_Gauche->isEmpty());
    KivTest::expectThrow<FatalError>([] { Nouveau_Piece_Grandeur(-1); }, "Unexpected error.");
}

TEST(SizeRecord, APiecesSizeByIndexWithinItsList)
{
    CDbPieceObject piece(false);
    CDbPieceGrandeurObject* first = Nouveau_Piece_Grandeur(1);
    CDbPieceGrandeurObject* second = Nouveau_Piece_Grandeur(1);
    piece.Get_Liste_De_Grandeurs_Piece() << first << second;
    EXPECT_EQ(piece.Get_Piece_Grandeur(1), first);
    EXPECT_EQ(piece.Get_Piece_Grandeur(2), second);
    for (short index : {short(0), short(3), short(-1)})
        KivTest::expectThrow<FatalError>([&] { piece.Get_Piece_Grandeur(index); }, "Unexpected error.");
}
