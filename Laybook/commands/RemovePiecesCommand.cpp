#include "Laybook/commands/RemovePiecesCommand.h"

#include "Laybook/editing/MarkerSelection.h"

#include "Laybook/marker/objects/MarkerObject.h"

#include <QCoreApplication>
#include <QList>

namespace KivSystem {

CRemovePiecesCommand::CRemovePiecesCommand(boost::shared_ptr<Document> document, QList<CDbMarkerObject*> const& removed,
                                           CDbTissusObject* fabric, short layer)
    : Doc(document), Retires(removed)
{
    Tissu = fabric;
    Layer = layer;
    setText(QCoreApplication::translate("QCoreApplication", "Remove"));
}

CRemovePiecesCommand::~CRemovePiecesCommand()
{
    // Clear them from every selection first, so nothing points at them once deleted.
    try {
        Oublier_Objets_Des_Selections(QList<CDbMarkerObject*>(Possedes.begin(), Possedes.end()));
    } catch (...) {
    }
    qDeleteAll(Possedes);
    Possedes.clear();
    Retires.clear();
}

std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> CRemovePiecesCommand::applyChange()
{
    return {QList<CDbMarkerObject*>(), Retires};
}

void CRemovePiecesCommand::redo()
{
    // Take ownership before the objects come off the layer: should the base throw
    // half-way, the ones already off are still deleted with the command.
    runGuarded([this] {
        Possedes.resize(Retires.size());
        for (int i = 0; i < Retires.size(); ++i)
            Possedes[i] = Retires.at(i);
    });
    CMarkerUndoRedoCommand::redo();
}

void CRemovePiecesCommand::undo()
{
    CMarkerUndoRedoCommand::undo();
    Possedes.clear();
}

} // namespace KivSystem
