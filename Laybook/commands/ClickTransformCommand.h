#pragma once

// Two moves of the selected groups of a layer, recorded as one undo step each:
// - CClickTransformCommand: the arrow buttons' nudge by one step, which then settles
//   overlaps as the layer is set to; the first redo makes the move.
// - ClicTransXCommand: along X by a distance, kept between x 0 and 5000; the move is
//   made by clicTransX before the push.
// In both, the groups stay in the document and their clones, out of it, hold the
// other state; each command frees its clones.

#include "Laybook/commands/SnapshotCommand.h"

namespace KivSystem {

class CClickTransformCommand : public CSnapshotCommand
{
public:
    // direction: 1 left, 2 right, 3 down, 4 up. No undo text.
    CClickTransformCommand(boost::shared_ptr<Document> document, short direction, bool translationOption,
                           CDbTissusObject* fabric, short layer);

    // The first redo moves the selection and records it; later ones replay the record.
    void redo() override;
    void undo() override { CMarkerUndoRedoCommand::undo(); }

    short Direction = 0;
    bool Option_Translation = false;

private:
    // True when the move was made and the groups listed.
    bool Deplacer_Selection();

    bool Premier_Redo_Fait = false;
};

class ClicTransXCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    // Undo text "Modification".
    explicit ClicTransXCommand(boost::shared_ptr<Document> document);

    void redo() override { CMarkerUndoRedoCommand::redo(); }
    void undo() override { CMarkerUndoRedoCommand::undo(); }
    // The lists are filled before the push; the base must not ask for them again.
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override { return {}; }

    // Moves the selected groups of the document's layer by distance along X, each
    // polygon kept between x 0 and 5000; the first redo shows the move. False when
    // there is no layer or selection, or a step failed.
    bool clicTransX(double distance);

signals:
    void changed();
};

} // namespace KivSystem
