// Clearing the picked pieces of a document through a view: when it does nothing, and
// the stand-by move of a hybrid fabric up to the undo step.

#include "KivCore/app/ModalHook.h"
#include "KivCore/core/Exceptions.h"
#include "KivCore/view/DocumentView.h"
#include "KivCore/view/ToolManager.h"
#include "Laybook/editing/MarkerSelection.h"
#include "Laybook/editing/PrivateScrap.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/document/MarkerFilter.h"
#include "tests/KivCore/view/ViewFakes.h"
#include "tests/Laybook/MarkerFixture.h"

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

class ClearingPieces : public ::testing::Test
{
protected:
    ClearingPieces() : window(&tools)
    {
        Private_Scrap_Data::Reset_Instance();
        Document::msCheckOverlaps = true;
        DocumentScene::registerImplementation([](QRectF const& rect, QObject* parent) {
            return boost::shared_ptr<DocumentScene>(boost::make_shared<FilteredScene>(rect, parent));
        });
        view.reset(new DocumentView);
        short const style = m.addStyle(QStringLiteral("S"), {{38, "38", {2}}});
        piece = m.addPiece(1, style, 10.0, 4.0);
        m.layOut(1, {{120.0, 100.0}});
        group = m.place(1, 1, piece, 1, LaybookTest::placedAt(60.0, 10.0, true));
        document = m.handOver();
        selection = boost::static_pointer_cast<CMarkerSelection>(document->selection());
        selection->insertSelectedObject(group);
    }
    ~ClearingPieces() override
    {
        view.reset();
        DocumentScene::registerImplementation(DocumentScene::Implementation());
    }

    ToolManager tools;
    KivTest::FakeMainWindow window;
    std::unique_ptr<DocumentView> view;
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
