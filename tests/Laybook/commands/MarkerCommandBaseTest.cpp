// The base of the undoable marker commands: what a new command holds, how undo and
// redo replay its lists through the document, what they do when there is nothing to
// replay, how failures are shown, and what the command records of objects already
// taken off a layer.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/commands/RemovePiecesCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/editing/MarkerSelection.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/CommandMarker.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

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

namespace {

using LaybookTest::CommandMarker;

// A command whose change the test describes: the lists applyChange hands over, or an
// exception it throws.
class ScriptedCommand : public CMarkerUndoRedoCommand
{
public:
    ScriptedCommand(boost::shared_ptr<Document> const& document, CDbTissusObject* fabric) : Doc(document)
    {
        Tissu = fabric;
    }
    ~ScriptedCommand() override { qDeleteAll(Owned); }

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        ++calls;
        if (fail)
            fail();
        return change;
    }

    boost::weak_ptr<Document> Doc;
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> change;
    std::function<void()> fail;
    QList<CDbMarkerObject*> Owned;
    int calls = 0;
};

class CommandBase : public ::testing::Test
{
protected:
    // The live group's state before the change goes to a clone the command owns.
    CDbGrPolysObject* snapshot(CDbGrPolysObject* live, ScriptedCommand& command)
    {
        auto* clone = qobject_cast<CDbGrPolysObject*>(live->clone(true));
        short err = 0;
        live->exchangeInfos(clone, &err);
        EXPECT_EQ(err, 0);
        command.Owned.append(clone);
        return clone;
    }

    bool inLayer(CDbGrPolysObject const* group) const
    {
        for (CDbGrPolysObject const* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant) {
            if (g == group)
                return true;
        }
        return false;
    }

    CommandMarker c;
};

} // namespace

TEST_F(CommandBase, ACommandWithoutListsOnlySignalsAndAsksAgainAtEveryRedo)
{
    c.open();
    auto* command = new ScriptedCommand(c.document, c.fabric());
    QSignalSpy modified(c.document.get(), &Document::modified);
    QSignalSpy added(c.document.get(), &Document::pieceAdded);
    c.stack->push(command);
    c.stack->undo();
    c.stack->redo();
    EXPECT_EQ(command->calls, 2);
    EXPECT_EQ(modified.count(), 3);
    EXPECT_EQ(added.count(), 0);
}

// Two groups changed and a third added: redo trades the two and adds the third, undo
// trades them back and takes the third out; the first redo only records.
TEST_F(CommandBase, TwoReplacedAndOneAddedComeBackOnUndoAndRedo)
{
    CDbGrPolysObject* a = c.place(10.0, 10.0);
    CDbGrPolysObject* b = c.place(30.0, 10.0);
    c.open();
    ScriptedCommand* command = nullptr;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        command = new ScriptedCommand(c.document, c.fabric());
        CDbGrPolysObject* beforeA = snapshot(a, *command);
        CDbGrPolysObject* beforeB = snapshot(b, *command);
        a->Translate_GrPolys(c.fabric(), 1, t_Point2D(0.0, 40.0));
        b->Translate_GrPolys(c.fabric(), 1, t_Point2D(5.0, 0.0));
        CDbGrPolysObject* third = c.place(60.0, 50.0);
        c.fabric()->Pop_Groupe_From_Layer(1, &third);
        ASSERT_EQ(c.document->addGrPolysObject(third, c.fabric(), 1), 0);
        command->change = {{a, b, third}, {beforeA, beforeB}};
        QSignalSpy added(c.document.get(), &Document::pieceAdded);
        c.stack->push(command);
        EXPECT_EQ(added.count(), 0);
    });
    QSignalSpy added(c.document.get(), &Document::pieceAdded);
    QSignalSpy removed(c.document.get(), &Document::pieceRemoved);
    c.stack->undo();
    EXPECT_EQ(removed.count(), 3);
    EXPECT_EQ(added.count(), 2);
    EXPECT_NEAR(a->Get_Rect_Englobant_GrPolys().Bas, 10.0, 0.0001);
    c.stack->redo();
    EXPECT_EQ(added.count(), 5);
    EXPECT_NEAR(a->Get_Rect_Englobant_GrPolys().Bas, 50.0, 0.0001);
    EXPECT_EQ(command->calls, 1);
}

TEST_F(CommandBase, NothingIsReplayedForAClosedDocumentOrAFabricWithoutLayers)
{
    CDbGrPolysObject* a = c.place(10.0, 10.0);
    c.open();
    auto* command = new ScriptedCommand(c.document, c.fabric());
    CDbGrPolysObject* before = snapshot(a, *command);
    a->Translate_GrPolys(c.fabric(), 1, t_Point2D(20.0, 0.0));
    command->change = {{a}, {before}};
    c.stack->push(command);

    CDbLayerTissuObjectsTable* layers = c.fabric()->Layers;
    c.fabric()->Layers = nullptr;
    QSignalSpy modified(c.document.get(), &Document::modified);
    c.stack->undo();
    c.fabric()->Layers = layers;
    EXPECT_NEAR(a->Get_Rect_Englobant_GrPolys().Gauche, 30.0, 0.0001);
    EXPECT_EQ(modified.count(), 0);

    // The fixture keeps the drawing and its stack alive once the document is gone.
    QUndoStack* stack = c.stack;
    c.document.reset();
    stack->redo();
    stack->undo();
    EXPECT_NEAR(a->Get_Rect_Englobant_GrPolys().Gauche, 30.0, 0.0001);
    EXPECT_TRUE(c.shown.isEmpty());
}

// Undo of an addition takes the objects out and purges the selection, unless the fabric
// has no piece left; undo of a removal puts them back and purges nothing.
TEST_F(CommandBase, UndoOfAnAdditionPurgesTheSelectionUndoOfARemovalDoesNot)
{
    CDbGrPolysObject* kept = c.place(50.0, 10.0, true);
    CDbGrPolysObject* a = c.place(10.0, 10.0);
    c.open();
    auto selection = boost::static_pointer_cast<CMarkerSelection>(c.document->selection());

    auto* removal = new ScriptedCommand(c.document, c.fabric());
    ASSERT_EQ(c.document->removeGrPolysObject(a, c.fabric(), 1), 0);
    removal->change = {{}, {a}};
    c.stack->push(removal);
    selection->insertSelectedObject(kept);
    c.stack->undo();
    EXPECT_TRUE(inLayer(a));
    EXPECT_TRUE(c.document->hasSelection());
    c.stack->redo();

    auto* addition = new ScriptedCommand(c.document, c.fabric());
    ASSERT_EQ(c.document->addGrPolysObject(a, c.fabric(), 1), 0);
    addition->change = {{a}, {}};
    c.stack->push(addition);
    c.stack->undo();
    EXPECT_FALSE(c.document->hasSelection());
    EXPECT_FALSE(inLayer(a));
    c.stack->redo();

    // A fabric without pieces gives nothing back, yet the step is signalled.
    CDbPieceObject* pieces = c.fabric()->Premiere_Piece;
    c.fabric()->Premiere_Piece = nullptr;
    QSignalSpy modified(c.document.get(), &Document::modified);
    c.stack->undo();
    c.fabric()->Premiere_Piece = pieces;
    EXPECT_EQ(modified.count(), 1);
    EXPECT_TRUE(inLayer(a));
}

TEST_F(CommandBase, FailuresAreShownAndTheStackGoesOn)
{
    c.open();
    struct Row
    {
        char const* name;
        std::function<void()> fail;
        QString shown;
    };
    std::vector<Row> const rows = {
        {"standard exception", [] { throw std::runtime_error("boom"); }, QStringLiteral("boom")},
        {"anything else", [] { throw 7; }, QStringLiteral("Unexpected Error")},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        c.shown.clear();
        auto* command = new ScriptedCommand(c.document, c.fabric());
        command->fail = row.fail;
        QSignalSpy modified(c.document.get(), &Document::modified);
        EXPECT_NO_THROW(c.stack->push(command));
        EXPECT_EQ(c.shown, QStringList{row.shown});
        EXPECT_EQ(modified.count(), 0);
        EXPECT_NO_THROW(c.stack->undo());
        EXPECT_NO_THROW(c.stack->redo());
    }
    auto* fine = new ScriptedCommand(c.document, c.fabric());
    c.stack->push(fine);
    EXPECT_EQ(c.stack->index(), c.stack->count());
    EXPECT_EQ(fine->calls, 1);
}

TEST(MarkerCommandBase, SwappingLinkedBlocksTwiceRestoresBoth)
{
    BareCommand command;
    CDbLinkedBlockObject a;
    a.Sorte_Block = 1;
    a.No_Block = 4;
    a.Nom_Block = QStringLiteral("front");
    a.Sym_X = true;
    a.Angle_Fin = 12.5;
    CDbLinkedBlockObject b;
    b.Layer = 2;
    b.Fabric_Id = QStringLiteral("lining");
    b.Nb_Rotations_45 = -3;
    command.swapLinkBlockInfo(&a, &b);
    EXPECT_EQ(b.No_Block, 4);
    EXPECT_EQ(b.Nom_Block, QStringLiteral("front"));
    EXPECT_EQ(a.Fabric_Id, QStringLiteral("lining"));
    EXPECT_EQ(a.Nb_Rotations_45, -3);
    command.swapLinkBlockInfo(&a, &b);
    EXPECT_EQ(a.No_Block, 4);
    EXPECT_TRUE(a.Sym_X);
    EXPECT_DOUBLE_EQ(a.Angle_Fin, 12.5);
    EXPECT_EQ(b.Layer, 2);
    command.swapLinkBlockInfo(&a, nullptr);
    command.treatGrPolysLinkBlock(nullptr);
    EXPECT_EQ(a.No_Block, 4);
}
