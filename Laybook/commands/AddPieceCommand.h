#pragma once

// Adding pieces through the undo stack. ClicTable lays one size picked in the piece
// table on the current layer and records it as an "Add" step of the document (not as a
// CAddPieceCommand). The class itself only replays a list of added objects that
// nothing fills: pushing one just marks the document modified on undo and redo. It
// owns nothing; objects it would add live in the layer.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbPieceObject;

class CAddPieceCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // Titled "Add".
    explicit CAddPieceCommand(boost::shared_ptr<Document> document);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override;

    // The click in the piece table: a piece of the size shown at displayIndex (from 1)
    // goes onto the current fabric's layer close to where the lay ends, selected, as
    // one "Add" step the user can undo. pieceIndex counts from 1 along the fabric's
    // pieces; sideFlag false asks for the mirrored hand. On a folded fabric a paired
    // piece comes as a pair, which Alt overrides. *error stays 0 or takes the code of
    // the step that failed; until the group is in the layer a failure undoes the quantity
    // change and frees what was built, afterwards the group simply stays.
    // With negative quantities forbidden, a size with nothing left is no error and
    // changes nothing.
    static void ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece, short pieceIndex,
                          short displayIndex, bool sideFlag, short* error);

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;

signals:
    void changed();
};

} // namespace KivSystem
