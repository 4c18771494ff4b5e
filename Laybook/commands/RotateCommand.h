#pragma once

// Records a quarter turn of placed groups: the turned groups stay in the document,
// their clones hold the state before the turn. When the turned piece belongs to a
// linked block, the saved linked block holds the record's other state and every
// undo and redo trades it with the group's own.

#include "Laybook/commands/SnapshotCommand.h"

#include <memory>

namespace KivSystem {

class CDbLinkedBlockObject;
class CDbMarkerDrawing;
class CDbTissusObject;

class CRotateCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    // Undo text "Rotate".
    explicit CRotateCommand(boost::shared_ptr<Document> document);

    // The first turned group's linked block, then the base. After a chart turn, every
    // redo but the first turns the chart's piece again.
    void redo() override;
    // The first clone's linked block, then the base. After a chart turn, the piece
    // turns on by three more quarters, which brings it back.
    void undo() override;

    // Turns one group and slides it; true when it was turned. A refusal warns (a
    // detached group silently) and records nothing; once allowed, the group and its
    // clone are recorded before the turn, and a failing turn or slide gives the group
    // its contents back, lists nothing and answers false.
    bool rotate(CDbGrPolysObject* group, bool force, bool reverse);
    // rotate() with the linked-block bookkeeping around it: the saved record holds
    // the turned state and the live one its state from before, which the push's
    // first redo trades back. A refused turn leaves the block and the saved record
    // as they were.
    bool treatRotate(CDbGrPolysObject* group, bool force, bool reverse);
    // Turns the current piece of the piece table by a quarter during a pattern
    // refresh; true when no piece is current (nothing done). False without a
    // refresh record or when the chart refuses.
    bool treatRotateTable(bool unused);

signals:
    void changed();

private:
    // treatRotateTable turned the chart's piece: undo and redo replay it.
    bool Charte_Tournee = false;
    bool Charte_Premier_Redo = true;
};

// The record of a group's linked block from before a turn or a mirror, which the
// change makes follow the group. Unless kept, the block takes it back when this ends,
// as the group takes back its contents; kept, it becomes the command's saved record
// (replacing and freeing the one a former change of the same command left) and the
// block and the saved record trade, for the push's first redo to trade them again.
class Bloc_Lie_Avant
{
public:
    // Nothing to keep for a group outside any linked block.
    Bloc_Lie_Avant(CDbMarkerDrawing* drawing, CDbGrPolysObject* group);
    ~Bloc_Lie_Avant();
    Bloc_Lie_Avant(Bloc_Lie_Avant const&) = delete;
    Bloc_Lie_Avant& operator=(Bloc_Lie_Avant const&) = delete;

    void Garder(CMarkerUndoRedoCommand& command);

private:
    CDbLinkedBlockObject* Bloc = nullptr;
    std::unique_ptr<CDbLinkedBlockObject> Avant;
};

// What a turn and a mirror of one group do first: the command takes the current
// fabric and layer, the group's work section becomes the active one and the groups
// after it leave the selection. The drawing, or null (null group, no document, no
// current layer, or an error of a step); section receives the group's work section.
CDbMarkerDrawing* Preparer_Transformation_Groupe(CMarkerUndoRedoCommand& command, CDbGrPolysObject* group,
                                                 short* section);
// After a turn or a mirror, a group of the plan slides into the nearest free place the
// user sees; a detached group, one of the stand-by area and a drawing that asks for no
// slide stay put. False on a slide error.
bool Glisser_Groupe_Transforme(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                               CDbGrPolysObject* group, short section);
// The chart operation on the current piece of the open pattern refresh, repeated;
// false at the first error.
bool Operer_Charte_Courante(CDbMarkerDrawing* drawing, short operation, int times = 1);
// 1 no current piece, 0 the chart operation ran, -1 no refresh record or an error.
int Operer_Charte_Table(CMarkerUndoRedoCommand const& command, short operation);

} // namespace KivSystem
