// Quarter turns and mirrors of one placed group as undo steps: the linked block that
// follows the group back and forth, the refusals and their warnings, the slide into the
// visible free place, and the same operations on the piece chart of a pattern refresh.

#include "KivCore/core/Exceptions.h"
#include "Laybook/commands/RotateCommand.h"
#include "Laybook/commands/SymmetyCommand.h"
#include "Laybook/editing/Rotation_Groupes.h"
#include "Laybook/editing/Zone_Visible.h"
#include "Laybook/marker/contours/ContourObject.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/objects/Polygone.h"
#include "Laybook/marker/pieces/PieceObject.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"
#include "Laybook/marker/settings/MarkerShareGlobales.h"
#include "Laybook/marker/styles/PieceRefreshObject.h"
#include "Laybook/pattern/groups/Groupe_Bornes.h"
#include "tests/Laybook/CommandMarker.h"
#include "tests/Laybook/MarkerRoundTrip.h"
#include "tests/Laybook/marker/objects/PolygoneFixture.h"
#include "tests/support/Throws.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace KivSystem;
using LaybookTest::CommandMarker;

namespace {

constexpr double kNear = 1e-4;

// The settings' rotation step is process-wide: every test leaves it as it found it.
class RotationStep
{
public:
    explicit RotationStep(short degrees) : mPrevious(CDbMarkerShareGlobales::instance()->getGLMKRotationDegre())
    {
        CDbMarkerShareGlobales::instance()->setGLMKRotationDegre(degrees);
    }
    ~RotationStep() { CDbMarkerShareGlobales::instance()->setGLMKRotationDegre(mPrevious); }

private:
    short mPrevious;
};

class ScopedArea
{
public:
    explicit ScopedArea(Rect_Reel area)
        : mPrevious(setLecteurZoneVisible([area](short, double) { return area; }))
    {
    }
    ~ScopedArea() { setLecteurZoneVisible(mPrevious); }

private:
    t_Lecteur_Zone_Visible mPrevious;
};

// The piece as the master of linked block 5, whose record has the orientation code; a
// group of one polygon carries the membership on its polygon.
CDbLinkedBlockObject* masterOfBlock(CommandMarker& c, CDbGrPolysObject* group, short code)
{
    auto* block = new CDbLinkedBlockObject();
    block->Sorte_Block = 1;
    block->No_Block = 5;
    block->Nb_Rotations_45 = code;
    c.piece->Set_Linked_Block_Piece(block);
    LaybookTest::blocked(group->Premier_Poly->Blocking, 1, 2, 5);
    return block;
}

void expectRect(Rect_Reel const& r, double left, double bottom, double right, double top, std::string const& what)
{
    EXPECT_NEAR(r.Gauche, left, kNear) << what;
    EXPECT_NEAR(r.Bas, bottom, kNear) << what;
    EXPECT_NEAR(r.Droite, right, kNear) << what;
    EXPECT_NEAR(r.Haut, top, kNear) << what;
}

} // namespace

// The record of the piece's linked block follows the group: undo gives back the code
// from before the turn, redo the turned one, whichever way and by whatever step.
TEST(RotateCommand, TheLinkedBlockFollowsTheTurn)
{
    struct Row
    {
        char const* name;
        short settingsStep;
        bool reverse;
        short expected;
    };
    Row const rows[] = {
        {"forward quarter", 90, false, 5},
        {"reverse quarter", 90, true, 1},
        {"half turn by the default step", 180, false, 7},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        RotationStep step(row.settingsStep);
        CommandMarker c;
        c.piece->Set_KIV_Rotation_Degre(90);
        CDbGrPolysObject* group = c.place(20.0, 10.0, true);
        CDbLinkedBlockObject* block = masterOfBlock(c, group, 3);
        c.open();
        LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
            auto* command = new CRotateCommand(c.document);
            ASSERT_TRUE(command->treatRotate(group, false, row.reverse));
            // Until the push, the live record keeps its state from before.
            EXPECT_EQ(block->Nb_Rotations_45, 3);
            c.stack->push(command);
            EXPECT_EQ(block->Nb_Rotations_45, row.expected);
        });
        EXPECT_EQ(block->Nb_Rotations_45, row.expected);
        c.stack->undo();
        EXPECT_EQ(block->Nb_Rotations_45, 3);
        c.stack->redo();
        EXPECT_EQ(block->Nb_Rotations_45, row.expected);
        EXPECT_TRUE(c.shown.isEmpty());
    }
}

// Without a linked block the turn is a plain snapshot; the fine-move offset is reset.
TEST(RotateCommand, PlainTurnRoundTripAndOffset)
{
    RotationStep step(90);
    CommandMarker c;
    c.piece->Set_KIV_Rotation_Degre(90);
    CDbGrPolysObject* group = c.place(20.0, 10.0, true);
    c.place(60.0, 10.0);
    c.open();
    c.fabric()->Offset_Deplacement_Fin = 0.7;
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CRotateCommand(c.document);
        EXPECT_EQ(command->text(), QStringLiteral("Rotate"));
        ASSERT_TRUE(command->treatRotate(group, false, false));
        EXPECT_EQ(command->Clones.size(), 1);
        EXPECT_EQ(command->Groupes_Modifies.size(), 1);
        c.stack->push(command);
    });
    EXPECT_DOUBLE_EQ(c.fabric()->Offset_Deplacement_Fin, 0.0);
    Rect_Reel const r = group->Get_Rect_Englobant_Polys();
    // Standing across: the turn rounds by a few hundred-thousandths.
    EXPECT_NEAR(r.Droite - r.Gauche, 4.0, 1e-3);
    EXPECT_NEAR(r.Haut - r.Bas, 10.0, 1e-3);
}

// Two turns on one command: the first saved record is replaced and freed (the
// sanitised build sees the leak), and undo still brings back the first state.
TEST(RotateCommand, ASecondTurnOnOneCommandReplacesTheSavedBlock)
{
    RotationStep step(90);
    CommandMarker c;
    c.piece->Set_KIV_Rotation_Degre(90);
    CDbGrPolysObject* group = c.place(20.0, 10.0, true);
    CDbLinkedBlockObject* block = masterOfBlock(c, group, 3);
    c.open();
    auto* command = new CRotateCommand(c.document);
    ASSERT_TRUE(command->treatRotate(group, false, false));
    ASSERT_TRUE(command->treatRotate(group, false, false));
    EXPECT_EQ(command->Clones.size(), 2);
    c.stack->push(command);
    c.stack->undo();
    c.stack->clear();
    EXPECT_EQ(c.layer()->Groupes_Places, group);
    (void)block;
}

// Refusals warn with the heading and the reason glued to it; a detached group is
// refused silently; nothing is recorded.
TEST(RotateCommand, RefusalsAndTheirWarnings)
{
    struct Row
    {
        char const* name;
        std::function<void(CommandMarker&, CDbGrPolysObject*)> setup;
        QStringList shown;
    };
    QString const heading = QStringLiteral("Cannot apply rotation.");
    Row const rows[] = {
        {"folded", [](CommandMarker&, CDbGrPolysObject* g) { g->Plie = true; },
         {heading + QStringLiteral("This function is not implemented for folded pieces.")}},
        {"piece forbids", [](CommandMarker& c, CDbGrPolysObject*) { c.piece->Set_KIV_Piece_Rotation_On(false); },
         {heading + QStringLiteral("The function is off in piece's options.")}},
        {"one way", [](CommandMarker& c, CDbGrPolysObject* g) {
             c.m.orientations(1);
             g->Premier_Poly->Bundle_Lettre = 65;
         },
         {heading + QStringLiteral("The fabric is one way.")}},
        {"detached and folded", [](CommandMarker&, CDbGrPolysObject* g) {
             g->Plie = true;
             g->Second_Flag = true;
         },
         {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        RotationStep step(90);
        CommandMarker c;
        CDbGrPolysObject* group = c.place(20.0, 10.0, true);
        row.setup(c, group);
        c.open();
        CRotateCommand command(c.document);
        EXPECT_FALSE(command.treatRotate(group, false, false));
        EXPECT_EQ(c.shown, row.shown);
        EXPECT_TRUE(command.Clones.isEmpty());
        EXPECT_TRUE(command.Groupes_Modifies.isEmpty());
    }
    // Null groups record nothing.
    CommandMarker c;
    c.open();
    CRotateCommand rotate(c.document);
    EXPECT_FALSE(rotate.rotate(nullptr, false, false));
    EXPECT_FALSE(rotate.treatRotate(nullptr, false, false));
    CSymmetyCommand mirror(c.document);
    EXPECT_FALSE(mirror.Symmety(nullptr, true, false));
    EXPECT_TRUE(rotate.Clones.isEmpty() && mirror.Clones.isEmpty());
    EXPECT_TRUE(c.shown.isEmpty());
}

// The piece's option no longer refuses with force.
TEST(RotateCommand, ForcePassesThePieceOption)
{
    RotationStep step(90);
    CommandMarker c;
    c.piece->Set_KIV_Piece_Rotation_On(false);
    CDbGrPolysObject* group = c.place(20.0, 10.0, true);
    c.open();
    CRotateCommand command(c.document);
    EXPECT_TRUE(command.rotate(group, true, false));
    EXPECT_TRUE(c.shown.isEmpty());
}

// A turned or mirrored group of the plan that lands on another slides into the visible
// free place; one of the stand-by area, a detached one and one of a drawing that asks
// for no slide stay where the transformation put them.
TEST(RotationMirrorCommands, SlideOnlyWhereItShould)
{
    struct Row
    {
        char const* name;
        short section;
        bool detached;
        bool noSlide;
        bool slides;
    };
    Row const rows[] = {
        {"reference", 1, false, true, false},
        {"plan", 1, false, false, true},
        {"stand-by area", 2, false, false, false},
        {"detached", 1, true, false, false},
    };
    ScopedArea area(Rect_Reel(0.0, 100.0, 400.0, 0.0));
    for (bool mirror : {false, true}) {
        Rect_Reel reference;
        for (Row const& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (mirror ? ", mirror" : ", turn"));
            RotationStep step(90);
            CommandMarker c;
            c.piece->Set_KIV_Rotation_Degre(90);
            // The group and, where it lies, another one on top of it.
            CDbGrPolysObject* group = c.place(40.0, 40.0, true, row.section);
            c.place(40.0, 40.0, false, row.section);
            c.place(37.0, 43.0, false, row.section);
            group->Second_Flag = row.detached;
            c.open();
            c.m.drawing().Pas_De_Glissement = row.noSlide;
            c.fabric()->Offset_Deplacement_Fin = 0.5;
            bool done = false;
            std::unique_ptr<CMarkerUndoRedoCommand> command;
            if (mirror) {
                auto* m = new CSymmetyCommand(c.document);
                command.reset(m);
                done = m->Symmety(group, false, false);
            } else {
                auto* r = new CRotateCommand(c.document);
                command.reset(r);
                done = r->rotate(group, false, false);
            }
            ASSERT_TRUE(done);
            Rect_Reel const r = group->Get_Rect_Englobant_Polys();
            if (row.section == 1 && row.noSlide)
                reference = r;
            bool const moved = std::abs(r.Gauche - reference.Gauche) > kNear || std::abs(r.Bas - reference.Bas) > kNear;
            EXPECT_EQ(moved, row.slides);
            if (mirror && !row.slides)
                expectRect(r, 40.0, 40.0, 50.0, 44.0, "mirrored about its own middle");
            EXPECT_DOUBLE_EQ(c.fabric()->Offset_Deplacement_Fin, mirror ? 0.5 : 0.0);
        }
    }
}

// The group turned need not head the layer's selection: a group of two polygons
// picked with another one before it. The slide of such a group moves the layer's
// selected groups as one, so the turn concerns the group alone: the other group stays
// where it was and undo gives back the first bytes.
TEST(RotationMirrorCommands, AGroupAfterAnotherSelectedOneSlidesAlone)
{
    ScopedArea area(Rect_Reel(0.0, 100.0, 400.0, 0.0));
    CommandMarker c;
    CDbPieceObject* back = c.m.addPiece(1, c.style, 12.0, 30.0);
    // What the turned group lands on: a group fused inside a contour that is wider
    // above the group's band than in it, so the group, pushed past its rectangle,
    // slides back a long way.
    CDbGrPolysObject* fused = c.m.place(1, 1, back, 1, LaybookTest::placedAt(0.0, 0.0));
    fused->Blocking.Sorte = 2;
    fused->Blocking.Marge_1 = 1.0;
    fused->Contours_Fusion = new CDbContourObject();
    fused->Contours_Fusion->Liste_Vect_Contour[0] = PolygoneTest::liste(
        {{0.0, -1.0}, {13.0, -1.0}, {13.0, 20.0}, {30.0, 20.0}, {30.0, 31.0}, {0.0, 31.0}, {0.0, -1.0}});
    fused->Contours_Fusion->Calc_Rect_Englobant_Selon_Premier_Contour(false);
    short err = 0;
    fused->Eval_Rect(&err);
    ASSERT_EQ(err, 0);
    CDbGrPolysObject* other = c.m.place(1, 1, back, 1, LaybookTest::placedAt(60.0, 40.0, true));
    CDbGrPolysObject* pair = c.m.placeGroup(
        1, 1, {{c.piece, 1, LaybookTest::placedAt(60.0, 0.0, true)}, {c.piece, 1, LaybookTest::placedAt(60.0, 10.0, true)}});
    c.open();
    // Picked, the two head the layer, the other group first.
    c.fabric()->Mettre_Groupe_Premier_Du_Layer(1, pair);
    c.fabric()->Mettre_Groupe_Premier_Du_Layer(1, other);
    ASSERT_TRUE(c.layer()->Groupes_Places == other && other->Suivant == pair && other->Get_Selection()
                && pair->Get_Selection());
    Rect_Reel const before = other->Get_Rect_Englobant_Polys();
    LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
        auto* command = new CRotateCommand(c.document);
        ASSERT_TRUE(command->treatRotate(pair, false, false));
        c.stack->push(command);
        Rect_Reel const after = other->Get_Rect_Englobant_Polys();
        EXPECT_TRUE(after.Gauche == before.Gauche && after.Droite == before.Droite && after.Bas == before.Bas
                    && after.Haut == before.Haut)
            << "the other group moved from x " << before.Gauche << " to " << after.Gauche;
        // Slid back along the narrow part of the contour.
        EXPECT_NEAR(pair->Get_Rect_Englobant_Polys().Gauche, 13.0, kNear);
    });
}

// The mirror's refusals: the reason's short text in place of %1; force passes the
// piece's option and the one-way rule, never the fold about X.
TEST(SymmetyCommand, RefusalsAndForce)
{
    struct Row
    {
        char const* name;
        std::function<void(CommandMarker&, CDbGrPolysObject*)> setup;
        bool aboutX;
        bool force;
        QString shown;
    };
    QString const heading = QStringLiteral("Cannot apply symmetry.");
    auto const oneWay = [](CommandMarker& c, CDbGrPolysObject* g) {
        c.m.orientations(1);
        g->Premier_Poly->Bundle_Lettre = 65;
    };
    auto const pieceOff = [](CommandMarker& c, CDbGrPolysObject*) {
        c.piece->Set_KIV_Piece_Sym_X_On(false);
        c.piece->Set_KIV_Piece_Sym_Y_On(false);
    };
    auto const folded = [](CommandMarker&, CDbGrPolysObject* g) { g->Plie = true; };
    Row const rows[] = {
        {"one way", oneWay, false, false, heading + QStringLiteral("The fabric is one way.")},
        {"one way, force", oneWay, false, true, QString()},
        {"piece forbids", pieceOff, true, false, heading + QStringLiteral("The function is off in piece's options.")},
        {"piece forbids, force", pieceOff, true, true, QString()},
        {"folded about X, force", folded, true, true,
         heading + QStringLiteral("This function is not implemented for folded pieces.")},
        {"folded about Y", folded, false, false, QString()},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        CommandMarker c;
        CDbGrPolysObject* group = c.place(20.0, 10.0, true);
        row.setup(c, group);
        c.open();
        CSymmetyCommand command(c.document);
        bool const refused = !row.shown.isEmpty();
        EXPECT_EQ(command.Symmety(group, row.aboutX, row.force), !refused);
        EXPECT_EQ(c.shown, refused ? QStringList{row.shown} : QStringList());
        EXPECT_EQ(command.Groupes_Modifies.size(), refused ? 0 : 1);
        EXPECT_EQ(command.Clones.size(), refused ? 0 : 1);
    }
    // A detached group is refused without a word.
    CommandMarker c;
    CDbGrPolysObject* group = c.place(20.0, 10.0, true);
    oneWay(c, group);
    group->Second_Flag = true;
    c.open();
    CSymmetyCommand command(c.document);
    EXPECT_FALSE(command.Symmety(group, false, false));
    EXPECT_TRUE(c.shown.isEmpty());
}

// A polygon collapsed to a point, or shrunk a millionfold, has no corner to start its
// cut from: the mirror's photograph throws while it copies the group, before anything
// is exchanged. The error reaches the caller, the command lists nothing, the marker
// keeps its bytes and the older step on the stack still undoes.
TEST(SymmetyCommand, APhotographThatThrowsChangesNothing)
{
    struct Row
    {
        char const* name;
        double shrink;
    };
    Row const rows[] = {{"collapsed to a point", 0.0}, {"shrunk a millionfold", 1e-6}};
    for (Row const& row : rows) {
        for (bool aboutX : {true, false}) {
            SCOPED_TRACE(std::string(row.name) + (aboutX ? ", about X" : ", about Y"));
            CommandMarker c;
            CDbGrPolysObject* group = c.place(20.0, 30.0, true);
            CDbGrPolysObject* other = c.place(60.0, 10.0);
            CDbVecteursObjectTable& contour = *group->Premier_Poly->Liste_Vect_Contour[0];
            for (short i = 0; i < contour.Get_Nb_Points(); ++i) {
                contour[i].x = 20.0 + (contour[i].x - 20.0) * row.shrink;
                contour[i].y = 30.0 + (contour[i].y - 30.0) * row.shrink;
            }
            group->Premier_Poly->Calc_Rect_Englobant_Selon_Premier_Contour(true);
            group->Calcul_Rect_Englobant_Groupe();
            c.open();
            LaybookTest::MarkerState const first = LaybookTest::markerState(c.m.drawing());
            auto* older = new CSymmetyCommand(c.document);
            ASSERT_TRUE(older->Symmety(other, true, false));
            c.stack->push(older);
            LaybookTest::MarkerState const before = LaybookTest::markerState(c.m.drawing());
            CSymmetyCommand command(c.document);
            KivTest::expectThrow<FatalError>([&] { command.Symmety(group, aboutX, false); }, "Unexpected error.");
            EXPECT_TRUE(command.Clones.isEmpty());
            EXPECT_TRUE(command.Groupes_Modifies.isEmpty());
            LaybookTest::expectSameState(before, LaybookTest::markerState(c.m.drawing()), "thrown");
            ASSERT_EQ(c.stack->count(), 1);
            c.stack->undo();
            LaybookTest::expectSameState(first, LaybookTest::markerState(c.m.drawing()), "older step undone");
        }
    }
}

// Mirrors pushed, undone and redone, with and without a linked block, whose mirror
// flag follows the group's state.
TEST(SymmetyCommand, RoundTripWithAndWithoutLinkedBlock)
{
    for (bool aboutX : {true, false}) {
        for (bool linked : {false, true}) {
            SCOPED_TRACE(std::string(aboutX ? "about X" : "about Y") + (linked ? ", linked" : ""));
            CommandMarker c;
            CDbGrPolysObject* group = c.place(20.0, 10.0, true);
            c.place(60.0, 10.0);
            // An asymmetric outline, so a mirror changes the bytes.
            LaybookTest::reshape(group->Premier_Poly, {{20, 10}, {30, 10}, {30, 14}, {22, 14}});
            CDbLinkedBlockObject* block = linked ? masterOfBlock(c, group, 0) : nullptr;
            c.open();
            LaybookTest::expectRoundTrip(c.m.drawing(), *c.stack, [&] {
                auto* command = new CSymmetyCommand(c.document);
                EXPECT_EQ(command->text(), QStringLiteral("Symmetry"));
                ASSERT_TRUE(command->Symmety(group, aboutX, false));
                c.stack->push(command);
            });
            if (linked) {
                bool& flag = aboutX ? block->Sym_X : block->Sym_Y;
                EXPECT_TRUE(flag);
                c.stack->undo();
                EXPECT_FALSE(flag);
                c.stack->redo();
                EXPECT_TRUE(flag);
            }
            EXPECT_TRUE(c.shown.isEmpty());
        }
    }
}

// Two mirrors on one command: the first saved record is freed when replaced.
TEST(SymmetyCommand, ASecondMirrorOnOneCommandReplacesTheSavedBlock)
{
    CommandMarker c;
    CDbGrPolysObject* group = c.place(20.0, 10.0, true);
    masterOfBlock(c, group, 0);
    c.open();
    auto* command = new CSymmetyCommand(c.document);
    ASSERT_TRUE(command->Symmety(group, true, false));
    ASSERT_TRUE(command->Symmety(group, false, false));
    c.stack->push(command);
    c.stack->undo();
    c.stack->clear();
}

namespace {

// An open pattern refresh on the command marker's fabric with its piece current.
struct TurnChartRefresh
{
    explicit TurnChartRefresh(CommandMarker& c)
    {
        short err = 0;
        refresh = Nouveau_Pattern_Refresh_Hdl(&c.m.drawing(), &err);
        c.m.drawing().Pattern_Refresh = refresh;
        Set_Min_Max_Groupe(c.piece, false);
        entry().Piece_Selectionnee = c.m.pieceIndex(1, c.piece);
    }
    CDbTissusRefreshObject& entry() const { return *refresh->Tissus[0]; }
    CDbPatternRefreshObject* refresh = nullptr;
};

} // namespace

// The chart operations are undone by their inverse and done again by later redos;
// without a current piece there is nothing to do, without a refresh it is refused.
TEST(RotationMirrorCommands, ChartOperationsUndoAndRedo)
{
    struct Row
    {
        char const* name;
        std::function<bool(boost::shared_ptr<Document> const&, std::unique_ptr<CMarkerUndoRedoCommand>&)> run;
        double left, bottom, right, top;
    };
    auto const turn = [](boost::shared_ptr<Document> const& d, std::unique_ptr<CMarkerUndoRedoCommand>& out) {
        auto* command = new CRotateCommand(d);
        out.reset(command);
        return command->treatRotateTable(false);
    };
    auto const mirror = [](bool aboutX) {
        return [aboutX](boost::shared_ptr<Document> const& d, std::unique_ptr<CMarkerUndoRedoCommand>& out) {
            auto* command = new CSymmetyCommand(d);
            out.reset(command);
            return command->SymmetyTable(aboutX, false);
        };
    };
    Row const rows[] = {
        {"quarter turn", turn, 3, -3, 7, 7},
        {"mirror about X", mirror(true), 0, 0, 10, 4},
        {"mirror about Y", mirror(false), 0, 0, 10, 4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.name);
        {
            CommandMarker c;
            c.open();
            std::unique_ptr<CMarkerUndoRedoCommand> command;
            EXPECT_FALSE(row.run(c.document, command)) << "no refresh";
        }
        {
            CommandMarker c;
            TurnChartRefresh r(c);
            r.entry().Piece_Selectionnee = 0;
            c.open();
            std::unique_ptr<CMarkerUndoRedoCommand> command;
            EXPECT_TRUE(row.run(c.document, command)) << "no current piece";
        }
        CommandMarker c;
        TurnChartRefresh r(c);
        c.open();
        auto const extent = [&] { return LaybookTest::extentOf(c.piece->Get_Piece_Grandeur(1)->Contour); };
        auto const outline = [&] {
            QVector<QPointF> points;
            CDbVecteursObjectTable const* list = c.piece->Get_Piece_Grandeur(1)->Contour;
            for (short i = 0; i < list->Get_Nb_Points(); ++i)
                points << QPointF((*list)[i].x, (*list)[i].y);
            return points;
        };
        auto const same = [](QVector<QPointF> const& a, QVector<QPointF> const& b) {
            if (a.size() != b.size())
                return false;
            for (int i = 0; i < a.size(); ++i) {
                if (std::abs(a[i].x() - b[i].x()) > kNear || std::abs(a[i].y() - b[i].y()) > kNear)
                    return false;
            }
            return true;
        };
        QVector<QPointF> const before = outline();
        std::unique_ptr<CMarkerUndoRedoCommand> command;
        ASSERT_TRUE(row.run(c.document, command));
        QVector<QPointF> const after = outline();
        EXPECT_FALSE(same(before, after));
        LaybookTest::Extent e = extent();
        EXPECT_NEAR(e.left, row.left, kNear);
        EXPECT_NEAR(e.bottom, row.bottom, kNear);
        EXPECT_NEAR(e.right, row.right, kNear);
        EXPECT_NEAR(e.top, row.top, kNear);
        c.stack->push(command.release());
        EXPECT_TRUE(same(outline(), after)) << "the push's redo changes nothing more";
        c.stack->undo();
        EXPECT_TRUE(same(outline(), before)) << "undo";
        c.stack->redo();
        EXPECT_TRUE(same(outline(), after)) << "redo";
        c.stack->undo();
        EXPECT_TRUE(same(outline(), before)) << "second undo";
    }
}
