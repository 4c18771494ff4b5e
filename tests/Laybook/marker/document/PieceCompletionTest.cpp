// Completing a marker piece from its style's breakdown, making one from a model piece,
// the positioned contour of one size, and the measures over the current fabric's
// pieces that placement reads.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

// Copies the per-layer counts into a plain vector, so one comparison checks both the values and
// the number of layers. The first entry belongs to layer 1.
std::vector<short> quantities(CDbTableQuantiteLayerObject const* table)
{
    return std::vector<short>(table->begin(), table->end());
}

// Two layers; sizes 36 (3 and 1 garments) and 38 (2 and 0) for fabric 1.
class Completion : public ::testing::Test
{
protected:
    Completion()
    {
        // addStyle hands back a number that starts at 1, while Avoir_Style is called with an index
        // that starts at 0, hence the subtraction below. The style pointer is borrowed from the
        // drawing held by the fixture.
        styleNumber
            = fx.addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {3, 1}}, {38, QStringLiteral("M"), {2, 0}}});
        style = fx.drawing().Avoir_Style(static_cast<short>(styleNumber - 1));
    }

    // A piece of the style with its size list emptied, as the pattern readers hand it.
    CDbPieceObject* bare(PieceOptions options)
    {
        CDbPieceObject* piece = fx.addPiece(1, styleNumber, 10.0, 20.0, options);
        // Without this the sizes checked later could be those the fixture made, not those the
        // completion added.
        piece->Get_Liste_De_Grandeurs_Piece().clearContents();
        return piece;
    }

    // Runs the completion for one fabric number. The 7 is deliberately different from styleNumber,
    // so a test can tell that the piece stores the number passed in and not the style's place in
    // the table. The return value and err are both available to the caller.
    short complete(CDbPieceObject* piece, short fabricNumber)
    {
        // Starts from a value that is not a result code, so a later 0 proves the call wrote it.
        err = -1;
        return piece->Completer_Info_Piece_Marker(&fx.drawing(), fabricNumber, style, style->Gradation, 7, false, &err);
    }

    // One flag per layer, so the drawing starts with two layers, as many as each size of the style
    // has quantities.
    MarkerFixture fx{{true, true}};
    short styleNumber = 0;
    CDbStyleObject* style = nullptr;
    short err = -1;
};

TEST_F(Completion, SizesAndQuantitiesComeFromTheBreakdownTimesThePiecesPerGarment)
{
    struct Row
    {
        bool single;
        std::vector<short> right36, left36, right38, left38;
    };
    // With 2 pieces per garment, size 36 ordering 3 and 1 garments needs 3 x 2 = 6 and 1 x 2 = 2
    // pieces, and size 38 needs 2 x 2 = 4 and 0. A paired piece gets these counts on the right and
    // again on the left; a single piece gets them on the right only, and its left table still
    // holds a zero per layer.
    for (Row const& row : {Row{false, {6, 2}, {6, 2}, {4, 0}, {4, 0}}, Row{true, {6, 2}, {0, 0}, {4, 0}, {0, 0}}}) {
        SCOPED_TRACE(row.single ? "single" : "paired");
        CDbPieceObject* piece = bare({row.single, 2, 0.0});
        EXPECT_EQ(complete(piece, 1), 0);
        EXPECT_EQ(err, 0);
        ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 2);
        EXPECT_EQ(piece->Get_No_Style_Piece(), 7);
        CDbPieceGrandeurObject* s36 = piece->Get_Piece_Grandeur(1);
        CDbPieceGrandeurObject* s38 = piece->Get_Piece_Grandeur(2);
        // The sizes follow the order of the style's breakdown, and Get_Piece_Grandeur counts them
        // from 1.
        EXPECT_EQ(s36->No_Grandeur, 36);
        EXPECT_EQ(s38->No_Grandeur, 38);
        EXPECT_EQ(quantities(s36->Quantites_Droite), row.right36);
        EXPECT_EQ(quantities(s36->Quantites_Gauche), row.left36);
        EXPECT_EQ(quantities(s38->Quantites_Droite), row.right38);
        EXPECT_EQ(quantities(s38->Quantites_Gauche), row.left38);
        // Recomputed from the pattern in the nest.
        EXPECT_DOUBLE_EQ(s36->Aire, 200.0);
        // Rectangles are held a hair wider than the contour.
        EXPECT_NEAR(s38->Rect_Englobant.Droite - s38->Rect_Englobant.Gauche, 10.0, 1e-3);
        ASSERT_NE(piece->Get_Valeur_Blocking_Piece(), nullptr);
        EXPECT_EQ(piece->Get_Linked_Block_Piece(), nullptr);
    }
}

TEST_F(Completion, AStyleWithoutAListForTheFabricLeavesEmptySizes)
{
    CDbPieceObject* piece = bare({false, 2, 0.0});
    // The style was added for fabric 1 only. A fabric number without a list is not an error here:
    // the result is 0 and both sizes are still created, but with number 0 and a zero for each of
    // the two layers.
    EXPECT_EQ(complete(piece, 2), 0);
    ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 2);
    for (short s = 1; s <= 2; ++s) {
        EXPECT_EQ(piece->Get_Piece_Grandeur(s)->No_Grandeur, 0);
        EXPECT_EQ(quantities(piece->Get_Piece_Grandeur(s)->Quantites_Droite), std::vector<short>({0, 0}));
        EXPECT_EQ(quantities(piece->Get_Piece_Grandeur(s)->Quantites_Gauche), std::vector<short>({0, 0}));
    }
}

TEST_F(Completion, FailuresKeepWhatWasAlreadySet)
{
    CDbPieceObject* piece = bare({false, 1, 0.0});
    // Fabric number 0 is refused, unlike the unmatched number 2 in the test above. The refusal
    // comes after the style number is stored and the two sizes are created, so a caller that gets
    // 3047 holds a partly filled piece.
    EXPECT_EQ(complete(piece, 0), 3047);
    EXPECT_EQ(piece->Get_No_Style_Piece(), 7);
    EXPECT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 2);

    // The document gains a layer the style's breakdown does not have.
    piece->Get_Liste_De_Grandeurs_Piece().clearContents();
    // The drawing now has three layers against two in the breakdown. The new tables follow the
    // drawing, hence three zeros, and size 36 already has its number when the mismatch ends the
    // work with 3054, before a quantity is written.
    fx.drawing().Layers.append(new CDbLayerObject(QStringLiteral("Layer #3")));
    EXPECT_EQ(complete(piece, 1), 3054);
    EXPECT_EQ(piece->Get_Piece_Grandeur(1)->No_Grandeur, 36);
    EXPECT_EQ(quantities(piece->Get_Piece_Grandeur(1)->Quantites_Droite), std::vector<short>({0, 0, 0}));
}

TEST_F(Completion, AQuantityBeyondSixteenBitsIsRefusedBeforeTheSizeChanges)
{
    // At 2 pieces per garment this makes 20000 x 2 = 40000 pieces, more than the 32767 a short can
    // hold.
    style->Set_Qte_BreakDown_Grandeur_Layer(0, 1, 1, 20000);
    CDbPieceObject* piece = bare({false, 2, 0.0});
    expectThrow<FatalError>([&] { complete(piece, 1); }, "Unexpected error.");
    // Sizes are completed one after the other. The first is finished, with 6 and 2, when the
    // second raises, and it is not rolled back; the second keeps its zeros on both sides.
    EXPECT_EQ(quantities(piece->Get_Piece_Grandeur(1)->Quantites_Droite), std::vector<short>({6, 2}));
    EXPECT_EQ(quantities(piece->Get_Piece_Grandeur(2)->Quantites_Droite), std::vector<short>({0, 0}));
    EXPECT_EQ(quantities(piece->Get_Piece_Grandeur(2)->Quantites_Gauche), std::vector<short>({0, 0}));
}

TEST_F(Completion, APieceMadeFromAModelTakesTheFabricNameAndTheStyle)
{
    // One layer and two fabrics. The style is listed for both fabrics, so a model that lies in
    // fabric 1 can serve to make a piece for fabric 2.
    MarkerFixture two({true}, 2);
    two.fabric(2)->setTissusName(QStringLiteral("Denim"));
    short const number = two.addStyle(QStringLiteral("T"), {{40, QStringLiteral("L"), {5}}}, {1, 2});
    CDbStyleObject* made = two.drawing().Avoir_Style(static_cast<short>(number - 1));
    CDbPieceObject* model = two.addPiece(1, number, 4.0, 5.0, {false, 1, 0.0});
    CDbNewStyleObject description(QStringLiteral("T"), 0, 0, 0, 0, new t_Gradation(made->Gradation), 2, 1);
    short code = -1;
    // The caller owns the piece that comes back, so it is held in a unique_ptr. It is a separate
    // object from the model, which stays with the fixture.
    std::unique_ptr<CDbPieceObject> piece(
        CDbPieceObject::Creation_Piece_Marker_De_Marker(&two.drawing(), 2, made, &description, 3, model, &code));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_NE(piece.get(), model);
    EXPECT_EQ(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("Denim"));
    EXPECT_EQ(piece->Get_No_Style_Piece(), 3);
    ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 1);
    EXPECT_EQ(piece->Get_Piece_Grandeur(1)->No_Grandeur, 40);
    // 5 garments at 1 piece per garment, and the model is paired, so the left side is filled as
    // well.
    EXPECT_EQ(quantities(piece->Get_Piece_Grandeur(1)->Quantites_Gauche), std::vector<short>({5}));
    EXPECT_EQ(model->Get_Nombre_De_Grandeurs_Piece(), 1);

    // No piece, and nothing left behind, when completing fails.
    two.drawing().Layers.append(new CDbLayerObject(QStringLiteral("Layer #2")));
    code = -1;
    // The style's breakdown has one layer and the drawing now two, the same mismatch that gives
    // 3054 when a piece is completed directly. The code is the only thing the caller gets back.
    EXPECT_EQ(CDbPieceObject::Creation_Piece_Marker_De_Marker(&two.drawing(), 2, made, &description, 3, model, &code),
              nullptr);
    EXPECT_EQ(code, 3054);
}

TEST(PieceContour, IsTheSizesContourMovedToThePosition)
{
    MarkerFixture fx;
    short const style = fx.addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {1}}});
    CDbPieceObject* piece = fx.addPiece(1, style, 10.0, 20.0);
    short err = -1;
    // The address for the resulting contour is required: passing null raises instead of drawing
    // without returning anything.
    expectThrow<AssertionError>(
        [&] { Creer_et_Dessiner_UnePiece(&fx.drawing(), piece, 1, t_Point2D(0.0, 0.0), true, nullptr, &err); },
        "Invalid Operation");

    CDbContourObject* out = nullptr;
    Creer_et_Dessiner_UnePiece(&fx.drawing(), piece, 1, t_Point2D(5.0, 7.0), true, &out, &err);
    // The contour is handed over to the caller, who must free it.
    std::unique_ptr<CDbContourObject> contour(out);
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(err, 0);
    // The position is where the left and lower edges go. For a piece 10 by 20 placed at (5, 7),
    // the right edge is 5 + 10 = 15 and the centre is (5 + 5, 7 + 10) = (10, 17).
    EXPECT_NEAR(contour->Rect_Englobant.Gauche, 5.0, 1e-3);
    EXPECT_NEAR(contour->Rect_Englobant.Droite, 15.0, 1e-3);
    EXPECT_NEAR(contour->Centre.x, 10.0, 1e-3);
    EXPECT_NEAR(contour->Centre.y, 17.0, 1e-3);
    CDbVecteursObjectTable const* stored = piece->Get_Piece_Grandeur(1)->Contour;
    CDbVecteursObjectTable const* moved = contour->Liste_Vect_Contour[0];
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->Get_Nb_Points(), stored->Get_Nb_Points());
    for (short i = 0; i < moved->Get_Nb_Points(); ++i) {
        // The points are shifted exactly, without the small widening of the rectangle, so they can
        // be compared more tightly than the edges above.
        EXPECT_DOUBLE_EQ((*moved)[i].x, (*stored)[i].x + 5.0);
        EXPECT_DOUBLE_EQ((*moved)[i].y, (*stored)[i].y + 7.0);
    }
}

TEST(PieceMeasures, WidestPieceOfTheCurrentFabric)
{
    MarkerFixture fx({true}, 2);
    short const style = fx.addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {1}}});
    // A fabric without pieces measures 0 and is not an error.
    EXPECT_EQ(Largeur_Piece_Maximum(&fx.drawing()), 0.0);
    fx.addPiece(1, style, 30.0, 1.0);
    fx.addPiece(1, style, 10.0, 20.0);
    fx.addPiece(2, style, 50.0, 1.0);
    // The piece 50 wide lies in fabric 2 and does not count. Width decides, not area: 30 by 1 wins
    // over 10 by 20, though its area is 30 against 200.
    EXPECT_NEAR(Largeur_Piece_Maximum(&fx.drawing()), 30.0, 1e-3);
    expectThrow<AssertionError>([] { Largeur_Piece_Maximum(nullptr); }, "Invalid Operation");
}

TEST(PieceMeasures, LargeAndSmallPiecesByArea)
{
    struct Row
    {
        std::vector<double> widths; // height 10 (squares of side 1 from width 0.1)
        short large, holes;
    };
    // The two counts are independent and need not add up to the number of pieces. In the first row
    // four pieces give 3 and 2, so at least one is counted in both; in the last, areas of 100, 60
    // and 50 give 2 and 0, so one is counted in neither.
    for (Row const& row :
         {Row{{10.0, 5.0, 2.5, 0.1}, 3, 2}, Row{{10.0}, 1, 0}, Row{{}, 0, 0}, Row{{10.0, 6.0, 5.0}, 2, 0}}) {
        SCOPED_TRACE(row.widths.size());
        MarkerFixture fx;
        short const style = fx.addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {1}}});
        for (double w : row.widths)
            fx.addPiece(1, style, w, 10.0);
        // Both start at -1, so the row without pieces shows that zeros are really written.
        short large = -1;
        short holes = -1;
        fx.drawing().Filtre_Classifier_Pieces(&large, &holes);
        EXPECT_EQ(large, row.large);
        EXPECT_EQ(holes, row.holes);
    }
}

TEST(PieceMeasures, TheFirstSizeCheckLeavesASizeWithoutContourWithoutOne)
{
    MarkerFixture fx;
    short const style = fx.addStyle(QStringLiteral("S"), {{36, QStringLiteral("S"), {1}}});
    CDbPieceObject* piece = fx.addPiece(1, style, 10.0, 20.0);
    MarkerFixture::emptySize(piece, 1);
    short err = -1;
    // A null contour is accepted input: the call reports 0 and does not make up an outline.
    Generer_Nouvelle_Pict_Piece_Miniature(piece, fx.drawing().Avoir_Style(0)->Gradation, false, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(piece->Get_Piece_Grandeur(1)->Contour, nullptr);
}

} // namespace
