// The lists of one size of a piece: stored lists handed out as they are or copied,
// lists computed from the pattern when the size stores none, and nothing at all from a
// size that stores only some of them. The leak checker sees every list handed out.

#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::SizeRow;

namespace {

// How the record of size 3 is prepared before the calls: left whole, emptied while the style keeps
// its nest, emptied after the style has lost its nest, or left with its links missing.
enum class Record { Complete, EmptyWithNest, EmptyWithoutNest, Partial };

struct Case
{
    char const* name;
    Record record;
    // When false, the output pointers must come back exactly as they went in, yet err is still 0:
    // having nothing to give is no error.
    bool handsOut;
    // Expected value of the flag set by the two calls that hand lists out as they are. True also
    // means the caller owns those lists and must free them.
    bool computed;
};

// Whatever an output holds after a call; frees what the caller owns.
struct Outputs
{
    CDbVecteursObjectTable* outline = nullptr;
    CDbVecteursObjectTable* second = nullptr;
    CDbLiensObjectTable* links = nullptr;
    t_NIntListe_Indicee<void*>* texts = nullptr;

    // Call this only for computed lists or copies. An output that still holds the sentinel or the
    // record's own lists must just go out of scope, which frees nothing because there is no
    // destructor.
    void free()
    {
        Detruire_Liste_De_Vecteurs(&outline);
        Detruire_Liste_De_Vecteurs(&second);
        delete links;
        links = nullptr;
        CDbTextObject::Detruire_Liste_De_Textes(&texts);
    }
};

// Copies the coordinates out, so lists can be compared by content apart from their address, and
// the result outlives the list. A null list gives an empty vector.
std::vector<t_Point2D> pointsOf(CDbVecteursObjectTable const* list)
{
    std::vector<t_Point2D> points;
    for (short i = 0; list != nullptr && i < list->Get_Nb_Points(); ++i)
        points.emplace_back((*list)[i].x, (*list)[i].y);
    return points;
}

class SizeLists : public ::testing::TestWithParam<Case>
{
protected:
    SizeLists()
    {
        style = fixture.addStyle("S", {{36, "S", {1}}, {38, "M", {1}}, {40, "L", {1}}});
        piece = fixture.addPiece(1, style, 10.0, 4.0, {true, 1, 1.0});
        // Taken by value before the switch below alters the record. A computed outline must
        // therefore give the same points as the stored one had.
        expected = pointsOf(piece->Get_Piece_Grandeur(3)->Contour);
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(3);
        switch (GetParam().record) {
        case Record::Complete:
            break;
        case Record::EmptyWithoutNest:
            // The style number is one higher than the index Avoir_Style takes. The nest goes
            // first, then the case falls through to empty the record as well, so nothing is left
            // to compute from.
            fixture.drawing().Avoir_Style(short(style - 1))->Set_Grading_Style(nullptr);
            [[fallthrough]];
        case Record::EmptyWithNest:
            MarkerFixture::emptySize(piece, 3);
            break;
        case Record::Partial:
            // Only the links go; the pointer is cleared so that the record keeps no dangling
            // address. The outline stays stored, and still no call may hand it out.
            delete record->Liens;
            record->Liens = nullptr;
            break;
        }
    }

    // Declared first, so it is built before the constructor body uses it and destroyed after the
    // other members.
    MarkerFixture fixture;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    std::vector<t_Point2D> expected;
    // Stands for what the caller held before; never freed through an output.
    CDbVecteursObjectTable sentinel;
};

TEST_P(SizeLists, TheFourOperationsFollowOneRule)
{
    Case const& c = GetParam();
    CDbMarkerDrawing& drawing = fixture.drawing();
    CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(3);
    // Noted after the record was prepared and before the first call. The last check compares
    // against it, so a call that replaced the record's outline would show.
    CDbVecteursObjectTable* const stored = record->Contour;

    // The outline as it is.
    {
        short err = -1;
        // Starts as true, and err as -1, so the expected false and 0 prove that the call wrote
        // them.
        bool computed = true;
        CDbVecteursObjectTable* outline = &sentinel;
        drawing.Get_Liste_Contour_Piece_Grandeur(piece, 3, &err, &outline, &computed);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(computed, c.computed);
        if (!c.handsOut) {
            EXPECT_EQ(outline, &sentinel);
        } else {
            EXPECT_EQ(pointsOf(outline), expected);
            // Without computing, the very pointer of the record must come back; a computed outline
            // must be another object.
            EXPECT_EQ(outline == stored, !c.computed);
            // Only a computed outline belongs to the caller. Freeing the stored one would leave
            // the record pointing at freed memory.
            if (computed)
                Detruire_Liste_De_Vecteurs(&outline);
        }
    }
    // The four lists as they are.
    {
        short err = -1;
        bool computed = true;
        Outputs out;
        // Two outputs start at the sentinel and two at null, so both kinds of start value are seen
        // to survive when nothing is handed out.
        out.outline = &sentinel;
        out.second = &sentinel;
        Get_Listes_Piece_Grandeur(&drawing, piece, 3, &err, &out.outline, &out.second, &out.links, &out.texts,
                                  &computed);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(computed, c.computed);
        if (!c.handsOut) {
            EXPECT_EQ(out.outline, &sentinel);
            EXPECT_EQ(out.second, &sentinel);
            EXPECT_EQ(out.links, nullptr);
        } else {
            EXPECT_EQ(pointsOf(out.outline), expected);
            // ASSERT rather than EXPECT: a missing list ends the test here, before the text list
            // is dereferenced further down.
            ASSERT_NE(out.second, nullptr);
            ASSERT_NE(out.links, nullptr);
            ASSERT_NE(out.texts, nullptr);
            if (c.computed) {
                // The piece information text comes with computed lists.
                EXPECT_EQ(out.texts->Get_Nb_Elements(), piece->Textes.size());
                out.free();
            } else {
                // These are the record's own lists by address, so out.free() must not run on this
                // branch.
                EXPECT_EQ(out.outline, record->Contour);
                EXPECT_EQ(out.second, record->Internes);
                EXPECT_EQ(out.links, record->Liens);
                EXPECT_EQ(out.texts, record->Textes);
            }
        }
    }
    // A copy of the outline, with the style's nest and with the caller's.
    for (bool ownNest : {false, true}) {
        short err = -1;
        CDbVecteursObjectTable* outline = &sentinel;
        t_Gradation* nest = ownNest ? fixture.drawing().Avoir_Style(short(style - 1))->Get_Grading_Style() : nullptr;
        Get_Copie_Liste_Contour_Piece_Grandeur(&drawing, nest, piece, 3, &err, &outline);
        EXPECT_EQ(err, 0);
        if (!c.handsOut) {
            EXPECT_EQ(outline, &sentinel);
        } else {
            // This call has no computed flag because none is needed: whether copied or computed,
            // the outline is the caller's and is freed in both cases.
            EXPECT_NE(outline, stored);
            EXPECT_EQ(pointsOf(outline), expected);
            Detruire_Liste_De_Vecteurs(&outline);
        }
    }
    // Copies of the four lists.
    {
        short err = -1;
        Outputs out;
        // Here only the outline starts at the sentinel. The second list starts at null and must
        // still be null if nothing is handed out.
        out.outline = &sentinel;
        drawing.Get_Copies_Listes_Piece_Grandeur(piece, 3, &err, &out.outline, &out.second, &out.links, &out.texts);
        EXPECT_EQ(err, 0);
        if (!c.handsOut) {
            EXPECT_EQ(out.outline, &sentinel);
            EXPECT_EQ(out.second, nullptr);
        } else {
            EXPECT_EQ(pointsOf(out.outline), expected);
            EXPECT_NE(out.outline, stored);
            ASSERT_NE(out.second, nullptr);
            // Each list must be an object of its own. A shared pointer would be freed by
            // out.free() below while the record still used it.
            EXPECT_NE(out.second, record->Internes);
            ASSERT_NE(out.links, nullptr);
            EXPECT_NE(out.links, record->Liens);
            ASSERT_NE(out.texts, nullptr);
            EXPECT_NE(out.texts, record->Textes);
            out.free();
        }
    }
    // The stored lists are the record's still.
    EXPECT_EQ(record->Contour, stored);
}

// Partial yields nothing although its style keeps the nest: computing is for an emptied record,
// not for filling gaps. The lambda makes the case name the end of the test name, so names must be
// unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Records, SizeLists,
                         ::testing::Values(Case{"Complete", Record::Complete, true, false},
                                           Case{"EmptyWithNest", Record::EmptyWithNest, true, true},
                                           Case{"EmptyWithoutNest", Record::EmptyWithoutNest, false, false},
                                           Case{"Partial", Record::Partial, false, false}),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

} // namespace
