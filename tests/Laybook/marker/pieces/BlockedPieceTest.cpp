// The blocked copy of a piece: its sizes grown by the blocking record, or computed
// from its blocked pattern when the source stores none, and only its authentic sizes.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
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

// A size record keeps outline points as 4-byte floats. A piece made from computed
// points (grown by a tenth, or a contour off the float grid) holds no more than its
// record will, so the marker measures it now as it does once saved and read again.
TEST_F(BlockedCopy, AMadePieceHoldsItsOutlineAsItsRecordKeepsIt)
{
    auto expectFloatOutline = [](CDbPieceGrandeurObject const* size, char const* name) {
        ASSERT_NE(size->Contour, nullptr) << name;
        for (short i = 0; i < size->Contour->Get_Nb_Points(); ++i) {
            CDbMarkPointObject const& p = (*size->Contour)[i];
            EXPECT_EQ(p.x, static_cast<double>(static_cast<float>(p.x))) << name << ", point " << i;
            EXPECT_EQ(p.y, static_cast<double>(static_cast<float>(p.y))) << name << ", point " << i;
        }
    };
    CDbBlockingObject record;
    record.Marge_1 = 0.1;
    std::unique_ptr<CDbPieceObject> copy = block(record);
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(width(copy->Get_Piece_Grandeur(1)), width(piece->Get_Piece_Grandeur(1)) + 0.2, 1e-5);
    expectFloatOutline(copy->Get_Piece_Grandeur(1), "blocked copy");

    // The piece of a fused outline keeps it in its pattern: its area is the one the
    // outline's saved points give.
    auto outline = [](bool saved) {
        CDbVecteursObjectTable* list = Nouvelle_Liste_De_N_Vecteurs(5);
        double const xy[5][2] = {{0.1, 0.1}, {8.3, 0.1}, {8.3, 4.7}, {0.1, 4.7}, {0.1, 0.1}};
        for (short i = 0; i < 5; ++i) {
            (*list)[i].x = saved ? static_cast<float>(xy[i][0]) : xy[i][0];
            (*list)[i].y = saved ? static_cast<float>(xy[i][1]) : xy[i][1];
            (*list)[i].Type_Vecteur = 1;
        }
        return list;
    };
    CDbVecteursObjectTable* contour = outline(false);
    CDbVecteursObjectTable* saved = outline(true);
    double const savedArea = Aire_Liste_Vect(saved);
    ASSERT_NE(savedArea, Aire_Liste_Vect(contour));
    err = -1;
    std::unique_ptr<CDbPieceObject> fused(Nouvelle_Piece_Block_Fusion(2, true, contour, &err));
    Detruire_Liste_De_Vecteurs(&contour);
    Detruire_Liste_De_Vecteurs(&saved);
    ASSERT_NE(fused, nullptr);
    EXPECT_EQ(fused->Get_Piece_Grandeur(1)->Aire, savedArea);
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
