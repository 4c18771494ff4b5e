#pragma once

// Undo steps of the link view: a link between a point of one piece and a point of
// another, made or taken away, and the match mark of a clicked point switched on or
// off. They change the link document, not the marker's placed objects, so the base
// has nothing to replay and only tells the document it changed. Polygons and links
// are counted from 1, as the link view shows them.
//
// An adding step's undo removes the link its redo appended, by its number; after a
// refused proposal it only resets the pending first end. A deleting step keeps the
// whole record it removed, so that its undo re-makes it (appended last) as it was.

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
    // When adding, a, b and c name the link's other end (piece, point, whether the
    // point is on the contour); when deleting, a is the link's number.
    CLinkPieceCommand(boost::shared_ptr<Document> document, short a, short b, bool c, bool add);
    ~CLinkPieceCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    bool setLinkPiece() { return true; }
    // Completes the link the user started with a first click; nothing when no link was
    // started, a beep when the two ends cannot be linked.
    void Ajout_Lien_Match_Link(CDbMarkerDrawing* drawing, short piece, short point, bool contour, short* err);
    // Removes the link and keeps its ends and the rest of its record.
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
    // Whether the last adding run appended a link.
    bool Lien_Ajoute = false;
    // The fields of a deleted record past its ends, given back when it is re-made.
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

    // The polygon of the list (numbered from 1) and its point under the click, on the
    // current contour (contour true) or the base point list; none leaves the polygon
    // null and the numbers 0.
    static void Le_Point_Clic_Link_View(CDbMarkerDrawing* drawing, CDbPolygoneTable* list, CDbMarkPointObject point,
                                        short* err, CDbPolygone** polygon, short* piece, bool* contour,
                                        short* pointNumber);
    // 0 when no link of the current list ends there, else the first such link.
    static void Retourne_Index_Lien_Si_Poly_A_Lien(CDbMarkerDrawing* drawing, short piece, short point, bool contour,
                                                   short* link);
    // Switches the match mark of point n (counted from 1) on the polygon's hand; 8002
    // when there is no such list or point.
    static void Ajout_Delete_Point_Match_Link(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short point,
                                              bool contour, bool on, short* err);

    // False for a click beside every point, on a point some link already uses, or
    // when the change fails; with test it only answers.
    bool changeMatchPoint(bool test, bool on);
    bool testChangeMatchPoint() { return changeMatchPoint(true, false); }

    boost::weak_ptr<Document> Doc;
    CDbMarkPointObject Point;
    bool Ajout = true;

signals:
    void changed();
};

} // namespace KivSystem
