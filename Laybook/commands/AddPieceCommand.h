#pragma once

// The table click pushes its group through Document::pushAddCmdUndo, so that one
// step on the stack owns it. Ajoutes therefore stays empty here: an instance pushed
// on its own replays nothing and only marks the document modified.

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

    // The unit is taken from the table before the group exists, so every failure up
    // to the group's insertion gives it back, or the table would count a piece that
    // lies nowhere. A chart piece the drop cannot lay (3007) is lifted out first.
    // Once inserted, the group is the layer's whatever fails afterwards.
    static void ClicTable(boost::shared_ptr<Document> document, short layer, CDbPieceObject* piece, short pieceIndex,
                          short displayIndex, bool sideFlag, short* error);

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Ajoutes;

signals:
    void changed();
};

} // namespace KivSystem
