#pragma once

// The undoable record of objects already taken off a fabric layer.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CRemovePiecesCommand : public CMarkerUndoRedoCommand
{
public:
    CRemovePiecesCommand(boost::shared_ptr<Document> document, QList<CDbMarkerObject*> const& removed,
                         CDbTissusObject* fabric, short layer);
    ~CRemovePiecesCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override;

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Retires;
};

} // namespace KivSystem
