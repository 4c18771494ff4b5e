// Size blocks of a placed layer: one block per combination of style, size and bundle
// grown around its polygons' centres, sorted by left edge, overlapping blocks merged,
// each block's sizes and bundles listed; copies, the live-block counter and the
// table's removal.

#include "KivCore/app/Beep.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "tests/Laybook/marker/styles/ReferenceRecords.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace KivSystem;
using LaybookTest::GroupChain;
using LaybookTest::PlacedAt;

namespace {

// Builds size blocks from chains of placed polygons, or directly from given bounds, and checks
// each stage: making blocks, sorting them, merging overlaps and listing sizes and bundles. The
// fixture supplies a fabric-file of styles 3 and 4, counts beeps through a hook, and zeroes the
// count of live blocks, which the tests then use to see that absorbed, replaced and removed blocks
// are really freed. Sizes have to be listed before bundles, because bundles are stored under their
// size. Bounds are written left, top, right, bottom, with the top greater than the bottom.
struct Bounds
{
    double left, top, right, bottom;
};

// Also requires that the rectangle is not marked empty, since an absorbed block carries that mark
// and its edges alone would not show it.
void expectBounds(Rect_Reel const& r, Bounds const& b)
{
    EXPECT_DOUBLE_EQ(r.Gauche, b.left);
    EXPECT_DOUBLE_EQ(r.Haut, b.top);
    EXPECT_DOUBLE_EQ(r.Droite, b.right);
    EXPECT_DOUBLE_EQ(r.Bas, b.bottom);
    EXPECT_FALSE(r.Vide);
}

// (size index, second-part size index, bundle, style) of each combination of a block.
std::vector<std::vector<short>> keys(CDbBlockGrandeursObject const& block)
{
    std::vector<std::vector<short>> out;
    for (CDbCombinedObject const& c : *block.Composants)
        out.push_back({c.Index_Grandeur, c.Index_Grandeur_Partie, c.Bundle, c.Style});
    return out;
}

// The second-part size is set to 0, the value that a plain polygon's combination has in the
// expected keys.
CDbCombinedObject combination(short style, short size, short bundle = 65)
{
    CDbCombinedObject c;
    c.Index_Grandeur = size;
    c.Index_Grandeur_Partie = 0;
    c.Bundle = bundle;
    c.Style = style;
    return c;
}

// A block at these bounds holding these combinations.
CDbBlockGrandeursObject* blockAt(Bounds const& b, std::vector<CDbCombinedObject> const& combinations)
{
    // The constructor takes the first combination, so the loop starts at 1, and the list given
    // must not be empty. The caller owns the returned block and usually passes it straight to a
    // table.
    auto* block = new CDbBlockGrandeursObject(combinations.front());
    for (std::size_t i = 1; i < combinations.size(); ++i)
        block->Ajouter_Composant_Liste_Composants_Du_Bloc(combinations[i]);
    // Set after the combinations are added, so the block ends up with exactly the bounds asked
    // for.
    block->Rect = Rect_Reel(b.left, b.top, b.right, b.bottom);
    return block;
}

class SizeBlockTable : public testing::Test
{
protected:
    // Members are initialised in the order they are declared, so beeps is already 0 when the hook
    // that increments it is installed. The hook returned by setBeepHook is kept for the
    // destructor.
    SizeBlockTable() : previous(setBeepHook([this] { ++beeps; })), file(LaybookTest::fabricFileOfStyles({3, 4}))
    {
        Fixe_Nb_Blocs_Alloues_A_Zero();
    }
    // The installed hook captures this, so it has to be taken out before the fixture dies; a later
    // beep would otherwise write into a destroyed object.
    ~SizeBlockTable() override { setBeepHook(previous); }

    // The five polygons of one layer: piece-file 1 is of style 3, piece-file 2 of style 4.
    static std::vector<std::vector<PlacedAt>> layerOfFive()
    {
        // Five polygons but four combinations: the first group has the same style, size and bundle
        // twice, and the others each differ from it in size, bundle or style.
        return {{{1, 1, 65, 10, 20}, {1, 1, 65, 20, 20}},
                {{1, 2, 66, 15, 20.5}},
                {{1, 1, 66, 50, 20}, {2, 1, 65, 100, 20}}};
    }

    int beeps = 0;
    BeepHook previous;
    std::unique_ptr<CDbTissuFileObject> file;
};

} // namespace

TEST_F(SizeBlockTable, BeforeMergingEachCombinationHasOneBlockAroundItsCentres)
{
    GroupChain chain(layerOfFive());
    CDbBlocksGrandeursObjectTable table;
    short err = -1;
    for (CDbGrPolysObject* g = chain.head(); g != nullptr; g = g->Suivant) {
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            // Matches the fixture's fabric-file, where piece 1 has style 3 and piece 2 has style
            // 4. The table is given the style and does not look it up here.
            short const style = p->Index_Piece == 1 ? 3 : 4;
            table.Ajouter_Un_Bloc_Grandeurs_Si_Non_Dedans(p, false, style, &err);
            EXPECT_EQ(err, 0);
        }
    }
    // A block reaches 1 beyond its centres on each side. Centres at x = 10 and x = 20 with y = 20
    // give 9 to 21 and 21 to 19 in one block. The second block, around (15, 20.5), already
    // overlaps it, but nothing is merged until the fusion is asked for.
    ASSERT_EQ(table.size(), 4u);
    expectBounds(table[0]->Rect, {9, 21, 21, 19});
    expectBounds(table[1]->Rect, {14, 21.5, 16, 19.5});
    expectBounds(table[2]->Rect, {49, 21, 51, 19});
    expectBounds(table[3]->Rect, {99, 21, 101, 19});
    EXPECT_EQ(keys(*table[0]), (std::vector<std::vector<short>>{{1, 0, 65, 3}}));
    EXPECT_EQ(keys(*table[3]), (std::vector<std::vector<short>>{{1, 0, 65, 4}}));
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 4);
}

TEST_F(SizeBlockTable, ALayerGivesMergedSortedBlocksWithTheirSizesAndBundles)
{
    {
        GroupChain chain(layerOfFive());
        CDbBlocksGrandeursObjectTable table;
        short err = -1;
        // Does the whole pass: blocks, sort, merge, sizes and bundles. With a null first argument
        // the styles come from the piece-files of the second.
        Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, file.get(), chain.head(), &err, &table);
        EXPECT_EQ(err, 0);
        ASSERT_EQ(table.size(), 3u);

        CDbBlockGrandeursObject& a = *table[0];
        // The blocks {9, 21, 21, 19} and {14, 21.5, 16, 19.5} became one, which takes the
        // outermost edge on each side, so the top rises to 21.5. Its sizes 1 and 2 each have one
        // bundle.
        expectBounds(a.Rect, {9, 21.5, 21, 19});
        EXPECT_EQ(keys(a), (std::vector<std::vector<short>>{{1, 0, 65, 3}, {2, 0, 66, 3}}));
        EXPECT_EQ(a.Style, 3);
        ASSERT_EQ(a.Get_Nb_Grandeurs_Bloc(), 2);
        EXPECT_EQ(a.Get_Ind_Grandeur(0), 1);
        EXPECT_EQ(a.Get_Ind_Grandeur(1), 2);
        EXPECT_EQ(a.Get_Nb_Bundles(0), 1);
        EXPECT_EQ(a.Get_Nb_Bundles(1), 1);

        // Same style and size as part of the first block, but bundle 66 and a centre at x = 50. It
        // is a combination of its own and touches nothing, so it stays separate.
        CDbBlockGrandeursObject& c = *table[1];
        expectBounds(c.Rect, {49, 21, 51, 19});
        EXPECT_EQ(c.Style, 3);
        ASSERT_EQ(c.Get_Nb_Grandeurs_Bloc(), 1);
        EXPECT_EQ(c.Get_Ind_Grandeur(0), 1);
        EXPECT_EQ((*c.Grandeurs)[0].Bundles, (std::set<short>{66}));

        CDbBlockGrandeursObject& d = *table[2];
        expectBounds(d.Rect, {99, 21, 101, 19});
        EXPECT_EQ(d.Style, 4);
        ASSERT_EQ(d.Get_Nb_Grandeurs_Bloc(), 1);
        EXPECT_EQ((*d.Grandeurs)[0].Bundles, (std::set<short>{65}));
        // No merged block mixes two styles, so listing the sizes has nothing to signal.
        EXPECT_EQ(beeps, 0);
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 3);
    }
    // The table frees its three blocks when the scope ends.
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 0);
}

// The same polygons from a fabric of the document: a piece's style comes from the
// piece itself; a missing piece stops the pass with its code.
TEST_F(SizeBlockTable, AMissingPieceStopsThePassWithItsCode)
{
    struct Row
    {
        char const* name;
        std::vector<std::vector<PlacedAt>> groups;
        short code;
        std::size_t blocksLeft;
    };
    // The fabric-file has two piece-files, so 3, 0 and -4 are all outside and give 3002. In the
    // first row the polygon before the bad one has already made its block, and that block stays in
    // the table; a caller must look at the code and not at the table's size.
    std::vector<Row> const rows = {
        {"past the piece-files", {{{1, 1, 65, 0, 0}, {3, 1, 65, 50, 0}}}, 3002, 1},
        {"index 0", {{{0, 1, 65, 0, 0}}}, 3002, 0},
        {"negative index", {{{-4, 1, 65, 0, 0}}}, 3002, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        GroupChain chain(row.groups);
        CDbBlocksGrandeursObjectTable table;
        short err = 0;
        Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, file.get(), chain.head(), &err, &table);
        EXPECT_EQ(err, row.code);
        EXPECT_EQ(table.size(), row.blocksLeft);
    }

    GroupChain chain({{{1, 1, 65, 0, 0}}});
    CDbTissuFileObject noPieces;
    CDbBlocksGrandeursObjectTable table;
    short err = 0;
    Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, &noPieces, chain.head(), &err, &table);
    // A fabric-file that never had a piece-file gives 3015, which keeps a missing list apart from
    // a bad index.
    EXPECT_EQ(err, 3015);
    // Makes index 3 valid but null, so the same polygon index that gave 3002 above now gives 3007.
    file->Pieces->push_back(nullptr);
    GroupChain third({{{3, 1, 65, 0, 0}}});
    Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, file.get(), third.head(), &err, &table);
    EXPECT_EQ(err, 3007);

    // A null fabric-file when the first argument is null too, or a null table, is a wrong call and
    // raises an exception, unlike bad data, which comes back as a code.
    KivTest::expectThrow<AssertionError>(
        [&] { Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, nullptr, chain.head(), &err, &table); },
        "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [&] { Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, file.get(), chain.head(), &err, nullptr); },
        "Invalid Operation");
}

TEST_F(SizeBlockTable, AnAttachedSecondPartComesBeforeItsPolygon)
{
    GroupChain chain({{{1, 3, 65, 10, 10}}});
    CDbPolygone* polygon = chain.head()->Premier_Poly;
    // At the same centre: the two blocks have equal left edges, which the sort keeps in
    // the order they were made.
    polygon->Poly_Cut_Down = LaybookTest::placedPolygon({1, 2, 65, 10, 10}).release();
    CDbBlocksGrandeursObjectTable table;
    short err = -1;
    Creer_Liste_Des_Blocs_Grandeurs_Places(nullptr, file.get(), chain.head(), &err, &table);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(table.size(), 1u);
    // The attached part stores its size 2 in the second-part field and leaves the first at 0,
    // while the polygon stores its size 3 the other way round. Both lie around (10, 10), so they
    // merge into one block with two combinations.
    EXPECT_EQ(keys(*table[0]), (std::vector<std::vector<short>>{{0, 2, 65, 3}, {3, 0, 65, 3}}));
    expectBounds(table[0]->Rect, {9, 11, 11, 9});
}

TEST_F(SizeBlockTable, OverlappingBlocksMergeTouchingOnesDoNot)
{
    struct Row
    {
        char const* name;
        std::vector<Bounds> blocks;
        // The surviving blocks, each with the original positions of its combinations.
        std::vector<std::vector<short>> merged;
    };
    // Overlap is strict: blocks that meet at x = 2 or only at the corner (2, 2) stay apart, while
    // a start at 1.999 is enough to merge. Containment counts too, although no edges cross. In the
    // chain row, 0 to 2 and 1 to 3 become 0 to 3, which then reaches the block starting at 2.5.
    std::vector<Row> const rows = {
        {"sharing an edge", {{0, 2, 2, 0}, {2, 2, 4, 0}}, {{1}, {2}}},
        {"sharing a corner", {{0, 2, 2, 0}, {2, 4, 4, 2}}, {{1}, {2}}},
        {"overlapping a little", {{0, 2, 2, 0}, {1.999, 2, 4, 0}}, {{1, 2}}},
        {"one inside the other", {{0, 10, 10, 0}, {4, 6, 6, 4}}, {{1, 2}}},
        {"a chain through the grown block", {{0, 2, 2, 0}, {1, 2, 3, 0}, {2.5, 2, 5, 0}}, {{1, 2, 3}}},
        {"apart", {{0, 2, 2, 0}, {5, 2, 7, 0}, {10, 2, 12, 0}}, {{1}, {2}, {3}}},
        // The first block takes the third, grows, and then takes the second.
        {"grown to reach one it passed over", {{0, 2, 2, 0}, {3, 2, 4, 0}, {1, 1.5, 3.5, 0.5}}, {{1, 3, 2}}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbBlocksGrandeursObjectTable table;
        // The size index carries the block's original position, from 1, so the merged lists can be
        // read back as positions.
        for (std::size_t i = 0; i < row.blocks.size(); ++i)
            table.push_back(blockAt(row.blocks[i], {combination(3, static_cast<short>(i + 1))}));
        table.Fusion_Blocs_En_Chevauchement();
        ASSERT_EQ(table.size(), row.merged.size());
        for (std::size_t b = 0; b < table.size(); ++b) {
            std::vector<short> sizes;
            for (CDbCombinedObject const& c : *table[b]->Composants)
                sizes.push_back(c.Index_Grandeur);
            EXPECT_EQ(sizes, row.merged[b]) << "block " << b;
            EXPECT_FALSE(table[b]->Rect.Vide);
        }
        // Absorbed blocks have to be freed and not just dropped from the table. The tables of
        // earlier rows are already destroyed, so only this row's blocks are counted.
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), static_cast<short>(row.merged.size()));
    }
}

TEST_F(SizeBlockTable, TheOverlapSearchSkipsTheBlockItselfAndAbsorbedOnes)
{
    CDbBlocksGrandeursObjectTable table;
    table.push_back(blockAt({0, 2, 2, 0}, {combination(3, 1)}));
    table.push_back(blockAt({1, 2, 3, 0}, {combination(3, 2)}));
    table.push_back(blockAt({1.5, 2, 4, 0}, {combination(3, 3)}));
    short other = -1;
    // The position given counts from 0, but the one written to other counts from 1: for block 0
    // the first overlap is at index 1, reported as 2.
    EXPECT_EQ(table.Rectangle_Bloc_En_Chevauchement_Avec_Autre(0, &other), 3);
    EXPECT_EQ(other, 2);
    // An empty mark takes a block out of the search, so the next overlapping one, at index 2, is
    // found and reported as 3.
    table[1]->Rect.Vide = true;
    EXPECT_EQ(table.Rectangle_Bloc_En_Chevauchement_Avec_Autre(0, &other), 3);
    EXPECT_EQ(other, 3);
    EXPECT_EQ(table.Rectangle_Bloc_En_Chevauchement_Avec_Autre(2, &other), 3);
    EXPECT_EQ(other, 1);
    KivTest::expectThrow<AssertionError>([&] { table.Rectangle_Bloc_En_Chevauchement_Avec_Autre(0, nullptr); },
                                         "Invalid Operation");
    // The two ends fail differently: a position past the table raises out_of_range, a negative one
    // raises FatalError.
    EXPECT_THROW(table.Rectangle_Bloc_En_Chevauchement_Avec_Autre(3, &other), std::out_of_range);
    KivTest::expectThrow<FatalError>([&] { table.Rectangle_Bloc_En_Chevauchement_Avec_Autre(-1, &other); },
                                     "Invalid index.");
}

TEST_F(SizeBlockTable, BlocksAreOrderedByLeftEdgeAndCombinationsByStyleThenSecondSize)
{
    CDbBlocksGrandeursObjectTable table;
    // The left edge is also used as the size index, so the block at 30 holds a combination of size
    // 30, which shows up in the last check.
    for (double left : {30.0, 10.0, 20.0, 10.0, 0.0})
        table.push_back(blockAt({left, 1, left + 1, 0}, {combination(5, static_cast<short>(left))}));
    // The two blocks at 10 are remembered by address, because their bounds and combinations are
    // alike and could not tell them apart after the sort.
    CDbBlockGrandeursObject* firstTen = table[1];
    CDbBlockGrandeursObject* secondTen = table[3];
    CDbCombinedObject later = combination(3, 9);
    later.Index_Grandeur_2 = 4;
    CDbCombinedObject earlier = combination(3, 8);
    earlier.Index_Grandeur_2 = 2;
    // Added in the wrong order on purpose: second size 4 comes before 2, and both follow a
    // combination of style 5.
    table[0]->Ajouter_Composant_Liste_Composants_Du_Bloc(later);
    table[0]->Ajouter_Composant_Liste_Composants_Du_Bloc(earlier);
    table.Trie_Liste_Bloc_Grandeurs();
    std::vector<double> lefts;
    for (CDbBlockGrandeursObject const* block : table)
        lefts.push_back(block->Rect.Gauche);
    EXPECT_EQ(lefts, (std::vector<double>{0, 10, 10, 20, 30}));
    // Equal left edges keep their order here.
    EXPECT_EQ(table[1], firstTen);
    EXPECT_EQ(table[2], secondTen);
    std::vector<short> sizes;
    for (CDbCombinedObject const& c : *table[4]->Composants)
        sizes.push_back(c.Index_Grandeur);
    // Sorting the blocks also sorts the combinations inside each one. Style 3 comes before style
    // 5, and within style 3 the second size 2 comes before 4, which gives sizes 8, 9 and 30.
    EXPECT_EQ(sizes, (std::vector<short>{8, 9, 30}));
}

TEST(SizeBlockCombinations, TheSortComparesStyleSecondSizeAndQuantity)
{
    struct Row
    {
        char const* name;
        bool withQuantity;
        // (style, second size, cut-down, quantity) in, and the expected order of positions.
        std::vector<std::vector<short>> in;
        std::vector<int> order;
    };
    // Marks a combination without a cut-down value. In the second row such a combination goes
    // first although its second size 5 is greater than 1.
    short const none = -32000;
    // The expected order lists input positions. With the quantity in use it decides within one
    // style even against the second size: quantity 1 with size 2 goes before quantity 9 with size
    // 1. Without it, combinations equal in the other values keep their order.
    std::vector<Row> const rows = {
        {"by style", false, {{4, 1, none, 0}, {3, 1, none, 0}, {5, 1, none, 0}}, {1, 0, 2}},
        {"plain sizes before cut-down ones", false, {{3, 1, 7, 0}, {3, 5, none, 0}}, {1, 0}},
        {"by second size", false, {{3, 6, none, 0}, {3, 2, none, 0}, {3, 4, none, 0}}, {1, 2, 0}},
        {"quantity ignored without it", false, {{3, 2, none, 9}, {3, 2, none, 1}}, {0, 1}},
        {"quantity when sizes are equal", true, {{3, 2, none, 9}, {3, 2, none, 1}}, {1, 0}},
        // The quantity is also read when the first size is strictly smaller.
        {"quantity over a smaller size", true, {{3, 1, none, 9}, {3, 2, none, 1}}, {1, 0}},
        {"the style comes before the quantity", true, {{3, 5, none, 9}, {4, 1, none, 1}}, {0, 1}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbCombinedObjectTable table;
        for (std::size_t i = 0; i < row.in.size(); ++i) {
            CDbCombinedObject c;
            c.Style = row.in[i][0];
            c.Index_Grandeur_2 = row.in[i][1];
            c.Valeur_CD_2 = row.in[i][2];
            c.Quantite = row.in[i][3];
            // Carries the input position through the sort so that the resulting order can be read
            // back.
            c.Index_Grandeur = static_cast<short>(i);
            table.push_back(c);
        }
        table.Trie_Liste_Composants(row.withQuantity);
        std::vector<int> order;
        for (CDbCombinedObject const& c : table)
            order.push_back(c.Index_Grandeur);
        EXPECT_EQ(order, row.order);
    }
    CDbCombinedObjectTable two;
    two.resize(2);
    two[0].Bundle = 1;
    two[1].Bundle = 2;
    // Both positions count from 0 and are checked, so 2 is already outside this table of two.
    two.Intervertir_Composants(0, 1);
    EXPECT_EQ(two[0].Bundle, 2);
    EXPECT_THROW(two.Intervertir_Composants(0, 2), std::out_of_range);
}

TEST_F(SizeBlockTable, AMixedBlockBeepsAndGetsNoSizes)
{
    // Styles 3 and 4 in one block make it mixed, and sizes are listed for a single style only.
    std::unique_ptr<CDbBlockGrandeursObject> mixed(blockAt({0, 1, 1, 0}, {combination(3, 1), combination(4, 1)}));
    mixed->Remplir_Les_Grandeurs_Styles_Bloc();
    // The list is not even created, so the size and bundle queries below, and adding a size, are
    // all refused until someone makes one.
    EXPECT_EQ(mixed->Grandeurs, nullptr);
    EXPECT_EQ(beeps, 1);
    KivTest::expectThrow<AssertionError>([&] { mixed->Get_Nb_Grandeurs_Bloc(); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { mixed->Get_Ind_Grandeur(0); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { mixed->Get_Nb_Bundles(0); }, "Invalid Operation");
    KivTest::expectThrow<AssertionError>([&] { mixed->Ajouter_Grandeur_Bloc_Liste({}); }, "Invalid Operation");

    // A mixed block that had sizes keeps them, silently.
    mixed->Nouvelle_Liste_De_Grandeurs_Bloc();
    CDbGrandeurStyleBlockObject size;
    size.Index_Grandeur = 7;
    mixed->Ajouter_Grandeur_Bloc_Liste(size);
    mixed->Remplir_Les_Grandeurs_Styles_Bloc();
    ASSERT_EQ(mixed->Get_Nb_Grandeurs_Bloc(), 1);
    EXPECT_EQ(mixed->Get_Ind_Grandeur(0), 7);
    EXPECT_EQ(beeps, 1);

    // Sizes in order of first appearance, each with its distinct bundles.
    std::unique_ptr<CDbBlockGrandeursObject> one(blockAt(
        {0, 1, 1, 0}, {combination(3, 2, 66), combination(3, 1, 65), combination(3, 2, 67), combination(3, 2, 66)}));
    one->Remplir_Les_Grandeurs_Styles_Bloc();
    // Has to follow the filling of the sizes. The combinations (2, 66), (1, 65), (2, 67), (2, 66)
    // give size 2 first, with bundles 66 and 67, then size 1 with bundle 65; the repeated 66 is
    // counted once.
    one->Remplir_Les_Bundles_Grandeurs_Styles_Bloc();
    ASSERT_EQ(one->Get_Nb_Grandeurs_Bloc(), 2);
    EXPECT_EQ(one->Get_Ind_Grandeur(0), 2);
    EXPECT_EQ(one->Get_Nb_Bundles(0), 2);
    EXPECT_EQ(one->Get_Ind_Grandeur(1), 1);
    EXPECT_EQ(one->Get_Nb_Bundles(1), 1);
    EXPECT_THROW(one->Get_Nb_Bundles(2), std::out_of_range);
    KivTest::expectThrow<FatalError>([&] { one->Get_Ind_Grandeur(-1); }, "Invalid index.");
    EXPECT_EQ(beeps, 1);

    // Emptied of its combinations, a block keeps its sizes.
    one->Nouvelle_Liste_De_Composants();
    EXPECT_EQ(one->Get_Nb_Composants(), 0);
    EXPECT_EQ(one->Get_Nb_Grandeurs_Bloc(), 2);
}

TEST_F(SizeBlockTable, CopiesAreDeepAndTheCounterFollowsThem)
{
    GroupChain chain({{{1, 1, 65, 0, 0}}});
    auto block = std::make_unique<CDbBlockGrandeursObject>(combination(3, 1));
    block->Rect = Rect_Reel(1, 2, 3, 0);
    block->No_Layer = 2;
    block->Remplir_Les_Grandeurs_Styles_Bloc();
    block->Remplir_Les_Bundles_Grandeurs_Styles_Bloc();
    // The block now owns the chain, which is why the fixture chain gives it up with release().
    block->Set_GrPolys_Places_Bloc(chain.release());
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 1);
    {
        // The copy constructor has to raise the counter as the ordinary one does, or the
        // destructor would bring it below the true number.
        CDbBlockGrandeursObject copy(*block);
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 2);
        EXPECT_NE(copy.Composants, block->Composants);
        EXPECT_NE(copy.Grandeurs, block->Grandeurs);
        ASSERT_NE(copy.Groupes_Places, nullptr);
        EXPECT_NE(copy.Groupes_Places, block->Groupes_Places);
        EXPECT_EQ(copy.Groupes_Places->Get_Nb_Polygones(), 1);
        EXPECT_EQ(copy.Get_Nb_Bundles(0), 1);
        EXPECT_EQ(copy.Style, 3);
        EXPECT_EQ(copy.No_Layer, 2);
        EXPECT_EQ(copy.Rect, block->Rect);

        CDbBlockGrandeursObject assigned(combination(4, 4));
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 3);
        // Assignment replaces the contents of an existing block, so the count stays at 3. The
        // self-assignment after it must keep the combinations and sizes that it would otherwise
        // read from.
        assigned = *block;
        CDbBlockGrandeursObject const& same = assigned;
        assigned = same;
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 3);
        EXPECT_EQ(keys(assigned), keys(*block));
        EXPECT_EQ(assigned.Get_Ind_Grandeur(0), 1);
    }
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 1);

    // A block that has groups refuses more and keeps its own.
    GroupChain more({{{1, 1, 65, 0, 0}}});
    CDbGrPolysObject* own = block->Groupes_Places;
    // Passes head() without releasing, because the refused chain still belongs to more, which
    // destroys it at the end of the test.
    KivTest::expectThrow<FatalError>([&] { block->Set_GrPolys_Places_Bloc(more.head()); }, "Unexpected error.");
    EXPECT_EQ(block->Groupes_Places, own);
    block.reset();
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 0);
}

TEST_F(SizeBlockTable, TablesCopyAssignEmptyAndRemove)
{
    {
        CDbBlocksGrandeursObjectTable table;
        table.push_back(blockAt({0, 1, 1, 0}, {combination(3, 1)}));
        table.push_back(nullptr);
        table.push_back(blockAt({5, 1, 6, 0}, {combination(3, 2)}));
        CDbBlocksGrandeursObjectTable copy(table);
        ASSERT_EQ(copy.size(), 3u);
        EXPECT_EQ(copy[1], nullptr);
        EXPECT_NE(copy[0], table[0]);
        // Two blocks in the table and two in the copy; the null entry is copied as null and counts
        // for nothing.
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 4);

        CDbBlocksGrandeursObjectTable other;
        other.push_back(blockAt({0, 1, 1, 0}, {combination(4, 1)}));
        other.push_back(blockAt({0, 1, 1, 0}, {combination(4, 2)}));
        other.push_back(blockAt({0, 1, 1, 0}, {combination(4, 3)}));
        other.push_back(blockAt({0, 1, 1, 0}, {combination(4, 4)}));
        // The four blocks of the target are freed and two are made, so the total is 2 + 2 + 2 = 6.
        // Without the freeing it would be 10.
        other = table;
        EXPECT_EQ(other.size(), 3u);
        CDbBlocksGrandeursObjectTable const& same = other;
        other = same;
        EXPECT_EQ(other.size(), 3u);
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 6);

        // Emptying the combinations leaves regions and sizes.
        copy.Vider_Contenu_Des_Composants_Bloc();
        EXPECT_EQ(copy[0]->Get_Nb_Composants(), 0);
        EXPECT_EQ(copy[2]->Rect.Gauche, 5.0);

        // Removal shortens the table and frees the block, unlike the destruction of the whole list
        // below, which keeps the entries as nulls. Position 2 is then past the end and is refused
        // without changing the table.
        table.Retirer_Bloc_Grandeurs(2);
        EXPECT_EQ(table.size(), 2u);
        KivTest::expectThrow<FatalError>([&] { table.Retirer_Bloc_Grandeurs(2); }, "Invalid size.");
        KivTest::expectThrow<FatalError>([&] { table.Retirer_Bloc_Grandeurs(-1); }, "Invalid index.");
        EXPECT_EQ(table.size(), 2u);

        copy.Detruire_Liste_Blocs();
        EXPECT_EQ(copy.size(), 3u);
        EXPECT_EQ(copy[0], nullptr);
        // One block is left in table and two in other: the removal took one from 6 and the
        // destruction of the copy's blocks took two more.
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 3);
    }
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 0);
}
