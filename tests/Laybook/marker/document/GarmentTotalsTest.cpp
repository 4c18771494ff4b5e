// The garment total and the count of pieces to place of every layer of every fabric,
// recomputed from the breakdowns of all styles.

#include "Laybook/marker/document/MarkerDrawing.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

TEST(GarmentTotals, EveryStyleOfTheFabricCounts)
{
    MarkerFixture m({true, true}, 2);
    m.addStyle("S", {{36, "36", {2, 0}}, {38, "38", {3, 5}}}, {1, 2});
    m.addStyle("T", {{1, "1", {1, 4}}}, {1});
    m.addStyle("U", {{1, "1", {7, 7}}}, {2});
    // A list for fabric 2 with its own quantities.
    m.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(1, 1, 0, 9);
    for (short f : {1, 2})
        for (short l : {1, 2}) {
            m.layer(f, l)->Total_Vetements = -1;
            m.layer(f, l)->Nb_Pieces_A_Placer = -1;
        }
    short err = -1;
    m.drawing().Update_Tissus_Nb_Grandeurs(&err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(m.layer(1, 1)->Total_Vetements, 6);
    EXPECT_EQ(m.layer(1, 2)->Total_Vetements, 9);
    EXPECT_EQ(m.layer(2, 1)->Total_Vetements, 2 + 9 + 7);
    EXPECT_EQ(m.layer(2, 2)->Total_Vetements, 5 + 7);
    for (short f : {1, 2})
        for (short l : {1, 2})
            EXPECT_EQ(m.layer(f, l)->Nb_Pieces_A_Placer, 0) << f << "/" << l;
}

// Layer counts that disagree: the fabrics before the one that differs are recounted.
TEST(GarmentTotals, LayerCountsThatDiffer)
{
    {
        MarkerFixture m({true, true, true}, 2);
        m.addStyle("S", {{36, "36", {2, 1, 1}}}, {1, 2});
        short removed = 0;
        m.fabric(2)->Layers->Retirer_De_Liste_Layers_Tissu(3, &removed);
        short err = 0;
        m.drawing().Update_Tissus_Nb_Grandeurs(&err);
        EXPECT_EQ(err, 3054);
        EXPECT_EQ(m.layer(1, 1)->Total_Vetements, 2);
    }
    {
        MarkerFixture m({true, true});
        m.addStyle("S", {{36, "36", {2, 1}}, {38, "38", {1, 1}}});
        m.drawing().Avoir_Style(0)->Ajoute_Quantite_Layer_L_BreakDowns(0, 1);
        short err = 0;
        m.drawing().Update_Tissus_Nb_Grandeurs(&err);
        EXPECT_EQ(err, 3054);
    }
    MarkerFixture none({}, 1);
    short err = 0;
    none.drawing().Update_Tissus_Nb_Grandeurs(&err);
    EXPECT_EQ(err, 3054);
}
