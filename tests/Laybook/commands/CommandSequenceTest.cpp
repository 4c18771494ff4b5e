// Random command sequences through the document's undo stack (CommandSequence.h): a
// fixed set of seeds, the sequences that once failed, and the long run.
//
// The long run, for as long as wanted (a few lines in the README's test section):
//   KIV_SEQUENCE_SECONDS=1800 KIV_SEQUENCE_FIRST_SEED=100000
//   build/test/tests/Laybook/commands/LaybookCommandsTests --gtest_filter=CommandSequences.LongRun
// runs seeds from the first one on, in batches of child processes (a sanitizer report
// ends only its child), and prints each failing seed with its sequence shrunk to a row
// for the table of kept sequences below.

#include "tests/Laybook/commands/CommandSequence.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace LaybookTest {
namespace Sequences {
namespace {

// Seeds whose sequences run clean; they cover every operation of the table and every
// marker (CommandSequences.TheFixedSeedsCoverTheTable).
constexpr std::uint32_t kFirstFixedSeed = 1;
// Seeds 1 to 40 make up the fixed set. The sum of the two constants, 41, is the end of the loops
// in FixedSeeds and TheFixedSeedsCoverTheTable, and also the seed LongRun starts from when no
// first seed is given. Raising the count therefore makes every ordinary test run longer and moves
// the long run's default start with it.
constexpr std::uint32_t kFixedSeeds = 40;

// One entry of the table of once-failing sequences. It is filled by aggregate initialization in
// the order name, sequence, openFault, so a new field belongs at the end and needs a default, or
// the existing rows change meaning. A row that leaves out the third value gets a null openFault
// and is run.
struct KeptRow
{
    // States the behaviour the row guards. KeptSequences prints it in front of the failing step,
    // so it should tell a reader what broke without looking up the row.
    char const* name;
    // The marker the sequence starts on and its steps, each an operation's name followed by three
    // numbers. The numbers were found by generating and shrinking, so changing one may leave a row
    // that passes but no longer reaches the case in its name.
    Sequence sequence;
    // While the fault the row shows is open, its name; the row is not run.
    char const* openFault = nullptr;
};

// Sequences that once failed, shrunk; each stays clean from now on. A row that still
// carries the name of its fault is not mended yet and is not run.
std::vector<KeptRow> const& keptRows()
{
    // The table is built once, on the first call, and callers get a reference to that one object.
    // A row reads from left to right: {Marker::Plain, {{"Select", 3, 0, 0}, {"Standby", 0, 0, 0}}}
    // takes the Plain marker and has two steps, Select and then Standby. The rows do not depend on
    // each other's order, since each one is handed to run by itself.
    static std::vector<KeptRow> const rows = {
        {"a joined block's undo gives the main group its own polygon back, which an older ungrouping names",
         {Marker::LinkedBlock, {{"Select", 1, 0, 0}, {"Ungroup", 0, 0, 0}, {"CutDown", 3, 0, 0}}}},
        {"a stand-by move takes the selected layer text along, and undo brings it back",
         {Marker::Plain, {{"Select", 3, 0, 0}, {"Standby", 0, 0, 0}}}},
        {"a grouping's redo takes the layer text it took the first time",
         {Marker::Plain, {{"Select", 3, 0, 0}, {"Group", 0, 0, 0}}}},
        {"leaving a marker without an active layer gives the layer marks back on undo",
         {Marker::Plain, {{"CurrentLayer", 0, 0, 0}, {"CurrentLayer", 0, 0, 0}}}},
        {"two sizes cut as one on a layer keep the halves of a cut-down piece readable",
         {Marker::CutDown, {{"LayerCutDown", 0, 0, 0}}}},
        {"a selection made with no active layer forgets the dropped groups an undone step frees",
         {Marker::Plain,
          {{"CurrentLayer", 0, 0, 0}, {"DropPiece", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Pair", 0, 0, 0}, {"Select", 1, 0, 0}}}},
        {"a piece dropped in the stand-by area leaves the fabric's length alone",
         {Marker::Plain, {{"DropPiece", 0, 3, 0}}}},
        {"dropping a combined size of a chart cut-down piece is refused, not thrown",
         {Marker::CutDown, {{"DropPiece", 0, 0, 0}}}},
        {"joining two pieces in the chart splits a fused group and keeps the layer's placed area true",
         {Marker::Fused, {{"ChartJoin", 1, 0, 0}}}},
        {"cutting a group picked in the stand-by area leaves the layer's placed area alone",
         {Marker::Plain, {{"Select", 1, 0, 134}, {"Cut", 0, 0, 0}}}},
        {"cutting a group moved to the stand-by area leaves the layer's placed area alone",
         {Marker::Plain, {{"Select", 1, 0, 0}, {"Standby", 0, 0, 0}, {"Cut", 0, 0, 0}}}},
        {"a combined size's placement changed and undone lies as before",
         {Marker::CutDown, {{"LayerCutDown", 0, 2, 0}, {"Undo", 0, 0, 0}}}},
        {"a combined size's placement changed after two sizes were combined, undone",
         {Marker::Folded, {{"LayerCutDown", 0, 0, 0}, {"LayerCutDown", 0, 2, 0}, {"Undo", 0, 0, 0}}}},
        {"a combined size's placement changed on a fabric cut first, all undone",
         {Marker::CutDown, {{"Cut", 0, 0, 0}, {"LayerCutDown", 0, 2, 0}}}},
        {"converting notches takes a cut piece's parts off the layer's own chain, which the purge walks",
         {Marker::LinkedBlock,
          {{"CutDown", 0, 2, 0}, {"Undo", 0, 0, 0}, {"CutWithAngle", 1, 0, 258}, {"Select", 0, 0, 0}, {"Select", 3, 0, 0},
           {"Expand", 0, 0, 0}, {"Select", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Notches", 0, 1, 0}}}},
        {"taking a combined size back after a piece was dropped empties the history, as it may",
         {Marker::CutDown, {{"DropPiece", 1, 0, 0}, {"LayerCutDown", 0, 1, 0}}}},
        {"scaling a master whose slave lies on another fabric recomputes the layer's length",
         {Marker::LinkedBlock, {{"Scale", 1, 0, 1}}}},
        {"editing a fused group's contour keeps the layer's placed area true",
         {Marker::Fused, {{"EditBlock", 0, 0, 0}}}},
        {"pairing a stand-by group with a mate on the fabric takes the mate's area off",
         {Marker::Plain, {{"DropPiece", 1, 0, 0}, {"Select", 2, 3, 0}, {"Standby", 0, 0, 0}, {"Pair", 0, 0, 0}}}},
        {"a lock-in of picks in both sections counts only the fabric's copies in the placed area",
         {Marker::Folded, {{"Select", 1, 0, 454}, {"DropPiece", 0, 0, 0}, {"Lockin", 0, 0, 0}}}},
        {"taking the tool view's marks over measures the layer on the groups it rebuilt",
         {Marker::Fused, {{"Collapse", 0, 0, 0}, {"Select", 1, 1, 0}, {"Cut", 0, 0, 0}, {"ToolView", 0, 3, 0}}}},
        {"a table addition on a marker left without an active layer slides none of the layer's old picks",
         {Marker::Fused,
          {{"Select", 1, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"AddFromTable", 1, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"a compaction after the link view's take-over undoes to the overlap marks the take-over left",
         {Marker::Fused,
          {{"Select", 1, 1, 0}, {"Expand", 0, 0, 0}, {"Rotate", 0, 0, 0}, {"LinkView", 0, 0, 0}, {"Collapse", 0, 0, 0},
           {"Undo", 0, 0, 0}}}},
        {"taking off picks of both sections measures the fabric's length, with the stand-by section named",
         {Marker::Plain, {{"DropGarment", 1, 0, 0}, {"DropPiece", 0, 3, 0}, {"TakeOff", 0, 0, 0}}}},
        {"taking off the last of the fabric's groups with a stand-by pick measures the emptied layer",
         {Marker::Folded, {{"Select", 1, 3, 0}, {"DropPiece", 0, 3, 0}, {"TakeOff", 0, 0, 0}}}},
        {"a block edit's redo gives the overlap marks its first run left",
         {Marker::Fused,
          {{"Rotate", 2, 0, 0}, {"Expand", 0, 0, 0}, {"EditBlock", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Redo", 0, 0, 0}}}},
        {"a mirror after the link view's take-over undoes to the overlap marks the take-over left",
         {Marker::Fused,
          {{"Select", 1, 1, 0}, {"Rotate", 0, 0, 0}, {"Expand", 0, 0, 0}, {"Standby", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"LinkView", 0, 0, 0}, {"Summary", 0, 0, 0}, {"Mirror", 0, 0, 0}}}},
        {"removing every group of a master's layer recomputes the occupied length",
         {Marker::LinkedBlock, {{"Select", 3, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"turning every group and undoing gives the occupied length back",
         {Marker::Fused, {{"Select", 3, 0, 0}, {"Rotate", 3, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"dropping a garment after a piece on a marker with no active layer pushes a step when it changes the marker",
         {Marker::Fused, {{"CurrentLayer", 0, 0, 0}, {"DropPiece", 0, 0, 0}, {"DropGarment", 0, 0, 0}}}},
        {"joining pieces in the chart after a cut with an angle redoes",
         {Marker::Fused, {{"CutWithAngle", 0, 0, 0}, {"ChartJoin", 0, 1, 0}}}},
        {"adding a combined size from the table leaves a marker that saves",
         {Marker::CutDown, {{"AddFromTable", 3, 0, 0}}}},
        {"turns and mirrors after a chart join on the cut-down marker read back",
         {Marker::CutDown,
          {{"CutWithAngle", 0, 0, 0}, {"Scale", 1, 0, 1}, {"Undo", 0, 0, 0}, {"ChartJoin", 0, 0, 1},
           {"FineRotate", 0, 1, 1}, {"Mirror", 0, 0, 0}, {"Rotate", 0, 0, 0}}}},
        {"a chart angle cut after a stand-by move undoes to the same marker",
         {Marker::CutDown,
          {{"CutWithAngle", 0, 0, 0}, {"Select", 2, 0, 1}, {"Standby", 0, 0, 0}, {"ChartCutAngle", 0, 0, 0},
           {"Summary", 0, 0, 0}, {"MoveAlongX", 0, 0, 0}, {"FineMove", 1, 0, 0}}}},
        {"a chart angle cut before combining two sizes undoes to the same counts",
         {Marker::CutDown,
          {{"Summary", 0, 0, 0}, {"Mirror", 0, 0, 0}, {"CurrentFabric", 0, 0, 0}, {"ChartCutAngle", 0, 0, 0},
           {"ClickMove", 0, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"LayerCutDown", 0, 0, 0}}}},
        {"a chart angle cut on the folded marker, then a cut-down join, undoes to the same marker",
         {Marker::Folded,
          {{"ChartCutAngle", 0, 0, 0}, {"StartPoint", 0, 1, 0}, {"CutDown", 0, 1, 0}, {"Standby", 0, 0, 0},
           {"MoveAlongX", 0, 0, 0}, {"Select", 0, 0, 0}, {"Mirror", 0, 1, 0}, {"Scale", 0, 0, 0}}}},
        {"scaling a selection that holds a cut piece's parts takes them off the layer's own chain",
         {Marker::LinkedBlock,
          {{"CutDown", 0, 2, 0}, {"Undo", 0, 0, 0}, {"CutWithAngle", 1, 0, 258}, {"Select", 0, 0, 0}, {"Select", 3, 0, 0},
           {"Expand", 0, 0, 0}, {"Select", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Scale", 4, 0, 0}}}},
        {"scaling a master after an angle cut on the linked-block marker",
         {Marker::LinkedBlock, {{"CutWithAngle", 873, 0, 0}, {"Scale", 1, 0, 1}}}},
        {"removing paired groups leaves the pairing step owning none of the layer's groups",
         {Marker::Plain, {{"Select", 3, 0, 0}, {"Pair", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"removing paired groups after a combined size and a garment drop",
         {Marker::Plain, {{"LayerCutDown", 0, 0, 0}, {"DropGarment", 1, 0, 0}, {"Pair", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"removing a cut part picked after an undone selection on the linked-block marker",
         {Marker::LinkedBlock, {{"CutWithAngle", 643, 0, 0}, {"Select", 1, 1, 0}, {"Undo", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"a piece dropped with no active layer takes its own layer's display index, which a later list keeps",
         {Marker::Folded, {{"CurrentLayer", 0, 0, 0}, {"DropPiece", 0, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"a combined size dropped with no active layer, then the layer shown, undoes",
         {Marker::CutDown, {{"CurrentLayer", 0, 0, 0}, {"DropPiece", 1, 0, 0}, {"CurrentLayer", 1, 0, 0}}}},
        {"a chart piece dropped in all its sizes leaves the length its first half reaches",
         {Marker::CutDown, {{"CurrentLayer", 2, 0, 0}, {"DropPiece", 0, 0, 0}}}},
        {"joining a dropped combined size to another group leaves a marker that saves",
         {Marker::CutDown, {{"DropPiece", 1, 0, 0}, {"Select", 782, 36, 96}, {"CutDown", 146, 822, 150}}}},
        {"separating a joined piece in the chart undoes to the counts its parts had joined",
         {Marker::CutDown, {{"ChartCutAngle", 0, 2, 0}, {"Undo", 0, 0, 0}, {"ChartJoin", 0, 0, 1}}}},
        {"taking the link view's links over empties the history that could not give them back",
         {Marker::Folded, {{"Summary", 0, 0, 0}, {"LinkView", 0, 0, 0}}}},
        {"taking the link view's links over on the linked-block marker",
         {Marker::LinkedBlock, {{"Summary", 0, 0, 0}, {"LinkView", 0, 0, 0}}}},
        {"taking the link view's links over rebuilds a fused group's polygons",
         {Marker::Fused, {{"Summary", 0, 0, 0}, {"LinkView", 0, 0, 0}}}},
        {"a link to an end outside its polygon leaves the pending end unmarked",
         {Marker::CutDown, {{"LinkView", 516, 0, 411}}}},
        {"undoing the entry into the cut view gives the cutting order back",
         {Marker::Plain, {{"CutView", 0, 0, 0}}}},
        {"undoing the entry into the cut view after clicks on the linked-block marker",
         {Marker::LinkedBlock, {{"CutView", 0, 3, 5}, {"Undo", 0, 0, 0}}}},
        {"redoing the entry into the cut view after the view was left",
         {Marker::Plain, {{"CutView", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Redo", 0, 0, 0}}}},
        {"redoing the entry into the cut view gives the order the clicks gave",
         {Marker::Plain, {{"CutView", 0, 3, 5}, {"Undo", 0, 0, 0}}}},
        {"redoing a visit of the cut view after a lock-in gives each polygon the rank the visit left",
         {Marker::CutDown, {{"Lockin", 0, 0, 0}, {"CutView", 0, 0, 0}}}},
        {"undoing a visit of the cut view after a block edit gives the fused group's copies their ranks",
         {Marker::Fused, {{"CutView", 0, 0, 0}, {"EditBlock", 0, 0, 0}}}},
        {"cutting a joined block's part, cutting at an angle and separating the block",
         {Marker::CutDown,
          {{"CutDown", 2, 0, 0}, {"Select", 2, 1, 0}, {"Cut", 0, 0, 0}, {"CutWithAngle", 0, 0, 0}, {"UnCutDown", 0, 0, 0}}}},
        {"a link added over match marks and undone in the link view",
         {Marker::Plain, {{"LinkView", 809, 429, 716}}}},
        {"clearing a match mark the point does not have is undone as nothing",
         {Marker::Fused, {{"LinkView", 775, 912, 689}}}},
        {"undoing a notch conversion after a move along X",
         {Marker::Plain, {{"Select", 1, 0, 109}, {"MoveAlongX", 0, 0, 0}, {"Notches", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"applying the tool view's marks empties the history that could not give them back",
         {Marker::Plain, {{"Summary", 0, 0, 0}, {"ToolView", 0, 4, 4}}}},
        {"applying the tool view's marks rebuilds a fused group's polygons",
         {Marker::Fused, {{"Summary", 0, 0, 0}, {"ToolView", 0, 4, 8}}}},
        {"a dropped piece, the marker's information and a removal, then the document's end",
         {Marker::Plain, {{"DropPiece", 0, 0, 0}, {"MarkerInfo", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"an ungrouping and a cut-down join on the folded marker, then the document's end",
         {Marker::Folded, {{"Select", 1, 2, 0}, {"Ungroup", 0, 0, 0}, {"CutDown", 0, 3, 990}}}},
        {"pasting a group cut from the stand-by area leaves the layer's placed area true",
         {Marker::Plain, {{"Select", 1, 0, 374}, {"Cut", 0, 0, 0}, {"Paste", 1, 0, 0}}}},
        {"pasting a group cut from the stand-by area of a folded fabric leaves the placed area true",
         {Marker::Folded, {{"Select", 1, 0, 209}, {"Cut", 0, 0, 0}, {"Paste", 1, 0, 0}}}},
        {"aligning every group of the fused marker reads back in the same order",
         {Marker::Fused, {{"Select", 3, 0, 0}, {"Align", 1, 0, 0}}}},
        {"compacting after a fine turn leaves coordinates about 0 that read back",
         {Marker::Fused, {{"FineRotate", 617, 0, 1}, {"Collapse", 0, 0, 0}}}},
        {"grouping a selection that an undone pairing left across both sections keeps the placed area true",
         {Marker::Folded,
          {{"DropPiece", 0, 0, 0}, {"Pair", 0, 0, 0}, {"Select", 1, 0, 849}, {"Undo", 0, 0, 0}, {"Group", 0, 0, 0}}}},
        {"taking off a selection of both sections lowers the placed area by the fabric's groups only",
         {Marker::Fused, {{"Select", 1, 0, 0}, {"Standby", 0, 0, 0}, {"DropPiece", 0, 0, 0}, {"TakeOff", 0, 0, 0}}}},
        {"dropping a cut piece after a combined size was taken back measures the length on the groups",
         {Marker::CutDown, {{"LayerCutDown", 0, 1, 0}, {"DropPiece", 0, 0, 0}}}},
        {"a lock-in after a fine turn on the linked-block marker reads back",
         {Marker::LinkedBlock,
          {{"Select", 3, 0, 0}, {"TakeOff", 0, 0, 0}, {"DropPiece", 1, 3, 0}, {"DropGarment", 1, 0, 0},
           {"FineRotate", 0, 1, 1}, {"Lockin", 0, 0, 0}}}},
        {"a fine turn of a group selected after others slides it alone, and undo gives the marker back",
         {Marker::Plain,
          {{"DropGarment", 1, 0, 0}, {"Select", 586, 3, 0}, {"Select", 2, 481, 0}, {"Select", 1, 2, 0},
           {"FineRotate", 447, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"removing a pick made before the marker was left without an active layer removes nothing",
         {Marker::CutDown, {{"Select", 1, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"removing a pick made on a layer no longer current leaves that layer's groups to it",
         {Marker::CutDown, {{"CurrentLayer", 2, 0, 0}, {"Select", 1, 0, 0}, {"Undo", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"turning a group that took the layer text keeps the layer's length readable",
         {Marker::Plain, {{"Select", 3, 0, 0}, {"Group", 0, 0, 0}, {"Rotate", 0, 0, 0}}}},
        {"an angle cut refuses a cut-down block, whose union the notch conversion cuts again",
         {Marker::CutDown, {{"CutDown", 2, 0, 0}, {"CutWithAngle", 0, 0, 0}, {"Notches", 0, 0, 0}}}},
        {"an angle cut refuses a combined size's block, which is separated after",
         {Marker::CutDown, {{"AddFromTable", 1, 0, 0}, {"CutWithAngle", 0, 0, 0}, {"UnCutDown", 0, 0, 0}}}},
        {"a join refuses a part that is a cut-down block already",
         {Marker::Folded, {{"CutDown", 0, 1, 0}, {"CutDown", 3, 0, 0}}}},
        {"undoing a chart separation of a piece with nothing placed gives its parts their quantities back",
         {Marker::CutDown, {{"Select", 3, 0, 0}, {"TakeOff", 0, 0, 0}, {"ClickMove", 0, 0, 0}, {"ChartJoin", 0, 0, 1}}}},
        {"an undone turn leaves a deselected group deselected, which a later turn's slide then leaves alone",
         {Marker::Plain, {{"Select", 3, 0, 0}, {"Rotate", 0, 0, 0}, {"Select", 0, 0, 0}, {"Undo", 0, 0, 0},
                          {"Rotate", 643, 0, 0}}}},
        {"a turn of a group the picks left unselected moves no other group",
         {Marker::Plain, {{"Select", 3, 0, 0}, {"Select", 1, 149, 0}, {"Select", 1, 1, 0}, {"Rotate", 777, 0, 0}}}},
        {"a dropped combined size's second part keeps its display index when the layer is hidden and shown again",
         {Marker::CutDown, {{"DropPiece", 1, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Redo", 0, 0, 0}}}},
        {"two groups of one size slid against the same edge read back in one order",
         {Marker::Folded, {{"Collapse", 0, 0, 0}, {"Select", 2, 1, 0}, {"MoveAlongX", 0, 0, 0}}}},
        {"a lock-in's selected copies leave the selection when the marker information changes the model",
         {Marker::Folded, {{"Lockin", 0, 0, 0}, {"MarkerInfo", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"parts separated in the chart from a marker read back take the piece's combined sizes, which two sizes combined again find",
         {Marker::CutDown, {{"ChartJoin", 0, 0, 1}, {"LayerCutDown", 0, 0, 0}}}},
        {"turning a group after a chart cut at an angle keeps the layer's length readable",
         {Marker::Fused,
          {{"Select", 3, 0, 0}, {"ChartCutAngle", 1, 3, 0}, {"Select", 1, 1, 0}, {"Rotate", 3, 0, 0}}}},
        {"redoing a scale after a garment drop on a marker left without an active layer",
         {Marker::Plain,
          {{"LayerCutDown", 0, 0, 0}, {"Ungroup", 0, 0, 0}, {"LinkView", 0, 0, 1}, {"DropGarment", 1, 0, 0},
           {"CurrentLayer", 0, 0, 0}, {"Scale", 725, 0, 0}}}},
        {"undoing a chart angle cut after a cut-down join on the linked-block marker",
         {Marker::LinkedBlock, {{"CutDown", 0, 2, 0}, {"ChartCutAngle", 1, 2, 0}, {"Undo", 0, 0, 0}}}},
        {"converting notches after an angle cut on the folded marker leaves a marker that saves",
         {Marker::Folded,
          {{"Select", 1, 2, 0}, {"Select", 0, 0, 0}, {"CutWithAngle", 741, 0, 0}, {"Select", 0, 0, 0},
           {"Notches", 0, 1, 0}}}},
        {"undoing everything after a combined size, the marker's information, a pairing and a table addition",
         {Marker::CutDown,
          {{"LayerCutDown", 1, 0, 0}, {"MarkerInfo", 0, 0, 0}, {"Pair", 0, 0, 0}, {"AddFromTable", 1, 0, 0},
           {"MoveAlongX", 0, 0, 0}, {"Undo", 0, 0, 0}, {"LayerCutDown", 0, 1, 0}}}},
        {"separating a chart-joined piece that was dropped on the linked-block marker",
         {Marker::LinkedBlock, {{"ChartJoin", 0, 1, 0}, {"DropPiece", 0, 0, 0}, {"UnCutDown", 0, 0, 0}}}},
        {"undoing a chart join of the parts of a chart angle cut gives them back their places",
         {Marker::LinkedBlock, {{"ChartCutAngle", 0, 2, 0}, {"ChartJoin", 0, 1, 0}, {"Undo", 0, 0, 0}}}},
        {"undoing a chart join gives a part the count to place it had beyond its order",
         {Marker::Fused,
          {{"Select", 3, 0, 0}, {"Select", 1, 1, 0}, {"TakeOff", 0, 0, 0}, {"CutWithAngle", 541, 0, 0},
           {"Scale", 1, 0, 1}, {"Ungroup", 0, 0, 0}, {"Ungroup", 0, 0, 0}, {"ChartJoin", 1, 0, 0}}}},
        {"a chart join that took placed polygons off is undone to the parts' order, which a chart angle cut undoes to",
         {Marker::LinkedBlock,
          {{"ChartJoin", 0, 1, 0}, {"Undo", 0, 0, 0}, {"ChartCutAngle", 0, 2, 0}, {"Undo", 0, 0, 0}}}},
        {"a chart angle cut after a compaction keeps the layer's length readable",
         {Marker::Fused, {{"Collapse", 0, 0, 0}, {"ChartCutAngle", 1, 2, 0}}}},
        {"taking the link view's links over after a lock-in keeps the layer's length",
         {Marker::Fused, {{"Lockin", 0, 0, 0}, {"LinkView", 0, 0, 0}}}},
        {"converting notches after a cut-down join on the folded marker keeps the placed area",
         {Marker::Folded, {{"CutDown", 0, 2, 0}, {"Notches", 0, 1, 0}}}},
        {"converting the notches of a selection of angle-cut parts recomputes the length they leave behind",
         {Marker::Folded, {{"Select", 3, 0, 0}, {"CutWithAngle", 0, 0, 0}, {"Notches", 0, 2, 0}}}},
        {"converting the notches of a selection after an angle cut and a lock-in recomputes the length",
         {Marker::CutDown, {{"CutWithAngle", 0, 0, 0}, {"Lockin", 0, 0, 0}, {"Notches", 0, 2, 0}}}},
        {"joins, locks, angle cuts and a notch conversion let no foreign exception out",
         {Marker::Plain,
          {{"Collapse", 0, 0, 0}, {"Select", 1, 3, 0}, {"Select", 1, 0, 0}, {"CutWithAngle", 0, 0, 0},
           {"PlaidStripes", 0, 0, 0}, {"Select", 928, 3, 0}, {"Select", 526, 3, 0}, {"Undo", 0, 0, 0},
           {"Undo", 0, 0, 0}, {"Select", 0, 0, 0}, {"FineRotate", 2, 1, 0}, {"CutWithAngle", 0, 0, 0},
           {"Lockin", 0, 0, 0}, {"Select", 1, 222, 0}, {"Undo", 0, 0, 0}, {"CutDown", 217, 488, 0},
           {"Notches", 0, 1, 0}}}},
        {"the parts of an angle-cut fused group measure their own outlines once a chart cut takes the fusion off",
         {Marker::Fused, {{"CutWithAngle", 0, 0, 0}, {"ChartCutAngle", 1, 2, 0}}}},
        {"a chart join after a tool view visit undone on the linked-block marker undoes everything",
         {Marker::LinkedBlock,
          {{"ChartCutAngle", 0, 2, 0}, {"Mirror", 0, 0, 0}, {"LayerCutDown", 1, 0, 0}, {"Undo", 0, 0, 0},
           {"ToolView", 0, 0, 1}, {"Undo", 0, 0, 0}, {"ChartJoin", 0, 1, 0}}}},
        {"undoing a cut after a block edit of a turned and mirrored group",
         {Marker::Fused,
          {{"Select", 1, 2, 0}, {"Collapse", 1, 0, 0}, {"Mirror", 365, 0, 0}, {"Rotate", 2, 0, 0}, {"EditBlock", 0, 0, 0},
           {"Cut", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"combining two sizes again after the link view and two undos",
         {Marker::CutDown,
          {{"LayerCutDown", 1, 0, 0}, {"LinkView", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"LayerCutDown", 0, 1, 0}, {"Undo", 0, 0, 0}}}},
        {"a move along X after a scale of a dropped chart-joined piece with no active layer undoes everything",
         {Marker::LinkedBlock,
          {{"CurrentLayer", 0, 0, 0}, {"ChartJoin", 1, 0, 0}, {"DropPiece", 0, 0, 0}, {"Scale", 517, 0, 0},
           {"MoveAlongX", 0, 0, 0}}}},
        {"a block edit after a fine turn, a cut undone and a stripe match redoes everything",
         {Marker::Fused,
          {{"Select", 1, 1, 0}, {"Rotate", 0, 0, 0}, {"Expand", 0, 0, 0}, {"Cut", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"PlaidStripes", 0, 0, 0}, {"FineRotate", 0, 0, 0}, {"EditBlock", 0, 0, 0}}}},
        {"a scale of a dropped piece with no active layer redoes after the stack was emptied",
         {Marker::Folded, {{"DropPiece", 0, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"Scale", 1, 398, 1}}}},
        {"undoing the second of two scales on a marker left without an active layer",
         {Marker::CutDown,
          {{"Rotate", 2, 0, 0}, {"CurrentLayer", 0, 0, 0}, {"Scale", 334, 0, 1}, {"Scale", 1, 0, 1}, {"Undo", 0, 0, 0}}}},
        {"a chart angle cut after a notch conversion and a join on the cut-down marker undoes everything",
         {Marker::CutDown,
          {{"Select", 2, 0, 1}, {"Align", 0, 0, 0}, {"Remove", 0, 0, 0}, {"Select", 1, 1, 0}, {"CurrentFabric", 0, 0, 0},
           {"Mirror", 0, 0, 0}, {"Expand", 0, 0, 0}, {"Group", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"Select", 2, 0, 0}, {"Standby", 0, 0, 0}, {"Select", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Cut", 0, 0, 0},
           {"Select", 1, 1, 0}, {"Notches", 0, 0, 0}, {"CutDown", 3, 0, 0}, {"ChartCutAngle", 0, 2, 0}}}},
        {"a link view take-over that cannot cut a rebuilt joined block again gives the marker back whole",
         {Marker::Plain, {{"Select", 1, 0, 844}, {"ToolView", 0, 0, 0}, {"CutDown", 2, 3, 548}, {"LinkView", 0, 0, 0}}}},
        {"a chart join takes both parts off at once when a layer's block joins a portion of each",
         {Marker::LinkedBlock,
          {{"CutWithAngle", 0, 0, 0}, {"CutWithAngle", 556, 0, 0}, {"CutDown", 0, 1, 0}, {"ChartJoin", 0, 1, 0}}}},
        {"a chart separation that would leave a portion of a split piece on the layer changes nothing",
         {Marker::CutDown, {{"Select", 1, 0, 0}, {"CutWithAngle", 0, 0, 0}, {"CutDown", 0, 3, 0}, {"ChartJoin", 0, 0, 1}}}},
        {"a garment drop that fails on a joined piece's combined size records what it placed before",
         {Marker::Plain, {{"ChartJoin", 2, 1, 0}, {"LayerCutDown", 0, 0, 0}, {"DropGarment", 2, 0, 0}}}},
        {"a cut of the fabric's groups while the view shows the stand-by area measures the fabric",
         {Marker::LinkedBlock, {{"DropPiece", 1, 3, 0}, {"Pair", 0, 0, 0}, {"Select", 3, 0, 0}, {"Cut", 0, 0, 0}}}},
        {"undoing a fabric scale gives another layer the stand-by length a drop left there",
         {Marker::CutDown,
          {{"ChartCutAngle", 0, 2, 0}, {"DropGarment", 1, 3, 0}, {"CurrentLayer", 2, 0, 0}, {"Scale", 1, 0, 1},
           {"Undo", 0, 0, 0}}}},
        {"undoing a chart angle cut gives the source the counts it waited for before",
         {Marker::Fused,
          {{"CutWithAngle", 445, 0, 0}, {"Select", 2, 0, 0}, {"Remove", 0, 0, 0}, {"ChartCutAngle", 1, 2, 0},
           {"Undo", 0, 0, 0}}}},
        {"a lock-in after an alignment reads back with the overlap marks it has",
         {Marker::Plain, {{"Lockin", 0, 0, 0}, {"Select", 3, 0, 0}, {"Align", 0, 2, 0}, {"Lockin", 0, 0, 0}}}},
        {"a slave piece regenerated from a scaled master measures on its fabric as the reader measures it",
         {Marker::LinkedBlock,
          {{"Select", 1, 1, 0}, {"Select", 3, 0, 0}, {"CutDown", 3, 2, 997}, {"Scale", 3, 0, 0},
           {"CurrentFabric", 2, 0, 0}, {"DropPiece", 0, 0, 0}}}},
        {"undoing a chart change of placement puts the joined piece back where it stood",
         {Marker::CutDown, {{"ChartCutAngle", 0, 2, 0}, {"LayerCutDown", 0, 1, 0}, {"ChartJoin", 0, 0, 2}}}},
        {"an expansion fusing a scaled group again counts the area its new outline covers",
         {Marker::Fused, {{"Select", 1, 0, 0}, {"Rotate", 0, 0, 0}, {"Scale", 391, 0, 0}, {"Expand", 0, 0, 0}}}},
        {"a table addition of a joined piece whose halves the union walk cannot join is refused",
         {Marker::Plain, {{"ChartJoin", 2, 1, 195}, {"ChartJoin", 0, 1, 954}, {"AddFromTable", 1, 0, 1}}}},
        {"undoing a chart join gives back the piece links the link view made for its parts",
         {Marker::Folded, {{"ChartCutAngle", 1, 2, 0}, {"LinkView", 0, 886, 236}, {"ChartJoin", 2, 1, 0}}}},
        {"a removal after an undone separation and a later push names no freed part",
         {Marker::CutDown,
          {{"Select", 1, 1, 0}, {"CutDown", 3, 0, 0}, {"Select", 2, 2, 0}, {"UnCutDown", 0, 0, 0}, {"Select", 1, 0, 0},
           {"Undo", 0, 0, 0}, {"FineRotate", 0, 0, 0}, {"Remove", 0, 0, 0}}}},
        {"undoing the take-back of a combined size waiting beyond its garments gives its counts back",
         {Marker::CutDown,
          {{"DropPiece", 1, 0, 0}, {"UnCutDown", 0, 0, 0}, {"CutWithAngle", 0, 0, 0}, {"Select", 1, 0, 0},
           {"TakeOff", 0, 0, 0}, {"Scale", 1, 0, 0}, {"LayerCutDown", 0, 1, 0}}}},
        {"a chart join whose lift a split piece refuses is no step",
         {Marker::Plain,
          {{"CutWithAngle", 168, 0, 0}, {"Lockin", 0, 0, 0}, {"Select", 0, 0, 0}, {"CutDown", 2, 0, 0},
           {"ChartJoin", 2, 1, 0}}}},
        {"a chart angle cut whose lift a split piece refuses is no step",
         {Marker::Plain,
          {{"CutWithAngle", 168, 0, 0}, {"Lockin", 0, 0, 0}, {"Select", 0, 0, 0}, {"CutDown", 2, 0, 0},
           {"ChartCutAngle", 1, 2, 0}}}},
        {"a zero scale of a folded fabric with nothing placed is refused, so a later addition measures as read",
         {Marker::Folded, {{"ChartJoin", 0, 1, 0}, {"Scale", 0, 0, 1}, {"AddFromTable", 1, 0, 0}}}},
        {"a fine rotation after a lock-in on the fused marker undoes everything",
         {Marker::Fused,
          {{"Select", 1, 0, 0}, {"ClickMove", 1, 1, 0}, {"Mirror", 0, 1, 0}, {"LinkView", 0, 0, 0},
           {"PlaidStripes", 0, 0, 0}, {"Summary", 0, 0, 0}, {"StartPoint", 0, 1, 0}, {"Lockin", 0, 0, 0},
           {"FineRotate", 0, 0, 0}}}},
        {"a scale after two lock-ins reads back with the overlap marks it has",
         {Marker::Fused, {{"Lockin", 0, 0, 0}, {"Lockin", 0, 0, 0}, {"Scale", 676, 0, 0}}}},
        {"undoing a compaction after two lock-ins and a notch conversion",
         {Marker::Fused,
          {{"Lockin", 0, 0, 0}, {"Lockin", 0, 0, 0}, {"Notches", 0, 1, 0}, {"Collapse", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"a fine move after notch conversions undone on the folded marker undoes everything",
         {Marker::Folded,
          {{"Select", 1, 0, 709}, {"Ungroup", 0, 0, 0}, {"DropPiece", 0, 0, 0}, {"MoveAlongX", 3, 0, 0},
           {"Ungroup", 0, 0, 0}, {"Notches", 0, 2, 0}, {"Undo", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Select", 1, 0, 0},
           {"FineMove", 1, 0, 0}}}},
        {"a table addition after a notch conversion, a move and an alignment undoes everything",
         {Marker::Plain,
          {{"StartPoint", 0, 1, 0}, {"Select", 1, 0, 954}, {"Ungroup", 0, 0, 0}, {"DropPiece", 1, 0, 0},
           {"Notches", 0, 0, 0}, {"MoveAlongX", 1, 0, 0}, {"Align", 0, 0, 0}, {"Summary", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"AddFromTable", 1, 0, 0}}}},
        {"an angle cut after block edits, turns and a notch conversion of a fused marker undoes everything",
         {Marker::Fused,
          {{"Punch", 0, 0, 0}, {"CurrentFabric", 0, 0, 0}, {"Rotate", 34, 0, 0}, {"Ungroup", 0, 0, 0}, {"Scale", 0, 0, 0},
           {"Select", 3, 0, 0}, {"FineRotate", 0, 0, 0}, {"Ungroup", 0, 0, 0}, {"Select", 2, 0, 0},
           {"EditBlock", 1, 0, 0}, {"EditBlock", 2, 0, 0}, {"Rotate", 0, 0, 0}, {"Notches", 0, 1, 0},
           {"CutWithAngle", 1, 0, 0}}}},
        {"a mirror after the marker's information changed undoes to the overlap marks the change left",
         {Marker::CutDown,
          {{"LayerCutDown", 0, 0, 0}, {"Collapse", 0, 0, 0}, {"Mirror", 0, 0, 0}, {"Lockin", 0, 0, 0},
           {"Align", 0, 0, 0}, {"MarkerInfo", 0, 0, 0}, {"LayerCutDown", 0, 0, 0}, {"Mirror", 0, 0, 0}}}},
        {"a turn after a notch conversion of the layer undoes to the overlap marks the conversion left",
         {Marker::Fused,
          {{"FineRotate", 0, 0, 0}, {"Select", 2, 1, 0}, {"Select", 2, 1, 0}, {"MoveAlongX", 0, 0, 0},
           {"Summary", 0, 0, 0}, {"MarkerInfo", 0, 0, 0}, {"Undo", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"FineRotate", 0, 1, 0}, {"CurrentLayer", 1, 0, 0}, {"FineRotate", 0, 0, 0}, {"ClickMove", 0, 0, 0},
           {"Rotate", 0, 0, 0}, {"Notches", 0, 1, 0}, {"Rotate", 0, 0, 0}}}},
        {"the cut view entered after grouping two locked-in pieces leaves each its block number, so undo gives the "
         "marker back",
         {Marker::LinkedBlock,
          {{"Lockin", 0, 0, 0}, {"CurrentFabric", 2, 0, 0}, {"Undo", 0, 0, 0}, {"Lockin", 0, 0, 0}, {"Group", 0, 0, 0},
           {"CutView", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"undoing a chart separation gives the joined piece the counts it waited for before",
         {Marker::CutDown,
          {{"LayerCutDown", 0, 1, 0}, {"CutDown", 357, 3, 0}, {"Remove", 0, 0, 0}, {"ChartJoin", 0, 0, 1},
           {"Undo", 0, 0, 0}}}},
        {"a compaction after a lock-in on a cut-down marker leaves no pieces overlapping that were apart",
         {Marker::CutDown,
          {{"Lockin", 0, 0, 0}, {"CutView", 0, 0, 0}, {"CutWithAngle", 3, 0, 3}, {"Lockin", 0, 0, 0}, {"Undo", 0, 0, 0},
           {"Expand", 0, 0, 0}}}},
        {"a table click handed another fabric's piece under the current fabric's index is refused",
         {Marker::LinkedBlock, {{"AddFromTable", 1, 0, 6}}}},
        {"a table click handed another piece of the chain than its index names is refused",
         {Marker::Plain, {{"AddFromTable", 1, 0, 6}}}},
        {"a refused table click of the wrong piece leaves every count as it was, so undoing all gives the marker back",
         {Marker::CutDown, {{"AddFromTable", 1, 0, 6}}}},
        {"a turned group cut and given back marks the neighbour it overlaps, whose mark the cut's check took off",
         {Marker::Nested, {{"Select", 1, 1, 0}, {"Rotate", 0, 0, 0}, {"Cut", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"turned groups removed, then a compaction, all undone: the groups given back mark their neighbours",
         {Marker::Nested, {{"Select", 2, 518, 1}, {"Rotate", 0, 0, 0}, {"Remove", 0, 0, 0}, {"Collapse", 0, 0, 0}}}},
        {"turned groups removed, then a fine turn, all undone: the groups given back mark their neighbours",
         {Marker::Nested, {{"Select", 3, 0, 0}, {"Rotate", 0, 0, 0}, {"Remove", 0, 0, 0}, {"FineRotate", 0, 0, 0}}}},
        {"a joined block cut, all undone: the block given back marks the pieces it overlaps",
         {Marker::Nested, {{"Select", 3, 0, 0}, {"CutDown", 0, 1, 0}, {"Cut", 0, 0, 0}}}},
        {"a table addition moved along X and cut, the cut undone: the addition marks the piece it overlaps",
         {Marker::Nested, {{"AddFromTable", 1, 0, 0}, {"MoveAlongX", 0, 0, 0}, {"Cut", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"a lock-in, a scale and a cut of a nested marker, all undone: every overlapping pair is marked on both pieces",
         {Marker::Nested, {{"Lockin", 0, 0, 0}, {"Scale", 807, 0, 0}, {"Cut", 0, 0, 0}}}},
        {"an aligned group cut, all undone: the group given back marks the piece it overlaps",
         {Marker::Plain, {{"Select", 1, 439, 0}, {"Align", 1, 0, 0}, {"Cut", 0, 0, 0}}}},
        {"two groups of a nest taken to the stand-by area in turn: each step leaves the stand-by length measured",
         {Marker::Nested,
          {{"Select", 1, 0, 0}, {"Standby", 0, 0, 0}, {"Select", 1, 1, 0}, {"Standby", 0, 0, 0}, {"Undo", 0, 0, 0}}}},
        {"a stand-by group scaled, its undo and redo: the stand-by length follows",
         {Marker::Nested, {{"Select", 1, 0, 4}, {"Scale", 7, 0, 0}, {"Undo", 0, 0, 0}, {"Redo", 0, 0, 0}}}},
        {"a stand-by group turned: the stand-by length follows",
         {Marker::Nested, {{"Select", 1, 0, 4}, {"Rotate", 0, 0, 0}}}},
        {"a stand-by group removed: the stand-by length follows",
         {Marker::Nested, {{"Select", 1, 0, 4}, {"Remove", 0, 0, 0}}}},
        {"a stand-by group taken off with the cut-down's take-off: the stand-by length follows",
         {Marker::Nested, {{"Select", 1, 0, 4}, {"TakeOff", 0, 0, 0}}}},
        {"a turn lays a square on its twin turned the other way, and another turn and its undo leave both marked",
         {Marker::Nested,
          {{"Select", 4, 3, 0}, {"Remove", 0, 0, 0}, {"Rotate", 3, 0, 0}, {"Rotate", 7, 0, 1}, {"Rotate", 7, 0, 0},
           {"Undo", 0, 0, 0}}}},
    };
    return rows;
}

// Builds the message for a failing seed from three runs' worth of information: the verdict the
// caller already has, the shrunk sequence as a table row, and what that shrunk sequence fails
// with. All of it happens in the calling process, so it suits failures that come back as a
// verdict. A failure that ends the process needs the child runs of LongRun.
std::string report(std::uint32_t seed, Sequence const& sequence, Verdict const& verdict)
{
    // The predicate answers true while a candidate still fails, which tells shrink that the
    // smaller sequence may stand in for the larger one.
    Sequence const small = shrink(sequence, [](Sequence const& candidate) {
        // Each candidate is run in full here, so the cost of a report grows with the number of
        // candidates shrink tries. That is why the tests build a report for failing seeds and not
        // for clean ones.
        Verdict const v = run(candidate);
        // Any failure counts, not just the one the seed first showed. The shrunk row can therefore
        // end on another fault than the original; LongRun's own predicate is stricter and compares
        // the kinds of failure.
        return !v.clean;
    });
    // The shrunk sequence is run once more for its own words, because it may fail at another step
    // or with another message than the full one. Printing both lets the reader see whether the
    // shrink stayed on the same fault.
    return "seed " + std::to_string(seed) + ", step " + std::to_string(verdict.step) + ": " + verdict.what
           + "\n  shrunk: " + row(small) + "\n  its failure: " + run(small).what;
}

// Tag at the start of each line that a child prints for its parent. The child's stream also
// carries the test framework's lines and sanitizer reports, and runChild picks out its answers by
// this prefix alone. Replay prints it and runChild parses it, so the layout after the tag has to
// change in both places together.
char const* kResult = "sequence-result";

} // namespace
} // namespace Sequences
} // namespace LaybookTest

namespace Seq = LaybookTest::Sequences;

// Runs the fixed seeds inside the test process itself. A check that fails is reported and the loop
// goes on, but a crash or a sanitizer report that ends the process also ends the remaining seeds.
TEST(CommandSequences, FixedSeeds)
{
    // The end is exclusive: from 1, with 40 seeds, the loop visits 1 to 40 and stops at 41.
    for (std::uint32_t seed = Seq::kFirstFixedSeed; seed < Seq::kFirstFixedSeed + Seq::kFixedSeeds; ++seed) {
        // A seed stands for its whole sequence, so the number alone is enough to name a failure.
        // This relies on generate giving the same sequence for the same seed; LongRun relies on it
        // too when it regenerates a seed that a child ran.
        Seq::Sequence const sequence = Seq::generate(seed);
        Seq::Verdict const verdict = Seq::run(sequence);
        // The streamed operands are evaluated when the expectation fails and not otherwise, so the
        // expensive shrink inside report costs nothing for a clean seed. EXPECT rather than ASSERT
        // lets the later seeds run after a failure.
        EXPECT_TRUE(verdict.clean) << Seq::report(seed, sequence, verdict);
    }
}

// Runs the rows in table order in the test process. There is no shrinking here, unlike in
// FixedSeeds: the rows are shrunk already, so the name, the step and the message are enough to
// start from.
TEST(CommandSequences, KeptSequences)
{
    for (Seq::KeptRow const& kept : Seq::keptRows()) {
        // A row with a named open fault is passed over silently, without a skip or a message in
        // the test's output. Setting the field keeps the row in the table while the fault lasts,
        // and taking it out again puts the row back under test.
        if (kept.openFault != nullptr)
            continue;
        Seq::Verdict const verdict = Seq::run(kept.sequence);
        // The row's name comes first because the table has no numbering to refer to, and the step
        // tells which entry of the sequence to look at. The expectation does not stop the loop, so
        // one run shows every failing row.
        EXPECT_TRUE(verdict.clean) << kept.name << ", step " << verdict.step << ": " << verdict.what;
    }
}

// Every operation of the table and every marker is met by the fixed seeds, so a new
// command's entry is exercised in CI at once; an operation held back by an open fault
// is named instead.
TEST(CommandSequences, TheFixedSeedsCoverTheTable)
{
    // Holds strings, so the names are compared by their text. A set keeps each name once however
    // many steps use it, which is what makes the comparison with 1 below work as a test for
    // presence.
    std::set<std::string> used;
    // Filled from the generated sequences alone. Nothing is run in this test, so it stays quick
    // and gives the same answer whether or not the sequences pass.
    std::set<Seq::Marker> markers;
    // The same bounds as in FixedSeeds, so what is found covered here is what that test really
    // runs. Keep the two loops on the same constants.
    for (std::uint32_t seed = Seq::kFirstFixedSeed; seed < Seq::kFirstFixedSeed + Seq::kFixedSeeds; ++seed) {
        Seq::Sequence const sequence = Seq::generate(seed);
        // The marker is recorded for each sequence, even one without steps, since the starting
        // marker is part of the sequence and not of a step.
        markers.insert(sequence.marker);
        for (Seq::Step const& step : sequence.steps)
            used.insert(step.op);
    }
    // Walks the table of operations rather than the names met, so an operation that no seed
    // reaches is what fails. A new operation that the 40 seeds happen to miss shows up here by
    // name.
    for (Seq::Operation const& op : Seq::operations()) {
        // An operation with an open fault is exempt: nothing is asked about it, whether the seeds
        // meet it or not. Once its fault is cleared the check applies again by itself.
        if (op.openFault == nullptr) {
            // The count in a set is 0 or 1, so 0 means that no fixed seed uses the operation. The
            // streamed name tells which one is missing, as the loop gives no other clue.
            EXPECT_EQ(used.count(op.name), 1u) << op.name;
        }
    }
    // The markers are written out by hand, as an enumeration cannot be walked. A marker added to
    // the enumeration is not checked until it is added to this list as well.
    for (Seq::Marker m : {Seq::Marker::Plain, Seq::Marker::LinkedBlock, Seq::Marker::Fused, Seq::Marker::Folded,
                          Seq::Marker::CutDown, Seq::Marker::Nested})
        EXPECT_EQ(markers.count(m), 1u) << Seq::markerName(m);
}

// The child side of the long run: KIV_SEQUENCE_SEEDS=first:last runs those seeds and
// prints a line per seed; KIV_SEQUENCE_REPLAY=<encoded sequence> runs one sequence.
TEST(CommandSequences, Replay)
{
    // Both settings come through the environment, since the command line of the child carries the
    // test filter. An unset variable and an empty one read the same here: both give an empty
    // array.
    QByteArray const seeds = qgetenv("KIV_SEQUENCE_SEEDS");
    QByteArray const replay = qgetenv("KIV_SEQUENCE_REPLAY");
    if (seeds.isEmpty() && replay.isEmpty())
        GTEST_SKIP() << "a child of the long run only";
    // A replay goes first, so when both variables are set the seeds are ignored. The branch ends
    // in a return, and the code below can count on having a seed range.
    if (!replay.isEmpty()) {
        Seq::Sequence sequence;
        // Text that does not decode fails the test before any result line is printed. The parent
        // then sees an exit code other than 0 and an empty replay, which failureKind turns into
        // "crash".
        ASSERT_TRUE(Seq::decode(replay.toStdString(), &sequence));
        // A failed verdict is printed but never turned into a test failure. The child's exit code
        // stays 0 for it, so the parent can keep a sequence that failed its checks apart from a
        // child that died.
        Seq::Verdict const verdict = Seq::run(sequence);
        // The line holds the tag, clean or failed, the step and the message, for example
        // "sequence-result failed 4 Rotate: ...". No seed stands in it, unlike in the lines of a
        // seed range. The message goes last because it may contain spaces.
        std::printf("%s %s %d %s\n", Seq::kResult, verdict.clean ? "clean" : "failed", verdict.step, verdict.what.c_str());
        // Output to a pipe is buffered in blocks, and a process that dies does not write its
        // buffer out. Flushing here gets the answer to the parent even if something goes wrong
        // while the process ends.
        std::fflush(stdout);
        // Leaves the test before the seed range is looked at; the range may be empty on this path
        // and would fail the check on its two parts.
        return;
    }
    // The range has the form first:last with both ends included. LongRun sends "41:80" for its
    // first default batch of 40 seeds.
    QList<QByteArray> const range = seeds.split(':');
    // The loop reads both parts by index, so anything but exactly two parts has to stop here. Like
    // a failed decode, this gives the parent an exit code other than 0 and no started seed.
    ASSERT_EQ(range.size(), 2);
    // The last seed is part of the range, hence the comparison with <=, while the loops over the
    // fixed seeds use an exclusive end.
    for (std::uint32_t seed = range[0].toUInt(); seed <= range[1].toUInt(); ++seed) {
        // Announces the seed before it runs. If the process dies inside run there is no verdict
        // line, and this one is how the parent learns which seed to blame.
        std::printf("%s start %u\n", Seq::kResult, seed);
        // The start line has to leave the process before run is called. Left in the buffer it
        // would be lost with a crash, and the parent would blame an earlier seed or conclude that
        // no seed had started.
        std::fflush(stdout);
        // As with a replay, the verdict is printed and not asserted. An expectation here would
        // give the child a nonzero exit code for an ordinary failure, and the parent would then
        // treat the last seed as a crash.
        Seq::Verdict const verdict = Seq::run(Seq::generate(seed));
        // This line has the seed between the word and the step, as in "sequence-result failed 57 4
        // ...". The parent reads the seed as the second word and cuts the rest off behind it, so
        // the order of these fields is fixed by runChild.
        std::printf("%s %s %u %d %s\n", Seq::kResult, verdict.clean ? "clean" : "failed", seed, verdict.step,
                    verdict.what.c_str());
        // Shrunk here too when asked: quicker than one child per try, for failures
        // that are no sanitizer report.
        if (!verdict.clean && qEnvironmentVariableIsSet("KIV_SEQUENCE_SHRINK"))
            std::printf("  %s\n", Seq::report(seed, Seq::generate(seed), verdict).c_str());
        // Sends the verdict before the next seed begins. The parent counts clean seeds from these
        // lines, so those that finished before a crash still count and are not run again.
        std::fflush(stdout);
    }
}

namespace LaybookTest {
namespace Sequences {
namespace {

// What the parent learned from one child. A seed range fills clean, failed, started and
// lastStarted; a replay fills replay. The fields crashed and output are set in both cases. A crash
// does not empty the lists: the seeds answered before it stay in them.
struct ChildAnswer
{
    // Seeds reported clean and failed, in order, and the seed that started last.
    std::vector<std::uint32_t> clean;
    // The text beside each seed is the step number followed by the check's message, as cut from
    // the child's line.
    std::vector<std::pair<std::uint32_t, std::string>> failed;
    // Needed beside lastStarted because 0 is also a seed number that could be asked for. With
    // false, no seed can be blamed for a crash.
    bool started = false;
    // Meaningful once started is true. After a crash it names the seed that was running, and
    // LongRun takes up the work at the seed after it.
    std::uint32_t lastStarted = 0;
    // The child's own line for a replay; empty when it died first.
    std::string replay;
    // True when the process ended abnormally or with an exit code other than 0. That takes in a
    // sanitizer that stops the child with its own code and a failed assertion in Replay, but not a
    // sequence whose verdict was merely failed.
    bool crashed = false;
    // Everything the child wrote, standard output and standard error together. Sanitizer reports
    // are searched for in here, since they carry no result tag.
    std::string output;
};

// Starts this same test program again with one environment variable set, waits for it to end and
// sorts its lines into a ChildAnswer. The variable decides the mode: KIV_SEQUENCE_SEEDS with a
// range or KIV_SEQUENCE_REPLAY with an encoded sequence. Running the work in a child means that a
// sequence which ends its process leaves the long run standing.
ChildAnswer runChild(QByteArray const& variable, QByteArray const& value)
{
    QProcess child;
    // The child gets a copy of the parent's environment, so settings such as sanitizer options or
    // KIV_SEQUENCE_SHRINK reach it. The changes below are made to the copy and leave the parent as
    // it is.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With this variable the child's own LongRun would have a reason to start children in turn.
    // The filter below keeps that test out already; taking the variable away keeps it out even if
    // the filter is widened.
    environment.remove(QStringLiteral("KIV_SEQUENCE_SECONDS"));
    environment.insert(QString::fromLatin1(variable), QString::fromLatin1(value));
    child.setProcessEnvironment(environment);
    // Sanitizers write to standard error and the result lines go to standard output. Merging the
    // two puts everything into one buffer, where both the parser below and the search for a report
    // can find it.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The path comes from the application object, so the test program's main must have created a
    // QCoreApplication before this is called. The filter names Replay in full; renaming that test
    // without changing the string would leave the children running no test at all.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=CommandSequences.Replay")});
    // The value -1 switches off QProcess's default limit of 30 seconds, which a batch of sequences
    // under a sanitizer can easily exceed. The caller's time budget is looked at between batches
    // and does not cut a child short.
    child.waitForFinished(-1);
    ChildAnswer answer;
    answer.output = child.readAll().toStdString();
    // The exit status is looked at as well as the code, because the code means nothing for a
    // process that was killed by a signal.
    answer.crashed = child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
    // The parser goes through the lines in the order they were printed, so lastStarted ends up as
    // the last seed announced. Lines after the first of a message with line breaks carry no tag
    // and are dropped.
    for (QByteArray const& line : QByteArray::fromStdString(answer.output).split('\n')) {
        if (!line.startsWith(kResult))
            continue;
        // Cuts off the tag and the one space after it before splitting. "sequence-result clean 57
        // 3 " becomes the words clean, 57, 3 and an empty one for the empty message.
        QList<QByteArray> const words = line.mid(int(std::strlen(kResult)) + 1).split(' ');
        // A line broken off by a dying child may hold the tag and little else. The branches below
        // read words[1], so such a line has to be left out; for a replay this leaves the answer
        // empty, which counts as a crash.
        if (words.size() < 2)
            continue;
        // The mode is taken from the variable and not from the line, since in a replay line the
        // second word is the step and would be misread as a seed by the branches below.
        if (variable == "KIV_SEQUENCE_REPLAY") {
            // The text after the tag is kept whole, not as words, because the message contains
            // spaces and failureKind finds its parts by position.
            answer.replay = line.mid(int(std::strlen(kResult)) + 1).toStdString();
        } else if (words[0] == "start") {
            // Set from the line itself, so it stays false for a child that died before it reached
            // its first seed.
            answer.started = true;
            answer.lastStarted = words[1].toUInt();
        } else if (words[0] == "clean") {
            answer.clean.push_back(words[1].toUInt());
        } else if (words[0] == "failed") {
            // The offset skips the tag and its space, then 7 characters for "failed " and the seed
            // with the space behind it. From "sequence-result failed 57 4 Rotate: ..." the seed 57
            // is stored with the text "4 Rotate: ...".
            answer.failed.emplace_back(words[1].toUInt(),
                                       line.mid(int(std::strlen(kResult)) + 1 + 7 + words[1].size() + 1).toStdString());
        }
    }
    return answer;
}

// How a failure looks, to keep a shrink on the same fault: a sanitizer report or a
// crash, or the check's own words up to their first colon.
std::string failureKind(ChildAnswer const& answer)
{
    // The exit is looked at as well as the line, since a child can print its answer and still be
    // stopped by a sanitizer while it shuts down. Such a run is judged by the report, whatever the
    // line says, and even a line that says clean does not make it clean.
    if (answer.replay.empty() || answer.crashed) {
        // The text searched for is 25 characters long with its closing space, which is the 25
        // added below. From "ERROR: AddressSanitizer: heap-use-after-free on address ..." the kind
        // is "ERROR: AddressSanitizer: heap-use-after-free". The addresses after it differ from
        // run to run and would make two runs of one fault look different.
        std::size_t const report = answer.output.find("ERROR: AddressSanitizer: ");
        if (report != std::string::npos)
            return answer.output.substr(report, answer.output.find(' ', report + 25) - report);
        // These are the words of the undefined behaviour sanitizer. The place in the source is not
        // part of the kind, so two different runtime errors count as the same fault and a shrink
        // may move from one to the other.
        if (answer.output.find("runtime error:") != std::string::npos)
            return "runtime error";
        // Covers each death without a known report, such as a failed assertion or a signal. All of
        // them share one kind, so a shrink keeps a sequence that dies but not necessarily at the
        // same spot.
        return "crash";
    }
    // An empty string stands for a clean run, and callers test for it before they compare kinds.
    // Calling rfind with position 0 looks at the start of the text and nowhere else.
    if (answer.replay.rfind("clean", 0) == 0)
        return std::string();
    // "failed " takes positions 0 to 6, so the search from 7 begins at the step and finds the
    // space after it. In "failed 12 Rotate: undo differs: x" that space is at 9, and the message
    // starts at 10. The step is left out because it changes as steps are taken away.
    std::string const what = answer.replay.substr(answer.replay.find(' ', 7) + 1);
    // What follows the first colon is taken as detail, such as values that change between
    // candidates. With no colon the position is npos, and the last return below gives the whole
    // message.
    std::size_t const colon = what.find(':');
    // A failure at a step is led by the operation's name: the kind is that and the
    // check's words.
    if (colon != std::string::npos && what.find(' ') > colon)
        return what.substr(0, what.find(':', colon + 1));
    // Reached when the message has no colon or when a space comes before the first one. "placed
    // area differs: 3 against 4" gives "placed area differs".
    return what.substr(0, colon);
}

// Gives the kind of failure of one sequence by running it in a child of its own. Each call costs a
// process start, which the in-process report avoids, but a candidate that crashes then ends its
// child and not the shrink.
std::string kindOf(Sequence const& sequence)
{
    // The sequence travels as text in the environment: encode here and decode in Replay have to
    // agree, or each candidate would come back as a crash.
    return failureKind(runChild("KIV_SEQUENCE_REPLAY", QByteArray::fromStdString(encode(sequence))));
}

} // namespace
} // namespace Sequences
} // namespace LaybookTest

// Works through seeds in batches until the time is used up, with the running done by children.
// Ordinary failures come back as lines, crashes as an exit status, and both go through
// shrinkAndReport. Failures are counted on the way and checked at the end, so that one failing
// seed does not stop the run.
TEST(CommandSequences, LongRun)
{
    QByteArray const seconds = qgetenv("KIV_SEQUENCE_SECONDS");
    // A second way in: a single seed that is already known to fail. It needs no
    // KIV_SEQUENCE_SECONDS, which is why the skip asks for both to be empty.
    QByteArray const again = qgetenv("KIV_SEQUENCE_SHRINK_SEED");
    if (seconds.isEmpty() && again.isEmpty())
        GTEST_SKIP() << "set KIV_SEQUENCE_SECONDS (and KIV_SEQUENCE_FIRST_SEED) to run it";
    // Without a first seed the run begins at 41, just past the fixed seeds, which FixedSeeds has
    // covered already.
    std::uint32_t seed = qEnvironmentVariableIsSet("KIV_SEQUENCE_FIRST_SEED")
                             ? qgetenv("KIV_SEQUENCE_FIRST_SEED").toUInt()
                             : Seq::kFirstFixedSeed + Seq::kFixedSeeds;
    // In milliseconds, to compare with the timer. Text that is not a number converts to 0, and
    // then no batch is started.
    qint64 const budget = seconds.toLongLong() * 1000;
    // Seeds handed to one child. A larger batch saves process starts, while a smaller one lets the
    // time budget be looked at more often. A crash does not waste the batch, as the next one
    // starts right after the seed that died.
    constexpr std::uint32_t kBatch = 40;
    QElapsedTimer clock;
    // The timer also runs while failures are shrunk, so a run that finds many failures gets
    // through fewer seeds in the same time.
    clock.start();
    int clean = 0;
    int failing = 0;
    // KIV_SEQUENCE_NAME_ONLY=1: failing seeds are only named, to be shrunk later one by
    // one with KIV_SEQUENCE_SHRINK_SEED.
    bool const shrinking = !qEnvironmentVariableIsSet("KIV_SEQUENCE_NAME_ONLY");
    // Handles one failing seed, whether it failed a check or died. It holds failing by reference,
    // since the count is read after the loop.
    auto shrinkAndReport = [&failing, shrinking](std::uint32_t failed, std::string const& what) {
        // Counted before the early return, so seeds that are merely named also make the test fail
        // at the end.
        ++failing;
        if (!shrinking) {
            std::printf("FAILED seed %u: %s\n", failed, what.c_str());
            std::fflush(stdout);
            return;
        }
        // The child sent back a number and a message, not the steps, so the sequence is made again
        // from its seed.
        Seq::Sequence const sequence = Seq::generate(failed);
        // The kind is taken from a new run of this one sequence, not from the batch's message, so
        // that it is formed the same way as the kinds of the candidates. A seed that failed in a
        // batch but is clean by itself gives an empty kind.
        std::string const kind = Seq::kindOf(sequence);
        // Keeps a candidate when it fails in the same way as the full sequence, so a shrink does
        // not wander off to an easier fault. The test for an empty kind matters when the full
        // sequence ran clean by itself: without it, clean candidates would match and the shrink
        // would settle on one of them.
        Seq::Sequence const small = Seq::shrink(sequence, [&kind](Seq::Sequence const& candidate) {
            std::string const k = Seq::kindOf(candidate);
            return !k.empty() && k == kind;
        });
        // The message of the batch is printed beside the kind, because the kind has lost the step
        // and the details. The shrunk row is in the form that the table of kept sequences takes.
        std::printf("FAILED seed %u: %s\n  kind: %s\n  shrunk: %s\n", failed, what.c_str(), kind.c_str(),
                    Seq::row(small).c_str());
        // A long run is often followed through a file or a pipe. Flushing shows each finding when
        // it is made and keeps it if the run is stopped.
        std::fflush(stdout);
    };
    // One seed that failed before, shrunk again.
    if (!again.isEmpty()) {
        // Goes through the same steps as a failure found in a batch, so KIV_SEQUENCE_NAME_ONLY
        // applies here too and would leave the seed named but not shrunk.
        shrinkAndReport(again.toUInt(), "shrinking again");
        // Leaves before the final expectation, so this mode passes whatever the seed does; its
        // result is the printed text.
        return;
    }
    // The budget is asked for before each batch. One that has started is finished with all its
    // shrinking, so the run lasts somewhat longer than the time given.
    while (clock.elapsed() < budget) {
        // The last seed is included, as Replay expects: from 41 with a batch of 40 this is 80, not
        // 81.
        std::uint32_t const last = seed + kBatch - 1;
        Seq::ChildAnswer const answer
            = Seq::runChild("KIV_SEQUENCE_SEEDS", QByteArray::number(seed) + ':' + QByteArray::number(last));
        // Also right after a crash: the list holds the seeds that answered clean before the child
        // died, and the next batch starts behind them, so none is counted twice.
        clean += static_cast<int>(answer.clean.size());
        for (auto const& f : answer.failed)
            shrinkAndReport(f.first, f.second);
        // The usual next batch, from 81 after 41 to 80. A crash moves it back to just after the
        // seed that died.
        std::uint32_t next = last + 1;
        if (answer.crashed) {
            // No start line means that no seed was reached, so there is none to blame or to go on
            // from. Going on would most likely meet the same trouble with each batch, so the run
            // ends with the child's output as the message.
            if (!answer.started) {
                ADD_FAILURE() << "the child did not start:\n" << answer.output;
                // Leaves seed where it was, so the summary does not count this batch among the
                // seeds reached. ADD_FAILURE has failed the test already, although failing may
                // still be 0.
                break;
            }
            // The seed that started last never answered.
            std::size_t const sanitizer = answer.output.find("==ERROR");
            // A report's first line has the process number before "==ERROR", so cutting from here
            // leaves that number out. 200 characters are enough to tell the reports apart, and
            // substr stops at the end if the output is shorter.
            shrinkAndReport(answer.lastStarted,
                            sanitizer != std::string::npos ? answer.output.substr(sanitizer, 200) : "the child died");
            // The seeds after the dead one never ran, so the next batch takes them up. If 41 to 80
            // dies at 57, the next one is 58 to 97; batches need not begin at fixed numbers.
            next = answer.lastStarted + 1;
        }
        seed = next;
    }
    // At this point seed is the first one not yet run, so the last one reached is one less. With a
    // budget of 0 that is the seed before the first.
    std::printf("%d sequences clean, %d failing, seeds up to %u, in %lld s\n", clean, failing, seed - 1,
                static_cast<long long>(clock.elapsed() / 1000));
    // The one place where failing sequences fail the test. Their details have been printed above,
    // so a bare count is enough here.
    EXPECT_EQ(failing, 0);
}
