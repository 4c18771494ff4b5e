// Pairing slave styles with master layers and assigning slave sizes to master sizes and
// bundles: the modes of a master layer against the slave quantities, the fusion of
// several master layers, the choice between two serving layers, the file form of the
// master, the combinations, the size assignment by bounding height, and the records.

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/styles/BlockGrandeursObject.h"
#include "Laybook/marker/styles/BundUtil.h"
#include "Laybook/marker/styles/TissuFileObject.h"
#include "Laybook/update/DbCommunReference.h"
#include "Laybook/update/StyleLayerSlave.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::SizeRow;

namespace {

using Quantities = std::vector<short>;

// Sizes 1, 2, 3... named after their number; quantity of size i in layer l is
// perLayer[l][i].
std::vector<SizeRow> sizeRows(std::vector<Quantities> const& perLayer)
{
    std::vector<SizeRow> rows;
    // The first layer sets the number of sizes, and every layer is read at the same indexes, so
    // none may be shorter than the first.
    std::size_t const sizes = perLayer.empty() ? 0 : perLayer.front().size();
    for (std::size_t i = 0; i < sizes; ++i) {
        SizeRow row{short(i + 1), QString::number(i + 1), {}};
        for (Quantities const& layer : perLayer)
            row.perLayer.push_back(layer[i]);
        rows.push_back(row);
    }
    return rows;
}

// Size records of the piece get these bounding heights (bottom 0).
void heights(CDbPieceObject* piece, std::vector<double> const& values)
{
    for (std::size_t i = 0; i < values.size(); ++i) {
        Rect_Reel& rect = piece->Get_Piece_Grandeur(short(i + 1))->Rect_Englobant;
        rect.Bas = 0.0;
        rect.Haut = values[i];
    }
}

QVector<int> ints(std::vector<int> const& values)
{
    return QVector<int>(values.begin(), values.end());
}

// A master of one style whose layers carry the quantities given, every layer complete
// (one polygon placed, one piece to place) unless listed as incomplete; and a slave
// of one style with quantities on its single layer. Both pieces have three sizes of
// heights 10, 20, 30 unless changed.
class Pairing
{
public:
    // Builds two separate drawings, each with one style and one piece. Layer numbers run from 1,
    // so incomplete holds numbers, not indexes into masterLayers.
    Pairing(std::vector<Quantities> const& masterLayers, Quantities const& slaveQuantities,
            std::vector<short> const& incomplete = {})
        : master(std::vector<bool>(masterLayers.size(), true)), slave({true})
    {
        short const masterStyle = master.addStyle("M", sizeRows(masterLayers));
        masterPiece = master.addPiece(1, masterStyle, 10.0, 4.0);
        heights(masterPiece, {10.0, 20.0, 30.0});
        for (short layer = 1; layer <= short(masterLayers.size()); ++layer) {
            bool const complete = std::find(incomplete.begin(), incomplete.end(), layer) == incomplete.end();
            master.place(1, layer, masterPiece, 1, LaybookTest::placedAt(0.0, 0.0));
            master.layer(1, layer)->Nb_Pieces_A_Placer = complete ? 1 : 2;
        }
        short const slaveStyle = slave.addStyle("S", sizeRows({slaveQuantities}));
        slavePiece = slave.addPiece(1, slaveStyle, 10.0, 4.0);
        heights(slavePiece, {10.0, 20.0, 30.0});
    }

    // Pairs the slave's styles; the records stay in records.
    short pair(CDbTissuFileObjectTable* files = nullptr, bool keep = true)
    {
        short error = 0;
        // The mode starts at -1, which no test expects, so a call that never writes it shows up.
        // With keep false the function gets a null vector.
        short mode = -1;
        DbCommunReference::Jumelage_Des_Styles_A_Placer(&slave.drawing(), master.drawing().Get_Styles(),
                                                        &master.drawing().getTissusTable(), files, 1,
                                                        keep ? &records : nullptr, master.layerCount(), &error,
                                                        &mode);
        EXPECT_EQ(error, 0);
        return mode;
    }

    // Needs records put in place by a pairing or by the test, and changes them: results land in
    // Paires_Grandeurs, Distribution or Distributions according to the mode. The error starts at
    // -1, so success must be written as 0.
    void assign(short expectedError = 0)
    {
        short error = -1;
        Attribuer_Les_Grandeurs_En_Fonction_Quantites(&master.drawing(), master.fabric(1), slave.fabric(1), &records,
                                                      &error);
        EXPECT_EQ(error, expectedError);
    }

    Style_Layer_Slave_Data& record(int i = 0) { return *records.at(i); }

    // A vector of raw pointers frees nothing itself, so each record is deleted here, including one
    // that a test appends by hand.
    ~Pairing()
    {
        for (Style_Layer_Slave_Data* r : records)
            delete r;
    }

    MarkerFixture master;
    MarkerFixture slave;
    CDbPieceObject* masterPiece = nullptr;
    CDbPieceObject* slavePiece = nullptr;
    QVector<Style_Layer_Slave_Data*> records;
};

// A null list and an empty one give the same result, so a table row with {} accepts either.
QVector<QVector<int>> listsOf(Liste_De_Listes_Entiers_Data const* lists)
{
    return lists != nullptr ? QVector<QVector<int>>(*lists) : QVector<QVector<int>>();
}

// (slave size index, number) of every entry of a slot.
std::vector<std::pair<short, short>> entries(CDbChemin2IndicesObjectTable const* slot)
{
    std::vector<std::pair<short, short>> out;
    for (CDbDeuxIndicesObject const& e : *slot)
        out.emplace_back(e.Avant, e.Apres);
    return out;
}

struct ModeRow
{
    char const* name;
    std::vector<Quantities> master;
    Quantities slave;
    short mode;
    QVector<QVector<int>> exact;
    QVector<QVector<int>> multiple;
};

} // namespace

// The rows also fix the priority between modes. In the first, the totals are equal too (3 and 3),
// yet the shared pattern 1, 2 gives mode 1 rather than 2; in the second, 4 against 4 gives mode 2,
// though a total is also a multiple of itself. Next, 4 goes three times into 12. A single layer of
// 5 does not divide 12, but 5 + 7 = 12 is an exact fusion, and against 24 the same sum goes in
// twice, so the set moves to the multiple list.
TEST(StyleLayerSlavePairing, ModeOfTheMasterLayersAgainstTheSlaveQuantities)
{
    std::vector<ModeRow> const rows = {
        {"same pattern of non-zero quantities", {{1, 2, 0}}, {0, 1, 2}, 1, {}, {}},
        {"same total", {{1, 3, 0}}, {2, 2, 0}, 2, {}, {}},
        {"slave total a multiple", {{1, 2, 1}}, {4, 4, 4}, 3, {}, {}},
        {"no single layer and no fusion", {{1, 2, 2}}, {4, 4, 4}, 0, {}, {}},
        {"two layers together give the total", {{1, 2, 2}, {3, 2, 2}}, {4, 4, 4}, 4, {{1, 2}}, {}},
        {"two layers together divide the total", {{1, 2, 2}, {3, 2, 2}}, {8, 8, 8}, 4, {}, {{1, 2}}},
        {"an empty master layer never serves", {{0, 0, 0}}, {1, 0, 0}, 0, {}, {}},
    };
    for (ModeRow const& row : rows) {
        SCOPED_TRACE(row.name);
        Pairing p(row.master, row.slave);
        EXPECT_EQ(p.pair(), row.mode);
        ASSERT_EQ(p.records.size(), 1);
        EXPECT_EQ(p.record().Mode, row.mode);
        EXPECT_EQ(p.record().Style_Slave, 1);
        EXPECT_EQ(p.record().Layer_Slave, 1);
        EXPECT_EQ(p.record().Qtes_Slave, QVector<int>(row.slave.begin(), row.slave.end()));
        if (row.mode == 4) {
            EXPECT_EQ(listsOf(p.record().Solutions_Exactes), row.exact);
            EXPECT_EQ(listsOf(p.record().Solutions_Multiples), row.multiple);
        }
        if (row.mode != 0) {
            EXPECT_EQ(p.record().Style_Master, 1);
        }
    }
}

// These quantities fuse in the mode table, as 5 + 7 = 12. With layer 2 out, only 5 is left, which
// does not divide 12, so the mode is 0 instead of 4.
TEST(StyleLayerSlavePairing, AnIncompleteLayerNeitherServesNorJoinsAFusion)
{
    Pairing p({{1, 2, 2}, {3, 2, 2}}, {4, 4, 4}, {2});
    EXPECT_EQ(p.pair(), 0);
}

// Non-zero sizes are matched by rank, not by number: the master has sizes 1 and 2, the slave 2 and
// 3, which gives (1, 2) and (2, 3), master first.
TEST(StyleLayerSlavePairing, ModeOneGivesTheSizePairsInOrder)
{
    Pairing p({{1, 2, 0}}, {0, 1, 2});
    ASSERT_EQ(p.pair(), 1);
    p.assign();
    ASSERT_NE(p.record().Paires_Grandeurs, nullptr);
    EXPECT_EQ(*p.record().Paires_Grandeurs, (Paires_Grandeurs_Data{{1, 2}, {2, 3}}));
}

// The quantities 2, 2, 0 share the master's total of 4 and would pair in mode 2 if the slave had a
// single style. With two active styles that is refused; 0, 1, 3 still pairs because its non-zero
// part is 1, 3 as in the master.
TEST(StyleLayerSlavePairing, SeveralActiveSlaveStylesAcceptOnlyTheSamePattern)
{
    for (bool samePattern : {true, false}) {
        SCOPED_TRACE(samePattern);
        MarkerFixture master({true});
        short const ms = master.addStyle("M", sizeRows({{1, 3, 0}}));
        // Two master pieces of the style, at the positions of the two slave pieces.
        CDbPieceObject* big = master.addPiece(1, ms, 20.0, 4.0);
        master.addPiece(1, ms, 10.0, 4.0);
        master.place(1, 1, big, 1);
        master.layer(1, 1)->Nb_Pieces_A_Placer = 1;
        MarkerFixture slave({true});
        Quantities const q = samePattern ? Quantities{0, 1, 3} : Quantities{2, 2, 0};
        short const s1 = slave.addStyle("A", sizeRows({q}));
        short const s2 = slave.addStyle("B", sizeRows({q}));
        slave.addPiece(1, s1, 20.0, 4.0);
        slave.addPiece(1, s2, 10.0, 4.0);
        QVector<Style_Layer_Slave_Data*>* records = new QVector<Style_Layer_Slave_Data*>();
        short error = 0;
        short mode = -1;
        DbCommunReference::Jumelage_Des_Styles_A_Placer(&slave.drawing(), master.drawing().Get_Styles(),
                                                        &master.drawing().getTissusTable(), nullptr, 1, records, 1,
                                                        &error, &mode);
        EXPECT_EQ(error, 0);
        EXPECT_EQ(mode, samePattern ? 1 : 0);
        // The first style that does not pair ends the run.
        EXPECT_EQ(records->size(), samePattern ? 2 : 1);
        Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(records, &error);
        EXPECT_EQ(error, 0);
    }
}

TEST(StyleLayerSlavePairing, StylesAreActiveTogetherOnlyOneRightAfterTheOther)
{
    MarkerFixture slave({true});
    short const a = slave.addStyle("A", sizeRows({{1, 0}}));
    short const b = slave.addStyle("B", sizeRows({{0, 0}}));
    short const c = slave.addStyle("C", sizeRows({{0, 2}}));
    slave.addPiece(1, a, 30.0, 4.0);
    slave.addPiece(1, b, 20.0, 4.0);
    slave.addPiece(1, c, 10.0, 4.0);
    short error = -1;
    // A and C both carry quantities, but B between them is all zero, so no two neighbours are
    // active.
    EXPECT_FALSE(Plusieurs_Break_Downs_Actifs_Dans_Layer_Tissus(&slave.drawing(), 1, 1, &error));
    EXPECT_EQ(error, 0);
    // Avoir_Style counts from 0, so this gives B a quantity and makes it active right beside A and
    // C.
    slave.drawing().Avoir_Style(1)->Set_Qte_BreakDown_Grandeur_Layer(0, 0, 0, 1);
    EXPECT_TRUE(Plusieurs_Break_Downs_Actifs_Dans_Layer_Tissus(&slave.drawing(), 1, 1, &error));
    // A style with no list for the fabric.
    slave.drawing().Avoir_Style(0)->Set_Index_Tissu_L_BreakDowns(0, 2);
    Plusieurs_Break_Downs_Actifs_Dans_Layer_Tissus(&slave.drawing(), 1, 1, &error);
    EXPECT_EQ(error, 3047);
}

TEST(StyleLayerSlavePairing, ATestRunWithoutVectorKeepsNoRecord)
{
    Pairing p({{1, 3, 0}}, {2, 2, 0});
    EXPECT_EQ(p.pair(nullptr, false), 2);
    EXPECT_TRUE(p.records.isEmpty());
}

// Two complete layers that both serve: the later one is closer in bounding heights to
// the slave sizes. Keeping both lists would leave the record without its single layer.
TEST(StyleLayerSlavePairing, ACloserLaterLayerReplacesTheStoredOne)
{
    // Both layers have the slave's non-zero pattern, a single 4. Layer 1 has it on the size of
    // height 10, which is 20 away from the slave's 30; layer 2 has it on height 30, at distance 0,
    // and takes over.
    Pairing p({{4, 0, 0}, {0, 0, 4}}, {0, 0, 4});
    ASSERT_EQ(p.pair(), 1);
    EXPECT_TRUE(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 1).isEmpty());
    EXPECT_EQ(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 2), ints({0, 0, 4}));
    short layer = 0;
    // The answer is true only for exactly one filled list, so layer 1 must have been emptied when
    // layer 2 took over.
    EXPECT_TRUE(Document_Master_Mono_Layer_Reference(&p.record(), &layer));
    EXPECT_EQ(layer, 2);
    p.assign();
    EXPECT_EQ(*p.record().Paires_Grandeurs, (Paires_Grandeurs_Data{{3, 3}}));
}

// The same two layers in the opposite order: the stored one already lies at distance 0, so the
// later one, 20 away, changes nothing.
TEST(StyleLayerSlavePairing, AFartherLaterLayerLeavesTheStoredOne)
{
    Pairing p({{0, 0, 4}, {4, 0, 0}}, {0, 0, 4});
    ASSERT_EQ(p.pair(), 1);
    EXPECT_EQ(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 1), ints({0, 0, 4}));
    EXPECT_TRUE(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 2).isEmpty());
}

namespace {

// The master as a marker file describes it: one fabric-file whose only piece-file is
// of style 1, with complete layers except those listed.
std::unique_ptr<CDbTissuFileObjectTable> fileMaster(short layers, std::vector<short> const& incomplete = {})
{
    auto table = std::make_unique<CDbTissuFileObjectTable>();
    auto* file = new CDbTissuFileObject();
    table->push_back(file);
    auto* piece = new CDbPieceFileObject();
    piece->No_Style = 1;
    file->Ajoute_Une_Piece_File(piece);
    file->Nouvelle_Liste_Layers_Tissu(layers);
    for (short l = 1; l <= layers; ++l) {
        bool const complete = std::find(incomplete.begin(), incomplete.end(), l) == incomplete.end();
        // The fabric-file's layers are numbered from 0.
        file->Get_Layer_Tissu(short(l - 1)).Nb_Pieces_Placees = 1;
        file->Get_Layer_Tissu(short(l - 1)).Nb_Pieces_A_Placer = complete ? 1 : 2;
    }
    return table;
}

} // namespace

// Either layer has the slave's total of 4, so the layer that ends up with quantities tells which
// source was believed: layer 1 for the live drawing, layer 2 for the file. The quantities 3, 1, 0
// still come from the live style, as the file table built here carries none.
TEST(StyleLayerSlavePairing, WithAFileTableTheFileDecidesAndMarksTheServingLayer)
{
    // The live master's second layer is incomplete; the file says it is complete and
    // the first is not.
    Pairing p({{1, 3, 0}, {3, 1, 0}}, {2, 2, 0}, {2});
    std::unique_ptr<CDbTissuFileObjectTable> files = fileMaster(2, {1});
    EXPECT_EQ(p.pair(files.get()), 2);
    EXPECT_TRUE(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 1).isEmpty());
    EXPECT_EQ(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 2), ints({3, 1, 0}));
    EXPECT_EQ(files->at(0)->Get_Layer_Tissu(0).Implique, 0);
    EXPECT_EQ(files->at(0)->Get_Layer_Tissu(1).Implique, 1);
}

// Without a file table the same quantities make layer 2 replace layer 1 for its closer heights.
// With one, layer 1 stays although its size is 20 away from the slave's.
TEST(StyleLayerSlavePairing, WithAFileTableTheFirstServingLayerStays)
{
    Pairing p({{4, 0, 0}, {0, 0, 4}}, {0, 0, 4});
    std::unique_ptr<CDbTissuFileObjectTable> files = fileMaster(2);
    EXPECT_EQ(p.pair(files.get()), 1);
    EXPECT_EQ(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 1), ints({4, 0, 0}));
    EXPECT_TRUE(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 2).isEmpty());
}

// Every set of n master layers is a combination: beyond the bound the pairing tries
// none, as when no fusion fits.
TEST(StyleLayerSlavePairing, SeventeenCompleteLayersTryNoFusion)
{
    // Layers of 3 and 4 pieces: none divides 7, the first two together give it.
    std::vector<Quantities> layers(17, Quantities{1, 2, 1});
    // Seventeen layers would make 2^17 - 1 = 131071 combinations. This layer totals 3 and the next
    // 4, so fusing the two would give mode 4 if it were tried; the mode 0 below shows that the
    // search was skipped.
    layers[0] = {1, 1, 1};
    Pairing p(layers, {3, 2, 2});
    std::unique_ptr<CDbTissuFileObjectTable> files = fileMaster(17);
    EXPECT_EQ(p.pair(files.get()), 0);
    EXPECT_EQ(p.record().Solutions_Exactes, nullptr);

    // The search is also called directly, to show that going beyond the bound is no error: it
    // reports 0 and leaves both lists empty.
    Liste_De_Listes_Entiers_Data exact;
    Liste_De_Listes_Entiers_Data multiple;
    short error = -1;
    CDbLayerGrandeursObjectTable* table = p.master.drawing().Avoir_Style(0)->Get_LGL(0);
    Les_Jumelages_Possibles_Par_Fusion_Layers(ints({3, 2, 2}), table, 1, nullptr, files.get(), &exact, &multiple,
                                              &error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(exact.isEmpty());
    EXPECT_TRUE(multiple.isEmpty());
}

TEST(StyleLayerSlaveCombinations, ThreeLayersGiveSevenCombinationsInOrder)
{
    Liste_De_Listes_Entiers_Data out;
    Genere_Les_Combinaisons_Possibles(ints({1, 2, 3}), &out);
    // Each item leads its own group, shorter sets first, and is joined only by later items, so no
    // set comes twice: 1 gives four sets, 2 gives two and 3 gives one. The comparison checks this
    // order too.
    EXPECT_EQ(QVector<QVector<int>>(out), (QVector<QVector<int>>{{1}, {1, 2}, {1, 3}, {1, 2, 3}, {2}, {2, 3}, {3}}));

    // Only complete layers are items; the items after the last one extend it.
    Liste_De_Listes_Entiers_Data some;
    Genere_Les_Combinaisons_Possibles(ints({2, 4}), &some);
    EXPECT_EQ(QVector<QVector<int>>(some), (QVector<QVector<int>>{{2}, {2, 4}, {4}}));

    KivTest::expectThrow<AssertionError>([] { Genere_Les_Combinaisons_Possibles(ints({1}), nullptr); },
                                         "Invalid Operation");
    KivTest::expectThrow<AssertionError>(
        [] {
            Generer_Possibilites_Courantes_A_Partir_Precedantes(Liste_De_Listes_Entiers_Data(), nullptr, ints({1}));
        },
        "Invalid Operation");
}

// Master size 1, of height 20, finds slave heights 10 and 30 equally far and takes size 1. Master
// size 2, of height 30, takes size 3 at distance 0. Master size 3, of height 40, is left with size
// 2 of height 45, because slave sizes already used up no longer count.
TEST(StyleLayerSlaveAssignment, EachMasterSizeTakesTheSlaveSizeOfClosestHeight)
{
    MarkerFixture m({true});
    short const s = m.addStyle("S", sizeRows({{1, 1, 1}}));
    CDbPieceObject* masterPiece = m.addPiece(1, s, 20.0, 4.0);
    CDbPieceObject* slavePiece = m.addPiece(1, s, 10.0, 4.0);
    heights(masterPiece, {20.0, 30.0, 40.0});
    // Slave sizes 1 and 3 lie 10 from master size 1; the smaller index wins.
    heights(slavePiece, {10.0, 45.0, 30.0});

    QVector<int> slave = ints({1, 1, 1});
    Distribution_Grandeurs_Data* d = nullptr;
    double cost = -1.0;
    short error = -1;
    Attribuer_Quantites_Par_Grandeur(masterPiece, ints({1, 1, 1}), slavePiece, slave, 2, &error, &d, &cost);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(entries(d->at(0)), (std::vector<std::pair<short, short>>{{1, 1}}));
    EXPECT_EQ(entries(d->at(1)), (std::vector<std::pair<short, short>>{{3, 1}}));
    EXPECT_EQ(entries(d->at(2)), (std::vector<std::pair<short, short>>{{2, 1}}));
    EXPECT_DOUBLE_EQ(cost, 10.0 + 0.0 + 5.0);
    // The slave list is reduced in place by what is handed out, so a caller who needs the original
    // quantities must keep a copy.
    EXPECT_EQ(slave, ints({0, 0, 0}));
    Detruire_Liste_De_Listes_Deux_Index(&d);
    EXPECT_EQ(d, nullptr);

    // Nothing left to give: the sweep that assigns nothing ends the assignment.
    QVector<int> spent = ints({0, 1, 0});
    // Master size 1 asks for 2, but the slave has a single bundle, of size 2. The slot gets that
    // one entry and the rest of the demand stays unmet.
    Attribuer_Quantites_Par_Grandeur(masterPiece, ints({2, 0, 0}), slavePiece, spent, 3, &error, &d, &cost);
    EXPECT_EQ(entries(d->at(0)), (std::vector<std::pair<short, short>>{{2, 1}}));
    EXPECT_EQ(spent, ints({0, 0, 0}));
    Detruire_Liste_De_Listes_Deux_Index(&d);
}

TEST(StyleLayerSlaveAssignment, EntriesExpandToOnePerBundleNumberedPerSlaveSize)
{
    auto slot = [](std::vector<std::pair<short, short>> const& values) {
        auto* table = new CDbChemin2IndicesObjectTable(0);
        for (auto const& v : values)
            table->append(CDbDeuxIndicesObject{v.first, v.second});
        return table;
    };
    auto* d = new Distribution_Grandeurs_Data{slot({{3, 2}}), slot({{1, 1}, {3, 2}})};
    // Before this call the second number of an entry is a quantity, afterwards it is a bundle's
    // own number. Size 3 has two bundles in the first slot, numbered 1 and 2, so its two in the
    // second slot go on with 3 and 4, while size 1 starts at 1.
    Developper_Et_Numeroter_Distributions({d});
    EXPECT_EQ(entries(d->at(0)), (std::vector<std::pair<short, short>>{{3, 1}, {3, 2}}));
    EXPECT_EQ(entries(d->at(1)), (std::vector<std::pair<short, short>>{{1, 1}, {3, 3}, {3, 4}}));
    Detruire_Liste_De_Listes_Deux_Index(&d);
}

TEST(StyleLayerSlaveAssignment, ModesTwoAndThreeStoreTheExpandedDistribution)
{
    Pairing same({{1, 3, 0}}, {2, 2, 0});
    ASSERT_EQ(same.pair(), 2);
    same.assign();
    ASSERT_NE(same.record().Distribution, nullptr);
    EXPECT_EQ(entries(same.record().Distribution->at(0)), (std::vector<std::pair<short, short>>{{1, 1}}));
    // Master size 2 wants 3. It takes both bundles of slave size 2, which has its own height of
    // 20, then the one left of size 1. That one is number 2, as number 1 went to master size 1.
    EXPECT_EQ(entries(same.record().Distribution->at(1)),
              (std::vector<std::pair<short, short>>{{2, 1}, {2, 2}, {1, 2}}));

    Pairing multiple({{1, 2, 1}}, {4, 4, 4});
    ASSERT_EQ(multiple.pair(), 3);
    multiple.assign();
    ASSERT_NE(multiple.record().Distribution, nullptr);
    EXPECT_EQ(entries(multiple.record().Distribution->at(1)), (std::vector<std::pair<short, short>>{{2, 1}, {2, 2}}));

    // Mode 1 whose patterns no longer match in length goes on as mode 2.
    Pairing shifted({{1, 3, 0}}, {2, 2, 0});
    shifted.pair();
    // Mode 1 is forced over the 2 that the pairing found. Both sides have two non-zero sizes, so
    // they can still be matched by rank and the mode stays, though the quantities differ.
    shifted.record().Mode = 1;
    shifted.assign();
    EXPECT_EQ(shifted.record().Mode, 1);
    // The slave now has one non-zero size against the master's two, so ranks no longer match. Its
    // total is still 4, the same as the master's.
    shifted.record().Qtes_Slave = ints({4, 0, 0});
    shifted.record().Mode = 1;
    delete shifted.record().Paires_Grandeurs;
    // The first assignment stored this list. The pointer is cleared after the delete so that the
    // record's destructor does not free it again.
    shifted.record().Paires_Grandeurs = nullptr;
    shifted.assign();
    EXPECT_EQ(shifted.record().Mode, 2);
    EXPECT_NE(shifted.record().Distribution, nullptr);
}

// The exact set {1, 2} spreads the slave's 12 over layers of 5 and 7. Layer 1 uses number 1 of
// slave size 1, so the three bundles that size 1 of layer 2 asks for are numbers 2, 3 and 4.
TEST(StyleLayerSlaveAssignment, TheFusionKeepsTheBestSolutionPerMasterLayer)
{
    Pairing p({{1, 2, 2}, {3, 2, 2}}, {4, 4, 4});
    ASSERT_EQ(p.pair(), 4);
    p.assign();
    ASSERT_NE(p.record().Distributions, nullptr);
    ASSERT_EQ(p.record().Distributions->size(), 2);
    EXPECT_NE(p.record().Distributions->at(0), nullptr);
    EXPECT_NE(p.record().Distributions->at(1), nullptr);
    EXPECT_EQ(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 1), ints({1, 2, 2}));
    EXPECT_EQ(Get_Liste_Grandeurs_Qtes_Master(&p.record(), 2), ints({3, 2, 2}));
    // The numbers run on from the first master layer into the second.
    EXPECT_EQ(entries(p.record().Distributions->at(1)->at(0)),
              (std::vector<std::pair<short, short>>{{1, 2}, {1, 3}, {1, 4}}));
}

// Both layers carry the same quantities, so the only exact solution, layer 1, and the only
// multiple one, layer 2, cost the same. Raising each slave height by 5 keeps that cost above 0.
// Neither is then preferred, and both master layers get a null distribution.
TEST(StyleLayerSlaveAssignment, EqualNonZeroBestCostsChooseNoFusion)
{
    Pairing p({{1, 1, 0}, {1, 1, 0}}, {1, 1, 0});
    heights(p.slavePiece, {15.0, 25.0, 35.0});
    Style_Layer_Slave_Data& r = *Nouveau_Style_Layer(2);
    p.records.append(&r);
    r.Mode = 4;
    r.Style_Master = 1;
    r.Style_Slave = 1;
    r.Qtes_Slave = ints({1, 1, 0});
    r.Solutions_Exactes = new Liste_De_Listes_Entiers_Data(0);
    r.Solutions_Exactes->append(ints({1}));
    r.Solutions_Multiples = new Liste_De_Listes_Entiers_Data(0);
    r.Solutions_Multiples->append(ints({2}));
    short error = -1;
    Choisir_Mode_De_Fusion_De_Layers_Master(&p.master.drawing(), p.master.fabric(1), p.masterPiece, p.slavePiece, &r,
                                            &error);
    EXPECT_EQ(error, 0);
    ASSERT_NE(r.Distributions, nullptr);
    EXPECT_EQ(*r.Distributions, (Distributions_Layers_Data{nullptr, nullptr}));

    // A fabric of another drawing.
    MarkerFixture other({true});
    // The fabric has to belong to the drawing passed with it; this one does not, which gives 3013.
    Choisir_Mode_De_Fusion_De_Layers_Master(&p.master.drawing(), other.fabric(1), p.masterPiece, p.slavePiece, &r,
                                            &error);
    EXPECT_EQ(error, 3013);
}

// An empty list is no error: the index is 0 and the cost 1e20, far above any sum of the heights
// used here, so a real solution would win the comparison.
TEST(StyleLayerSlaveAssignment, AnEmptySolutionListHasNoBest)
{
    Pairing p({{1, 1, 0}}, {1, 1, 0});
    Liste_De_Listes_Entiers_Data none;
    short index = -1;
    double cost = 0.0;
    short error = -1;
    Meilleur_Solution_Dans_Liste(&none, p.master.drawing().Avoir_Style(0)->Get_LGL(0), p.masterPiece, p.slavePiece,
                                 ints({1, 1, 0}), &error, &index, &cost);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(cost, 1e20);
}

// The error is reset to 0 between calls so that an earlier -8020 cannot pass for a new one. The
// two getters have no error argument and answer a null record with an empty list.
TEST(StyleLayerSlaveRecord, AccessorsOfAMissingRecordOrListsReport8020)
{
    short error = 0;
    short layer = -1;
    Set_Liste_Grandeurs_Qtes_Slave(nullptr, ints({1}), &error);
    EXPECT_EQ(error, -8020);
    error = 0;
    Set_Liste_Grandeurs_Qtes_Master(nullptr, ints({1}), 1, &error);
    EXPECT_EQ(error, -8020);
    error = 0;
    Layer_Master_Actif_Dans_Style_Layer(nullptr, &error, &layer);
    EXPECT_EQ(error, -8020);
    EXPECT_TRUE(Get_Liste_Grandeurs_Qtes_Slave(nullptr).isEmpty());
    EXPECT_TRUE(Get_Liste_Grandeurs_Qtes_Master(nullptr, 1).isEmpty());

    Style_Layer_Slave_Data bare;
    error = 0;
    Set_Liste_Grandeurs_Qtes_Master(&bare, ints({1}), 1, &error);
    EXPECT_EQ(error, -8020);
    error = 0;
    Layer_Master_Actif_Dans_Style_Layer(&bare, &error, &layer);
    EXPECT_EQ(error, -8020);
}

TEST(StyleLayerSlaveRecord, MasterLayersRunFromOne)
{
    std::unique_ptr<Style_Layer_Slave_Data> r(Nouveau_Style_Layer(3));
    EXPECT_EQ(r->Mode, 0);
    EXPECT_EQ(r->Layers_Master->size(), 3);
    short error = -1;
    short layer = -1;
    Layer_Master_Actif_Dans_Style_Layer(r.get(), &error, &layer);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(layer, 0);
    EXPECT_FALSE(Document_Master_Mono_Layer_Reference(r.get(), &layer));
    // The layer written along with a false answer is not one to use: it is 3 here with no list
    // filled, and 0 below with two filled.
    EXPECT_EQ(layer, 3);

    Set_Liste_Grandeurs_Qtes_Master(r.get(), ints({1, 2}), 2, &error);
    Layer_Master_Actif_Dans_Style_Layer(r.get(), &error, &layer);
    EXPECT_EQ(layer, 2);
    EXPECT_TRUE(Document_Master_Mono_Layer_Reference(r.get(), &layer));
    EXPECT_EQ(layer, 2);
    Set_Liste_Grandeurs_Qtes_Master(r.get(), ints({1}), 3, &error);
    EXPECT_FALSE(Document_Master_Mono_Layer_Reference(r.get(), &layer));
    EXPECT_EQ(layer, 0);

    KivTest::expectThrow<FatalError>([&] { Get_Liste_Grandeurs_Qtes_Master(r.get(), 0); }, "Invalid index.");
    // Layer 4 is one past the three in the record. Writing there throws std::out_of_range, while
    // reading layer 0 raises FatalError, so callers cannot catch both alike.
    EXPECT_THROW(Set_Liste_Grandeurs_Qtes_Master(r.get(), ints({1}), 4, &error), std::out_of_range);
}

TEST(StyleLayerSlaveRecord, QuantityListHelpers)
{
    EXPECT_TRUE(Liste_Entiers_Sont_Tous_A_Zero(QVector<int>()));
    EXPECT_TRUE(Liste_Entiers_Sont_Tous_A_Zero(ints({0, 0})));
    EXPECT_FALSE(Liste_Entiers_Sont_Tous_A_Zero(ints({0, 1})));
    // The last argument changes what counts as balanced. With 2 a non-zero third list breaks the
    // balance, with 3 it is accepted, and with 1 the answer is false even for lists that balance
    // with 2.
    EXPECT_TRUE(Listes_Quantites_Equilibrees(ints({1, 2}), ints({1, 2}), ints({0, 0}), 2));
    EXPECT_FALSE(Listes_Quantites_Equilibrees(ints({1, 2}), ints({1, 2}), ints({0, 1}), 2));
    EXPECT_TRUE(Listes_Quantites_Equilibrees(ints({1, 2}), ints({1, 2}), ints({0, 1}), 3));
    EXPECT_FALSE(Listes_Quantites_Equilibrees(ints({1, 2}), ints({1, 2}), ints({0, 0}), 1));
    QVector<int> out = ints({9});
    Retourne_Index_Grand_Definis(ints({0, 3, 0, 1}), out);
    // Positions are counted from 1 and appended, so the 9 already in the list stays in front.
    EXPECT_EQ(out, ints({9, 2, 4}));
}

// Run under the leak checker: the record frees every list it points to, and the list
// destruction every record, leaving the caller's pointer as it was.
TEST(StyleLayerSlaveRecord, DestructionFreesEverything)
{
    auto* records = new QVector<Style_Layer_Slave_Data*>();
    Style_Layer_Slave_Data* r = Nouveau_Style_Layer(2);
    r->Qtes_Slave = ints({1, 2});
    r->Solutions_Exactes = new Liste_De_Listes_Entiers_Data(1);
    r->Solutions_Multiples = new Liste_De_Listes_Entiers_Data(2);
    r->Paires_Grandeurs = new Paires_Grandeurs_Data{{1, 1}};
    // Null slots beside filled ones, here and one level deeper below, check that destruction copes
    // with sizes and layers that got nothing.
    r->Distribution = new Distribution_Grandeurs_Data{new CDbChemin2IndicesObjectTable(2), nullptr};
    r->Distributions = new Distributions_Layers_Data{
        nullptr, new Distribution_Grandeurs_Data{new CDbChemin2IndicesObjectTable(1)}};
    r->Blocs = new CDbBlocksGrandeursObjectTable();
    records->append(r);
    records->append(Nouveau_Style_Layer(0));
    QVector<Style_Layer_Slave_Data*>* const kept = records;
    short error = -1;
    Style_Layer_Slave_Data::Detruire_Liste_De_Style_Layer_Slave(records, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(records, kept);
}
