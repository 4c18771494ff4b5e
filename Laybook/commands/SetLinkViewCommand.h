#pragma once

// Entering and leaving the link view, where pieces are matched to each other for
// striped and checked fabric. The host constructs the command, calls setLinkView and
// pushes it. Which way the view switches is the drawing's business alone: the marker
// leaves the view when it has a link document and enters it otherwise. The step records
// nothing, so undo and redo switch nothing back; they only signal the modification.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbMarkerDrawing;

class CSetLinkViewCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CSetLinkViewCommand(boost::shared_ptr<Document> document, bool state);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }

    // Leaving asks whether the links edited in the view go into the fabrics' styles;
    // taking them over empties the marker's undo stack first.
    // False on Cancel (the selection has been purged, nothing else changed) and when
    // the link document could not be made (after the low-memory warning). FatalError
    // "Unexpected error while checking missing match." when the document's layers or
    // current fabric are missing on the way in, or the take-over fails; the link
    // document then stays. The argument only travels to changed().
    bool setLinkView(bool state);

    boost::weak_ptr<Document> Doc;
    // Kept as the host asked; nothing here reads it again.
    bool Etat = false;

signals:
    void changed(bool state);
};

// The question both views ask when they are left, its texts translated in the
// command's context given: 0 Update, 1 Don't Update, 2 Cancel, -1 when the user has
// turned such questions off.
int Question_Mise_A_Jour_Liens(char const* context);

// After a view's edits were taken over and placed copies rebuilt from their pieces.
void Verifier_Chevauchements_Pieces_Reconstruites(CDbMarkerDrawing* drawing);

} // namespace KivSystem
