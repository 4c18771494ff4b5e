// Sizes of styles: the order of sizes with and without cut-down, the size breakdown
// lists, and the count of live size blocks.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

// Calls the size functions directly, without a fixture: a predicate that orders two sizes runs
// over a table of rows, breakdown lists and single sizes are built to show that each owns its
// quantities, and size blocks are created and destroyed against a shared counter. The constant
// serves the first and last parts: it marks a size without cut-down in the rows and is the value a
// new combination holds. The counter outlives a single test, so it is reset before blocks are
// counted.
constexpr short kNoCutDown = -32000;

} // namespace

// A size without cut-down comes before one with; otherwise the numbers decide, equal
// numbers counting as in order.
TEST(SizeOrder, PlainSizesComeFirstThenTheNumbersDecide)
{
    struct Row
    {
        short size1, cutDown1, size2, cutDown2;
        bool firstComesFirst;
    };
    // A cut-down of 0 is still a cut-down, so 5/0 does not come before a plain 5. In the last row
    // the sizes lie 64767 apart, more than a short holds: a difference cut to 16 bits would turn
    // -64767 into 769 and reverse the answer.
    Row const rows[] = {
        {5, kNoCutDown, 2, 7, true},
        {2, 7, 5, kNoCutDown, false},
        {5, kNoCutDown, 5, kNoCutDown, true},
        {6, kNoCutDown, 5, kNoCutDown, false},
        {4, kNoCutDown, 5, kNoCutDown, true},
        {3, 1, 3, 9, true},
        {4, 1, 3, 1, false},
        {-2, 0, -1, 0, true},
        {5, 0, 5, kNoCutDown, false},
        {-32000, kNoCutDown, 32767, kNoCutDown, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size1 << "/" << row.cutDown1 << " vs " << row.size2 << "/"
                                        << row.cutDown2);
        EXPECT_EQ(Grandeur_1_Plus_Petit_Grandeur_2(row.size1, row.cutDown1, row.size2, row.cutDown2),
                  row.firstComesFirst);
    }
}

TEST(SizeBreakdown, NewListHasItsOwnZeroQuantitiesPerSize)
{
    // Starts at a value other than success, so the 0 below proves that the call wrote it.
    short code = -1;
    CDbLayerGrandeursObjectTable* list = Nouvelle_Liste_N_Grandeurs_Layer(3, 2, &code);
    EXPECT_EQ(code, 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->No_Tissu, 0);
    ASSERT_EQ(list->Get_Nb_Grandeurs_Style(), 3);
    for (long size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        CDbStyleGrandeurObject* entry = list->Get_Grandeur_Style(size);
        EXPECT_EQ(entry->No_Grandeur, 0);
        EXPECT_TRUE(entry->Appellation.isEmpty());
        ASSERT_EQ(entry->Get_Nb_Layers(), 2);
        EXPECT_EQ(entry->Quantites->at(0), 0);
        EXPECT_EQ(entry->Quantites->at(1), 0);
    }
    // Every size holds a table of its own.
    (*list->Get_Grandeur_Style(0)->Quantites)[1] = 7;
    // With one table shared by the sizes, the 7 written through size 0 would show up here.
    EXPECT_EQ(list->Get_Grandeur_Style(1)->Quantites->at(1), 0);
    EXPECT_NE(list->Get_Grandeur_Style(0)->Quantites, list->Get_Grandeur_Style(2)->Quantites);
    delete list;
}

TEST(SizeBreakdown, ListsWithoutSizesOrLayersAreRefused)
{
    struct Row
    {
        short sizes, layers;
    };
    // Each row spoils one count and keeps the other valid, so a bad count on either side is enough
    // for a refusal.
    for (Row const& row : {Row{0, 1}, Row{1, 0}, Row{-1, 3}, Row{3, -1}}) {
        SCOPED_TRACE(testing::Message() << row.sizes << " sizes, " << row.layers << " layers");
        short code = 0;
        EXPECT_EQ(Nouvelle_Liste_N_Grandeurs_Layer(row.sizes, row.layers, &code), nullptr);
        EXPECT_EQ(code, 3002);
        EXPECT_THROW(CDbLayerGrandeursObjectTable(row.sizes, row.layers), FatalError);
    }
}

TEST(SizeBreakdown, ACopiedSizeHoldsItsOwnQuantities)
{
    CDbStyleGrandeurObject size(2);
    size.No_Grandeur = 38;
    size.Appellation = QStringLiteral("M");
    (*size.Quantites)[0] = 4;
    CDbStyleGrandeurObject copy(size);
    EXPECT_EQ(copy.No_Grandeur, 38);
    EXPECT_EQ(copy.Appellation, QStringLiteral("M"));
    // Stops the test if the table is shared, since the write of 9 below would then change the
    // source's 4.
    ASSERT_NE(copy.Quantites, size.Quantites);
    EXPECT_EQ(*copy.Quantites, *size.Quantites);
    (*copy.Quantites)[0] = 9;
    EXPECT_EQ(size.Quantites->at(0), 4);

    CDbStyleGrandeurObject assigned;
    assigned = size;
    ASSERT_NE(assigned.Quantites, size.Quantites);
    EXPECT_EQ(*assigned.Quantites, *size.Quantites);
}

// Each live size block counts once; destroying it, alone or with its table, takes it
// off the count.
TEST(SizeBlocks, TheCounterFollowsTheLiveBlocks)
{
    Fixe_Nb_Blocs_Alloues_A_Zero();
    CDbCombinedObject combination;
    EXPECT_EQ(combination.Index_Grandeur_Partie, kNoCutDown);
    EXPECT_EQ(combination.Valeur_CD_2, kNoCutDown);
    {
        CDbBlockGrandeursObject block(combination);
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 1);
        ASSERT_NE(block.Composants, nullptr);
        EXPECT_EQ(block.Composants->size(), 1u);
        EXPECT_EQ(block.Grandeurs, nullptr);
        EXPECT_EQ(block.Groupes_Places, nullptr);
        {
            // The table owns the blocks pushed into it: 1 outside plus 2 here makes 3, and leaving
            // the scope brings the count back to 1 with no explicit delete.
            CDbBlocksGrandeursObjectTable table;
            table.push_back(new CDbBlockGrandeursObject(combination));
            table.push_back(new CDbBlockGrandeursObject(combination));
            EXPECT_EQ(Get_Nb_Blocs_Alloues(), 3);
        }
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 1);
    }
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 0);
}
