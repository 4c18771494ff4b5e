#pragma once

// What a click in the piece table lays is recorded by the document's addition step,
// not here: Ajoutes stays empty, and an instance pushed by itself only flags the
// marker as changed when it is undone or redone.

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

    // Until the new group sits in the layer, any failure hands its unit back to the
    // table, so the counts never drift. That includes a chart piece the drop cannot
    // lay (3007), whose group is taken out again first. After that the layer keeps it.
    static void ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece, short pieceIndex,
                          short displayIndex, bool sideFlag, short* error);

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;

signals:
    void changed();
};

} // namespace KivSystem
