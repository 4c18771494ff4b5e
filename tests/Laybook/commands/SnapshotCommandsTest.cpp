// The snapshot commands through the undo stack: the stand-by move, the fine
// translation and the block edit.

#include "KivCore/core/Exceptions.h"
#include "KivCore/geometry/Point2D.h"
#include "Laybook/commands/EditBlockCommand.h"
#include "Laybook/commands/GroupCommand.h"
#include "Laybook/commands/StandbyCommand.h"
#include "Laybook/commands/TransFineCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/update/LinkedFilesUpdate.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KivSystem;
using LaybookTest::CommandMarker;

TEST(StandbyCommand, NoSelectionRecordsNothing)
{
    CommandMarker c;
    c.place(20.0, 10.0);
    c.open();
    CStandbyCommand command(c.document);
    EXPECT_EQ(command.text(), QStringLiteral("Standby"));
    EXPECT_EQ(command.tissusObject(), nullptr);
    EXPECT_FALSE(command.Standby());
    EXPECT_TRUE(command.Clones.isEmpty());
    EXPECT_TRUE(command.Groupes_Modifies.isEmpty());
}

TEST(StandbyCommand, MovesTheSelectionThroughTheStack)
{
    CommandMarker c;
    CDbGrPolysObject* moved = c.place(20.0, 10.0, true);
    c.place(60.0, 10.0);
    c.open();
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CStandbyCommand(c.document);
        ASSERT_TRUE(command->Standby());
        EXPECT_EQ(command->tissusObject(), c.fabric());
        EXPECT_EQ(command->Clones.size(), command->Groupes_Modifies.size());
        c.stack->push(command);
    });
    EXPECT_EQ(moved->getWorkSection(), 2);
}

// A group of area 30 leaves a placed area of 100 for the stand-by area: 70; undo 100,
// redo 70.
TEST(StandbyCommand, ThePlacedAreaFollowsUndoAndRedo)
{
    CommandMarker c;
    CDbPieceObject* piece = c.m.addPiece(1, c.style, 10.0, 3.0);
    CDbGrPolysObject* moved = c.m.place(1, 1, piece, 1, LaybookTest::placedAt(20.0, 10.0, true));
    ASSERT_DOUBLE_EQ(moved->Aire, 30.0);
    c.open();
    c.layer()->Aire_Placee = 100.0;
    auto* command = new CStandbyCommand(c.document);
    ASSERT_TRUE(command->Standby());
    c.stack->push(command);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, 70.0);
    c.stack->undo();
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, 100.0);
    EXPECT_EQ(moved->getWorkSection(), 1);
    c.stack->redo();
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, 70.0);
}

// A selection from both sections goes to the other section of its last group: only
// the group that changes section changes the placed area, by its own area (a 10 x 4
// group 40, a 10 x 3 one 30), and undo gives back the area before.
TEST(StandbyCommand, AMixedSelectionCountsOnlyTheGroupThatChangesSection)
{
    struct Row
    {
        char const* name;
        short firstSection;
        short lastSection;
    };
    Row const rows[] = {
        {"fabric, then stand-by: to the fabric", 1, 2},
        {"stand-by, then fabric: to the stand-by", 2, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CommandMarker c;
        CDbPieceObject* narrow = c.m.addPiece(1, c.style, 10.0, 3.0);
        CDbGrPolysObject* first = c.place(20.0, 10.0, true, row.firstSection);
        CDbGrPolysObject* last =
            c.m.place(1, 1, narrow, 1, LaybookTest::placedAt(40.0, 10.0, true, row.lastSection));
        c.place(60.0, 30.0);
        c.open();
        double const before = c.layer()->Aire_Placee;
        short const target = row.lastSection == 1 ? 2 : 1;
        CDbGrPolysObject* const moving = row.firstSection == target ? last : first;
        double const after = target == 1 ? before + moving->Aire : before - moving->Aire;
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            auto* command = new CStandbyCommand(c.document);
            ASSERT_TRUE(command->Standby());
            c.stack->push(command);
        });
        EXPECT_EQ(first->getWorkSection(), target);
        EXPECT_EQ(last->getWorkSection(), target);
        EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, after);
        c.stack->undo();
        EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, before);
    }
}

// A nest: a 20 x 10 piece under two triangles laid along each other's long side, a
// 10 x 4 piece beside them; nothing in the stand-by area. The 20 x 10 piece, then the
// lower triangle, go there in a step each: the triangle lands after the piece, where
// the stand-by length the first step left puts it, and that length is the one the
// groups there give. Each step's undo gives the marker's bytes back, and the marker
// update, which measures both lengths again, then finds nothing to change.
TEST(StandbyCommand, TwoMovesInTurnLineUpInTheStandByArea)
{
    CommandMarker c;
    CDbPieceObject* wide = c.m.addPiece(1, c.style, 20.0, 10.0);
    CDbPieceObject* lower = c.m.addOutlinePiece(1, c.style, {{0.0, 0.0}, {20.0, 0.0}, {0.0, 10.0}});
    CDbPieceObject* upper = c.m.addOutlinePiece(1, c.style, {{20.0, 0.0}, {20.0, 10.0}, {0.0, 10.0}});
    CDbGrPolysObject* first = c.m.place(1, 1, wide, 1, LaybookTest::placedAt(0.0, 0.0));
    CDbGrPolysObject* second = c.m.place(1, 1, lower, 1, LaybookTest::placedAt(0.0, 10.04));
    c.m.place(1, 1, upper, 1, LaybookTest::placedAt(0.04, 10.08));
    c.place(20.08, 0.0);
    c.open();
    ASSERT_EQ(c.fabric()->Get_Longueur_Occupee_Stand_By(1), 0.0);

    struct Move
    {
        CDbGrPolysObject* group;
        // A point inside the group's outline, away from its neighbours.
        double x;
        double y;
        double standByLength;
    };
    Move const moves[] = {{first, 10.0, 5.0, 20.0}, {second, 5.0, 13.0, 40.0}};
    for (Move const& move : moves) {
        c.document->purgeSelection(false, false);
        boost::shared_ptr<Selection> const picked
            = c.document->pick(KivSystem::Point2D(move.x, move.y), 0.5, MarkerFilter::defaultPlanView());
        ASSERT_TRUE(picked);
        picked->select(true);
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            auto* command = new CStandbyCommand(c.document);
            ASSERT_TRUE(command->Standby());
            c.stack->push(command);
        });
        EXPECT_EQ(move.group->getWorkSection(), 2);
        // Group rectangles stand a little outside their polygons.
        EXPECT_NEAR(c.fabric()->Get_Longueur_Occupee_Stand_By(1), move.standByLength, 0.001);
        EXPECT_EQ(c.fabric()->Get_Longueur_Occupee_Stand_By(1), c.fabric()->Recalculer_Longueur_Du_Layer_Stand_By(1));
    }
    EXPECT_NEAR(second->Get_Rect_Englobant_GrPolys().Gauche, first->Get_Rect_Englobant_GrPolys().Droite, 1e-9);
    PlacementOracle::Constat const standBy = PlacementOracle::examiner(
        PlacementOracle::polygonesPlaces(c.fabric(), 1, 2), c.fabric()->Get_Largeur_Layer_Tissu(1));
    EXPECT_TRUE(standBy.chevauchements.empty()) << standBy.texte();

    c.document->purgeSelection(false, false);
    LaybookTest::MarkerState const moved = LaybookTest::markerState(c.m.drawing());
    Tester_Et_Enlever_Overlaps_Si_Requis(&c.m.drawing(), false);
    LaybookTest::expectSameState(moved, LaybookTest::markerState(c.m.drawing()), "after the marker update");
}

TEST(TransFineCommand, WithoutASlideDirectionNothingIsRecorded)
{
    CommandMarker c;
    c.place(20.0, 10.0, true);
    c.open();
    CTransFineCommand command(c.document);
    EXPECT_EQ(command.text(), QStringLiteral("Change Current Layer"));
    c.fabric()->Direction_Deplacement_Fin = 0;
    EXPECT_FALSE(command.TransFine(true, false));
    EXPECT_TRUE(command.Clones.isEmpty());
    EXPECT_TRUE(command.Groupes_Modifies.isEmpty());
}

TEST(TransFineCommand, MovesOneStepThroughTheStack)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(20.0, 10.0, true);
    c.open();
    c.fabric()->Direction_Deplacement_Fin = 2;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CTransFineCommand(c.document);
        ASSERT_TRUE(command->TransFine(false, false));
        c.stack->push(command);
    });
    EXPECT_LT(group->Get_Rect_Englobant_GrPolys().Gauche, 20.0);
}

// A move beyond the limits beeps and leaves the group; the step is still recorded and
// trades identical contents.
TEST(TransFineCommand, ARefusedMoveIsStillRecorded)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(20.0, 10.0, true);
    c.open();
    c.fabric()->Direction_Deplacement_Fin = 2;
    c.fabric()->Offset_Deplacement_Fin = CDbMarkerShareGlobales::instance()->getChevaucheMax();
    auto* command = new CTransFineCommand(c.document);
    ASSERT_TRUE(command->TransFine(true, false));
    EXPECT_EQ(c.beeps, 1);
    EXPECT_EQ(command->Clones.size(), 1);
    c.stack->push(command);
    c.stack->undo();
    c.stack->redo();
    EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Gauche, 20.0, 0.0001);
}

namespace {

// A change on the snapshot pattern that photographs the groups given (a group may come
// twice) and moves each, then ends as told; one that does not go ahead also moves the
// layer's measures first.
class ChangeThatEnds : public CSnapshotCommand
{
public:
    enum class End { Refused, Thrown, Kept };

    explicit ChangeThatEnds(boost::shared_ptr<Document> const& document, CDbTissusObject* fabric)
        : CSnapshotCommand(document)
    {
        Tissu = fabric;
        Layer = 1;
    }
    bool change(std::vector<CDbGrPolysObject*> const& groups, End end)
    {
        Prises_De_Vue prises(*this);
        for (CDbGrPolysObject* g : groups) {
            Photographier(g, true);
            g->Translate_GrPolys(Tissu, Layer, t_Point2D(7.0, 3.0));
        }
        if (end == End::Kept)
            return prises.Garder(true);
        CDbLayerTissuObject* const record = Tissu->Layers->at(0);
        record->Aire_Placee += 12.5;
        record->Longueur_Occupee += 7.0;
        record->Longueur_Stand_By += 1.0;
        if (end == End::Thrown)
            KIV_THROW(FatalError(std::string("the change failed")));
        return prises.Garder(false);
    }
};

} // namespace

// A change refused, or thrown out, after its photographs gives every group its very
// polygons back, the layer its measures, and lists nothing; an older step that
// grouped the first two undoes as if nothing had happened. A kept change goes through
// the stack.
TEST(SnapshotCommand, ARefusedOrThrownChangeGivesBackWhatItPhotographed)
{
    struct Row
    {
        char const* name;
        std::vector<int> photographed;
        ChangeThatEnds::End end;
    };
    Row const rows[] = {
        {"refused, one group", {0}, ChangeThatEnds::End::Refused},
        {"refused, both groups", {0, 2}, ChangeThatEnds::End::Refused},
        {"refused, one group twice", {0, 0}, ChangeThatEnds::End::Refused},
        {"thrown, both groups", {2, 0}, ChangeThatEnds::End::Thrown},
        {"kept, both groups", {0, 2}, ChangeThatEnds::End::Kept},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CommandMarker c;
        std::vector<CDbGrPolysObject*> const groups = {c.place(20.0, 10.0, true), c.place(40.0, 10.0, true),
                                                       c.place(70.0, 10.0)};
        c.open();
        LaybookTest::MarkerState const original = LaybookTest::markerState(c.m.drawing());
        auto* grouping = new CGroupCommand(c.document, true);
        ASSERT_EQ(grouping->treatGroup(), 0);
        c.stack->push(grouping);
        std::vector<CDbGrPolysObject*> photographed;
        for (int i : row.photographed)
            photographed.push_back(groups.at(i));
        std::vector<CDbPolygone*> polygons;
        for (CDbGrPolysObject* g : groups)
            polygons.push_back(g->Premier_Poly);
        LaybookTest::MarkerState const grouped = LaybookTest::markerState(c.m.drawing());
        auto command = std::make_unique<ChangeThatEnds>(c.document, c.fabric());
        if (row.end == ChangeThatEnds::End::Kept) {
            LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
                ASSERT_TRUE(command->change(photographed, row.end));
                c.stack->push(command.release());
            });
            c.stack->undo();
        } else {
            if (row.end == ChangeThatEnds::End::Thrown)
                EXPECT_THROW(command->change(photographed, row.end), FatalError);
            else
                EXPECT_FALSE(command->change(photographed, row.end));
            EXPECT_TRUE(command->Clones.isEmpty());
            EXPECT_TRUE(command->Groupes_Modifies.isEmpty());
            for (std::size_t i : {0u, 2u})
                EXPECT_EQ(groups[i]->Premier_Poly, polygons[i]) << i;
            command.reset();
        }
        LaybookTest::expectSameState(grouped, LaybookTest::markerState(c.m.drawing()), "with the change gone");
        c.stack->undo();
        LaybookTest::expectSameState(original, LaybookTest::markerState(c.m.drawing()), "after the older undo");
    }
}

namespace {

// A fusion contour of the four corners given, closed.
CDbContourObject* fusionContour(double left, double bottom, double right, double top)
{
    auto* contour = new CDbContourObject();
    Detruire_Liste_De_Vecteurs(&contour->Liste_Vect_Contour[0]);
    auto* ring = Nouvelle_Liste_De_N_Vecteurs(5);
    double const xs[] = {left, right, right, left, left};
    double const ys[] = {bottom, bottom, top, top, bottom};
    for (short i = 0; i < 5; ++i) {
        (*ring)[i].x = xs[i];
        (*ring)[i].y = ys[i];
        (*ring)[i].Type_Vecteur = 1;
    }
    contour->Liste_Vect_Contour[0] = ring;
    return contour;
}

class EditBlock : public ::testing::Test
{
protected:
    // The group at (20, 10) with a fusion contour around it, and the host's copy.
    void fusedGroup()
    {
        group = c.place(20.0, 10.0, true);
        group->Contours_Fusion = fusionContour(19.0, 9.0, 31.0, 15.0);
        copy.reset(qobject_cast<CDbGrPolysObject*>(group->clone(true)));
    }
    EditBlockCommand* command()
    {
        auto* made = new EditBlockCommand(c.document, c.fabric(), 1);
        made->Groupes_Edites.append(group);
        made->Copies_Sauvees.append(copy.get());
        return made;
    }
    double fusionLeft() const { return (*group->Contours_Fusion->Liste_Vect_Contour[0])[0].x; }

    CommandMarker c;
    CDbGrPolysObject* group = nullptr;
    // The host's; the command frees nothing of its lists.
    std::unique_ptr<CDbGrPolysObject> copy;
};

} // namespace

TEST_F(EditBlock, AGroupWithoutContoursHasNothingToCheck)
{
    group = c.place(20.0, 10.0, true);
    copy.reset(qobject_cast<CDbGrPolysObject*>(group->clone(true)));
    c.open();
    std::unique_ptr<EditBlockCommand> edit(command());
    EXPECT_EQ(edit->text(), QStringLiteral("Modification"));
    EXPECT_TRUE(edit->EditBlockRemove());
    EXPECT_TRUE(c.shown.isEmpty());
}

// An edited contour that no longer surrounds the pieces is refused with the first
// warning only, and the group gets its saved state back.
TEST_F(EditBlock, AContourThatCutsThePiecesIsReverted)
{
    fusedGroup();
    c.open();
    delete group->Contours_Fusion;
    group->Contours_Fusion = fusionContour(25.0, 9.0, 31.0, 15.0);
    std::unique_ptr<EditBlockCommand> edit(command());
    EXPECT_TRUE(edit->EditBlockRemove());
    EXPECT_EQ(c.shown, QStringList{QStringLiteral("The contour intersects some pieces of the blocking.")});
    EXPECT_DOUBLE_EQ(fusionLeft(), 19.0);
}

// An edit that stands is pushed by the host; undo gives back the manual-fuse state of
// the check, not that of the construction.
TEST_F(EditBlock, AnEditThatStandsIsUndone)
{
    fusedGroup();
    c.open();
    c.m.drawing().Etat_Manuel_Fuse = 0;
    EditBlockCommand* edit = command();
    delete group->Contours_Fusion;
    group->Contours_Fusion = fusionContour(18.0, 8.0, 32.0, 16.0);
    c.m.drawing().Etat_Manuel_Fuse = 1;
    ASSERT_FALSE(edit->EditBlockRemove());
    EXPECT_TRUE(c.shown.isEmpty());
    c.m.drawing().Etat_Manuel_Fuse = 0;
    c.stack->push(edit);
    EXPECT_DOUBLE_EQ(fusionLeft(), 18.0);
    c.stack->undo();
    EXPECT_DOUBLE_EQ(fusionLeft(), 19.0);
    EXPECT_EQ(c.m.drawing().Etat_Manuel_Fuse, 1);
    c.stack->redo();
    EXPECT_DOUBLE_EQ(fusionLeft(), 18.0);
}

// The placed area counts a fused group by its contour: an edit that stands counts the
// new contour (12 x 6 became 14 x 8), its undo the old one, as a reader of the saved
// marker would.
TEST_F(EditBlock, AnEditThatStandsCountsItsContourInThePlacedArea)
{
    fusedGroup();
    c.open();
    // Measured as a file gives it, and copied as the host copies it: as it lies.
    c.fabric()->Calculer_Aire_Place_Dans_Layer(1);
    copy.reset(qobject_cast<CDbGrPolysObject*>(group->clone(true)));
    ASSERT_DOUBLE_EQ(group->Aire, 72.0);
    double const before = c.layer()->Aire_Placee;
    EditBlockCommand* edit = command();
    delete group->Contours_Fusion;
    group->Contours_Fusion = fusionContour(18.0, 8.0, 32.0, 16.0);
    ASSERT_FALSE(edit->EditBlockRemove());
    c.stack->push(edit);
    EXPECT_DOUBLE_EQ(group->Aire, 112.0);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, before + 40.0);
    c.stack->undo();
    EXPECT_DOUBLE_EQ(group->Aire, 72.0);
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, before);
    c.stack->redo();
    EXPECT_DOUBLE_EQ(c.layer()->Aire_Placee, before + 40.0);
}

// A contour drawn over a neighbour marks both as overlapping when the edit stands, as
// the redo's exchange of the group marks them: redo gives the bytes of the first run.
TEST_F(EditBlock, AContourDrawnOverANeighbourMarksTheOverlapAsItsRedoDoes)
{
    fusedGroup();
    CDbGrPolysObject* const neighbour = c.place(33.0, 10.0);
    c.open();
    c.fabric()->Calculer_Aire_Place_Dans_Layer(1);
    copy.reset(qobject_cast<CDbGrPolysObject*>(group->clone(true)));
    ASSERT_FALSE(neighbour->Get_Marque_Intersect_Polys());
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        EditBlockCommand* edit = command();
        delete group->Contours_Fusion;
        group->Contours_Fusion = fusionContour(18.0, 8.0, 36.0, 16.0);
        ASSERT_FALSE(edit->EditBlockRemove());
        c.stack->push(edit);
        EXPECT_TRUE(neighbour->Get_Marque_Intersect_Polys());
    });
}

namespace {

// A step that reads its group on undo.
class ReadsGroup : public QUndoCommand
{
public:
    explicit ReadsGroup(CDbGrPolysObject* group) : QUndoCommand(QStringLiteral("move")), mGroup(group) {}
    void undo() override { mGroup->Aire += 1.0; }
    void redo() override {}

private:
    CDbGrPolysObject* mGroup;
};

} // namespace

// In the modified manual-fuse state the check of a linked-block master takes its slave
// out, freeing the slave's group: the older step that holds it is gone first.
TEST(EditBlockMaster, CheckingAMasterEmptiesTheStackFirst)
{
    CommandMarker c;
    short err = 0;
    c.m.drawing().Tissus.append(Nouveau_Tissus(1, false, &err));
    short const style = c.m.addStyle(QStringLiteral("T"), {{38, QStringLiteral("38"), {4}}}, {1, 2});
    CDbPieceObject* slave = c.m.addPiece(2, style, 20.0, 4.0);
    CDbGrPolysObject* master = c.place(20.0, 10.0, true);
    master->Contours_Fusion = fusionContour(19.0, 9.0, 31.0, 15.0);
    LaybookTest::blocked(master->Blocking, 1, 1, 4);
    LaybookTest::slavePiece(slave, 4);
    CDbGrPolysObject* slaveGroup = c.m.place(2, 1, slave, 1, LaybookTest::placedAt(0.0, 0.0));
    std::unique_ptr<CDbGrPolysObject> copy(qobject_cast<CDbGrPolysObject*>(master->clone(true)));
    c.document = c.m.handOver();
    c.stack = c.document->undoStack();
    c.stack->push(new ReadsGroup(slaveGroup));
    c.m.drawing().Etat_Manuel_Fuse = 2;
    auto* edit = new EditBlockCommand(c.document, c.fabric(), 1);
    edit->Groupes_Edites.append(master);
    edit->Copies_Sauvees.append(copy.get());
    bool const reverted = edit->EditBlockRemove();
    EXPECT_EQ(c.stack->count(), 0);
    EXPECT_EQ(c.m.drawing().Get_Nb_Tissus(), 1);
    if (reverted)
        delete edit;
    else
        c.stack->push(edit);
    c.stack->undo();
    c.stack->undo();
}
