#pragma once

// ClicTable records its work with the document's own add step, so an instance of
// this class never holds objects: its undo and redo only mark the document changed.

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

    // Until the new group is in the layer a failure gives the count back, and so does
    // a chart piece the drop cannot lay (code 3007), whose group leaves the layer again;
    // after that the layer owns the group and it stays.
    static void ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece, short pieceIndex,
                          short displayIndex, bool sideFlag, short* error);

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;

signals:
    void changed();
};

} // namespace KivSystem
