// The move commands: one click step in a direction and a move along X, through the
// undo stack, with the limits that keep the pieces in the marker.

#include "Laybook/commands/ClickTransformCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/objects/Polygone.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

double gaucheDe(CDbGrPolysObject const* group)
{
    return group->Premier_Poly->boundingRealRect().Gauche;
}

} // namespace

// Golden: rectangles carry 0.00006 a side, so a piece at 4940 ends at 4950.00006.
TEST(ClicTransXCommand, TheMoveStopsAtTheMarkersEnds)
{
    struct Row
    {
        double x;
        double distance;
        double moved;
    };
    Row const rows[] = {{4940.0, 100.0, 50.0}, {30.0, -100.0, -30.0}, {30.0, 12.5, 12.5}, {30.0, -12.5, -12.5}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x << " by " << row.distance);
        CommandMarker c;
        CDbGrPolysObject* group = c.place(row.x, 10.0, true);
        c.place(row.x, 50.0);
        c.open();
        double const before = gaucheDe(group);
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            auto* command = new ClicTransXCommand(c.document);
            EXPECT_EQ(command->text(), QStringLiteral("Modification"));
            ASSERT_TRUE(command->clicTransX(row.distance));
            EXPECT_NEAR(gaucheDe(group), before, 0.0005) << "nothing shows before the push";
            c.stack->push(command);
        });
        EXPECT_NEAR(gaucheDe(group) - before, row.moved, 0.0005);
    }
}

// Far past the end, every selected group stops at x 5000 on its own, where the two
// that were apart come to overlap: redo gives back the bytes of the first move, its
// overlap marks included.
TEST(ClicTransXCommand, SeveralGroupsClampedAtTheEndComeBackExactly)
{
    CommandMarker c;
    std::vector<CDbGrPolysObject*> const groups = {c.place(13.0, 9.0, true), c.place(95.0, 47.0, true),
                                                   c.place(80.0, 49.0, true)};
    c.open();
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new ClicTransXCommand(c.document);
        ASSERT_TRUE(command->clicTransX(9000.0));
        c.stack->push(command);
    });
    for (CDbGrPolysObject const* group : groups)
        EXPECT_NEAR(group->Premier_Poly->boundingRealRect().Droite, 5000.0, 0.0005);
    EXPECT_FALSE(groups[0]->Premier_Poly->Marque_Intersection);
    EXPECT_TRUE(groups[1]->Premier_Poly->Marque_Intersection);
    EXPECT_TRUE(groups[2]->Premier_Poly->Marque_Intersection);
}

// The stand-by area is never checked for overlaps: a group moved there along X carries
// no mark, as after any move into it, also when the selection leads with a group on the
// layer, whose copy alone is marked to be checked. A mark left there would go at the
// next check of the layer, which every later edit runs, and no undo past that edit would
// give it back.
TEST(ClicTransXCommand, AMoveInTheStandByAreaLeavesNoOverlapMark)
{
    for (bool layerGroupFirst : {false, true}) {
        SCOPED_TRACE(layerGroupFirst ? "selection led by a group on the layer" : "stand-by groups only");
        CommandMarker c;
        CDbGrPolysObject* const onLayer = layerGroupFirst ? c.place(400.0, 90.0, true) : nullptr;
        CDbGrPolysObject* const moved = c.place(30.0, 10.0, true, 2);
        c.place(0.0, 10.0, false, 2);
        // Pieces on the layer, apart, so that the marks are few enough to be checked one
        // by one when the marker is read and after the move.
        for (double x : {100.0, 200.0, 300.0, 500.0, 600.0, 700.0})
            c.place(x, 50.0);
        c.open();
        CDbGrPolysObject* const first = c.fabric()->GrPolys_Selectionne_Layer(1);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->getWorkSection(), layerGroupFirst ? 1 : 2);
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            auto* command = new ClicTransXCommand(c.document);
            ASSERT_TRUE(command->clicTransX(-9000.0));
            c.stack->push(command);
        });
        EXPECT_NEAR(gaucheDe(moved), 0.0, 0.0005);
        EXPECT_FALSE(moved->Premier_Poly->Marque_Intersection);
        if (onLayer != nullptr) {
            EXPECT_NEAR(gaucheDe(onLayer), 0.0, 0.0005);
            EXPECT_FALSE(onLayer->Premier_Poly->Marque_Intersection);
        }
        LaybookTest::MarkerState const moveDone = LaybookTest::markerState(c.m.drawing());
        c.document->findOverlaps();
        LaybookTest::expectSameState(moveDone, LaybookTest::markerState(c.m.drawing()), "after the next check");
    }
}

// Two polygons: the one nearest the bound limits the whole group.
TEST(ClicTransXCommand, TheNearestPolygonLimitsTheGroup)
{
    CommandMarker c;
    CDbPieceObject* other = c.m.addPiece(1, c.style, 5.0, 4.0);
    CDbGrPolysObject* group = c.m.placeGroup(
        1, 1, {{c.piece, 1, LaybookTest::placedAt(4900.0, 10.0, true)}, {other, 1, LaybookTest::placedAt(4980.0, 20.0)}});
    c.open();
    double const before = gaucheDe(group);
    auto* command = new ClicTransXCommand(c.document);
    ASSERT_TRUE(command->clicTransX(100.0));
    c.stack->push(command);
    EXPECT_NEAR(gaucheDe(group) - before, 15.0, 0.0005);
}

TEST(ClicTransXCommand, WithoutASelectionNothingIsRecorded)
{
    CommandMarker c;
    c.place(30.0, 10.0);
    c.open();
    ClicTransXCommand command(c.document);
    EXPECT_FALSE(command.clicTransX(10.0));
    EXPECT_TRUE(command.Avant.isEmpty());
    EXPECT_TRUE(command.Apres.isEmpty());
}

TEST(ClickTransformCommand, AClickMovesTheSelectionThroughTheStack)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    c.place(70.0, 10.0);
    c.open();
    double const before = gaucheDe(group);
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CClickTransformCommand(c.document, 1, false, c.fabric(), 1);
        EXPECT_TRUE(command->text().isEmpty());
        c.stack->push(command);
        EXPECT_EQ(command->Clones.size(), 1);
    });
    EXPECT_LT(gaucheDe(group), before);
    EXPECT_TRUE(c.shown.isEmpty());
}

// A redo after an undo replays the record: it neither moves again nor takes new
// clones (each would leak).
TEST(ClickTransformCommand, LaterRedosReplayTheFirstMove)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    c.open();
    auto* command = new CClickTransformCommand(c.document, 1, false, c.fabric(), 1);
    c.stack->push(command);
    double const moved = gaucheDe(group);
    for (int turn = 0; turn < 3; ++turn) {
        c.stack->undo();
        c.stack->redo();
    }
    EXPECT_NEAR(gaucheDe(group), moved, 0.0005);
    EXPECT_EQ(command->Clones.size(), 1);
    EXPECT_EQ(command->Avant.size(), 1);
}

// Down is refused for a piece on the fold on any fabric, up only on a folded one.
TEST(ClickTransformCommand, AFoldedPieceCannotMoveUpOrDown)
{
    struct Row
    {
        short direction;
        signed char fold;
        bool refused;
    };
    Row const rows[] = {{3, 0, true}, {3, 1, true}, {4, 0, false}, {4, 1, true}};
    for (Row const& row : rows) {
        SCOPED_TRACE(testing::Message() << "direction " << row.direction << ", fold " << int(row.fold));
        CommandMarker c;
        CDbGrPolysObject* group = c.place(30.0, 40.0, true);
        group->Premier_Poly->Sur_Pli = true;
        c.fabric()->Mode_Pli = row.fold;
        c.open();
        auto* command = new CClickTransformCommand(c.document, row.direction, false, c.fabric(), 1);
        c.stack->push(command);
        EXPECT_EQ(command->Avant.isEmpty(), row.refused);
        EXPECT_EQ(c.shown.contains(QStringLiteral("A folded piece cannot move up or down.")), row.refused);
    }
}
