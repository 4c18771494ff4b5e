#pragma once

// Moves the selected groups of the current layer into the stand-by area beside the
// fabric, or back onto the fabric, as one undo step. The host constructs it, calls
// Standby() and pushes it when that answered true; its fabric and layer are those of
// the current layer once Standby() ran.

#include "Laybook/commands/SnapshotCommand.h"

namespace KivSystem {

class CStandbyCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    explicit CStandbyCommand(boost::shared_ptr<Document> document);

    void undo() override { CMarkerUndoRedoCommand::undo(); }
    void redo() override { CMarkerUndoRedoCommand::redo(); }

    // False, without a move, with no current layer or selection or on an error code
    // (the groups moved so far go back).
    bool Standby();

signals:
    void changed();
};

} // namespace KivSystem
