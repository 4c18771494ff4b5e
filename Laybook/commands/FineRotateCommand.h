#pragma once

// A fine rotation of one placed group by the settings' small step, recorded as one
// undo step (the group stays in the document, its clone holds the state before the
// turn), and the same turn of the piece chart's current piece during a refresh.
// The four free functions are the steps of the tool-box click.

#include "Laybook/commands/SnapshotCommand.h"

namespace KivSystem {

class CDbMarkerDrawing;
class CDbTissusObject;

class CFineRotateCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    // Undo text "Fine Rotate".
    explicit CFineRotateCommand(boost::shared_ptr<Document> document);

    // Without a chart turn: the base's. After one: the opposite chart turn on undo,
    // the same one again on every later redo.
    void redo() override;
    void undo() override;

    // Records the group's clone, then turns it unless recordOnly. False with the
    // switch off or no group, and on a refusal or error, which give the group its
    // contents back: nothing recorded, nothing changed, the creator does not push.
    bool fineRotate(CDbGrPolysObject* group, bool forward, bool force, bool recordOnly);
    // Turns the chart's current piece during a pattern refresh; true when there was
    // nothing to turn yet. False without a refresh record, nothing changed.
    bool fineRotateTable(bool forward, bool unused);

signals:
    void changed();

private:
    // The chart operation run by fineRotateTable, 0 for none.
    short Operation_Charte = 0;
    bool Charte_Premier_Redo = true;
};

// AssertionError for a null drawing, fabric or group.
void Rotation_Fine_Par_Clic_Toolbox(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                    CDbGrPolysObject* group, bool forward, bool force, short* error);
// The group's section becomes the active one; a forbidden turn warns and gives 3015.
// AssertionError also for a null section.
void Preparer_Rotation_Fine(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                            CDbGrPolysObject* group, bool force, short* section, short* error);
// One step; nothing above 21 steps.
void Determiner_Si_Fait_Rotation_1_Step(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                        CDbGrPolysObject* group, bool forward, bool force, long steps,
                                        short* error);
// Mode 1 slides the group out of overlaps within the visible part of the plan, alone:
// no other group of the layer stays selected, and the group, selected, heads its
// layer (the slide of a group of several parts moves the selected groups as one).
void Terminer_Rotation_Fine(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                            CDbGrPolysObject* group, short mode, short* error);

} // namespace KivSystem
