#pragma once

// The table click hands the group it placed to the document's add record. Ajoutes is
// never filled, so pushing one of these on its own just reports the marker modified
// on undo and redo.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbPieceObject;

class CAddPieceCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    explicit CAddPieceCommand(boost::shared_ptr<Document> document);

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override;

    // A failure before the group is inserted returns the unit to the piece table. A
    // chart piece whose halves cannot be laid does the same (3007) after pulling its
    // group out of the layer again. Once laid, the group belongs to the layer even if
    // a later stage fails.
    static void ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece, short pieceIndex,
                          short displayIndex, bool sideFlag, short* error);

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;

signals:
    void changed();
};

} // namespace KivSystem
