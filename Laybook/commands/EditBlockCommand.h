#pragma once

// Keeps or reverts a hand-edited blocking or fusion contour of a group, and on undo
// gives the marker back the manual-fuse state it had when the edit was checked.
//
// The host puts the group being edited at the head of Groupes_Edites and an untouched
// copy of it at the head of Copies_Sauvees, then calls EditBlockRemove(). False means
// the edit stands, the group and its layer measured for the drawn contour: the host
// pushes the command, whose first redo records the group (after) and the copy
// (before). True means there was nothing to check or the edit was reverted: the host
// discards the command. The class pushes nothing and deletes nothing of its lists:
// the copy stays the host's.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class EditBlockCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    EditBlockCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer);

    void undo() override;
    void redo() override;
    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    std::pair<QList<CDbMarkerObject*>, QList<CDbMarkerObject*>> applyChange() override
    {
        return {Groupes_Edites, Copies_Sauvees};
    }

    bool EditBlockRemove();

    QList<CDbMarkerObject*> Groupes_Edites;
    QList<CDbMarkerObject*> Copies_Sauvees;
    short Etat_Manuel_Fuse_Sauve = 0;

signals:
    void changed();

private:
    void Revalider_Groupe();

    boost::weak_ptr<Document> Doc;
};

} // namespace KivSystem
