// Splitting a chart piece in two along a line. The parts are cut once and the same two
// objects go in and out of the chart; a refused cut changes nothing; nothing the cut
// makes (parts, notch points) outlives the command.

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/ClickTransformCommand.h"
#include "Laybook/commands/CutDownCommand.h"
#include "Laybook/commands/TableCutangleCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/pieces/Quantites_Pieces.h"
#include "Laybook/geo/Rect_Reel.h"
#include "Laybook/pattern/outlines/Gabarit_Objet.h"
#include "Laybook/pattern/outlines/Parcours_Contour.h"
#include "Laybook/pattern/points/Point_KIV.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/PointPool.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::fabricPieces;

namespace {

constexpr double k_CutangleTol = 1e-4;

struct CutangleBox
{
    double left, bottom, right, top;
};

::testing::AssertionResult sameCutangleBox(CDbPieceObject* piece, CutangleBox const& expected)
{
    if (piece == nullptr)
        return ::testing::AssertionFailure() << "no part";
    CutangleBox got{1e9, 1e9, -1e9, -1e9};
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(piece->Premier_Gabarit)) {
        got.left = std::min(got.left, v->x);
        got.bottom = std::min(got.bottom, v->y);
        got.right = std::max(got.right, v->x);
        got.top = std::max(got.top, v->y);
    }
    if (std::abs(got.left - expected.left) < k_CutangleTol && std::abs(got.bottom - expected.bottom) < k_CutangleTol
        && std::abs(got.right - expected.right) < k_CutangleTol && std::abs(got.top - expected.top) < k_CutangleTol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.left << ", " << got.bottom << ")-(" << got.right << ", "
                                         << got.top << ")";
}

struct CutangleNotch
{
    double x, y;
    float dx, dy;
};

std::vector<CutangleNotch> cutangleNotches(CDbPieceObject* piece)
{
    std::vector<CutangleNotch> made;
    for (t_Point_KIV* v : Vecteurs_Contour_En_Ordre(piece->Premier_Gabarit)) {
        if (v->Caracteristique == 2)
            made.push_back({v->x, v->y, v->Direction_Notch_X, v->Direction_Notch_Y});
    }
    return made;
}

// One style of one size, two garments on the one layer; the rectangle (10, 10)-(30, 20)
// as the chart's piece, clear of the cut lines' start at 0.
struct CutangleMarker
{
    CutangleMarker()
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QString());
            return int(QMessageBox::Ok);
        });
        style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {2}}});
        piece = m.addOutlinePiece(1, style,
                                  {t_Point2D(10, 10), t_Point2D(30, 10), t_Point2D(30, 20), t_Point2D(10, 20)});
        // The line is laid on the outline's stored bounds, here the rectangle itself.
        Rect_Reel bounds;
        bounds.Englobe(t_Point2D(10, 10));
        bounds.Englobe(t_Point2D(30, 20));
        piece->Premier_Gabarit->Rect_Min_Max = bounds;
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 200.0);
    }
    ~CutangleMarker()
    {
        document.reset();
        setModalHook(ModalHook());
    }

    void open()
    {
        // The piece's quantities and the layer's garment total as the program keeps
        // them from the breakdown: a chart step counts both again.
        short err = 0;
        Ajuster_Qte_Piece(&m.drawing(), 1, piece, &err);
        EXPECT_EQ(err, 0);
        LaybookTest::settleForSaving(m);
        m.drawing().Update_Tissus_Nb_Grandeurs(&err);
        EXPECT_EQ(err, 0);
        // The parts join the fabric their description names, as in a marker read from
        // a file.
        m.fabric(1)->setTissusName(piece->Get_KIV_Piece_String(CDbPieceInfo::e_Info_Tissu));
        document = m.handOver();
        // The size table as a document shows it.
        short mono = 0;
        m.drawing().Document_Est_En_Mode_Mono_Layer(&err, &mono);
        m.drawing().Refaire_La_Table_En_Mono_Layer(mono, &err);
    }
    QUndoStack& stack() const { return *document->undoStack(); }
    TableCutangleCommand* cut(CDbPieceObject* source, bool direction, short position, double gap, double offset)
    {
        auto* command = new TableCutangleCommand(document, source, direction, position, gap, offset);
        stack().push(command);
        return command;
    }
    int placedGroups() const
    {
        int count = 0;
        for (CDbGrPolysObject* g = m.layer(1, 1)->Groupes_Places; g != nullptr; g = g->Suivant)
            ++count;
        return count;
    }

    MarkerFixture m;
    short style = 0;
    CDbPieceObject* piece = nullptr;
    boost::shared_ptr<Document> document;
    QStringList shown;
};

// After a cut whose source had placed polygons and an older step on the stack: the
// cut alone is left, the polygons are off the layer, and undoing twice reads no freed
// group and gives the source its garments back.
void expectOnlyTheCutLeft(CutangleMarker& c)
{
    EXPECT_EQ(c.stack().count(), 1) << "only the cut is left";
    EXPECT_EQ(c.placedGroups(), 0);
    c.stack().undo();
    c.stack().undo();
    EXPECT_FALSE(c.stack().canUndo());
    EXPECT_EQ(c.placedGroups(), 0) << "polygons taken off are not put back";
    EXPECT_EQ(c.piece->Get_KIV_Piece_Quantite(), 1);
}

} // namespace

// Where the parts lie for each line; with a gap the parts overlap across it and the
// smaller one (the first when equal) gets two notches on the middle line.
TEST(TableCutangleCommand, PartsOfEachCutLine)
{
    struct Row
    {
        char const* name;
        bool alongX;
        short position;
        double gap;
        double offset;
        CutangleBox first;
        CutangleBox second;
        bool notched;
    };
    std::vector<Row> const rows = {
        {"middle, no gap", true, 0, 0.0, 0.0, {10, 10, 30, 15}, {10, 15, 30, 20}, false},
        {"middle, gap", true, 0, 0.5, 0.0, {10, 10, 30, 15.5}, {10, 14.5, 30, 20}, true},
        // The rectangle shrunk by 1.3 runs from 11.3 to 18.7 across the line.
        {"low edge", true, 1, 0.0, 2.0, {10, 10, 30, 13.3}, {10, 13.3, 30, 20}, false},
        {"high edge", true, 2, 0.0, 2.0, {10, 10, 30, 16.7}, {10, 16.7, 30, 20}, false},
        {"along Y", false, 0, 0.0, 0.0, {10, 10, 20, 20}, {20, 10, 30, 20}, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CutangleMarker c;
        c.open();
        TableCutangleCommand* command = c.cut(c.piece, row.alongX, row.position, row.gap, row.offset);
        EXPECT_EQ(command->text(), QStringLiteral("Cut Angle"));
        EXPECT_TRUE(c.shown.isEmpty()) << c.shown.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(sameCutangleBox(command->Premiere_Partie, row.first));
        EXPECT_TRUE(sameCutangleBox(command->Seconde_Partie, row.second));
        if (command->Premiere_Partie == nullptr)
            continue;
        std::vector<CutangleNotch> const notches = cutangleNotches(command->Premiere_Partie);
        if (row.notched) {
            ASSERT_EQ(notches.size(), 2u);
            CutangleNotch const& left = notches[0].x < notches[1].x ? notches[0] : notches[1];
            CutangleNotch const& right = notches[0].x < notches[1].x ? notches[1] : notches[0];
            EXPECT_NEAR(left.x, 10.0, k_CutangleTol);
            EXPECT_NEAR(left.y, 15.0, k_CutangleTol);
            EXPECT_FLOAT_EQ(left.dx, 1.0f);
            EXPECT_FLOAT_EQ(left.dy, 0.0f);
            EXPECT_NEAR(right.x, 30.0, k_CutangleTol);
            EXPECT_NEAR(right.y, 15.0, k_CutangleTol);
            EXPECT_FLOAT_EQ(right.dx, -1.0f);
            EXPECT_FLOAT_EQ(right.dy, 0.0f);
        } else {
            EXPECT_TRUE(notches.empty());
        }
        EXPECT_TRUE(cutangleNotches(command->Seconde_Partie).empty());

        // The source stays in the chart without garments; both parts wait there.
        std::vector<CDbPieceObject*> const pieces = fabricPieces(c.m.fabric(1));
        EXPECT_EQ(pieces.size(), 3u);
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), c.piece), pieces.end());
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), command->Premiere_Partie), pieces.end());
        EXPECT_NE(std::find(pieces.begin(), pieces.end(), command->Seconde_Partie), pieces.end());
        EXPECT_EQ(c.piece->Get_KIV_Piece_Quantite(), 0);
        EXPECT_EQ(command->Premiere_Partie->Get_KIV_Piece_Quantite(), 1);
    }
}

// Undo takes the same two parts out and gives the source its garments back; redo puts
// them back. Destroyed in either state, nothing leaks.
TEST(TableCutangleCommand, TheSamePartsGoOutAndComeBack)
{
    for (bool endUndone : {false, true}) {
        SCOPED_TRACE(endUndone ? "destroyed undone" : "destroyed applied");
        CutangleMarker c;
        c.open();
        LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
        TableCutangleCommand* command = c.cut(c.piece, true, 0, 0.5, 0.0);
        LaybookTest::MarkerState const after = LaybookTest::markerState(c.m.drawing());
        EXPECT_NE(after.measures, before.measures);
        c.stack().undo();
        LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after undo");
        c.stack().redo();
        LaybookTest::expectSameState(after, LaybookTest::markerState(c.m.drawing()), "after redo");
        CDbPieceObject* const first = command->Premiere_Partie;
        CDbPieceObject* const second = command->Seconde_Partie;
        ASSERT_NE(first, nullptr);
        c.stack().undo();
        EXPECT_EQ(fabricPieces(c.m.fabric(1)), std::vector<CDbPieceObject*>{c.piece});
        EXPECT_EQ(c.piece->Get_KIV_Piece_Quantite(), 1);
        EXPECT_TRUE(command->Premiere_Gardee && command->Seconde_Gardee);
        c.stack().redo();
        EXPECT_EQ(command->Premiere_Partie, first);
        EXPECT_EQ(command->Seconde_Partie, second);
        EXPECT_EQ(fabricPieces(c.m.fabric(1)).size(), 3u);
        EXPECT_FALSE(command->Premiere_Gardee || command->Seconde_Gardee);
        if (endUndone)
            c.stack().undo();
        c.stack().clear();
        EXPECT_TRUE(c.shown.isEmpty());
    }
}

// A source waiting for more than its order (copies placed beyond it and taken off
// again) gets those counts back when the cut, which took nothing off, is undone.
TEST(TableCutangleCommand, UndoingACutGivesTheSourceTheCountsItHadBefore)
{
    CutangleMarker c;
    c.open();
    short const ordered = c.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1);
    c.piece->Set_Qte_Piece_Grandeur_Layer(1, true, 1, short(ordered + 1));
    LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
    c.cut(c.piece, true, 0, 0.5, 0.0);
    c.stack().undo();
    EXPECT_EQ(c.piece->Get_Qte_Piece_Grandeur_Layer(1, true, 1), ordered + 1);
    LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after undo");
    c.stack().clear();
}

// A later cut that takes a part as its source still finds it after both are undone
// and redone.
TEST(TableCutangleCommand, ACutOfAPartSurvivesUndoAndRedoOfBoth)
{
    CutangleMarker c;
    c.open();
    TableCutangleCommand* first = c.cut(c.piece, true, 0, 0.0, 0.0);
    ASSERT_NE(first->Premiere_Partie, nullptr);
    TableCutangleCommand* second = c.cut(first->Premiere_Partie, false, 0, 0.0, 0.0);
    ASSERT_NE(second->Premiere_Partie, nullptr);
    EXPECT_TRUE(sameCutangleBox(second->Premiere_Partie, {10, 10, 20, 15}));
    EXPECT_EQ(fabricPieces(c.m.fabric(1)).size(), 5u);
    for (int turn = 0; turn < 2; ++turn) {
        c.stack().undo();
        c.stack().undo();
        EXPECT_EQ(fabricPieces(c.m.fabric(1)), std::vector<CDbPieceObject*>{c.piece});
        c.stack().redo();
        c.stack().redo();
        EXPECT_EQ(fabricPieces(c.m.fabric(1)).size(), 5u);
        EXPECT_EQ(first->Premiere_Partie->Get_KIV_Piece_Quantite(), 0);
    }
    EXPECT_TRUE(c.shown.isEmpty());
}

// A line that misses the piece: the warning, no change, and later steps do nothing.
TEST(TableCutangleCommand, ALineMissingThePieceChangesNothing)
{
    CutangleMarker c;
    c.open();
    LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
    TableCutangleCommand* command = c.cut(c.piece, true, 1, 0.5, 100.0);
    EXPECT_EQ(c.shown, QStringList{QStringLiteral("The operation was unsuccessful.")});
    EXPECT_EQ(command->Premiere_Partie, nullptr);
    EXPECT_EQ(command->Seconde_Partie, nullptr);
    LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after the refusal");
    c.stack().undo();
    c.stack().redo();
    LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after undo and redo");
    EXPECT_EQ(c.shown.size(), 1) << "the refusal is told once";
}

// Every point the cut makes, the two ends of the middle line included, is freed with
// the command, refused or not.
TEST(TableCutangleCommand, TheCutLeavesThePointPoolAsItWas)
{
    struct Row
    {
        char const* name;
        short position;
        double gap;
        double offset;
    };
    for (Row const& row : {Row{"with notches", 0, 0.5, 0.0}, Row{"refused", 1, 0.5, 100.0}}) {
        SCOPED_TRACE(row.name);
        CutangleMarker c;
        c.open();
        // The first cut may make what lives for the whole program.
        c.cut(c.piece, true, row.position, row.gap, row.offset);
        c.stack().undo();
        c.stack().clear();
        std::set<t_Point_KIV*> const before = LaybookTest::poolSlotsAhead(5000);
        c.cut(c.piece, true, row.position, row.gap, row.offset);
        c.stack().undo();
        c.stack().clear();
        EXPECT_EQ(LaybookTest::poolSlotsAhead(5000), before);
    }
}

// The source's placed polygons go back to the quantities to place; a move of one of
// them, older on the stack, goes with the history the cut empties first, so undoing
// twice reads no freed group.
TEST(TableCutangleCommand, AnOlderMoveOfTheSourceGoesWithTheHistory)
{
    CutangleMarker c;
    c.m.place(1, 1, c.piece, 1, LaybookTest::placedAt(20.0, 30.0, true));
    c.open();
    c.stack().push(new CClickTransformCommand(c.document, 1, false, c.m.fabric(1), 1));
    ASSERT_EQ(c.stack().count(), 1);
    TableCutangleCommand* command = c.cut(c.piece, true, 0, 0.0, 0.0);
    ASSERT_NE(command->Premiere_Partie, nullptr);
    expectOnlyTheCutLeft(c);
}

// A piece of a fused block: its parts leave the block.
TEST(TableCutangleCommand, PartsOfABlockedPieceTakeAFreshIndex)
{
    CutangleMarker c;
    LaybookTest::blockedPiece(c.piece, 1, 1);
    c.open();
    TableCutangleCommand* command = c.cut(c.piece, true, 0, 0.0, 0.0);
    ASSERT_NE(command->Premiere_Partie, nullptr);
    for (CDbPieceObject* part : {command->Premiere_Partie, command->Seconde_Partie}) {
        short err = 0;
        short relation = 0;
        short block = 0;
        part->Get_Index_Block_Et_Relation_Piece(&err, &relation, &block);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(relation, 3);
        EXPECT_GT(block, 1) << "block 1 is the source's";
    }
}

// The source placed as the companion of a block: the block goes back to the quantities
// to place with it, so the join older on the stack, which names the block and the
// source's group, goes with the history too.
TEST(TableCutangleCommand, AnOlderJoinOfTheSourceAsACompanionGoesWithTheHistory)
{
    CutangleMarker c;
    CDbPieceObject* const other = c.m.addPiece(1, c.style, 12.0, 6.0);
    CDbGrPolysObject* const main = c.m.place(1, 1, other, 1, LaybookTest::placedAt(60.0, 30.0));
    CDbGrPolysObject* const part = c.m.place(1, 1, c.piece, 1, LaybookTest::placedAt(20.0, 30.0));
    c.open();
    CCutDowCommand::CutDownParam param;
    param.fabric = c.m.fabric(1);
    param.mainGroup = main;
    param.partGroup = part;
    auto* join = new CCutDowCommand(c.document, param);
    ASSERT_TRUE(join->CutDown());
    c.stack().push(join);
    ASSERT_EQ(c.placedGroups(), 1);
    ASSERT_NE(main->Premier_Poly->Poly_Cut_Down, nullptr);
    TableCutangleCommand* command = c.cut(c.piece, true, 0, 0.0, 0.0);
    ASSERT_NE(command->Premiere_Partie, nullptr);
    expectOnlyTheCutLeft(c);
}
