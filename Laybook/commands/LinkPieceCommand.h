#pragma once

// What the user does in the link view, made undoable. These edit the link document,
// which the base knows nothing about, so each step keeps what it needs to reverse
// itself and the base only reports the change. Numbers are 1-based like the view's.
//
// Undo of an addition removes exactly the link that redo created (a refused click
// created none); undo of a deletion rebuilds the full record, which then sits last.

#include "Laybook/commands/MarkerUndoRedoCommand.h"
#include "Laybook/editing/LiensPieces.h"
#include "Laybook/marker/contours/MarkPointObject.h"

#include <boost/weak_ptr.hpp>

namespace KivSystem {

class CDbMarkerDrawing;
class CDbPolygone;
class CDbPolygoneTable;

class CLinkPieceCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    // Adding: (a, b, c) is the second end as piece, point and contour flag.
    // Deleting: a alone, the link's number.
    CLinkPieceCommand(boost::shared_ptr<Document> document, short a, short b, bool c, bool add);
    ~CLinkPieceCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    bool setLinkPiece() { return true; }
    // Second click of a link: without a first click nothing happens; ends that cannot
    // be joined only beep.
    void Ajout_Lien_Match_Link(CDbMarkerDrawing* drawing, short piece, short point, bool contour, short* err);
    // Keeps everything undo needs to bring the link back.
    void Elimine_Lien_Match_Link(CDbMarkerDrawing* drawing, short link, short* err);

    boost::weak_ptr<Document> Doc;
    bool Ajout = true;
    short No_Lien = 0;
    short Piece_2 = 0;
    short Point_2 = 0;
    bool Contour_2 = false;
    bool Premiere_Fois = true;
    short Piece_1 = 0;
    short Point_1 = 0;
    bool Contour_1 = false;
    // Undo must not remove a link this step never made.
    bool Lien_Ajoute = false;
    // Saved from a deleted link so that undo restores it whole.
    std::int32_t Sorte = 11;
    bool Flag_Sorte = false;
    QPointF Offset;
    bool Record_Garde = false;

signals:
    void changed();

private:
    void Terminer(CDbMarkerDrawing* drawing);
};

class CAddMatchPointCommand : public CMarkerUndoRedoCommand
{
    Q_OBJECT

public:
    CAddMatchPointCommand(boost::shared_ptr<Document> document, CDbMarkPointObject const& point, bool add);
    ~CAddMatchPointCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    // Hit test of a click against the view's polygons; a miss answers a null polygon
    // and zeros.
    static void Le_Point_Clic_Link_View(CDbMarkerDrawing* drawing, CDbPolygoneTable* list, CDbMarkPointObject point,
                                        short* err, CDbPolygone** polygon, short* piece, bool* contour,
                                        short* pointNumber);
    // The first link ending on that point, or 0.
    static void Retourne_Index_Lien_Si_Poly_A_Lien(CDbMarkerDrawing* drawing, short piece, short point, bool contour,
                                                   short* link);
    // 8002 for a point the polygon does not have (no list, or a number beyond it).
    static void Ajout_Delete_Point_Match_Link(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short point,
                                              bool contour, bool on, short* err);

    // test asks whether the click could change a mark, without changing it. A point
    // already held by a link keeps its mark.
    bool changeMatchPoint(bool test, bool on);
    bool testChangeMatchPoint() { return changeMatchPoint(true, false); }

    boost::weak_ptr<Document> Doc;
    CDbMarkPointObject Point;
    bool Ajout = true;

signals:
    void changed();
};

} // namespace KivSystem
