// The fine rotation step: its refusals, its round trip through the stack with and
// without the turn, the checks of its free steps and the chart turn's guard.

#include "Laybook/commands/FineRotateCommand.h"
#include "Laybook/commands/GroupCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/support/LibStrings.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// The switch and step as set here, restored after.
struct FineRotationOn
{
    // The settings object is shared by the whole process, so both old values are read in the
    // initializer list, before the body overwrites them. The other order would save the test's own
    // values and leak them into later tests.
    explicit FineRotationOn(bool on)
        : previousOn(CDbMarkerShareGlobales::instance()->getRotFineOn()),
          previousStep(CDbMarkerShareGlobales::instance()->getRotFinePas())
    {
        CDbMarkerShareGlobales::instance()->setRotFineOn(on);
        // The step is fixed even with the switch off, so that no result depends on a value left by
        // an earlier test.
        CDbMarkerShareGlobales::instance()->setRotFinePas(1.0);
    }
    // Restoring in a destructor also covers a failed ASSERT, which returns from the test early.
    ~FineRotationOn()
    {
        CDbMarkerShareGlobales::instance()->setRotFineOn(previousOn);
        CDbMarkerShareGlobales::instance()->setRotFinePas(previousStep);
    }
    bool previousOn;
    double previousStep;
};

} // namespace

TEST(FineRotateCommand, WithTheSwitchOffNothingIsRecorded)
{
    // Declared before the marker and so destroyed after it: the setting holds for the marker's
    // whole life.
    FineRotationOn const settings(false);
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    c.open();
    CFineRotateCommand command(c.document);
    EXPECT_EQ(command.text(), QStringLiteral("Fine Rotate"));
    EXPECT_FALSE(command.fineRotate(group, true, false, false));
    // With the switch off a null group is a plain refusal, not the AssertionError that the free
    // steps throw for one.
    EXPECT_FALSE(command.fineRotate(nullptr, true, false, false));
    EXPECT_TRUE(command.Clones.isEmpty());
    EXPECT_TRUE(command.Groupes_Modifies.isEmpty());
}

TEST(FineRotateCommand, TurnsThroughTheStack)
{
    FineRotationOn const settings(true);
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    c.place(70.0, 10.0);
    c.open();
    Rect_Reel const before = group->Get_Rect_Englobant_GrPolys();
    // The turn and the push both happen inside the lambda, so the round trip starts from the
    // untouched marker. The command made with new passes to the stack when it is pushed.
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CFineRotateCommand(c.document);
        ASSERT_TRUE(command->fineRotate(group, true, false, false));
        c.stack->push(command);
    });
    // The height is compared and not the top edge alone, so a group that was merely moved would
    // not pass. The turned outline must stand more than 0.01 taller, which also shows that the
    // round trip ends with the turn applied.
    EXPECT_GT(group->Get_Rect_Englobant_GrPolys().Haut - group->Get_Rect_Englobant_GrPolys().Bas,
              before.Haut - before.Bas + 0.01);
    EXPECT_TRUE(c.shown.isEmpty());
}

// Recording only: the pair is listed and the group untouched; the creator turns it
// before pushing.
TEST(FineRotateCommand, RecordOnlyListsThePairWithoutTurning)
{
    FineRotationOn const settings(true);
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    c.open();
    Rect_Reel const before = group->Get_Rect_Englobant_GrPolys();
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CFineRotateCommand(c.document);
        // The last argument asks for recording only. The checks below find the top edge where it
        // was and one clone listed.
        ASSERT_TRUE(command->fineRotate(group, true, false, true));
        EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Haut, before.Haut, 0.0005);
        EXPECT_EQ(command->Clones.size(), 1);
        short err = 0;
        // The turn is made by hand after the pair is listed and before the push, with the same
        // true and false as given to fineRotate. Turned any earlier, the group would be recorded
        // in its turned state and the undo would have nothing to go back to.
        ASSERT_TRUE(group->Rotation_Fine_GrPolys(c.fabric(), 1, true, false, &err));
        c.stack->push(command);
    });
}

// A piece on the fold: the warning with short message 39, error 3015. The refused
// command lists nothing and the group keeps its very polygons and its bytes.
TEST(FineRotateCommand, AFoldedPieceIsRefusedWithItsReason)
{
    FineRotationOn const settings(true);
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    group->Plie = true;
    group->Premier_Poly->Sur_Pli = true;
    c.open();
    // The address is kept besides the bytes: putting a copy of the polygon back would give equal
    // bytes but another object, and pointers held elsewhere would no longer match.
    CDbPolygone* const polygon = group->Premier_Poly;
    // A piece on the fold of a flat fabric is not read back: the group's own record.
    QByteArray const before = LaybookTest::RoundTripDetail::groupBytes(c.m.drawing(), c.fabric(), group);
    CFineRotateCommand command(c.document);
    EXPECT_FALSE(command.fineRotate(group, true, false, false));
    EXPECT_TRUE(command.Clones.isEmpty());
    EXPECT_TRUE(command.Groupes_Modifies.isEmpty());
    EXPECT_EQ(group->Premier_Poly, polygon);
    EXPECT_TRUE(LaybookTest::RoundTripDetail::groupBytes(c.m.drawing(), c.fabric(), group) == before);
    // An ASSERT, because first() below must not be called on an empty list.
    ASSERT_EQ(c.shown.size(), 1);
    EXPECT_EQ(c.shown.first(), QStringLiteral("Cannot apply fine rotation. ") + strCMessageCourt.at(39));
    // fineRotate answers with a bool and a message, so the error number is read by calling the
    // preparing step directly on the same group.
    short section = 0;
    short err = 0;
    Preparer_Rotation_Fine(&c.m.drawing(), c.fabric(), 1, group, false, &section, &err);
    EXPECT_EQ(err, 3015);
}

// A refused rotation of a group an older step grouped (its piece forbids fine turns):
// deleting the refused command frees nothing that older step names, and its undo
// gives both groups back.
TEST(FineRotateCommand, ARefusalLeavesOlderStepsWhole)
{
    FineRotationOn const settings(true);
    CommandMarker c;
    // Forbidding the turn on the piece itself gives a refusal with short message 42, where the
    // folded piece gives 39.
    c.piece->Set_KIV_Piece_Rot_Fine_On(false);
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    c.place(50.0, 10.0, true);
    c.open();
    // Two states are kept: this one, before the grouping, is what the undo must restore, and the
    // one after the push is what the refusal must leave alone.
    LaybookTest::MarkerState const original = LaybookTest::markerState(c.m.drawing());
    auto* grouping = new CGroupCommand(c.document, true);
    ASSERT_EQ(grouping->treatGroup(), 0);
    c.stack->push(grouping);
    LaybookTest::MarkerState const grouped = LaybookTest::markerState(c.m.drawing());
    {
        // The inner block destroys the refused command before the states are compared, since its
        // destructor is part of what is tested. The group it was given is still named by the
        // grouping step on the stack.
        CFineRotateCommand refused(c.document);
        EXPECT_FALSE(refused.fineRotate(group, true, false, false));
    }
    EXPECT_EQ(c.shown, QStringList{QStringLiteral("Cannot apply fine rotation. ") + strCMessageCourt.at(42)});
    LaybookTest::expectSameState(grouped, LaybookTest::markerState(c.m.drawing()), "after the refusal");
    c.stack->undo();
    LaybookTest::expectSameState(original, LaybookTest::markerState(c.m.drawing()), "after the undo");
}

TEST(FineRotateCommand, TheFreeStepsRefuseNullArguments)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    CDbMarkerDrawing* drawing = &c.m.drawing();
    CDbTissusObject* fabric = c.fabric();
    short err = 0;
    short section = 0;
    // Each pass makes one argument null, the drawing, then the fabric, then the group, and keeps
    // the other two valid, so a throw can only be due to that one.
    for (int i = 0; i < 3; ++i) {
        CDbMarkerDrawing* d = i == 0 ? nullptr : drawing;
        CDbTissusObject* f = i == 1 ? nullptr : fabric;
        CDbGrPolysObject* g = i == 2 ? nullptr : group;
        EXPECT_THROW(Rotation_Fine_Par_Clic_Toolbox(d, f, 1, g, true, false, &err), AssertionError);
        EXPECT_THROW(Preparer_Rotation_Fine(d, f, 1, g, false, &section, &err), AssertionError);
        EXPECT_THROW(Determiner_Si_Fait_Rotation_1_Step(d, f, 1, g, true, false, 0, &err), AssertionError);
        EXPECT_THROW(Terminer_Rotation_Fine(d, f, 1, g, 1, &err), AssertionError);
    }
    // The section result is a pointer that only this one of the four steps takes, so its null case
    // stands outside the loop.
    EXPECT_THROW(Preparer_Rotation_Fine(drawing, fabric, 1, group, false, nullptr, &err), AssertionError);
}

// Above 21 steps nothing turns.
TEST(FineRotateCommand, TooManyStepsTurnNothing)
{
    FineRotationOn const settings(true);
    CommandMarker c;
    CDbGrPolysObject* group = c.place(30.0, 10.0, true);
    Rect_Reel const before = group->Get_Rect_Englobant_GrPolys();
    // Starting from -1 makes the 0 expected below proof that the step wrote its result: too many
    // steps is no error.
    short err = -1;
    // 22 is the first count above the limit. The free step is called directly because fineRotate
    // takes no count.
    Determiner_Si_Fait_Rotation_1_Step(&c.m.drawing(), c.fabric(), 1, group, true, false, 22, &err);
    EXPECT_EQ(err, 0);
    EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Haut, before.Haut, 1e-9);
}

// The chart turn reads the refresh record only when there is one.
TEST(FineRotateCommand, TheChartTurnNeedsARefresh)
{
    CommandMarker c;
    c.open();
    CFineRotateCommand command(c.document);
    // False here means that there is no refresh record. With a record but no piece selected, the
    // last test expects true.
    EXPECT_FALSE(command.fineRotateTable(true, false));
    EXPECT_TRUE(command.Clones.isEmpty());
}

namespace {

// The marker's piece in an open refresh of fabric 1, its record selected or not.
struct ChartRefresh
{
    // The marker is a member, so it is fully built before this body runs. It is opened first, and
    // the refresh is then created from the open drawing.
    explicit ChartRefresh(bool selected)
    {
        c.open();
        short err = 0;
        c.m.drawing().Pattern_Refresh = Nouveau_Pattern_Refresh_Hdl(&c.m.drawing(), &err);
        // EXPECT and not ASSERT, which returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(err, 0);
        Set_Min_Max_Groupe(c.piece, false);
        // Index 0 stands for no selected piece; otherwise the record gets the piece's own index in
        // fabric 1.
        c.m.drawing().Pattern_Refresh->Tissus[0]->Piece_Selectionnee = selected ? c.m.pieceIndex(1, c.piece) : 0;
    }
    // The points are copied by value, so an outline taken before a turn keeps its old coordinates
    // afterwards. A missing contour gives an empty list.
    std::vector<CDbMarkPointObject> outline() const
    {
        CDbVecteursObjectTable const* list = c.piece->Get_Piece_Grandeur(1)->Contour;
        std::vector<CDbMarkPointObject> points;
        for (short i = 0; list != nullptr && i < list->Get_Nb_Points(); ++i)
            points.push_back((*list)[i]);
        return points;
    }
    CommandMarker c;
};

void expectSameOutline(std::vector<CDbMarkPointObject> const& expected, std::vector<CDbMarkPointObject> const& actual,
                       char const* when)
{
    // Equal sizes are required before the loop indexes both lists. A failure here leaves this
    // helper only, and the calling test goes on.
    ASSERT_EQ(expected.size(), actual.size()) << when;
    for (size_t i = 0; i < expected.size(); ++i) {
        // The undo is an opposite turn that computes the coordinates anew, so they come back with
        // rounding differences and need a tolerance.
        EXPECT_NEAR(expected[i].x, actual[i].x, 0.0001) << when << ", point " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, 0.0001) << when << ", point " << i;
    }
}

} // namespace

// The chart turn changes the piece and not the marker: its step turns the piece back
// on undo (the opposite turn) and again on every later redo.
TEST(FineRotateCommand, TheChartTurnIsUndoneThroughTheStack)
{
    for (bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "forward" : "backward");
        FineRotationOn on(true);
        ChartRefresh r(true);
        std::vector<CDbMarkPointObject> const before = r.outline();
        auto* command = new CFineRotateCommand(r.c.document);
        ASSERT_TRUE(command->fineRotateTable(forward, false));
        // Taken before the push: fineRotateTable has already turned the piece at this point.
        std::vector<CDbMarkPointObject> const after = r.outline();
        ASSERT_EQ(before.size(), after.size());
        bool moved = false;
        // One point shifted by more than 0.001 on one axis is enough. That is ten times the
        // tolerance of expectSameOutline, so a turn that counts here cannot pass there as the same
        // outline. An empty outline leaves moved false and fails the test.
        for (size_t i = 0; i < before.size(); ++i)
            moved = moved || std::abs(before[i].x - after[i].x) > 0.001 || std::abs(before[i].y - after[i].y) > 0.001;
        EXPECT_TRUE(moved) << "the chart turn turned nothing";
        r.c.stack->push(command);
        // The push must not turn the piece a second time, so the outline still has to match the
        // one taken right after fineRotateTable.
        expectSameOutline(after, r.outline(), "after the push");
        r.c.stack->undo();
        expectSameOutline(before, r.outline(), "after undo");
        r.c.stack->redo();
        expectSameOutline(after, r.outline(), "after redo");
        // A second undo shows that the redo left the command ready to turn back again, without the
        // outline drifting over the repeated turns.
        r.c.stack->undo();
        expectSameOutline(before, r.outline(), "after undo, redo, undo");
        EXPECT_TRUE(r.c.shown.isEmpty());
    }
}

TEST(FineRotateCommand, TheChartTurnWithoutASelectedPieceChangesNothing)
{
    FineRotationOn on(true);
    ChartRefresh r(false);
    std::vector<CDbMarkPointObject> const before = r.outline();
    CFineRotateCommand command(r.c.document);
    // The call succeeds because the refresh exists, yet nothing turns: true alone does not tell
    // that the piece has changed.
    EXPECT_TRUE(command.fineRotateTable(true, false));
    expectSameOutline(before, r.outline(), "after the turn");
}
