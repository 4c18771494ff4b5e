// Size breakdown lists and a style's table of them: reads that stay inside a list,
// copying and comparing lists, cutting and replacing the table, and the garments of
// a piece size in a layer once cut-down pairs take their share.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/marker/styles/LayerGrandeursObjectTable.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using KivTest::expectThrow;
using LaybookTest::MarkerFixture;

namespace {

// Message of the FatalError thrown for a position below 0. Positions past the end raise
// std::out_of_range instead, so the tests tell the two cases apart.
std::string const kInvalidIndex = "Invalid index.";
// Message of the AssertionError raised when a list, a style or the address of a pointer is null.
std::string const kInvalid = "Invalid Operation";

// The quantities run by layer position from 0. Two sizes of one list may have different numbers of
// layers, which the mismatch rows below depend on.
struct SizeSpec
{
    short number;
    char const* name;
    std::vector<short> quantities;
};

// A list of the sizes given, each with as many layers as it has quantities.
std::unique_ptr<CDbLayerGrandeursObjectTable> liste(std::vector<SizeSpec> const& sizes, short fabric = 0)
{
    // The single layer asked for here is provisional: the loop replaces the quantity table of each
    // size with one of the length its spec gives.
    std::unique_ptr<CDbLayerGrandeursObjectTable> made(new CDbLayerGrandeursObjectTable(short(sizes.size()), 1));
    made->No_Tissu = fabric;
    for (short i = 0; i < short(sizes.size()); ++i) {
        CDbStyleGrandeurObject& size = *made->Get_Grandeur_Style(i);
        size.No_Grandeur = sizes[i].number;
        size.Appellation = QString::fromLatin1(sizes[i].name);
        *size.Quantites = CDbLayerTableQuantite(short(sizes[i].quantities.size()));
        // The table was just sized to the spec, so these writes stay inside it. A spec {3, 4}
        // gives layer position 0 the value 3 and position 1 the value 4.
        for (short l = 0; l < short(sizes[i].quantities.size()); ++l)
            (*size.Quantites)[l] = sizes[i].quantities[l];
    }
    return made;
}

// Copies out the whole quantity table of one size, so a comparison with a literal vector checks
// the number of layers as well as the values.
std::vector<short> quantities(CDbLayerGrandeursObjectTable const& list, short size)
{
    std::vector<short> out;
    for (short q : *list.Get_Grandeur_Style(size)->Quantites)
        out.push_back(q);
    return out;
}

} // namespace

// Every size and layer position is checked: below 0 "Invalid index.", past the end
// the standard out-of-range exception, and the list is left as it was.
TEST(BreakdownList, PositionsOutsideTheListAreRefused)
{
    // Two sizes of two layers: positions 0 and 1 are valid for both, and 2 is the first one past
    // the end.
    std::unique_ptr<CDbLayerGrandeursObjectTable> list = liste({{36, "S", {1, 2}}, {38, "M", {3, 4}}});
    struct Row
    {
        char const* what;
        std::function<void()> call;
        // Selects the expected exception: true for a position below 0, false for one past the end.
        bool negative;
    };
    QString name;
    // The calls share one list and run in order. A refused write that still changed something
    // would therefore show in the checks after the loop.
    Row const rows[] = {
        {"size", [&] { list->Get_Grandeur_Style(2); }, false},
        {"size below 0", [&] { list->Get_Grandeur_Style(-1); }, true},
        {"read layer", [&] { list->Get_Qte_BreakDown_Grandeur_Layer(0, 2); }, false},
        {"read size", [&] { list->Get_Qte_BreakDown_Grandeur_Layer(2, 0); }, false},
        {"written layer", [&] { list->Set_Qte_BreakDown_Grandeur_Layer(1, 2, 9); }, false},
        {"number", [&] { list->Set_Numero_Grandeur(2, 9); }, false},
        {"name read", [&] { list->Get_Appellation_Grandeur(5, name); }, false},
        {"name written", [&] { list->Set_Appellation_Grandeur(-1, QStringLiteral("X")); }, true},
        {"layer added", [&] { list->Ajoute_Quantite_Layer(2); }, false},
        {"layer removed", [&] { list->Retire_Quantite_Layer(0, 2); }, false},
        {"removed size", [&] { list->Retire_Quantite_Layer(2, 0); }, false},
        {"layer of a size", [&] { list->Get_Grandeur_Style(0)->Get_Qte_BreakDown_Grandeur_Layer(2); }, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.negative)
            expectThrow<FatalError>(row.call, kInvalidIndex);
        else
            EXPECT_THROW(row.call(), std::out_of_range);
    }
    // The rows tried to write quantity 9 and number 9 and to add and remove layers. Both sizes
    // must still have their two layers and their first values.
    EXPECT_EQ(quantities(*list, 0), (std::vector<short>{1, 2}));
    EXPECT_EQ(quantities(*list, 1), (std::vector<short>{3, 4}));
    EXPECT_EQ(list->Get_Grandeur_Style(1)->No_Grandeur, 38);
}

// The steps build on one another: removing position 1 turns {1, 2, 3} into {1, 3}, adding a layer
// gives {1, 3, 0}, and the write then fills the new last position.
TEST(BreakdownList, LayersComeAndGoPerSize)
{
    std::unique_ptr<CDbLayerGrandeursObjectTable> list = liste({{36, "S", {1, 2, 3}}});
    list->Retire_Quantite_Layer(0, 1);
    EXPECT_EQ(quantities(*list, 0), (std::vector<short>{1, 3}));
    // A layer is added at the end and starts with quantity 0.
    list->Ajoute_Quantite_Layer(0);
    EXPECT_EQ(quantities(*list, 0), (std::vector<short>{1, 3, 0}));
    // Position 2 exists again thanks to the layer just added; without it this write would be
    // refused as past the end.
    list->Set_Qte_BreakDown_Grandeur_Layer(0, 2, 5);
    EXPECT_EQ(list->Get_Qte_BreakDown_Grandeur_Layer(0, 2), 5);
    list->Set_Numero_Grandeur(0, 40);
    list->Set_Appellation_Grandeur(0, QStringLiteral("L"));
    // The name comes back through the second argument, not as a return value.
    QString name;
    list->Get_Appellation_Grandeur(0, name);
    EXPECT_EQ(name, QStringLiteral("L"));
    EXPECT_EQ(list->Get_Grandeur_Style(0)->No_Grandeur, 40);
}

TEST(BreakdownList, Copying)
{
    // A size whose layers differ stops the copy once its number and name are over.
    std::unique_ptr<CDbLayerGrandeursObjectTable> from = liste({{36, "S", {1, 2}}, {38, "M", {3, 4}}}, 1);
    // The second size has one layer against two in the source, and the third has no counterpart
    // there. The fabric numbers differ too, 1 against 2, to show which one survives.
    std::unique_ptr<CDbLayerGrandeursObjectTable> to = liste({{0, "", {0, 0}}, {0, "", {0}}, {9, "X", {9}}}, 2);
    // Starts at a value none of the copies is expected to report, so a code of 0 further down
    // proves that the copy wrote it.
    short code = -1;
    from->Copier_L_G_G1_Dans_L_G_G2(to.get(), &code);
    // Code 3054 reports differing layer counts. Sizes are copied in order, so position 0 is
    // complete by then and stays copied: a failed copy is not rolled back.
    EXPECT_EQ(code, 3054);
    EXPECT_EQ(to->Get_Grandeur_Style(0)->No_Grandeur, 36);
    EXPECT_EQ(quantities(*to, 0), (std::vector<short>{1, 2}));
    EXPECT_EQ(to->Get_Grandeur_Style(1)->No_Grandeur, 38);
    EXPECT_EQ(to->Get_Grandeur_Style(1)->Appellation, QStringLiteral("M"));
    // The quantities of the mismatched size stay as they were, although its number and name
    // already come from the source.
    EXPECT_EQ(quantities(*to, 1), (std::vector<short>{0}));
    EXPECT_EQ(to->Get_Grandeur_Style(2)->No_Grandeur, 9);
    EXPECT_EQ(to->No_Tissu, 2);

    // A whole copy; the target keeps its fabric and its sizes beyond.
    std::unique_ptr<CDbLayerGrandeursObjectTable> wide = liste({{0, "", {0, 0}}, {0, "", {0, 0}}, {9, "X", {9}}}, 2);
    from->Copier_L_G_G1_Dans_L_G_G2(wide.get(), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(quantities(*wide, 1), (std::vector<short>{3, 4}));
    EXPECT_EQ(wide->No_Tissu, 2);
    EXPECT_EQ(wide->Get_Grandeur_Style(2)->No_Grandeur, 9);
    // Copying a list onto itself is accepted and reports success.
    from->Copier_L_G_G1_Dans_L_G_G2(from.get(), &code);
    EXPECT_EQ(code, 0);

    // A shorter target would be written past its end: nothing is copied.
    std::unique_ptr<CDbLayerGrandeursObjectTable> shorter = liste({{7, "Q", {5, 5}}});
    from->Copier_L_G_G1_Dans_L_G_G2(shorter.get(), &code);
    // Code 3002 reports a target with fewer sizes than the source, here one against two. This is
    // settled before the first write, since even position 0 keeps number 7 and its quantities.
    EXPECT_EQ(code, 3002);
    EXPECT_EQ(shorter->Get_Grandeur_Style(0)->No_Grandeur, 7);
    EXPECT_EQ(quantities(*shorter, 0), (std::vector<short>{5, 5}));
}

// Names decide whether the layers are compared at all.
TEST(BreakdownList, ComparingTwoLists)
{
    struct Row
    {
        char const* what;
        std::vector<SizeSpec> other;
        bool identical;
    };
    // The list the method is called on sets the sizes to compare. Further sizes in the other list
    // are ignored and missing ones make the lists differ, so swapping the two lists can change the
    // answer.
    std::vector<SizeSpec> const mine = {{36, "S", {1, 2}}, {38, "M", {3, 4}}};
    Row const rows[] = {
        {"names differ in case only", {{36, "s", {1, 2}}, {38, "m", {3, 4}}}, true},
        {"names and quantities differ", {{36, "Small", {1, 2}}, {38, "Medium", {9}}}, true},
        {"a quantity differs", {{36, "S", {1, 2}}, {38, "M", {3, 5}}}, false},
        {"a layer fewer", {{36, "S", {1}}, {38, "M", {3, 4}}}, false},
        {"a number differs", {{36, "X", {1, 2}}, {40, "M", {3, 4}}}, false},
        {"more sizes", {{36, "S", {1, 2}}, {38, "M", {3, 4}}, {40, "L", {0}}}, true},
        {"fewer sizes", {{36, "S", {1, 2}}}, false},
    };
    std::unique_ptr<CDbLayerGrandeursObjectTable> list = liste(mine);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // The temporary list lives until the end of the whole expression, so the reference passed
        // stays valid during the call.
        EXPECT_EQ(list->Deux_Listes_Grandeurs_Layer_Identique(*liste(row.other)), row.identical);
    }
}

// This comparison is stricter than the previous one: size names play no part, so quantities are
// compared even where names differ, and an extra size in the second list is enough for false.
TEST(BreakdownList, ComparingTwoStylesLists)
{
    CDbStyleObject first(1);
    CDbStyleObject second(1);
    // The two file names differ in case only and must count as the same style; otherwise the first
    // row could not expect true.
    first.Set_Nom_Fichier_Original_Link_Info(QStringLiteral("Shirt"));
    second.Set_Nom_Fichier_Original_Link_Info(QStringLiteral("SHIRT"));
    std::unique_ptr<CDbLayerGrandeursObjectTable> a = liste({{36, "S", {1, 2}}, {38, "M", {3, 4}}});
    struct Row
    {
        char const* what;
        std::vector<SizeSpec> other;
        bool identical;
    };
    Row const rows[] = {
        {"size names differ", {{36, "Small", {1, 2}}, {38, "Medium", {3, 4}}}, true},
        {"a quantity differs", {{36, "S", {1, 2}}, {38, "M", {3, 5}}}, false},
        {"a layer fewer", {{36, "S", {1, 2}}, {38, "M", {3}}}, false},
        {"a number differs", {{36, "S", {1, 2}}, {40, "M", {3, 4}}}, false},
        {"more sizes", {{36, "S", {1, 2}}, {38, "M", {3, 4}}, {40, "L", {0, 0}}}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Deux_Break_Down_Parfaitement_Identiques(&first, &second, *a, *liste(row.other)), row.identical);
    }
    // With another file name even a list compared with itself is not identical, so the styles'
    // names count as well as the lists.
    second.Set_Nom_Fichier_Original_Link_Info(QStringLiteral("Shirts"));
    EXPECT_FALSE(Deux_Break_Down_Parfaitement_Identiques(&first, &second, *a, *a));
    // Neither style may be null. The list arguments are valid here, so the exception comes from
    // the style alone.
    expectThrow<AssertionError>([&] { Deux_Break_Down_Parfaitement_Identiques(nullptr, &second, *a, *a); }, kInvalid);
    expectThrow<AssertionError>([&] { Deux_Break_Down_Parfaitement_Identiques(&first, nullptr, *a, *a); }, kInvalid);
}

TEST(BreakdownTable, ListsOfAStyle)
{
    // The style starts with one position, so index 0 exists without a list and index 1 is already
    // outside the table.
    CDbStyleObject style(1);
    // Position 0 holds no list: it counts as no fabric and no size.
    EXPECT_EQ(style.Get_Index_Tissu_L_BreakDowns(0), 0);
    EXPECT_EQ(style.Get_Nb_Grandeurs_Style_L_BreakDowns(0), 0);
    QString name;
    struct Row
    {
        char const* what;
        std::function<void()> call;
    };
    // Unlike the two reads above, these calls need a real list and refuse an empty position with
    // an AssertionError instead of answering 0.
    Row const needList[] = {
        {"fabric set", [&] { style.Set_Index_Tissu_L_BreakDowns(0, 1); }},
        {"number", [&] { style.Get_Numero_Grandeur_L_BreakDowns(0, 0); }},
        {"name", [&] { style.Get_Appellation_Grandeur_L_BreakDowns(0, 0, name); }},
        {"quantity", [&] { style.Get_Qte_BreakDown_Grandeur_Layer(0, 0, 0); }},
        {"layers", [&] { style.Get_Nb_Layers_L_BreakDowns(0, 0); }},
        {"layer added", [&] { style.Ajoute_Quantite_Layer_L_BreakDowns(0, 0); }},
    };
    for (Row const& row : needList) {
        SCOPED_TRACE(row.what);
        expectThrow<AssertionError>(row.call, kInvalid);
    }
    // Index 1 lies just past the single position. For the table of lists a negative index also
    // ends in std::out_of_range here, while removing at -1, tested at the end, throws "Invalid
    // index.".
    Row const outside[] = {
        {"list", [&] { style.Get_LGL(1); }},
        {"list below 0", [&] { style.A_Une_Liste_Grandeurs_Layer_Data(-1); }},
        {"fabric", [&] { style.Get_Index_Tissu_L_BreakDowns(1); }},
        {"sizes", [&] { style.Get_Nb_Grandeurs_Style_L_BreakDowns(1); }},
        {"quantity", [&] { style.Set_Qte_BreakDown_Grandeur_Layer(1, 0, 0, 1); }},
        {"removed", [&] { style.Retirer_De_Liste_De_BreakDowns_Par_Tissu(1); }},
        {"replaced", [&] { style.BreakDowns->Nouvelle_Liste_De_Grandeurs_Layer(1, 1, 1); }},
    };
    for (Row const& row : outside) {
        SCOPED_TRACE(row.what);
        EXPECT_THROW(row.call(), std::out_of_range);
    }

    // A replaced list starts afresh; one that cannot be made leaves the position empty.
    CDbLayerGrandeursObjectTable* made = style.BreakDowns->Nouvelle_Liste_De_Grandeurs_Layer(0, 2, 3);
    ASSERT_EQ(style.Get_LGL(0), made);
    EXPECT_EQ(made->No_Tissu, 0);
    EXPECT_EQ(style.Get_Nb_Layers_L_BreakDowns(0, 1), 3);
    style.Set_Qte_BreakDown_Grandeur_Layer(0, 1, 2, 4);
    EXPECT_EQ(style.Get_Qte_BreakDown_Grandeur_Layer(0, 1, 2), 4);
    // Zero layers is refused, but by then the former list has already left position 0. The pointer
    // made must not be used from here on.
    expectThrow<FatalError>([&] { style.BreakDowns->Nouvelle_Liste_De_Grandeurs_Layer(0, 2, 0); },
                            "Unexpected error:invalid layer.");
    EXPECT_FALSE(style.A_Une_Liste_Grandeurs_Layer_Data(0));

    // Removing a position moves the later ones down; the list removed is freed.
    for (short fabric : {short(1), short(2), short(3)}) {
        style.Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(new CDbLayerGrandeursObjectTable(1, 1));
        style.Set_Index_Tissu_L_BreakDowns(fabric, fabric);
    }
    // The table holds empty, 1, 2, 3. Taking out position 2 leaves empty, 1, 3, so position 2 now
    // reads fabric 3.
    style.Retirer_De_Liste_De_BreakDowns_Par_Tissu(2);
    ASSERT_EQ(style.Get_Nb_LGL(), 3);
    EXPECT_EQ(style.Get_Index_Tissu_L_BreakDowns(2), 3);
    // A position without a list can be removed as well. Fabric 1 moves from position 1 to position
    // 0.
    style.Retirer_De_Liste_De_BreakDowns_Par_Tissu(0);
    EXPECT_EQ(style.Get_Index_Tissu_L_BreakDowns(0), 1);
    expectThrow<FatalError>([&] { style.Retirer_De_Liste_De_BreakDowns_Par_Tissu(-1); }, kInvalidIndex);
}

TEST(BreakdownTable, CuttingTheTableDown)
{
    // The style starts with three positions that hold lists, which setting a fabric number on
    // position 2 requires.
    CDbStyleObject style(3, 1, 1, nullptr);
    style.Set_Index_Tissu_L_BreakDowns(2, 3);
    // The table can only be cut down: 4 would grow it and -1 is no size. Both are refused before
    // the table changes, as the count of 3 shows.
    for (short n : {short(4), short(-1)}) {
        expectThrow<FatalError>([&] { style.Redimensionne_L_BreakDowns(n); }, "Unexpected error.");
        EXPECT_EQ(style.Get_Nb_LGL(), 3);
    }
    // Resizing to the present size is allowed and keeps the lists, so position 2 still reads
    // fabric 3.
    style.Redimensionne_L_BreakDowns(3);
    EXPECT_EQ(style.Get_Index_Tissu_L_BreakDowns(2), 3);
    style.Redimensionne_L_BreakDowns(2);
    EXPECT_EQ(style.Get_Nb_LGL(), 2);
    style.Redimensionne_L_BreakDowns(0);
    EXPECT_EQ(style.Get_Nb_LGL(), 0);

    CDbLayerGrandeursObjectTable* list = new CDbLayerGrandeursObjectTable(1, 1);
    // Takes the address of the pointer so that it can reset it to null. That makes the second call
    // below harmless, while a null address is refused.
    Detruire_Liste_De_Grandeurs_Layer(&list);
    EXPECT_EQ(list, nullptr);
    Detruire_Liste_De_Grandeurs_Layer(&list);
    expectThrow<AssertionError>([] { Detruire_Liste_De_Grandeurs_Layer(nullptr); }, kInvalid);
}

TEST(BreakdownTable, AllListsOfAStyleIdentical)
{
    // A single list has nothing to differ from, so the answer is true.
    CDbStyleObject style(1, 2, 2, nullptr);
    EXPECT_TRUE(style.BreakDowns_Identiques_Du_Style());
    // release() hands the list over to the style, which frees it when its position is removed. The
    // names a and b do not stop the lists from counting as identical.
    style.Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(liste({{0, "a", {0, 0}}, {0, "b", {0, 0}}}).release());
    EXPECT_TRUE(style.BreakDowns_Identiques_Du_Style());
    // One quantity of 1 in the second size is enough for false. It sits in the third list, so the
    // check must go beyond the first two.
    style.Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(liste({{0, "", {0, 0}}, {0, "", {1, 0}}}).release());
    EXPECT_FALSE(style.BreakDowns_Identiques_Du_Style());
    // A position without list cannot be compared.
    style.Redimensionne_L_BreakDowns(2);
    // The cut to 2 dropped the differing list, so the null entry at position 2 is what makes the
    // next call throw.
    style.Ajoute_Sur_Liste_De_BreakDowns_Par_Tissu(nullptr);
    expectThrow<AssertionError>([&] { style.BreakDowns_Identiques_Du_Style(); }, kInvalid);
    style.Redimensionne_L_BreakDowns(0);
    // The check needs at least one position: on an empty table it throws instead of answering
    // true.
    EXPECT_THROW(style.BreakDowns_Identiques_Du_Style(), std::out_of_range);
}

// Breakdown quantity 10 of sizes 36 and 38 in layer 1; the piece has the two sizes
// and, after them, the cut-down size 36/38.
class GarmentCount : public ::testing::Test
{
protected:
    GarmentCount()
    {
        // The quantities run by layer: both sizes have 10 in layer 1 and 1 in layer 2.
        style = f.addStyle(QStringLiteral("Shirt"),
                           {{36, QStringLiteral("S"), {10, 1}}, {38, QStringLiteral("M"), {10, 1}}});
        // A second style with size 36, so that a pair can name the same sizes under another style
        // number.
        other = f.addStyle(QStringLiteral("Pants"), {{36, QStringLiteral("S"), {1, 1}}});
        piece = f.addPiece(1, style, 10, 4);
        // A cut-down size joins two size numbers, here 36 in No_Grandeur and 38 in Valeur_CD. It
        // is appended last and so becomes size position 3 of the piece.
        CDbPieceGrandeurObject* cutDown = Nouveau_Piece_Grandeur_CD(f.layerCount());
        cutDown->No_Grandeur = 36;
        cutDown->Valeur_CD = 38;
        piece->Get_Liste_De_Grandeurs_Piece().append(cutDown);
        // Style numbers start at 1 and positions in the drawing at 0, hence the subtraction.
        list = f.drawing().Avoir_Style(short(style - 1))->Get_LGL(0);
        // The pairs belong to layer 1 of fabric 1 alone. The pointer is kept so that a test can
        // append entries after the layer has received the table.
        pairs = new CDbDisplayGrandCutDownLayerObjectTable();
        f.layer(1, 1)->Display_Cut_Down = pairs;
    }

    // Adds one cut-down pair to layer 1. It takes effect on the next count, since the count reads
    // the table the layer holds.
    void pair(short first, short second, short styleNumber, short quantity)
    {
        CDbGrandeurCutDownDisplayObject entry;
        entry.Premiere_Grandeur = first;
        entry.Seconde_Grandeur = second;
        entry.No_Style = styleNumber;
        entry.Quantite = quantity;
        pairs->append(entry);
    }

    // Both positions start at 1. The size position refers to the sizes of the piece, so 3 is the
    // cut-down size, which the breakdown list does not have.
    short count(short sizePosition, short layer = 1)
    {
        return list->Quantite_Vetement_Par_Grandeur(f.fabric(1), layer, piece, sizePosition);
    }

    // The drawing and its layers live in the fixture, and the raw pointers below lead into them.
    // Tests must not free those objects.
    MarkerFixture f{{true, true}};
    short style = 0;
    short other = 0;
    CDbPieceObject* piece = nullptr;
    CDbLayerGrandeursObjectTable* list = nullptr;
    CDbDisplayGrandCutDownLayerObjectTable* pairs = nullptr;
};

TEST_F(GarmentCount, CutDownPairsTakeTheirShare)
{
    EXPECT_EQ(count(1), 10);
    EXPECT_EQ(count(3), 0);
    // The three pairs are one that counts, one of the other style, and one with the sizes reversed
    // and quantity 0.
    pair(36, 38, style, 2);
    pair(36, 38, other, 5);
    pair(38, 36, style, 0);
    // 10 ordered less the 2 of the first pair gives 8 for both sizes, and the cut-down size gets
    // those 2. The 5 of the other style is left out everywhere.
    EXPECT_EQ(count(1), 8);
    EXPECT_EQ(count(2), 8);
    EXPECT_EQ(count(3), 2);
    // The other layer holds no pairs.
    EXPECT_EQ(count(1, 2), 1);
    // A pair naming 36 on both sides takes its quantity twice: 8 - 2 - 2 = 4.
    pair(36, 36, style, 2);
    EXPECT_EQ(count(1), 4);
    // More taken than ordered: the count goes below 0.
    pair(38, 40, style, 9);
    // Size 38 loses 2 and then 9 from its 10, which gives -1. The pair 38/40 counts although the
    // piece has no size 40.
    EXPECT_EQ(count(2), -1);
}

TEST_F(GarmentCount, APieceWithoutCutDownSizesCountsTheBreakdown)
{
    pair(36, 38, style, 2);
    // Swaps the three sizes for two plain ones, so the cut-down size is gone while the pair stays
    // on the layer.
    piece->Get_Liste_De_Grandeurs_Piece().clearContents();
    for (short i = 0; i < 2; ++i)
        piece->Get_Liste_De_Grandeurs_Piece().append(Nouveau_Piece_Grandeur(f.layerCount()));
    // With a cut-down size the pair would bring both counts to 8. Without one the pairs are not
    // subtracted and the 10 of the breakdown stands.
    EXPECT_EQ(count(1), 10);
    EXPECT_EQ(count(2), 10);
}

TEST_F(GarmentCount, NoFabricOrLayerMeansNoPairs)
{
    pair(36, 38, style, 2);
    // Without a fabric there is no layer to read pairs from: size 36 keeps its full 10 and the
    // cut-down size counts 0, not the 2 of the pair.
    EXPECT_EQ(list->Quantite_Vetement_Par_Grandeur(nullptr, 1, piece, 1), 10);
    EXPECT_EQ(list->Quantite_Vetement_Par_Grandeur(nullptr, 1, piece, 3), 0);
    // A list of three layers against a fabric of two.
    list->Ajoute_Quantite_Layer(0);
    // Layer 3 of a count is position 2 in the list. Only size 36 gets this layer; size 38 keeps
    // its two.
    list->Set_Qte_BreakDown_Grandeur_Layer(0, 2, 6);
    EXPECT_EQ(count(1, 3), 6);
    EXPECT_EQ(count(3, 3), 0);
}

TEST_F(GarmentCount, PositionsOutsideThePieceAreRefused)
{
    // The piece has three sizes, so 4 is past its end and has a message of its own. Size position
    // 0 and layer 0 become -1 once counted from 0, which gives "Invalid index.".
    expectThrow<FatalError>([&] { count(4); }, "Unexpected error.");
    expectThrow<FatalError>([&] { count(0); }, kInvalidIndex);
    expectThrow<FatalError>([&] { count(1, 0); }, kInvalidIndex);
    // Layer 3 is position 2 in a list of two layers, so the read past the end raises the standard
    // exception.
    EXPECT_THROW(count(1, 3), std::out_of_range);
}
