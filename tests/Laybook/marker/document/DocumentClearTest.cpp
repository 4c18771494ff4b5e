// Clearing the picked pieces of a document through a view: when it does nothing, and
// the stand-by move of a hybrid fabric up to the undo step.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/view/ToolManager.h"
#include "Laybook/commands/GroupCommand.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerDrawing.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "Laybook/marker/fabrics/LayerTissuObject.h"
#include "Laybook/marker/file/MarkerDirectReader.h"
#include "Laybook/marker/file/MarkerDirectWriter.h"
#include "tests/KivCore/view/ViewFakes.h"
#include "tests/Laybook/LinkedBlockMarker.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <QDialog>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using namespace KivSystem;
using LaybookTest::MarkerFixture;

namespace {

// The fake scene with a marker filter showing the fabric section.
class FilteredScene : public KivTest::FakeScene
{
public:
    using FakeScene::FakeScene;
    ViewFilter* filter() const override { return &shown; }
    mutable MarkerFilter shown = MarkerFilter::defaultPlanView();
};

// A view whose scene shows the fabric section, as clear() needs one.
class ClearingThroughAView : public ::testing::Test
{
protected:
    ClearingThroughAView() : window(&tools)
    {
        Private_Scrap_Data::Reset_Instance();
        Document::msCheckOverlaps = true;
        DocumentScene::registerImplementation([](QRectF const& rect, QObject* parent) {
            return boost::shared_ptr<DocumentScene>(boost::make_shared<FilteredScene>(rect, parent));
        });
        view.reset(new DocumentView);
    }
    ~ClearingThroughAView() override
    {
        view.reset();
        DocumentScene::registerImplementation(DocumentScene::Implementation());
    }

    ToolManager tools;
    KivTest::FakeMainWindow window;
    std::unique_ptr<DocumentView> view;
};

class ClearingPieces : public ClearingThroughAView
{
protected:
    ClearingPieces()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        m.layOut(1, {{120.0, 100.0}});
        group = m.place(1, 1, piece, 1, LaybookTest::placedAt(60.0, 10.0, true));
        document = m.handOver();
        selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
        selection->insertSelectedObject(group);
    }

    MarkerFixture m;
    CDbPieceObject* piece = nullptr;
    CDbGrPolysObject* group = nullptr;
    boost::shared_ptr<Document> document;
    boost::shared_ptr<CMarkerSelection> selection;
};

} // namespace

TEST_F(ClearingPieces, NothingHappensWithoutAViewAPickOrInTheCutView)
{
    QSignalSpy modified(document.get(), &Document::modified);
    document->clear(nullptr, false, false);
    m.drawing().Mode_Cut_View = true;
    document->clear(view.get(), false, false);
    m.drawing().Mode_Cut_View = false;
    group->Set_Selection(false);
    document->clear(view.get(), false, false);
    EXPECT_EQ(group->getWorkSection(), 1);
    EXPECT_EQ(m.layer(1, 1)->Groupes_Places, group);
    EXPECT_EQ(document->undoStack()->count(), 0);
    EXPECT_EQ(modified.count(), 0);
}

// A hybrid fabric moves the picked pieces to the stand-by area, then records the step:
// undo puts them back on the fabric, redo moves them again. A hybrid marker's polygons
// name no piece, which the file reader refuses to identify, so the states are compared
// in memory.
TEST_F(ClearingPieces, HybridFabricMovesThePickToStandByThroughTheStack)
{
    std::unique_ptr<CDbPieceObject> pieces(m.fabric(1)->Premiere_Piece);
    m.fabric(1)->Premiere_Piece = nullptr;
    ASSERT_TRUE(m.fabric(1)->Est_Tissu_Hybride());
    QUndoStack* const stack = document->undoStack();
    Rect_Reel const before = group->Get_Rect_Englobant_GrPolys();
    document->clear(view.get(), false, false);
    ASSERT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->text(0), QStringLiteral("clear"));
    Rect_Reel const after = group->Get_Rect_Englobant_GrPolys();
    EXPECT_EQ(group->getWorkSection(), 2);
    EXPECT_NEAR(after.Bas, 0.0, 0.0001);
    for (int turn = 0; turn < 2; ++turn) {
        stack->undo();
        EXPECT_EQ(group->getWorkSection(), 1);
        EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Gauche, before.Gauche, 0.0001);
        EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Bas, before.Bas, 0.0001);
        EXPECT_EQ(m.layer(1, 1)->Groupes_Places, group);
        stack->redo();
        EXPECT_EQ(group->getWorkSection(), 2);
        EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Gauche, after.Gauche, 0.0001);
        EXPECT_NEAR(group->Get_Rect_Englobant_GrPolys().Bas, after.Bas, 0.0001);
    }
    m.fabric(1)->Premiere_Piece = pieces.release();
}

// A fabric with pieces takes the pick off the layer and pushes the removal step; undo
// puts the group back, redo takes it off again, and the step frees it when the stack
// drops it applied.
TEST_F(ClearingPieces, RemovalPathTakesThePickOffAndPushesItsStep)
{
    QStringList shown;
    setModalHook([&shown](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            shown << box->text();
        return int(QMessageBox::Ok);
    });
    document->clear(view.get(), false, false);
    EXPECT_EQ(m.layer(1, 1)->Groupes_Places, nullptr);
    EXPECT_EQ(document->undoStack()->count(), 1);
    EXPECT_EQ(document->undoStack()->text(0), QStringLiteral("Remove"));
    EXPECT_FALSE(document->hasSelection());
    document->undoStack()->undo();
    EXPECT_EQ(m.layer(1, 1)->Groupes_Places, group);
    document->undoStack()->redo();
    EXPECT_EQ(m.layer(1, 1)->Groupes_Places, nullptr);
    setModalHook(ModalHook());
    EXPECT_TRUE(shown.isEmpty());
}

// A shown section the view's filter hides moves nothing, and only says so.
TEST_F(ClearingPieces, HiddenSectionOnlyTellsTheHost)
{
    std::unique_ptr<CDbPieceObject> pieces(m.fabric(1)->Premiere_Piece);
    m.fabric(1)->Premiere_Piece = nullptr;
    static_cast<FilteredScene*>(view->scene())->shown = MarkerFilter::defaultStandbyView();
    QSignalSpy modified(document.get(), &Document::modified);
    QSignalSpy standby(document.get(), &Document::openStandby);
    document->clear(view.get(), true, false);
    EXPECT_EQ(group->getWorkSection(), 1);
    EXPECT_EQ(modified.count(), 0);
    EXPECT_EQ(standby.count(), 1);
    document->clear(view.get(), false, false);
    EXPECT_EQ(modified.count(), 1);
    m.fabric(1)->Premiere_Piece = pieces.release();
}

namespace {

using LaybookTest::LinkedBlockMarker;

// The picked objects of a document: the given group alone, on the current fabric.
void pickOnly(LinkedBlockMarker& b, short fabric, CDbGrPolysObject* group)
{
    b.document->purgeSelection(false, false);
    b.m.drawing().Set_Tissu_Courant(fabric);
    group->Set_Selection(true);
    boost::static_pointer_cast<CMarkerSelection>(b.document->selection())->insertSelectedObject(group);
}

} // namespace

// Removing a linked block's master takes the slave piece out of fabric 2 with its
// groups, and fabric 2 with it. Nothing can give them back, so the history goes
// before anything changes and the removal is no step: no older step reads what went,
// and no undo claims to give back the master without its slave. No step measures the
// emptied layer either: the removal does.
TEST_F(ClearingThroughAView, RemovingALinkedBlockMasterEmptiesTheStackAndIsNoStep)
{
    enum class Older { MirrorOfTheSlave, GroupingOfTheSlave, RemovalOnTheSlavesFabric };
    struct Row
    {
        char const* name;
        Older older;
    };
    Row const rows[] = {
        {"a mirror of the slave's group", Older::MirrorOfTheSlave},
        {"a grouping of the slave's groups", Older::GroupingOfTheSlave},
        {"a removal on the slave's fabric", Older::RemovalOnTheSlavesFabric},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        LinkedBlockMarker b;
        CDbGrPolysObject* second = row.older == Older::GroupingOfTheSlave ? b.placeBlockPiece(60.0, 30.0) : nullptr;
        b.open();
        QSignalSpy modified(b.document.get(), &Document::modified);
        switch (row.older) {
        case Older::MirrorOfTheSlave:
            b.pushMirrorOfTheSlave();
            break;
        case Older::GroupingOfTheSlave: {
            pickOnly(b, 2, b.slaveGroup);
            second->Set_Selection(true);
            auto* grouping = new CGroupCommand(b.document, true);
            ASSERT_EQ(grouping->treatGroup(), 0);
            b.stack->push(grouping);
            break;
        }
        case Older::RemovalOnTheSlavesFabric:
            pickOnly(b, 2, b.slaveGroup);
            b.document->clear(view.get(), false, false);
            ASSERT_EQ(b.stack->count(), 1);
            break;
        }
        ASSERT_EQ(b.stack->count(), 1);
        pickOnly(b, 1, b.master);
        b.document->clear(view.get(), false, false);
        ASSERT_EQ(b.stack->count(), 0);
        EXPECT_EQ(b.slave(), nullptr);
        EXPECT_EQ(b.m.drawing().Get_Nb_Tissus(), 1);
        EXPECT_EQ(b.m.layer(1, 1)->Groupes_Places, nullptr);
        EXPECT_EQ(b.m.layer(1, 1)->Longueur_Occupee, 0.0) << "the emptied layer occupies nothing";
        EXPECT_GE(modified.count(), 1);
        LaybookTest::MarkerState const after = LaybookTest::markerState(b.m.drawing());
        b.stack->undo();
        b.stack->undo();
        LaybookTest::expectSameState(after, LaybookTest::markerState(b.m.drawing()), "undo after the removal");
        EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// A block record may name the master's own fabric (a file may, and so may an edit of
// the block): the slave piece is then fabric 1's and its group lies on the master's
// layer, as the marker read back shows. Removing the master with the slave's group
// picked too, in either order, reads no group after the slave's removal freed it; the
// removal is for good as with a slave on another fabric.
TEST_F(ClearingThroughAView, RemovingAMasterWhoseSlaveLiesOnItsLayer)
{
    for (bool masterFirst : {true, false}) {
        SCOPED_TRACE(masterFirst ? "master picked first" : "slave's group picked first");
        LinkedBlockMarker b(true, true, 1);
        b.open();
        std::unique_ptr<CDbMarkerDrawing> const read
            = CMarkerDirectReader().readBody(CMarkerDirectWriter(&b.m.drawing()).writeBody(0));
        ASSERT_NE(read, nullptr);
        short slaveFabric = 0;
        CDbPieceObject* slave = nullptr;
        read->Retourne_Linked_Block_Correspondant_Index(LinkedBlockMarker::k_Block, &slaveFabric, &slave);
        EXPECT_EQ(slaveFabric, 1);
        EXPECT_NE(slave, nullptr);
        b.pushMirrorOfTheSlave();
        b.document->purgeSelection(false, false);
        auto const selection = boost::static_pointer_cast<CMarkerSelection>(b.document->selection());
        for (CDbGrPolysObject* g : masterFirst ? QList<CDbGrPolysObject*>{b.master, b.slaveGroup}
                                               : QList<CDbGrPolysObject*>{b.slaveGroup, b.master}) {
            g->Set_Selection(true);
            selection->insertSelectedObject(g);
        }
        b.document->clear(view.get(), false, false);
        EXPECT_EQ(b.stack->count(), 0);
        EXPECT_EQ(b.slave(), nullptr);
        EXPECT_EQ(b.m.layer(1, 1)->Groupes_Places, nullptr);
        EXPECT_EQ(b.m.layer(1, 1)->Longueur_Occupee, 0.0) << "the emptied layer occupies nothing";
        LaybookTest::MarkerState const after = LaybookTest::markerState(b.m.drawing());
        b.stack->undo();
        LaybookTest::expectSameState(after, LaybookTest::markerState(b.m.drawing()), "undo after the removal");
        EXPECT_TRUE(b.shown.isEmpty()) << b.shown.join(QStringLiteral(" | ")).toStdString();
    }
}

// A master whose block has no slave left takes nothing else with it: its removal is
// an ordinary step, and undo gives the master back with its block as it was.
TEST_F(ClearingThroughAView, AMasterWithoutASlaveIsRemovedThroughTheStack)
{
    LinkedBlockMarker b(false);
    b.open();
    pickOnly(b, 1, b.master);
    LaybookTest::expectRoundTrip(b.m.drawing(), *b.stack, [&] { b.document->clear(view.get(), false, false); });
    EXPECT_EQ(b.stack->text(0), QStringLiteral("Remove"));
    b.stack->undo();
    EXPECT_EQ(LaybookTest::blockTriple(b.master), std::make_tuple(short(1), short(2), LinkedBlockMarker::k_Block));
    EXPECT_EQ(b.m.drawing().Get_Nb_Tissus(), 2);
}

// A picked guide line that the layer keeps (lines locked or hidden) has not left it, so
// the removal step does not list it: undo would put it in a second time, and the step
// dropped while applied would free a line the layer still holds. Lines shown and
// unlocked leave with the group and come back with it. A kept line picked alone makes
// no step.
TEST_F(ClearingThroughAView, AGuideLineTheLayerKeepsIsNoPartOfTheRemoval)
{
    struct Row
    {
        char const* name;
        bool locked;
        bool shown;
        size_t linesAfter;
    };
    Row const rows[] = {
        {"lines shown and unlocked", false, true, 0},
        {"lines locked", true, true, 1},
        {"lines hidden", false, false, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m;
        short const style = m.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
        m.layOut(1, {{120.0, 100.0}});
        CDbGrPolysObject* group = m.place(1, 1, piece, 1, LaybookTest::placedAt(60.0, 10.0, true));
        CDbLineObject* line = m.guideLine(1, 1, false, 40.0);
        LaybookTest::settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        // Locking deselects the lines, but the click pick takes a line while they are
        // locked; hiding them deselects nothing.
        m.drawing().setLockGuidesLine(row.locked);
        auto const selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
        selection->insertSelectedObject(group);
        line->Set_Selection(true);
        selection->insertSelectedObject(line);
        m.drawing().setShowGuidesLine(row.shown);
        QUndoStack* const stack = document->undoStack();
        LaybookTest::expectRoundTrip(m.drawing(), *stack, [&] { document->clear(view.get(), false, false); });
        CDbLineTableObject::t_Lignes const& lines = m.layer(1, 1)->Lignes_Verticales->Lignes;
        EXPECT_EQ(lines.size(), row.linesAfter);
        // Dropped applied, the step frees what it took off and nothing the layer holds.
        stack->clear();
        EXPECT_EQ(lines.size(), row.linesAfter);
        if (row.linesAfter == 0)
            continue;
        EXPECT_EQ((*lines.begin())->Position, 40.0);
        // The kept line picked alone: nothing leaves, and no empty step is pushed.
        line->Set_Selection(true);
        selection->insertSelectedObject(line);
        LaybookTest::MarkerState const kept = LaybookTest::markerState(m.drawing());
        document->clear(view.get(), false, false);
        EXPECT_EQ(stack->count(), 0);
        LaybookTest::expectSameState(kept, LaybookTest::markerState(m.drawing()), "the kept line alone");
    }
}

// The selection keeps its picks while the current layer changes. The removal works on
// the current layer only: it takes off the picks that layer holds and leaves every
// other layer as it is (a group it listed without taking it off would be freed twice,
// by its layer and by the step). With no current layer it removes nothing and says so.
TEST_F(ClearingThroughAView, TheRemovalTakesOnlyWhatTheCurrentLayerHolds)
{
    struct Row
    {
        char const* name;
        short rankOne;
        short rankTwo;
        bool pickOnTwoToo;
        bool removesFromTwo;
        bool tellsWhy;
    };
    Row const rows[] = {
        {"no current layer", 0, 0, true, false, true},
        {"the other layer current, the pick on the first", 0, 1, false, false, false},
        {"the other layer current, a pick on each", 0, 1, true, true, false},
        {"several layers active", 1, 2, true, false, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        MarkerFixture m({true, false});
        short const style = m.addStyle(QStringLiteral("S"), {{38, "38", {2, 2}}});
        CDbPieceObject* piece = m.addPiece(1, style, 10.0, 4.0);
        m.layOut(1, {{70.0, 100.0}, {30.0, 100.0}});
        CDbGrPolysObject* first = m.place(1, 1, piece, 1, LaybookTest::placedAt(60.0, 10.0, true));
        CDbGrPolysObject* second = m.place(1, 2, piece, 1, LaybookTest::placedAt(20.0, 10.0, true));
        LaybookTest::settleForSaving(m);
        boost::shared_ptr<Document> document = m.handOver();
        QUndoStack* const stack = document->undoStack();
        auto const selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
        selection->insertSelectedObject(first);
        if (row.pickOnTwoToo) {
            second->Set_Selection(true);
            selection->insertSelectedObject(second);
        }
        m.drawing().Layers.at(0)->Rang_Stocke = row.rankOne;
        m.drawing().Layers.at(1)->Rang_Stocke = row.rankTwo;
        QStringList shown;
        setModalHook([&shown](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                shown << box->text();
            return int(QMessageBox::Ok);
        });
        LaybookTest::MarkerState const before = LaybookTest::markerState(m.drawing());
        if (row.removesFromTwo) {
            LaybookTest::expectRoundTrip(m.drawing(), *stack, [&] { document->clear(view.get(), false, false); });
            EXPECT_EQ(m.layer(1, 2)->Groupes_Places, nullptr);
        } else {
            document->clear(view.get(), false, false);
            EXPECT_EQ(stack->count(), 0);
            LaybookTest::expectSameState(before, LaybookTest::markerState(m.drawing()), "nothing removed");
            EXPECT_EQ(m.layer(1, 2)->Groupes_Places, second);
        }
        EXPECT_EQ(m.layer(1, 1)->Groupes_Places, first);
        EXPECT_EQ(m.layer(1, 1)->Aire_Placee, before.measures.at(0).placedArea);
        EXPECT_EQ(shown, row.tellsWhy ? QStringList{QStringLiteral("Invalid layer.")} : QStringList{})
            << shown.join(QStringLiteral(" | ")).toStdString();
        setModalHook(ModalHook());
        // Dropped applied, the step frees what it took off and nothing a layer holds.
        stack->clear();
        EXPECT_EQ(m.layer(1, 1)->Groupes_Places, first);
    }
}
