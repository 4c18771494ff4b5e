// Cut-downs of the piece chart: two pieces joined into one and separated again, and
// two sizes of a style cut as one combined size on a layer. Pieces and entries the
// commands take out must come back as the same objects, and a refusal must change
// nothing.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/AddPieceCommand.h"
#include "Laybook/commands/TableCutDownCommand.h"
#include "Laybook/commands/TableLayerCutDownCommand.h"
#include "Laybook/commands/UnCutDownCommand.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/pieces/CutDownObject.h"
#include "Laybook/marker/pieces/PieceGrandeurObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/marker/styles/DisplayGrandeurObject.h"
#include "Laybook/placement/Descente_Fin_Tissu.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <QByteArray>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// Five pieces of decreasing area in one style (or squares of the sides given), no placed
// polygon; handed to a document.
struct ChartMarker
{
    explicit ChartMarker(std::vector<double> const& sides = {50.0, 40.0, 30.0, 20.0, 10.0})
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QString());
            return int(QMessageBox::Ok);
        });
        style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        // A piece finds its fabric by name when it goes back into the chart.
        m.fabric(1)->setTissusName(QStringLiteral("Denim"));
        for (double side : sides) {
            pieces.push_back(m.addPiece(1, style, side, side));
            pieces.back()->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Denim"));
        }
        // Quantities as the breakdown gives them, which is what a piece coming back gets.
        for (CDbPieceObject* piece : pieces) {
            short err = 0;
            Ajuster_Qte_Piece(&m.drawing(), 1, piece, &err);
        }
        LaybookTest::settleForSaving(m);
        // The layer's garment total as the program keeps it: a chart step counts it again.
        short err = 0;
        m.drawing().Update_Tissus_Nb_Grandeurs(&err);
        EXPECT_EQ(err, 0);
        document = m.handOver();
    }
    ~ChartMarker()
    {
        document.reset();
        setModalHook(ModalHook());
    }

    TableCutDownCommand::CTableCutDownCommand record(short first, short second) const
    {
        TableCutDownCommand::CTableCutDownCommand made;
        made.Tissu = m.fabric(1);
        made.Layer = 1;
        made.Partie_Un = pieces.at(first - 1);
        made.Index_Un = first;
        made.Partie_Deux = pieces.at(second - 1);
        made.Index_Deux = second;
        made.Alignement_X = 0;
        made.Offset_X = 2.0;
        made.Alignement_Y = 1;
        made.Offset_Y = 0.0;
        return made;
    }
    QUndoStack& stack() const { return *document->undoStack(); }
    CDbPieceObject* joined() const
    {
        for (CDbPieceObject* p : LaybookTest::fabricPieces(m.fabric(1))) {
            if (p->A_CutDown_Piece())
                return p;
        }
        return nullptr;
    }

    MarkerFixture m;
    short style = 0;
    std::vector<CDbPieceObject*> pieces;
    boost::shared_ptr<Document> document;
    QStringList shown;
};

} // namespace

// Parts at positions 5 and 2: the later one leaves first so that the earlier still
// names its piece. Undo and redo move the same cut-down piece in and out of the chart.
TEST(TableCutDownCommand, JoiningKeepsTheSameCutDownPieceAcrossUndoAndRedo)
{
    ChartMarker c;
    LaybookTest::MarkerState const original = LaybookTest::markerState(c.m.drawing());
    TableCutDownCommand::CTableCutDownCommand record = c.record(5, 2);
    auto* command = new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0);
    EXPECT_EQ(command->text(), QStringLiteral("Cut-Down"));
    c.stack().push(command);
    LaybookTest::MarkerState const applied = LaybookTest::markerState(c.m.drawing());
    CDbPieceObject* const joined = c.joined();
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->Get_Piece_CutDown_Un(), c.pieces[4]);
    EXPECT_EQ(joined->Get_Piece_CutDown_Deux(), c.pieces[1]);
    std::vector<CDbPieceObject*> const rest = LaybookTest::fabricPieces(c.m.fabric(1));
    EXPECT_EQ(rest.size(), 4u);
    for (int kept : {0, 2, 3})
        EXPECT_NE(std::find(rest.begin(), rest.end(), c.pieces[kept]), rest.end()) << kept;
    EXPECT_EQ(command->Record.Piece_Cut_Down, joined);
    EXPECT_EQ(rest.at(command->Record.Index_Cut_Down - 1), joined);

    c.stack().undo();
    EXPECT_EQ(c.joined(), nullptr);
    EXPECT_EQ(LaybookTest::fabricPieces(c.m.fabric(1)).size(), 5u);
    EXPECT_EQ(command->Piece_Gardee, joined);
    LaybookTest::expectSameState(original, LaybookTest::markerState(c.m.drawing()), "after undo");
    c.stack().redo();
    EXPECT_EQ(c.joined(), joined);
    EXPECT_EQ(command->Piece_Gardee, nullptr);
    LaybookTest::expectSameState(applied, LaybookTest::markerState(c.m.drawing()), "after redo");
    EXPECT_TRUE(c.shown.isEmpty());
}

TEST(TableCutDownCommand, SeparatingAndJoiningAgain)
{
    ChartMarker c;
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 3);
    auto* join = new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0);
    c.stack().push(join);
    CDbPieceObject* const joined = c.joined();
    ASSERT_NE(joined, nullptr);

    TableCutDownCommand::CTableCutDownCommand separation = join->Record;
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
        c.stack().push(new TableCutDownCommand(c.document, separation, false, false, 0, 0.0, 0, 0.0));
    });
    EXPECT_EQ(c.joined(), nullptr);
    c.stack().undo();
    EXPECT_EQ(c.joined(), joined);
}

// A joined piece's parts keep the quantities they had when they were joined, which the
// breakdown may have changed since; the separation counts them again, and its undo gives
// the parts back the quantities they had.
TEST(TableCutDownCommand, AnUndoneSeparationGivesThePartsTheirQuantitiesBack)
{
    ChartMarker c;
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 3);
    auto* join = new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0);
    c.stack().push(join);
    for (CDbPieceObject* part : {c.pieces[0], c.pieces[2]}) {
        ASSERT_NE(part->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 0);
        part->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 0);
    }
    TableCutDownCommand::CTableCutDownCommand separation = join->Record;
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
        c.stack().push(new TableCutDownCommand(c.document, separation, false, false, 0, 0.0, 0, 0.0));
    });
    EXPECT_NE(c.pieces[0]->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 0);
    c.stack().undo();
    EXPECT_EQ(c.pieces[0]->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 0);
    EXPECT_EQ(c.pieces[2]->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 0);
}

// The modified piece replaces the old one; undo puts the old object back with its
// placement, redo the new one.
TEST(TableCutDownCommand, ModifyingExchangesTwoPiecesInTheChart)
{
    ChartMarker c;
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 2);
    auto* join = new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0);
    c.stack().push(join);
    CDbPieceObject* const before = c.joined();
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before->Get_Cut_Down_Piece(), nullptr);
    CDbCutDownObject const former = *before->Get_Cut_Down_Piece();

    TableCutDownCommand::CTableCutDownCommand change = join->Record;
    change.Alignement_X = 2;
    change.Offset_X = 5.0;
    change.Alignement_Y = 0;
    change.Offset_Y = 1.5;
    auto* modify = new TableCutDownCommand(c.document, change, false, true, former.Alignement_X, former.Offset_X,
                                           former.Alignement_Y, former.Offset_Y);
    EXPECT_EQ(modify->text(), QStringLiteral("Cut-Down-Modify"));
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] { c.stack().push(modify); });
    CDbPieceObject* const after = c.joined();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->Get_Cut_Down_Piece()->Alignement_X, 2);
    EXPECT_DOUBLE_EQ(after->Get_Cut_Down_Piece()->Offset_Y, 1.5);
    EXPECT_EQ(after->Get_Piece_CutDown_Un(), c.pieces[0]);
    c.stack().undo();
    EXPECT_EQ(c.joined(), before);
    EXPECT_EQ(before->Get_Cut_Down_Piece()->Alignement_X, former.Alignement_X);
    EXPECT_EQ(before->Get_Piece_CutDown_Un(), c.pieces[0]);
    c.stack().redo();
    EXPECT_EQ(c.joined(), after);
}

// The chain need not follow the areas: an angle cut leaves its source where it stood.
// A change of placement puts the new joined piece where its area puts it, here ahead
// of such a piece. Undo puts the piece it replaced back where it stood, waiting for the
// counts it had (less than its order: a block of it taken off gives back its main
// polygon's count only).
TEST(TableCutDownCommand, UndoingAChangeGivesTheJoinedPieceItsPlaceAndItsCounts)
{
    ChartMarker c({50.0, 40.0, 30.0, 20.0});
    TableCutDownCommand::CTableCutDownCommand record = c.record(2, 3);
    auto* join = new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0);
    c.stack().push(join);
    CDbPieceObject* const before = c.joined();
    ASSERT_NE(before, nullptr);
    c.pieces[0]->Get_Piece_Grandeur(1)->Aire = 10.0;
    short const ordered = before->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    ASSERT_GT(ordered, 0);
    before->Set_Qte_Piece_Grandeur_Layer(1, true, 1, short(ordered - 1));
    std::vector<CDbPieceObject*> const order = LaybookTest::fabricPieces(c.m.fabric(1));
    ASSERT_EQ(order.at(1), before);
    CDbCutDownObject const former = *before->Get_Cut_Down_Piece();
    TableCutDownCommand::CTableCutDownCommand change = join->Record;
    change.Alignement_X = 2;
    c.stack().clear();
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
        c.stack().push(new TableCutDownCommand(c.document, change, false, true, former.Alignement_X, former.Offset_X,
                                               former.Alignement_Y, former.Offset_Y));
    });
    EXPECT_EQ(LaybookTest::fabricPieces(c.m.fabric(1)).front(), c.joined());
    c.stack().undo();
    EXPECT_EQ(LaybookTest::fabricPieces(c.m.fabric(1)), order);
    EXPECT_EQ(before->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered - 1);
}

// A piece that leaves the chart loses the piece links that name it: the undo of a join
// gives back the links of its parts, the undo of a separation those of the joined
// piece, with the bytes of the marker before.
TEST(TableCutDownCommand, UndoGivesBackThePieceLinksOfWhatLeftTheChart)
{
    for (bool separation : {false, true}) {
        SCOPED_TRACE(separation ? "separation" : "join");
        ChartMarker c;
        TableCutDownCommand::CTableCutDownCommand step = c.record(2, 3);
        if (separation) {
            auto* join = new TableCutDownCommand(c.document, step, true, false, 0, 0.0, 0, 0.0);
            c.stack().push(join);
            step = join->Record;
            c.stack().clear();
        }
        std::vector<CDbPieceObject*> const chain = LaybookTest::fabricPieces(c.m.fabric(1));
        CDbPieceObject* const named = separation ? c.joined() : c.pieces[1];
        ASSERT_NE(named, nullptr);
        CDbLienDeuxPiecesObject link;
        link.Piece_1 = static_cast<short>(std::find(chain.begin(), chain.end(), named) - chain.begin() + 1);
        link.Point_1 = 1;
        link.Piece_2 = static_cast<short>(chain.size());
        link.Point_2 = 2;
        CDbLiensPiecesTableObject* const links = c.m.links(1, c.style, {link});
        LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
            c.stack().push(new TableCutDownCommand(c.document, step, !separation, false, 0, 0.0, 0, 0.0));
        });
        EXPECT_EQ(links->Get_Nb_Liens_Pieces(), 0);
        c.stack().undo();
        ASSERT_EQ(links->Get_Nb_Liens_Pieces(), 1);
        EXPECT_EQ(links->Liens->first(), link);
    }
}

// A copy placed beyond the order (a paste, or the second part of a cut group of several
// pieces, can leave one): the join takes it off, and the part then waits for its order,
// neither more nor less, as a separation gives it back; a redo, which finds nothing
// placed, gives the marker of the first run.
TEST(TableCutDownCommand, APartPlacedBeyondItsOrderWaitsForItsOrderOnceJoined)
{
    ChartMarker c;
    CDbPieceObject* const part = c.pieces[1];
    short const ordered = part->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    c.m.placeGroup(1, 1, {{part, 1, LaybookTest::placedAt(100.0, 10.0)}});
    LaybookTest::settleForSaving(c.m);
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 2);
    c.stack().push(new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0));
    ASSERT_NE(c.joined(), nullptr);
    EXPECT_EQ(c.m.layer(1, 1)->Groupes_Places, nullptr);
    EXPECT_EQ(part->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered);
    LaybookTest::MarkerState const applied = LaybookTest::markerState(c.m.drawing());
    c.stack().undo();
    EXPECT_EQ(part->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered);
    c.stack().redo();
    LaybookTest::expectSameState(applied, LaybookTest::markerState(c.m.drawing()), "after redo");
    EXPECT_TRUE(c.shown.isEmpty());
}

// Inside a joined piece the parts' own counts to place are not the chart's: a file may
// hold none there. A separation gives the parts their order; its undo gives them back
// the counts they had inside the joined piece.
TEST(TableCutDownCommand, UndoingASeparationGivesThePartsTheCountsTheyHadJoined)
{
    ChartMarker c;
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 3);
    auto* join = new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0);
    c.stack().push(join);
    ASSERT_NE(c.joined(), nullptr);
    short const ordered = c.pieces[0]->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    for (CDbPieceObject* part : {c.pieces[0], c.pieces[2]}) {
        part->Set_Qte_Piece_Grandeur_Layer(1, true, 1, 0);
        part->Set_Qte_Piece_Grandeur_Layer(1, false, 1, 0);
    }
    TableCutDownCommand::CTableCutDownCommand separation = join->Record;
    c.stack().clear();
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
        c.stack().push(new TableCutDownCommand(c.document, separation, false, false, 0, 0.0, 0, 0.0));
    });
    EXPECT_EQ(c.pieces[0]->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered);
    c.stack().undo();
    EXPECT_EQ(c.pieces[0]->Get_Qte_Piece_Grandeur_Layer(1, true, 1), 0);
}

// A joined piece placed on the layer: its second part has no piece of its own, so the
// layer's separation refuses it before anything changes; the chart separates it.
TEST(UnCutDownCommand, APieceJoinedInTheChartIsNotSeparatedOnTheLayer)
{
    ChartMarker c;
    c.m.fabric(1)->Set_Largeur_Layer_Tissu(1, 200.0);
    TableCutDownCommand::CTableCutDownCommand record = c.record(4, 2);
    c.stack().push(new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0));
    CDbPieceObject* const joined = c.joined();
    ASSERT_NE(joined, nullptr);
    std::vector<CDbPieceObject*> const pieces = LaybookTest::fabricPieces(c.m.fabric(1));
    short const index = static_cast<short>(std::find(pieces.begin(), pieces.end(), joined) - pieces.begin() + 1);
    short err = 0;
    SemiAutomatic::Descendre_Piece_Toutes_Grandeurs(c.document.get(), 1, c.m.fabric(1), 1, joined, index, &err);
    ASSERT_EQ(err, 0);
    CDbGrPolysObject* const block = c.m.layer(1, 1)->Groupes_Places;
    ASSERT_NE(block, nullptr);
    ASSERT_NE(block->Premier_Poly->Poly_Cut_Down, nullptr);
    int const steps = c.stack().count();
    LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
    {
        CUnCutDownCommand command(c.document);
        EXPECT_FALSE(command.unCutDown(1, c.m.fabric(1), 1, block, nullptr));
        EXPECT_EQ(command.Erreur, 0);
    }
    EXPECT_EQ(c.stack().count(), steps);
    LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "refused");
}

// Parts of the same area as the piece after them: undoing the join puts them back where
// they stood, not after their equal, and the join redone takes the same pieces.
TEST(TableCutDownCommand, UndoingAJoinPutsThePartsBackInTheirPlaces)
{
    ChartMarker c({30.0, 20.0, 20.0, 20.0});
    std::vector<CDbPieceObject*> const order = LaybookTest::fabricPieces(c.m.fabric(1));
    ASSERT_EQ(order, c.pieces);
    TableCutDownCommand::CTableCutDownCommand record = c.record(2, 3);
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
        c.stack().push(new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0));
    });
    c.stack().undo();
    EXPECT_EQ(LaybookTest::fabricPieces(c.m.fabric(1)), order);
    c.stack().redo();
    ASSERT_NE(c.joined(), nullptr);
    EXPECT_EQ(c.joined()->Get_Piece_CutDown_Un(), c.pieces[1]);
    EXPECT_EQ(c.joined()->Get_Piece_CutDown_Deux(), c.pieces[2]);
}

// A part waiting for more than its order (copies placed beyond it were taken off) waits
// for its order once joined; undoing the join gives it back the count it had.
TEST(TableCutDownCommand, UndoingAJoinGivesThePartsTheCountsTheyHadBefore)
{
    ChartMarker c;
    CDbPieceObject* const part = c.pieces[1];
    short const ordered = part->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    part->Set_Qte_Piece_Grandeur_Layer(1, true, 1, short(ordered + 1));
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 2);
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
        c.stack().push(new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0));
    });
    EXPECT_EQ(part->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered);
    c.stack().undo();
    EXPECT_EQ(part->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered + 1);
}

// A joined piece may wait for less than its order with nothing of it placed: a block of
// it taken off the layer gives back its main polygon's count only. A separation that
// takes nothing off is undone exactly: the joined piece gets back the counts it had.
TEST(TableCutDownCommand, UndoingASeparationGivesTheJoinedPieceTheCountsItHad)
{
    ChartMarker c;
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 3);
    auto* join = new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0);
    c.stack().push(join);
    CDbPieceObject* const joined = c.joined();
    ASSERT_NE(joined, nullptr);
    short const ordered = joined->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    ASSERT_GT(ordered, 0);
    joined->Set_Qte_Piece_Grandeur_Layer(1, true, 1, short(ordered - 1));
    TableCutDownCommand::CTableCutDownCommand separation = join->Record;
    c.stack().clear();
    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&] {
        c.stack().push(new TableCutDownCommand(c.document, separation, false, false, 0, 0.0, 0, 0.0));
    });
    EXPECT_EQ(c.joined(), nullptr);
    c.stack().undo();
    ASSERT_EQ(c.joined(), joined);
    EXPECT_EQ(joined->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered - 1);
}

// Block 1 stays in use by another piece of the chart: both parts leave their block
// for the first free index, 2, with relation 3.
TEST(TableCutDownCommand, APartOfABlockLeavesItWithAFreshIndex)
{
    ChartMarker c;
    LaybookTest::blockedPiece(c.pieces[0], 1, 1);
    LaybookTest::blockedPiece(c.pieces[1], 2, 1);
    LaybookTest::blockedPiece(c.pieces[2], 1, 1);
    TableCutDownCommand::CTableCutDownCommand record = c.record(1, 2);
    c.stack().push(new TableCutDownCommand(c.document, record, true, false, 0, 0.0, 0, 0.0));
    c.stack().undo();
    for (CDbPieceObject* part : {c.pieces[0], c.pieces[1]}) {
        short err = 0;
        short relation = 0;
        short block = 0;
        part->Get_Index_Block_Et_Relation_Piece(&err, &relation, &block);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(relation, 3);
        EXPECT_EQ(block, 2);
    }
}

// A piece joined in the chart, with the combined size 38/40 that the layer's pair
// gives every piece of the style, its parts too. The file keeps the combined sizes
// (second size and placement) with the joined piece only: the parts come out of a
// separation with the piece's, whether the marker was made here or read from its
// bytes, and their counts are those the reader computes.
TEST(TableCutDownCommand, SeparatedPartsTakeTheJoinedPiecesCombinedSizes)
{
    for (bool readBack : {false, true}) {
        SCOPED_TRACE(readBack ? "read from its bytes" : "made here");
        MarkerFixture m;
        short const style = m.addStyle(QStringLiteral("C"), {{38, QStringLiteral("38"), {2}}, {40, QStringLiteral("40"), {2}}});
        m.fabric(1)->setTissusName(QStringLiteral("Denim"));
        CDbPieceObject* const plain = m.addPiece(1, style, 12.0, 6.0);
        CDbPieceObject* const joined = m.addPiece(1, style, 16.0, 8.0);
        m.cutDown(joined, 8.0, 8.0, 8.0, 8.0);
        CDbPieceObject* const parts[] = {joined->Get_Piece_CutDown_Un(), joined->Get_Piece_CutDown_Deux()};
        for (CDbPieceObject* p : {plain, joined, parts[0], parts[1]}) {
            CDbPieceGrandeurObject* const size = p->Get_Piece_Grandeur(m.cutDownSize(p, 38, 40));
            if (size->Pos_Cut_Down == nullptr)
                size->Pos_Cut_Down = new CDbCutDownObject;
            p->Set_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu, QStringLiteral("Denim"));
        }
        short err = 0;
        short const combined = joined->Trouve_Piece_Index_Grandeur(38, 40, &err);
        // The placement last set for the combined size, which the parts never saw.
        for (CDbPieceObject* p : {plain, joined}) {
            CDbCutDownObject& placement = *p->Get_Piece_Grandeur(combined)->Pos_Cut_Down;
            placement.Alignement_X = 2;
            placement.Offset_X = 1.5;
            placement.Alignement_Y = 0;
            placement.Offset_Y = 0.5;
        }
        m.cutDownPair(1, 1, 38, 40, style, 1);
        for (CDbPieceObject* p : {plain, joined}) {
            Ajuster_Qte_Piece(&m.drawing(), 1, p, &err);
            ASSERT_EQ(err, 0);
        }
        LaybookTest::settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        if (readBack) {
            QByteArray const body = CMarkerDirectWriter(document->drawing().get()).writeBody(0);
            std::unique_ptr<CDbMarkerDrawing> read = CMarkerDirectReader().readBody(body);
            ASSERT_NE(read, nullptr);
            document = Document::create(false);
            document->resetDrawing(read.release());
        }
        CDbTissusObject* const fabric = document->drawing()->Avoir_Tissu(0);
        TableCutDownCommand::CTableCutDownCommand record;
        record.Tissu = fabric;
        record.Layer = 1;
        for (CDbPieceObject* p : LaybookTest::fabricPieces(fabric)) {
            ++record.Index_Cut_Down;
            if (p->A_CutDown_Piece()) {
                record.Piece_Cut_Down = p;
                break;
            }
        }
        ASSERT_NE(record.Piece_Cut_Down, nullptr);
        auto* separation = new TableCutDownCommand(document, record, false, false, 0, 0.0, 0, 0.0);
        document->undoStack()->push(separation);
        for (CDbPieceObject* part : {separation->Record.Partie_Un, separation->Record.Partie_Deux}) {
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->Trouve_Piece_Index_Grandeur(38, 40, &err), combined);
            CDbCutDownObject const* const placement = part->Get_Piece_Grandeur(combined)->Pos_Cut_Down;
            ASSERT_NE(placement, nullptr);
            EXPECT_EQ(placement->Alignement_X, 2);
            EXPECT_DOUBLE_EQ(placement->Offset_Y, 0.5);
        }
        LaybookTest::MarkerState const mine = LaybookTest::markerState(*document->drawing());
        QByteArray const body = CMarkerDirectWriter(document->drawing().get()).writeBody(0);
        std::unique_ptr<CDbMarkerDrawing> read = CMarkerDirectReader().readBody(body);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(mine.measures, LaybookTest::markerState(*read).measures);
    }
}

namespace {

// A style of sizes 1, 2 and 3, four garments each on every layer (one unless told), one
// piece; the drawing's table of displayed sizes made.
struct SizesMarker
{
    explicit SizesMarker(std::vector<bool> const& activeLayers = {true}) : m(activeLayers)
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QString());
            return int(QMessageBox::Ok);
        });
        style = m.addStyle(
            QStringLiteral("S"),
            {{1, QStringLiteral("1"), {4, 4}}, {2, QStringLiteral("2"), {4, 4}}, {3, QStringLiteral("3"), {4, 4}}});
        piece = m.addPiece(1, style, 10.0, 10.0);
        // A layer without width shows no sizes; the default width is a setting.
        for (short layer = 1; layer <= m.layerCount(); ++layer)
            m.layer(1, layer)->Largeur = 150.0;
        m.drawing().getLayerObjectTable().Initialiser_Rang_Traitement_Layers();
        LaybookTest::settleForSaving(m);
        document = m.handOver();
        short err = 0;
        m.drawing().Refaire_La_Table_En_Mono_Layer(1, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(shownSizes(), 3);
    }
    ~SizesMarker()
    {
        document.reset();
        setModalHook(ModalHook());
    }

    TableLayerCutDownCommand::CTableLayerCutDownCommand record() const
    {
        TableLayerCutDownCommand::CTableLayerCutDownCommand made;
        made.Tissu = m.fabric(1);
        made.Layer = 1;
        made.Position_Premiere = 1;
        made.Position_Seconde = 2;
        made.Premiere_Grandeur = 1;
        made.Seconde_Grandeur = 2;
        made.Style = style;
        made.Alignement_X = 1;
        made.Offset_X = 3.0;
        made.Alignement_Y = 2;
        made.Offset_Y = 4.0;
        return made;
    }
    QUndoStack& stack() const { return *document->undoStack(); }
    CDbDisplayGrandCutDownLayerObjectTable* pairs(short layer = 1) const { return m.layer(1, layer)->Display_Cut_Down; }
    short combinedSize() const
    {
        short err = 0;
        short const index = piece->Trouve_Piece_Index_Grandeur(1, 2, &err);
        return err == 0 ? index : short(0);
    }
    // Right-hand quantities still to place of sizes 1, 2 and the combined size.
    std::vector<short> quantities(short layer = 1) const
    {
        std::vector<short> made;
        for (short s : {short(1), short(2), combinedSize()})
            made.push_back(s > 0 ? piece->Get_Qte_Piece_Grandeur_Layer(s, true, layer) : short(-1));
        return made;
    }
    short shownSizes() const { return short(m.drawing().Display_Grandeurs->size()); }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    boost::shared_ptr<Document> document;
    QStringList shown;
};

} // namespace

TEST(TableLayerCutDownCommand, GarmentsOfTwoSizesGoIntoOneEntryAndComeBack)
{
    SizesMarker s;
    std::vector<short> const start = s.quantities();
    TableLayerCutDownCommand::CTableLayerCutDownCommand record = s.record();
    auto* first = new TableLayerCutDownCommand(s.document, record, true, false, 0, 0);
    EXPECT_EQ(first->text(), QStringLiteral("Cut-Down"));
    s.stack().push(first);
    EXPECT_TRUE(s.shown.isEmpty()) << s.shown.join(QStringLiteral(" | ")).toStdString();
    ASSERT_NE(s.pairs(), nullptr);
    ASSERT_EQ(s.pairs()->size(), 1);
    EXPECT_EQ(s.pairs()->at(0).Quantite, 1);
    ASSERT_GT(s.combinedSize(), 0);
    // A new entry's combined size is the last displayed one.
    EXPECT_EQ(first->Record.Position_Combinee, s.shownSizes());
    EXPECT_EQ(s.quantities(), (std::vector<short>{short(start[0] - 1), short(start[1] - 1), 1}));
    CDbCutDownObject const* placement = s.piece->Get_Piece_Grandeur(s.combinedSize())->Pos_Cut_Down;
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->Alignement_X, 1);
    EXPECT_DOUBLE_EQ(placement->Offset_Y, 4.0);

    auto* second = new TableLayerCutDownCommand(s.document, record, true, false, 0, 0);
    s.stack().push(second);
    ASSERT_EQ(s.pairs()->size(), 1);
    EXPECT_EQ(s.pairs()->at(0).Quantite, 2);

    s.stack().undo();
    ASSERT_NE(s.pairs(), nullptr);
    EXPECT_EQ(s.pairs()->at(0).Quantite, 1);
    EXPECT_GT(s.combinedSize(), 0) << "still used by one garment";

    s.stack().undo();
    EXPECT_EQ(s.pairs(), nullptr) << "the emptied list goes";
    EXPECT_EQ(s.combinedSize(), 0) << "no layer uses the combined size";
    EXPECT_EQ(s.quantities(), (std::vector<short>{start[0], start[1], -1}));
    s.stack().redo();
    EXPECT_EQ(s.pairs()->at(0).Quantite, 1);
}

// Undo of a modification gives back the former codes and offsets.
TEST(TableLayerCutDownCommand, ModifyingThePlacementAndUndoingIt)
{
    SizesMarker s;
    TableLayerCutDownCommand::CTableLayerCutDownCommand record = s.record();
    s.stack().push(new TableLayerCutDownCommand(s.document, record, true, false, 0, 0));
    TableLayerCutDownCommand::CTableLayerCutDownCommand change = s.record();
    change.Alignement_X = 2;
    change.Offset_X = 7.0;
    change.Alignement_Y = 0;
    change.Offset_Y = -1.0;
    auto* modify = new TableLayerCutDownCommand(s.document, change, false, true, 1, 2);
    EXPECT_EQ(modify->text(), QStringLiteral("Cut-Down-Modify"));
    s.stack().push(modify);
    CDbCutDownObject const* placement = s.piece->Get_Piece_Grandeur(s.combinedSize())->Pos_Cut_Down;
    EXPECT_EQ(placement->Alignement_X, 2);
    EXPECT_DOUBLE_EQ(placement->Offset_X, 7.0);
    s.stack().undo();
    EXPECT_EQ(placement->Alignement_X, 1);
    EXPECT_DOUBLE_EQ(placement->Offset_X, 3.0);
    EXPECT_EQ(placement->Alignement_Y, 2);
    EXPECT_DOUBLE_EQ(placement->Offset_Y, 4.0);
}

// A refused take-back changes no quantity: without a list on the layer (3007), or
// with no entry for the pair ("Invalid index.").
TEST(TableLayerCutDownCommand, ARefusedTakeBackChangesNothing)
{
    SizesMarker s;
    std::vector<short> const start = s.quantities();
    TableLayerCutDownCommand::CTableLayerCutDownCommand record = s.record();
    TableLayerCutDownCommand command(s.document, record, false, false, 0, 0);
    CDbDisplayGrandeurObject combined;
    combined.No_Grandeur = 1;
    combined.Valeur_CD = 2;
    combined.No_Style = s.style;
    short error = 0;
    EXPECT_FALSE(command.Defaire_Cut_Down_Grandeur(&combined, &error));
    EXPECT_EQ(error, 3007);
    EXPECT_EQ(s.quantities(), start);

    s.m.cutDownPair(1, 1, 2, 3, s.style, 1);
    EXPECT_THROW(command.Defaire_Cut_Down_Grandeur(&combined, &error), FatalError);
    EXPECT_EQ(s.quantities(), start);

    command.Ajuster_Pos_Cut_Down_Grandeurs_Pieces_Tissu(s.m.fabric(1), s.style, 1, 3, 0, 0.0, 0, 0.0, &error);
    EXPECT_EQ(error, 3007) << "no combined size 1 with 3";

    // Displayed positions are 1-based: the step is refused and shown.
    record.Position_Combinee = 0;
    s.stack().push(new TableLayerCutDownCommand(s.document, record, false, false, 0, 0));
    EXPECT_EQ(s.shown, QStringList{QStringLiteral("Invalid index.")});
    EXPECT_EQ(s.quantities(), start);
}

// The garment goes to the layer the record names and comes back from it, whichever
// layer the document shows alone, if any: a join on the shown layer taken back from the
// record's would leave both layers counting otherwise.
TEST(TableLayerCutDownCommand, TheRecordsLayerTakesTheGarmentAndGivesItBack)
{
    struct Row
    {
        char const* what;
        std::vector<bool> activeLayers;
        short recordLayer;
    };
    Row const rows[] = {
        {"another layer shown alone", {false, true}, 1},
        {"no layer shown alone", {false, false}, 1},
        {"the record's layer shown alone", {false, true}, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        SizesMarker s(row.activeLayers);
        short const other = row.recordLayer == 1 ? 2 : 1;
        std::vector<short> const start = s.quantities(row.recordLayer);
        std::vector<short> const otherStart = s.quantities(other);
        TableLayerCutDownCommand::CTableLayerCutDownCommand record = s.record();
        record.Layer = row.recordLayer;
        LaybookTest::expectRoundTrip(s.m.drawing(), s.stack(), [&] {
            s.stack().push(new TableLayerCutDownCommand(s.document, record, true, false, 0, 0));
        });
        EXPECT_TRUE(s.shown.isEmpty()) << s.shown.join(QStringLiteral(" | ")).toStdString();
        ASSERT_NE(s.pairs(row.recordLayer), nullptr);
        EXPECT_EQ(s.pairs(row.recordLayer)->at(0).Quantite, 1);
        EXPECT_EQ(s.pairs(other), nullptr);
        EXPECT_EQ(s.quantities(row.recordLayer), (std::vector<short>{short(start[0] - 1), short(start[1] - 1), 1}));
        EXPECT_EQ(s.quantities(other), (std::vector<short>{otherStart[0], otherStart[1], 0}));
        s.stack().undo();
        EXPECT_EQ(s.pairs(row.recordLayer), nullptr);
        EXPECT_EQ(s.quantities(row.recordLayer), start);
        EXPECT_EQ(s.quantities(other), otherStart);
    }
}

// The record names sizes by their rows in the table shown for its layer; by the time of
// an undo or a redo the view may show another table (here a layer without width shows
// none), and the step still moves the same garment.
TEST(TableLayerCutDownCommand, UndoAndRedoFindTheSizesWhateverTheViewShowsMeanwhile)
{
    SizesMarker s({true, false});
    s.m.layer(1, 2)->Largeur = 0.0;
    std::vector<short> const start = s.quantities();
    LaybookTest::MarkerState const before = LaybookTest::markerState(s.m.drawing());
    TableLayerCutDownCommand::CTableLayerCutDownCommand record = s.record();
    s.stack().push(new TableLayerCutDownCommand(s.document, record, true, false, 0, 0));
    LaybookTest::MarkerState const applied = LaybookTest::markerState(s.m.drawing());
    auto const showNothing = [&s] {
        short err = 0;
        s.m.drawing().Refaire_La_Table_En_Mono_Layer(2, &err);
        ASSERT_EQ(err, 0);
        ASSERT_EQ(s.shownSizes(), 0);
    };
    for (int turn = 0; turn < 2; ++turn) {
        showNothing();
        s.stack().undo();
        LaybookTest::expectSameState(before, LaybookTest::markerState(s.m.drawing()), "after undo");
        EXPECT_EQ(s.quantities(), start);
        showNothing();
        s.stack().redo();
        LaybookTest::expectSameState(applied, LaybookTest::markerState(s.m.drawing()), "after redo");
        ASSERT_NE(s.pairs(), nullptr);
        EXPECT_EQ(s.pairs()->at(0).Quantite, 1);
    }
    EXPECT_TRUE(s.shown.isEmpty()) << s.shown.join(QStringLiteral(" | ")).toStdString();
}

// A combined size may wait for more than its garments give (a copy placed beyond them
// and taken off again). Taking back its last garment takes the size's records and their
// counts with it; the undo, which adds the size again from the garments alone, gives the
// counts back as they were.
TEST(TableLayerCutDownCommand, AnUndoneTakeBackGivesTheCombinedSizeTheCountsItHad)
{
    SizesMarker s;
    TableLayerCutDownCommand::CTableLayerCutDownCommand join = s.record();
    s.stack().push(new TableLayerCutDownCommand(s.document, join, true, false, 0, 0));
    short const combined = s.combinedSize();
    ASSERT_GT(combined, 0);
    short const ordered = s.piece->Get_Qte_Piece_Grandeur_Layer(combined, true, 1);
    s.piece->Set_Qte_Piece_Grandeur_Layer(combined, true, 1, short(ordered + 1));
    s.stack().clear();
    TableLayerCutDownCommand::CTableLayerCutDownCommand takeBack = s.record();
    takeBack.Position_Combinee = combined;
    LaybookTest::expectRoundTrip(s.m.drawing(), s.stack(), [&] {
        s.stack().push(new TableLayerCutDownCommand(s.document, takeBack, false, false, 0, 0));
    });
    s.stack().undo();
    ASSERT_EQ(s.combinedSize(), combined);
    EXPECT_EQ(s.piece->Get_Qte_Piece_Grandeur_Layer(combined, true, 1), ordered + 1);
}

// Taking back the last garment of a combined size that another one follows: the undo
// adds it again, and it stands where it stood, in the layer's list and among the
// piece's sizes, the other's placed polygon naming its own size again.
TEST(TableLayerCutDownCommand, AnUndoneTakeBackPutsTheCombinedSizeBackInItsPlace)
{
    SizesMarker s;
    TableLayerCutDownCommand::CTableLayerCutDownCommand first = s.record();
    s.stack().push(new TableLayerCutDownCommand(s.document, first, true, false, 0, 0));
    TableLayerCutDownCommand::CTableLayerCutDownCommand second = s.record();
    second.Position_Premiere = 2;
    second.Position_Seconde = 3;
    second.Premiere_Grandeur = 2;
    second.Seconde_Grandeur = 3;
    s.stack().push(new TableLayerCutDownCommand(s.document, second, true, false, 0, 0));
    ASSERT_EQ(s.pairs()->size(), 2);
    short err = 0;
    short const later = s.piece->Trouve_Piece_Index_Grandeur(2, 3, &err);
    ASSERT_EQ(s.combinedSize(), 4);
    ASSERT_EQ(later, 5);
    CAddPieceCommand::ClicTable(s.document, 1, s.piece, 1, later, true, &err);
    ASSERT_EQ(err, 0);
    CDbGrPolysObject* const placed = s.m.layer(1, 1)->Groupes_Places;
    ASSERT_NE(placed, nullptr);
    ASSERT_EQ(placed->Premier_Poly->Index_Grandeur, later);

    TableLayerCutDownCommand::CTableLayerCutDownCommand takeBack = s.record();
    takeBack.Position_Combinee = s.combinedSize();
    LaybookTest::expectRoundTrip(s.m.drawing(), s.stack(), [&] {
        s.stack().push(new TableLayerCutDownCommand(s.document, takeBack, false, false, 0, 0));
    });
    s.stack().undo();
    EXPECT_EQ(s.combinedSize(), 4);
    ASSERT_EQ(s.pairs()->size(), 2);
    EXPECT_EQ(s.pairs()->at(0).Seconde_Grandeur, 2);
    EXPECT_EQ(placed->Premier_Poly->Index_Grandeur, later);
    EXPECT_TRUE(s.shown.isEmpty()) << s.shown.join(QStringLiteral(" | ")).toStdString();
}
