// The per-layer quantity tables and the bundle table of a size record: which bundle
// copies are taken per layer and hand, and how the table follows added and removed
// layers and a changed quantity per garment.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/TableBundleLayerObject.h"
#include "tests/support/Throws.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace KivSystem;

namespace {

// "1L - 1R {65}{}{66 70} 2L - 2R -": per layer and hand, "-" for null bundles, else
// the codes of each code set in slot order.
std::string describe(CDbBundleLayerObjectTable& table)
{
    // Turns the whole table into one line of text, so a single string comparison shows both the
    // intended change and an unintended one in another layer or hand.
    QStringList parts;
    for (short layer = 1; layer <= table.Get_Nb_Layers(); ++layer) {
        for (bool right : {false, true}) {
            QString text = QString::number(layer) + (right ? "R " : "L ");
            // An empty list is what counts as null bundles and prints "-". A list holding one
            // empty code set prints "{}", so the two states stay distinct.
            CDbBundleLayerObjectTable::t_Bundle const& bundle = table.Impl->Avoir_Bundle(layer, right);
            if (bundle.isEmpty())
                text += '-';
            // The loop works on a copy of each code set, so describing a table does not alter it.
            for (CDbBundleLayerObjectTable::t_Ensemble set : bundle) {
                QStringList codes;
                // A code set has 26 slots and -1 marks a free one. Skipping those leaves the codes
                // held, in slot order.
                for (int slot = 0; slot < 26; ++slot)
                    if (set[slot] != -1)
                        codes << QString::number(set[slot]);
                text += '{' + codes.join(' ') + '}';
            }
            parts << text;
        }
    }
    return parts.join(' ').toStdString();
}

// Two layers; the right hand of layer 1 has three bundle indexes with 65 taken at
// index 1 and 66, 70 at index 3.
CDbBundleLayerObjectTable* startingTable()
{
    // The caller owns the table and must free it with Detruire_Table_Bundle_Layer.
    CDbBundleLayerObjectTable* table = Nouvelle_Table_Bundle_Layer(2);
    // The three empty code sets must exist before codes are added, because adding to a null list
    // is silently ignored. Bundle indexes start at 1.
    table->Creer_Bundle_Si_Nul(1, true, 3);
    table->Ajouter_Index_A_Bundle_Solo(1, true, 1, 65);
    table->Ajouter_Index_A_Bundle_Solo(1, true, 3, 66);
    table->Ajouter_Index_A_Bundle_Solo(1, true, 3, 70);
    return table;
}

// What describe gives for the starting table. Rows that expect this text are operations that must
// change nothing.
constexpr char kStart[] = "1L - 1R {65}{}{66 70} 2L - 2R -";

} // namespace

TEST(BundleTable, OperationsOnTheStartingTable)
{
    struct Row
    {
        char const* label;
        // Receives the table and the place for an error code. Operations that report no error
        // leave that place alone.
        std::function<void(CDbBundleLayerObjectTable&, short*)> operation;
        char const* expected;
        short error;
    };
    using T = CDbBundleLayerObjectTable;
    // Bad indexes, codes and counts are ignored without an error; just the calls that add or
    // remove layers report a code. Raising a count from 3 to 4 appends one empty code set, while
    // lowering it from 3 to 2 keeps all three, so no code is lost.
    const Row rows[] = {
        {"fill a null list", [](T& t, short*) { t.Creer_Bundle_Si_Nul(2, false, 2); },
         "1L - 1R {65}{}{66 70} 2L {}{} 2R -", 0},
        {"fill a list that has code sets", [](T& t, short*) { t.Creer_Bundle_Si_Nul(1, true, 5); }, kStart, 0},
        {"fill with a negative count", [](T& t, short*) { t.Creer_Bundle_Si_Nul(2, true, -4); }, kStart, 0},
        {"add a code", [](T& t, short*) { t.Ajouter_Index_A_Bundle_Solo(1, true, 2, 90); },
         "1L - 1R {65}{90}{66 70} 2L - 2R -", 0},
        {"add a code held already", [](T& t, short*) { t.Ajouter_Index_A_Bundle_Solo(1, true, 1, 65); }, kStart, 0},
        {"add a negative code", [](T& t, short*) { t.Ajouter_Index_A_Bundle_Solo(1, true, 2, -3); }, kStart, 0},
        {"add past the list", [](T& t, short*) { t.Ajouter_Index_A_Bundle_Solo(1, true, 4, 65); }, kStart, 0},
        {"add at index 0", [](T& t, short*) { t.Ajouter_Index_A_Bundle_Solo(1, true, 0, 65); }, kStart, 0},
        {"add to a null list", [](T& t, short*) { t.Ajouter_Index_A_Bundle_Solo(1, false, 1, 65); }, kStart, 0},
        {"remove a code", [](T& t, short*) { t.Retire_Index_De_Bundle(66, 3, 1, true); },
         "1L - 1R {65}{}{70} 2L - 2R -", 0},
        {"remove a code not held", [](T& t, short*) { t.Retire_Index_De_Bundle(65, 3, 1, true); }, kStart, 0},
        {"remove past the list", [](T& t, short*) { t.Retire_Index_De_Bundle(65, 9, 1, true); }, kStart, 0},
        {"remove at a negative index", [](T& t, short*) { t.Retire_Index_De_Bundle(65, -1, 1, true); }, kStart, 0},
        {"raise from 3 to 4", [](T& t, short*) { t.Ajuster_Qte_Bundle(1, 3, 4, true); },
         "1L - 1R {65}{}{66 70}{} 2L - 2R -", 0},
        {"lower from 3 to 2", [](T& t, short*) { t.Ajuster_Qte_Bundle(1, 3, 2, true); }, kStart, 0},
        {"lower to a negative count", [](T& t, short*) { t.Ajuster_Qte_Bundle(1, 3, -2, true); }, kStart, 0},
        {"adjust a null list", [](T& t, short*) { t.Ajuster_Qte_Bundle(2, 0, 3, true); },
         "1L - 1R {65}{}{66 70} 2L - 2R {}{}{}", 0},
        {"adjust a null list to a negative count", [](T& t, short*) { t.Ajuster_Qte_Bundle(2, 0, -1, true); }, kStart,
         0},
        {"add a layer",
         [](T&, short* e) {
             // The function takes the table pointer itself, so the null case needs a variable of
             // its own. The starting table is not involved and must stay as it was.
             T* table = nullptr;
             Ajoute_Sur_Table_Bundle_Layer(table, e);
         },
         kStart, 3051},
        {"append a layer", [](T& t, short* e) { Ajoute_Sur_Table_Bundle_Layer(&t, e); },
         "1L - 1R {65}{}{66 70} 2L - 2R - 3L - 3R -", 0},
        {"remove layer 1", [](T& t, short* e) { Retirer_De_Table_Bundle_Layer(&t, 1, e); }, "1L - 1R -", 0},
        {"remove layer 2", [](T& t, short* e) { Retirer_De_Table_Bundle_Layer(&t, 2, e); }, "1L - 1R {65}{}{66 70}", 0},
        {"remove layer 3 of two", [](T& t, short* e) { Retirer_De_Table_Bundle_Layer(&t, 3, e); }, kStart, 3048},
        {"remove layer 0", [](T& t, short* e) { Retirer_De_Table_Bundle_Layer(&t, 0, e); }, kStart, 3048},
        {"remove layer -1", [](T& t, short* e) { Retirer_De_Table_Bundle_Layer(&t, -1, e); }, kStart, 3048},
        {"remove from no table", [](T&, short* e) { Retirer_De_Table_Bundle_Layer(nullptr, 1, e); }, kStart, 3051},
    };
    // Removing layer 1 moves layer 2 down: its two null lists then appear as 1L and 1R, and the
    // codes 65, 66 and 70 are gone with the old layer.
    for (Row const& row : rows) {
        SCOPED_TRACE(row.label);
        // A new table for each row keeps one operation from affecting the next.
        CDbBundleLayerObjectTable* table = startingTable();
        // Stops the test if the starting state is wrong, since the expected texts are all built on
        // it.
        ASSERT_EQ(describe(*table), kStart);
        // The value -7 marks an error place that was not written. If it is still there after the
        // call, the row must not expect an error.
        short error = -7;
        row.operation(*table, &error);
        EXPECT_EQ(describe(*table), row.expected);
        if (error != -7)
            EXPECT_EQ(error, row.error);
        else
            EXPECT_EQ(row.error, 0);
        // Frees the table and resets the pointer, which the next line checks.
        Detruire_Table_Bundle_Layer(&table);
        EXPECT_EQ(table, nullptr);
    }
}

TEST(BundleTable, QueriesOnTheStartingTable)
{
    struct Row
    {
        short layer;
        bool right;
        short index;
        short code;
        bool held;
    };
    // Code 65 is held at index 1 and not at index 2, so the index matters. Null lists and indexes
    // outside 1 to 3 answer false instead of throwing. Code -1 is never held, although free slots
    // contain that value.
    const Row rows[] = {
        {1, true, 1, 65, true},   {1, true, 3, 70, true},  {1, true, 2, 65, false}, {1, true, 1, 66, false},
        {1, false, 1, 65, false}, {1, true, 4, 65, false}, {1, true, 0, 65, false}, {1, true, -2, 65, false},
        {2, true, 1, 65, false},  {1, true, 1, -1, false},
    };
    CDbBundleLayerObjectTable* table = startingTable();
    EXPECT_EQ(table->Get_Nb_Layers(), 2);
    // Null is a state of one hand in one layer: the right hand of layer 1 has code sets while its
    // left hand has none.
    EXPECT_TRUE(table->Bundle_Est_Nul(1, false));
    EXPECT_FALSE(table->Bundle_Est_Nul(1, true));
    EXPECT_TRUE(table->Bundle_Est_Nul(2, true));
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.layer << (row.right ? "R" : "L") << " index " << row.index << " code " << row.code);
        EXPECT_EQ(table->Bundle_Recense_Index(row.layer, row.right, row.index, row.code), row.held);
        // Free is the exact opposite of held, even where no code set exists. Index 4 therefore
        // counts as free for 65, yet adding a code there does nothing, so free does not promise
        // that an add will succeed.
        EXPECT_EQ(table->Index_Du_Bundle_Est_Libre(row.layer, row.right, row.index, row.code), !row.held);
    }
    Detruire_Table_Bundle_Layer(&table);
}

// A crafted file reaches these tables through a size record: a layer outside the
// table is refused before anything is touched.
TEST(BundleTable, LayersOutsideTheTableAreRefused)
{
    CDbBundleLayerObjectTable* table = startingTable();
    // The table has layers 1 and 2, so these are the nearest values outside it and a negative one.
    for (short layer : {short(0), short(3), short(-1)}) {
        SCOPED_TRACE(layer);
        EXPECT_THROW(table->Bundle_Est_Nul(layer, true), AssertionError);
        EXPECT_THROW(table->Creer_Bundle_Si_Nul(layer, false, 2), AssertionError);
        EXPECT_THROW(table->Ajouter_Index_A_Bundle_Solo(layer, true, 1, 65), AssertionError);
        // The argument order differs from the neighbouring calls: code, bundle index, layer, hand.
        // The layer under test comes third.
        EXPECT_THROW(table->Retire_Index_De_Bundle(65, 1, layer, true), AssertionError);
        EXPECT_THROW(table->Bundle_Recense_Index(layer, true, 1, 65), AssertionError);
        EXPECT_THROW(table->Index_Du_Bundle_Est_Libre(layer, true, 1, 65), AssertionError);
        // The layer is refused even though the counts, from 0 to 2, would be valid for a null
        // list.
        EXPECT_THROW(table->Ajuster_Qte_Bundle(layer, 0, 2, true), AssertionError);
    }
    // Checked once after all the refused calls, so a change made by one of them would show here.
    EXPECT_EQ(describe(*table), kStart);
    Detruire_Table_Bundle_Layer(&table);
}

TEST(BundleTable, CreationAndDestruction)
{
    // A table of no layers is valid, has an empty description and is freed like the others.
    CDbBundleLayerObjectTable* empty = Nouvelle_Table_Bundle_Layer(0);
    EXPECT_EQ(empty->Get_Nb_Layers(), 0);
    EXPECT_EQ(describe(*empty), "");
    Detruire_Table_Bundle_Layer(&empty);

    // New layers start with null lists for both hands.
    CDbBundleLayerObjectTable* three = Nouvelle_Table_Bundle_Layer(3);
    EXPECT_EQ(describe(*three), "1L - 1R - 2L - 2R - 3L - 3R -");
    Detruire_Table_Bundle_Layer(&three);

    KivTest::expectThrow<FatalError>([] { Nouvelle_Table_Bundle_Layer(-1); }, "Unexpected error.");
    // A null address is refused, whereas the address of a null pointer, tested next, is accepted
    // and does nothing.
    KivTest::expectThrow<AssertionError>([] { Detruire_Table_Bundle_Layer(nullptr); }, "Invalid Operation");
    CDbBundleLayerObjectTable* none = nullptr;
    EXPECT_NO_THROW(Detruire_Table_Bundle_Layer(&none));
}

// Positions start at 0 here, unlike the layers of the bundle table, which start at 1. Failure
// comes back as false and not as an error code.
TEST(QuantityTables, RemovingALayerShiftsTheLaterOnesDown)
{
    struct Row
    {
        short position;
        bool removed;
        QVector<short> after;
    };
    // Removing position 0 from {3, 5, 7} leaves {5, 7}. Position 3 is the first past the end and
    // 300 lies far beyond it; both leave the values untouched.
    const Row rows[] = {
        {0, true, {5, 7}}, {1, true, {3, 7}}, {2, true, {3, 5}}, {3, false, {3, 5, 7}}, {300, false, {3, 5, 7}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.position);
        // Both table types get the same values and must behave alike, so each row runs on the two
        // side by side.
        CDbTableQuantiteLayerObject sizes(3);
        sizes[0] = 3;
        sizes[1] = 5;
        sizes[2] = 7;
        CDbLayerTableQuantite garments(3);
        // The copy writes into existing elements, so garments must already have three of them.
        std::copy(sizes.begin(), sizes.end(), garments.begin());
        EXPECT_EQ(sizes.Retire_Quantite_Layer(row.position), row.removed);
        EXPECT_EQ(garments.Retire_Quantite_Layer(row.position), row.removed);
        // The cast compares the table as a plain vector, so its length must match as well as its
        // values.
        EXPECT_EQ(static_cast<QVector<short> const&>(sizes), row.after);
        EXPECT_EQ(static_cast<QVector<short> const&>(garments), row.after);
    }
    // A new table has the requested number of layers, all with quantity 0.
    EXPECT_EQ(CDbTableQuantiteLayerObject(4), QVector<short>(4, 0));
    EXPECT_EQ(CDbLayerTableQuantite(2), QVector<short>(2, 0));
}
