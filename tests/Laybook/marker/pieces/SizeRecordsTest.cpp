// The size records of a marker piece and its size list: records made and copied,
// cut-down sizes declared, taken over and removed, lookups, quantities copied, a
// regular piece completed, and the measures of a piece per size.

#include "KivCore/core/Exceptions.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/links/LienObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/BlockingObject.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "Laybook/marker/text/TextObject.h"
#include "Laybook/pattern/grading/Grad_Reguliere.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/PatternFixtures.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace KivSystem;

// Each list is sized by the layer count, here 3, and a value of -32000 with no offsets marks the
// record as an authentic size.
TEST(SizeRecord, NewRecordHasZeroQuantitiesAndNullBundlesPerLayer)
{
    std::unique_ptr<CDbPieceGrandeurObject> record(Nouveau_Piece_Grandeur(3));
    EXPECT_EQ(record->No_Grandeur, 0);
    EXPECT_EQ(record->Valeur_CD, -32000);
    EXPECT_EQ(record->Pos_Cut_Down, nullptr);
    ASSERT_NE(record->Quantites_Gauche, nullptr);
    ASSERT_NE(record->Quantites_Droite, nullptr);
    // The two sides need lists of their own; with one list for both, a quantity written on the
    // right would appear on the left.
    EXPECT_NE(record->Quantites_Gauche, record->Quantites_Droite);
    EXPECT_EQ(*record->Quantites_Gauche, QVector<short>(3, 0));
    EXPECT_EQ(*record->Quantites_Droite, QVector<short>(3, 0));
    ASSERT_NE(record->Bundles, nullptr);
    EXPECT_EQ(record->Bundles->Get_Nb_Layers(), 3);
    // Layers are counted from 1, and the second argument chooses the side, so all six bundles are
    // looked at.
    for (short layer = 1; layer <= 3; ++layer) {
        EXPECT_TRUE(record->Bundles->Bundle_Est_Nul(layer, false));
        EXPECT_TRUE(record->Bundles->Bundle_Est_Nul(layer, true));
    }
    EXPECT_EQ(record->Aire, 0.0);
    EXPECT_EQ(record->Contour, nullptr);
    EXPECT_EQ(record->Polys_Droite, nullptr);

    // No layers is a valid count and gives empty lists that still exist. A negative count throws.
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
    // With two sizes the valid indexes are 1 and 2. The values just outside, 0 and 3, and a
    // negative one throw instead of giving null.
    for (short index : {short(0), short(3), short(-1)})
        KivTest::expectThrow<FatalError>([&] { piece.Get_Piece_Grandeur(index); }, "Unexpected error.");
}

namespace {

// A size record of that number and cut-down value over one layer, with its rectangle.
CDbPieceGrandeurObject* sized(short number, short cutDown = -32000, Rect_Reel const& rect = Rect_Reel(0, 0, 0, 0))
{
    // The cut-down value picks the maker: Nouveau_Piece_Grandeur_CD supplies the Pos_Cut_Down
    // record, which the tests use without checking it. Valeur_CD is then set by hand in both
    // cases.
    CDbPieceGrandeurObject* record = cutDown == -32000 ? Nouveau_Piece_Grandeur(1) : Nouveau_Piece_Grandeur_CD(1);
    record->No_Grandeur = number;
    record->Valeur_CD = cutDown;
    record->Rect_Englobant = rect;
    return record;
}

// Compares bound by bound, in the same order as the Rect_Reel constructor takes them, so that a
// rectangle with crossed bounds is also checked for its exact numbers.
void expectRect(Rect_Reel const& r, double left, double top, double right, double bottom, bool empty)
{
    EXPECT_DOUBLE_EQ(r.Gauche, left);
    EXPECT_DOUBLE_EQ(r.Haut, top);
    EXPECT_DOUBLE_EQ(r.Droite, right);
    EXPECT_DOUBLE_EQ(r.Bas, bottom);
    EXPECT_EQ(r.Vide, empty);
}

// A contour list through the positions given.
CDbVecteursObjectTable* contourOf(std::initializer_list<t_Point2D> positions)
{
    // The list is made with its final number of points and then filled in place, from index 0.
    // Nothing closes the contour; a caller who needs it closed repeats the first position.
    CDbVecteursObjectTable* list = Nouvelle_Liste_De_N_Vecteurs(short(positions.size()));
    short i = 0;
    for (t_Point2D const& p : positions) {
        (*list)[i].x = p.x;
        (*list)[i].y = p.y;
        ++i;
    }
    return list;
}

} // namespace

TEST(SizeRecord, ACopyTakesTheMeasuresAndTheListsOfAnAuthenticSizeOnly)
{
    std::unique_ptr<CDbPieceGrandeurObject> authentic(sized(38, -32000, Rect_Reel(0, 5, 3, 1)));
    authentic->Aire = 12.0;
    (*authentic->Quantites_Droite)[0] = 5;
    authentic->Contour = contourOf({{0, 0}, {1, 0}, {1, 1}});
    authentic->Internes = contourOf({{0.5, 0.5}});
    authentic->Liens = Nouvelle_Liste_De_N_Liens(2);
    authentic->Textes = new t_NIntListe_Indicee<void*>();
    // The list stores void*, so the type is not checked here; the copy has to treat each element
    // as a CDbTextObject.
    authentic->Textes->Ajouter_Fin(new CDbTextObject());
    std::unique_ptr<CDbPieceGrandeurObject> cutDown(sized(38, 40));
    cutDown->Pos_Cut_Down->Offset_Y = 2.5;
    // A contour put on a cut-down size just for this test, to show that the copy leaves it behind
    // even when lists are asked for.
    cutDown->Contour = contourOf({{0, 0}});

    // Number, rectangle and area are copied in both rounds, and quantities return to zero in both:
    // the right one goes from 5 to 0. The flag affects the contour, the inner points, the links
    // and the texts.
    for (bool withoutLists : {false, true}) {
        std::unique_ptr<CDbPieceGrandeurObject> copy(Nouveau_Piece_Grandeur(authentic.get(), withoutLists));
        EXPECT_EQ(copy->No_Grandeur, 38);
        EXPECT_FALSE(copy->Est_Une_Grandeur_CD());
        EXPECT_EQ(copy->Rect_Englobant, Rect_Reel(0, 5, 3, 1));
        EXPECT_EQ(copy->Aire, 12.0);
        EXPECT_EQ(*copy->Quantites_Droite, QVector<short>(1, 0));
        EXPECT_EQ(copy->Bundles->Get_Nb_Layers(), 1);
        EXPECT_EQ(copy->Pos_Cut_Down, nullptr);
        if (withoutLists) {
            EXPECT_EQ(copy->Contour, nullptr);
            EXPECT_EQ(copy->Textes, nullptr);
        } else {
            ASSERT_NE(copy->Contour, nullptr);
            // Another address with the same three points: the list is duplicated, so the original
            // and the copy can be destroyed independently.
            EXPECT_NE(copy->Contour, authentic->Contour);
            EXPECT_EQ(copy->Contour->Get_Nb_Points(), 3);
            EXPECT_EQ(copy->Internes->Get_Nb_Points(), 1);
            EXPECT_EQ(copy->Liens->Get_Nb_Liens(), 2);
            ASSERT_NE(copy->Textes, nullptr);
            EXPECT_EQ(copy->Textes->Get_Nb_Elements(), 1);
        }
    }

    // For a cut-down size the offsets play the part of the lists. They are duplicated into a new
    // record, and the change to one piece's offset cannot reach the other.
    std::unique_ptr<CDbPieceGrandeurObject> copy(Nouveau_Piece_Grandeur(cutDown.get(), false));
    EXPECT_TRUE(copy->Est_Une_Grandeur_CD());
    EXPECT_EQ(copy->Contour, nullptr);
    ASSERT_NE(copy->Pos_Cut_Down, nullptr);
    EXPECT_NE(copy->Pos_Cut_Down, cutDown->Pos_Cut_Down);
    EXPECT_EQ(copy->Pos_Cut_Down->Offset_Y, 2.5);
}

TEST(SizeList, CountsFindsAndRemovesSizesSkippingNullEntries)
{
    CDbPieceObject piece(false);
    CDbPieceGrandeurObjectsTable& list = piece.Get_Liste_De_Grandeurs_Piece();
    // Three authentic sizes followed by two cut-down ones. 38 appears both alone and with 40, so a
    // lookup by number alone could not tell the entries apart.
    list << sized(36) << sized(38) << sized(42) << sized(38, 40) << sized(36, 38);
    EXPECT_EQ(piece.Nombre_De_Grandeurs_Authentiques_Piece(), 3);

    struct Row
    {
        short number, cutDown, index, error;
    };
    // Number and cut-down value must both match: 38 alone is found at index 2, and 38 with 40 at
    // index 4. 40 exists as a cut-down value but not as an authentic size, so the lookup gives
    // index 0 and code 3007.
    for (Row const& row : {Row{38, -32000, 2, 0}, Row{38, 40, 4, 0}, Row{40, -32000, 0, 3007}, Row{36, 38, 5, 0}}) {
        short error = -1;
        EXPECT_EQ(piece.Trouve_Piece_Index_Grandeur(row.number, row.cutDown, &error), row.index);
        EXPECT_EQ(error, row.error);
    }

    short error = -1;
    // With five entries, the valid indexes are 1 to 5. The others give code 3046 and leave the
    // list at its length.
    for (short index : {short(6), short(0), short(-1)}) {
        list.Retirer_Une_Piece_Grandeur_CD_De_Liste(index, &error);
        EXPECT_EQ(error, 3046);
        EXPECT_EQ(list.size(), 5);
    }
    list.Retirer_Une_Piece_Grandeur_CD_De_Liste(5, &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(list.size(), 4);
    // The fifth entry is gone, and the fourth, 38 with 40, is now the last one, at position 3
    // counted from 0.
    EXPECT_EQ(list[3]->Valeur_CD, 40);

    // Null entries are passed over by counts and lookups.
    CDbPieceGrandeurObjectsTable holes(2);
    // The table starts with two null entries, so this size becomes the third. Nulls are left out
    // of the count, which is 1, but they keep their places, which is why the lookup below answers
    // 3.
    holes << sized(44);
    EXPECT_EQ(Nombre_De_Grandeurs_Authentiques_Liste(holes), 1);
    CDbPieceObject holder(false);
    holder.Set_Liste_De_Grandeurs_Piece(holes);
    EXPECT_EQ(holder.Trouve_Piece_Index_Grandeur(44, -32000, &error), 3);
    EXPECT_EQ(holder.Nombre_De_Grandeurs_Authentiques_Piece(), 1);
}

TEST(SizeList, CutDownSizesAreDeclaredOnceWithTheirSimulatedRectangle)
{
    CDbPieceGrandeurObjectsTable list;
    list << sized(38, -32000, Rect_Reel(0, 10, 4, 0)) << sized(40, -32000, Rect_Reel(0, 8, 8, 0));
    short error = -1;
    // The second rectangle is centred on the first and the two are intersected. The centres are
    // (2, 5) and (4, 4), so the second moves by (-2, 1) to left -2, top 9, right 6, bottom 1. The
    // overlap with (0, 10, 4, 0) is (0, 9, 4, 1).
    expectRect(list.Simuler_Rectangle_Englobant_Grandeur_CD(38, 40, &error), 0, 9, 4, 1, false);
    EXPECT_EQ(error, 0);
    // A degenerate overlap is returned as computed.
    list << sized(42, -32000, Rect_Reel(6, 2, 2, 0));
    // Size 42 has its left bound, 6, beyond its right bound, 2. Its centre (4, 1) moves to (2, 5),
    // giving (4, 6, 0, 4); the overlap has the same bounds, left still beyond right, and Vide
    // stays false.
    expectRect(list.Simuler_Rectangle_Englobant_Grandeur_CD(38, 42, &error), 4, 6, 0, 4, false);
    // No record exists for 44, so there is nothing to overlap and the rectangle comes back zero
    // and marked empty.
    expectRect(list.Simuler_Rectangle_Englobant_Grandeur_CD(38, 44, &error), 0, 0, 0, 0, true);

    CDbGrandeurCutDownDisplayObject entry;
    entry.Premiere_Grandeur = 38;
    entry.Seconde_Grandeur = 40;
    // The second round finds the pair already declared and adds nothing: three sizes plus one make
    // four.
    for (int twice = 0; twice < 2; ++twice)
        list.Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(2, entry, &error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(list.size(), 4);
    CDbPieceGrandeurObject const* declared = list[3];
    EXPECT_EQ(declared->No_Grandeur, 38);
    EXPECT_EQ(declared->Valeur_CD, 40);
    EXPECT_NE(declared->Pos_Cut_Down, nullptr);
    EXPECT_EQ(declared->Quantites_Gauche->size(), 2);
    // The declared record receives the same rectangle that the simulation gave for 38 and 40.
    expectRect(declared->Rect_Englobant, 0, 9, 4, 1, false);

    // A pair of which one size has no authentic record is still declared.
    entry.Seconde_Grandeur = 44;
    list.Creer_Et_Ajouter_Une_Piece_Grandeur_CD_Si_Pas_Trouve(2, entry, &error);
    ASSERT_EQ(list.size(), 5);
    expectRect(list[4]->Rect_Englobant, 0, 0, 0, 0, true);
    // This table belongs to no piece, so its records are released by hand. The tables that are
    // given to a piece get no such call.
    list.clearContents();
}

TEST(SizeList, CutDownSizesTakenOverFromAnotherPieceAreAppended)
{
    CDbPieceObject source(false);
    source.Get_Liste_De_Grandeurs_Piece()
        << sized(38, -32000, Rect_Reel(0, 10, 4, 0)) << sized(40, -32000, Rect_Reel(0, 8, 8, 0)) << sized(38, 40);
    // An offset that no default would give, to show that the copied records take their offsets
    // from the source.
    source.Get_Piece_Grandeur(3)->Pos_Cut_Down->Offset_X = 1.5;

    CDbPieceGrandeurObjectsTable target;
    // The target has no size 40, which matters for the rectangle: it cannot be worked out from the
    // target's own sizes.
    target << sized(38);
    short error = -1;
    // One size to begin with and one cut-down size appended per round make three.
    for (int twice = 0; twice < 2; ++twice)
        target.Ajoute_Des_Grandeurs_Cut_Down(3, &source, &error);
    EXPECT_EQ(error, 0);
    // No duplicate is looked for.
    ASSERT_EQ(target.size(), 3);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(target[i]->Valeur_CD, 40);
        // The layer count comes from the argument, 3, and not from the source record, which has
        // one layer.
        EXPECT_EQ(target[i]->Quantites_Droite->size(), 3);
        ASSERT_NE(target[i]->Pos_Cut_Down, nullptr);
        EXPECT_NE(target[i]->Pos_Cut_Down, source.Get_Piece_Grandeur(3)->Pos_Cut_Down);
        EXPECT_EQ(target[i]->Pos_Cut_Down->Offset_X, 1.5);
        // The source's cut-down record has a zero rectangle, so these bounds are not copied from
        // it. They are computed from the source's authentic sizes 38 and 40, as in the test above.
        expectRect(target[i]->Rect_Englobant, 0, 9, 4, 1, false);
    }
    // A record that cannot be made leaves the list as it was.
    KivTest::expectThrow<FatalError>([&] { target.Ajoute_Des_Grandeurs_Cut_Down(-1, &source, &error); },
                                     "Unexpected error.");
    EXPECT_EQ(target.size(), 3);
    target.clearContents();
}

TEST(SizeList, ASizeIsCreatedWithItsListsOrFoundByItsNumber)
{
    CDbPieceGrandeurObjectsTable list;
    // The list starts with a cut-down record alone, which makes the first call create a size and
    // lets the later search by number 36 land on a cut-down one.
    list << sized(36, 38);
    short error = -1;
    short index = -1;
    // The first position is repeated at the end to close the rectangle of 4 by 2.
    CDbVecteursObjectTable* contour = contourOf({{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}});
    CDbLiensObjectTable* links = Nouvelle_Liste_De_Liens();
    // Two layers with a quantity of 3, and false for the left side: the left list becomes {3, 3}
    // and the right one stays {0, 0}. The index returned counts from 1, so 2 means list[1].
    Creer_Et_Ajouter_Une_Piece_Grandeur(list, 40, 2, 3, false, contour, nullptr, links, nullptr, &error, &index);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(index, 2);
    CDbPieceGrandeurObject const* made = list[1];
    EXPECT_EQ(made->No_Grandeur, 40);
    // The record holds the very lists passed in, not copies, so they now belong to it and the
    // caller must not free them.
    EXPECT_EQ(made->Contour, contour);
    EXPECT_EQ(made->Liens, links);
    // The rectangle lies 0.00006 outside the points on each side checked: right 4 becomes 4.00006
    // and bottom 0 becomes -0.00006.
    EXPECT_NEAR(made->Rect_Englobant.Droite, 4.00006, 1e-9);
    EXPECT_NEAR(made->Rect_Englobant.Bas, -0.00006, 1e-9);
    // The size of the area is checked without its sign: 4 times 2 gives 8.
    EXPECT_DOUBLE_EQ(std::abs(made->Aire), 8.0);
    EXPECT_EQ(*made->Quantites_Gauche, QVector<short>(2, 3));
    EXPECT_EQ(*made->Quantites_Droite, QVector<short>(2, 0));

    // The first record of that number, whatever its cut-down value; the lists stay the caller's.
    std::unique_ptr<CDbVecteursObjectTable> unused(contourOf({{1, 1}}));
    Creer_Et_Ajouter_Une_Piece_Grandeur(list, 36, 1, 7, true, unused.get(), nullptr, nullptr, nullptr, &error, &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list[0]->Contour, nullptr);
    EXPECT_EQ(*list[0]->Quantites_Droite, QVector<short>(1, 7));

    // A layer count other than the record's is refused before anything changes.
    KivTest::expectThrow<AssertionError>(
        [&] {
            Creer_Et_Ajouter_Une_Piece_Grandeur(list, 40, 3, 9, false, nullptr, nullptr, nullptr, nullptr, &error,
                                                &index);
        },
        "Invalid Operation");
    // The refused call asked for 9 on this side; the threes show that the layer count was compared
    // before any quantity was written.
    EXPECT_EQ(*list[1]->Quantites_Gauche, QVector<short>(2, 3));
    EXPECT_EQ(list.size(), 2);
    list.clearContents();
}

TEST(SizeList, QuantitiesAreCopiedSizeBySizeIntoALargeEnoughTarget)
{
    CDbPieceObject source(false);
    source.Get_Liste_De_Grandeurs_Piece() << Nouveau_Piece_Grandeur(2) << Nouveau_Piece_Grandeur(2);
    // Size 1, right side, layer 2: sizes and layers both count from 1, so this writes slot 1 of
    // the right list. The next call writes slot 0 of the left list of size 2.
    source.Set_Qte_Piece_Grandeur_Layer(1, true, 2, 5);
    source.Set_Qte_Piece_Grandeur_Layer(2, false, 1, 6);
    EXPECT_EQ(source.Get_Qte_Piece_Grandeur_Layer(1, true, 2), 5);
    EXPECT_EQ((*source.Get_Piece_Grandeur(2)->Quantites_Gauche)[0], 6);

    CDbPieceObject target(false);
    // The target may be larger in both directions. Size 1 has a third layer that stays 0, and the
    // third size has no counterpart in the source, so its single layer is no obstacle.
    target.Get_Liste_De_Grandeurs_Piece()
        << Nouveau_Piece_Grandeur(3) << Nouveau_Piece_Grandeur(2) << Nouveau_Piece_Grandeur(1);
    Copier_Infos_De_Pieces_Grandeurs(&source, &target);
    EXPECT_EQ(*target.Get_Piece_Grandeur(1)->Quantites_Droite, (QVector<short>{0, 5, 0}));
    EXPECT_EQ(*target.Get_Piece_Grandeur(2)->Quantites_Gauche, (QVector<short>{6, 0}));

    // Fewer sizes or fewer layers in the target: refused before anything is written.
    source.Set_Qte_Piece_Grandeur_Layer(1, true, 2, 8);
    CDbPieceObject small(false);
    small.Get_Liste_De_Grandeurs_Piece() << Nouveau_Piece_Grandeur(2);
    // Its first size is large enough and its second is one layer short. The first must stay {0,
    // 0}, so all sizes have to be compared before the first one is written.
    CDbPieceObject thin(false);
    thin.Get_Liste_De_Grandeurs_Piece() << Nouveau_Piece_Grandeur(2) << Nouveau_Piece_Grandeur(1);
    for (CDbPieceObject* bad : {&small, &thin}) {
        KivTest::expectThrow<AssertionError>([&] { Copier_Infos_De_Pieces_Grandeurs(&source, bad); },
                                             "Invalid Operation");
        EXPECT_EQ(*bad->Get_Piece_Grandeur(1)->Quantites_Droite, QVector<short>(2, 0));
    }

    // The quantity of a layer: the size by its lookup, layers from 1 to the table's count.
    KivTest::expectThrow<FatalError>([&] { source.Get_Qte_Piece_Grandeur_Layer(3, true, 1); }, "Unexpected error.");
    // The refusals differ by what is out of range: an unknown size and a layer of 0 throw
    // FatalError with different texts, while a layer above the count, 3 of 2, throws
    // AssertionError.
    KivTest::expectThrow<FatalError>([&] { source.Set_Qte_Piece_Grandeur_Layer(1, true, 0, 1); }, "Invalid index.");
    KivTest::expectThrow<AssertionError>([&] { source.Get_Qte_Piece_Grandeur_Layer(1, false, 3); },
                                         "Invalid Operation");
}

TEST(SizeList, ARegularPieceIsCompletedWithFreshRecords)
{
    CDbPieceObject piece(false);
    piece.Get_Liste_De_Grandeurs_Piece() << sized(36);
    piece.Set_Valeur_Blocking_Piece(new CDbBlockingObject());
    // Marks the old record: a margin of 0 after the call shows that a new one took its place.
    piece.Get_Valeur_Blocking_Piece()->Marge_1 = 2.0;
    piece.Set_Linked_Block_Piece(new CDbLinkedBlockObject());
    piece.Set_Cut_Down_Piece(new CDbCutDownObject());

    short error = -1;
    // Two layers and three sizes: the new records are appended after the existing 36, which makes
    // four. The linked block and the cut-down record are dropped without replacement.
    Complement_Piece_Mk_Reguliere(&piece, 2, 3, &error);
    EXPECT_EQ(error, 0);
    // The records held before are freed (the leak checker watches), the sizes stay.
    ASSERT_NE(piece.Get_Valeur_Blocking_Piece(), nullptr);
    EXPECT_EQ(piece.Get_Valeur_Blocking_Piece()->Marge_1, 0.0);
    EXPECT_TRUE(piece.Get_Valeur_Blocking_Piece()->Garder_Crans);
    EXPECT_EQ(piece.Get_Linked_Block_Piece(), nullptr);
    EXPECT_EQ(piece.Get_Cut_Down_Piece(), nullptr);
    ASSERT_EQ(piece.Get_Nombre_De_Grandeurs_Piece(), 4);
    EXPECT_EQ(piece.Get_Piece_Grandeur(1)->No_Grandeur, 36);
    EXPECT_EQ(piece.Get_Piece_Grandeur(4)->No_Grandeur, 0);
    EXPECT_EQ(piece.Get_Piece_Grandeur(4)->Quantites_Droite->size(), 2);

    KivTest::expectThrow<FatalError>([&] { Complement_Piece_Mk_Reguliere(&piece, -1, 2, &error); },
                                     "Unexpected error.");
    // The failing call has added no size, so the four from before are still counted.
    EXPECT_EQ(piece.Get_Nombre_De_Grandeurs_Piece(), 4);
    KivTest::expectThrow<AssertionError>([&] { Complement_Piece_Mk_Reguliere(nullptr, 1, 1, &error); },
                                         "Invalid Operation");
}

TEST(SizeList, PolygonLookupsRefuseMissingArgumentsAndIndexesOutsideTheList)
{
    CDbPieceObject piece(false);
    piece.Get_Liste_De_Grandeurs_Piece() << sized(38);
    CDbPolygone polygon;
    short index = -1;
    KivTest::expectThrow<AssertionError>([&] { piece.Get_Index_Grandeur_Originale_Poly(nullptr, &index); },
                                         "Invalid Operation");
    // The list holds one size, so 0 and 2 are the nearest indexes on either side of the valid one.
    for (short outside : {short(0), short(2)}) {
        polygon.Index_Grandeur = outside;
        KivTest::expectThrow<FatalError>([&] { piece.Get_Index_Grandeur_Originale_Poly(&polygon, &index); },
                                         "Unexpected error.");
    }

    CDbStyleObject style(1);
    // A known text, to see that a lookup which fails leaves the caller's name untouched.
    QString name = QStringLiteral("kept");
    short error = -1;
    KivTest::expectThrow<AssertionError>([&] { piece.Avoir_Appellation_Poly(nullptr, &style, 1, name, &error); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { piece.Avoir_Appellation_Poly(&polygon, nullptr, 1, name, &error); },
                                         "Invalid Operation");
    // The same index 0 that made Get_Index_Grandeur_Originale_Poly throw is reported here by code
    // 3007, so callers of the two lookups handle it differently.
    polygon.Index_Grandeur = 0;
    piece.Avoir_Appellation_Poly(&polygon, &style, 1, name, &error);
    EXPECT_EQ(error, 3007);
    EXPECT_EQ(name, QStringLiteral("kept"));

    CDbLayerGrandeursObjectTable breakdown(2, 1);
    // The entry reached here with 1 is the one that the call below reaches with 2: the call counts
    // sizes from 1 to 2 and refuses 0 and 3.
    breakdown.Get_Grandeur_Style(1)->No_Grandeur = 40;
    breakdown.Get_Grandeur_Style(1)->Set_Appellation_Grandeur(QStringLiteral("L"));
    QString sizeText;
    // An arbitrary value that must survive: on success this call does not write the error code, so
    // a caller has to set it beforehand.
    error = 77;
    piece.Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(&breakdown, 2, sizeText, name, &error);
    EXPECT_EQ(sizeText, QStringLiteral("40"));
    EXPECT_EQ(name, QStringLiteral("L"));
    EXPECT_EQ(error, 77);
    KivTest::expectThrow<FatalError>(
        [&] { piece.Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(&breakdown, 0, sizeText, name, &error); },
        "Unexpected error.");
    KivTest::expectThrow<FatalError>(
        [&] { piece.Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(&breakdown, 3, sizeText, name, &error); },
        "Unexpected error.");
    KivTest::expectThrow<AssertionError>(
        [&] { piece.Retourne_Grandeur_Et_Appellation_Selon_Type_Grandeur(nullptr, 1, sizeText, name, &error); },
        "Invalid Operation");
}

TEST(SizeList, SizeMeasuresOfAPieceByKind)
{
    // The piece's rectangle holds its points with a margin of 1.3 on every side: a
    // contour 97.4 by 47.4 makes a piece 100 wide and 50 long.
    CDbPieceObject piece(false);
    // Declared after the piece whose outline it makes.
    LaybookTest::PatternFixture fixture;
    Gabarit_Objet* outline = fixture.outline({{0, 0}, {97.4, 0}, {97.4, 47.4}, {0, 47.4}}, 1, &piece);
    // Size 2 of the nest grows the piece by 10 on x through the break-4 evolution.
    t_Gradation nest = LaybookTest::nestOfBreaks({3, 4}, 1);
    t_Point_KIV* point = outline->Premier_Vecteur;
    // The points form a ring, so the end test comes after the body; tested first, it would stop
    // before the first point. The points lie at x 0 or 97.4, so the limit of 50 picks the right
    // side, and moving that side by 10 widens the piece by 10.
    do {
        if (point->x > 50.0)
            point->Gradation.Evolutions[3] = t_Point2D(10.0, 0.0);
        point = point->Vecteur_Suivant;
    } while (point != outline->Premier_Vecteur);

    struct Row
    {
        short kind, size, selected;
        double first, second;
    };
    // Kind 1 gives area and perimeter, 4616.76 and 289.6, even with five pieces selected. Kind 2
    // gives width and height, 100 and 50 less 1.3 on each side. Kind 3 gives the growth at that
    // size, 10 and 0. Kinds 2 and 3 give zeros once two are selected, and so do kinds 0 and 9.
    for (Row const& row : {Row{0, 1, 1, 0, 0}, Row{2, 1, 1, 97.4, 47.4}, Row{2, 1, 2, 0, 0}, Row{3, 2, 1, 10, 0},
                           Row{3, 2, 2, 0, 0}, Row{9, 1, 1, 0, 0}, Row{1, 1, 5, 97.4 * 47.4, 2 * (97.4 + 47.4)}}) {
        SCOPED_TRACE(row.kind);
        // Starting from -1 shows that the zeros expected in some rows are written by the call.
        double first = -1.0;
        double second = -1.0;
        piece.Calcul_Info_Sizes_Groupes_Selectionnes(&nest, row.size, row.selected, row.kind, &first, &second);
        EXPECT_NEAR(first, row.first, 1e-6);
        EXPECT_NEAR(second, row.second, 1e-6);
    }

    // A crossing outline: kinds 1 and 3 give nothing.
    CDbPieceObject crossed(false);
    LaybookTest::PatternFixture crossing;
    // The sides from (0, 0) to (10, 10) and from (10, 0) to (0, 10) cross at (5, 5). The perimeter
    // would be about 48.3, so the zero for kind 1 comes from the crossing and not from an empty
    // outline.
    crossing.outline({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 1, &crossed);
    for (short kind : {short(1), short(3)}) {
        double first = -1.0;
        double second = -1.0;
        crossed.Calcul_Info_Sizes_Groupes_Selectionnes(&nest, 2, 1, kind, &first, &second);
        EXPECT_EQ(first, 0.0);
        EXPECT_EQ(second, 0.0);
    }
}
