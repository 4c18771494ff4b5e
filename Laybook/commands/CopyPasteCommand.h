#pragma once

// The clipboard of the marker: what is selected on the current fabric layer (groups,
// guide lines, texts) goes to the process-wide private scrap and comes back from it. The marker document
// forwards its copy, cut and paste to the static operations; no object of the class is
// ever made (it answers no document), it only carries the translation context of the
// "Cut" and "Paste" undo texts.
//
// A paste that inserts anything clears the document's undo history first: the
// quantities, styles and pieces it brings are not undoable, and commands older than
// it could name groups that pairing or unfolding frees.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace KivSystem {

class Document;

class CopyPasteCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // No parent and no undo text.
    explicit CopyPasteCommand(boost::shared_ptr<Document> document);
    ~CopyPasteCommand() override;

    void undo() override { CMarkerUndoRedoCommand::undo(); }
    void redo() override { CMarkerUndoRedoCommand::redo(); }

    // The selection of the drawing's active layer goes into the scrap; under a pattern
    // refresh the refreshed piece goes to the system clipboard instead. Only in
    // mono-layer mode. FatalError "Unexpected error: Cannot Edit" when the layer test
    // fails.
    static void Copy(boost::shared_ptr<Document> document);
    // Copies, then takes the selection off the layer and pushes "Cut". A selection
    // holding a linked block's master whose slave piece would leave with it is cut for
    // good: the undo stack is emptied first and no step is pushed. Emits the
    // document's modified signal itself, also when nothing was cut; FatalError
    // "Unexpected error: Cannot Edit" (and no signal) on a failed step.
    static void Cut(boost::shared_ptr<Document> document);
    // The copies land beyond the end of the given layer (counted from 1) of the current fabric;
    // section becomes the active work section. error: 0 or the failed step's code.
    static void Paste(boost::shared_ptr<Document> document, short section, short layer, short* error);
    // The scrap came from another fabric or another drawing: its styles and pieces are
    // brought into the current fabric first. wholeStyles brings every piece of each
    // copied style, otherwise only the copied pieces.
    static void Paste_Dans_Tissus_Different(boost::shared_ptr<Document> document, short section, short layer,
                                            bool wholeStyles, short* error);

protected:
    boost::weak_ptr<Document> Doc;
};

} // namespace KivSystem
