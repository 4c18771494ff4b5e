#include "Laybook/commands/RemovePiecesCommand.h"

#include "KivCore/core/Exceptions.h"

#include <QList>

namespace KivSystem {

CRemovePiecesCommand::CRemovePiecesCommand(boost::shared_ptr<Document> document, QList<CDbMarkerObject*> const& removed,
                                           CDbTissusObject* fabric, short layer)
    : Doc(document), Retires(removed)
{
    Tissu = fabric;
    Layer = layer;
}

CRemovePiecesCommand::~CRemovePiecesCommand() = default;

std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> CRemovePiecesCommand::applyChange()
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
