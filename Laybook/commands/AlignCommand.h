#pragma once

// Aligns each selected placed group of the current layer on the nearest guide line:
// across the lay on a vertical line (by left edges, centres or right edges), along it
// on a horizontal line (by top edges, centres or bottom edges), keeping the fabric's
// gaps and edges. Align() aligns copies of the selected groups and lists the groups
// (before) and their copies (after); the host pushes the command when it answered
// true, and the first redo trades each group's contents with its copy, which shows
// the alignment. The copies never sit in a layer: the command frees them.

#include "Laybook/commands/MarkerUndoRedoCommand.h"

#include <boost/weak_ptr.hpp>

class Rect_Reel;

namespace KivSystem {

class CDbMarkPointObject;

class CAlignCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    enum e_Hor_Dir { e_Hor_Aucun = 0, e_Hor_Gauche = 1, e_Hor_Centre = 2, e_Hor_Droite = 3 };
    enum e_Ver_Dir { e_Ver_Aucun = 0, e_Ver_Haut = 1, e_Ver_Centre = 2, e_Ver_Bas = 3 };

    CAlignCommand(boost::shared_ptr<Document> document, e_Hor_Dir horizontal, e_Ver_Dir vertical);
    ~CAlignCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }

    // False without a message when the document is not in single-layer mode or the
    // first selected group is missing or in the stand-by area. FatalError "Unexpected
    // error: Cannot align the objects" on any error of the operations it calls; the
    // copies made by then stay listed (and freed with the command).
    bool Align();

signals:
    void changed();

private:
    boost::weak_ptr<Document> Doc;
    e_Hor_Dir Horizontal;
    e_Ver_Dir Vertical;
};

// The move that aligns the group: x on the nearest vertical guide line within the
// area's x range (left edge excluded), y on the nearest horizontal line of the layer's
// width (0 excluded); ties keep the line met first. A group with a piece on the fold
// moves along x only. (0, 0) when nothing moves.
CDbMarkPointObject Aligne_Groupe(CDbTissusObject* fabric, short layer, Rect_Reel const& area,
                                 CDbGrPolysObject* group, short horizontal, short vertical);

} // namespace KivSystem
