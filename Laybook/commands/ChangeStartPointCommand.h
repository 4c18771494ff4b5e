#pragma once

// Moving the cutting start of a placed group. The new start is set on a clone; redo
// and undo exchange the start, its user flag and the symmetrical-end marks of the
// contour the start lies on between each document group and its clone, so undo gives
// back the marks a moved start cancelled or turned round. A fusion polygon also
// moves the start of the group holding its fusing contour, through the same exchange.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbVecteursObjectTable;

class CChangeStartPointCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CChangeStartPointCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer);
    // Deletes every clone it made.
    ~CChangeStartPointCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // Prepares the start s (1-based) of the group's first polygon on the clones. False
    // for a null group, a start the cut information refuses (the user has been told)
    // or a failed search for the fusing group; a command pushed after false changes
    // nothing.
    bool changeStartPoint(CDbGrPolysObject* group, short s);

    boost::weak_ptr<Document> Doc;
    // Owned clones, and the document groups they were taken from.
    QList<CDbGrPolysObject*> Fusing_Clones;
    QList<CDbGrPolysObject*> Fusing_Groupes;

signals:
    void changed();

private:
    void Echanger();
};

// A symmetrical portion follows a start moved onto one of its ends by turning round,
// and is cancelled by a start anywhere else.
void Ajuster_Portion_Symetrique_Selon_Depart_Coupe(CDbVecteursObjectTable*& contour, short const& start);

} // namespace KivSystem
