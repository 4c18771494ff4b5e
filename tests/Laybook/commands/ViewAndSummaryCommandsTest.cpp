// The link-view, tool-view and summary commands on a marker handed to a document: the
// question asked when a view is left and each of its answers, the take-over of the
// piece links edited in the link view, the cut-down selection cleared on entering the
// tool view, and undo and redo through the document's own stack.

#include "Laybook/commands/SetLinkViewCommand.h"
#include "Laybook/commands/SetSummaryCommand.h"
#include "Laybook/commands/SetToolViewCommand.h"

#include "Laybook/editing/LiensPieces.h"
#include "Laybook/editing/LinkDocument.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/marker/fabrics/TissuStylesObjectTable.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/objects/PolygoneTable.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/support/Throws.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace KivSystem;
using LaybookTest::CommandMarker;
using LaybookTest::MarkerState;
using LaybookTest::markerState;

namespace {

// Compared whole with the text of the message box, so every space and line break counts. Both the
// link view and the tool view are expected to ask this same question.
QString const kViewQuestion = QStringLiteral("Are you sure that you want to update the links?\nWARNING: If you update the "
                                         "links,you might lost your\nnotch conversion.\n");
QString const kViewUpdate = QStringLiteral("Update");
// The two spaces on either side belong to the label. answer() finds its button by exact text, so a
// trimmed label would match nothing and no button would be clicked.
QString const kViewDontUpdate = QStringLiteral("  Don't Update  ");
QString const kViewCancel = QStringLiteral("Cancel");

// What one message box showed, recorded while it was still open. answer() fills it as an
// aggregate, so the order of the fields matters there.
struct ViewAsked
{
    QString text;
    QString title;
    QStringList buttons;
    // The drawing's update flag while the question was open.
    bool updateFlag = true;
};

// Two pieces lie placed on the one layer of an open document. Each test sets the reply with
// answer() before it leaves a view, and reads in asked what was shown.
class ViewCommands : public ::testing::Test
{
protected:
    ViewCommands()
    {
        // Pieces and placements go into the marker before open() hands it to the document. The
        // drawing can be fetched only after that, since it is reached through the document.
        second = c.m.addPiece(1, c.style, 6.0, 3.0);
        c.place(0.0, 0.0);
        // The distance of 20 matters: the overlap test slides this copy by -20 to lay it on the
        // first.
        c.m.place(1, 1, second, 1, LaybookTest::placedAt(20.0, 0.0));
        c.open();
        drawing = c.document->drawing().get();
    }

    // The next questions are answered with the button of that text.
    void answer(QString const& button)
    {
        // The hook stays in place until another call replaces it, so one answer can serve several
        // questions. The choice is passed on by click() alone, because the hook returns 0
        // whichever button was pressed.
        setModalHook([this, button](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            // A dialog that is not a message box is neither answered nor recorded, so asked counts
            // message boxes only.
            if (box == nullptr)
                return 0;
            // The update flag has to be read here, before a button is clicked, to show its value
            // during the question.
            ViewAsked a{box->text(), box->windowTitle(), {}, drawing->Mise_A_Jour};
            // The loop goes on after the click so that the labels of all buttons are collected,
            // not just those up to the chosen one.
            for (QAbstractButton* b : box->buttons()) {
                a.buttons << b->text();
                if (b->text() == button)
                    b->click();
            }
            asked.push_back(a);
            return 0;
        });
    }

    bool linkView(bool state = true)
    {
        // The command is a local that never reaches a stack: the switch is made by setLinkView()
        // itself, not by redo().
        CSetLinkViewCommand command(c.document, state);
        return command.setLinkView(state);
    }

    CommandMarker c;
    CDbPieceObject* second = nullptr;
    CDbMarkerDrawing* drawing = nullptr;
    std::vector<ViewAsked> asked;
};

} // namespace

TEST_F(ViewCommands, EnteringTheLinkViewMakesItsDocumentAndLeavingAsks)
{
    // False is passed and the view opens all the same. The argument only comes back in the changed
    // signal, which carries false here.
    CSetLinkViewCommand enter(c.document, false);
    EXPECT_EQ(enter.text(), QStringLiteral("LinkView"));
    QSignalSpy changed(&enter, &CSetLinkViewCommand::changed);
    EXPECT_TRUE(enter.setLinkView(false));
    ASSERT_NE(drawing->getLinkDoc(), nullptr);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_TRUE(asked.empty());

    // Cancel: nothing but the selection changes.
    answer(kViewCancel);
    // Kept to compare by address: after Cancel it must be the same view object, not one built
    // again.
    CDbLinkDocumentObject* const view = drawing->getLinkDoc();
    CSetLinkViewCommand cancelled(c.document, true);
    QSignalSpy none(&cancelled, &CSetLinkViewCommand::changed);
    EXPECT_FALSE(cancelled.setLinkView(true));
    EXPECT_EQ(drawing->getLinkDoc(), view);
    EXPECT_EQ(none.count(), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, kViewQuestion);
    EXPECT_EQ(asked[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(asked[0].buttons, (QStringList{kViewUpdate, kViewDontUpdate, kViewCancel}));
    EXPECT_FALSE(asked[0].updateFlag);
    // The flag was false while the question was open and must be true again once the call has
    // returned, also when the user cancels.
    EXPECT_TRUE(drawing->Mise_A_Jour);

    // Asking to enter while in the view leaves it: the drawing decides.
    answer(kViewDontUpdate);
    EXPECT_TRUE(linkView(true));
    EXPECT_EQ(drawing->getLinkDoc(), nullptr);
    // The list is not emptied between the two answers, so the cancelled question is still counted.
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(ViewCommands, LeavingTheLinkViewWithoutUpdateKeepsTheFabricsLinks)
{
    // The arguments run piece, point, piece, point: point 1 of piece 1 is tied to point 2 of piece
    // 2. The table's address is kept because the same object must still be on the fabric
    // afterwards, not an equal copy.
    CDbLiensPiecesTableObject* const kept = c.m.links(1, 1, {LaybookTest::MarkerFixture::link(1, 1, 2, 2)});
    ASSERT_TRUE(linkView());
    answer(kViewDontUpdate);
    EXPECT_TRUE(linkView());
    EXPECT_EQ(drawing->getLinkDoc(), nullptr);
    ASSERT_NE(c.fabric()->Styles_Tissu, nullptr);
    EXPECT_EQ(c.fabric()->Styles_Tissu->Get_L_Liens_Pieces(0), kept);
    EXPECT_EQ(kept->Get_Nb_Liens_Pieces(), 1);
}

TEST_F(ViewCommands, LeavingTheLinkViewWithUpdateTakesTheLinksOver)
{
    // A table of the fabric made before the view is dropped with it.
    c.m.links(1, 1, {});
    ASSERT_TRUE(linkView());
    CDbLinkDocumentObject* const view = drawing->getLinkDoc();
    CDbPolygoneTable* polygons = nullptr;
    Get_Liste_Polys_Style_Tissu_Link(view, 1, 1, &polygons);
    ASSERT_NE(polygons, nullptr);
    ASSERT_EQ(polygons->size(), 2);
    CDbLiensPiecesTableObject* links = nullptr;
    Get_Liste_Liens_Pieces_Style_Tissu_Link(view, 1, 1, &links);
    // The view may hold no link table yet for this style and fabric. A new one is then given to
    // the view, and the test does not delete it: the fabric is expected to end up with this very
    // object.
    if (links == nullptr) {
        links = new CDbLiensPiecesTableObject(0);
        Set_Liste_Liens_Pieces_Style_Tissu_Link(view, 1, 1, links);
    }
    // Positions in the view's polygon list, the second one first.
    links->Ajouter_Lien_Deux_Pieces(LaybookTest::MarkerFixture::link(2, 1, 1, 3));
    // Link positions count from 1 but at() counts from 0, so position 2 is at(1) and position 1 is
    // at(0). The piece numbers are read now because the view is gone once it has been left.
    short const firstPiece = polygons->at(1)->Index_Piece;
    short const secondPiece = polygons->at(0)->Index_Piece;

    answer(kViewUpdate);
    CSetLinkViewCommand leave(c.document, true);
    QSignalSpy changed(&leave, &CSetLinkViewCommand::changed);
    EXPECT_TRUE(leave.setLinkView(true));
    EXPECT_EQ(drawing->getLinkDoc(), nullptr);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    ASSERT_NE(c.fabric()->Styles_Tissu, nullptr);
    CDbLiensPiecesTableObject* const taken = c.fabric()->Styles_Tissu->Get_L_Liens_Pieces(0);
    ASSERT_EQ(taken, links);
    ASSERT_EQ(taken->Get_Nb_Liens_Pieces(), 1);
    CDbLienDeuxPiecesObject const link = taken->Get_Lien_Deux_Pieces(0);
    // The link went in as (2, 1, 1, 3). Positions 2 and 1 have been replaced by the piece numbers
    // of those polygons, while points 1 and 3 are carried over unchanged.
    EXPECT_EQ(link.Piece_1, firstPiece);
    EXPECT_EQ(link.Piece_2, secondPiece);
    EXPECT_EQ(link.Point_1, 1);
    EXPECT_EQ(link.Point_2, 3);
}

TEST_F(ViewCommands, LeavingTheLinkViewWithUpdateAndNoLinksLeavesNoStyleTable)
{
    // Without links to take over, the fabric must end with no style table at all, rather than with
    // one holding an empty link table.
    c.m.links(1, 1, {});
    ASSERT_TRUE(linkView());
    answer(kViewUpdate);
    EXPECT_TRUE(linkView());
    EXPECT_EQ(drawing->getLinkDoc(), nullptr);
    EXPECT_EQ(c.fabric()->Styles_Tissu, nullptr);
}

TEST_F(ViewCommands, EnteringTheLinkViewWithoutCurrentFabricFails)
{
    // With 0 no fabric is current. Entering must throw, and no link document may remain on the
    // drawing.
    drawing->Set_Tissu_Courant(0);
    KivTest::expectThrow<FatalError>([this] { linkView(); }, "Unexpected error while checking missing match.");
    EXPECT_EQ(drawing->getLinkDoc(), nullptr);
}

TEST_F(ViewCommands, ViewCommandsUndoAndRedoSwitchNothingBack)
{
    MarkerState const before = markerState(*drawing);
    QUndoStack* const stack = c.stack;
    // The view is opened by hand before the push. QUndoStack::push() calls redo() and takes
    // ownership, so the unchanged view pointer below also shows that this first redo() does not
    // switch the view again.
    auto* command = new CSetLinkViewCommand(c.document, true);
    ASSERT_TRUE(command->setLinkView(true));
    CDbLinkDocumentObject* const view = drawing->getLinkDoc();
    // The marker's own stack, as the host held it before the view opened.
    stack->push(command);
    // Created after the push, so it counts just the undo and the redo, one signal each.
    QSignalSpy modified(c.document.get(), &Document::modified);
    stack->undo();
    stack->redo();
    EXPECT_EQ(drawing->getLinkDoc(), view);
    EXPECT_EQ(modified.count(), 2);
    // This reply also serves the tool view's question further down, as the hook is not replaced in
    // between.
    answer(kViewDontUpdate);
    ASSERT_TRUE(linkView());

    auto* tool = new CSetToolViewCommand(c.document, true);
    EXPECT_EQ(tool->text(), QStringLiteral("ToolView"));
    ASSERT_TRUE(tool->setToolView(true));
    t_Vue_Outils_Charte* const opened = drawing->Vue_Outils;
    ASSERT_NE(opened, nullptr);
    stack->push(tool);
    stack->undo();
    EXPECT_EQ(drawing->Vue_Outils, opened);
    stack->redo();
    EXPECT_EQ(drawing->Vue_Outils, opened);
    ASSERT_TRUE(CSetToolViewCommand(c.document, false).setToolView(false));
    LaybookTest::expectSameState(before, markerState(*drawing), "after both views");
}

TEST_F(ViewCommands, EnteringTheToolViewClearsTheCutDownSelection)
{
    // Every placed group is selected first, so the check after entering covers the whole layer and
    // not only the first group.
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
        g->Selection_CD = true;
    CSetToolViewCommand enter(c.document, false);
    QSignalSpy changed(&enter, &CSetToolViewCommand::changed);
    EXPECT_TRUE(enter.setToolView(false));
    EXPECT_NE(drawing->Vue_Outils, nullptr);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    for (CDbGrPolysObject* g = c.layer()->Groupes_Places; g != nullptr; g = g->Suivant)
        EXPECT_FALSE(g->Selection_CD);
    EXPECT_TRUE(asked.empty());
}

TEST_F(ViewCommands, LeavingTheToolViewFollowsTheAnswer)
{
    struct Row
    {
        QString button;
        bool result;
        bool stillOpen;
    } const rows[] = {
        {kViewCancel, false, true},
        {kViewDontUpdate, true, false},
        {kViewUpdate, true, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.button.toStdString());
        // Cancel leaves the view open for the next row, whereas the second row closes it and the
        // third has to open it again.
        if (drawing->Vue_Outils == nullptr) {
            ASSERT_TRUE(CSetToolViewCommand(c.document, true).setToolView(true));
        }
        answer(row.button);
        // Emptied for each row so that exactly one question is counted per attempt to leave.
        asked.clear();
        CSetToolViewCommand leave(c.document, true);
        QSignalSpy changed(&leave, &CSetToolViewCommand::changed);
        EXPECT_EQ(leave.setToolView(true), row.result);
        EXPECT_EQ(drawing->Vue_Outils != nullptr, row.stillOpen);
        // The signal follows the result: a cancelled leave returns false and emits nothing.
        EXPECT_EQ(changed.count(), row.result ? 1 : 0);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].text, kViewQuestion);
        EXPECT_EQ(asked[0].buttons, (QStringList{kViewUpdate, kViewDontUpdate, kViewCancel}));
    }
}

TEST_F(ViewCommands, SummaryUndoRestoresTheSummaryReadAtConstruction)
{
    SummaryInfo const original = *drawing->summaryInfo();
    SummaryInfo wanted = original;
    wanted.Mots_Cles = QStringLiteral("coat, winter");
    wanted.Commentaires = QStringLiteral("second lay");
    auto* command = new CSetSummaryCommand(c.document, wanted);
    EXPECT_EQ(command->text(), QStringLiteral("Summary"));
    // The signal must stay silent through push, undo and redo.
    QSignalSpy never(command, &CSetSummaryCommand::changed);
    // A change made between construction and undo is not what undo brings back.
    SummaryInfo between = original;
    between.Texte_3 = QStringLiteral("between");
    drawing->setSummaryInfo(between);

    // The state to expect after undo is measured by putting the original summary in for a moment.
    // The held one is then put back, so the command is still pushed onto a drawing that carries
    // the change made in between.
    MarkerState const old = [&] {
        SummaryInfo const held = *drawing->summaryInfo();
        drawing->setSummaryInfo(original);
        MarkerState const state = markerState(*drawing);
        drawing->setSummaryInfo(held);
        return state;
    }();
    c.stack->push(command);
    EXPECT_TRUE(*drawing->summaryInfo() == wanted);
    MarkerState const after = markerState(*drawing);
    // Makes sure the summary reaches the saved bytes; otherwise the comparisons after undo and
    // redo would prove nothing.
    EXPECT_FALSE(after.bytes == old.bytes);
    c.stack->undo();
    EXPECT_TRUE(*drawing->summaryInfo() == original);
    LaybookTest::expectSameState(old, markerState(*drawing), "after undo");
    c.stack->redo();
    LaybookTest::expectSameState(after, markerState(*drawing), "after redo");
    EXPECT_EQ(never.count(), 0);
}

// The take-over rebuilds placed copies from their pieces; an overlap that no mark named
// before (here the second piece slid onto the first without a check) is marked after it,
// as a later check of any step would, so undoing that step cannot bring a mark along.
TEST_F(ViewCommands, TakingAViewsEditsOverMarksTheOverlapsOfTheRebuiltCopies)
{
    for (bool const link : {true, false}) {
        SCOPED_TRACE(link ? "link view" : "tool view");
        CDbGrPolysObject* const first = c.layer()->Groupes_Places;
        ASSERT_NE(first, nullptr);
        CDbGrPolysObject* const moved = first->Suivant;
        ASSERT_NE(moved, nullptr);
        // The second pass moves by 0 because the copy already lies on the first from the pass
        // before.
        moved->Translate_GrPolys(c.fabric(), 1, t_Point2D(link ? -20.0 : 0.0, 0.0));
        ASSERT_FALSE(first->Get_Marque_Intersect_Polys());
        ASSERT_FALSE(moved->Get_Marque_Intersect_Polys());
        answer(kViewUpdate);
        // The same call is made twice: the first opens the view and the second leaves it, which is
        // when the question is answered with Update.
        ASSERT_TRUE(link ? linkView() : CSetToolViewCommand(c.document, true).setToolView(true));
        ASSERT_TRUE(link ? linkView() : CSetToolViewCommand(c.document, true).setToolView(true));
        EXPECT_TRUE(c.layer()->Groupes_Places->Get_Marque_Intersect_Polys());
        EXPECT_TRUE(c.layer()->Groupes_Places->Suivant->Get_Marque_Intersect_Polys());
        // The marks are cleared so that the next pass starts unmarked, as its first assertions
        // require.
        first->Set_Marque_Intersect_Polys(false);
        moved->Set_Marque_Intersect_Polys(false);
    }
}

// Taking a view's edits over changes pieces and their placed polygons, which no step
// gives back: the marker's older steps go then, and only then.
TEST_F(ViewCommands, TakingAViewsEditsOverEmptiesTheMarkersHistory)
{
    struct Row
    {
        char const* view;
        QString button;
        int stepsLeft;
    };
    Row const rows[] = {
        {"link", kViewUpdate, 0},
        {"link", kViewDontUpdate, 1},
        {"tool", kViewUpdate, 0},
        {"tool", kViewDontUpdate, 1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.view) + " " + row.button.toStdString());
        // Each row starts from an empty stack and pushes one summary step, so the count at the end
        // is 1 if the history was kept and 0 if it was emptied.
        c.stack->clear();
        SummaryInfo summary = *drawing->summaryInfo();
        summary.Commentaires = QStringLiteral("before the view");
        c.stack->push(new CSetSummaryCommand(c.document, summary));
        bool const link = std::string(row.view) == "link";
        ASSERT_TRUE(link ? linkView() : CSetToolViewCommand(c.document, true).setToolView(true));
        answer(row.button);
        ASSERT_TRUE(link ? linkView() : CSetToolViewCommand(c.document, true).setToolView(true));
        EXPECT_EQ(drawing->getLinkDoc(), nullptr);
        EXPECT_EQ(drawing->Vue_Outils, nullptr);
        // For the rows without update the count of 1 covers entering as well as leaving: neither
        // may touch the older step.
        EXPECT_EQ(c.stack->count(), row.stepsLeft);
    }
}
