#pragma once

// A click in the piece table hands its new group to the document's own add step,
// which owns it from then on. That is why Ajoutes stays empty: this command, pushed
// by itself, has nothing to redo and only flags the document as changed.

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

    // A piece that is not the current fabric's piece at pieceIndex is refused before
    // anything changes (3002 or 3007). The count left to place drops before the group
    // is built; until the group is on the layer every failure raises it again, so the
    // table never shows a piece as placed that is nowhere. A chart piece the drop
    // cannot lay comes back off the layer and the click fails (3007). Past that point
    // the layer keeps the group, whatever fails later.
    static void ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece, short pieceIndex,
                          short displayIndex, bool sideFlag, short* error);

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;

signals:
    void changed();
};

} // namespace KivSystem
