#pragma once

// Compaction of the current layer's placement (or of its selection; the compaction
// routines decide) as one undo step: every placed group is recorded before the
// change, so undo restores the whole placement. The groups stay in the document;
// their clones, out of it, are the command's. The actions throw FatalError
// "Unexpected error during Expand/Compact." to their caller on any error, once every
// group recorded has its contents back and nothing is listed. A compaction that would
// end with two pieces crossing that did not cross before it is refused the same way,
// with a warning instead: the actions answer false.

#include "Laybook/commands/SnapshotCommand.h"

namespace KivSystem {

class CCollapseCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    enum e_Collapse_Direction { e_Collapse_X = 0, e_Collapse_Y = 1 };

    // Undo text "Collapse".
    explicit CCollapseCommand(boost::shared_ptr<Document> document);

    void redo() override { CMarkerUndoRedoCommand::redo(); }
    void undo() override { CMarkerUndoRedoCommand::undo(); }

    // False outside mono-layer mode or for another direction (the fabric and layer
    // are set all the same).
    bool Collapse(e_Collapse_Direction direction);
    // Accordion along X, and along Y. False in the cut view, the link view or a
    // pattern refresh, on an empty layer or with a selection off the plan.
    bool CollapseX();
    bool CollapseY();

signals:
    void changed();

private:
    bool Collapse_Selon(short method);
};

class CExpandCollapseCommand : public CSnapshotCommand
{
    Q_OBJECT

public:
    // Undo text "Expand".
    explicit CExpandCollapseCommand(boost::shared_ptr<Document> document);

    void redo() override { CMarkerUndoRedoCommand::redo(); }
    void undo() override { CMarkerUndoRedoCommand::undo(); }

    // The best compaction method; false as CollapseX, and outside mono-layer mode.
    bool ExpandCollapse();

signals:
    void changed();
};

} // namespace KivSystem
