#pragma once

// A piece taken from the table of pieces still to place. ClicTable is the working
// entry: its undo step is the document's generic "Add", so this class carries no
// objects of its own and its steps only tell the document it changed. Whatever it
// could list stays owned by the layer.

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

    // Indexes are 1-based, as the table shows them; sideFlag false wants the mirrored
    // hand. A failure leaves *error set and the counts as they were, unless the group
    // had already reached the layer, where it then stays. Asking for a size that is
    // used up, while negative counts are refused, quietly does nothing.
    static void ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece, short pieceIndex,
                          short displayIndex, bool sideFlag, short* error);

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;

signals:
    void changed();
};

} // namespace KivSystem
