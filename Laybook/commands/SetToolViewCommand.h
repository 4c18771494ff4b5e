#pragma once

// Entering and leaving the tool view, where the cutting order of the pieces is edited.
// As with the link view, the drawing decides which way the view switches, and undo and
// redo only signal the modification.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CSetToolViewCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CSetToolViewCommand(boost::shared_ptr<Document> document, bool state);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }

    // Leaving asks whether the edits are applied, which empties the marker's undo stack
    // first; false only on Cancel. Entering
    // drops any cut-down selection on the current fabric, since the view shows pieces,
    // not placements. The argument only travels to changed().
    bool setToolView(bool state);

    boost::weak_ptr<Document> Doc;
    // Kept as the host asked; nothing here reads it again.
    bool Etat = false;

signals:
    void changed(bool state);
};

} // namespace KivSystem
