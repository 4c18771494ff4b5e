// The table of the command-sequence check, and the operations that select, undo,
// redo, move, turn, scale and compact placed groups.

#include "tests/Laybook/commands/CommandSequenceSteps_p.h"

#include "Laybook/commands/AlignCommand.h"
#include "Laybook/commands/ClickTransformCommand.h"
#include "Laybook/commands/CollapseCommand.h"
#include "Laybook/commands/FineRotateCommand.h"
#include "Laybook/commands/GroupCommand.h"
#include "Laybook/commands/LockinCommand.h"
#include "Laybook/commands/PairAndUnPairCommand.h"
#include "Laybook/commands/RotateCommand.h"
#include "Laybook/commands/ScaleCommand.h"
#include "Laybook/commands/StandbyCommand.h"
#include "Laybook/commands/SymmetyCommand.h"
#include "Laybook/commands/TransFineCommand.h"
#include "Laybook/marker/document/Document.h"
#include "Laybook/marker/fabrics/TissusObject.h"
#include "Laybook/marker/groups/GrPolysObject.h"
#include "Laybook/marker/settings/ScaleObject.h"
#include "tests/Laybook/commands/CommandSequenceBench.h"
#include "tests/Laybook/placement/PlacementOracle.h"

#include <QRectF>
#include <QUndoStack>

#include <algorithm>
#include <exception>
#include <set>
#include <utility>

using namespace KivSystem;

namespace LaybookTest {
namespace Sequences {

// The command is owned by a local unique_ptr while prepare runs, so a false answer, or a throw of
// any kind, deletes it. Only on a true answer does ownership pass to the stack, whose push calls
// the command's redo at once.
void pushWhen(Bench& bench, QUndoCommand* command, std::function<bool()> const& prepare)
{
    std::unique_ptr<QUndoCommand> owned(command);
    bool ready = false;
    try {
        ready = prepare();
    } catch (std::exception const& e) {
        bench.shown << QStringLiteral("thrown: %1").arg(QString::fromLocal8Bit(e.what()));
        return;
    }
    // The push stands outside the try: only what prepare throws is noted here, and an exception
    // from the command's redo goes on to the caller.
    if (ready)
        bench.stack().push(owned.release());
}

void pushNow(Bench& bench, QUndoCommand* command)
{
    // The stack takes ownership, and its push calls redo before returning, so the document has
    // changed by the time this call ends.
    bench.stack().push(command);
}

void shownIfThrown(Bench& bench, std::function<void()> const& call)
{
    // Only exceptions derived from std::exception are noted; anything else passes through to the
    // caller.
    try {
        call();
    } catch (std::exception const& e) {
        bench.shown << QStringLiteral("thrown: %1").arg(QString::fromLocal8Bit(e.what()));
    }
}

namespace {

// The corners are given as left/Bas and right/Haut. When Bas is above Haut the height comes out
// negative, and normalized() swaps the edges: Bas 10 and Haut 0 give a top of 0 and a height of
// 10. The callers can then unite, centre and grow the rectangle without caring which way the axis
// runs.
QRectF rectOf(CDbGrPolysObject const* group)
{
    Rect_Reel const r = group->Get_Rect_Englobant_GrPolys();
    return QRectF(QPointF(r.Gauche, r.Bas), QPointF(r.Droite, r.Haut)).normalized();
}

} // namespace

// a: the kind of pick (none, one group, two groups, everything, a click, an empty
// place); b and c: which groups; c also the section (one time in five the stand-by).
void opSelect(Bench& b, Step const& s)
{
    // A c of 4 or 9 picks section 2; 0 to 3 pick section 1.
    short const section = s.c % 5 == 4 ? short(2) : short(1);
    std::vector<CDbGrPolysObject*> const all = b.groups(section);
    // Cases 0, 3 and 5 depend on no group and return here, so they also run on a section that
    // holds none. Kinds 1, 2 and 4 go on below, where a group is needed.
    switch (s.a % 6) {
    case 0:
        b.clearSelection();
        return;
    case 3:
        // The band spans x from -10 to 5990 and y from -10 to 390.
        b.selectBand(QPolygonF(QRectF(-10.0, -10.0, 6000.0, 400.0)), section);
        return;
    case 5:
        b.selectBand(QPolygonF(QRectF(3000.0, 250.0, 5.0, 5.0)), section);
        return;
    default:
        break;
    }
    // This must come before the remainders below, which would divide by zero on an empty list.
    if (all.empty()) {
        b.clearSelection();
        return;
    }
    CDbGrPolysObject* const first = all[static_cast<std::size_t>(s.b) % all.size()];
    QRectF band = rectOf(first);
    // The second group lies one to three places after the first, wrapping round. With five groups,
    // b = 3 and c = 1 take places 3 and (3 + 1 + 1) % 5 = 0; with a single group both are the same
    // one. The band is the rectangle around the two, so it can also cover groups lying between
    // them.
    if (s.a % 6 == 2)
        band = band.united(rectOf(all[static_cast<std::size_t>(s.b + 1 + s.c % 3) % all.size()]));
    // A click goes to the centre of the group's rectangle. A band is grown by 0.01 on each side,
    // so that it strictly contains the rectangle instead of sharing its edges.
    if (s.a % 6 == 4)
        b.selectPoint(band.center().x(), band.center().y(), section);
    else
        b.selectBand(QPolygonF(band.adjusted(-0.01, -0.01, 0.01, 0.01)), section);
}

void opUndo(Bench& b, Step const&)
{
    // An undo only moves the stack's index down. The undone command stays available to opRedo
    // until a push deletes what lies above the index.
    if (b.stack().canUndo())
        b.stack().undo();
}

void opRedo(Bench& b, Step const&)
{
    if (b.stack().canRedo())
        b.stack().redo();
}

namespace {

// The group a click names: the n-th of the layer, or the first selected one for even
// n when there is one.
CDbGrPolysObject* clicked(Bench& b, int n)
{
    // For n = 6 this is the first selected group, or group 3 when nothing is selected; for n = 7
    // it is group 3 whatever the selection. The result can be null, so callers test it before they
    // create a command.
    if (n % 2 == 0) {
        if (CDbGrPolysObject* selected = b.firstSelected())
            return selected;
    }
    return b.group(n / 2);
}

void opStandby(Bench& b, Step const&)
{
    auto* command = new CStandbyCommand(b.document);
    // The lambda holds a plain pointer to the command. That is enough because pushWhen calls it
    // before returning, while it still owns the command.
    pushWhen(b, command, [command] { return command->Standby(); });
}

void opFineMove(Bench& b, Step const& s)
{
    // The direction and offset are set straight on the fabric, not through the stack, and before
    // the command is created and prepared.
    if (CDbTissusObject* fabric = b.fabric()) {
        // The tool's direction is the view's, not the file's.
        fabric->Direction_Deplacement_Fin = static_cast<short>(s.a % 5);
        fabric->Offset_Deplacement_Fin = pick({0.0, 0.1, 1.0, 100.0}, s.c);
    }
    auto* command = new CTransFineCommand(b.document);
    // The two flags take all four combinations as b runs from 0 to 3: true/false, false/false,
    // true/true, false/true.
    pushWhen(b, command, [command, s] { return command->TransFine(s.b % 2 == 0, s.b % 4 >= 2); });
}

void opRotate(Bench& b, Step const& s)
{
    CDbGrPolysObject* const group = clicked(b, s.a);
    // Returning before the command is created leaves nothing to delete and nothing on the stack.
    if (group == nullptr)
        return;
    auto* command = new CRotateCommand(b.document);
    // The step's a is spent on choosing the group, so the two flags come from b and c and vary
    // independently of it.
    pushWhen(b, command, [command, group, s] { return command->treatRotate(group, s.b % 2 == 1, s.c % 2 == 1); });
}

void opFineRotate(Bench& b, Step const& s)
{
    CDbGrPolysObject* const group = clicked(b, s.a);
    if (group == nullptr)
        return;
    auto* command = new CFineRotateCommand(b.document);
    pushWhen(b, command,
             [command, group, s] { return command->fineRotate(group, s.b % 2 == 0, s.c % 2 == 1, false); });
}

void opMirror(Bench& b, Step const& s)
{
    CDbGrPolysObject* const group = clicked(b, s.a);
    if (group == nullptr)
        return;
    auto* command = new CSymmetyCommand(b.document);
    pushWhen(b, command, [command, group, s] { return command->Symmety(group, s.b % 2 == 0, s.c % 2 == 1); });
}

// a: the percentage (0 % among them), b: one value or one per axis, c: the selection
// or the whole fabric.
void opScale(Bench& b, Step const& s)
{
    static float const percents[] = {0.0f, 1.0f, 50.0f, 99.9f, 100.0f, 101.0f, 110.0f, 200.0f};
    CDbScaleObject scale;
    // One value of b in three scales each axis by its own percentage; the others set a single
    // percentage.
    if (s.b % 3 == 2) {
        scale.Mode = 2;
        scale.Pourcentage_X = pick(percents, s.a);
        // Dividing a by 8, the number of percentages, lets Y move on once X has gone through the
        // whole list. With a = 10 and b = 2, X takes entry 2 (50 %) and Y entry 10 / 8 + 2 = 3
        // (99.9 %).
        scale.Pourcentage_Y = pick(percents, s.a / 8 + s.b);
    } else {
        scale.Mode = 1;
        scale.Pourcentage = pick(percents, s.a);
    }
    auto* command = new CScaleCommand(b.document, b.fabric(), b.layer(), &scale, s.c % 2 == 0);
    pushWhen(b, command, [command] { return command->doScale(); });
}

void opClickMove(Bench& b, Step const& s)
{
    // The first argument runs from 1 to 4: a = 0 gives 1, a = 7 gives 4. There is no preparation
    // to refuse the command, so this operation always pushes.
    pushNow(b, new CClickTransformCommand(b.document, static_cast<short>(1 + s.a % 4), s.b % 2 == 1, b.fabric(),
                                          b.layer()));
}

void opMoveAlongX(Bench& b, Step const& s)
{
    // The list runs evenly to both sides of zero, and a = 3 asks for a move of no distance at all.
    double const distance = pick({-9000.0, -50.0, -0.5, 0.0, 0.5, 50.0, 9000.0}, s.a);
    auto* command = new ClicTransXCommand(b.document);
    pushWhen(b, command, [command, distance] { return command->clicTransX(distance); });
}

// A placed piece of the working layer: its group and its place in the group, which a
// compaction keeps.
typedef std::pair<CDbGrPolysObject const*, int> PiecePlacee;

// The pairs of the working layer's pieces that share an area, as Boost.Geometry alone
// measures them.
std::set<std::pair<PiecePlacee, PiecePlacee>> piecesQuiSeChevauchent(Bench& b)
{
    // Pieces are keyed by group pointer and rank, not by coordinates, so a set taken before a
    // compaction can be compared with one taken after the pieces have moved.
    std::set<std::pair<PiecePlacee, PiecePlacee>> paires;
    CDbTissusObject* const fabric = b.fabric();
    if (fabric == nullptr)
        return paires;
    // These two lists are filled in step: the same index means the same piece in both. The oracle
    // answers with indexes into polys, and pieces turns them back into keys.
    std::vector<CDbPolygone*> polys;
    std::vector<PiecePlacee> pieces;
    for (CDbGrPolysObject* g : b.groups(1)) {
        // The rank restarts at 0 in each group and follows the Poly_Suivant chain.
        int rang = 0;
        for (CDbPolygone* p = g->Premier_Poly; p != nullptr; p = p->Poly_Suivant) {
            polys.push_back(p);
            pieces.emplace_back(g, rang++);
        }
    }
    for (auto const& paire :
         PlacementOracle::examiner(polys, fabric->Get_Largeur_Layer_Tissu(b.layer())).chevauchements)
        paires.emplace(pieces[static_cast<std::size_t>(paire.first)], pieces[static_cast<std::size_t>(paire.second)]);
    return paires;
}

// A compaction may part pieces that overlapped, but a step it pushes never leaves two
// overlapping that were apart.
void compacterSansNouveauChevauchement(Bench& b, QUndoCommand* command, std::function<bool()> const& prepare)
{
    // This has to be measured before pushWhen, since both the preparation and the redo made by the
    // push may move pieces.
    std::set<std::pair<PiecePlacee, PiecePlacee>> const avant = piecesQuiSeChevauchent(b);
    // A push moves the index on, whatever it leaves of the steps above it.
    int const index = b.stack().index();
    pushWhen(b, command, prepare);
    // An unchanged index means the preparation refused or threw, so there is no step to judge. The
    // number of commands would not tell: with five on the stack and the index at 3, a push drops
    // two and adds one, leaving four commands and an index of 4.
    if (b.stack().index() == index)
        return;
    // If A and B overlapped before, finding A-B again is accepted and losing it is not looked at,
    // but a new pair B-C is reported. One report is enough, so the search stops at the first new
    // pair.
    for (auto const& paire : piecesQuiSeChevauchent(b)) {
        if (avant.count(paire) == 0) {
            b.inner.push_back("the compaction left two pieces overlapping that were apart");
            return;
        }
    }
}

void opCollapse(Bench& b, Step const& s)
{
    auto* command = new CCollapseCommand(b.document);
    // The remainder gives 0 or 1, cast straight to the enum, so this relies on the numeric values
    // of its enumerators.
    auto const direction = static_cast<CCollapseCommand::e_Collapse_Direction>(s.a % 2);
    compacterSansNouveauChevauchement(b, command, [command, direction] { return command->Collapse(direction); });
}

void opExpand(Bench& b, Step const&)
{
    auto* command = new CExpandCollapseCommand(b.document);
    compacterSansNouveauChevauchement(b, command, [command] { return command->ExpandCollapse(); });
}

void opAlign(Bench& b, Step const& s)
{
    // The horizontal and vertical choices are independent, giving sixteen combinations: a = 6 and
    // b = 5 pass the values 2 and 1.
    auto* command = new CAlignCommand(b.document, static_cast<CAlignCommand::e_Hor_Dir>(s.a % 4),
                                      static_cast<CAlignCommand::e_Ver_Dir>(s.b % 4));
    pushWhen(b, command, [command] { return command->Align(); });
}

void opGroup(Bench& b, Step const&)
{
    auto* command = new CGroupCommand(b.document, true);
    // treatGroup answers with a number, and 0 is the answer that gets the command pushed. Without
    // the comparison, the conversion to bool would turn that round. opUngroup follows the same
    // convention.
    pushWhen(b, command, [command] { return command->treatGroup() == 0; });
}

void opUngroup(Bench& b, Step const&)
{
    auto* command = new CGroupCommand(b.document, false);
    pushWhen(b, command, [command] { return command->treatUnGroup() == 0; });
}

void opLockin(Bench& b, Step const&)
{
    auto* command = new CLockinCommand(b.document);
    pushWhen(b, command, [command] { return command->Lockin(); });
}

void opPair(Bench& b, Step const&)
{
    pushNow(b, new CPairAndUnPairCommand(b.document, b.fabric(), b.layer()));
}

} // namespace

std::vector<Operation> const& operations()
{
    // The driver's own steps first, then one entry per undoable command or document
    // edit that pushes a step. A new command gets its entry here. Not here: the
    // similar marker and a style following its pattern (SimilarCommand) and the pattern
    // refresh (PatternRefreshCommand) push no step; the refresh only empties the stack.
    static std::vector<Operation> const table = {
        {"Select", "CMarkerSelection pick and select, Document::purgeSelection", opSelect},
        {"Undo", "QUndoStack::undo", opUndo},
        {"Redo", "QUndoStack::redo", opRedo},
        {"Standby", "CStandbyCommand", opStandby},
        {"FineMove", "CTransFineCommand", opFineMove},
        {"Rotate", "CRotateCommand::treatRotate", opRotate},
        {"FineRotate", "CFineRotateCommand::fineRotate", opFineRotate},
        {"Mirror", "CSymmetyCommand::Symmety", opMirror},
        {"Scale", "CScaleCommand::doScale", opScale, true},
        {"ClickMove", "CClickTransformCommand", opClickMove},
        {"MoveAlongX", "ClicTransXCommand", opMoveAlongX},
        {"Collapse", "CCollapseCommand", opCollapse},
        {"Expand", "CExpandCollapseCommand", opExpand},
        {"Align", "CAlignCommand", opAlign},
        {"Group", "CGroupCommand (grouping)", opGroup},
        {"Ungroup", "CGroupCommand (ungrouping)", opUngroup},
        {"Lockin", "CLockinCommand", opLockin},
        {"Pair", "CPairAndUnPairCommand", opPair},
        {"Copy", "Document::copy (CopyPasteCommand::Copy)", opCopy},
        {"Cut", "Document::cut (CopyPasteCommand::Cut, the \"Cut\" removal step)", opCut, true},
        {"Paste", "Document::paste, CopyPasteCommand::Paste_Dans_Tissus_Different (the \"Paste\" addition step)",
         opPaste, true},
        {"Remove", "Document::clear (CRemovePiecesCommand, the \"Remove\" step)", opRemove, true},
        {"TakeOff", "CCutDowCommand::Remonter_GrPolys_Selection_Speciale", opTakeOff, true},
        {"AddFromTable", "CAddPieceCommand::ClicTable (the \"Add\" step)", opAddFromTable},
        {"DropGarment", "SemiAutomatic::Descendre_Un_Vetement (the \"Add\" step)", opDropGarment},
        {"DropPiece", "SemiAutomatic::Descendre_Piece_Toutes_Grandeurs (the \"Add\" step)", opDropPiece},
        {"CutDown", "CCutDowCommand", opCutDown},
        {"UnCutDown", "CUnCutDownCommand", opUnCutDown},
        {"CutWithAngle", "CCutWithAngleCommand", opCutWithAngle},
        {"EditBlock", "EditBlockCommand", opEditBlock, true},
        {"Punch", "CAddPunchHoleCommand", opPunch},
        {"StartPoint", "CChangeStartPointCommand", opStartPoint},
        {"PlaidStripes", "CPlaidStripesCommand", opPlaidStripes},
        {"Summary", "CSetSummaryCommand", opSummary},
        {"Notches", "NotchConvertCommand::Convert_Notches_Layer_Courant (Document::pushReplaceCmdUndo)", opNotches,
         true},
        {"MarkerInfo", "CMarkerInfoCommand", opMarkerInfo},
        {"CurrentFabric", "CChangeCurrentFabricCommand", opCurrentFabric},
        {"CurrentLayer", "CChangeCurrentLayerCommand", opCurrentLayer},
        {"ChartJoin", "TableCutDownCommand", opChartJoin, true},
        {"ChartCutAngle", "TableCutangleCommand", opChartCutAngle, true},
        {"LayerCutDown", "TableLayerCutDownCommand", opLayerCutDown, true},
        {"CutView", "CSetCutViewCommand, CSequenceCommand (on the cut view's stack)", opCutView, false, nullptr,
         true},
        {"ToolView",
         "CSetToolViewCommand, InternalStartPointCommand, CLiftPludgeCommand, CSymmetricalCutCommand (on the tool "
         "view's stack)",
         opToolView, true, nullptr, true},
        {"LinkView", "CSetLinkViewCommand, CLinkPieceCommand, CAddMatchPointCommand (on the link document's stack)",
         opLinkView, true, nullptr, true},
    };
    // The table is built on the first call and lives until the program ends, so references and
    // pointers to its entries stay valid between calls.
    return table;
}

// Compares the names as text, case included, in table order, and returns null when none matches.
// The caller does not own the entry it gets.
Operation const* findOperation(std::string const& name)
{
    for (Operation const& op : operations()) {
        if (name == op.name)
            return &op;
    }
    return nullptr;
}

} // namespace Sequences
} // namespace LaybookTest
