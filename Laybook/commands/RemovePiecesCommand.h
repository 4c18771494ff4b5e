#pragma once

// Removal through the undo stack. The caller has lifted the objects off the layer
// before the push, so the first redo only has to remember them; later redos lift them
// again through the base. Objects out of the document must be freed by whoever holds
// them: while the step stands that is this command, once undone it is the layer.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <QVector>

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CRemovePiecesCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // Titled "Remove" on the stack; the document may give it a title of its own.
    CRemovePiecesCommand(boost::shared_ptr<Document> document, QList<CDbMarkerObject*> const& removed,
                         CDbTissusObject* fabric, short layer);
    // A step dropped while it stands holds the only pointers to its objects.
    ~CRemovePiecesCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    // Nothing added and the lifted objects taken away, so that undo knows what to put
    // back without the first redo lifting anything twice.
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override;
    void redo() override;
    void undo() override;

    boost::weak_ptr<Document> Doc;
    QList<CDbMarkerObject*> Retires;
    // Filled exactly while the step stands: the objects this command must free.
    QVector<CDbMarkerObject*> Possedes;

signals:
    void changed();
};

} // namespace KivSystem
