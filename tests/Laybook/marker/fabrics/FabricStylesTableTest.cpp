// The per-fabric table of style entries (links and polygons of each style) and the way
// it follows the style table when styles come and go.

#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"

#include "Laybook/base/IndexTypes.h"
#include "Laybook/containers/NIntListe.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/StyleObject.h"
#include "tests/Laybook/LaybookTestSupport.h"
#include "tests/Laybook/MarkerFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::thrownText;

namespace {

// Comparisons with this text are for equality, so a message that merely contains it would fail the
// tests.
std::string const kInvalid = "Invalid Operation";

// A link table that tells entries apart; with a link when the entry should count as linked.
CDbLiensPiecesTableObject* linkTable(bool withLink)
{
    // The table is handed out as a bare pointer. The tests give it to an entry through
    // Set_L_Liens_Pieces, and the entry's table then frees it; a caller that keeps it must delete
    // it.
    auto* table = new CDbLiensPiecesTableObject(0);
    if (withLink)
        table->Ajouter_Lien_Deux_Pieces(MarkerFixture::link(1, 1, 2, 2));
    return table;
}

// A pair reads {old style number, new style number}, both counted from 1, with 0 for "none": {2,
// 0} removes style 2 and {0, 3} adds a style. The list keeps the order of the vector, which
// matters to the rows that put a bad pair after a good one.
t_NIntListe<std::pair<short, short>> pairList(std::vector<std::pair<short, short>> const& pairs)
{
    t_NIntListe<std::pair<short, short>> list;
    for (auto const& pair : pairs)
        list.Ajouter_Fin(pair);
    return list;
}

// Position p holds the list of style p + 1, and an entry without a list gives nullptr. Comparing
// two such vectors compares pointers, so it shows that the very same list stayed with its entry,
// and it also catches a changed count or order.
std::vector<CDbLiensPiecesTableObject*> linksOf(CDbTissuStylesObjectTable& table)
{
    std::vector<CDbLiensPiecesTableObject*> out;
    for (short p = 0; p < table.Get_Nb_Styles(); ++p)
        out.push_back(table.Get_L_Liens_Pieces(p));
    return out;
}

} // namespace

// Positions passed to the table's methods count from 0 here, while the free functions tested
// further down take style numbers from 1. Three entries therefore mean positions 0 to 2.
TEST(FabricStylesTable, EntriesOwnTheirListsAndRefuseMisuse)
{
    CDbTissuStylesObjectTable table(3);
    EXPECT_EQ(table.Get_Nb_Styles(), 3);
    EXPECT_FALSE(Liens_Pieces_Existent_Dans_Style_Tissu(&table));

    // An empty link list is not a link.
    table.Set_L_Liens_Pieces(0, linkTable(false));
    EXPECT_FALSE(table.Lien_Pieces_Existe_Dans_Style_Tissu(0));
    EXPECT_FALSE(Liens_Pieces_Existent_Dans_Style_Tissu(&table));
    table.Set_L_Liens_Pieces(2, linkTable(true));
    EXPECT_TRUE(table.Lien_Pieces_Existe_Dans_Style_Tissu(2));
    EXPECT_TRUE(Liens_Pieces_Existent_Dans_Style_Tissu(&table));

    EXPECT_EQ(table.Get_L_Polys_Style(1), nullptr);
    // Creation is refused once the entry has a polygon list. The pointer is compared again after
    // the refusal to show that the first list was neither replaced nor dropped.
    CDbPolygoneTable* polys = table.Creer_Nouvelle_L_Polys_Style(1);
    ASSERT_NE(polys, nullptr);
    EXPECT_EQ(table.Get_L_Polys_Style(1), polys);
    EXPECT_EQ(thrownText<AssertionError>([&] { table.Creer_Nouvelle_L_Polys_Style(1); }), kInvalid);
    EXPECT_EQ(table.Get_L_Polys_Style(1), polys);

    EXPECT_EQ(thrownText<AssertionError>([&] { table.Purger_Le_Style(nullptr); }), kInvalid);
    // These are the nearest positions outside 0 to 2 on both sides. The loop has to run before the
    // append below, because position 3 becomes valid once there is a fourth entry.
    for (short bad : {short(-1), short(3)}) {
        EXPECT_EQ(thrownText<AssertionError>([&] { table.Get_L_Polys_Style(bad); }), kInvalid);
        EXPECT_EQ(thrownText<AssertionError>([&] { table.Retirer_Style_Tissu(bad); }), kInvalid);
        EXPECT_EQ(thrownText<AssertionError>([&] { table.Lien_Pieces_Existe_Dans_Style_Tissu(bad); }), kInvalid);
    }
    // Three entries become four, so 4 is the number of the new style and 3 its position. The new
    // entry starts without a link list.
    EXPECT_EQ(table.Nouveau_Style_Tissu(), 4);
    EXPECT_EQ(table.Get_L_Liens_Pieces(3), nullptr);
    // The lists left in the entries go with the table (the sanitizer sees any leak).
}

TEST(FabricStylesTable, FreeFunctionsCheckStyleNumbers)
{
    MarkerFixture f;
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    short err = -1;
    // The new table takes its size from the style table: two styles give two entries.
    CDbTissuStylesObjectTable* made = Nouvelle_Liste_De_N_Styles_Tissu(f.drawing().Styles, &err);
    EXPECT_EQ(err, 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Get_Nb_Styles(), 2);
    // The function takes the address of the pointer so that it can reset it to null. A second call
    // then finds null and does nothing, so destroying twice through the same variable is harmless.
    Detruire_Liste_Styles_Tissu(&made);
    EXPECT_EQ(made, nullptr);
    Detruire_Liste_Styles_Tissu(&made);
    EXPECT_EQ(made, nullptr);

    // The number counts from 1, and the count expected afterwards is only checked in rows that
    // pass a table.
    struct Row
    {
        char const* name;
        bool insert;
        bool noTable;
        short number;
        short err;
        short countAfter;
    };
    // With two entries, insertion accepts 1 to 3 and removal 1 to 2; a number outside gives 3076
    // and leaves the entries alone. A null table gives 3077.
    for (Row const& row :
         {Row{"insert at count + 1", true, false, 3, 0, 3},
          Row{"insert before the end still appends", true, false, 1, 0, 3},
          Row{"insert past count + 1", true, false, 4, 3076, 2}, Row{"insert without a table", true, true, 1, 3077, 0},
          Row{"remove the first", false, false, 1, 0, 1}, Row{"remove the last", false, false, 2, 0, 1},
          Row{"remove style 0", false, false, 0, 3076, 2}, Row{"remove past the count", false, false, 3, 3076, 2},
          Row{"remove without a table", false, true, 1, 3077, 0}}) {
        SCOPED_TRACE(row.name);
        CDbTissuStylesObjectTable table(2);
        CDbLiensPiecesTableObject* first = linkTable(true);
        CDbLiensPiecesTableObject* second = linkTable(false);
        table.Set_L_Liens_Pieces(0, first);
        table.Set_L_Liens_Pieces(1, second);
        // The real table is built and filled even for the rows that pass null, so that it still
        // takes charge of the two link lists and frees them.
        CDbTissuStylesObjectTable* target = row.noTable ? nullptr : &table;
        // The value -1 is none of the expected codes, so a call that forgot to write its result
        // would be noticed, even on success.
        err = -1;
        if (row.insert)
            Inserer_Dans_Liste_Styles_Tissu(target, t_1_Based(row.number), &err);
        else
            Retirer_De_Liste_Styles_Tissu(target, row.number, &err);
        EXPECT_EQ(err, row.err);
        if (row.noTable)
            continue;
        EXPECT_EQ(table.Get_Nb_Styles(), row.countAfter);
        // The expected lists start as the untouched pair. A successful insertion adds a null at
        // the end whatever its number, so inserting at 1 gives first, second, null. Removing
        // number 1 erases index 0 and leaves second alone.
        std::vector<CDbLiensPiecesTableObject*> expected{first, second};
        if (row.insert && row.err == 0)
            expected.push_back(nullptr);
        if (!row.insert && row.err == 0)
            expected.erase(expected.begin() + (row.number - 1));
        EXPECT_EQ(linksOf(table), expected);
    }
}

// Entries are named by letter in the rows: 'A', 'B' carry a link list, '-' has none.
TEST(FabricStylesTable, FollowingTheStyleTable)
{
    struct Row
    {
        char const* name;
        std::string entries;
        // Same {old, new} form as in pairList, applied by Traite_Index_Styles in one call.
        std::vector<std::pair<short, short>> pairs;
        std::string after; // '+' for an appended entry
        bool refused;
    };
    // Only removals and additions alter the table. Survivors keep their relative order even when
    // their pairs swap numbers, and added entries go to the end: in the first row B leaves, one
    // bare entry is appended, and the 3 in {0, 3} does not fix its position. Removals name styles
    // by their old numbers, so {2, 0} and {1, 0} empty the table of "AB" even with an addition
    // between them.
    for (Row const& row : {
             Row{"keep, remove, add", "AB", {{1, 1}, {2, 0}, {0, 3}}, "A+", false},
             Row{"renumbering alone changes nothing", "AB", {{1, 2}, {2, 1}}, "AB", false},
             Row{"remove the first", "AB", {{1, 0}, {2, 1}}, "B", false},
             Row{"remove both, add two", "AB", {{2, 0}, {0, 1}, {1, 0}, {0, 2}}, "++", false},
             // Entries without lists compare equal: the removed one must be the one
             // named, and style 2's links must stay with style 2.
             Row{"remove the third of three, two bare", "-B-", {{1, 1}, {2, 2}, {3, 0}}, "-B", false},
             Row{"remove the first of three, two bare", "-B-", {{1, 0}, {2, 1}, {3, 2}}, "B-", false},
             Row{"no pairs", "AB", {}, "AB", false},
             Row{"removal past the table", "AB", {{3, 0}}, "AB", true},
             Row{"the same style removed twice", "AB", {{2, 0}, {2, 0}}, "AB", true},
             Row{"negative number", "AB", {{-1, 0}}, "AB", true},
             Row{"added with a negative number", "AB", {{0, -2}}, "AB", true},
             Row{"refused after an addition", "AB", {{0, 3}, {4, 0}}, "AB", true},
         }) {
        SCOPED_TRACE(row.name);
        CDbTissuStylesObjectTable table(static_cast<short>(row.entries.size()));
        std::vector<CDbLiensPiecesTableObject*> before;
        for (short p = 0; p < short(row.entries.size()); ++p) {
            // Every letter gets a link table of its own, so its address identifies the entry later
            // on.
            CDbLiensPiecesTableObject* links = row.entries[p] == '-' ? nullptr : linkTable(true);
            table.Set_L_Liens_Pieces(p, links);
            before.push_back(links);
        }
        auto const list = pairList(row.pairs);
        // A refused list must leave the table as it was. In the last row {0, 3} is acceptable and
        // {4, 0} is not, since there are two entries; an entry appended before the refusal would
        // lengthen the vector and fail the comparison.
        if (row.refused) {
            EXPECT_EQ(thrownText<AssertionError>([&] { table.Traite_Index_Styles(list); }), kInvalid);
            EXPECT_EQ(linksOf(table), before);
            continue;
        }
        table.Traite_Index_Styles(list);
        std::vector<CDbLiensPiecesTableObject*> expected;
        // A letter is looked up in the starting string to find its original pointer: for "-B-" the
        // letter B is at index 1, so before[1] is expected. Appended and bare entries both expect
        // null.
        for (char c : row.after) {
            if (c == '+' || c == '-')
                expected.push_back(nullptr);
            else
                expected.push_back(before[static_cast<std::size_t>(row.entries.find(c))]);
        }
        EXPECT_EQ(linksOf(table), expected);
    }
}

TEST(FabricStylesTable, TheDrawingsFabricsFollowItsStyles)
{
    MarkerFixture f({true}, 2);
    f.addStyle(QStringLiteral("A"), {{36, QStringLiteral("S"), {1}}});
    f.addStyle(QStringLiteral("B"), {{36, QStringLiteral("S"), {1}}});
    // This pointer is kept because fabric 1 must still have the same list after style 2 moves from
    // position 1 to position 0. Fabric 2 gets its link on style 1 instead, so there the list must
    // disappear with the entry.
    CDbLiensPiecesTableObject* kept = f.links(1, 2, {MarkerFixture::link(1, 1, 2, 2)});
    f.links(2, 1, {MarkerFixture::link(1, 1, 2, 2)});

    // Style 1 leaves the style table; style 2 becomes style 1 on both fabrics.
    delete f.drawing().Styles->takeFirst();
    // The style table is shortened before the call because the entries left by the pairs are
    // checked against it: two entries less one removed match the single remaining style.
    CDbChemin2IndicesObjectTable pairs(2);
    pairs[0] = {1, 0};
    pairs[1] = {2, 1};
    short err = -1;
    Ajuster_Index_Styles_Dans_Les_Styles_Tissu(&f.drawing(), pairs, &err);
    EXPECT_EQ(err, 0);
    ASSERT_EQ(f.fabric(1)->Styles_Tissu->Get_Nb_Styles(), 1);
    EXPECT_EQ(f.fabric(1)->Styles_Tissu->Get_L_Liens_Pieces(0), kept);
    ASSERT_EQ(f.fabric(2)->Styles_Tissu->Get_Nb_Styles(), 1);
    // What remains on fabric 2 is the former style 2, which never had a link.
    EXPECT_EQ(f.fabric(2)->Styles_Tissu->Get_L_Liens_Pieces(0), nullptr);

    // Pairs that do not add up to the style table are reported.
    CDbChemin2IndicesObjectTable added(2);
    // One kept entry and one added would make two, but the style table holds only one style, hence
    // 3080.
    added[0] = {1, 1};
    added[1] = {0, 2};
    err = -1;
    Ajuster_Index_Styles_Dans_Les_Styles_Tissu(&f.drawing(), added, &err);
    EXPECT_EQ(err, 3080);
}
