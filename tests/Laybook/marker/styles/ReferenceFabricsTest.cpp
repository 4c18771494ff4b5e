// Reference fabrics and pieces: width codes, efficiencies, closest widths and layer
// validation; index and count checks on values that come from another marker's file;
// deep copies of fabric-files, layers and piece-files; the size blocks of a layer.

#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "tests/Laybook/marker/styles/ReferenceRecords.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using LaybookTest::GroupChain;
using LaybookTest::pieceFile;

namespace {

// Runs fabric-files and tables of them through hand-built cases and compares the results, or the
// exception raised, with expected values. Plain rows of numbers become layers of a
// CDbTissuFileObject, one query is called on it, and its answer is checked against the same row; a
// three-entry table with a null in the middle serves the index and copy tests. Tables own the raw
// pointers pushed into them, so builders hand objects over with release(). Some calls count from 1
// and others from 0, so an index has to be read against its method. Two tests also follow the
// shared count of live blocks, which they zero first.
struct LayerValues
{
    // Rows fill these fields by position, so reordering them would silently change the meaning of
    // each braced list, for example {100, 100, 7000, 10, 9, 1}.
    double width, length, area;
    short toPlace, placed;
    // Copied to Implique as it stands: the rows show that 1 counts as involved, while 0 and 2 do
    // not.
    short involved;
};

// Builds a fabric-file with exactly one layer per entry, in the same order. An empty vector still
// asks for a list of zero layers, which is a different state from a fabric-file that never got a
// list, so tests of a missing list construct the object directly instead.
std::unique_ptr<CDbTissuFileObject> fabricFileOfLayers(std::vector<LayerValues> const& layers, short fold = 0)
{
    auto file = std::make_unique<CDbTissuFileObject>();
    file->Mode_Pli = fold;
    file->Nouvelle_Liste_Layers_Tissu(static_cast<short>(layers.size()));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // A reference, not a copy: the assignments below have to land in the layer that the file
        // keeps.
        CDbLayerTissu& layer = file->Get_Layer_Tissu(static_cast<short>(i));
        layer.Largeur = layers[i].width;
        layer.Longueur_Occupee = layers[i].length;
        layer.Aire_Placee = layers[i].area;
        layer.Nb_Pieces_A_Placer = layers[i].toPlace;
        layer.Nb_Pieces_Placees = layers[i].placed;
        layer.Implique = layers[i].involved;
    }
    return file;
}

// A table of fabric-files: the first with two layers and the piece-files of styles 3
// and 5, the second null, the third with no list at all.
struct ThreeFabrics
{
    // Each release() hands the object to the table. The second entry has to stay null and the
    // third has to stay without lists, because the tests use them to tell a missing fabric-file
    // from an existing one that has nothing in it.
    ThreeFabrics()
    {
        auto first = LaybookTest::fabricFileOfStyles({3, 5});
        first->Nouvelle_Liste_Layers_Tissu(2);
        first->Coefficient_Moyen = 0.75;
        // One entry is enough to make index 0 valid and index 1 the first one past the end.
        first->Nouvelle_Liste_Ressemblances_Pieces(1);
        table.push_back(first.release());
        table.push_back(nullptr);
        table.push_back(new CDbTissuFileObject());
    }

    CDbTissuFileObjectTable table;
};

} // namespace

TEST(ReferenceFabrics, AWidthCodeOfMinusOneMeansLayersOfDifferentWidths)
{
    struct Row
    {
        double code;
        bool unique;
    };
    // The comparison with -1 has a tolerance: codes 0.00005 away on either side still mean
    // different widths, while -1.0001, which is 0.0001 away, already counts as a single width. The
    // huge value 1e20 and zero are single widths too.
    Row const rows[] = {{-1.0, false}, {-1.00005, false}, {-0.99995, false}, {-1.0001, true},
                        {1e20, true},  {0.0, true},       {150.0, true}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(Largeur_Code_Est_Unique(row.code), row.unique);
        CDbTissuFileObject file;
        file.Code_Largeur = row.code;
        // The member has to agree with the free function for the same code, so both are run on
        // each row.
        EXPECT_EQ(file.Largeur_Tissu_File_Code_Est_Unique(), row.unique);
    }
}

TEST(ReferenceFabrics, EfficiencyOfALayerAndOfTheInvolvedLayers)
{
    struct Row
    {
        char const* name;
        double width, length, area;
        short fold;
        double factor;
    };
    // The factor is a percentage: 24000 placed on 150 x 200 = 30000 gives 80. A nonzero fold mode,
    // 1 or -1 alike, halves it to 40. A layer without length gives 0 instead of a division by
    // zero, and so does the sliver, whose surface of 0.0001 x 0.5 = 0.00005 is too small to divide
    // by.
    Row const rows[] = {
        {"plain", 150, 200, 24000, 0, 80},     {"folded", 150, 200, 24000, 1, 40},
        {"not matched", 150, 200, 24000, -1, 40}, {"no length", 150, 0, 24000, 0, 0},
        {"new layer", 1e20, 0, 0, 0, 0},       {"a sliver", 0.0001, 0.5, 1, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CDbTissuFileObject file;
        file.Mode_Pli = row.fold;
        // Starts at a value that no row expects, so a call that leaves the result unwritten fails
        // the check.
        double factor = -1;
        file.Retourne_Facteur_Efficacite_Layer_Tissu_File(row.width, row.length, row.area, &factor);
        EXPECT_DOUBLE_EQ(factor, row.factor);
    }

    struct FabricRow
    {
        char const* name;
        std::vector<LayerValues> layers;
        bool noList;
        double factor;
        short placed, toPlace;
    };
    // Only layers marked 1 enter the totals. In the last row the first two give (7000 + 8000) /
    // (10000 + 10000) = 75 percent, with 9 + 6 = 15 pieces placed out of 10 + 6 = 16. The third
    // layer would pull the factor down to about 53 and add 50 to both counts if it were included.
    std::vector<FabricRow> const fabrics = {
        {"no layer list", {}, true, 0, 0, 0},
        {"none involved", {{100, 100, 7000, 5, 5, 0}, {100, 100, 8000, 4, 4, 2}}, false, 0, 0, 0},
        {"two of three involved",
         {{100, 100, 7000, 10, 9, 1}, {100, 100, 8000, 6, 6, 1}, {100, 100, 1000, 50, 50, 0}},
         false,
         75,
         15,
         16},
    };
    for (FabricRow const& row : fabrics) {
        SCOPED_TRACE(row.name);
        // The row without a list needs a bare object, since the builder would create an empty list
        // for it.
        std::unique_ptr<CDbTissuFileObject> file
            = row.noList ? std::make_unique<CDbTissuFileObject>() : fabricFileOfLayers(row.layers);
        double factor = -1;
        short placed = -1;
        short toPlace = -1;
        file->Retourne_Facteur_Efficacite_Tissu_File(&factor, &placed, &toPlace);
        EXPECT_DOUBLE_EQ(factor, row.factor);
        EXPECT_EQ(placed, row.placed);
        EXPECT_EQ(toPlace, row.toPlace);
    }
}

TEST(ReferenceFabrics, TheClosestWidthPrefersTheLaterLayerOnATie)
{
    struct Row
    {
        char const* name;
        std::vector<LayerValues> layers;
        bool allLayers;
        double closest;
    };
    // The width asked for is 155. Layers of 150 and 160 are both 5 away, so the later one wins
    // whichever it is; 154 wins over 140 and 170 because it is only 1 away. When no layer
    // qualifies the answer is 1e20, which callers have to recognise as no width found.
    std::vector<Row> const rows = {
        {"150 then 160", {{150, 0, 0, 0, 0, 1}, {160, 0, 0, 0, 0, 1}}, true, 160},
        {"160 then 150", {{160, 0, 0, 0, 0, 1}, {150, 0, 0, 0, 0, 1}}, true, 150},
        {"nearest wins", {{140, 0, 0, 0, 0, 1}, {154, 0, 0, 0, 0, 1}, {170, 0, 0, 0, 0, 1}}, true, 154},
        {"involved only", {{150, 0, 0, 0, 0, 1}, {155, 0, 0, 0, 0, 0}}, false, 150},
        {"all layers", {{150, 0, 0, 0, 0, 1}, {155, 0, 0, 0, 0, 0}}, true, 155},
        {"none involved", {{155, 0, 0, 0, 0, 2}}, false, 1e20},
        {"no layers", {}, true, 1e20},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        auto file = fabricFileOfLayers(row.layers);
        // Starts at 0 so that the 1e20 of the empty cases has to come from the call itself.
        double closest = 0;
        file->Retourne_Largeur_File_Plus_Proche(row.allLayers, 155, &closest);
        EXPECT_EQ(closest, row.closest);
    }
    // A missing list answers like an empty one, with 1e20, but a null result pointer is refused
    // even then.
    CDbTissuFileObject noList;
    double closest = 0;
    noList.Retourne_Largeur_File_Plus_Proche(true, 155, &closest);
    EXPECT_EQ(closest, 1e20);
    KivTest::expectThrow<AssertionError>([&] { noList.Retourne_Largeur_File_Plus_Proche(true, 155, nullptr); },
                                         "Invalid Operation");
}

TEST(ReferenceFabrics, ALayerIsValidWhenItWasCompletelyPlaced)
{
    // The layers are complete (12 of 12), one piece short (11 of 12) and empty (0 of 0).
    auto file = fabricFileOfLayers({{0, 0, 0, 12, 12, 0}, {0, 0, 0, 12, 11, 0}, {0, 0, 0, 0, 0, 0}});
    struct Row
    {
        short layer;
        bool valid;
    };
    // Layer numbers count from 1 here. The empty third layer is not valid even though its two
    // counts are equal, and the numbers 0, 4 and -1 answer false instead of throwing.
    Row const rows[] = {{1, true}, {2, false}, {3, false}, {0, false}, {4, false}, {-1, false}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.layer);
        EXPECT_EQ(file->Valider_Layers(row.layer), row.valid);
    }
    CDbTissuFileObject noList;
    EXPECT_FALSE(noList.Valider_Layers(1));

    CDbTissuFileObjectTable table;
    table.push_back(file.release());
    table.push_back(nullptr);
    // The table answers false, without throwing, for the numbers 0 and 3 that lie outside its two
    // entries and for the null second entry.
    EXPECT_TRUE(table.Valider_Layers_Tissu(1, 1, 1));
    EXPECT_FALSE(table.Valider_Layers_Tissu(1, 1, 2));
    EXPECT_FALSE(table.Valider_Layers_Tissu(0, 1, 0));
    EXPECT_FALSE(table.Valider_Layers_Tissu(3, 1, 3));
    EXPECT_FALSE(table.Valider_Layers_Tissu(2, 1, 2));
}

TEST(ReferenceFabrics, PieceFilesByIndexAndTheLargestOne)
{
    struct Row
    {
        char const* name;
        short index;
        short code;
    };
    auto file = LaybookTest::fabricFileOfStyles({3, 4});
    // The null third entry makes the list three long, so index 3 is inside the range but has no
    // piece-file behind it.
    file->Pieces->push_back(nullptr);
    // This lookup counts from 1 and reports through its code: 0 when a piece-file is found, 3002
    // for an index outside 1 to 3, and 3007 for a null entry. A list that was never created gives
    // 3015 further down.
    Row const rows[] = {{"first", 1, 0}, {"second", 2, 0}, {"zero", 0, 3002}, {"one past", 4, 3002},
                        {"negative", -1, 3002}, {"null entry", 3, 3007}};
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        short code = -1;
        CDbPieceFileObject* piece = file->Retourne_Piece_File_Selon_Index(row.index, &code);
        EXPECT_EQ(code, row.code);
        // The pointer and the code have to agree: null is returned exactly when the code is not 0.
        EXPECT_EQ(piece == nullptr, row.code != 0);
    }
    CDbTissuFileObject none;
    short code = 0;
    EXPECT_EQ(none.Retourne_Piece_File_Selon_Index(1, &code), nullptr);
    EXPECT_EQ(code, 3015);
    EXPECT_EQ(none.Get_Nb_Pieces_File(), 0);
    EXPECT_EQ(file->Get_Nb_Pieces_File(), 3);
    // Unlike the lookup above, the style query counts from 0, so index 1 is the second piece-file,
    // of style 4. A null entry answers style 0, while an index outside the list throws, as does a
    // missing list.
    EXPECT_EQ(file->Get_Num_Style_Piece(1), 4);
    EXPECT_EQ(file->Get_Num_Style_Piece(2), 0);
    EXPECT_THROW(file->Get_Num_Style_Piece(3), std::out_of_range);
    EXPECT_THROW(file->Get_Num_Style_Piece(-1), std::out_of_range);
    EXPECT_THROW(none.Get_Num_Style_Piece(0), std::out_of_range);
    EXPECT_TRUE(file->Tissu_File_Implique_par_Style(4));
    EXPECT_FALSE(file->Tissu_File_Implique_par_Style(5));
    EXPECT_FALSE(none.Tissu_File_Implique_par_Style(0));

    // The arguments of pieceFile are style, quantity, area and fabric, so these entries differ
    // only in area and fabric.
    CDbPiecesFileObjectTable pieces;
    pieces.push_back(pieceFile(1, 1, 50, 2).release());
    pieces.push_back(nullptr);
    pieces.push_back(pieceFile(1, 1, 80, 1).release());
    pieces.push_back(pieceFile(1, 1, 80, 1).release());
    pieces.push_back(pieceFile(1, 1, 0, 3).release());
    // The search keeps the pieces of the given fabric and takes the greatest area. Entries 2 and 3
    // tie at 80 and the earlier one is returned. Fabric 3 has only a piece of area 0, which does
    // not count as a largest piece, so the answer is null just as for fabric 4, which has none.
    EXPECT_EQ(Retourne_La_Plus_Grande_Piece_File(pieces, 1), pieces[2]);
    EXPECT_EQ(Retourne_La_Plus_Grande_Piece_File(pieces, 2), pieces[0]);
    EXPECT_EQ(Retourne_La_Plus_Grande_Piece_File(pieces, 3), nullptr);
    EXPECT_EQ(Retourne_La_Plus_Grande_Piece_File(pieces, 4), nullptr);

    // An occupied entry refuses a piece, which stays the caller's.
    auto extra = pieceFile(9);
    // Passes get() and not release(): the refused call takes nothing, so the unique_ptr must still
    // own the piece for the next line.
    KivTest::expectThrow<FatalError>([&] { pieces.Set_Piece_File(0, extra.get()); }, "Unexpected error.");
    pieces.Set_Piece_File(1, extra.release());
    EXPECT_EQ(pieces[1]->No_Style, 9);
    EXPECT_THROW(pieces.Set_Piece_File(5, nullptr), std::out_of_range);
    EXPECT_THROW(pieces.Set_Piece_File(-1, nullptr), std::out_of_range);
    // Destroying the data empties the entries but keeps their number, so positions held elsewhere
    // still fall inside the table.
    pieces.Detruire_Liste_De_Pieces_File_Data();
    EXPECT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[2], nullptr);
}

// Indexes a reference file supplies are checked: a read outside raises out_of_range,
// a missing list or a null fabric-file that must hand something out is refused, and
// the queries answer a null fabric-file as empty.
TEST(ReferenceFabrics, IndexesFromAReferenceFileAreChecked)
{
    ThreeFabrics f;
    CDbTissuFileObjectTable& table = f.table;

    // Layer access: 1-based fabric for the reader, 0-based for an existing list.
    EXPECT_EQ(&table.Get_Layer_Tissu_File(1, 9, 1), &table[0]->Get_Layer_Tissu(1));
    EXPECT_EQ(table[0]->Get_Nb_Layers(), 2);
    // The third fabric has no list, so this call creates one of 4 layers and returns the last,
    // whose width is still the unset 1e20. The two checks on Get_Layer_Tissu_Existant_File then
    // reach layers with fabric positions counted from 0.
    CDbLayerTissu& made = table.Get_Layer_Tissu_File(3, 4, 3);
    EXPECT_EQ(table[2]->Get_Nb_Layers(), 4);
    EXPECT_EQ(made.Largeur, 1e20);
    EXPECT_EQ(&table.Get_Layer_Tissu_Existant_File(2, 3), &made);
    EXPECT_EQ(&table.Get_Layer_Tissu_Existant_File(0, 0), &table[0]->Get_Layer_Tissu(0));

    struct Row
    {
        char const* name;
        std::function<void()> call;
    };
    // Each bound is tried at the first position past it, or at the first one before it: the table
    // has 3 fabrics, the first fabric has 2 layers, 2 piece-files and 1 resemblance entry. For the
    // last row a fabric number outside the table answers 0 further down, but a piece number past
    // the list throws.
    std::vector<Row> const outOfRange = {
        {"reader: fabric 0", [&] { table.Get_Layer_Tissu_File(0, 2, 0); }},
        {"reader: fabric past", [&] { table.Get_Layer_Tissu_File(4, 2, 0); }},
        {"reader: layer past", [&] { table.Get_Layer_Tissu_File(1, 2, 2); }},
        {"reader: negative layer", [&] { table.Get_Layer_Tissu_File(1, 2, -1); }},
        {"existing: fabric past", [&] { table.Get_Layer_Tissu_Existant_File(3, 0); }},
        {"existing: negative fabric", [&] { table.Get_Layer_Tissu_Existant_File(-1, 0); }},
        {"existing: layer past", [&] { table.Get_Layer_Tissu_Existant_File(0, 2); }},
        {"mean coefficient past", [&] { table.Get_Coef_Moyen_Pieces_Tissu(3); }},
        {"resemblance list past", [&] { table.A_Une_Liste_Ressemblances_Pieces(-1); }},
        {"resemblance entry past", [&] { table[0]->Get_Coefficient_Ressemblances_Pieces(1); }},
        {"resemblance entry negative", [&] { table[0]->Get_Index_Piece_Associee_Ressemblances_Pieces(-1); }},
        {"layer past", [&] { table[0]->Get_Layer_Tissu(2); }},
        {"piece-file for a fabric past", [&] { table.Ajoute_Une_Piece_File(3, nullptr); }},
        {"style of a piece past", [&] { table.Retourne_Style_Master_Correspondant_Style_Slave(1, 3); }},
    };
    for (Row const& row : outOfRange) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(row.call(), std::out_of_range);
    }

    // Kept in the unique_ptr during the refused calls. The table may not take it when the
    // fabric-file is null, and the checks after the loop read it again.
    auto piece = pieceFile(7);
    // These cases raise AssertionError and not out_of_range: the position may be right, but there
    // is no object or list to answer with, or the count asked for is negative.
    std::vector<Row> const refused = {
        {"reader: null fabric-file", [&] { table.Get_Layer_Tissu_File(2, 2, 0); }},
        {"existing: null fabric-file", [&] { table.Get_Layer_Tissu_Existant_File(1, 0); }},
        {"piece-file for a null fabric-file", [&] { table.Ajoute_Une_Piece_File(1, piece.get()); }},
        {"resemblances without a list", [&] { table[2]->Get_Nb_Ressemblances_Pieces(); }},
        {"resemblance piece without a list", [&] { table[2]->Get_Index_Piece_Associee_Ressemblances_Pieces(0); }},
        {"resemblance coefficient without a list", [&] { table[2]->Get_Coefficient_Ressemblances_Pieces(0); }},
        {"layer without a list", [&] { CDbTissuFileObject().Get_Layer_Tissu(0); }},
        {"negative resemblance count", [&] { table[0]->Nouvelle_Liste_Ressemblances_Pieces(-1); }},
        {"negative layer count", [&] { table[0]->Nouvelle_Liste_Layers_Tissu(-2); }},
        {"reader: negative layer count", [&] {
             CDbTissuFileObjectTable one;
             one.push_back(new CDbTissuFileObject());
             one.Get_Layer_Tissu_File(1, -1, 0);
         }},
    };
    for (Row const& row : refused) {
        SCOPED_TRACE(row.name);
        KivTest::expectThrow<AssertionError>(row.call, "Invalid Operation");
    }
    // The lists that a refused count would have replaced are still there.
    EXPECT_EQ(table[0]->Get_Nb_Ressemblances_Pieces(), 1);
    EXPECT_EQ(table[0]->Get_Nb_Layers(), 2);
    EXPECT_EQ(piece->No_Style, 7);

    CDbTissuFileObjectTable noLayers;
    noLayers.push_back(new CDbTissuFileObject());
    // An existing fabric-file without layers raises FatalError here, whereas a null one raised
    // AssertionError above.
    KivTest::expectThrow<FatalError>([&] { noLayers.Get_Layer_Tissu_Existant_File(0, 0); }, "Unexpected error.");

    // Queries: a null fabric-file, or one outside the table, answers empty.
    EXPECT_TRUE(table.Style_Existe(0, 5));
    EXPECT_FALSE(table.Style_Existe(0, 4));
    EXPECT_FALSE(table.Style_Existe(-1, 3));
    EXPECT_FALSE(table.Style_Existe(3, 3));
    EXPECT_FALSE(table.Style_Existe(1, 0));
    EXPECT_FALSE(table.Style_Existe(2, 0));
    EXPECT_EQ(table.Retourne_Style_Master_Correspondant_Style_Slave(1, 1), 3);
    EXPECT_EQ(table.Retourne_Style_Master_Correspondant_Style_Slave(1, 2), 5);
    EXPECT_EQ(table.Retourne_Style_Master_Correspondant_Style_Slave(0, 1), 0);
    EXPECT_EQ(table.Retourne_Style_Master_Correspondant_Style_Slave(4, 1), 0);
    EXPECT_EQ(table.Retourne_Style_Master_Correspondant_Style_Slave(2, 1), 0);
    EXPECT_EQ(table.Get_Coef_Moyen_Pieces_Tissu(0), 0.75);
    EXPECT_EQ(table.Get_Coef_Moyen_Pieces_Tissu(1), 0.0);
    EXPECT_TRUE(table.A_Une_Liste_Ressemblances_Pieces(0));
    EXPECT_FALSE(table.A_Une_Liste_Ressemblances_Pieces(1));
    EXPECT_FALSE(table.A_Une_Liste_Ressemblances_Pieces(2));

    // Only layers of an existing fabric-file are marked involved.
    table.Set_Layer_Implique_Tissu_On(1, 2);
    table.Set_Layer_Implique_Tissu_On(1, 3);
    table.Set_Layer_Implique_Tissu_On(1, 0);
    table.Set_Layer_Implique_Tissu_On(2, 1);
    table.Set_Layer_Implique_Tissu_On(5, 1);
    EXPECT_EQ(table[0]->Get_Layer_Tissu(0).Implique, 0);
    EXPECT_EQ(table[0]->Get_Layer_Tissu(1).Implique, 1);

    // The fabric-file had no list of piece-files, so adding the first one creates it. Ownership
    // passes to the table only now, after the refused attempts.
    table.Ajoute_Une_Piece_File(2, piece.release());
    EXPECT_EQ(table[2]->Get_Nb_Pieces_File(), 1);
    EXPECT_TRUE(table.Style_Existe(2, 7));
}

TEST(ReferenceFabrics, ResemblanceEntries)
{
    CDbTissuFileObject file;
    EXPECT_FALSE(file.A_Une_Liste_Ressemblances_Pieces());
    file.Nouvelle_Liste_Ressemblances_Pieces(2);
    ASSERT_EQ(file.Get_Nb_Ressemblances_Pieces(), 2);
    // New entries start with the unset coefficient 1e20 and the associated piece 0.
    EXPECT_EQ(file.Get_Coefficient_Ressemblances_Pieces(1), 1e20);
    EXPECT_EQ(file.Get_Index_Piece_Associee_Ressemblances_Pieces(1), 0);
    (*file.Ressemblances)[1].Coefficient = 0.4;
    (*file.Ressemblances)[1].Piece_Associee = 3;
    EXPECT_EQ(file.Get_Coefficient_Ressemblances_Pieces(1), 0.4);
    EXPECT_EQ(file.Get_Index_Piece_Associee_Ressemblances_Pieces(1), 3);
    // A count of 0 replaces the two entries by an empty list. The list still exists, so asking for
    // its size gives 0 and does not raise the exception of a missing one.
    file.Nouvelle_Liste_Ressemblances_Pieces(0);
    EXPECT_EQ(file.Get_Nb_Ressemblances_Pieces(), 0);

    CDbResemblancePieceObject a;
    CDbResemblancePieceObject b;
    EXPECT_TRUE(a == b);
    b.Coefficient_2 = 0.5;
    EXPECT_FALSE(a == b);
    // Brings b back to equality with a, so that the next check fails on the associated fabric
    // alone.
    b = a;
    b.Tissu_Piece_Associee = 2;
    EXPECT_FALSE(a == b);
}

TEST(ReferenceFabrics, CopiesAreDeepAndSelfAssignmentChangesNothing)
{
    // The counter is shared by all tests of the program, so it is zeroed before the first block is
    // made. The inner scope ends the life of every owner before the final check for 0.
    Fixe_Nb_Blocs_Alloues_A_Zero();
    {
        ThreeFabrics f;
        CDbTissuFileObject& first = *f.table[0];
        first.Code_Largeur = 150;
        first.Mode_Pli = 1;
        first.Grandes_Pieces_Document = 4;
        first.Pieces->at(0)->Contour = Nouvelle_Liste_De_N_Vecteurs(3);
        CDbLayerTissu& layer = first.Get_Layer_Tissu(1);
        layer.Largeur = 160;
        layer.Nb_Pieces_Placees = 8;
        layer.Set_GrPolys_Places_Layer_File(LaybookTest::placedGroup({{1, 1, 65, 5, 5}}));
        // The fabric-file supplies the style of each polygon's piece. The single polygon gives a
        // single block, which the counter shows.
        layer.Creer_Blocs_Tissus_File(&first);
        ASSERT_EQ(Get_Nb_Blocs_Alloues(), 1);

        CDbTissuFileObjectTable copy(f.table);
        ASSERT_EQ(copy.size(), 3u);
        EXPECT_EQ(copy[1], nullptr);
        // Every pointer is checked to differ from the original's. A shared one would be freed
        // twice when both tables are destroyed.
        ASSERT_NE(copy[0], f.table[0]);
        CDbTissuFileObject& c = *copy[0];
        EXPECT_EQ(c.Code_Largeur, 150);
        EXPECT_EQ(c.Mode_Pli, 1);
        EXPECT_EQ(c.Grandes_Pieces_Document, 4);
        EXPECT_EQ(c.Coefficient_Moyen, 0.75);
        ASSERT_NE(c.Pieces, first.Pieces);
        EXPECT_NE(c.Pieces->at(0), first.Pieces->at(0));
        ASSERT_NE(c.Pieces->at(0)->Contour, nullptr);
        EXPECT_NE(c.Pieces->at(0)->Contour, first.Pieces->at(0)->Contour);
        EXPECT_EQ(c.Pieces->at(0)->Contour->Get_Nb_Points(), 3);
        ASSERT_NE(c.Ressemblances, first.Ressemblances);
        EXPECT_EQ(*c.Ressemblances, *first.Ressemblances);
        CDbLayerTissu& copied = c.Get_Layer_Tissu(1);
        EXPECT_EQ(copied.Largeur, 160);
        EXPECT_EQ(copied.Nb_Pieces_Placees, 8);
        ASSERT_NE(copied.Groupes_Places, nullptr);
        EXPECT_NE(copied.Groupes_Places, layer.Groupes_Places);
        ASSERT_NE(copied.Blocs, nullptr);
        EXPECT_NE(copied.Blocs, layer.Blocs);
        // The copied layer has a block of its own, which raises the count from 1 to 2.
        EXPECT_EQ(Get_Nb_Blocs_Alloues(), 2);
        // Equal layers hold the very same chain and blocks.
        EXPECT_FALSE(copied == layer);
        CDbLayerTissu plain;
        plain.Largeur = 160;
        CDbLayerTissu other;
        other.Largeur = 160;
        EXPECT_TRUE(plain == other);
        other.Implique = 1;
        EXPECT_FALSE(plain == other);

        // Assignments replace, self-assignments leave as is.
        CDbTissuFileObjectTable assigned;
        assigned.push_back(new CDbTissuFileObject());
        assigned = f.table;
        EXPECT_EQ(assigned.size(), 3u);
        CDbTissuFileObjectTable const& sameTable = assigned;
        // sameTable names the same object. An assignment that freed the target before copying
        // would have destroyed its own source here.
        assigned = sameTable;
        EXPECT_EQ(assigned.size(), 3u);
        EXPECT_EQ(assigned[0]->Get_Layer_Tissu(1).Largeur, 160);

        CDbTissuFileObject fileCopy;
        fileCopy.Nouvelle_Liste_Layers_Tissu(5);
        // The five layers made before are replaced by the two of the source, not extended.
        fileCopy = first;
        EXPECT_EQ(fileCopy.Get_Nb_Layers(), 2);
        CDbTissuFileObject const& sameFile = fileCopy;
        fileCopy = sameFile;
        EXPECT_EQ(fileCopy.Get_Nb_Layers(), 2);
        EXPECT_EQ(fileCopy.Get_Nb_Pieces_File(), 2);

        CDbLayerTissu layerCopy;
        layerCopy = layer;
        CDbGrPolysObject* chain = layerCopy.Groupes_Places;
        CDbLayerTissu const& sameLayer = layerCopy;
        layerCopy = sameLayer;
        // The chain keeps its very address, so self-assignment returns early and does not free and
        // rebuild it.
        EXPECT_EQ(layerCopy.Groupes_Places, chain);
        EXPECT_EQ(layerCopy.Largeur, 160);

        // Two copied piece-files plus a null entry make three; the null has to survive both the
        // self-assignment and the later assignment.
        CDbPiecesFileObjectTable pieces(*first.Pieces);
        pieces.push_back(nullptr);
        CDbPiecesFileObjectTable const& samePieces = pieces;
        pieces = samePieces;
        EXPECT_EQ(pieces.size(), 3u);
        EXPECT_EQ(pieces[1]->No_Style, 5);
        CDbPiecesFileObjectTable piecesAssigned;
        piecesAssigned.push_back(pieceFile(1).release());
        piecesAssigned = pieces;
        EXPECT_EQ(piecesAssigned.size(), 3u);
        EXPECT_EQ(piecesAssigned[2], nullptr);

        CDbPieceFileObject pieceCopy;
        pieceCopy = *first.Pieces->at(0);
        EXPECT_NE(pieceCopy.Contour, first.Pieces->at(0)->Contour);
        CDbPieceFileObject const& samePiece = pieceCopy;
        CDbVecteursObjectTable* contour = pieceCopy.Contour;
        pieceCopy = samePiece;
        EXPECT_EQ(pieceCopy.Contour, contour);
        EXPECT_EQ(pieceCopy.No_Style, 3);

        // Emptying the blocks' combinations of every layer.
        first.Vider_Les_Composants_Bloc();
        EXPECT_EQ(layer.Blocs->at(0)->Get_Nb_Composants(), 0);
        EXPECT_EQ(copied.Blocs->at(0)->Get_Nb_Composants(), 1);

        first.Detruire_Liste_Pieces();
        EXPECT_EQ(first.Pieces, nullptr);
        // The references to this file's layers, such as layer, must not be used after this line,
        // since the list they point into is gone. The piece-file list was already removed, and the
        // call has to cope with that.
        first.Detruire_Tissu_File();
        EXPECT_EQ(first.Layers, nullptr);
        EXPECT_EQ(first.Ressemblances, nullptr);
    }
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 0);
}

TEST(ReferenceFabrics, CopyingIntoATableNeedsRoomAndFreesWhatItReplaces)
{
    ThreeFabrics f;
    // One entry cannot receive three. The refusal comes before anything is written, so the size
    // and the null entry are unchanged.
    CDbTissuFileObjectTable shorter;
    shorter.push_back(nullptr);
    KivTest::expectThrow<AssertionError>([&] { shorter.Copie_Liste_De_Tissu_File_Data(f.table); },
                                         "Invalid Operation");
    EXPECT_EQ(shorter.size(), 1u);
    EXPECT_EQ(shorter[0], nullptr);

    // Four entries against three in the source: the first is replaced, the second is kept because
    // its source is null, the third goes from null to a copy, and the fourth lies beyond the
    // source and is not touched.
    CDbTissuFileObjectTable longer;
    longer.push_back(new CDbTissuFileObject());
    CDbTissuFileObject* kept = new CDbTissuFileObject();
    kept->Code_Largeur = 99;
    longer.push_back(kept);
    longer.push_back(nullptr);
    longer.push_back(nullptr);
    longer.Copie_Liste_De_Tissu_File_Data(f.table);
    ASSERT_EQ(longer.size(), 4u);
    EXPECT_EQ(longer[0]->Get_Nb_Pieces_File(), 2);
    // A null source entry leaves the target's entry.
    EXPECT_EQ(longer[1], kept);
    ASSERT_NE(longer[2], nullptr);
    EXPECT_EQ(longer[3], nullptr);
    // Copying a table onto itself has to leave its entries whole, as the two piece-files still
    // found on the first one show.
    longer.Copie_Liste_De_Tissu_File_Data(longer);
    EXPECT_EQ(longer[0]->Get_Nb_Pieces_File(), 2);

    longer.Detruire_Liste_De_Tissu_File_Data();
    EXPECT_EQ(longer.size(), 4u);
    EXPECT_EQ(longer[1], nullptr);
}

// A layer takes a chain, and groups chained onto it later are its own too; its size
// blocks come from all of them.
TEST(ReferenceFabrics, ALayersBlocksComeFromEveryGroupOfItsChain)
{
    Fixe_Nb_Blocs_Alloues_A_Zero();
    auto file = LaybookTest::fabricFileOfStyles({3, 4});
    CDbLayerTissu layer;
    // Piece 1 has style 3 and piece 2 has style 4. The three polygons differ in size or style and
    // stand 30 apart, so none of their blocks overlap and three remain, the last one of style 4.
    layer.Set_GrPolys_Places_Layer_File(LaybookTest::placedGroup({{1, 1, 65, 10, 20}}));
    LaybookTest::chainGroup(layer.Groupes_Places, LaybookTest::placedGroup({{1, 2, 65, 40, 20}}));
    LaybookTest::chainGroup(layer.Groupes_Places, LaybookTest::placedGroup({{2, 1, 65, 70, 20}}));
    EXPECT_EQ(LaybookTest::groupCount(layer.Groupes_Places), 3);
    layer.Creer_Blocs_Tissus_File(file.get());
    ASSERT_NE(layer.Blocs, nullptr);
    ASSERT_EQ(layer.Blocs->size(), 3u);
    EXPECT_EQ(layer.Blocs->at(2)->Style, 4);
    CDbGrPolysObject* chain = layer.Groupes_Places;
    // Handing a layer the chain it already has must change nothing; freeing the old chain first
    // would leave the layer pointing at destroyed groups.
    layer.Set_GrPolys_Places_Layer_File(chain);
    EXPECT_EQ(layer.Groupes_Places, chain);

    // Built again from the document's fabric.
    CDbBlocksGrandeursObjectTable* old = layer.Blocs;
    // Piece 5 lies past the two piece-files, so building the blocks fails. The layer owns the
    // chain from the next line on, and the failed build leaves it with an empty table of blocks,
    // neither null nor the earlier three.
    GroupChain bad({{{5, 1, 65, 0, 0}}});
    layer.Set_GrPolys_Places_Layer_File(bad.release());
    KivTest::expectThrow<FatalError>([&] { layer.Creer_Blocs_Tissus_File(file.get()); },
                                     "Unexpected error:cannot create the file block distribution.");
    EXPECT_NE(layer.Blocs, old);
    ASSERT_NE(layer.Blocs, nullptr);
    EXPECT_EQ(layer.Blocs->size(), 0u);
    KivTest::expectThrow<AssertionError>([&] { layer.Creer_Blocs_Tissus_File(nullptr); }, "Invalid Operation");
    // Emptying the layer frees both the chain and the blocks, so the count can be checked while
    // the layer itself is still alive.
    layer.Vider_Layer_Tissu();
    EXPECT_EQ(layer.Groupes_Places, nullptr);
    EXPECT_EQ(layer.Blocs, nullptr);
    EXPECT_EQ(Get_Nb_Blocs_Alloues(), 0);
}
