// The rotation step's recording: the turned groups against their clones, and the
// linked-block record that follows the turn back and forth.

#include "Laybook/commands/RotateCommand.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

// What the interactive rotation does before pushing: snapshot, turn, and hand the
// command the linked-block record as it must be after the turn.
class RotationShell : public CRotateCommand
{
public:
    using CRotateCommand::CRotateCommand;
    void tourner(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, CDbGrPolysObject* group,
                 CDbLinkedBlockObject* block)
    {
        Tissu = fabric;
        Layer = 1;
        Photographier(group, true, false);
        short err = 0;
        ASSERT_TRUE(Rotation_GrPolys(drawing, fabric, group, 1, false, false, &err));
        Groupes_Modifies.append(group);
        if (block == nullptr)
            return;
        // The turn counted itself in the record; the step installs that state itself.
        block->Dupliquer_Le_Linked_Block(&Linked_Block_Sauve);
        Linked_Block_Sauve->Nb_Rotations_45 = 2;
    }
};

} // namespace

TEST(RotateCommandShell, RecordsTheTurnWithAndWithoutALinkedBlock)
{
    for (bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "linked block" : "no linked block");
        CommandMarker c;
        CDbMarkerShareGlobales::instance()->setGLMKRotationDegre(90);
        c.piece->Set_KIV_Rotation_Degre(90);
        CDbGrPolysObject* group = c.place(20.0, 10.0, true);
        CDbLinkedBlockObject* block = nullptr;
        if (linked) {
            block = new CDbLinkedBlockObject();
            block->Sorte_Block = 1;
            block->No_Block = 5;
            c.piece->Set_Linked_Block_Piece(block);
            // Master of linked block 5.
            LaybookTest::blocked(group->Blocking, 1, 2, 5);
        }
        c.open();
        short const code = linked ? block->Nb_Rotations_45 : 0;
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            auto* command = new RotationShell(c.document);
            EXPECT_EQ(command->text(), QStringLiteral("Rotate"));
            command->tourner(&c.m.drawing(), c.fabric(), group, block);
            if (linked) {
                // The turned group stays the block's master.
                LaybookTest::blocked(group->Blocking, 1, 2, 5);
                block->Nb_Rotations_45 = code;
            }
            c.stack->push(command);
            if (linked) {
                EXPECT_EQ(block->Nb_Rotations_45, 2);
            }
        });
        if (linked) {
            c.stack->undo();
            EXPECT_EQ(block->Nb_Rotations_45, code);
            c.stack->redo();
            EXPECT_EQ(block->Nb_Rotations_45, 2);
        }
        EXPECT_TRUE(c.shown.isEmpty());
    }
}

// Destroyed applied or undone, the step frees its clones and its saved record and
// nothing of the document (the sanitised build sees either fault).
TEST(RotateCommandShell, DestroyedInEitherStateFreesItsClonesOnly)
{
    for (bool undone : {false, true}) {
        CommandMarker c;
        CDbGrPolysObject* group = c.place(20.0, 10.0, true);
        c.open();
        auto* command = new RotationShell(c.document);
        command->tourner(&c.m.drawing(), c.fabric(), group, nullptr);
        c.stack->push(command);
        if (undone)
            c.stack->undo();
        c.stack->clear();
        EXPECT_EQ(c.layer()->Groupes_Places, group);
    }
}

// The selection is the user's, not the step's: a group turned while selected and then
// deselected stays deselected through undo and redo, so a later turn's slide, which
// carries the selected groups along, moves no group its step did not photograph.
TEST(RotateCommand, UndoAndRedoKeepTheSelectionTheUserLeft)
{
    CommandMarker c;
    CDbGrPolysObject* const turned = c.place(20.0, 10.0, true);
    CDbGrPolysObject* const other = c.place(60.0, 10.0);
    c.open();
    auto* command = new CRotateCommand(c.document);
    ASSERT_TRUE(command->treatRotate(turned, false, false));
    c.stack->push(command);
    c.document->purgeSelection(false, false);
    ASSERT_FALSE(turned->Get_Selection());
    c.stack->undo();
    EXPECT_FALSE(turned->Get_Selection());
    c.stack->redo();
    EXPECT_FALSE(turned->Get_Selection());
    c.stack->undo();
    LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
    auto* next = new CRotateCommand(c.document);
    ASSERT_TRUE(next->treatRotate(other, false, false));
    c.stack->push(next);
    c.stack->undo();
    LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "the second turn undone");
}
