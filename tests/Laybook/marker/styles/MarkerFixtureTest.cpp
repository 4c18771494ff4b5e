// The shared drawing fixture builds what its builders promise, and everything it
// builds dies with the drawing (the leak checker watches the end of each test).

#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

// Builds small marker drawings through the shared fixture and reads them back from the drawing's
// own objects. A fixture starts from layer flags and a fabric count; styles come next, then pieces
// of a style on a fabric, then placements of a piece on a layer, and last the cut view over those
// placements, so the order of the calls matters. Fabric, layer and size arguments of the builders
// count from 1, while lists such as Layers count from 0. The builders hand back plain pointers
// that the drawing frees, so a test must not delete them.
TEST(MarkerFixture, LayersFabricsAndAnEmptyStyleTable)
{
    MarkerFixture f({true, false, true}, 2);
    CDbMarkerDrawing& d = f.drawing();
    ASSERT_EQ(d.Get_Nb_Layers(), 3);
    EXPECT_EQ(d.Layers.at(1)->Nom, QStringLiteral("Layer #2"));
    // Ranks number the layers flagged true and pass over the others: true, false, true gives 1, 0,
    // 2.
    EXPECT_EQ(d.Layers.at(0)->Rang_Stocke, 1);
    EXPECT_EQ(d.Layers.at(1)->Rang_Stocke, 0);
    EXPECT_EQ(d.Layers.at(2)->Rang_Stocke, 2);
    ASSERT_EQ(d.Get_Nb_Tissus(), 2);
    EXPECT_EQ(f.fabric(2)->Layers->size(), 3);
    EXPECT_EQ(d.Get_Tissu_Courant(), 1);
    ASSERT_NE(d.Styles, nullptr);
    EXPECT_TRUE(d.Styles->isEmpty());
}

TEST(MarkerFixture, StylesPiecesPlacementsCutViewAndGuideLines)
{
    MarkerFixture f({true, true}, 2);
    // The last argument gives each quantity list its fabric: list 0 goes to fabric 2 and list 1 to
    // fabric 1.
    short const style = f.addStyle(
        QStringLiteral("Shirt"),
        {{36, QStringLiteral("S"), {1, 2}}, {38, QStringLiteral("M"), {3}}, {40, QStringLiteral("L"), {}}}, {2, 1});
    EXPECT_EQ(style, 1);
    CDbStyleObject* s = f.drawing().Avoir_Style(0);
    EXPECT_EQ(s->Get_Style_Name(), QStringLiteral("Shirt"));
    EXPECT_EQ(s->Get_Index_Tissu_L_BreakDowns(0), 2);
    EXPECT_EQ(s->Get_Index_Tissu_L_BreakDowns(1), 1);
    EXPECT_EQ(s->Get_Qte_BreakDown_Grandeur_Layer(1, 0, 1), 2);
    // M was given a quantity for the first layer alone, so its second layer reads 0, where S reads
    // 2 from {1, 2}.
    EXPECT_EQ(s->Get_Qte_BreakDown_Grandeur_Layer(1, 1, 1), 0);
    ASSERT_NE(s->Gradation, nullptr);
    EXPECT_EQ(s->Gradation->Nid_Nb_Grandeurs(), 3);
    EXPECT_EQ(s->Gradation->Index_Grandeur_Base, 2);

    // Sizes 9, 10 and 11 wide; the larger piece goes first in the chain.
    CDbPieceObject* small = f.addPiece(1, style, 10, 4, {true, 1, 1.0});
    CDbPieceObject* large = f.addPiece(1, style, 20, 4);
    EXPECT_EQ(f.fabric(1)->Premiere_Piece, large);
    EXPECT_EQ(large->Get_Piece_Suivante(), small);
    ASSERT_EQ(small->Get_Nombre_De_Grandeurs_Piece(), 3);
    // Each size is a rectangle 4 high, so widths of 9, 10 and 11 give areas of 36, 40 and 44.
    double const areas[] = {36.0, 40.0, 44.0};
    short const numbers[] = {36, 38, 40};
    for (short i = 1; i <= 3; ++i) {
        CDbPieceGrandeurObject* record = small->Get_Piece_Grandeur(i);
        EXPECT_NEAR(record->Aire, areas[i - 1], 1e-9) << i;
        EXPECT_EQ(record->No_Grandeur, numbers[i - 1]) << i;
        EXPECT_NEAR(record->Rect_Englobant.Droite - record->Rect_Englobant.Gauche, 8.0 + i, 1e-3) << i;
        EXPECT_EQ(record->Contour->Get_Nb_Points(), 5) << i;
    }
    EXPECT_EQ(small->Get_Qte_Piece_Grandeur_Layer(2, true, 2), 0);

    CDbGrPolysObject* first = f.place(1, 2, small, 3, {5.0, 1.0});
    LaybookTest::Placement left;
    left.hand = false;
    left.selected = true;
    left.section = 2;
    CDbGrPolysObject* second = f.place(1, 2, large, 1, left);
    CDbLayerTissuObject* layer = f.layer(1, 2);
    EXPECT_EQ(layer->Groupes_Places, first);
    EXPECT_EQ(first->Suivant, second);
    EXPECT_EQ(second->Precedent, first);
    EXPECT_FALSE(first->Get_Selection());
    EXPECT_TRUE(second->Get_Selection());
    CDbPolygone* p = first->Premier_Poly;
    // The index is the piece's place in the fabric's chain, counted from 1: small was added first
    // but stands second, behind the larger piece.
    EXPECT_EQ(p->Index_Piece, 2);
    EXPECT_EQ(p->Index_Grandeur, 3);
    EXPECT_EQ(p->No_Grandeur, 40);
    EXPECT_DOUBLE_EQ((*p->Liste_Vect_Contour[0])[0].x, 5.0);
    // Size 3 is 11 wide, so an outline that starts at x 5 reaches 16.
    EXPECT_DOUBLE_EQ((*p->Liste_Vect_Contour[0])[1].x, 16.0);
    EXPECT_FALSE(second->Premier_Poly->Cote);
    EXPECT_NEAR(first->Aire, 44.0, 1e-9);
    LaybookTest::Placement paired;
    paired.paired = true;
    // A paired placement counts its area twice: size 1 has 36, which gives 72.
    EXPECT_NEAR(f.place(1, 1, small, 1, paired)->Premier_Poly->Aire, 72.0, 1e-9);
    short err = 0;
    EXPECT_EQ(Get_Poly_Dans_Quelle_Section(second->Premier_Poly, &err), 2);

    CDbGrPolysObject* view = f.cutView(1, 2);
    ASSERT_EQ(layer->Groupes_Cut_View, view);
    // The view has groups of its own, but they point at the very polygons of the placed groups, so
    // a change to a polygon shows in both chains.
    EXPECT_EQ(view->Premier_Poly, p);
    ASSERT_NE(view->Suivant, nullptr);
    EXPECT_EQ(view->Suivant->Premier_Poly, second->Premier_Poly);

    CDbLineObject* line = f.guideLine(1, 2, true, 12.5, true);
    EXPECT_TRUE(line->Get_Selection());
    CDbLineTableObjectIter lines(layer->Lignes_Horizontales);
    CDbLineObject* found = nullptr;
    ASSERT_TRUE(lines.Suivant(&found));
    EXPECT_EQ(found, line);
}

TEST(MarkerFixture, GroupsOfChosenPolygonsCutDownPairsAndLinkTables)
{
    MarkerFixture f({true});
    short const style = f.addStyle(QStringLiteral("Coat"), {{36, QStringLiteral("S"), {1}}});
    CDbPieceObject* front = f.addPiece(1, style, 20, 4);
    CDbPieceObject* back = f.addPiece(1, style, 10, 4);
    LaybookTest::Placement first;
    first.selected = true;
    first.bundle = 66;
    first.bundleTable = 2;
    first.cutRank = 7;
    LaybookTest::Placement second;
    second.x = 30.0;
    second.hand = false;
    second.paired = true;
    second.splitPart = 1;
    // Both polygons go into one placed group; the final true also makes the cut view group, and
    // that is the one returned.
    CDbGrPolysObject* view = f.placeGroup(1, 1, {{front, 1, first}, {back, 1, second}}, true);
    CDbLayerTissuObject* layer = f.layer(1, 1);
    CDbGrPolysObject* placed = layer->Groupes_Places;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(layer->Groupes_Cut_View, view);
    EXPECT_EQ(view->Premier_Poly, placed->Premier_Poly);
    // Only the front's placement asks for selection, yet the whole group, and its cut view group,
    // read as selected.
    EXPECT_TRUE(placed->Get_Selection());
    EXPECT_TRUE(view->Get_Selection());
    CDbPolygone* a = placed->Premier_Poly;
    ASSERT_NE(a->Poly_Suivant, nullptr);
    CDbPolygone* b = a->Poly_Suivant;
    EXPECT_EQ(a->Index_Piece, 1);
    EXPECT_EQ(a->Bundle_Lettre, 66);
    EXPECT_EQ(a->No_Bundle, 2);
    EXPECT_EQ(a->Cut_Info.Rang_Cut, 7);
    EXPECT_EQ(b->Index_Piece, 2);
    EXPECT_FALSE(b->Cote);
    EXPECT_TRUE(b->Paire);
    EXPECT_EQ(b->Partie_Coupee, 1);
    EXPECT_NEAR(placed->Aire, a->Aire + b->Aire, 1e-9);

    f.cutDownPair(1, 1, 36, 38, style, 2);
    ASSERT_NE(layer->Display_Cut_Down, nullptr);
    EXPECT_EQ(layer->Display_Cut_Down->Retourne_Ind_Grand_CD_Display_Si_Existe(36, 38, style), 1);

    EXPECT_FALSE(Liens_Pieces_Existent_Dans_Style_Tissu(f.fabric(1)->Styles_Tissu));
    f.links(1, style, {});
    // An empty table does not count as links; the answer turns true only once a table holds a
    // link.
    EXPECT_FALSE(Liens_Pieces_Existent_Dans_Style_Tissu(f.fabric(1)->Styles_Tissu));
    CDbLiensPiecesTableObject* table = f.links(1, style, {MarkerFixture::link(1, 3, 2, 4)});
    EXPECT_EQ(f.fabric(1)->Styles_Tissu->Get_L_Liens_Pieces(0), table);
    EXPECT_EQ(table->Get_Nb_Liens_Pieces(), 1);
    EXPECT_TRUE(Liens_Pieces_Existent_Dans_Style_Tissu(f.fabric(1)->Styles_Tissu));
}
