// What a fused block piece takes from the pieces it encloses, and the skin tests on
// pieces and fabrics.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/Pieces_Blocking.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

// Three pieces of one style, in the chain by decreasing area: 1, 2 and 3.
class FusionInfo : public ::testing::Test
{
protected:
    // Builds three pieces that agree on a 90 degree step, then a separate 40 x 10 fused piece.
    // Each test changes only the settings it is about.
    FusionInfo()
    {
        short const style = fx.addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {1}}});
        // With equal heights the areas are 300, 200 and 100, so the order of adding is also the
        // chain's order and pieces[i] is piece i + 1.
        for (double width : {30.0, 20.0, 10.0}) {
            CDbPieceObject* piece = fx.addPiece(1, style, width, 10.0);
            // The width becomes part of the name, N30, N20 and N10, so a joined name shows the
            // order of reading.
            piece->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Nom, QStringLiteral("N%1").arg(width));
            piece->Set_KIV_Rotation_Degre(90);
            pieces.push_back(piece);
        }
        short err = -1;
        CDbVecteursObjectTable* contour = Nouvelle_Liste_De_N_Vecteurs(4);
        double const xy[4][2] = {{0, 0}, {40, 0}, {40, 10}, {0, 10}};
        for (short i = 0; i < 4; ++i) {
            (*contour)[i].x = xy[i][0];
            (*contour)[i].y = xy[i][1];
            (*contour)[i].Type_Vecteur = 1;
        }
        fused.reset(Nouvelle_Piece_Block_Fusion(1, false, contour, &err));
        // Freed only after the fused piece has been built from it.
        Detruire_Liste_De_Vecteurs(&contour);
    }

    // Declared first and so destroyed last: the fused piece goes while the document still exists.
    MarkerFixture fx;
    std::vector<CDbPieceObject*> pieces;
    std::unique_ptr<CDbPieceObject> fused;
};

} // namespace

TEST_F(FusionInfo, TakesNamesAndThePermissionsEveryPieceHas)
{
    ASSERT_NE(fused, nullptr);
    // One piece without the permission is enough to take it from the fused piece.
    pieces[1]->Set_KIV_Piece_Sym_X_On(false);
    // With piece 3 set to true, the expected value depends only on the other two.
    pieces[2]->Set_KIV_Suivi_Du_Double_On(true);
    // Set to the opposite of the expected result, so the check below shows that the call changed
    // it.
    fused->Set_KIV_Piece_Simple(false);
    short err = -1;
    Mettre_Info_Dans_Piece_Fusion(fx.fabric(1), fused.get(), {1, 2, 3}, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(fused->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Nom), QStringLiteral("N30N20N10"));
    EXPECT_TRUE(fused->Get_KIV_Piece_Simple());
    EXPECT_TRUE(fused->Get_KIV_Piece_Rotation_On());
    EXPECT_FALSE(fused->Get_KIV_Piece_Sym_X_On());
    EXPECT_EQ(fused->Get_KIV_Piece_Sym_Y_On(), pieces[0]->Get_KIV_Piece_Sym_Y_On());
    EXPECT_EQ(fused->Get_KIV_Suivi_Du_Double_On(),
              pieces[0]->Get_KIV_Suivi_Du_Double_On() && pieces[1]->Get_KIV_Suivi_Du_Double_On());
    EXPECT_EQ(fused->Get_KIV_Rotation_Degre(), 90);
}

TEST_F(FusionInfo, RotationStepIsTheCommonOneElseHalfATurn)
{
    struct Row
    {
        short steps[3];
        short expected;
    };
    // No common divisor is sought: 90, 90, 45 gives 180, not 45. The odd step stands last in one
    // row and first in another, and the same fused piece is refilled, so 45 must replace the
    // earlier 180.
    for (Row const& row : {Row{{90, 90, 45}, 180}, Row{{45, 45, 45}, 45}, Row{{45, 90, 90}, 180}}) {
        SCOPED_TRACE(row.expected);
        for (int i = 0; i < 3; ++i)
            pieces[i]->Set_KIV_Rotation_Degre(row.steps[i]);
        short err = -1;
        Mettre_Info_Dans_Piece_Fusion(fx.fabric(1), fused.get(), {1, 2, 3}, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(fused->Get_KIV_Rotation_Degre(), row.expected);
    }
}

TEST_F(FusionInfo, APieceNotInTheChainEndsWithTheLookupsCode)
{
    // Starts at 0, so only the failed lookup of piece 9 can make it non-zero; the chain has three
    // pieces.
    short err = 0;
    Mettre_Info_Dans_Piece_Fusion(fx.fabric(1), fused.get(), {1, 9}, &err);
    EXPECT_NE(err, 0);
    EXPECT_EQ(fused->Get_KIV_Rotation_Degre(), 90);
}

TEST(Skin, APieceOfAStyleOfKindOneAndTheFabricsHoldingOne)
{
    MarkerFixture fx({true}, 2);
    short const plain = fx.addStyle(QStringLiteral("P"), {{36, QStringLiteral("S"), {1}}});
    short const skin = fx.addStyle(QStringLiteral("K"), {{36, QStringLiteral("S"), {1}}});
    // Style numbers count from one while Avoir_Style takes an index from zero.
    fx.drawing().Avoir_Style(static_cast<short>(skin - 1))->Sorte = 1;
    CDbPieceObject* a = fx.addPiece(1, plain, 10.0, 10.0);
    CDbPieceObject* b = fx.addPiece(1, skin, 5.0, 5.0);
    CDbPieceObject* c = fx.addPiece(2, plain, 5.0, 5.0);
    EXPECT_FALSE(Est_Une_Piece_De_Peau(a, &fx.drawing()));
    EXPECT_TRUE(Est_Une_Piece_De_Peau(b, &fx.drawing()));
    // Fabric 1 holds a plain piece and a skin piece, and one skin piece is enough. Fabric 2 holds
    // only the plain one.
    EXPECT_TRUE(Est_Un_Tissu_De_Peau(fx.fabric(1), &fx.drawing()));
    EXPECT_FALSE(Est_Un_Tissu_De_Peau(fx.fabric(2), &fx.drawing()));

    // A piece that belongs to no style is not a skin piece, nor does it make its
    // fabric one.
    c->Set_No_Style_Piece(0);
    EXPECT_FALSE(Est_Une_Piece_De_Peau(c, &fx.drawing()));
    EXPECT_FALSE(Est_Un_Tissu_De_Peau(fx.fabric(2), &fx.drawing()));

    expectThrow<AssertionError>([&] { Est_Une_Piece_De_Peau(nullptr, &fx.drawing()); }, "Invalid Operation");
    expectThrow<AssertionError>([&] { Est_Une_Piece_De_Peau(a, nullptr); }, "Invalid Operation");
    // The fabric test refuses a null with FatalError, where the piece test raises AssertionError.
    expectThrow<FatalError>([&] { Est_Un_Tissu_De_Peau(nullptr, &fx.drawing()); }, "Unexpected error.");
    expectThrow<FatalError>([&] { Est_Un_Tissu_De_Peau(fx.fabric(1), nullptr); }, "Unexpected error.");
}
