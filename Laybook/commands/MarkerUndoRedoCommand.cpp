#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include "KivCore/core/Exceptions.h"
#include "Laybook/marker/settings/LinkedBlockObject.h"

#include <QList>

namespace KivSystem {

CMarkerUndoRedoCommand::CMarkerUndoRedoCommand(QUndoCommand* parent) : QObject(nullptr), QUndoCommand(parent)
{
}

CMarkerUndoRedoCommand::~CMarkerUndoRedoCommand()
{
    Avant.clear();
    delete Linked_Block_Sauve;
    Linked_Block_Sauve = nullptr;
}

std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> CMarkerUndoRedoCommand::applyChange()
{
    return {};
}

void CMarkerUndoRedoCommand::undo()
{
    KIV_NOT_BUILT_YET();
}

void CMarkerUndoRedoCommand::redo()
{
    KIV_NOT_BUILT_YET();
}

void CMarkerUndoRedoCommand::swapLinkBlockInfo(CDbLinkedBlockObject*, CDbLinkedBlockObject*)
{
    KIV_NOT_BUILT_YET();
}

void CMarkerUndoRedoCommand::treatGrPolysLinkBlock(CDbGrPolysObject*)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
