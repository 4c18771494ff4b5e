// Resemblance of a candidate's pieces to the marker's: large and small pieces, the
// nearest piece-file by shape and who keeps a piece-file two marker pieces want,
// distances turned into similarities, the advantage of a fabric-file, and the pairing
// of style quantities with a candidate's size blocks.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/contours/VecteursObjectTable.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/update/Criteres_File_Data.h"
#include "Laybook/update/PieceResemblance.h"
#include "Laybook/update/PieceResemblance_p.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace KivSystem;

namespace {

// A piece-file of a fabric with an area and, when a piece is given, a copy of its first
// size's contour.
CDbPieceFileObject* pieceFile(double area, CDbPieceObject* like = nullptr, short fabric = 1)
{
    auto* file = new CDbPieceFileObject();
    file->Aire = area;
    file->Index_Tissu = fabric;
    if (like != nullptr)
        file->Contour = new CDbVecteursObjectTable(like->Get_Piece_Grandeur(1)->Contour);
    return file;
}

CDbPiecesFileObjectTable* pieceFiles(std::vector<CDbPieceFileObject*> const& files)
{
    auto* table = new CDbPiecesFileObjectTable();
    for (CDbPieceFileObject* file : files)
        table->push_back(file);
    return table;
}

struct Counted
{
    short large = -1;
    short small = -1;
};

Counted countFiles(std::vector<double> const& areas)
{
    std::vector<CDbPieceFileObject*> files;
    for (double area : areas)
        files.push_back(pieceFile(area));
    std::unique_ptr<CDbPiecesFileObjectTable> table(pieceFiles(files));
    Counted counted;
    short error = -1;
    Filtre_Classifier_Pieces_Pour_Comparer(nullptr, table.get(), &error, &counted.large, &counted.small);
    EXPECT_EQ(error, 0);
    return counted;
}

// A candidate record owning a table of these fabric-files.
std::unique_ptr<Criteres_File_Data> resemblanceRecord(std::vector<CDbTissuFileObject*> const& files)
{
    auto record = std::make_unique<Criteres_File_Data>();
    auto* table = new CDbTissuFileObjectTable();
    for (CDbTissuFileObject* file : files)
        table->push_back(file);
    record->Set_Liste_De_Tissu_File(table);
    return record;
}

// A marker of one active layer: a style of two sizes on fabric 1 of width 150.
class Resemblance : public testing::Test
{
protected:
    Resemblance()
    {
        marker.addStyle(QStringLiteral("S"), {{36, "S", {0}}, {38, "M", {0}}});
        marker.fabric(1)->Set_Largeur_Layer_Tissu(1, 150.0);
    }

    LaybookTest::MarkerFixture marker;
};

} // namespace

TEST(PieceResemblanceCounts, LargeAndSmallPiecesByArea)
{
    struct Row
    {
        std::vector<double> areas;
        short large;
        short small;
    };
    std::vector<Row> const rows = {
        // 9 is large: 9 / 0.5 = 18 is not below 100 / 9.
        {{100, 50, 9, 0.5}, 3, 1},
        // 8 is small: 8 / 1 is below 100 / 8 = 12.5.
        {{100, 50, 8, 1}, 2, 2},
        {{100, 5}, 1, 1},
        {{100, 20}, 2, 0},
        {{42}, 1, 0},
        {{}, 0, 0},
    };
    for (Row const& row : rows) {
        Counted const counted = countFiles(row.areas);
        EXPECT_EQ(counted.large, row.large) << row.areas.size() << " areas";
        EXPECT_EQ(counted.small, row.small) << row.areas.size() << " areas";
    }
}

TEST_F(Resemblance, TheMarkerCountsTheAreasOfFirstSizes)
{
    CDbPiecesObjectTable pieces;
    for (double side : {10.0, 7.0, 3.0, 0.7})
        pieces.append(marker.addPiece(1, 1, side, side));
    // The second size is much larger: only the first counts.
    for (CDbPieceObject* piece : pieces)
        piece->Get_Piece_Grandeur(2)->Aire = 1e6;
    short error = -1;
    short large = 0;
    short small = 0;
    Filtre_Classifier_Pieces_Pour_Comparer(&pieces, nullptr, &error, &large, &small);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(large, 3);
    EXPECT_EQ(small, 1);
}

TEST(PieceResemblanceSimilarity, DistancesBecomeSimilaritiesAndTheirMean)
{
    struct Row
    {
        double distance;
        double similarity;
    };
    std::vector<Row> const rows = {{0, 1},       {10, 0.9},   {110, 0.4}, {1110, 0.1},
                                   {11110, 0.0}, {20000, 0},  {1e20, 0},  {std::nan(""), 0}};
    std::vector<CDbResemblancePieceObject> list(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        list[i].Coefficient = rows[i].distance;
    double mean = -1;
    Calculer_Le_Coefficient_Moyen_Pieces_Tissu(&list, &mean);
    double sum = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(list[i].Coefficient, rows[i].similarity, 1e-12) << rows[i].distance;
        sum += rows[i].similarity;
    }
    EXPECT_NEAR(mean, sum / double(rows.size()), 1e-12);

    std::vector<CDbResemblancePieceObject> empty;
    Calculer_Le_Coefficient_Moyen_Pieces_Tissu(&empty, &mean);
    EXPECT_EQ(mean, 0.0);
    KivTest::expectThrow<AssertionError>([&] { Calculer_Le_Coefficient_Moyen_Pieces_Tissu(nullptr, &mean); },
                                         "Invalid Operation");
}

TEST(PieceResemblanceSimilarity, TwoMarkerPiecesWantingOnePieceFile)
{
    struct Row
    {
        char const* name;
        double first;
        double second;
        // Afterwards: the pieces the two entries hold and their similarities.
        short firstPiece;
        short secondPiece;
        double firstSimilarity;
        double secondSimilarity;
    };
    std::vector<Row> const rows = {
        // Ratio 0.4: the later takes it; the earlier lost it and counts as a perfect match.
        {"10 then 4", 10, 4, 0, 1, 1.0, 0.96},
        // Ratio 0.6: the earlier keeps it; the later never had a piece.
        {"10 then 6", 10, 6, 1, 0, 0.9, 0.0},
        {"4 then 10", 4, 10, 1, 0, 0.96, 0.0},
        // Two perfect matches are alike (ratio 1), never a ratio that is not a number.
        {"0 then 0", 0, 0, 1, 0, 1.0, 0.0},
    };
    std::unique_ptr<CDbPiecesFileObjectTable> files(pieceFiles({pieceFile(10, nullptr, 3)}));
    for (Row const& row : rows) {
        std::vector<CDbResemblancePieceObject> list(2);
        Ressemblance_Associer_Piece(list, 0, 1, row.first, *files);
        Ressemblance_Associer_Piece(list, 1, 1, row.second, *files);
        EXPECT_EQ(list[0].Piece_Associee, row.firstPiece) << row.name;
        EXPECT_EQ(list[1].Piece_Associee, row.secondPiece) << row.name;
        EXPECT_EQ(list[0].Tissu_Piece_Associee, row.firstPiece != 0 ? 3 : 0) << row.name;
        EXPECT_EQ(list[1].Tissu_Piece_Associee, row.secondPiece != 0 ? 3 : 0) << row.name;
        if (row.secondPiece == 0) {
            EXPECT_EQ(list[1].Coefficient, 1e20) << row.name;
        }
        double mean = 0;
        Calculer_Le_Coefficient_Moyen_Pieces_Tissu(&list, &mean);
        EXPECT_NEAR(list[0].Coefficient, row.firstSimilarity, 1e-12) << row.name;
        EXPECT_NEAR(list[1].Coefficient, row.secondSimilarity, 1e-12) << row.name;
    }
}

TEST(PieceResemblanceSimilarity, ABestMeanOf0_7IsComparable)
{
    for (double mean : {0.69, 0.7, 0.0}) {
        auto* file = new CDbTissuFileObject();
        file->Nouvelle_Liste_Ressemblances_Pieces(1);
        file->Coefficient_Moyen = mean;
        std::unique_ptr<Criteres_File_Data> record = resemblanceRecord({new CDbTissuFileObject(), file});
        EXPECT_EQ(Ressemblance_Candidat_Comparable(*record), mean >= 0.7) << mean;
        EXPECT_EQ(record->Meilleur_Tissu_File, mean > 0 ? 2 : 0) << mean;
    }
}

TEST_F(Resemblance, TheNearestPieceFileByShapeLaterOnATie)
{
    CDbPieceObject* wide = marker.addPiece(1, 1, 40, 10);
    CDbPieceObject* square = marker.addPiece(1, 1, 20, 20);
    std::unique_ptr<CDbPiecesFileObjectTable> files(
        pieceFiles({pieceFile(400, square), pieceFile(400, wide), pieceFile(400, square)}));
    short error = -1;
    short index = -1;
    double distance = -1;
    La_Piece_De_Forme_Le_Plus_Proche(&marker.drawing(), square, files.get(), &error, &index, &distance);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(index, 3);
    EXPECT_NEAR(distance, 0.0, 1e-9);
    La_Piece_De_Forme_Le_Plus_Proche(&marker.drawing(), wide, files.get(), &error, &index, &distance);
    EXPECT_EQ(index, 2);
    EXPECT_NEAR(distance, 0.0, 1e-9);
    // The piece-files' contours are compared on copies and stay where they were.
    LaybookTest::Extent const kept = LaybookTest::extentOf((*files)[1]->Contour);
    LaybookTest::Extent const original = LaybookTest::extentOf(wide->Get_Piece_Grandeur(1)->Contour);
    EXPECT_EQ(kept.left, original.left);
    EXPECT_EQ(kept.bottom, original.bottom);

    CDbPiecesFileObjectTable none;
    La_Piece_De_Forme_Le_Plus_Proche(&marker.drawing(), wide, &none, &error, &index, &distance);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(distance, 1e20);
}

TEST_F(Resemblance, JudgingACandidateByItsPieces)
{
    CDbPiecesObjectTable pieces;
    // Areas 800, 300 and 50: two large, one small.
    pieces.append(marker.addPiece(1, 1, 40, 20));
    pieces.append(marker.addPiece(1, 1, 30, 10));
    pieces.append(marker.addPiece(1, 1, 10, 5));
    // The same shapes; then shapes far from them; then four large pieces, too many.
    auto* same = new CDbTissuFileObject();
    for (CDbPieceObject* piece : pieces)
        same->Ajoute_Une_Piece_File(pieceFile(piece->Get_Piece_Grandeur(1)->Aire, piece, 2));
    CDbPieceObject* thin = marker.addPiece(1, 1, 800, 1);
    auto* far = new CDbTissuFileObject();
    far->Ajoute_Une_Piece_File(pieceFile(800, thin));
    far->Ajoute_Une_Piece_File(pieceFile(700, thin));
    auto* many = new CDbTissuFileObject();
    for (double area : {800.0, 700.0, 600.0, 500.0})
        many->Ajoute_Une_Piece_File(pieceFile(area, thin));
    auto* empty = new CDbTissuFileObject();
    std::unique_ptr<Criteres_File_Data> record = resemblanceRecord({empty, far, many, same});

    bool ok = false;
    Traiter_Piece_Plus_Proche(&pieces, &marker.drawing(), record.get(), record->Tissus_File, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(record->Meilleur_Tissu_File, 4);
    EXPECT_DOUBLE_EQ(record->Coefficient_Moyen, 1.0);
    EXPECT_EQ(many->Pieces, nullptr);
    EXPECT_FALSE(many->A_Une_Liste_Ressemblances_Pieces());
    EXPECT_FALSE(empty->A_Une_Liste_Ressemblances_Pieces());
    ASSERT_TRUE(same->A_Une_Liste_Ressemblances_Pieces());
    for (short s = 0; s < 3; ++s) {
        EXPECT_EQ((*same->Ressemblances)[s].Piece_Associee, s + 1);
        EXPECT_EQ((*same->Ressemblances)[s].Tissu_Piece_Associee, 2);
    }
    EXPECT_EQ(same->Grandes_Pieces_Document, 2);
    EXPECT_EQ(same->Petites_Pieces_Document, 1);
    EXPECT_EQ(same->Grandes_Pieces_Fichier, 2);
    EXPECT_EQ(same->Petites_Pieces_Fichier, 1);
    // Three marker pieces and two piece-files: one entry went without.
    ASSERT_TRUE(far->A_Une_Liste_Ressemblances_Pieces());
    EXPECT_LT(far->Coefficient_Moyen, 0.7);
}

TEST_F(Resemblance, NothingComparesWithoutMarkerPiecesOrComparableFabrics)
{
    CDbPieceObject* piece = marker.addPiece(1, 1, 40, 20);
    auto* file = new CDbTissuFileObject();
    file->Ajoute_Une_Piece_File(pieceFile(800, piece));
    std::unique_ptr<Criteres_File_Data> record = resemblanceRecord({file});
    bool ok = true;
    CDbPiecesObjectTable none;
    Traiter_Piece_Plus_Proche(&none, &marker.drawing(), record.get(), record->Tissus_File, &ok);
    EXPECT_FALSE(ok);
    // Nothing was read or dropped.
    EXPECT_EQ(file->Get_Nb_Pieces_File(), 1);
    EXPECT_FALSE(file->A_Une_Liste_Ressemblances_Pieces());

    // One large marker piece against three large piece-files.
    for (int k = 0; k < 2; ++k)
        file->Ajoute_Une_Piece_File(pieceFile(800, piece));
    CDbPiecesObjectTable one;
    one.append(piece);
    ok = true;
    Traiter_Piece_Plus_Proche(&one, &marker.drawing(), record.get(), record->Tissus_File, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(file->Pieces, nullptr);

    KivTest::expectThrow<AssertionError>(
        [&] { Traiter_Piece_Plus_Proche(&one, &marker.drawing(), record.get(), record->Tissus_File, nullptr); },
        "Invalid Operation");
}

TEST_F(Resemblance, TheAdvantageOfAFabricFile)
{
    auto* file = new CDbTissuFileObject();
    file->Code_Largeur = 150.05;
    file->Mode_Pli = 0;
    file->Petites_Pieces_Document = 1;
    file->Petites_Pieces_Fichier = 0;
    file->Grandes_Pieces_Document = 3;
    file->Grandes_Pieces_Fichier = 2;
    file->Nouvelle_Liste_Layers_Tissu(1);
    // 11250 of 150 x 100: 75 percent.
    CDbLayerTissu& layer = file->Get_Layer_Tissu(0);
    layer.Implique = 1;
    layer.Largeur = 150;
    layer.Longueur_Occupee = 100;
    layer.Aire_Placee = 11250;
    std::unique_ptr<Criteres_File_Data> record = resemblanceRecord({file});
    record->Coefficient_Moyen = 0.85;

    struct Row
    {
        double widthCode;
        double advantage;
    };
    // Within 0.1: 0.9; apart: 1 / (w - fw), negative for a wider candidate; equal: 1.
    std::vector<Row> const rows = {{150.05, (0.9 + 1 + 1 + 75 + 0.85) / 5},
                                   {152, (-0.5 + 1 + 1 + 75 + 0.85) / 5},
                                   {148, (0.5 + 1 + 1 + 75 + 0.85) / 5},
                                   {150, (1 + 1 + 1 + 75 + 0.85) / 5}};
    for (Row const& row : rows) {
        file->Code_Largeur = row.widthCode;
        short error = -1;
        double advantage = 0;
        Avantages_Accumules_Tissu_File(&marker.drawing(), marker.fabric(1), record.get(), file, &error, &advantage);
        EXPECT_EQ(error, 0);
        EXPECT_NEAR(advantage, row.advantage, 1e-9) << row.widthCode;
    }
    EXPECT_NEAR((0.9 + 1 + 1 + 75 + 0.85) / 5, 15.75, 1e-12);

    // Layers of different widths: the involved one nearest to the marker's.
    file->Code_Largeur = -1;
    layer.Largeur = 152;
    short error = -1;
    double advantage = 0;
    Avantages_Accumules_Tissu_File(&marker.drawing(), marker.fabric(1), record.get(), file, &error, &advantage);
    // 11250 of 152 x 100.
    EXPECT_NEAR(advantage, (-0.5 + 1 + 1 + 11250 * 100.0 / (152 * 100) + 0.85) / 5, 1e-9);

    // Equal counts make their terms infinitely good.
    file->Petites_Pieces_Fichier = 1;
    Avantages_Accumules_Tissu_File(&marker.drawing(), marker.fabric(1), record.get(), file, &error, &advantage);
    EXPECT_EQ(advantage, std::numeric_limits<double>::infinity());

    Avantages_Accumules_Tissu_File(&marker.drawing(), marker.fabric(1), nullptr, file, &error, &advantage);
    EXPECT_EQ(advantage, 0.0);
    EXPECT_EQ(error, 0);
}

namespace {

// One size of a block: its size index and how many bundles it holds.
struct BlockSize
{
    short index;
    short bundles;
};

CDbBlockGrandeursObject* block(short style, std::vector<BlockSize> const& sizes)
{
    auto* made = new CDbBlockGrandeursObject(CDbCombinedObject{});
    made->Style = style;
    made->Nouvelle_Liste_De_Grandeurs_Bloc();
    for (BlockSize const& size : sizes) {
        CDbGrandeurStyleBlockObject entry;
        entry.Index_Grandeur = size.index;
        for (short b = 1; b <= size.bundles; ++b)
            entry.Bundles.insert(b);
        made->Ajouter_Grandeur_Bloc_Liste(entry);
    }
    return made;
}

} // namespace

TEST(PieceResemblancePairing, StyleQuantitiesAgainstSizeBlocks)
{
    struct Row
    {
        char const* name;
        std::vector<short> quantities;
        std::vector<std::vector<BlockSize>> blocks;
        short result;
    };
    std::vector<Row> const rows = {
        // 4 is not a multiple of 3.
        {"4 against 3 bundles", {4, 0}, {{{1, 3}}}, 0},
        {"3 against 3 bundles", {3, 0}, {{{1, 3}}}, 6},
        // A block of another size index still serves when nothing is nearer.
        {"one size elsewhere", {0, 2}, {{{1, 1}}}, 6},
        {"two one-size blocks", {2, 1}, {{{1, 2}}, {{2, 1}}}, 6},
        // The second pass: one block of both sizes takes both quantities.
        {"a two-size block", {2, 1}, {{{1, 2}, {2, 1}}}, 6},
        {"a two-size block that leaves one", {2, 0, 5}, {{{1, 2}, {2, 2}}}, 0},
        {"no block", {1, 1}, {}, 0},
        // Nothing to pair: the result stays as it came.
        {"no quantity", {0, 0}, {{{1, 1}}}, 9},
    };
    for (Row const& row : rows) {
        std::vector<short> perSize = row.quantities;
        LaybookTest::MarkerFixture marker;
        std::vector<LaybookTest::SizeRow> sizes;
        for (std::size_t i = 0; i < perSize.size(); ++i)
            sizes.push_back({short(36 + 2 * i), QStringLiteral("S%1").arg(i), {perSize[i]}});
        marker.addStyle(QStringLiteral("S"), sizes);
        marker.addPiece(1, 1, 10, 10);

        auto* file = new CDbTissuFileObject();
        file->Ajoute_Une_Piece_File(pieceFile(100));
        // The candidate's piece at the style's first position is of its style 7.
        (*file->Pieces)[0]->No_Style = 7;
        file->Nouvelle_Liste_Layers_Tissu(2);
        file->Get_Layer_Tissu(1).Blocs = new CDbBlocksGrandeursObjectTable();
        for (auto const& made : row.blocks)
            file->Get_Layer_Tissu(1).Blocs->push_back(block(7, made));
        // A block of another style never serves.
        file->Get_Layer_Tissu(1).Blocs->push_back(block(8, {{1, 1}, {2, 1}, {3, 1}}));
        CDbTissuFileObjectTable files;
        files.push_back(file);

        short error = -1;
        short result = 9;
        Jumelage_Des_Styles_Blocs_A_Placer(&marker.drawing(), nullptr, &files, 1, nullptr, 1, &error, &result);
        EXPECT_EQ(error, 0) << row.name;
        EXPECT_EQ(result, row.result) << row.name;
    }
}

TEST(PieceResemblancePairing, AStyleWithoutASizeListForTheFabric)
{
    LaybookTest::MarkerFixture marker({true}, 2);
    marker.addStyle(QStringLiteral("S"), {{36, "S", {1}}}, {2});
    marker.addPiece(1, 1, 10, 10);
    CDbTissuFileObjectTable files;
    files.push_back(new CDbTissuFileObject());
    short error = 0;
    short result = 0;
    Jumelage_Des_Styles_Blocs_A_Placer(&marker.drawing(), nullptr, &files, 1, nullptr, 1, &error, &result);
    EXPECT_EQ(error, 3047);
}
