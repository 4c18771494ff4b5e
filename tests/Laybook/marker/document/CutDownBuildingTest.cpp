// Building a cut-down piece from two chart pieces: the union of their outlines in every
// size, what the new piece takes from each, and every failure leaving no piece behind
// (the sanitizer reports what a failed building would leak).

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/Geometrie_Liste_Vect.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Pieces_Cut_Down.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

using namespace KivSystem;
using namespace PolygoneTest;
using KivTest::expectThrow;
using KivTest::thrownText;

namespace {

// Builds a cut-down piece from two small chart pieces and compares the result with figures worked
// out by hand. chartPiece makes each source from a list of outlines, and the fixture's build
// passes both to Nouvelle_Piece_En_Cut_Down and owns what comes back. The tests then read the new
// piece's sizes, flags, texts and stored alignment, or the error code or exception when building
// fails. Outlines are compared through sortedCorners, so neither the starting corner nor the
// direction of the result matters.
typedef std::unique_ptr<CDbPieceObject> PiecePtr;

// A chart piece of one style whose sizes store the outlines given.
PiecePtr chartPiece(std::vector<CDbVecteursObjectTable*> outlines)
{
    // Starts at -1 so that the 0 expected below proves the call wrote it.
    short err = -1;
    PiecePtr piece(Nouvelle_Piece_Pour_Lecture(1, static_cast<short>(outlines.size()), true, &err));
    EXPECT_EQ(err, 0);
    piece->Set_No_Style_Piece(1);
    piece->Set_KIV_Piece_Quantite(1);
    for (short i = 1; i <= piece->Get_Nombre_De_Grandeurs_Piece(); ++i) {
        // Numbers the sizes 38, 40 and so on, so a size's number cannot be confused with its
        // index; the union test expects 38 for index 1.
        piece->Get_Piece_Grandeur(i)->No_Grandeur = static_cast<short>(36 + 2 * i);
        // Sizes count from 1, the vector from 0. A null entry is stored as it is, which gives a
        // size without an outline.
        piece->Get_Piece_Grandeur(i)->Contour = outlines[static_cast<size_t>(i - 1)];
    }
    return piece;
}

class CutDownBuilding : public Fixture
{
protected:
    // Building needs a layer in the drawing: without one it returns null with error 3002, as the
    // last failure case shows.
    CutDownBuilding() { drawing.getLayerObjectTable().append(new CDbLayerObject(QStringLiteral("Layer #1"))); }

    // Each call that returns frees the piece built before it, so the pointer is good only until
    // the next build. If the building throws, reset is never reached and made keeps its earlier
    // value.
    CDbPieceObject* build(CDbPieceObject* first, CDbPieceObject* second, short alignX, double offsetX, short alignY,
                          double offsetY)
    {
        err = -1;
        made.reset(Nouvelle_Piece_En_Cut_Down(&drawing, first, second, alignX, offsetX, alignY, offsetY, &err));
        return made.get();
    }

    // Declared before made, so the built piece is destroyed before the drawing.
    CDbMarkerDrawing drawing;
    PiecePtr made;
    short err = -1;
};

std::vector<XY> sortedCorners(CDbVecteursObjectTable const* list)
{
    // A closed outline ends by repeating its first point. That copy is dropped, or one corner
    // would count twice; an empty list is skipped because pop_back needs an element.
    std::vector<XY> corners = points(list);
    if (!corners.empty())
        corners.pop_back();
    std::sort(corners.begin(), corners.end());
    return corners;
}

} // namespace

// A 10 x 4 and a 6 x 4 rectangle, both from (0, 0), least edges aligned, the second
// moved by (2, -3).
TEST_F(CutDownBuilding, TheOutlineOfEachSizeIsTheUnionOfBothParts)
{
    PiecePtr first = chartPiece({rectangle(0, 0, 10, 4), rectangle(0, 0, 12, 4)});
    PiecePtr second = chartPiece({rectangle(0, 0, 6, 4), rectangle(0, 0, 6, 4)});
    // The pointer and a copy of its points are taken before building, so the later comparison
    // reads the very list the source held at the start.
    CDbVecteursObjectTable const* stored = second->Get_Piece_Grandeur(1)->Contour;
    std::vector<XY> const before = points(stored);

    CDbPieceObject* piece = build(first.get(), second.get(), 0, 2.0, 0, -3.0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(piece->Get_Nombre_De_Grandeurs_Piece(), 2);
    CDbPieceGrandeurObject const* size = piece->Get_Piece_Grandeur(1);
    EXPECT_EQ(size->No_Grandeur, 38);
    EXPECT_EQ(size->Valeur_CD, CDbPieceObject::Valeur_Initiale_Grandeur_CD());
    // The second part lands on x 2 to 8 and y -3 to 1, overlapping the first by 6 x 1: 40 + 24 - 6
    // = 58.
    EXPECT_NEAR(size->Aire, 58.0, 1e-9);
    // In sorted order, by x and then y. The second part's top corners (2, 1) and (8, 1) fall
    // inside the first and vanish; (2, 0) and (8, 0) appear where its sides cross the first's
    // lower edge.
    std::vector<XY> const expected = {{0, 0}, {0, 4}, {2, -3}, {2, 0}, {8, -3}, {8, 0}, {10, 0}, {10, 4}};
    std::vector<XY> const got = sortedCorners(size->Contour);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << i;
    }
    EXPECT_NEAR(size->Rect_Englobant.Bas, -3.0, 1e-3);
    EXPECT_NEAR(size->Rect_Englobant.Droite, 10.0, 1e-3);
    ASSERT_NE(size->Internes, nullptr);
    EXPECT_EQ(size->Internes->Get_Nb_Points(), 0);
    EXPECT_NE(size->Liens, nullptr);
    EXPECT_NE(size->Textes, nullptr);
    // The same move in the second size: the 12 x 4 part whole, plus the 6 x 3 strip of the other
    // that sticks out below it.
    EXPECT_NEAR(piece->Get_Piece_Grandeur(2)->Aire, 12 * 4 + 6 * 3, 1e-9);

    // The second part's stored outline is left exactly as it was; the sources' size
    // rectangles are refreshed from their outlines.
    EXPECT_EQ(points(stored), before);
    EXPECT_NEAR(first->Get_Piece_Grandeur(2)->Rect_Englobant.Droite, 12.0, 1e-3);
    EXPECT_NEAR(second->Get_Piece_Grandeur(1)->Rect_Englobant.Haut, 4.0, 1e-3);

    // Moving a list there and back need not give the same doubles (0.7 + 2.2 - 2.2 is
    // not 0.7): the stored outline is never moved at all.
    PiecePtr offGrid = chartPiece({rectangle(0.7, 0.3, 6, 4), rectangle(0.7, 0.3, 6, 4)});
    std::vector<XY> const exact = points(offGrid->Get_Piece_Grandeur(1)->Contour);
    // Code 5 aligns neither axis, so the part moves by exactly 2.2 and -3.7, values that would
    // show rounding if the stored list were moved and put back.
    ASSERT_NE(build(first.get(), offGrid.get(), 5, 2.2, 5, -3.7), nullptr);
    EXPECT_EQ(points(offGrid->Get_Piece_Grandeur(1)->Contour), exact);
}

TEST_F(CutDownBuilding, TheNewPieceTakesWhatBothPartsAllow)
{
    PiecePtr first = chartPiece({rectangle(0, 0, 10, 4)});
    PiecePtr second = chartPiece({rectangle(0, 0, 6, 4)});
    // Quantities of 2 and 3 must give 2, the lesser. Each of the next two flags is cleared on one
    // part only, which is enough to clear it on the new piece.
    first->Set_KIV_Piece_Quantite(2);
    second->Set_KIV_Piece_Quantite(3);
    first->Set_KIV_Piece_Simple(false);
    second->Set_KIV_Piece_Rot_Fine_On(false);
    first->Set_KIV_Suivi_Du_Double_On(true);
    for (int kind = 0; kind <= 6; ++kind) {
        auto const k = static_cast<CDbPieceInfo::e_Piece_Info_String>(kind);
        first->Set_KIV_Piece_String(k, QStringLiteral("a%1").arg(kind));
        second->Set_KIV_Piece_String(k, QStringLiteral("b%1").arg(kind));
    }
    struct Row
    {
        short firstStep;
        short secondStep;
        short step;
    };
    // Equal rotation steps are kept; different ones give 180, not the smaller or the larger of the
    // two.
    for (Row const& row : {Row{90, 45, 180}, Row{90, 90, 90}, Row{45, 45, 45}}) {
        SCOPED_TRACE(row.step);
        first->Set_KIV_Rotation_Degre(row.firstStep);
        second->Set_KIV_Rotation_Degre(row.secondStep);
        // Codes 3 and 4 align nothing but must still be stored as given. Both offsets are exact in
        // binary, so they can be compared without a tolerance.
        CDbPieceObject* piece = build(first.get(), second.get(), 3, 0.5, 4, -0.25);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Get_KIV_Rotation_Degre(), row.step);
        EXPECT_EQ(piece->Get_No_Style_Piece(), 1);
        EXPECT_EQ(piece->Get_KIV_Piece_Quantite(), 2);
        EXPECT_FALSE(piece->Get_KIV_Piece_Simple());
        EXPECT_TRUE(piece->Get_KIV_Piece_Rotation_On());
        EXPECT_FALSE(piece->Get_KIV_Piece_Rot_Fine_On());
        EXPECT_FALSE(piece->Get_KIV_Suivi_Du_Double_On());
        EXPECT_TRUE(piece->Get_KIV_Double_Sym_X_On());
        // Texts 0 to 5 are joined, first part then second, as in a3b3; the fabric text, kind 6,
        // comes from the first part alone.
        for (int kind = 0; kind <= 5; ++kind)
            EXPECT_EQ(piece->Get_KIV_Piece_String(static_cast<CDbPieceInfo::e_Piece_Info_String>(kind)),
                      QStringLiteral("a%1b%1").arg(kind));
        EXPECT_EQ(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu), QStringLiteral("a6"));
        EXPECT_FALSE(piece->A_CutDown_Piece());
        EXPECT_EQ(piece->Get_Piece_CutDown_Un(), nullptr);
        EXPECT_EQ(piece->Get_Linked_Block_Piece(), nullptr);
        ASSERT_NE(piece->Get_Valeur_Blocking_Piece(), nullptr);
        EXPECT_FALSE(piece->Get_Valeur_Blocking_Piece()->Garder_Crans);
        EXPECT_FALSE(piece->A_Blocking_Piece());
        ASSERT_NE(piece->Get_Cut_Down_Piece(), nullptr);
        EXPECT_EQ(piece->Get_Cut_Down_Piece()->Alignement_X, 3);
        EXPECT_EQ(piece->Get_Cut_Down_Piece()->Offset_X, 0.5);
        EXPECT_EQ(piece->Get_Cut_Down_Piece()->Alignement_Y, 4);
        EXPECT_EQ(piece->Get_Cut_Down_Piece()->Offset_Y, -0.25);
    }
}

// An alignment code outside 0 to 2 aligns nothing: the offset alone moves the part.
TEST_F(CutDownBuilding, AnUnknownAlignmentMovesByTheOffsetAlone)
{
    PiecePtr first = chartPiece({rectangle(0, 0, 10, 4)});
    PiecePtr second = chartPiece({rectangle(-20, 0, 6, 4)});
    // The offset takes the second part from x -20 to 2, inside the first, so the union is the
    // first part's 40. Had code 5 aligned the least edges, the part would start at 22, outside the
    // first, and add its own area.
    CDbPieceObject* piece = build(first.get(), second.get(), 5, 22.0, 1, 0.0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(piece->Get_Piece_Grandeur(1)->Aire, 40.0, 1e-9);
    std::vector<XY> const corners = sortedCorners(piece->Get_Piece_Grandeur(1)->Contour);
    EXPECT_EQ(corners.front(), XY(0, 0));
    EXPECT_EQ(corners.back(), XY(10, 4));
}

TEST_F(CutDownBuilding, FailuresLeaveNoPiece)
{
    PiecePtr first = chartPiece({rectangle(0, 0, 10, 4), rectangle(0, 0, 12, 4)});
    PiecePtr second = chartPiece({rectangle(0, 0, 6, 4), rectangle(0, 0, 6, 4)});

    expectThrow<AssertionError>([&] { build(nullptr, second.get(), 0, 0, 0, 0); }, "Invalid Operation");
    expectThrow<AssertionError>([&] { build(first.get(), nullptr, 0, 0, 0, 0); }, "Invalid Operation");
    // Called directly because build passes the fixture's own drawing.
    expectThrow<AssertionError>(
        [&] { Nouvelle_Piece_En_Cut_Down(nullptr, first.get(), second.get(), 0, 0, 0, 0, &err); }, "Invalid Operation");

    // A second part with fewer sizes.
    PiecePtr shorter = chartPiece({rectangle(0, 0, 6, 4)});
    expectThrow<FatalError>([&] { build(first.get(), shorter.get(), 0, 0, 0, 0); }, "Unexpected error.");
    // Still null because no build has succeeded in this test and a throw leaves made untouched.
    EXPECT_EQ(made, nullptr);

    // An outline that cannot be purged into a polygon, in the second size.
    PiecePtr flat = chartPiece({rectangle(0, 0, 6, 4), liste({{0, 0}, {6, 0}, {0, 0}})});
    // The first size is sound, so the failure comes with a piece already begun. This kind of
    // failure returns null and a code instead of throwing.
    EXPECT_EQ(build(first.get(), flat.get(), 0, 0, 0, 0), nullptr);
    EXPECT_EQ(err, 2064);

    // A blocking that cannot be made.
    PiecePtr blocked = chartPiece({rectangle(0, 0, 6, 4), rectangle(0, 0, 6, 4)});
    blocked->Get_Valeur_Blocking_Piece()->Marge_1 = std::numeric_limits<double>::infinity();
    EXPECT_EQ(build(first.get(), blocked.get(), 0, 0, 0, 0), nullptr);
    EXPECT_EQ(err, 3012);

    // No stored outline and no style to compute it in.
    PiecePtr bare = chartPiece({rectangle(0, 0, 6, 4), nullptr});
    expectThrow<FatalError>([&] { build(first.get(), bare.get(), 0, 0, 0, 0); }, "Unexpected error.");

    // A drawing without layers.
    drawing.getLayerObjectTable().clearContents();
    EXPECT_EQ(build(first.get(), second.get(), 0, 0, 0, 0), nullptr);
    EXPECT_EQ(err, 3002);
}
