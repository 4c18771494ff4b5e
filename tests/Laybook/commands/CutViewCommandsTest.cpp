// Entering and leaving the cut view and clicking the cutting order, through the
// document's undo stacks.

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/SequenceCommand.h"
#include "Laybook/commands/SetCutViewCommand.h"
#include "tests/Laybook/MarkerFixture.h"
#include "tests/Laybook/MarkerRoundTrip.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <memory>
#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::Placement;

namespace {

// Three pieces side by side on each layer of each fabric, handed to a document.
struct CutViewMarker
{
    explicit CutViewMarker(short fabrics = 1) : m({true}, fabrics)
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box != nullptr ? box->text() : QString());
            return int(QMessageBox::Ok);
        });
        std::vector<short> used;
        for (short f = 1; f <= fabrics; ++f)
            used.push_back(f);
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {3}}}, used);
        for (short f = 1; f <= fabrics; ++f) {
            CDbPieceObject* piece = m.addPiece(f, style, 10.0, 10.0);
            for (double x : {0.0, 20.0, 40.0}) {
                Placement at;
                at.x = x;
                groups.push_back(m.place(f, 1, piece, 1, at));
            }
        }
        LaybookTest::settleForSaving(m);
        document = m.handOver();
    }
    ~CutViewMarker()
    {
        document.reset();
        setModalHook(ModalHook());
    }

    CDbLayerTissuObject& layer(short fabric = 1) const { return *m.layer(fabric, 1); }
    QUndoStack& stack() const { return *m.drawing().undoStack(); }
    // The group of the cutting list standing for a placed group.
    CDbGrPolysObject* inView(CDbGrPolysObject* placed) const
    {
        for (CDbGrPolysObject* g = layer().Groupes_Cut_View; g != nullptr; g = g->Suivant) {
            if (g->Premier_Poly == placed->Premier_Poly)
                return g;
        }
        return nullptr;
    }
    std::vector<short> ranks() const
    {
        std::vector<short> made;
        for (int i = 0; i < 3; ++i)
            made.push_back(groups[i]->Get_Rang_Cut_Poly());
        return made;
    }
    void enter()
    {
        stack().push(new CSetCutViewCommand(document, true));
        ASSERT_TRUE(m.drawing().Mode_Cut_View);
    }
    // Ranks the default order never gives, as a marker may have saved them.
    void rankOutOfOrder()
    {
        groups[0]->Set_Rang_Cut_Poly(3);
        groups[1]->Set_Rang_Cut_Poly(0);
        groups[2]->Set_Rang_Cut_Poly(1);
    }
    // In the view: the placed group n clicked on the cut view's stack.
    void click(std::size_t n)
    {
        auto command = std::make_unique<CSequenceCommand>(document, m.fabric(1), 1);
        ASSERT_TRUE(command->changeSequence(inView(groups[n])));
        stack().push(command.release());
    }
    // Entered, the placed groups clicked in that order, left.
    void visit(std::vector<std::size_t> const& clicked)
    {
        enter();
        for (std::size_t n : clicked)
            click(n);
        stack().push(new CSetCutViewCommand(document, false));
    }

    MarkerFixture m;
    std::vector<CDbGrPolysObject*> groups;
    boost::shared_ptr<Document> document;
    QStringList shown;
};

int chainLength(CDbGrPolysObject const* g)
{
    int n = 0;
    for (; g != nullptr; g = g->Suivant)
        ++n;
    return n;
}

} // namespace

TEST(SetCutViewCommand, EnteringBuildsTheCuttingListsAndLeavingPutsThePlacedGroupsBack)
{
    CutViewMarker c(2);
    auto* enter = new CSetCutViewCommand(c.document, true);
    EXPECT_EQ(enter->text(), QStringLiteral("CutView"));
    std::vector<bool> states;
    QObject::connect(enter, &CSetCutViewCommand::changed, [&states](bool on) { states.push_back(on); });
    QUndoStack& markerStack = c.stack();
    markerStack.push(enter);

    EXPECT_TRUE(c.m.drawing().Mode_Cut_View);
    EXPECT_TRUE(c.m.drawing().Cut_View_Utilisee);
    for (short f = 1; f <= 2; ++f) {
        EXPECT_EQ(chainLength(c.layer(f).Groupes_Cut_View), 3) << f;
        EXPECT_EQ(c.layer(f).Groupes_Courants, c.layer(f).Groupes_Cut_View) << f;
    }
    // The default order ranks the pieces from the left.
    EXPECT_EQ(c.ranks(), (std::vector<short>{1, 2, 3}));
    // From now on the cut view keeps a history of its own.
    EXPECT_EQ(&c.stack(), c.m.drawing().Undo_Stack_Cut_View.get());

    auto* leave = new CSetCutViewCommand(c.document, false);
    QObject::connect(leave, &CSetCutViewCommand::changed, [&states](bool on) { states.push_back(on); });
    c.stack().push(leave);
    EXPECT_FALSE(c.m.drawing().Mode_Cut_View);
    EXPECT_TRUE(c.m.drawing().Cut_View_Utilisee);
    for (short f = 1; f <= 2; ++f) {
        EXPECT_EQ(c.layer(f).Groupes_Cut_View, nullptr) << f;
        EXPECT_EQ(c.layer(f).Groupes_Courants, c.layer(f).Groupes_Places) << f;
    }
    EXPECT_EQ(states, (std::vector<bool>{true, false}));

    // Undoing the entry leaves the view again.
    markerStack.undo();
    EXPECT_FALSE(c.m.drawing().Mode_Cut_View);
    EXPECT_EQ(c.layer().Groupes_Cut_View, nullptr);
    EXPECT_EQ(states, (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(c.shown.isEmpty());
}

TEST(SetCutViewCommand, AFabricWithAnotherLayerCountStopsTheSwitch)
{
    CutViewMarker c(2);
    c.m.fabric(2)->Layers->append(Nouveau_Layer_Tissu());
    c.stack().push(new CSetCutViewCommand(c.document, true));
    EXPECT_EQ(c.shown, QStringList{QStringLiteral("Unexpected error in Cut View.")});
    // The flags were set before the walk and stay.
    EXPECT_TRUE(c.m.drawing().Mode_Cut_View);
    EXPECT_TRUE(c.m.drawing().Cut_View_Utilisee);
    EXPECT_EQ(c.layer(2).Groupes_Cut_View, nullptr);
}

// The head of the current list has rank 1: the clicked rank-3 group takes 2 and the
// group that had 2 takes 3; the clicked group then heads the list, so the next click
// counts from 2.
TEST(SequenceCommand, ClickingGivesTheNextRankAndUndoGivesBothBack)
{
    CutViewMarker c;
    c.enter();
    ASSERT_EQ(c.layer().Groupes_Courants->Get_Rang_Cut_Poly(), 1);

    LaybookTest::expectRoundTrip(c.m.drawing(), c.stack(), [&c] {
        auto* command = new CSequenceCommand(c.document, c.m.fabric(1), 1);
        EXPECT_EQ(command->text(), QStringLiteral("Sequence"));
        ASSERT_TRUE(command->changeSequence(c.inView(c.groups[2])));
        c.stack().push(command);
    });
    EXPECT_EQ(c.ranks(), (std::vector<short>{1, 3, 2}));
    EXPECT_EQ(c.layer().Groupes_Courants, c.inView(c.groups[2]));
    EXPECT_EQ(c.layer().Groupes_Cut_View, c.inView(c.groups[2]));
    EXPECT_TRUE(c.inView(c.groups[2])->Get_Selection());

    // Rank 3 is next: the first group, clicked, exchanges with the middle one.
    auto* second = new CSequenceCommand(c.document, c.m.fabric(1), 1);
    ASSERT_TRUE(second->changeSequence(c.inView(c.groups[0])));
    c.stack().push(second);
    EXPECT_EQ(c.ranks(), (std::vector<short>{3, 1, 2}));
    c.stack().undo();
    EXPECT_EQ(c.ranks(), (std::vector<short>{1, 3, 2}));
}

TEST(SequenceCommand, WithNoGroupAtTheNextRankOnlyTheClickedOneChanges)
{
    CutViewMarker c;
    c.enter();
    ASSERT_EQ(c.layer().Groupes_Courants->Get_Rang_Cut_Poly(), 1);
    c.groups[1]->Set_Rang_Cut_Poly(3);
    // Rank 2 is next and nobody has it.
    auto* command = new CSequenceCommand(c.document, c.m.fabric(1), 1);
    ASSERT_TRUE(command->changeSequence(c.inView(c.groups[1])));
    c.stack().push(command);
    EXPECT_EQ(c.ranks(), (std::vector<short>{1, 2, 3}));
    c.stack().undo();
    EXPECT_EQ(c.ranks(), (std::vector<short>{1, 3, 3}));

    CSequenceCommand unused(c.document, c.m.fabric(1), 1);
    EXPECT_FALSE(unused.changeSequence(nullptr));
}

// The cut view's own history names groups of the cutting lists, which leaving the view
// frees: a later visit starts with an empty history, whatever way it is entered.
TEST(SetCutViewCommand, AVisitStartsWithAnEmptyHistory)
{
    CutViewMarker c;
    QUndoStack& markerStack = c.stack();
    c.enter();
    auto* click = new CSequenceCommand(c.document, c.m.fabric(1), 1);
    ASSERT_TRUE(click->changeSequence(c.inView(c.groups[2])));
    c.stack().push(click);
    c.stack().push(new CSetCutViewCommand(c.document, false));
    ASSERT_FALSE(c.m.drawing().Mode_Cut_View);

    struct Row
    {
        char const* name;
        std::function<void()> enterAgain;
    };
    Row const rows[] = {
        // Left first, the visit would come back without the view
        // (RedoingAVisitGivesBackTheOrderItsClicksLeft).
        {"an entry undone inside the view and redone", [&] {
             markerStack.push(new CSetCutViewCommand(c.document, true));
             auto* again = new CSequenceCommand(c.document, c.m.fabric(1), 1);
             ASSERT_TRUE(again->changeSequence(c.inView(c.groups[0])));
             c.stack().push(again);
             markerStack.undo();
             markerStack.redo();
         }},
        {"a new entry", [&] { markerStack.push(new CSetCutViewCommand(c.document, true)); }},
    };
    for (Row const& row : rows) {
        row.enterAgain();
        ASSERT_TRUE(c.m.drawing().Mode_Cut_View) << row.name;
        EXPECT_EQ(c.stack().count(), 0) << row.name;
        // Nothing left to undo reads the groups of the first visit.
        while (c.stack().canUndo())
            c.stack().undo();
        c.stack().push(new CSetCutViewCommand(c.document, false));
        ASSERT_FALSE(c.m.drawing().Mode_Cut_View) << row.name;
    }
    EXPECT_TRUE(c.shown.isEmpty());
}

// Entering ranks every group anew and the clicks rank them again; undoing the entry
// gives back the order the marker had before, as it saves.
TEST(SetCutViewCommand, UndoingTheEntryGivesTheCuttingOrderBack)
{
    CutViewMarker c;
    QUndoStack& markerStack = c.stack();
    c.rankOutOfOrder();
    LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
    c.enter();
    EXPECT_EQ(c.ranks(), (std::vector<short>{1, 2, 3}));
    c.click(2);
    c.stack().push(new CSetCutViewCommand(c.document, false));
    EXPECT_EQ(c.ranks(), (std::vector<short>{1, 3, 2}));
    markerStack.undo();
    EXPECT_EQ(c.ranks(), (std::vector<short>{3, 0, 1}));
    LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after undoing the entry");
}

// A visit ends when the view is left: undoing its entry gives back the marker as it was
// before, and redoing it gives back what the visit left (the order clicked, the view
// left, the marker's own history in use) without entering the view again.
TEST(SetCutViewCommand, RedoingAVisitGivesBackTheOrderItsClicksLeft)
{
    struct Row
    {
        char const* name;
        std::vector<std::size_t> clicked;
        std::vector<short> left;
    };
    Row const rows[] = {
        {"no click", {}, {1, 2, 3}},
        {"one click", {2}, {1, 3, 2}},
        {"two clicks", {2, 0}, {3, 1, 2}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CutViewMarker c;
        QUndoStack& markerStack = c.stack();
        c.rankOutOfOrder();
        LaybookTest::expectRoundTrip(c.m.drawing(), markerStack, [&] { c.visit(row.clicked); });
        EXPECT_EQ(c.ranks(), row.left);
        EXPECT_FALSE(c.m.drawing().Mode_Cut_View);
        EXPECT_EQ(&c.stack(), &markerStack);
        EXPECT_EQ(c.layer().Groupes_Cut_View, nullptr);
        EXPECT_EQ(c.layer().Groupes_Courants, c.layer().Groupes_Places);
        EXPECT_TRUE(c.shown.isEmpty());
    }
}

// Between two steps the layer may chain the same groups in another order (a pick puts
// a group first) or a group may hold copies of its polygons (an exchange of contents,
// as an older step's undo and redo make): the ranks that undoing the entry, or redoing
// the visit, gives back go to each group's own polygons all the same.
TEST(SetCutViewCommand, EachGroupGetsItsOwnRanksBackWhateverTheChainOrder)
{
    std::vector<std::unique_ptr<CDbMarkerObject>> held;
    struct Row
    {
        char const* name;
        std::function<void(CutViewMarker&, CDbGrPolysObject*)> change;
    };
    Row const rows[] = {
        {"a pick puts the last group first",
         [](CutViewMarker& c, CDbGrPolysObject* last) {
             // Picked, then a click off every piece.
             last->Set_Selection(true);
             c.m.fabric(1)->Mettre_Groupe_Premier_Du_Layer(1, last);
             last->Set_Selection(false);
             ASSERT_EQ(c.layer().Groupes_Places, last);
         }},
        {"the last group's contents exchanged with a copy",
         [&held](CutViewMarker& c, CDbGrPolysObject* last) {
             held.emplace_back(last->clone(true));
             c.document->replacePiece(last, held.back().get(), c.m.fabric(1), 1);
         }},
    };
    for (Row const& row : rows) {
        for (bool redoing : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (redoing ? ", redoing the visit" : ", undoing the entry"));
            CutViewMarker c;
            QUndoStack& markerStack = c.stack();
            c.rankOutOfOrder();
            LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
            c.visit({2});
            LaybookTest::MarkerState const left = LaybookTest::markerState(c.m.drawing());
            if (redoing)
                markerStack.undo();
            CDbGrPolysObject* last = c.layer().Groupes_Places;
            while (last->Suivant != nullptr)
                last = last->Suivant;
            row.change(c, last);
            if (redoing) {
                markerStack.redo();
                EXPECT_EQ(c.ranks(), (std::vector<short>{1, 3, 2}));
                LaybookTest::expectSameState(left, LaybookTest::markerState(c.m.drawing()), "after redoing the visit");
            } else {
                markerStack.undo();
                EXPECT_EQ(c.ranks(), (std::vector<short>{3, 0, 1}));
                LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "after undoing the entry");
            }
        }
    }
}
