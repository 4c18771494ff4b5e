#pragma once

// The link view's two undo steps: tying two pieces by one point of each (or untying
// them), and setting or clearing the match mark of the point under a click. Both work
// on the link document's current polygon list and current link list, both numbered
// from 1, and record no marker object: the base only signals the modification.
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
    // Adding: a, b, c are the second end (piece, point, contour choice). Deleting: a is
    // the number of the link to delete.
    CLinkPieceCommand(boost::shared_ptr<Document> document, short a, short b, bool c, bool add);
    ~CLinkPieceCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    bool setLinkPiece() { return true; }
    // A link from the link document's pending first end to the end given; nothing
    // without a pending end, a beep when the proposal is refused.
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
    // The first link of the current list with that end, or 0.
    static void Retourne_Index_Lien_Si_Poly_A_Lien(CDbMarkerDrawing* drawing, short piece, short point, bool contour,
                                                   short* link);
    // Sets or clears the match mark of point n (from 1) for the polygon's side; 8002
    // when the list or the point is missing.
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
