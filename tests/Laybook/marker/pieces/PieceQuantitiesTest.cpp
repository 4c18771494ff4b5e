// The quantities still to place of a piece's sizes: filled from the breakdown, lowered
// and raised as polygons are placed and taken off, and kept at the document's layer
// count when layers come and go; and the breakdown lists of fabrics.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KivSystem;
using namespace LaybookTest;
using KivTest::expectThrow;

namespace {

std::string const kInvalidQuantity = "Invalid Operation";

std::vector<short> entries(CDbTableQuantiteLayerObject const* table)
{
    return std::vector<short>(table->begin(), table->end());
}

void setBoth(CDbPieceObject* piece, short size, short layer, short quantity)
{
    piece->Set_Qte_Piece_Grandeur_Layer(size, true, layer, quantity);
    piece->Set_Qte_Piece_Grandeur_Layer(size, false, layer, quantity);
}

bool taken(CDbPieceObject* piece, bool rightHand, short code, short index, short layer = 1)
{
    return piece->Get_Piece_Grandeur(1)->Bundle_Recense_Index(layer, rightHand, index, code);
}

} // namespace

TEST(PieceQuantities, BreakdownTimesQuantityPerGarmentFillsTheHandsThePieceHas)
{
    MarkerFixture f({true, true});
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {3, 1}}, {40, "40", {0, 2}}}, {1, 2});
    CDbPieceObject* single = f.addPiece(1, style, 10.0, 4.0, {true, 2});
    CDbPieceObject* paired = f.addPiece(1, style, 12.0, 4.0, {false, 2});
    short err = -1;
    for (CDbPieceObject* piece : {single, paired}) {
        setBoth(piece, 1, 1, 9);
        Ajuster_Qte_Piece(&f.drawing(), 1, piece, &err);
        EXPECT_EQ(err, 0);
        CDbPieceGrandeurObject* size38 = piece->Get_Piece_Grandeur(1);
        EXPECT_EQ(entries(size38->Quantites_Droite), (std::vector<short>{6, 2}));
        std::vector<short> const left = piece == single ? std::vector<short>{9, 0} : std::vector<short>{6, 2};
        EXPECT_EQ(entries(size38->Quantites_Gauche), left);
        EXPECT_EQ(entries(piece->Get_Piece_Grandeur(2)->Quantites_Droite), (std::vector<short>{0, 4}));
    }

    // A fabric number past the fabric table still has a list: counted without fabric.
    setBoth(single, 1, 1, 9);
    Ajuster_Qte_Piece(&f.drawing(), 2, single, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(single->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 6);

    // No list, no style: 3047 and nothing changes.
    for (short fabric : {short(0), short(3)}) {
        setBoth(single, 1, 1, 9);
        Ajuster_Qte_Piece(&f.drawing(), fabric, single, &err);
        EXPECT_EQ(err, 3047) << fabric;
        EXPECT_EQ(single->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 9) << fabric;
    }
    single->Set_No_Style_Piece(0);
    Ajuster_Qte_Piece(&f.drawing(), 1, single, &err);
    EXPECT_EQ(err, 3047);
    EXPECT_EQ(single->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 9);

    // A breakdown size of another layer count stops the walk there; earlier sizes keep
    // their new values.
    setBoth(paired, 2, 2, 9);
    f.drawing().Avoir_Style(0)->Get_LGL(0)->Get_Grandeur_Style(1)->Ajoute_Quantite_Layer();
    Ajuster_Qte_Piece(&f.drawing(), 1, paired, &err);
    EXPECT_EQ(err, 3054);
    EXPECT_EQ(paired->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 6);
    EXPECT_EQ(paired->Get_Qte_Piece_Grandeur_Layer(2, true, 2), 9);
}

TEST(PieceQuantities, PlacingAndTakingOffCountInTheHandsOfThePolygonAndTakeItsBundle)
{
    struct Row
    {
        bool right, paired, ownHandOnly;
        short rightDelta, leftDelta;
    };
    Row const rows[] = {{true, false, false, -1, 0},
                        {false, false, false, 0, -1},
                        {true, true, false, -1, -1},
                        {true, true, true, -1, 0},
                        {false, true, true, 0, -1}};
    for (Row const& row : rows) {
        MarkerFixture f;
        short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
        CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0, {false, 1});
        setBoth(piece, 1, 1, 0);
        CDbPolygone* polygon = f.place(1, 1, piece, 1, {0, 0, row.right, row.paired})->Premier_Poly;
        polygon->Bundle_Lettre = 66;
        polygon->No_Bundle = 1;
        short err = -1;
        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(&f.drawing(), polygon, 1, f.fabric(1), -1, &err,
                                                         row.ownHandOnly);
        EXPECT_EQ(err, 0);
        // Nothing stops an entry going below zero.
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), row.rightDelta);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), row.leftDelta);
        EXPECT_EQ(taken(piece, true, 66, 1), row.right || row.paired);
        EXPECT_EQ(taken(piece, false, 66, 1), !row.right || row.paired);

        CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(&f.drawing(), polygon, 1, f.fabric(1), 1, &err,
                                                         row.ownHandOnly);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 0);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 0);
        EXPECT_FALSE(taken(piece, true, 66, 1) || taken(piece, false, 66, 1));
        // The polygon keeps its pair to take it again when it comes back.
        EXPECT_EQ(polygon->Bundle_Lettre, 66);
        EXPECT_EQ(polygon->No_Bundle, 1);

        // Decrementing follows the same hands, always in both for a pair.
        piece->Decrementer_Qte_Dans_La_Table_Data(polygon, 1);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), row.right || row.paired ? -1 : 0);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, false, 1), !row.right || row.paired ? -1 : 0);
    }
}

TEST(PieceQuantities, TheAttachedPolygonCountsFirstAndASecondSplitPartNotAtAll)
{
    MarkerFixture f;
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
    CDbPieceObject* a = f.addPiece(1, style, 10.0, 4.0, {false, 1});
    CDbPieceObject* b = f.addPiece(1, style, 20.0, 4.0, {false, 1});
    for (CDbPieceObject* piece : {a, b})
        setBoth(piece, 1, 1, 5);
    CDbPolygone* polygon = f.place(1, 1, a, 1, {0, 0, true})->Premier_Poly;
    CDbPolygone* other = f.place(1, 1, b, 1, {0, 0, false})->Premier_Poly;
    // The attached polygon belongs to the first; the placed group of the second is
    // only a way to get a polygon of piece b.
    auto* attached = new CDbPolygone(0, 0, 0, 0);
    attached->Index_Piece = other->Index_Piece;
    attached->Index_Grandeur = 1;
    attached->No_Grandeur = 38;
    attached->Cote = false;
    polygon->Poly_Cut_Down = attached;
    polygon->Bundle_Lettre = 65;
    polygon->No_Bundle = 1;

    short err = -1;
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(&f.drawing(), polygon, 1, f.fabric(1), -1, &err, true);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(a->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 4);
    EXPECT_EQ(b->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 4);
    EXPECT_TRUE(taken(a, true, 65, 1));

    // The second part of a split piece: its attached polygon still counts, itself not,
    // and its pair stays taken.
    polygon->Partie_Coupee = 0;
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(&f.drawing(), polygon, 1, f.fabric(1), 1, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(a->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 4);
    EXPECT_EQ(b->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 5);
    EXPECT_TRUE(taken(a, true, 65, 1));

    // Decrementing on piece a finds the attached polygon's size on a as well.
    polygon->Partie_Coupee = -1;
    a->Decrementer_Qte_Dans_La_Table_Data(polygon, 1);
    EXPECT_EQ(a->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 3);
    EXPECT_EQ(a->Get_Qte_Piece_Grandeur_Layer(1, false, 1), 4);

    // A polygon whose piece is not in the chain reports the lookup's code.
    polygon->Poly_Cut_Down = nullptr;
    delete attached;
    polygon->Index_Piece = 9;
    CDbPieceObject::Modifier_Poly_Dans_La_Table_Data(&f.drawing(), polygon, 1, f.fabric(1), 1, &err, false);
    EXPECT_NE(err, 0);
}

TEST(PieceQuantities, LayersComeAndGoInEveryTableOfEverySize)
{
    MarkerFixture f({true, true, true});
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1, 2, 3}}, {40, "40", {4, 5, 6}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0, {false, 1});
    short err = -1;
    Ajuster_Qte_Piece(&f.drawing(), 1, piece, &err);
    ASSERT_EQ(err, 0);

    Retirer_Un_Layer_Dans_Les_Piece_Grandeur(&f.drawing(), 2, &err);
    EXPECT_EQ(err, 0);
    for (short size : {short(1), short(2)}) {
        CDbPieceGrandeurObject* record = piece->Get_Piece_Grandeur(size);
        std::vector<short> const expected = size == 1 ? std::vector<short>{1, 3} : std::vector<short>{4, 6};
        EXPECT_EQ(entries(record->Quantites_Droite), expected);
        EXPECT_EQ(entries(record->Quantites_Gauche), expected);
        EXPECT_EQ(record->Bundles->Get_Nb_Layers(), 2);
    }

    Ajouter_Un_Layer_Pour_Une_Piece(piece, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(entries(piece->Get_Piece_Grandeur(2)->Quantites_Gauche), (std::vector<short>{4, 6, 0}));
    EXPECT_EQ(piece->Get_Piece_Grandeur(2)->Bundles->Get_Nb_Layers(), 3);
    EXPECT_TRUE(piece->Get_Piece_Grandeur(2)->Bundle_Est_Nul(3, true));

    Retirer_Dernier_Layer_Pour_Une_Piece(piece, &err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(entries(piece->Get_Piece_Grandeur(2)->Quantites_Droite), (std::vector<short>{4, 6}));

    for (auto call : {+[](short* e) { Retirer_Un_Layer_Pour_Une_Piece(nullptr, 1, e); },
                      +[](short* e) { Retirer_Dernier_Layer_Pour_Une_Piece(nullptr, e); }}) {
        call(&err);
        EXPECT_EQ(err, 3016);
    }
    // A piece without sizes has nothing to remove.
    CDbPieceObject empty(false);
    Retirer_Un_Layer_Pour_Une_Piece(&empty, 1, &err);
    EXPECT_EQ(err, 0);

    expectThrow<AssertionError>([&] { Retire_Infos_Layer(nullptr, 1, &err); }, kInvalidQuantity);
    expectThrow<FatalError>([&] { Retire_Infos_Layer(piece->Get_Piece_Grandeur(1), 0, &err); }, "Invalid index.");
}

TEST(PieceQuantities, ARefusedRecordKeepsTablesOfOneLayerCount)
{
    MarkerFixture f({true, true});
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1, 2}}, {40, "40", {3, 4}}});
    CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0, {false, 1});
    CDbPieceGrandeurObject* first = piece->Get_Piece_Grandeur(1);
    CDbPieceGrandeurObject* second = piece->Get_Piece_Grandeur(2);
    short err = -1;

    // The second record has no bundle table: the first gets its layer, the second none.
    Detruire_Table_Bundle_Layer(&second->Bundles);
    Ajouter_Un_Layer_Pour_Une_Piece(piece, &err);
    EXPECT_EQ(err, 3051);
    EXPECT_EQ(first->Quantites_Gauche->size(), 3);
    EXPECT_EQ(second->Quantites_Gauche->size(), 2);
    EXPECT_EQ(second->Quantites_Droite->size(), 2);

    Retire_Infos_Layer(second, 1, &err);
    EXPECT_EQ(err, 3051);
    EXPECT_EQ(second->Quantites_Gauche->size(), 2);
    EXPECT_EQ(second->Quantites_Droite->size(), 2);

    // A layer past the bundle table.
    second->Bundles = Nouvelle_Table_Bundle_Layer(1);
    Retire_Infos_Layer(second, 2, &err);
    EXPECT_EQ(err, 3048);
    EXPECT_EQ(second->Quantites_Gauche->size(), 2);
    EXPECT_EQ(second->Quantites_Droite->size(), 2);
    EXPECT_EQ(second->Bundles->Get_Nb_Layers(), 1);
}

TEST(PieceQuantities, BreakdownListsOfFabrics)
{
    {
        // No styles: nothing to break.
        MarkerFixture none;
        EXPECT_TRUE(Contrainte_Sur_BreakDowns_Respectee(&none.drawing()));
    }
    MarkerFixture f({true, true}, 3);
    short const style = f.addStyle(QStringLiteral("S"), {{38, "38", {1, 2}}, {40, "40", {3, 4}}}, {1, 2, 3});
    CDbPieceObject* piece = f.addPiece(1, style, 10.0, 4.0);
    CDbStyleObject* s = f.drawing().Avoir_Style(0);
    short err = -1;

    EXPECT_TRUE(L_Grand_Layer_Existe(&f.drawing(), 3, piece, &err));
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(L_Grand_Layer_Existe(&f.drawing(), 4, piece, &err));
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(L_Grand_Layer_Existe(&f.drawing(), 0, piece, &err));
    EXPECT_EQ(err, 3047);
    piece->Set_No_Style_Piece(0);
    EXPECT_FALSE(L_Grand_Layer_Existe(&f.drawing(), 1, piece, &err));
    EXPECT_EQ(err, 3047);

    EXPECT_TRUE(Contrainte_Sur_BreakDowns_Respectee(&f.drawing()));
    s->Set_Qte_BreakDown_Grandeur_Layer(1, 0, 0, 7);
    EXPECT_FALSE(Contrainte_Sur_BreakDowns_Respectee(&f.drawing()));
    EXPECT_FALSE(Contrainte_Sur_BreakDowns_Respectee(nullptr));

    // A copy of the first list, whatever fabric it belongs to.
    Ajouter_L_Grand_Layer_Si_Non_Trouve(&f.drawing(), 4, s, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(s->Get_Nb_LGL(), 4);
    EXPECT_EQ(s->Get_Index_Tissu_L_BreakDowns(3), 4);
    EXPECT_TRUE(s->Get_LGL(3)->Deux_Listes_Grandeurs_Layer_Identique(*s->Get_LGL(0)));
    EXPECT_EQ(s->Get_Qte_BreakDown_Grandeur_Layer(3, 1, 1), 4);

    // The destroyed fabric's lists go, the higher ones move down.
    Ajuster_Listes_BreakDown_Apres_Tissu_Detruit(&f.drawing(), 2);
    ASSERT_EQ(s->Get_Nb_LGL(), 3);
    EXPECT_EQ(s->Get_Index_Tissu_L_BreakDowns(0), 1);
    EXPECT_EQ(s->Get_Index_Tissu_L_BreakDowns(1), 2);
    EXPECT_EQ(s->Get_Index_Tissu_L_BreakDowns(2), 3);
    EXPECT_EQ(s->Get_Qte_BreakDown_Grandeur_Layer(1, 0, 0), 1);
    EXPECT_TRUE(Contrainte_Sur_BreakDowns_Respectee(&f.drawing()));

    // A first size with another layer count: 3054 and nothing added.
    s->Get_LGL(0)->Get_Grandeur_Style(0)->Ajoute_Quantite_Layer();
    Ajouter_L_Grand_Layer_Si_Non_Trouve(&f.drawing(), 5, s, &err);
    EXPECT_EQ(err, 3054);
    EXPECT_EQ(s->Get_Nb_LGL(), 3);

    // A style without lists.
    CDbStyleObject bare(1);
    Ajouter_L_Grand_Layer_Si_Non_Trouve(&f.drawing(), 1, &bare, &err);
    EXPECT_EQ(err, 3047);
}
