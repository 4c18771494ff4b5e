#pragma once

// The bodies of the operations of the command-sequence table, by area; the table itself
// is in CommandSequenceSteps.cpp.

#include "tests/Laybook/commands/CommandSequence.h"

#include <functional>
#include <memory>

class QUndoCommand;

namespace LaybookTest {
namespace Sequences {

class Bench;

// The host's way with a prepared command: pushed when the preparation answers true,
// dropped otherwise; what the preparation throws is shown to the user (noted) and
// the command dropped.
void pushWhen(Bench& bench, QUndoCommand* command, std::function<bool()> const& prepare);
// A command whose first redo does the work, pushed as it is.
void pushNow(Bench& bench, QUndoCommand* command);
// What a host call throws is shown to the user and noted; the call changed nothing.
void shownIfThrown(Bench& bench, std::function<void()> const& call);

// One of the values given, by a step's number.
template <typename T, std::size_t N>
T pick(T const (&values)[N], int n)
{
    return values[static_cast<std::size_t>(n < 0 ? -n : n) % N];
}

// Selection, placement and transforms (CommandSequenceSteps.cpp).
void opSelect(Bench& b, Step const& s);
void opUndo(Bench& b, Step const& s);
void opRedo(Bench& b, Step const& s);

// Clipboard, removal, additions, cutting and chart (CommandSequenceEdits.cpp).
void opCopy(Bench& b, Step const& s);
void opCut(Bench& b, Step const& s);
void opPaste(Bench& b, Step const& s);
void opRemove(Bench& b, Step const& s);
void opTakeOff(Bench& b, Step const& s);
void opAddFromTable(Bench& b, Step const& s);
void opDropGarment(Bench& b, Step const& s);
void opDropPiece(Bench& b, Step const& s);
void opCutDown(Bench& b, Step const& s);
void opUnCutDown(Bench& b, Step const& s);
void opCutWithAngle(Bench& b, Step const& s);
void opEditBlock(Bench& b, Step const& s);
void opPunch(Bench& b, Step const& s);
void opStartPoint(Bench& b, Step const& s);
void opPlaidStripes(Bench& b, Step const& s);
void opSummary(Bench& b, Step const& s);
void opNotches(Bench& b, Step const& s);
void opMarkerInfo(Bench& b, Step const& s);
void opCurrentFabric(Bench& b, Step const& s);
void opCurrentLayer(Bench& b, Step const& s);
void opChartJoin(Bench& b, Step const& s);
void opChartCutAngle(Bench& b, Step const& s);
void opLayerCutDown(Bench& b, Step const& s);

// The cut view, the tool view and the link view, each with its own stack
// (CommandSequenceViews.cpp).
void opCutView(Bench& b, Step const& s);
void opToolView(Bench& b, Step const& s);
void opLinkView(Bench& b, Step const& s);

} // namespace Sequences
} // namespace LaybookTest
