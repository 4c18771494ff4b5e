#include "Laybook/commands/RotateCommand.h"

#include "KivCore/core/Exceptions.h"

namespace KivSystem {

CRotateCommand::CRotateCommand(boost::shared_ptr<Document> document) : CSnapshotCommand(document)
{
    setText(tr("Rotate"));
}

void CRotateCommand::redo()
{
    runGuarded([this] {
        if (!Groupes_Modifies.isEmpty() && Groupes_Modifies.first() != nullptr)
            treatGrPolysLinkBlock(qobject_cast<CDbGrPolysObject*>(Groupes_Modifies.first()));
    });
    CMarkerUndoRedoCommand::redo();
}

void CRotateCommand::undo()
{
    runGuarded([this] {
        if (!Clones.isEmpty() && Clones.first() != nullptr)
            treatGrPolysLinkBlock(qobject_cast<CDbGrPolysObject*>(Clones.first()));
    });
    CMarkerUndoRedoCommand::undo();
}

bool CRotateCommand::rotate(CDbGrPolysObject*, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

bool CRotateCommand::treatRotate(CDbGrPolysObject*, bool, bool)
{
    KIV_NOT_BUILT_YET();
}

bool CRotateCommand::treatRotateTable(bool)
{
    KIV_NOT_BUILT_YET();
}

} // namespace KivSystem
