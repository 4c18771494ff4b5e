#pragma once

// One click in the cut view: the clicked group takes the rank that follows the rank
// of the group heading the layer's current list, and the group that held that rank
// takes the clicked group's former one. Redo and undo exchange the ranks of each
// document group and its clone; moving the clicked group to the front of the cutting
// list stays done (the next click counts from it).

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbMarkerDrawing;

class CSequenceCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CSequenceCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer);
    // Deletes the clones of the after list.
    ~CSequenceCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // Fills the command's lists for the clicked group; false when the group is null or
    // a step failed. A command pushed without a successful call changes nothing.
    bool changeSequence(CDbGrPolysObject* group);

    // Moves the group, selected, to the front of the layer's cutting list and starts
    // the current list at it. The drawing is not used.
    static void Selectionner_Le_GrPolys_Du_Cut_View(CDbMarkerDrawing* drawing, CDbTissusObject* fabric, short layer,
                                                   CDbGrPolysObject* group, short* error);

    boost::weak_ptr<Document> Doc;
    // Kept empty; the command's state is the base's two lists.
    QList<CDbMarkerObject*> Avant_Supplementaire;
    QList<CDbMarkerObject*> Apres_Supplementaire;

signals:
    void changed();
};

} // namespace KivSystem
