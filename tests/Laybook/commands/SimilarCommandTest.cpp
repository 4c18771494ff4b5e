// The similar marker: pairing pieces by nearest shape (which side is taken in turn,
// the half-ratio rule, ties), undoing a pair, swatch line copies, slave quantities from
// the master's breakdown through the merged sizes, piece quantities from a breakdown,
// and whole builds from pattern files handed to the application.

#include "Laybook/commands/SimilarCommand.h"

#include "KivCore/app/KivApplication.h"
#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/base/IndexTypes.h"
#include "Laybook/commands/SimilarCommand_p.h"
#include "Laybook/marker/fabrics/LayerObject.h"
#include "Laybook/marker/fabrics/NewTissusObject.h"
#include "Laybook/marker/objects/LineObject.h"
#include "Laybook/marker/styles/NewStyleObject.h"
#include "Laybook/update/Fusion_Styles_Data.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/PatternFileFixture.h"
#include "tests/support/Throws.h"

#include <QMessageBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::SizeRow;

namespace {

// Each vector holds the garments of one size, one count per layer: twoSizes({3, 0}, {0, 2}) orders
// three garments of size 1 on the first layer and two of size 2 on the second. A vector therefore
// needs as many counts as the marker has layers.
std::vector<SizeRow> twoSizes(std::vector<short> const& first, std::vector<short> const& second)
{
    return {{1, "1", first}, {2, "2", second}};
}

// Two one-fabric markers of one style each, pieces added by the test.
struct TwoMarkers
{
    // The master orders 2 and 1 garments and the slave none; the pairing tests look only at the
    // shapes of the pieces the test adds afterwards.
    TwoMarkers()
    {
        master.addStyle("M", twoSizes({2}, {1}));
        slave.addStyle("S", twoSizes({0}, {0}));
    }
    short pair(QVector<Deux_Pieces>* pairs)
    {
        // Starts at -1, so that the 0 the tests expect can only have been written by the call
        // itself.
        short code = -1;
        Apparier_Pieces_Par_Forme(&master.drawing(), master.fabric(1), &slave.drawing(), slave.fabric(1), pairs, &code);
        return code;
    }
    MarkerFixture master;
    MarkerFixture slave;
};

} // namespace

// With Qt, a class that lacks its own Q_OBJECT macro still compiles here, because it inherits
// staticMetaObject and would answer its base's name. Comparing the full name, namespace included,
// tells the two cases apart.
TEST(SimilarCommand, ItsOwnMetaObjectNamesTheClass)
{
    EXPECT_STREQ(SimilarCommand::staticMetaObject.className(), "KivSystem::SimilarCommand");
}

TEST(SimilarNearestShape, IdenticalOutlinesGiveZeroAndTheLaterOfEqualPiecesWins)
{
    TwoMarkers m;
    CDbPieceObject* piece = m.master.addPiece(1, 1, 10.0, 4.0);
    CDbPieceObject* near1 = m.slave.addPiece(1, 1, 10.0, 4.0);
    CDbPieceObject* other = m.slave.addPiece(1, 1, 30.0, 30.0);
    CDbPieceObject* near2 = m.slave.addPiece(1, 1, 10.0, 4.0);
    // The order in the fabric, not the order of the addPiece calls: the 30 x 30 piece (area 900)
    // comes before both 10 x 4 pieces (area 40), although it was added between them. The tie below
    // is judged by this order.
    std::vector<CDbPieceObject*> const order = LaybookTest::fabricPieces(m.slave.fabric(1));
    ASSERT_EQ(order.size(), 3u);
    ASSERT_EQ(order[0], other);
    CDbPieceObject* nearest = nullptr;
    // Preset to a value no distance takes, so the 0.0 expected below must come from the comparison
    // and not from an untouched variable.
    double coefficient = -1.0;
    short code = -1;
    La_Piece_De_Forme_Le_Plus_Proche(&m.master.drawing(), piece, &m.slave.drawing(), m.slave.fabric(1), &code, &nearest,
                                     &coefficient);
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(coefficient, 0.0);
    // Pieces of equal area keep their insertion order; the later one wins the tie.
    EXPECT_EQ(nearest, order[2]);
    EXPECT_TRUE(nearest == near1 || nearest == near2);

    // A wider piece is farther; a fabric without pieces has no nearest piece.
    CDbPieceObject* wide = m.master.addPiece(1, 1, 14.0, 4.0);
    // The slave's pieces are unchanged, so 14 x 4 has no identical partner: the coefficient must
    // rise above zero, while the 30 x 30 square still stays farther away than a 10 x 4.
    La_Piece_De_Forme_Le_Plus_Proche(&m.master.drawing(), wide, &m.slave.drawing(), m.slave.fabric(1), &code, &nearest,
                                     &coefficient);
    EXPECT_GT(coefficient, 0.0);
    EXPECT_NE(nearest, other);
    MarkerFixture empty;
    empty.addStyle("E", twoSizes({0}, {0}));
    // nearest still holds the answer of an earlier call when this one begins, so the null below
    // shows that the function resets it. The 1e20 that comes back is the distance with nothing
    // compared, not an error: the code stays 0, and a caller has to test the piece.
    La_Piece_De_Forme_Le_Plus_Proche(&m.master.drawing(), piece, &empty.drawing(), empty.fabric(1), &code, &nearest,
                                     &coefficient);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nearest, nullptr);
    EXPECT_DOUBLE_EQ(coefficient, 1e20);
}

TEST(SimilarPairing, TheSideWithMorePiecesIsSearchedAndPairsHoldTheSlaveFirst)
{
    // As many pieces on both sides: the master pieces are taken in turn.
    {
        // Two against two. Areas 400 and 40 put the squares first in both fabrics, so pairs[0] is
        // the square pair although the 10 x 4 pieces were added first.
        TwoMarkers m;
        CDbPieceObject* mA = m.master.addPiece(1, 1, 10.0, 4.0);
        CDbPieceObject* mB = m.master.addPiece(1, 1, 20.0, 20.0);
        CDbPieceObject* sA = m.slave.addPiece(1, 1, 10.0, 4.0);
        CDbPieceObject* sB = m.slave.addPiece(1, 1, 20.0, 20.0);
        QVector<Deux_Pieces> pairs;
        ASSERT_EQ(m.pair(&pairs), 0);
        ASSERT_EQ(pairs.size(), 2);
        // The chain runs by decreasing area: B first.
        EXPECT_EQ(pairs[0].Premiere, sB);
        EXPECT_EQ(pairs[0].Seconde, mB);
        EXPECT_EQ(pairs[1].Premiere, sA);
        EXPECT_EQ(pairs[1].Seconde, mA);
        EXPECT_DOUBLE_EQ(pairs[1].Coefficient, 0.0);
    }
    // More master pieces: the slave pieces are taken in turn, one pair each.
    {
        // Two master pieces against one slave piece. Had the master side been taken in turn there
        // would be two entries, one per master piece; the single entry shows the loop ran over the
        // slave. The slave piece still stands in Premiere, so readers of the pairs need not know
        // which side was searched.
        TwoMarkers m;
        CDbPieceObject* mA = m.master.addPiece(1, 1, 10.0, 4.0);
        m.master.addPiece(1, 1, 20.0, 20.0);
        CDbPieceObject* sA = m.slave.addPiece(1, 1, 10.0, 4.0);
        QVector<Deux_Pieces> pairs;
        ASSERT_EQ(m.pair(&pairs), 0);
        ASSERT_EQ(pairs.size(), 1);
        EXPECT_EQ(pairs[0].Premiere, sA);
        EXPECT_EQ(pairs[0].Seconde, mA);
    }
    // An empty slave fabric has fewer pieces: its none are taken in turn, no pair.
    {
        // None against one: the loop over the slave pieces has nothing to do, and the master piece
        // is not listed even as a piece without partner. The code is still 0.
        TwoMarkers m;
        m.master.addPiece(1, 1, 10.0, 4.0);
        QVector<Deux_Pieces> pairs;
        ASSERT_EQ(m.pair(&pairs), 0);
        EXPECT_TRUE(pairs.isEmpty());
    }
}

TEST(SimilarPairing, AMuchNearerLaterPieceTakesThePartnerAndTheEarlierIsLeftAlone)
{
    // Both master pieces are nearest to the slave's 10 x 4; the slave's square is far
    // from both. The 11 x 4 comes first in the chain, the exact 10 x 4 takes it over.
    TwoMarkers m;
    CDbPieceObject* mExact = m.master.addPiece(1, 1, 10.0, 4.0);
    // Area 44 against 40 puts this piece ahead of the exact one, so it claims the slave's 10 x 4
    // first, at a distance above zero. The exact piece then arrives with distance 0, which is
    // under half of any positive distance, and takes the partner over.
    CDbPieceObject* mWide = m.master.addPiece(1, 1, 11.0, 4.0);
    CDbPieceObject* sA = m.slave.addPiece(1, 1, 10.0, 4.0);
    // Needed for the count, not as a partner: with a single slave piece the slave side would be
    // the smaller one and would be taken in turn, giving one pair and no contest between the two
    // master pieces.
    m.slave.addPiece(1, 1, 40.0, 40.0);
    QVector<Deux_Pieces> pairs;
    ASSERT_EQ(m.pair(&pairs), 0);
    ASSERT_EQ(pairs.size(), 2);
    // The piece that lost its partner keeps its entry, with a null on the slave side, and is not
    // given its second nearest piece, the 40 x 40 square.
    EXPECT_EQ(pairs[0].Premiere, nullptr);
    EXPECT_EQ(pairs[0].Seconde, mWide);
    EXPECT_DOUBLE_EQ(pairs[0].Coefficient, 0.0);
    EXPECT_EQ(pairs[1].Premiere, sA);
    EXPECT_EQ(pairs[1].Seconde, mExact);
}

TEST(SimilarPairing, TheHalfRatioRuleDecidesWhoKeepsAPartner)
{
    // x1 is entered with distance first, then x2 with distance second, both claiming y. The
    // newcomer wins only when second / first is strictly below 0.5: 4.9 / 10 = 0.49 takes y, 5 /
    // 10 = 0.5 does not. Two zeros count as ratio 1, so the first keeps y, while 0 / 3 = 0 takes
    // it.
    struct Row
    {
        char const* name;
        double first;
        double second;
        bool secondTakes;
    };
    std::vector<Row> const rows = {
        {"less than half", 10.0, 4.9, true},
        {"exactly half", 10.0, 5.0, false},
        {"nearer but not by half", 10.0, 6.0, false},
        {"farther", 4.0, 10.0, false},
        {"both identical (0 and 0 count as ratio 1)", 0.0, 0.0, false},
        {"identical against any distance", 3.0, 0.0, true},
        {"equal distances", 1e20, 1e20, false},
    };
    MarkerFixture m;
    m.addStyle("S", twoSizes({1}, {1}));
    CDbPieceObject* x1 = m.addPiece(1, 1, 10.0, 4.0);
    CDbPieceObject* x2 = m.addPiece(1, 1, 12.0, 4.0);
    CDbPieceObject* y = m.addPiece(1, 1, 14.0, 4.0);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        QVector<Deux_Pieces> pairs;
        // With false as third argument the piece being entered lands in Seconde and its partner y
        // in Premiere, the arrangement of a search that takes the master pieces in turn. The list
        // is empty here, so x1 gets y whatever its distance.
        Inscrire_Paire_Au_Plus_Proche(&pairs, x1, false, y, row.first);
        Inscrire_Paire_Au_Plus_Proche(&pairs, x2, false, y, row.second);
        // The loser is listed too, so the number of entries follows the pieces entered and not the
        // matches made.
        ASSERT_EQ(pairs.size(), 2);
        EXPECT_EQ(pairs[0].Seconde, x1);
        EXPECT_EQ(pairs[1].Seconde, x2);
        EXPECT_EQ(pairs[0].Premiere, row.secondTakes ? nullptr : y);
        EXPECT_EQ(pairs[1].Premiere, row.secondTakes ? y : nullptr);
        // The side without partner gets coefficient 0.0, the same value as a perfect match. A
        // reader of the pairs must therefore look for the null Premiere before trusting a small
        // coefficient.
        EXPECT_DOUBLE_EQ(pairs[0].Coefficient, row.secondTakes ? 0.0 : row.first);
        EXPECT_DOUBLE_EQ(pairs[1].Coefficient, row.secondTakes ? row.second : 0.0);
    }
}

TEST(SimilarPairing, UndoingAnAssociationClearsOneSideAndTheCoefficient)
{
    MarkerFixture m;
    m.addStyle("S", twoSizes({1}, {1}));
    CDbPieceObject* a = m.addPiece(1, 1, 10.0, 4.0);
    CDbPieceObject* b = m.addPiece(1, 1, 12.0, 4.0);
    // Serves only as an address to recognise in Gabarit; nothing in this test reads through the
    // cast pointer.
    auto* outline = reinterpret_cast<Gabarit_Objet*>(a->Premier_Gabarit);
    // The first entry has a different piece on each side and an outline; the second has the same
    // piece on both sides, to show which side is cleared first.
    QVector<Deux_Pieces> pairs{Deux_Pieces{a, b, outline, 2.0}, Deux_Pieces{a, a, nullptr, 3.0}};
    // The last argument is the position of the pair counted from 1, so this addresses pairs[0].
    // The piece is found on its second side and only that side and the coefficient (2.0 to 0.0)
    // change; the outline and the other piece stay.
    Defaire_Association_Existante(nullptr, b, &pairs, 1);
    EXPECT_EQ(pairs[0].Premiere, a);
    EXPECT_EQ(pairs[0].Seconde, nullptr);
    EXPECT_EQ(pairs[0].Gabarit, outline);
    EXPECT_DOUBLE_EQ(pairs[0].Coefficient, 0.0);
    // The second side goes first when the piece stands on both.
    Defaire_Association_Existante(nullptr, a, &pairs, 2);
    EXPECT_EQ(pairs[1].Premiere, a);
    EXPECT_EQ(pairs[1].Seconde, nullptr);
    // With an outline only the outline goes.
    Defaire_Association_Existante(outline, a, &pairs, 1);
    EXPECT_EQ(pairs[0].Gabarit, nullptr);
    EXPECT_EQ(pairs[0].Premiere, a);
    // As positions count from 1, a zero is refused with an exception instead of reaching in front
    // of the list.
    KivTest::expectThrow<FatalError>([&] { Defaire_Association_Existante(nullptr, a, &pairs, 0); }, "Invalid index.");
}

TEST(SimilarSwatchLines, CopiesAreNewUnselectedLinesWithoutTextInPositionOrder)
{
    CDbLineTableObject source;
    for (double position : {5.0, 1.0, 5.0}) {
        auto* line = new CDbLineObject(false, position);
        // The size is read before the insertion, which makes the colours 50, 11 and 52. The two
        // lines at position 5 thus differ, and the comparison further down can tell whether their
        // copies kept the same order.
        line->Label_Couleur = static_cast<short>(position * 10 + source.Lignes.size());
        line->Texte = QStringLiteral("kept?");
        // Text and selection are set on every source line so that their absence on the copies
        // means something; a new line that never had them would prove nothing.
        line->Set_Selection(true);
        source.Inserer(line);
    }
    auto* target = new CDbLineTableObject();
    // Old content of another direction. Only three lines are expected after the copy, so this one
    // must be gone: the call replaces what the table held and does not append to it.
    target->Inserer(new CDbLineObject(true, 99.0));
    // Takes the address of the pointer, so the table may be another object afterwards. The test
    // reads and deletes only what target points to after the call.
    Copier_Liste_Lignes_Swatch(source, &target);
    ASSERT_NE(target, nullptr);
    std::vector<CDbLineObject*> const copies(target->Lignes.begin(), target->Lignes.end());
    std::vector<CDbLineObject*> const originals(source.Lignes.begin(), source.Lignes.end());
    ASSERT_EQ(copies.size(), 3u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        EXPECT_NE(copies[i], originals[i]);
        EXPECT_DOUBLE_EQ(copies[i]->Position, originals[i]->Position);
        EXPECT_EQ(copies[i]->Label_Couleur, originals[i]->Label_Couleur);
        EXPECT_FALSE(copies[i]->Horizontale);
        EXPECT_FALSE(copies[i]->Get_Selection());
        EXPECT_TRUE(copies[i]->Texte.isEmpty());
    }
    delete target;
    // The refused case is a null address of the pointer, which leaves no place to put the copies.
    KivTest::expectThrow<AssertionError>([&] { Copier_Liste_Lignes_Swatch(source, nullptr); }, "Invalid Operation");
}

namespace {

// Fusion lists of one master style: per list and layer, the merged pairs.
std::unique_ptr<Liste_Data_Fusion_Styles_Data>
fusionOf(bool perFabric, std::vector<std::vector<std::vector<Deux_Grandeurs>>> const& lists)
{
    // In a pair such as {1, 0, 10, 1} the first number is the master's size number, the third the
    // slave's size number and the fourth the slave style, counted from 1.
    auto fusion = std::make_unique<Liste_Data_Fusion_Styles_Data>(1);
    // The layer count comes from the first list, so there must be at least one list, and no other
    // list may have more layers than the first. The setters below count lists and layers from 1,
    // the vectors from 0, hence the - 1.
    auto* entry = new L_BreakDowns_Tissu_Data(short(lists.size()), short(lists.front().size()));
    entry->Par_Tissu = perFabric;
    for (short b = 1; b <= short(lists.size()); ++b) {
        for (short k = 1; k <= short(lists[b - 1].size()); ++k) {
            Liste_Fusion_2_Grandeurs_Data pairs;
            pairs.assign(lists[b - 1][k - 1].begin(), lists[b - 1][k - 1].end());
            entry->Set_Liste_Fusion_Grandeurs_Du_Layer(b, k, pairs);
        }
    }
    fusion->Set_Liste_Break_Downs_Du_Style(1, entry);
    return fusion;
}

short slaveQuantity(MarkerFixture& m, short list, short size, short layer = 0)
{
    // List, size and layer are positions from 0 here, and size is not the size number: in a
    // breakdown of sizes 10 and 20, position 1 is size 20. The piece quantities elsewhere in these
    // tests go by size number and by layers counted from 1.
    return m.drawing().Avoir_Style(0)->Get_Qte_BreakDown_Grandeur_Layer(list, size, layer);
}

} // namespace

TEST(SimilarQuantities, MergedMasterSizesAddUpOnTheirSlaveSize)
{
    MarkerFixture master;
    master.addStyle("M", {{1, "S", {2}}, {2, "M", {3}}, {3, "L", {5}}});
    MarkerFixture slave;
    // Size 10 starts with one garment, which shows that the merged quantities are added to what
    // the slave already orders: 1 + 2 + 3 = 6, where an overwrite would end at 5 or 3.
    slave.addStyle("N", {{10, "One", {1}}, {20, "Two", {0}}});
    // Master sizes 1 and 2 make slave size 10; size 3 makes 20.
    auto fusion = fusionOf(false, {{{{1, 0, 10, 1}, {2, 0, 10, 1}, {3, 0, 20, 1}}}});
    short code = -1;
    Ajuste_Quantites_Grandeurs_Slave(&master.drawing(), &slave.drawing(), fusion.get(), &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(slaveQuantity(slave, 0, 0), 1 + 2 + 3);
    EXPECT_EQ(slaveQuantity(slave, 0, 1), 5);

    // A pair naming another slave style adds nothing here.
    MarkerFixture other;
    other.addStyle("N", {{10, "One", {0}}});
    // Size 10 exists in this slave, but the pair names style 2 and the slave has only style 1. The
    // pair is passed over without an error and the quantity stays 0.
    auto elsewhere = fusionOf(false, {{{{1, 0, 10, 2}}}});
    Ajuste_Quantites_Grandeurs_Slave(&master.drawing(), &other.drawing(), elsewhere.get(), &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(slaveQuantity(other, 0, 0), 0);
}

TEST(SimilarQuantities, AMergedMasterSizeMissingFromTheMasterListStopsWith8015)
{
    MarkerFixture master;
    master.addStyle("M", {{1, "S", {2}}});
    MarkerFixture slave;
    slave.addStyle("N", {{10, "One", {0}}});
    // Size 7 is looked up by its number in the master's breakdown, which has only size 1. The
    // slave's size 10 exists, so the code can only come from the master side.
    auto fusion = fusionOf(false, {{{{7, 0, 10, 1}}}});
    short code = -1;
    Ajuste_Quantites_Grandeurs_Slave(&master.drawing(), &slave.drawing(), fusion.get(), &code);
    EXPECT_EQ(code, 8015);
    // An empty table of merged sizes changes nothing.
    Liste_Data_Fusion_Styles_Data none(0);
    Ajuste_Quantites_Grandeurs_Slave(&master.drawing(), &slave.drawing(), &none, &code);
    EXPECT_EQ(code, 0);
}

TEST(SimilarQuantities, AStyleNotPerFabricEndsWithTheSameQuantitiesInEveryList)
{
    MarkerFixture master({true}, 2);
    master.addStyle("M", {{1, "S", {4}}}, {1, 2});
    MarkerFixture slave({true}, 2);
    slave.addStyle("N", {{10, "One", {0}}}, {1, 2});
    // One merged list for a style that orders on two fabrics. Both slave lists must end at 4: an 8
    // would mean that the master's two lists had been added together, a 0 that the second slave
    // list had been left out.
    auto fusion = fusionOf(false, {{{{1, 0, 10, 1}}}});
    short code = -1;
    Ajuste_Quantites_Grandeurs_Slave(&master.drawing(), &slave.drawing(), fusion.get(), &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(slaveQuantity(slave, 0, 0), 4);
    EXPECT_EQ(slaveQuantity(slave, 1, 0), 4);
}

TEST(SimilarQuantities, PerFabricListsOnlyFeedTheSlaveListOfTheSameFabricName)
{
    MarkerFixture master({true}, 2);
    master.fabric(1)->setTissusName(QStringLiteral("Cotton"));
    master.fabric(2)->setTissusName(QStringLiteral("Lining"));
    master.addStyle("M", {{1, "S", {4}}}, {1, 2});
    // Second list, first size, first layer: the lining now orders 7 while the cotton keeps 4. With
    // equal numbers a mix-up of the lists would go unseen.
    master.drawing().Avoir_Style(0)->Set_Qte_BreakDown_Grandeur_Layer(1, 0, 0, 7);
    MarkerFixture slave({true}, 2);
    // The two fabrics stand in the opposite order to the master's. Matching by position would give
    // 4 and 7, adding both lists 11 and 11; only matching by name gives 7 and 4.
    slave.fabric(1)->setTissusName(QStringLiteral("Lining"));
    slave.fabric(2)->setTissusName(QStringLiteral("Cotton"));
    slave.addStyle("N", {{10, "One", {0}}}, {1, 2});
    auto fusion = fusionOf(true, {{{{1, 0, 10, 1}}}, {{{1, 0, 10, 1}}}});
    short code = -1;
    Ajuste_Quantites_Grandeurs_Slave(&master.drawing(), &slave.drawing(), fusion.get(), &code);
    ASSERT_EQ(code, 0);
    // Slave list 1 is the lining's, list 2 the cotton's.
    EXPECT_EQ(slaveQuantity(slave, 0, 0), 7);
    EXPECT_EQ(slaveQuantity(slave, 1, 0), 4);
}

TEST(SimilarQuantities, PieceQuantitiesFollowTheBreakdownAndASizeWithoutGarmentsKeepsItsOwn)
{
    MarkerFixture m({true, true});
    m.addStyle("S", twoSizes({3, 0}, {0, 2}));
    LaybookTest::PieceOptions paired;
    // A piece with both hands, two of each per garment. Three garments of size 1 on layer 1 give 3
    // x 2 = 6 for each hand, and two of size 2 on layer 2 give 2 x 2 = 4.
    paired.single = false;
    paired.perGarment = 2;
    CDbPieceObject* piece = m.addPiece(1, 1, 10.0, 4.0, paired);
    for (short size : {1, 2}) {
        for (short layer : {1, 2}) {
            // 9 is a marker value that neither product can yield, so a 9 afterwards means the
            // quantity was not written. That is the rule for a size with no garments on a layer:
            // the old quantity stays and is not set to zero.
            piece->Set_Qte_Piece_Grandeur_Layer(size, true, layer, 9);
            piece->Set_Qte_Piece_Grandeur_Layer(size, false, layer, 9);
        }
    }
    short code = -1;
    Mettre_Grandeurs_Droite_Gauche(&m.drawing(), &code);
    ASSERT_EQ(code, 0);
    for (bool hand : {true, false}) {
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, hand, 1), 6);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(1, hand, 2), 9);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(2, hand, 1), 9);
        EXPECT_EQ(piece->Get_Qte_Piece_Grandeur_Layer(2, hand, 2), 4);
    }
    // A piece of a fabric its style has no list for.
    MarkerFixture two({true}, 2);
    // The last argument restricts the style to fabric 1, while the piece goes on fabric 2. The
    // breakdown list for the piece's fabric cannot be found, and the call reports this by its
    // code.
    two.addStyle("S", twoSizes({1}, {1}), {1});
    two.addPiece(2, 1, 10.0, 4.0);
    Mettre_Grandeurs_Droite_Gauche(&two.drawing(), &code);
    EXPECT_EQ(code, 3047);
}

namespace {

// A master of two fabrics, "Cotton" holding a placed 10 x 5 piece and "cotton", and
// the descriptions of a slave whose one style is read from a pattern file of one
// 10 x 5 "Cotton" piece: sizes 1 to 3 of the file's nest, "Cotton" as only fabric.
class SimilarBuild : public ::testing::Test
{
protected:
    explicit SimilarBuild(short slaveLayers = 1) : master({true}, 2)
    {
        // A persistent setting, not a member: the destructor removes it again so that it does not
        // carry over into other tests.
        QSettings().setValue(QStringLiteral("compat/locale"), 2);
        // Answers every modal dialog with Ok so that no test waits for a user, and keeps the text
        // for the test to inspect. The lambda holds this, so it must be taken out before the
        // fixture is gone; the destructor does so.
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            notices << (box != nullptr ? box->text() : QStringLiteral("<dialog>"));
            return int(QMessageBox::Ok);
        });
        master.fabric(1)->setTissusName(QStringLiteral("Cotton"));
        master.fabric(2)->setTissusName(QStringLiteral("cotton"));
        master.addStyle("M", twoSizes({2}, {1}));
        masterPiece = master.addPiece(1, 1, 10.0, 5.0);
        master.place(1, 1, masterPiece, 1, LaybookTest::placedAt(20.0, 30.0));

        LaybookTest::PatternFileSpec spec;
        spec.pieces = {{10, 5, false, QStringLiteral("Cotton"), false, 1}};
        LaybookTest::PatternFile const file = files.write(QStringLiteral("slave.kiv"), spec);
        // The nest is copied with new because spec is a local of this constructor, while the
        // description is used later, when a test starts the build.
        auto* description
            = new CDbNewStyleObject(file.path, -3, LaybookTest::governingVersion(spec), 0, long(file.groupCountOffset),
                                    new t_Gradation(&spec.nest), 1, slaveLayers);
        description->setTextCodecIndex(5);
        styles.push_back(description);
        // One inner list per slave style, each naming the fabrics of that style; here there is one
        // style and one fabric.
        auto* list = new CDbNewTissusObjectTable();
        list->append(new CDbNewTissusObject(slaveLayers, QStringLiteral("Cotton"), QString()));
        fabrics.append(list);
        for (short n = 1; n <= slaveLayers; ++n) {
            auto* layer = new CDbLayerObject(QStringLiteral("Layer #%1").arg(n));
            // Ranks count from 1, in step with the order of the table.
            layer->Rang_Stocke = n;
            layers.append(layer);
        }
    }
    ~SimilarBuild() override
    {
        layers.clearContents();
        // The application instance outlives the fixture, so documents handed over by a build are
        // taken out here; otherwise they would still be listed when the next test runs.
        for (DocumentPtr const& document : KivApplication::instance()->documents())
            KivApplication::instance()->removeDocument(document);
        setModalHook(ModalHook());
        QSettings().remove(QStringLiteral("compat/locale"));
    }

    // Master sizes 1 and 2 make the slave sizes of the same numbers, or master size
    // `first` the slave's size 1.
    std::unique_ptr<Liste_Data_Fusion_Styles_Data> fusion(short first = 1)
    {
        return fusionOf(false, {{{{first, 0, 1, 1}, {2, 0, 2, 1}}}});
    }

    // The document the build handed over, or null.
    boost::shared_ptr<CDbMarkerDrawing> build(Liste_Data_Fusion_Styles_Data* merged, bool compact)
    {
        // Compared as a difference, since the list belongs to the whole application and need not
        // be empty. The document just handed over is taken from the end of the list.
        int const before = KivApplication::instance()->documents().size();
        SimilarCommand::similarMarker(&master.drawing(), merged, &fabrics, &styles, &layers, compact);
        QList<DocumentPtr> const after = KivApplication::instance()->documents();
        EXPECT_EQ(after.size(), before + 1);
        return after.isEmpty() ? nullptr : after.last()->drawing();
    }

    MarkerFixture master;
    CDbPieceObject* masterPiece = nullptr;
    LaybookTest::PatternFileBuilder files;
    CDbNewStyleObjectTable styles;
    CDbNewTissusObjectTableTable fabrics;
    CDbLayerObjectTable layers;
    QStringList notices;
};

} // namespace

TEST_F(SimilarBuild, TheSlaveIsLaidAfterTheMasterAndHandedToTheApplication)
{
    std::unique_ptr<Liste_Data_Fusion_Styles_Data> merged = fusion();
    // Size 1 of the slave takes the master's 2 garments and size 2 its 1. The pattern file's size
    // 3 appears in no pair and so ends at 0.
    boost::shared_ptr<CDbMarkerDrawing> slave = build(merged.get(), false);
    ASSERT_NE(slave, nullptr);
    EXPECT_TRUE(notices.isEmpty()) << notices.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(CDbMarkerShareGlobales::instance()->getExpandCompactSimilar());
    EXPECT_TRUE(slave->Est_Nouveau_Document());
    EXPECT_EQ(slave->Compteur_Modifications, 1);
    EXPECT_EQ(slave->Get_Tissu_Courant(), 1);
    ASSERT_EQ(slave->Get_Nb_Tissus(), 1);
    CDbTissusObject* cotton = slave->Avoir_Tissu(0);
    // Quantities from the master's breakdown, then on the piece.
    CDbStyleObject* style = slave->Avoir_Style(0);
    EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(0, 0, 0), 2);
    EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(0, 1, 0), 1);
    EXPECT_EQ(style->Get_Qte_BreakDown_Grandeur_Layer(0, 2, 0), 0);
    ASSERT_NE(cotton->Premiere_Piece, nullptr);
    // The slave piece lies where the master piece lies, although neither piece has a
    // comparison name: the shape pairs alone lead the placement (one of two copies).
    CDbGrPolysObject* placed = cotton->Layers->at(0)->Groupes_Places;
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Suivant, nullptr);
    EXPECT_NEAR(placed->Premier_Poly->Rect_Englobant.Gauche, 20.0, 1e-3);
    EXPECT_EQ(placed->Premier_Poly->Index_Piece, 1);
    // The quantity on the piece is what remains to be placed: two garments at one piece each, less
    // the copy already laid, leaves 1.
    EXPECT_EQ(cotton->Premiere_Piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 1);
}

TEST_F(SimilarBuild, TheSlaveFabricTakesTheSettingsOfTheMasterFabricOfExactlyItsName)
{
    CDbTissusObject* source = master.fabric(1);
    source->Garder_Internes = true;
    // This flag, Marques_Reprise_Valides and Alignement_Moteur are set on the master to show that
    // they do not come over; the slave must have them false. The other settings given here are
    // expected unchanged.
    source->Second_Flag_Pli = true;
    source->Scale.Pourcentage = 150.0f;
    source->Gap_X = 0.25;
    source->Gap_Y = 0.5;
    source->Gap_Sur_Bord = true;
    source->Mode_Marques_Reprise = 2;
    source->Pas_Marques_Reprise = 3.5;
    source->Marques_Reprise_Valides = true;
    source->Lignes_Pleines = true;
    source->Alignement_Moteur = true;
    // The vertical lines are given as 3 then 1 and expected as 1 then 3, since a line table keeps
    // its lines by position.
    LaybookTest::stripes(master, 1, LaybookTest::Stripes{12.0, 8.0, 1.0, 2.0, 0.0, 0.0, {3.0, 1.0}, {4.0}});
    // Both selected lines carry a text, but only the vertical one may keep it. The selection must
    // be lost on both copies.
    master.guideLine(1, 1, true, 40.0, true)->Texte = QStringLiteral("across");
    master.guideLine(1, 1, false, 70.0, true)->Texte = QStringLiteral("along");
    // Added after the line at 70 and expected before it; its colour 3 identifies it in the copy.
    master.guideLine(1, 1, false, 10.0)->Label_Couleur = 3;
    master.fabric(1)->Layers->at(0)->Longueur_Occupee = 80.0;
    // A fabric whose name differs only in case is another fabric: were it taken, its
    // gap, coming later, would win.
    master.fabric(2)->Gap_X = 9.0;

    std::unique_ptr<Liste_Data_Fusion_Styles_Data> merged = fusion();
    boost::shared_ptr<CDbMarkerDrawing> slave = build(merged.get(), true);
    ASSERT_NE(slave, nullptr);
    EXPECT_TRUE(CDbMarkerShareGlobales::instance()->getExpandCompactSimilar());
    CDbTissusObject* cotton = slave->Avoir_Tissu(0);
    EXPECT_TRUE(cotton->Garder_Internes);
    EXPECT_FALSE(cotton->Second_Flag_Pli);
    EXPECT_FLOAT_EQ(cotton->Scale.Pourcentage, 150.0f);
    EXPECT_DOUBLE_EQ(cotton->Gap_X, 0.25);
    EXPECT_DOUBLE_EQ(cotton->Gap_Y, 0.5);
    EXPECT_TRUE(cotton->Gap_Sur_Bord);
    EXPECT_EQ(cotton->Mode_Marques_Reprise, 2);
    EXPECT_DOUBLE_EQ(cotton->Pas_Marques_Reprise, 3.5);
    EXPECT_FALSE(cotton->Marques_Reprise_Valides);
    EXPECT_TRUE(cotton->Swatch_On);
    EXPECT_DOUBLE_EQ(cotton->Repeat_X, 12.0);
    EXPECT_DOUBLE_EQ(cotton->Swatch_Offset_Y, 2.0);
    EXPECT_TRUE(cotton->Lignes_Pleines);
    EXPECT_FALSE(cotton->Alignement_Moteur);
    ASSERT_NE(cotton->Lignes_Swatch_Verticales, nullptr);
    std::vector<double> positions;
    for (CDbLineObject* line : cotton->Lignes_Swatch_Verticales->Lignes)
        positions.push_back(line->Position);
    EXPECT_EQ(positions, (std::vector<double>{1.0, 3.0}));
    EXPECT_EQ(cotton->Lignes_Swatch_Horizontales->Lignes.size(), 1u);

    // Guide lines: new unselected copies; the vertical ones keep their text.
    CDbLineTableObject* across = cotton->Get_Lignes_Horizontales(t_1_Based(1));
    CDbLineTableObject* along = cotton->Get_Lignes_Verticales(t_1_Based(1));
    ASSERT_NE(across, nullptr);
    ASSERT_NE(along, nullptr);
    ASSERT_EQ(across->Lignes.size(), 1u);
    CDbLineObject* h = *across->Lignes.begin();
    EXPECT_DOUBLE_EQ(h->Position, 40.0);
    EXPECT_TRUE(h->Texte.isEmpty());
    EXPECT_FALSE(h->Get_Selection());
    std::vector<CDbLineObject*> const v(along->Lignes.begin(), along->Lignes.end());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_DOUBLE_EQ(v[0]->Position, 10.0);
    EXPECT_EQ(v[0]->Label_Couleur, 3);
    EXPECT_EQ(v[1]->Texte, QStringLiteral("along"));
    EXPECT_FALSE(v[1]->Get_Selection());
    // The last vertical line of the master is the one at 70, the source of v[1]. Equal pointers
    // would mean that the slave shares the master's line instead of owning a copy.
    EXPECT_NE(v[1], *master.fabric(1)->Get_Lignes_Verticales(t_1_Based(1))->Lignes.rbegin());
}

TEST_F(SimilarBuild, AFailingStepThrowsItsTextAndHandsNothingOver)
{
    int const before = KivApplication::instance()->documents().size();
    // Master size 9 is not in the master's breakdown.
    std::unique_ptr<Liste_Data_Fusion_Styles_Data> merged = fusion(9);
    KivTest::expectThrow<FatalError>(
        [&] { SimilarCommand::similarMarker(&master.drawing(), merged.get(), &fabrics, &styles, &layers, true); },
        "Unexpected error:fail to adjust the number of the size.");
    EXPECT_EQ(KivApplication::instance()->documents().size(), before);
    // The flag was stored before the build began.
    EXPECT_TRUE(CDbMarkerShareGlobales::instance()->getExpandCompactSimilar());
}

namespace {

class SimilarBuildTwoLayers : public SimilarBuild
{
protected:
    // Only the slave's descriptions get two layers; the master of the base fixture keeps its
    // single one, which produces the mismatch.
    SimilarBuildTwoLayers() : SimilarBuild(2) {}
};

} // namespace

// A master fabric of another layer count than the slave's is refused when its widths
// are copied, before any layer of it is read and before anything is handed over.
TEST_F(SimilarBuildTwoLayers, AMasterFabricOfFewerLayersIsRefused)
{
    int const before = KivApplication::instance()->documents().size();
    std::unique_ptr<Liste_Data_Fusion_Styles_Data> merged = fusion();
    KivTest::expectThrow<FatalError>(
        [&] { SimilarCommand::similarMarker(&master.drawing(), merged.get(), &fabrics, &styles, &layers, false); },
        "Invalid layer.");
    EXPECT_EQ(KivApplication::instance()->documents().size(), before);
}

TEST_F(SimilarBuild, AMasterFabricOfMoreLayersIsRefused)
{
    // Three layers against the slave's one. Together with the two-layer case this shows that the
    // counts must be equal: a master with layers to spare is refused as well.
    MarkerFixture other({true, true, true});
    other.fabric(1)->setTissusName(QStringLiteral("Cotton"));
    // Sizes 1 and 2 both exist here, so the merged sizes are found and the build gets past the
    // quantities to the layer check.
    other.addStyle("M", twoSizes({1, 1, 1}, {0, 0, 0}));
    other.addPiece(1, 1, 10.0, 5.0);
    int const before = KivApplication::instance()->documents().size();
    std::unique_ptr<Liste_Data_Fusion_Styles_Data> merged = fusion();
    KivTest::expectThrow<FatalError>(
        [&] { SimilarCommand::similarMarker(&other.drawing(), merged.get(), &fabrics, &styles, &layers, false); },
        "Invalid layer.");
    EXPECT_EQ(KivApplication::instance()->documents().size(), before);
}
