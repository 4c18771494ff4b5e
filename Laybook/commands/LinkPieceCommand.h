#pragma once

// The link document lies outside what the base command replays, so each of these
// steps remembers enough to reverse itself.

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
    CLinkPieceCommand(boost::shared_ptr<Document> document, short a, short b, bool c, bool add);
    ~CLinkPieceCommand() override;

    boost::shared_ptr<Document> document() const override { return Doc.lock(); }
    void redo() override;
    void undo() override;

    bool setLinkPiece() { return true; }
    void Ajout_Lien_Match_Link(CDbMarkerDrawing* drawing, short piece, short point, bool contour, short* err);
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
    // Another link may share this step's end, so undo goes by what redo really added.
    bool Lien_Ajoute = false;
    // The match marks the two ends of the added link had before it, which its undo
    // leaves in place.
    bool Bout_1_Marque = false;
    bool Bout_2_Marque = false;
    // The rest of a deleted link's record, so that undo brings it back unchanged.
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

    static void Le_Point_Clic_Link_View(CDbMarkerDrawing* drawing, CDbPolygoneTable* list, CDbMarkPointObject point,
                                        short* err, CDbPolygone** polygon, short* piece, bool* contour,
                                        short* pointNumber);
    static void Retourne_Index_Lien_Si_Poly_A_Lien(CDbMarkerDrawing* drawing, short piece, short point, bool contour,
                                                   short* link);
    // The point number comes from the view and is checked before it is used.
    static void Ajout_Delete_Point_Match_Link(CDbMarkerDrawing* drawing, CDbPolygone* polygon, short point,
                                              bool contour, bool on, short* err);

    // Links own the marks of their ends: a match click there changes nothing.
    bool changeMatchPoint(bool test, bool on);
    bool testChangeMatchPoint() { return changeMatchPoint(true, false); }

    boost::weak_ptr<Document> Doc;
    CDbMarkPointObject Point;
    bool Ajout = true;
    // Whether the last change made changed the point's mark, and whether this step's
    // redo did: a click that found the mark as it leaves it has nothing to undo.
    bool Marque_Changee = false;
    bool Redo_A_Change = false;

signals:
    void changed();
};

} // namespace KivSystem
