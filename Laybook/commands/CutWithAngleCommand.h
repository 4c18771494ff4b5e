#pragma once

// Cuts a placed piece in two along a horizontal, vertical or oblique line, each part
// reaching an allowance past the line. The part above the line (once the line is
// turned horizontal) takes the piece's place in its group; the part below becomes a
// new group of the same layer. Outline, internal points, links and texts are shared
// out between the parts, and each part gets fresh cut information.
//
// Ownership: the command owns the copy that holds the first part or the whole piece
// (never in a layer) and, while the cut is undone, the group of the second part, which
// no selection names then.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

template <class T>
class t_NIntListe_Indicee;

namespace KivSystem {

class CDbTextObjectIter;
class Point2D;

class CCutWithAngleCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // Undo text "Cut with Angle".
    CCutWithAngleCommand(boost::shared_ptr<Document> document, CDbTissusObject* fabric, short layer);
    ~CCutWithAngleCommand() override;

    // direction: 0 to 7 in steps of 45 degrees (4 to 7 repeat 0 to 3), any other value
    // v turns by v x 45; extraAngle is added (degrees, counter-clockwise). point lies on
    // an oblique line; cutPosition is the y of a horizontal line and the x of a
    // vertical one. A line that misses the piece, or a part that cannot be built,
    // answers false and leaves everything as it was.
    bool CutWithAngle(CDbGrPolysObject* group, Point2D const& point, double allowance, double cutPosition,
                      double extraAngle, short direction);

    void redo() override;
    void undo() override;
    boost::shared_ptr<Document> document() const override { return Doc.lock(); }

    boost::weak_ptr<Document> Doc;
    QList<CDbGrPolysObject*> Nouveaux_Groupes;
    QList<CDbGrPolysObject*> Groupes_Morts;

signals:
    void changed();
};

// Copies of the iterated texts into two new lists: anchors above y into the upper one,
// below into the lower one, those on y (within 0.00001) into both. AssertionError for a
// null argument.
bool Split_L_Textes_y(CDbTextObjectIter* textIterator, t_NIntListe_Indicee<void*>** upper,
                      t_NIntListe_Indicee<void*>** lower, double y);

} // namespace KivSystem
