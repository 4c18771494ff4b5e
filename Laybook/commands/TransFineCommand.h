#pragma once

// Moves the first selected group of the current layer by one fine step, or to the
// limit, along the fabric's last slide direction, as one undo step. The host
// constructs it, calls TransFine() and pushes it when that answered true.

#include "Laybook/commands/SnapshotCommand.h"

namespace KivSystem {

class CTransFineCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    explicit CTransFineCommand(boost::shared_ptr<Document> document);

    void undo() override { CMarkerUndoRedoCommand::undo(); }
    void redo() override { CMarkerUndoRedoCommand::redo(); }

    // towardsOverlap: into the neighbour (false: away from it); toLimit: to the
    // largest overlap or spacing. False, recording nothing, without a current layer, a
    // selected group or a slide direction. A move the limits refuse beeps and is
    // still recorded.
    bool TransFine(bool towardsOverlap, bool toLimit);

signals:
    void changed();
};

} // namespace KivSystem
