// Alignment of the selected groups on guide lines: the move of one group, and the
// command through the undo stack.

#include "Laybook/commands/AlignCommand.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/contours/MarkPointObject.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// A group's rectangle stands this far outside its polygons.
constexpr double kOutset = 0.0001;

// One row builds a fresh marker with a single group and the given guide lines, then compares the
// move returned by Aligne_Groupe with dx and dy. The rows take both edges and the centre in each
// direction, then moves cut short at the marker's bounds, lines out of range and no mode at all.
struct AlignRow
{
    char const* name;
    // The group's lower-left corner and size.
    double left, bottom, width, height;
    // Vertical lines act on x through horizontalMode, horizontal ones on y through verticalMode.
    // Their order counts when two are equally near: a centre at 55 is 15 away from both 40 and 70,
    // and goes to 40 because it comes first.
    std::vector<double> vertical;
    std::vector<double> horizontal;
    // Kept between an aligned edge and its line, but not for centres: with gapX 1 the left edge
    // goes from 50 to 40 + 1 = 41, a move of -9, and the right edge from 60 to 70 - 1 = 69, a move
    // of 9.
    double gapX, gapY;
    // Whether the gap also holds at the marker's own edges when a move is cut short. A bottom edge
    // sent to 99 would push the group past the width of 100, so its top stops at 99 with the gap
    // (from 95, a move of 4) or at 100 without it (a move of 5).
    bool gapsOnEdges;
    // 0 leaves the axis alone, 1 takes the left or top edge, 2 the centre, 3 the right or bottom
    // edge. Top is the edge with the larger y: it goes from 40 to 20 - 0.5 = 19.5, hence -20.5.
    short horizontalMode, verticalMode;
    double dx, dy;
};

// Width 100; the group of the first rows spans 50 to 60 across and 30 to 40 along.
std::vector<AlignRow> const kAlignRows = {
    {"left edges", 50, 30, 10, 10, {40, 70}, {20, 95}, 1, 0.5, false, 1, 0, -9, 0},
    {"centres across, a tie keeps the first line", 50, 30, 10, 10, {40, 70}, {20, 95}, 1, 0.5, false, 2, 0, -15, 0},
    {"right edges", 50, 30, 10, 10, {40, 70}, {20, 95}, 1, 0.5, false, 3, 0, 9, 0},
    {"top edges", 50, 30, 10, 10, {40, 70}, {20, 95}, 1, 0.5, false, 0, 1, 0, -20.5},
    {"centres along", 50, 30, 10, 10, {40, 70}, {20, 95}, 1, 0.5, false, 0, 2, 0, -15},
    {"bottom edges", 50, 30, 10, 10, {40, 70}, {20, 95}, 1, 0.5, false, 0, 3, 0, -9.5},
    {"left of the start, gaps on the edges", 20, 30, 20, 10, {4}, {}, 1, 0, true, 2, 0, -19, 0},
    {"left of the start", 20, 30, 20, 10, {4}, {}, 1, 0, false, 2, 0, -20, 0},
    {"beyond the width, gaps on the edges", 50, 85, 10, 10, {}, {99}, 0, 1, true, 0, 3, 0, 4},
    {"beyond the width", 50, 85, 10, 10, {}, {99}, 0, 1, false, 0, 3, 0, 5},
    {"no line in range", 50, 30, 10, 10, {0, 6000}, {0, 101}, 1, 0.5, false, 2, 2, 0, 0},
    {"no mode", 50, 30, 10, 10, {40, 70}, {20, 95}, 1, 0.5, false, 0, 0, 0, 0},
};

} // namespace

TEST(AlignGroup, MoveToTheNearestGuideLine)
{
    for (AlignRow const& row : kAlignRows) {
        SCOPED_TRACE(row.name);
        // A new marker for each row, so that no guide line or gap of an earlier row can act on the
        // group.
        CommandMarker c;
        CDbPieceObject* piece = c.m.addPiece(1, c.style, row.width, row.height);
        CDbGrPolysObject* group = c.m.place(1, 1, piece, 1, LaybookTest::placedAt(row.left, row.bottom));
        for (double x : row.vertical)
            c.m.guideLine(1, 1, false, x);
        for (double y : row.horizontal)
            c.m.guideLine(1, 1, true, y);
        c.fabric()->Gap_X = row.gapX;
        c.fabric()->Gap_Y = row.gapY;
        c.fabric()->Gap_Sur_Bord = row.gapsOnEdges;
        CDbMarkPointObject const move = Aligne_Groupe(c.fabric(), 1, Zone_Visible_Section(1, 100.0), group,
                                                      row.horizontalMode, row.verticalMode);
        EXPECT_NEAR(move.x, row.dx, kOutset);
        EXPECT_NEAR(move.y, row.dy, kOutset);
    }
}

TEST(AlignGroup, AGroupOnTheFoldMovesAcrossOnly)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(50.0, 30.0);
    // The fold holds the piece in y, so the horizontal line at 20 must not attract it although a
    // vertical mode is asked for; x stays free and goes from 50 to 40.
    group->Premier_Poly->Sur_Pli = true;
    c.m.guideLine(1, 1, false, 40.0);
    c.m.guideLine(1, 1, true, 20.0);
    CDbMarkPointObject const move = Aligne_Groupe(c.fabric(), 1, Zone_Visible_Section(1, 100.0), group, 1, 1);
    EXPECT_NEAR(move.x, -10.0, kOutset);
    EXPECT_NEAR(move.y, 0.0, kOutset);
}

// The copies are aligned and listed at Align(); the first redo shows them, undo puts
// the groups back. The copies, never in a layer, go with the command.
TEST(AlignCommand, AlignsThroughTheStack)
{
    CommandMarker c;
    // The two selected groups lie on either side of the line at 45, so one moves by -5 and the
    // other by 25. The third is not selected and must stay out of both lists.
    CDbGrPolysObject* a = c.place(50.0, 30.0, true);
    CDbGrPolysObject* b = c.place(20.0, 60.0, true);
    c.place(80.0, 10.0);
    c.m.guideLine(1, 1, false, 45.0);
    c.open();
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CAlignCommand(c.document, CAlignCommand::e_Hor_Gauche, CAlignCommand::e_Ver_Aucun);
        EXPECT_EQ(command->text(), QStringLiteral("Align Pieces"));
        ASSERT_TRUE(command->Align());
        EXPECT_EQ(command->Avant.size(), 2);
        EXPECT_EQ(command->Apres.size(), 2);
        // Align() works on the copies alone, so the group in the layer has not moved yet.
        EXPECT_NEAR(a->Get_Rect_Englobant_GrPolys().Gauche, 50.0, kOutset);
        // QUndoStack::push() takes ownership of the command and runs its first redo, which is what
        // makes the alignment visible.
        c.stack->push(command);
    });
    // The pointers taken before the command still serve here: redo changes where these groups
    // stand and does not put the copies in their place.
    EXPECT_NEAR(a->Get_Rect_Englobant_GrPolys().Gauche, 45.0, kOutset);
    EXPECT_NEAR(b->Get_Rect_Englobant_GrPolys().Gauche, 45.0, kOutset);
    EXPECT_EQ(c.beeps, 0);
}

TEST(AlignCommand, WithoutModesEveryGroupIsPairedWithAnUnmovedCopy)
{
    CommandMarker c;
    CDbGrPolysObject* a = c.place(50.0, 30.0, true);
    // A line within reach, so that only the missing modes explain why nothing moves.
    c.m.guideLine(1, 1, false, 45.0);
    c.open();
    auto* command = new CAlignCommand(c.document, CAlignCommand::e_Hor_Aucun, CAlignCommand::e_Ver_Aucun);
    // True although nothing moves: the result tells that groups were recorded, not that a position
    // changed.
    ASSERT_TRUE(command->Align());
    ASSERT_EQ(command->Apres.size(), 1);
    // Avant holds the group of the layer itself, Apres the copy paired with it at the same index.
    EXPECT_EQ(command->Avant.at(0), a);
    EXPECT_NEAR(qobject_cast<CDbGrPolysObject*>(command->Apres.at(0))->Get_Rect_Englobant_GrPolys().Gauche, 50.0,
                kOutset);
    c.stack->push(command);
    EXPECT_NEAR(a->Get_Rect_Englobant_GrPolys().Gauche, 50.0, kOutset);
}

// Overlaps are marked and signalled where the groups stand when Align() runs.
TEST(AlignCommand, OverlapsBeepBeforeTheAlignmentShows)
{
    CommandMarker c;
    c.place(50.0, 30.0, true);
    // It spans x from 52 and y from 31, so it overlaps the selected group before any move; being
    // unselected, it takes part in the check only.
    c.place(52.0, 31.0);
    c.open();
    // Never pushed, so the beep can only come from Align() itself.
    CAlignCommand command(c.document, CAlignCommand::e_Hor_Gauche, CAlignCommand::e_Ver_Aucun);
    EXPECT_TRUE(command.Align());
    EXPECT_EQ(c.beeps, 1);
}

TEST(AlignCommand, NothingToAlignOrNoFabric)
{
    CommandMarker c;
    // The last argument places the group in section 2, the stand-by area, which the command does
    // not align.
    CDbGrPolysObject* standing = c.place(50.0, 30.0, false, 2);
    c.open();
    {
        CAlignCommand command(c.document, CAlignCommand::e_Hor_Gauche, CAlignCommand::e_Ver_Haut);
        EXPECT_FALSE(command.Align()) << "no selection";
    }
    standing->Set_Selection(true);
    {
        CAlignCommand command(c.document, CAlignCommand::e_Hor_Gauche, CAlignCommand::e_Ver_Haut);
        EXPECT_FALSE(command.Align()) << "a selection in the stand-by area";
        EXPECT_TRUE(command.Avant.isEmpty());
    }
    // Without a current fabric Align() throws instead of returning false, unlike the two refusals
    // above.
    c.m.drawing().Set_Tissu_Courant(0);
    CAlignCommand command(c.document, CAlignCommand::e_Hor_Gauche, CAlignCommand::e_Ver_Haut);
    KivTest::expectThrow<FatalError>([&] { command.Align(); }, "Unexpected error: Cannot align the objects");
    // Put back before the command and then the marker are destroyed at the end of the scope.
    c.m.drawing().Set_Tissu_Courant(1);
}
