// The blocked copy of a piece: its sizes grown by the blocking record, or computed
// from its blocked pattern when the source stores none, and only its authentic sizes.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/Pieces_Blocking.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using namespace LaybookTest;

namespace {

double width(CDbPieceGrandeurObject const* size)
{
    return size->Rect_Englobant.Droite - size->Rect_Englobant.Gauche;
}

class BlockedCopy : public ::testing::Test
{
protected:
    BlockedCopy()
    {
        short const style
            = fx.addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {1}}, {38, QStringLiteral("M"), {1}}});
        nest = fx.drawing().Avoir_Style(static_cast<short>(style - 1))->Gradation;
        piece = fx.addPiece(1, style, 10.0, 20.0, {true, 1, 2.0});
        piece->Get_Valeur_Blocking_Piece()->Garder_Crans = false;
    }

    std::unique_ptr<CDbPieceObject> block(CDbBlockingObject const& record)
    {
        CDbBlockingObject given(record);
        err = -1;
        return std::unique_ptr<CDbPieceObject>(Nouvelle_Piece_Blockee(&fx.drawing(), piece, &given, nest, &err));
    }

    MarkerFixture fx;
    t_Gradation* nest = nullptr;
    CDbPieceObject* piece = nullptr;
    short err = -1;
};

} // namespace

TEST_F(BlockedCopy, StoredSizesAreGrownAndComputedOnesFollowTheBlockedPattern)
{
    MarkerFixture::emptySize(piece, 2);
    CDbBlockingObject record;
    record.Marge_1 = 1.0;
    record.Garder_Crans = true;
    std::unique_ptr<CDbPieceObject> copy = block(record);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(copy->Get_Nombre_De_Grandeurs_Piece(), 2);
    EXPECT_NEAR(width(copy->Get_Piece_Grandeur(1)), width(piece->Get_Piece_Grandeur(1)) + 2.0, 0.01);
    ASSERT_NE(copy->Get_Piece_Grandeur(1)->Contour, nullptr);
    EXPECT_NE(copy->Get_Piece_Grandeur(1)->Internes, nullptr);
    // The source stored no contour for size 2: the copy keeps none either.
    EXPECT_EQ(copy->Get_Piece_Grandeur(2)->Contour, nullptr);
    EXPECT_NEAR(width(copy->Get_Piece_Grandeur(2)), width(piece->Get_Piece_Grandeur(2)) + 2.0, 0.01);
    EXPECT_FALSE(copy->Get_Valeur_Blocking_Piece()->Un_Blocking_Existe());
    EXPECT_EQ(copy->Get_Piece_Suivante(), nullptr);
    EXPECT_TRUE(piece->Get_Valeur_Blocking_Piece()->Garder_Crans);
}

TEST_F(BlockedCopy, ARecordWithoutMarginsCopiesTheStoredContours)
{
    std::unique_ptr<CDbPieceObject> copy = block(CDbBlockingObject());
    ASSERT_NE(copy, nullptr);
    for (short i = 1; i <= 2; ++i) {
        EXPECT_NE(copy->Get_Piece_Grandeur(i)->Contour, piece->Get_Piece_Grandeur(i)->Contour);
        EXPECT_NEAR(width(copy->Get_Piece_Grandeur(i)), width(piece->Get_Piece_Grandeur(i)), 1e-9);
    }
}

// The cut-down sizes and their position records go; the sanitizer checks nothing is lost.
TEST_F(BlockedCopy, KeepsOnlyTheAuthenticSizes)
{
    for (short second : {38, 40}) {
        CDbPieceGrandeurObject* cutDown = Nouveau_Piece_Grandeur_CD(fx.layerCount());
        cutDown->No_Grandeur = 36;
        cutDown->Valeur_CD = second;
        piece->Get_Liste_De_Grandeurs_Piece().append(cutDown);
    }
    CDbBlockingObject record;
    record.Marge_1 = 0.5;
    std::unique_ptr<CDbPieceObject> copy = block(record);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(copy->Get_Nombre_De_Grandeurs_Piece(), 2);
    EXPECT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 4);
}

TEST_F(BlockedCopy, NoPieceNoCopy)
{
    CDbBlockingObject record;
    short code = -1;
    EXPECT_EQ(Nouvelle_Piece_Blockee(&fx.drawing(), nullptr, &record, nest, &code), nullptr);
    EXPECT_EQ(code, 3016);
}
