#pragma once

// The undoable record of objects already taken off a fabric layer. The caller lifts
// the objects before pushing; the first redo only records them. While the step is
// applied the objects are out of the document and the command owns them: destroyed
// applied, it deletes them; destroyed undone, they are the document's again.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CRemovePiecesCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // Undo text "Remove".
    CRemovePiecesCommand(boost::shared_ptr<Document> document, QList<CDbMarkerObject*> const& removed,
                         CDbTissusObject* fabric, short layer);
    // Deletes the objects still held out of the document.
    ~CRemovePiecesCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    // (nothing, the removed objects): they are already out at the first redo.
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override;
    void redo() override;
    void undo() override;

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Retires;
    // The removed objects while the step is applied.
    QVector<CDbMarkerObject*> Possedes;

signals:
    void changed();
};

} // namespace KivSystem
