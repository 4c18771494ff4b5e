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

    // Lays one piece of the size of display entry displayIndex (1-based) on the layer
    // of the current fabric, drops it near the end of the placement, selects it and
    // pushes one "Add" step. pieceIndex is the piece's 1-based place in the fabric's
    // chain; sideFlag false lays the mirrored side. A paired piece on a folded fabric
    // is laid as a pair unless Alt is held. *error is 0 on success, else the first
    // failing step's code; a failure before the group is in the layer gives the
    // quantities back and frees what was built, a later one leaves the group placed.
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
