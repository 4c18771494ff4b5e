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
    // Selections may still point at these objects; make them forget before freeing.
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
    // Claim the objects before the base redo lifts them out: if it throws half-way,
    // they are still ours to free rather than nobody's.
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
