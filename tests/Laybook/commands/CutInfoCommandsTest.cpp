// The commands that edit what the cutter does: free punches and the start point on
// the marker, internal start points, lift and plunge and symmetrical ends in the chart
// tool view. Undo must give back exactly what was there, also marks and punches the
// command found in place.

#include "KivCore/app/ModalHook.h"
#include "Laybook/commands/AddExtPunchHoleCommand.h"
#include "Laybook/commands/ChangeStartPointCommand.h"
#include "Laybook/commands/InternalStartPointCommand.h"
#include "Laybook/commands/LiftPludgeCommand.h"
#include "Laybook/commands/SymmetricalCutCommand.h"
#include "Laybook/editing/views/VueOutilsCharte.h"
#include "Laybook/editing/views/VueOutilsInfo.h"
#include "Laybook/marker/objects/PoinconsLibres.h"
#include "tests/Laybook/MarkerFixture.h"

#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <vector>

using namespace KivSystem;
using LaybookTest::MarkerFixture;
using LaybookTest::PieceOptions;
using LaybookTest::Placement;

namespace {

// Builds small markers, pushes editing commands on a real undo stack and compares the marker's own
// data after push, undo and redo. Three fixtures carry the work: one piece with free cloth around
// it for punches, one piece for the start point, and a single and a paired piece shown in the tool
// view. They hand their marker to a document, and the tests then read the layer, polygon or view
// that the command edits. A pushed command belongs to the stack, while one that is merely
// questioned is owned by the test. One test skips the commands and calls the symmetrical-portion
// function on a bare point table.
CDbMarkPointObject pointAt(double x, double y)
{
    CDbMarkPointObject point;
    point.x = x;
    point.y = y;
    return point;
}

// Answers modal dialogs with Ok while it lives, so a message box cannot stall the test, and keeps
// their texts for checking. The hook is shared by the whole program, so two of these must not be
// alive together: the destructor of one would clear the hook of the other.
class Warnings
{
public:
    Warnings()
    {
        setModalHook([this](QDialog& dialog) {
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            // A dialog that is not a message box leaves an empty string in the list, so an
            // isEmpty() check on the list still notices it.
            shown << (box != nullptr ? box->text() : QString());
            return int(QMessageBox::Ok);
        });
    }
    // The hook holds a pointer to this object, so it must be cleared before the object goes.
    ~Warnings() { setModalHook(ModalHook()); }

    QStringList shown;
};

// A 10 x 10 piece at the origin of a layer 60 long and 50 wide, handed to a document.
struct PunchMarker
{
    PunchMarker()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        group = m.place(1, 1, m.addPiece(1, style, 10.0, 10.0), 1);
        // The occupied length of 60 is what makes x = 70 a refused place in the tests, while (30,
        // 30) lies on free cloth.
        m.layOut(1, {{60.0, 50.0}});
        document = m.handOver();
    }
    ~PunchMarker() { document.reset(); }

    CDbGestPoinconsLibres& punches() const { return *m.layer(1, 1)->Poincons_Libres; }
    // Reads the punches by their 1-based index in list order, so comparing the result also checks
    // that undo restored the order.
    std::vector<std::pair<double, double>> positions() const
    {
        std::vector<std::pair<double, double>> made;
        for (int i = 1; i <= punches().Get_Nb_Poincons(); ++i) {
            t_Point2D const p = punches().Avoir_Poincon(t_1_Based(i)).Avoir_Position();
            made.emplace_back(p.x, p.y);
        }
        return made;
    }
    // Hands out a raw pointer: the caller must either push it, which gives it to the stack, or own
    // it.
    CAddPunchHoleCommand* command(double x, double y, bool add) const
    {
        return new CAddPunchHoleCommand(document, m.fabric(1), 1, pointAt(x, y), add);
    }

    MarkerFixture m;
    CDbGrPolysObject* group = nullptr;
    boost::shared_ptr<Document> document;
};

using Positions = std::vector<std::pair<double, double>>;

} // namespace

TEST(AddPunchHoleCommand, TheTestsTellWhereTheCommandWouldAct)
{
    PunchMarker p;
    // The command's own point (0, 0) plays no part, because testPunchHole gets its point as an
    // argument.
    std::unique_ptr<CAddPunchHoleCommand> probe(p.command(0.0, 0.0, true));
    EXPECT_EQ(probe->text(), QStringLiteral("Add External Punch Hole"));
    EXPECT_TRUE(probe->testPunchHole(pointAt(30.0, 30.0), true));
    EXPECT_FALSE(probe->testPunchHole(pointAt(5.0, 5.0), true)) << "inside the piece";
    EXPECT_FALSE(probe->testPunchHole(pointAt(70.0, 30.0), true)) << "beyond the occupied length";
    EXPECT_FALSE(probe->testPunchHole(pointAt(30.0, 30.0), false)) << "no punch to remove";
    p.punches().Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(30.0, 30.0)));
    // The reach of a removal click is bracketed, not pinned: 0.2 off in both x and y finds the
    // punch at (30, 30), 1.0 off in x does not.
    EXPECT_TRUE(probe->testPunchHole(pointAt(30.2, 29.8), false));
    EXPECT_FALSE(probe->testPunchHole(pointAt(31.0, 30.0), false));
    // Asking must not edit: after the questions the list still holds the one punch put there by
    // hand.
    EXPECT_EQ(p.positions(), (Positions{{30.0, 30.0}}));
}

TEST(AddPunchHoleCommand, AddAndRemoveComeBackExactly)
{
    PunchMarker p;
    QUndoStack& stack = *p.document->undoStack();
    stack.push(p.command(30.0, 30.0, true));
    EXPECT_EQ(p.positions(), (Positions{{30.0, 30.0}}));
    stack.undo();
    EXPECT_EQ(p.positions(), Positions{});
    stack.redo();
    EXPECT_EQ(p.positions(), (Positions{{30.0, 30.0}}));

    // Removing by click takes every punch under the point; undo gives them all back.
    p.punches().Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(30.3, 30.0)));
    // Almost 14 away from the click, so this punch must survive the removal. It goes straight into
    // the list, without a step on the stack.
    p.punches().Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(40.0, 20.0)));
    // The click at x = 30.1 is 0.1 from the first punch and 0.2 from the second, so both are in
    // reach.
    stack.push(p.command(30.1, 30.0, false));
    EXPECT_EQ(p.positions(), (Positions{{40.0, 20.0}}));
    stack.undo();
    // The two punches return ahead of (40, 20), in their old places, not appended behind it.
    EXPECT_EQ(p.positions(), (Positions{{30.0, 30.0}, {30.3, 30.0}, {40.0, 20.0}}));
    stack.redo();
    EXPECT_EQ(p.positions(), (Positions{{40.0, 20.0}}));
}

// A refused add changes nothing, and its undo must not take away the punch the user
// had put under the same point.
TEST(AddPunchHoleCommand, UndoOfARefusedAddKeepsThePunchUnderThePoint)
{
    PunchMarker p;
    // Put straight into the list, since the command would refuse this point inside the 10 x 10
    // piece.
    p.punches().Ajouter_Poincon(CDbPoinconsLibres(t_Point2D(5.0, 5.0)));
    QUndoStack& stack = *p.document->undoStack();
    // Pushing runs the command at once. The refused add still becomes a step on the stack, so undo
    // and redo do reach it.
    stack.push(p.command(5.0, 5.0, true));
    EXPECT_EQ(p.positions(), (Positions{{5.0, 5.0}}));
    stack.undo();
    EXPECT_EQ(p.positions(), (Positions{{5.0, 5.0}}));
    stack.redo();
    EXPECT_EQ(p.positions(), (Positions{{5.0, 5.0}}));
}

namespace {

// A 20 x 10 piece placed at the origin, its contour's first point at (0, 0).
struct StartMarker
{
    StartMarker()
    {
        short const style = m.addStyle(QStringLiteral("S"), {{1, QStringLiteral("M"), {1}}});
        group = m.place(1, 1, m.addPiece(1, style, 20.0, 10.0), 1);
        document = m.handOver();
    }
    ~StartMarker() { document.reset(); }

    CDbPolygone& polygon() const { return *group->Premier_Poly; }
    // A reference to the polygon's own contour, so marks a test sets through it are what the
    // command later finds.
    CDbVecteursObjectTable& contour() const { return *polygon().Liste_Contour_Active_Du_Poly_A_Decouper(); }
    QUndoStack& stack() const { return *document->undoStack(); }
    CChangeStartPointCommand* command() const { return new CChangeStartPointCommand(document, m.fabric(1), 1); }

    // Declared first, so the hook is in place before the marker is built and is cleared after the
    // marker is gone.
    Warnings warnings;
    MarkerFixture m;
    CDbGrPolysObject* group = nullptr;
    boost::shared_ptr<Document> document;
};

} // namespace

TEST(ChangeStartPointCommand, MovingTheStartIsExchangedOnRedoAndUndo)
{
    StartMarker s;
    // Start 3 in the rows below needs a contour with at least that many points.
    ASSERT_GE(s.contour().Get_Nb_Points(), 4);
    struct Row
    {
        short start;
        short expected;
    };
    // The current start only becomes the user's choice.
    for (Row row : {Row{1, 1}, Row{3, 3}}) {
        auto* command = s.command();
        EXPECT_EQ(command->text(), QStringLiteral("Change Current Layer"));
        // This call settles the new start and says whether the command is worth pushing; the
        // change itself comes with the push.
        ASSERT_TRUE(command->changeStartPoint(s.group, row.start));
        // Nothing changes before the push.
        EXPECT_EQ(s.polygon().Cut_Info.Get_Index_Depart(), 1);
        EXPECT_FALSE(s.polygon().Cut_Info.Depart_Utilisateur);
        s.stack().push(command);
        EXPECT_EQ(s.polygon().Cut_Info.Get_Index_Depart(), row.expected) << row.start;
        // For the row {1, 1} the index stays 1 throughout, so this flag is the sole visible effect
        // of the command.
        EXPECT_TRUE(s.polygon().Cut_Info.Depart_Utilisateur);
        s.stack().undo();
        EXPECT_EQ(s.polygon().Cut_Info.Get_Index_Depart(), 1);
        EXPECT_FALSE(s.polygon().Cut_Info.Depart_Utilisateur);
        s.stack().redo();
        EXPECT_EQ(s.polygon().Cut_Info.Get_Index_Depart(), row.expected);
        // Brings the start back to 1 for the next row, whose push then discards this undone
        // command from the stack.
        s.stack().undo();
    }
    EXPECT_TRUE(s.warnings.shown.isEmpty());
}

TEST(ChangeStartPointCommand, ARefusedStartIsNotPushed)
{
    struct Row
    {
        char const* name;
        bool notch;
        char const* warning;
    };
    for (Row row : {Row{"notch", true, "Start cutting point is on a notch."},
                    Row{"symmetrical portion", false, "Start cutting point is in the middle of a common line."}}) {
        // A fresh marker for each row keeps the warnings apart, and the previous one has cleared
        // its hook by then.
        StartMarker s;
        if (row.notch) {
            // Index 2 counts from 0 and is point 3, the very start asked for below.
            s.contour()[2].Caracteristique = 2;
        } else {
            // Indices 1 and 3 are points 2 and 4, so the requested start 3 falls strictly between
            // the two ends.
            s.contour()[1].Bout_Symetrique = e_Bout_Sym_1;
            s.contour()[3].Bout_Symetrique = e_Bout_Sym_2;
        }
        // A refused command never reaches a stack, so the test has to free it.
        std::unique_ptr<CChangeStartPointCommand> command(s.command());
        EXPECT_FALSE(command->changeStartPoint(s.group, 3)) << row.name;
        EXPECT_EQ(s.warnings.shown, QStringList{QString::fromLatin1(row.warning)}) << row.name;
        EXPECT_EQ(s.polygon().Cut_Info.Get_Index_Depart(), 1);
    }
    StartMarker s;
    EXPECT_FALSE(std::unique_ptr<CChangeStartPointCommand>(s.command())->changeStartPoint(nullptr, 2));
}

// A start on the second end turns the portion round, on the first end keeps it, and
// anywhere else cancels it.
TEST(ChangeStartPointCommand, TheSymmetricalPortionFollowsTheStart)
{
    struct Row
    {
        short start;
        std::vector<int> marks;
    };
    // The marks begin as {0, 1, 0, 0, 2, 0}. Starts count from 1: start 5 is index 4, the second
    // end, and the marks change places; start 2 is index 1, the first end; start 3 is index 2,
    // between them.
    Row const rows[] = {
        {5, {0, 2, 0, 0, 1, 0}},
        {2, {0, 1, 0, 0, 2, 0}},
        {3, {0, 0, 0, 0, 0, 0}},
    };
    for (Row const& row : rows) {
        CDbVecteursObjectTable table;
        for (int i = 0; i < 6; ++i) {
            CDbMarkPointObject point;
            point.x = i;
            point.y = i * i;
            table.push_back(point);
        }
        table[1].Bout_Symetrique = e_Bout_Sym_1;
        table[4].Bout_Symetrique = e_Bout_Sym_2;
        CDbVecteursObjectTable* list = &table;
        Ajuster_Portion_Symetrique_Selon_Depart_Coupe(list, row.start);
        std::vector<int> marks;
        for (CDbMarkPointObject const& p : table.getPointObjectTable())
            marks.push_back(p.Bout_Symetrique);
        EXPECT_EQ(marks, row.marks) << row.start;
    }
}

namespace {

// One style: A a single piece 20 x 30, B a paired piece 10 x 15 with internal points at
// (2, 5), (4, 5) and (6, 5); the marker handed to a document and the tool view open.
// In the view A, B right and B left stand with their lower-left corners at (10, 10),
// (40, 10) and (40, 35).
class ToolMarks : public ::testing::Test
{
protected:
    ToolMarks()
    {
        short const style = m.addStyle(QStringLiteral("Shirt"), {{1, QStringLiteral("S"), {1}}});
        CDbPieceObject* a = m.addPiece(1, style, 20.0, 30.0);
        PieceOptions paired;
        paired.single = false;
        CDbPieceObject* b = m.addPiece(1, style, 10.0, 15.0, paired);
        CDbPieceGrandeurObject* size = b->Get_Piece_Grandeur(1);
        // The list the piece already has is freed before its pointer is overwritten with the new
        // three-point list.
        Detruire_Liste_De_Vecteurs(&size->Internes);
        size->Internes = Nouvelle_Liste_De_N_Vecteurs(3);
        for (short i = 0; i < 3; ++i) {
            (*size->Internes)[i].x = 2.0 + 2.0 * i;
            (*size->Internes)[i].y = 5.0;
            (*size->Internes)[i].Type_Vecteur = 1;
        }
        a->Get_Piece_Grandeur(1)->Rect_Englobant = Rect_Reel(0.0, 30.0, 20.0, 0.0);
        size->Rect_Englobant = Rect_Reel(0.0, 15.0, 10.0, 0.0);
        m.fabric(1)->Set_Largeur_Layer_Tissu(1, 60.0);
        document = m.handOver();
        m.drawing().Ouvrir_Tool_View();
        // The pointer is read after the view has been opened; until then the member stays null.
        view = m.drawing().Vue_Outils;
    }
    ~ToolMarks() override { document.reset(); }

    // Index 0 is A, so the two hands of B follow at 1 and 2.
    CDbPolygone* rightB() const { return view->Vue_Courante->Polygones.at(1); }
    CDbPolygone* leftB() const { return view->Vue_Courante->Polygones.at(2); }
    QUndoStack& stack() const { return *view->undoStack(); }

    static std::vector<short> orders(CDbPolygone* p)
    {
        std::vector<short> made;
        for (CDbMarkPointObject const& point : p->Liste_Vect_Internes->getPointObjectTable())
            made.push_back(point.Internal_Start_Point);
        return made;
    }
    // Takes a point list, not a polygon, so it serves the outline and the internal points alike.
    static std::vector<int> lifts(CDbVecteursObjectTable const* list)
    {
        std::vector<int> made;
        for (CDbMarkPointObject const& point : list->getPointObjectTable())
            made.push_back(point.Monte_Descend ? 1 : 0);
        return made;
    }
    static std::vector<int> ends(CDbPolygone* p)
    {
        std::vector<int> made;
        for (CDbMarkPointObject const& point : p->Get_Liste_Dernier_Contour()->getPointObjectTable())
            made.push_back(point.Bout_Symetrique);
        return made;
    }
    // Both hands' marks and counters.
    std::vector<std::vector<short>> internalState() const
    {
        // Three rows: the right hand's marks, the left hand's marks, then both counters. One
        // comparison thus catches a counter that undo failed to restore.
        return {orders(rightB()), orders(leftB()),
                {rightB()->Get_Internal_Start_Point_Index(), leftB()->Get_Internal_Start_Point_Index()}};
    }

    MarkerFixture m;
    boost::shared_ptr<Document> document;
    t_Vue_Outils_Charte* view = nullptr;
};

} // namespace

TEST_F(ToolMarks, InternalStartPointsComeBackOnUndo)
{
    ASSERT_NE(view, nullptr);
    auto const clear = internalState();
    // The right B stands at (40, 10), so (44, 15) is its internal point (4, 5), the second of
    // three.
    auto* command = new InternalStartPointCommand(document, pointAt(44.0, 15.0), true, false);
    EXPECT_EQ(command->text(), QStringLiteral("Internal Start Point"));
    EXPECT_TRUE(command->testActiveInt());
    stack().push(command);
    // The marked state is recorded instead of spelled out, so redo is checked against what the
    // first push really gave.
    auto const marked = internalState();
    EXPECT_NE(orders(rightB()), clear[0]);
    EXPECT_NE(orders(leftB()), clear[1]) << "the pair takes the same mark";
    stack().undo();
    EXPECT_EQ(internalState(), clear);
    stack().redo();
    EXPECT_EQ(internalState(), marked);

    // Marking a point that has its mark already changes nothing, and its undo must not
    // take the mark away.
    stack().push(new InternalStartPointCommand(document, pointAt(44.0, 15.0), true, false));
    EXPECT_EQ(internalState(), marked);
    stack().undo();
    EXPECT_EQ(internalState(), marked);

    // Remove-all and its undo.
    view->Fixer_Internal_Start_Point(rightB(), 3, true);
    // The second mark was set directly on the view, without a command, so undoing the removal must
    // return a state that no earlier step on the stack produced.
    auto const twoMarks = internalState();
    // (45, 12) is (5, 2) within the right B, more than 3 from the nearest internal point:
    // remove-all is aimed at a piece, not at a point.
    auto* removeAll = new InternalStartPointCommand(document, pointAt(45.0, 12.0), false, true);
    EXPECT_TRUE(removeAll->testActiveInt());
    stack().push(removeAll);
    EXPECT_EQ(orders(rightB()), (std::vector<short>{0, 0, 0}));
    stack().undo();
    EXPECT_EQ(internalState(), twoMarks);
    stack().redo();
    EXPECT_EQ(orders(rightB()), (std::vector<short>{0, 0, 0}));
}

TEST_F(ToolMarks, OnlyInternalPointsTakeAnInternalStart)
{
    auto const clear = internalState();
    // The lower-left corner of the right B: the test accepts the vertex, yet pushing must leave
    // the internal marks alone.
    auto* outline = new InternalStartPointCommand(document, pointAt(40.0, 10.0), true, false);
    EXPECT_TRUE(outline->testActiveInt()) << "a vertex is there";
    stack().push(outline);
    EXPECT_EQ(internalState(), clear);
    // Left of all three pieces, which begin at x = 10 or x = 40. The command is pushed although
    // its test said no, to show that it then changes nothing.
    auto* far = new InternalStartPointCommand(document, pointAt(5.0, 55.0), true, false);
    EXPECT_FALSE(far->testActiveInt());
    stack().push(far);
    EXPECT_EQ(internalState(), clear);
}

TEST_F(ToolMarks, LiftAndPlungeOnTheOutlineAndOnInternalPoints)
{
    // This pointer is used across pushes, undos and redos, so the checks rely on the commands
    // editing the points in place and not replacing the list.
    CDbVecteursObjectTable const* outline = rightB()->Get_Liste_Dernier_Contour();
    std::vector<int> const clear = lifts(outline);
    auto* command = new CLiftPludgeCommand(document, pointAt(40.0, 10.0), true, false);
    EXPECT_EQ(command->text(), QStringLiteral("Lift & Plunge"));
    EXPECT_TRUE(command->testActiveLiftPludge());
    stack().push(command);
    std::vector<int> const marked = lifts(outline);
    EXPECT_NE(marked, clear);
    // The left outline can be compared with the right one's starting values because both hands
    // begin alike, as the check after the undo confirms.
    EXPECT_NE(lifts(leftB()->Get_Liste_Dernier_Contour()), clear) << "the pair takes the same mark";
    stack().undo();
    EXPECT_EQ(lifts(outline), clear);
    EXPECT_EQ(lifts(leftB()->Get_Liste_Dernier_Contour()), clear);
    stack().redo();
    EXPECT_EQ(lifts(outline), marked);

    // (42, 15) is (2, 5) within the right B, its first internal point, hence the 1 in first place.
    stack().push(new CLiftPludgeCommand(document, pointAt(42.0, 15.0), true, false));
    EXPECT_EQ(lifts(rightB()->Liste_Vect_Internes), (std::vector<int>{1, 0, 0}));

    auto* removeAll = new CLiftPludgeCommand(document, pointAt(45.0, 12.0), false, true);
    EXPECT_TRUE(removeAll->testActiveLiftPludge());
    stack().push(removeAll);
    // One remove-all clears both lists, the outline and the internal points, and its single undo
    // has to refill both.
    EXPECT_EQ(lifts(outline), clear);
    EXPECT_EQ(lifts(rightB()->Liste_Vect_Internes), (std::vector<int>{0, 0, 0}));
    stack().undo();
    EXPECT_EQ(lifts(outline), marked);
    EXPECT_EQ(lifts(rightB()->Liste_Vect_Internes), (std::vector<int>{1, 0, 0}));
    // This command is questioned and dropped within the statement; a point outside the pieces
    // offers nothing to remove.
    EXPECT_FALSE(CLiftPludgeCommand(document, pointAt(5.0, 55.0), false, true).testActiveLiftPludge());
}

TEST_F(ToolMarks, SymmetricalEndsAreClickedOneAfterTheOther)
{
    // The flag is true while no pair of ends is half done: it turns false after the first click
    // and true again after the second.
    ASSERT_TRUE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);
    std::vector<int> const clear = ends(rightB());
    short const start = rightB()->Cut_Info.Get_Index_Depart();
    // Points are numbered from 1 here, so point 2 shows up at index 1 of the list and point 4 at
    // index 3.
    auto* first = new CSymmetricalCutCommand(document, rightB(), true, 2);
    EXPECT_EQ(first->text(), QStringLiteral("Symmetrical Cut"));
    stack().push(first);
    std::vector<int> const oneEnd = ends(rightB());
    EXPECT_EQ(oneEnd.at(1), 1);
    EXPECT_FALSE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);

    // The first end again: nothing.
    stack().push(new CSymmetricalCutCommand(document, rightB(), true, 2));
    // The repeated click must not close the pair or cancel it: the marks stay and the flag still
    // waits for a second end.
    EXPECT_EQ(ends(rightB()), oneEnd);
    EXPECT_FALSE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);

    stack().push(new CSymmetricalCutCommand(document, rightB(), true, 4));
    EXPECT_EQ(ends(rightB()).at(3), 2);
    // Completing the pair also moves the cutting start to point 2, the first end, so undo has the
    // start to restore as well as the mark.
    EXPECT_EQ(rightB()->Cut_Info.Get_Index_Depart(), 2);
    EXPECT_TRUE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);

    stack().undo();
    // Undo takes back the second click alone, so the marker is again waiting for its second end.
    EXPECT_EQ(ends(rightB()), oneEnd);
    EXPECT_EQ(rightB()->Cut_Info.Get_Index_Depart(), start);
    EXPECT_FALSE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);
    // Restores the finished pair, which the unsetting steps below need.
    stack().redo();

    // Unsetting on a marked end cancels both ends; elsewhere nothing.
    stack().push(new CSymmetricalCutCommand(document, rightB(), false, 3));
    // Point 3 lies between the ends and carries no mark itself, so unsetting there leaves the pair
    // standing.
    EXPECT_EQ(ends(rightB()).at(3), 2);
    stack().push(new CSymmetricalCutCommand(document, rightB(), false, 4));
    EXPECT_EQ(ends(rightB()), clear);
    EXPECT_TRUE(m.drawing().Aucune_Coupe_Symetrique_En_Cours);
    stack().undo();
    // Undo must return both ends with their own numbers, 1 at point 2 and 2 at point 4, although
    // one click removed them.
    EXPECT_EQ(ends(rightB()).at(1), 1);
    EXPECT_EQ(ends(rightB()).at(3), 2);
}
