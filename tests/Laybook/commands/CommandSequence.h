#pragma once

// Random sequences of the undoable commands on small markers, checked after every step
// through the document's real undo stack:
//  - the marker saves and reads back with the same content (bytes and layer measures);
//  - a step that pushes nothing changes nothing and leaves the stack as it was;
//  - an undo or a redo gives back the state the stack had at that index;
//  - a compaction that pushes a step leaves no two pieces overlapping that were apart,
//    as Boost.Geometry measures them;
//  - after every step, every undo and redo included, every pair of placed pieces that
//    overlaps carries the overlap mark on both pieces (CommandSequenceMarks.h): the
//    comparison of states computes the marks again and cannot see them;
//  - after every step, every layer keeps the stand-by length its stand-by groups give;
//  - at the end, undoing everything gives the first state and redoing everything the
//    last. A step that empties the stack, which the operation's entry says it may,
//    starts a new first state there.
//
// A sequence is a marker and steps; a step names an operation of the table in
// CommandSequenceSteps.cpp and carries three numbers that the operation reads modulo
// what it finds when it runs (a group index, a percentage from a list, a layer from 0
// to count + 1), so that any step can be dropped from a sequence and the rest still
// runs: that is how a failing sequence is shrunk. Sequences are generated from a seed
// alone.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace LaybookTest {
namespace Sequences {

enum class Marker { Plain, LinkedBlock, Fused, Folded, CutDown, Nested };

struct Step
{
    std::string op;
    int a = 0;
    int b = 0;
    int c = 0;
};

struct Sequence
{
    Marker marker = Marker::Plain;
    std::vector<Step> steps;
};

struct Verdict
{
    bool clean = true;
    // The step that failed (-1 the final undo and redo), and why.
    int step = -1;
    std::string what;
};

class Bench;

struct Operation
{
    char const* name;
    // The classes or functions the operation drives, for the report of the table.
    char const* drives;
    // Runs the step; a step that finds nothing to work on simply returns. What it
    // throws fails the sequence, unless it catches what its command may throw.
    std::function<void(Bench&, Step const&)> run;
    // The operation may empty the undo stack (a documented clearing of the history).
    bool mayClear = false;
    // Left out of generated sequences while the fault it shows is open, with the name
    // of that fault; a kept row still runs it.
    char const* openFault = nullptr;
    // The operation may push more than one step on the marker's stack (a view's
    // switches on and off); the states between them are not known to the check.
    bool pushesSeveral = false;
};

// The table: one entry per operation; a new undoable command gets its entry here.
std::vector<Operation> const& operations();
Operation const* findOperation(std::string const& name);

char const* markerName(Marker marker);
bool markerFromName(std::string const& name, Marker* marker);

// Deterministic from the seed: the marker, 5 to 50 steps.
Sequence generate(std::uint32_t seed);
Verdict run(Sequence const& sequence);
// Drops steps, then simplifies numbers, while fails() still answers true.
Sequence shrink(Sequence const& failing, std::function<bool(Sequence const&)> const& fails);

// A row as the kept-sequence table of the tests writes it, and the one-line form the
// long run hands to a child process.
std::string row(Sequence const& sequence);
std::string encode(Sequence const& sequence);
bool decode(std::string const& text, Sequence* sequence);

} // namespace Sequences
} // namespace LaybookTest
