// The tables of displayed sizes: their order, which additions count as new, the
// cut-down pairs of a layer and the display-option table with its empty slots.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;

namespace {

// Stands in Valeur_CD for "no cut-down". Entries from Nouveau_Display_Option_Grandeur start with
// it in Valeur_CD and Valeur_CD_2, so a test on 0 would take an authentic size for a cut-down one.
constexpr short kPlain = -32000;

// One entry to build. The name is what the sort test reads back, so entries with equal style, size
// and cut-down must have different names to be told apart.
struct Shown
{
    short style;
    short size;
    short cutDown;
    char const* name;
};

// Adds the rows in the order given, which matters because the sort's result for equal keys depends
// on the starting order. The entries are handed over to the table and not freed here.
void fill(CDbDisplayGrandeurObjectTable& table, std::vector<Shown> const& rows)
{
    for (Shown const& row : rows) {
        auto* entry = new CDbDisplayGrandeurObject;
        entry->No_Style = row.style;
        entry->No_Grandeur = row.size;
        entry->Valeur_CD = row.cutDown;
        entry->Appellation = QString::fromLatin1(row.name);
        table.Ajoute_Un_Display_Grandeur(entry);
    }
}

// Puts a space after each name, the last one included, so expected strings end in a space and an
// empty table gives an empty string.
std::string names(CDbDisplayGrandeurObjectTable const& table)
{
    std::string out;
    for (CDbDisplayGrandeurObject const* entry : table)
        out += entry->Appellation.toStdString() + " ";
    return out;
}

} // namespace

// The cut-down test ranks above the size number: within style 1, "1/5" comes before "1/2cd4"
// although 2 is less than 5. Style ranks above both, so "2/3" ends last.
TEST(SizeDisplayTable, SortsByStyleThenAuthenticBeforeCutDownWithTheExactExchanges)
{
    struct Row
    {
        char const* name;
        std::vector<Shown> entries;
        char const* sorted;
    };
    Row const rows[] = {
        {"styles, then authentic sizes before the cut-down one",
         {{2, 3, kPlain, "2/3"}, {1, 5, kPlain, "1/5"}, {1, 2, 4, "1/2cd4"}, {1, 2, kPlain, "1/2"}},
         "1/2 1/5 1/2cd4 2/3 "},
        // Worked by hand through gaps 2 and 1: the two entries of size 3 end the other
        // way round, where a stable sort would keep them.
        {"equal keys keep the order the passes leave",
         {{1, 5, kPlain, "X"}, {1, 3, kPlain, "Y"}, {1, 3, kPlain, "Z"}, {1, 1, kPlain, "W"}},
         "W Z Y X "},
        {"one entry", {{4, 1, kPlain, "only"}}, "only "},
        {"none", {}, ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbDisplayGrandeurObjectTable table;
        fill(table, row.entries);
        // For X Y Z W with sizes 5 3 3 1, gap 2 swaps X with Z and Y with W, giving Z W X Y. Gap 1
        // then swaps Z with W and X with Y, giving W Z Y X. Z and Y are equal when they meet, so
        // they stay reversed. Another sorting algorithm could break this expectation.
        table.Trie_Liste_Grandeur_Display();
        EXPECT_EQ(names(table), row.sorted);
    }
}

TEST(SizeDisplayTable, AddingAuthenticAndCutDownSizes)
{
    CDbDisplayGrandeurObjectTable table;
    Ajouter_Une_Grandeur_Display(&table, 4, "M", 3, 1, 1);
    // Same size and style as the entry before, so nothing is added and the first name and quantity
    // stay: 3, not 9. The cut-down variant below differs, as it overwrites the quantity of a known
    // pair.
    Ajouter_Une_Grandeur_Display(&table, 4, "M again", 9, 1, 0);
    // An ASSERT rather than an EXPECT, since the lines after it index the table and must not run
    // if the entry is absent.
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0]->Appellation, "M");
    EXPECT_EQ(table[0]->Quantite, 3);
    EXPECT_FALSE(table[0]->Le_Display_Grandeur_Est_En_CutDown());
    // The style is part of the key: size 4 named "M" again, but for style 2, makes a second entry.
    Ajouter_Une_Grandeur_Display(&table, 4, "M", 2, 2, 2);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[1]->No_Style, 2);
    EXPECT_EQ(table[1]->Resume_Sens, 2);

    // A pair already shown takes the new quantity and nothing else.
    Ajouter_Une_Grandeur_Display_CD(&table, 4, 6, "M L", 5, 1, 1);
    Ajouter_Une_Grandeur_Display_CD(&table, 4, 6, "other", 7, 1, 0);
    ASSERT_EQ(table.size(), 3);
    // Size 4 of style 1 is already there as an authentic size, yet the pair 4 and 6 gets its own
    // entry.
    CDbDisplayGrandeurObject const* pair = table[2];
    EXPECT_TRUE(pair->Le_Display_Grandeur_Est_En_CutDown());
    EXPECT_EQ(pair->Quantite, 7);
    EXPECT_EQ(pair->Appellation, "M L");
    EXPECT_EQ(pair->Resume_Sens, 1);
    // Another second size or style is another pair.
    Ajouter_Une_Grandeur_Display_CD(&table, 4, 8, "M XL", 1, 1, 1);
    Ajouter_Une_Grandeur_Display_CD(&table, 4, 6, "M L", 1, 2, 1);
    EXPECT_EQ(table.size(), 5);

    table.Vider_Liste_Display_Grandeurs();
    EXPECT_TRUE(table.isEmpty());
}

TEST(SizeDisplayTable, NullTablesAndHandlesAreRefused)
{
    KivTest::expectThrow<AssertionError>([] { Ajouter_Une_Grandeur_Display(nullptr, 1, "S", 1, 1, 1); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([] { Ajouter_Une_Grandeur_Display_CD(nullptr, 1, 2, "S", 1, 1, 1); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>([] { Detruire_Display_Grandeur(nullptr); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([] { Detruire_Liste_De_Display(nullptr); }, "Invalid Operation");

    // A null handle is refused, but a valid handle to a null pointer is accepted. The first call
    // resets the pointer, which is why the second does no harm.
    auto* entry = new CDbDisplayGrandeurObject;
    Detruire_Display_Grandeur(&entry);
    EXPECT_EQ(entry, nullptr);
    Detruire_Display_Grandeur(&entry);
    auto* table = new CDbDisplayGrandeurObjectTable;
    Ajouter_Une_Grandeur_Display(table, 1, "S", 1, 1, 1);
    Detruire_Liste_De_Display(&table);
    EXPECT_EQ(table, nullptr);
}

// Positions count from 0. An empty list fails with AssertionError even for position 0, while a
// position past the end of a filled list fails with FatalError and leaves the list as it was.
TEST(CutDownDisplayList, RemovingAPair)
{
    CDbDisplayGrandCutDownLayerObjectTable list;
    KivTest::expectThrow<AssertionError>([&] { list.Retirer_Une_Grandeur_CutDown_Display(0); }, "Invalid Operation");

    CDbGrandeurCutDownDisplayObject pair;
    pair.Premiere_Grandeur = 42;
    pair.Seconde_Grandeur = 40;
    list.append(pair);
    KivTest::expectThrow<FatalError>([&] { list.Retirer_Une_Grandeur_CutDown_Display(1); }, "Delete error.");
    EXPECT_EQ(list.size(), 1);
    list.Retirer_Une_Grandeur_CutDown_Display(0);
    EXPECT_TRUE(list.isEmpty());

    // The list holds copies, so one object can be changed and appended three times, leaving 1, 2
    // and 3.
    pair.Premiere_Grandeur = 1;
    list.append(pair);
    pair.Premiere_Grandeur = 2;
    list.append(pair);
    pair.Premiere_Grandeur = 3;
    list.append(pair);
    // Taking out the middle pair shows that the right one goes and that the rest keep their order.
    list.Retirer_Une_Grandeur_CutDown_Display(1);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Premiere_Grandeur, 1);
    EXPECT_EQ(list[1].Premiere_Grandeur, 3);
}

namespace {

struct Option
{
    short size;
    short cutDown;
    short secondSize;
    short style;
    short bundle;
};

// Writes style/size, then "cd" and "b" parts where they apply, and "-" for an empty slot. Style 1,
// size 2, cut-down 4, bundle 67 reads "1/2cd4b67 ". Slots hold null pointers, so the check must
// come before the entry is read.
std::string options(CDbDisplayOptionObjectTable const& table)
{
    std::string out;
    for (CDbDisplayOptionGrandeurObject const* entry : table) {
        if (entry == nullptr) {
            out += "- ";
            continue;
        }
        out += std::to_string(entry->No_Style) + "/" + std::to_string(entry->No_Grandeur);
        if (entry->Valeur_CD != kPlain)
            out += "cd" + std::to_string(entry->Valeur_CD);
        if (entry->Bundle != 0)
            out += "b" + std::to_string(entry->Bundle);
        out += " ";
    }
    return out;
}

} // namespace

TEST(DisplayOptionTable, EmptySlotsAreNoEntry)
{
    KivTest::expectThrow<FatalError>([] { CDbDisplayOptionObjectTable table(-1); }, "Unexpected error.");
    // The delete matters only if no exception comes: it then frees the table while the test
    // reports the failure.
    KivTest::expectThrow<FatalError>(
        [] { delete CDbDisplayOptionObjectTable::Nouvelle_Liste_Display_De_Display_Option(-3); }, "Unexpected error.");

    // A table made with slots keeps them empty ahead of the entries added to it: every
    // walk passes over them, and the sort leaves them first.
    std::unique_ptr<CDbDisplayOptionObjectTable> table(
        CDbDisplayOptionObjectTable::Nouvelle_Liste_Display_De_Display_Option(2));
    ASSERT_EQ(table->size(), 2);
    // The third option repeats the second and is dropped, so four calls leave three entries behind
    // the two slots.
    for (Option o : {Option{5, kPlain, kPlain, 2, 0}, Option{3, kPlain, kPlain, 1, 0}, Option{3, kPlain, kPlain, 1, 0},
                     Option{2, 4, 4, 1, 0}})
        table->Ajouter_Une_Grandeur_Display_Si_Non_Dedans(o.size, o.cutDown, "n", o.secondSize, kPlain, o.style, false,
                                                          o.bundle);
    EXPECT_EQ(options(*table), "- - 2/5 1/3 1/2cd4 ");
    table->Trie_Liste_Grandeur_Display_Option(false);
    EXPECT_EQ(options(*table), "- - 1/3 1/2cd4 2/5 ");
    // Positions count from 1 here. Position 1 is an empty slot and gives 0; position 4 is
    // "1/2cd4", which counts itself and gives 1.
    EXPECT_EQ(table->Retourne_Nombre_Bundles_Identiques_Liste(1), 0);
    EXPECT_EQ(table->Retourne_Nombre_Bundles_Identiques_Liste(4), 1);
}

TEST(DisplayOptionTable, BundlesKeepEntriesApartAndOrderThem)
{
    CDbDisplayOptionObjectTable table;
    // Without the flag the bundle neither tells entries apart nor is stored.
    table.Ajouter_Une_Grandeur_Display_Si_Non_Dedans(3, kPlain, "n", kPlain, kPlain, 1, false, 66);
    table.Ajouter_Une_Grandeur_Display_Si_Non_Dedans(3, kPlain, "n", kPlain, kPlain, 1, false, 65);
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table[0]->Bundle, 0);
    // With it, bundle 66 is another entry; an authentic second size keeps its bundle 0.
    table.Ajouter_Une_Grandeur_Display_Si_Non_Dedans(3, kPlain, "n", kPlain, kPlain, 1, true, 66);
    table.Ajouter_Une_Grandeur_Display_Si_Non_Dedans(3, kPlain, "n", kPlain, kPlain, 1, true, 65);
    table.Ajouter_Une_Grandeur_Display_Si_Non_Dedans(3, kPlain, "n", kPlain, kPlain, 1, true, 65);
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table[1]->Bundle, 66);
    EXPECT_EQ(table[1]->Bundle_2, 0);
    // Here the second size is a real one, 4, so the bundle is stored in Bundle_2 as well as in
    // Bundle.
    table.Ajouter_Une_Grandeur_Display_Si_Non_Dedans(2, 4, "n", 4, kPlain, 1, true, 67);
    ASSERT_EQ(table.size(), 4);
    EXPECT_EQ(table[3]->Bundle, 67);
    EXPECT_EQ(table[3]->Bundle_2, 67);
    EXPECT_EQ(table[3]->No_Grandeur_2, 4);

    // Equal sizes are ordered by bundle, so 65 passes 66 although it was added later, and the
    // entry with bundle 0 leads. The cut-down entry still comes last, whatever its size.
    table.Trie_Liste_Grandeur_Display_Option(true);
    EXPECT_EQ(options(table), "1/3 1/3b65 1/3b66 1/2cd4b67 ");
}

// The count takes in the entry at the position and those before it that share its second size and
// Bundle_2. Position 3 (40, bundle 65) matches position 1 and gives 2; position 2 has second size
// 38 and gives 1.
TEST(DisplayOptionTable, IdenticalBundlesAreCountedUpToThePosition)
{
    CDbDisplayOptionObjectTable table;
    for (short second : {short(40), short(38), short(40), short(40)}) {
        CDbDisplayOptionGrandeurObject* entry = Nouveau_Display_Option_Grandeur();
        EXPECT_EQ(entry->Valeur_CD, kPlain);
        EXPECT_EQ(entry->Valeur_CD_2, kPlain);
        entry->No_Grandeur_2 = second;
        entry->Valeur_CD_2 = 2;
        entry->Bundle_2 = 65;
        entry->No_Style = 1;
        table.Ajoute_Une_Grandeur_Display_Option_Liste(entry);
    }
    // Without this change position 4 would match positions 1 and 3 and give 3. With bundle 66 it
    // matches itself alone.
    table[3]->Bundle_2 = 66;
    struct Row
    {
        short position;
        short count;
    };
    for (Row row : {Row{1, 1}, Row{2, 1}, Row{3, 2}, Row{4, 1}})
        EXPECT_EQ(table.Retourne_Nombre_Bundles_Identiques_Liste(row.position), row.count) << row.position;
    // Valid positions run from 1 to the table's size, here 4, so 0 and 5 are the nearest ones
    // refused.
    for (short outside : {short(0), short(5), short(-1)})
        KivTest::expectThrow<FatalError>([&] { table.Retourne_Nombre_Bundles_Identiques_Liste(outside); },
                                         "Unexpected error.");
}
