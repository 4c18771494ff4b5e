// The blocked copy of a piece: its sizes grown by the blocking record, or computed
// from its blocked pattern when the source stores none, and only its authentic sizes.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/Pieces_Blocking.h"
#include "Laybook/pattern/groups/Groupe_Blocage.h"
#include "Laybook/pattern/outlines/Gabarit_Geometrie.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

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

// A rectangular blocking replaces the pattern by its block, one corner bevelled by the
// kind (2, 3, 4, 5: corners 3, 4, 2, 1; others none), turned counter-clockwise, with
// the default fabric text and its sizes computed again.
TEST_F(BlockedCopy, RectangularBlocksByKind)
{
    auto corners = [](Groupe_Objet const* group) {
        std::vector<std::pair<long, long>> points;
        for (t_Point_KIV const* p : PatternFixture::ring(Premier_Gabarit_Du_Groupe(group)))
            points.emplace_back(std::lround(p->x * 1000), std::lround(p->y * 1000));
        std::sort(points.begin(), points.end());
        return points;
    };
    for (auto const& [kind, corner] : {std::pair<short, short>(2, 3), std::pair<short, short>(3, 4),
                                       std::pair<short, short>(4, 2), std::pair<short, short>(5, 1),
                                       std::pair<short, short>(7, 0)}) {
        SCOPED_TRACE(kind);
        CDbBlockingObject record;
        record.Sorte = kind;
        record.Uniforme = false;
        record.Marge_1 = 1.0;
        record.Marge_2 = 2.0;
        record.Marge_3 = 3.0;
        record.Marge_4 = 4.0;
        std::unique_ptr<CDbPieceObject> copy = block(record);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(err, 0);
        std::unique_ptr<Groupe_Objet, void (*)(Groupe_Objet*)> expected(
            Block_Groupe_Rectangulaire(piece, nest, 3.0, 2.0, 1.0, 4.0, corner, 1),
            [](Groupe_Objet* g) { Detruire_Groupe(&g); });
        EXPECT_EQ(corners(copy.get()), corners(expected.get()));
        EXPECT_EQ(PatternFixture::ring(Premier_Gabarit_Du_Groupe(copy.get())).size(), corner == 0 ? 4u : 5u);
        EXPECT_FALSE(Est_Sens_Horaire(Premier_Gabarit_Du_Groupe(copy.get())));
        EXPECT_EQ(copy->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Nameless"));
        EXPECT_NEAR(width(copy->Get_Piece_Grandeur(1)), width(piece->Get_Piece_Grandeur(1)) + 4.0, 0.01);
    }
}
