// The base of the undoable marker commands: what a new command holds, and what the
// command records of objects already taken off a layer.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/commands/RemovePiecesCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"

#include <gtest/gtest.h>

using namespace KivSystem;

namespace {

class BareCommand : public CMarkerUndoRedoCommand
{
public:
    boost::shared_ptr<Document> document() const override { return {}; }
};

} // namespace

TEST(MarkerCommandBase, NewCommandActsOnLayerOneOfNoFabric)
{
    BareCommand command;
    EXPECT_TRUE(command.Avant.isEmpty());
    EXPECT_TRUE(command.Apres.isEmpty());
    EXPECT_EQ(command.tissusObject(), nullptr);
    EXPECT_EQ(command.indexLayer(), 1);
    EXPECT_EQ(command.Linked_Block_Sauve, nullptr);
    EXPECT_EQ(command.id(), -1);
    EXPECT_EQ(command.parent(), nullptr);
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> const change = command.applyChange();
    EXPECT_TRUE(change.first.isEmpty());
    EXPECT_TRUE(change.second.isEmpty());
}

// The command deletes its saved linked block, never the objects of its lists: the
// listed objects live on the stack here, so deleting one would be reported by the
// sanitised build.
TEST(MarkerCommandBase, DestroyingACommandFreesOnlyItsSavedLinkedBlock)
{
    CDbPolygone before;
    CDbPolygone after;
    auto* command = new BareCommand();
    command->Avant.append(&before);
    command->Apres.append(&after);
    command->Linked_Block_Sauve = new CDbLinkedBlockObject();
    EXPECT_NO_THROW(delete command);
}

TEST(RemovePiecesCommand, KeepsItsFabricLayerAndAWeakDocument)
{
    CDbTissusObject fabric;
    CDbPolygone removed;
    boost::shared_ptr<Document> document = Document::create(false);
    CRemovePiecesCommand command(document, {&removed}, &fabric, 3);
    EXPECT_EQ(command.tissusObject(), &fabric);
    EXPECT_EQ(command.indexLayer(), 3);
    ASSERT_EQ(command.Retires.size(), 1);
    EXPECT_EQ(command.Retires.first(), &removed);
    EXPECT_EQ(command.document(), document);
    document.reset();
    EXPECT_EQ(command.document(), nullptr);
}
